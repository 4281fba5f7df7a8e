// View: a visual element that a layout places: margin, horizontal and vertical layout
// options, and gesture recognisers.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/GestureRecognizer.h"
#include "toolkit/LayoutOptions.h"
#include "toolkit/Thickness.h"
#include "toolkit/VisualElement.h"

namespace tk {

/// A visual element that a layout places: margin, horizontal and vertical layout options, and
/// gesture recognisers.
class View : public VisualElement {
    TK_OBJECT(View, VisualElement)
public:
    static const BindableProperty& MarginProperty;
    static const BindableProperty& HorizontalOptionsProperty;
    static const BindableProperty& VerticalOptionsProperty;

    Thickness Margin() const { return GetValue(MarginProperty).As<Thickness>(); }
    void SetMargin(const Thickness& margin) { SetValue(MarginProperty, Value(margin)); }
    LayoutOptions HorizontalOptions() const
    {
        return GetValue(HorizontalOptionsProperty).As<LayoutOptions>();
    }
    void SetHorizontalOptions(LayoutOptions options)
    {
        SetValue(HorizontalOptionsProperty, Value(options));
    }
    LayoutOptions VerticalOptions() const
    {
        return GetValue(VerticalOptionsProperty).As<LayoutOptions>();
    }
    void SetVerticalOptions(LayoutOptions options)
    {
        SetValue(VerticalOptionsProperty, Value(options));
    }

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

protected:
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

} // namespace tk
