// PlainViewPicture: paints a tree of plain views into one widget, as their own widgets would
// paint them: each view's background, then a label's text, each cut by its parents' bounds.
// Plain views are the ones the platform draws as bare boxes or plain text: layouts and content
// views that only lay out, and labels without formatted text, none of them taking taps. A list
// row made of such views paints them this way instead of keeping a widget per view; the widget
// repaints when a view of the tree changes or moves.
#pragma once

#include <vector>

#include <QRect>
#include <QStringList>

#include "toolkit/Event.h"
#include "toolkit/Object.h"
#include "toolkit/VisualElement.h"

class QPainter;
class QWidget;

namespace tk::qt {

class PlainViewPicture {
public:
    /// A picture painted into `widget` (which owns it).
    explicit PlainViewPicture(QWidget& widget);
    ~PlainViewPicture();
    PlainViewPicture(const PlainViewPicture&) = delete;
    PlainViewPicture& operator=(const PlainViewPicture&) = delete;

    /// True when every view in `root`'s tree is plain.
    static bool IsPlain(const VisualElement& root);
    /// The texts of the visible labels in `root`'s tree, in tree order: what a widget per view
    /// would tell assistive tools.
    static QStringList Texts(const VisualElement& root);

    /// Follows `root`'s tree, placed at the root's Bounds in the widget, when it is plain;
    /// otherwise (or for null) follows nothing and returns false. Called on every sync: a tree
    /// that was laid out anew repaints.
    bool Follow(VisualElement* root);
    bool IsFollowing() const { return !parts_.empty(); }
    /// Where `view`, a shown view of the followed tree, is in the widget; empty for others.
    QRect Where(const VisualElement& view) const;
    /// Paints the followed tree (the widget's paint event calls it).
    void Paint(QPainter& painter) const;

private:
    struct Part {
        ObjectRef View;
        EventToken Token = 0;
        /// Where the view's widget would be, and the part of it its parents leave visible.
        QRect Box;
        QRect Clip;
        /// The part of a label's box its parent shows (where a truncated text ends).
        QRect Shown;
        bool IsShown = false;
    };

    void Collect(VisualElement& view, QPoint origin, const QRect& parentBox,
        const QRect& parentClip, bool shown, std::vector<Part>& into) const;
    void Unfollow();

    QWidget& widget_;
    std::vector<Part> parts_;
};

} // namespace tk::qt
