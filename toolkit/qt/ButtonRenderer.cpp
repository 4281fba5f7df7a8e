/*
 * Turns a Button view into an ActionButton. The widget's clicked signal calls the view's
 * SendClicked inside UnhandledException::Guard, eventFilter turns Enter and Return into clicks,
 * and Update copies the caption, font size and look from the view.
 */
#include "toolkit/qt/ButtonRenderer.h"

#include <algorithm>

#include <QKeyEvent>

#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/ActionButton.h"
#include "toolkit/qt/Conversions.h"

namespace tk::qt {

namespace {
/// The rounding a button gets when it asks for the platform's usual corners.
constexpr double UsualCornerRadius = 8;
// The text colour used when the view sets none.
const QColor ActionBlue(0, 122, 255);
} // namespace

ButtonRenderer::ButtonRenderer(Button& button, MainWindow& window)
    : ViewRenderer(button, window)
{
}

QWidget* ButtonRenderer::CreateWidget(QWidget* parent)
{
    auto* button = new ActionButton(parent);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    // The view is looked up at click time, so a click while Element() is null does nothing.
    QObject::connect(button, &QPushButton::clicked, this, [this] {
        UnhandledException::Guard([this] {
            if (auto* view = static_cast<Button*>(Element())) {
                view->SendClicked();
            }
        });
    });
    return button;
}

bool ButtonRenderer::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's push button takes only Space outside a dialog.
    if (watched == Widget() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, so it also counts as plain. Ctrl+Enter and other
        // combinations pass on to the base filter.
        const bool plain
            = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // A held key does not click repeatedly, and a disabled button ignores the key; either
            // way the press is consumed.
            if (!key->isAutoRepeat() && Widget()->isEnabled()) {
                static_cast<QPushButton*>(Widget())->click();
            }
            return true;
        }
    }
    return ViewRenderer::eventFilter(watched, event);
}

void ButtonRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* view = static_cast<Button*>(Element());
    auto* button = static_cast<QPushButton*>(Widget());
    if (!view) {
        return;
    }
    button->setText(ToQString(view->Text()));
    button->setFont(ToQFont({ std::nullopt, view->FontSize(), FontAttributes::None }));
    // An unset background becomes transparent, so the button shows its parent's fill.
    QColor background = ToQColor(view->BackgroundColor(), Qt::transparent);
    // A negative corner radius asks for the usual 8. The pressed colour darkens a set background
    // (darker(115)); with no background, a faint black tint of alpha 20 marks the press instead.
    static_cast<ActionButton*>(button)->SetLook({
        .Text = ToQColor(view->TextColor(), ActionBlue),
        .Background = background,
        .Border = ToQColor(view->BorderColor(), Qt::transparent),
        .BorderWidth = std::max(0.0, view->BorderWidth()),
        .CornerRadius = view->CornerRadius() < 0 ? UsualCornerRadius : view->CornerRadius(),
        .Pressed = background.alpha() > 0 ? background.darker(115) : QColor(0, 0, 0, 20),
    });
}

} // namespace tk::qt
