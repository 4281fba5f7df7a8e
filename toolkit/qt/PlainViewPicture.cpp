/*
 * Decides whether a view subtree can be painted by one widget, and then paints it there. A tree is
 * plain when every element is a plain box or a label without formatted text, and none has gesture
 * recognisers. Follow flattens the tree in pre-order into parts, each with its box in widget
 * coordinates, its clip and whether it is shown, and subscribes to every part's property changes
 * to repaint the widget. A Follow that finds the same views keeps their subscriptions and repaints
 * only when a box, clip or visibility changed. Paint draws the parts in collected order, so
 * parents lie under their children.
 */
#include "toolkit/qt/PlainViewPicture.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "toolkit/View.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/LabelText.h"
#include "toolkit/qt/RendererRegistry.h"
#include "toolkit/views/Label.h"

namespace tk::qt {

namespace {

enum class PlainKind { None, Box, Text };

PlainKind KindOf(const VisualElement& element)
{
    // Any gesture recogniser makes the element not plain.
    if (const auto* view = dynamic_cast<const View*>(&element);
        view != nullptr && !view->GestureRecognizers().empty()) {
        return PlainKind::None;
    }
    const TypeInfo* drawnAs = RendererRegistry::Default().RendererType(element.GetType());
    // An element with no registered renderer type, or one drawn as a bare VisualElement, is a
    // plain box.
    if (drawnAs == nullptr || drawnAs == &VisualElement::StaticType()) {
        return PlainKind::Box;
    }
    if (drawnAs == &Label::StaticType()) {
        return static_cast<const Label&>(element).FormattedText() ? PlainKind::None
                                                                  : PlainKind::Text;
    }
    return PlainKind::None;
}

template <class Visit> void ForEachVisualChild(const VisualElement& element, Visit&& visit)
{
    for (const auto& child : element.LogicalChildren()) {
        // Logical children that are not VisualElements are skipped.
        if (auto* visual = dynamic_cast<VisualElement*>(child.get())) {
            visit(*visual);
        }
    }
}

} // namespace

PlainViewPicture::PlainViewPicture(QWidget& widget)
    : widget_(widget)
{
}

PlainViewPicture::~PlainViewPicture()
{
    Unfollow();
}

bool PlainViewPicture::IsPlain(const VisualElement& root)
{
    if (KindOf(root) == PlainKind::None) {
        return false;
    }
    bool plain = true;
    // Every descendant must be plain too; once plain is false, the && skips the remaining
    // siblings' checks.
    ForEachVisualChild(root, [&](const VisualElement& child) { plain = plain && IsPlain(child); });
    return plain;
}

QStringList PlainViewPicture::Texts(const VisualElement& root)
{
    QStringList texts;
    // A hidden element contributes no text, and neither do its descendants.
    if (!root.IsVisible()) {
        return texts;
    }
    if (const auto* label = dynamic_cast<const Label*>(&root)) {
        QString text = ToQString(label->Text().value_or(""));
        if (!text.isEmpty()) {
            texts << text;
        }
    }
    ForEachVisualChild(root, [&](const VisualElement& child) { texts << Texts(child); });
    return texts;
}

bool PlainViewPicture::Follow(VisualElement* root)
{
    if (root == nullptr || !IsPlain(*root)) {
        Unfollow();
        return false;
    }
    std::vector<Part> parts;
    parts.reserve(parts_.size());
    // The root starts at the widget's origin, with the widget's rect as both box and clip.
    Collect(*root, QPoint(0, 0), widget_.rect(), widget_.rect(), true, parts);
    bool sameViews = parts.size() == parts_.size();
    bool moved = false;
    for (std::size_t i = 0; sameViews && i < parts.size(); ++i) {
        // A view that now reads null counts as different views.
        sameViews = parts[i].View.Get() != nullptr && parts[i].View == parts_[i].View;
        moved = moved || parts[i].Box != parts_[i].Box || parts[i].Clip != parts_[i].Clip
            || parts[i].IsShown != parts_[i].IsShown;
    }
    // Views put in place of others (a row built again) paint anew even where the boxes
    // compared so far are alike: the comparison stops at the first different view.
    moved = moved || !sameViews;
    if (sameViews) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // The same views in the same order keep their subscriptions; carrying the tokens over
            // lets Unfollow remove them later.
            parts[i].Token = parts_[i].Token;
        }
    } else {
        // The old subscriptions are removed before the new views are subscribed.
        Unfollow();
        for (auto& part : parts) {
            part.Token = static_cast<VisualElement*>(part.View.Get())
                             ->AddPropertyChanged([widget = QPointer<QWidget>(&widget_)](
                                                      Object&, const PropertyChangedEventArgs&) {
                                 // The QPointer makes a change reported after the widget is
                                 // deleted do nothing.
                                 if (widget) {
                                     widget->update();
                                 }
                             });
        }
    }
    parts_ = std::move(parts);
    if (moved) {
        widget_.update();
    }
    return true;
}

void PlainViewPicture::Collect(VisualElement& view, QPoint origin, const QRect& parentBox,
    const QRect& parentClip, bool shown, std::vector<Part>& into) const
{
    Part part;
    part.View = ObjectRef(view);
    part.IsShown = shown && view.IsVisible();
    // Bounds are relative to the parent, so they are offset by the parent box's top-left: parent
    // at (10,20) and Bounds (5,5,30,10) give (15,25,30,10).
    QRect laidOut = ToQRect(view.Bounds()).translated(origin);
    auto* label = dynamic_cast<Label*>(&view);
    part.Box = label ? LabelText::Box(laidOut, ToQFont(label->GetFont())) : laidOut;
    // Clips narrow down the tree: each is the part's box within all its ancestors' clips.
    part.Clip = part.Box & parentClip;
    QRect visible = part.Box & parentBox;
    // Shown keeps the full height but takes the horizontal span inside the parent box: box x
    // 0..100 in a parent spanning x 0..60 gives width 60. With no overlap, the whole box is kept.
    part.Shown = visible.isEmpty()
        ? part.Box
        : QRect(visible.left(), part.Box.top(), visible.width(), part.Box.height());
    // Copied before the part is moved into the vector, since the children below use them.
    QRect box = part.Box;
    QRect clip = part.Clip;
    // A hidden part hides every descendant.
    bool childrenShown = part.IsShown;
    into.push_back(std::move(part));
    ForEachVisualChild(view, [&](VisualElement& child) {
        Collect(child, box.topLeft(), box, clip, childrenShown, into);
    });
}

void PlainViewPicture::Unfollow()
{
    for (auto& part : parts_) {
        if (auto* view = static_cast<VisualElement*>(part.View.Get())) {
            view->RemovePropertyChanged(part.Token);
        }
    }
    parts_.clear();
}

QRect PlainViewPicture::Where(const VisualElement& view) const
{
    for (const auto& part : parts_) {
        if (part.View.Get() == &view) {
            // A hidden part, like a view not followed, has an empty rect.
            return part.IsShown ? part.Box : QRect();
        }
    }
    return {};
}

void PlainViewPicture::Paint(QPainter& painter) const
{
    for (const auto& part : parts_) {
        auto* view = static_cast<VisualElement*>(part.View.Get());
        if (view == nullptr || !part.IsShown || part.Clip.isEmpty()) {
            continue;
        }
        // save and restore keep one part's clip from narrowing the parts painted after it.
        painter.save();
        painter.setClipRect(part.Clip, Qt::IntersectClip);
        if (QColor background = ToQColor(view->BackgroundColor());
            background.isValid() && background.alpha() > 0) {
            painter.fillRect(part.Box, background);
        }
        if (auto* label = dynamic_cast<Label*>(view)) {
            QString text = ToQString(label->Text().value_or(""));
            if (!text.isEmpty()) {
                LabelText::Paint(painter, text, ToQFont(label->GetFont()),
                    ToQColor(label->TextColor(), Qt::black),
                    LabelText::Alignment(
                        label->HorizontalTextAlignment(), label->VerticalTextAlignment()),
                    label->LineBreakMode(), part.Box, part.Shown);
            }
        }
        painter.restore();
    }
}

} // namespace tk::qt
