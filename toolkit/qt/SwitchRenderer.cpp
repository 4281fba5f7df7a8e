/*
 * Renders a Switch as a painted track and knob; a tap flips IsToggled, and the accessible state
 * follows it. Each Update repaints from the view's current IsToggled and OnColor. A change of
 * IsToggled also raises an accessibility state-change event. The accessible name is taken from the
 * nearest static-text sibling before the switch.
 */
#include "toolkit/qt/SwitchRenderer.h"

#include <QAccessible>
#include <QPainter>

#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"
#include "toolkit/qt/MainWindow.h"

namespace tk::qt {

namespace {

// The fallback passed to ToQColor for the on colour, and the widget's colour before its first
// update.
const QColor UsualOnColour(52, 199, 89);

/// A rounded track with a round knob at the left (off) or right (on).
class SwitchWidget : public ElementWidget {
public:
    using ElementWidget::ElementWidget;

    void SetState(bool on, const QColor& onColour)
    {
        on_ = on;
        onColour_ = onColour;
        update();
    }

protected:
    void PaintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn at a switch's natural size at the start of its bounds, however wide the
        // layout makes them.
        QSizeF natural(std::min(51, width()), std::min(31, height()));
        // For example, a 200×44 widget gives a natural size of 51×31, placed at y 6.5; shrinking
        // by 1 on each side leaves a 49×29 track at (1, 7.5) with radius 14.5.
        QRectF track
            = QRectF(QPointF(0, (height() - natural.height()) / 2), natural).adjusted(1, 1, -1, -1);
        double radius = track.height() / 2;
        painter.setPen(Qt::NoPen);
        QColor trackColour = on_ ? onColour_ : QColor(233, 233, 234);
        if (!isEnabled()) {
            trackColour.setAlpha(110);
        }
        painter.setBrush(trackColour);
        painter.drawRoundedRect(track, radius, radius);
        // The knob is 4 less than the track's height, leaving 2 px of track on each side. With a
        // 29-high track it is 25 across, at x 3 when off or x 23 when on.
        double knob = track.height() - 4;
        double x = on_ ? track.right() - 2 - knob : track.left() + 2;
        // A faint copy one pixel lower than the white knob acts as its shadow.
        painter.setBrush(QColor(0, 0, 0, 30));
        painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    }

private:
    bool on_ = false;
    QColor onColour_ = UsualOnColour;
};

} // namespace

SwitchRenderer::SwitchRenderer(Switch& toggle, MainWindow& window)
    : ViewRenderer(toggle, window)
{
}

QWidget* SwitchRenderer::CreateWidget(QWidget* parent)
{
    auto* widget = new SwitchWidget(parent);
    widget->setCursor(Qt::PointingHandCursor);
    return widget;
}

void SwitchRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    // With no element the widget keeps its last state.
    if (auto* toggle = static_cast<Switch*>(Element())) {
        static_cast<SwitchWidget*>(Widget())->SetState(
            toggle->IsToggled(), ToQColor(toggle->OnColor(), UsualOnColour));
    }
    // Only an IsToggled change raises the event, with just checked marked as changed.
    if (property == "IsToggled") {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(Widget(), changed);
        QAccessible::updateAccessibility(&event);
    }
}

QString SwitchRenderer::AccessibleName() const
{
    auto* toggle = Element();
    auto* parent = toggle ? toggle->Parent() : nullptr;
    if (!parent) {
        return {};
    }
    QString before;
    // Scans siblings in order up to the switch and keeps the last one whose renderer reports
    // static text, so the nearest label before it wins. With none, the name is empty.
    for (const auto& child : parent->LogicalChildren()) {
        if (child.get() == toggle) {
            break;
        }
        auto* visual = dynamic_cast<VisualElement*>(child.get());
        auto* renderer = visual ? Window().RendererFor(*visual) : nullptr;
        if (renderer && renderer->AccessibleRole() == QAccessible::StaticText) {
            before = renderer->AccessibleName();
        }
    }
    return before;
}

QAccessible::State SwitchRenderer::AccessibleState() const
{
    QAccessible::State state;
    auto* toggle = static_cast<Switch*>(Element());
    state.checkable = true;
    state.checked = toggle && toggle->IsToggled();
    return state;
}

void SwitchRenderer::OnTapped()
{
    auto* toggle = static_cast<Switch*>(Element());
    // A disabled switch ignores taps.
    if (toggle && toggle->IsEnabled()) {
        toggle->SetIsToggled(!toggle->IsToggled());
    }
}

} // namespace tk::qt
