// View: a visual element that a layout places: margin, horizontal and vertical layout
// options, and gesture recognisers.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/GestureRecognizer.h"
#include "toolkit/KeyEventArgs.h"
#include "toolkit/LayoutOptions.h"
#include "toolkit/Thickness.h"
#include "toolkit/VisualElement.h"

namespace tk {

/// A visual element that a layout places: margin, horizontal and vertical layout options, and
/// gesture recognisers.
class View : public VisualElement {
    TK_OBJECT(View, VisualElement)
public:
    TK_PROPERTY(Thickness, Margin);
    TK_PROPERTY(LayoutOptions, HorizontalOptions, LayoutOptions::Fill);
    TK_PROPERTY(LayoutOptions, VerticalOptions, LayoutOptions::Fill);

    /// The view's gesture recognisers, in the order they were added.
    const std::vector<std::shared_ptr<GestureRecognizer>>& GestureRecognizers() const
    {
        return gestureRecognizers_;
    }
    void AddGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void RemoveGestureRecognizer(const GestureRecognizer& recognizer);
    void ClearGestureRecognizers();

    /// Delivers a tap (from the platform or a test) to every tap recogniser of this view.
    void SendTap();
    /// Offers a key pressed while the view has the focus (from the platform or a test) to its
    /// key recognisers, until one uses it; true when one did.
    bool SendKey(const KeyEventArgs& key);

    /// True when the view looks the same filling a whole region as placed in it by its layout
    /// options (it aligns its own content that way), so a layout may give it the region
    /// without measuring it.
    virtual bool ShowsOptionsByFilling() const { return false; }

protected:
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

} // namespace tk
