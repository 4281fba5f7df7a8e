// VisualElement: an element that takes space on screen: visibility, enabled state,
// background, size requests, style (explicit or implicit), focus, and the layout engine's
// measure / arrange protocol.
#pragma once

#include <memory>

#include "toolkit/Color.h"
#include "toolkit/Element.h"
#include "toolkit/Event.h"
#include "toolkit/Geometry.h"
#include "toolkit/Style.h"

namespace tk {

/// An element that takes space on screen: visibility, enabled state, background, size requests,
/// style (explicit or implicit), focus, and the layout engine's measure / arrange protocol.
class VisualElement : public Element {
    TK_OBJECT(VisualElement, Element)
public:
    static const BindableProperty& IsVisibleProperty;
    static const BindableProperty& IsEnabledProperty;
    static const BindableProperty& BackgroundColorProperty;
    static const BindableProperty& WidthRequestProperty;
    static const BindableProperty& HeightRequestProperty;
    static const BindableProperty& StyleProperty;
    static const BindableProperty& IsFocusedProperty;

    bool IsVisible() const { return GetValue(IsVisibleProperty).As<bool>(); }
    void SetIsVisible(bool visible) { SetValue(IsVisibleProperty, Value(visible)); }
    bool IsEnabled() const { return GetValue(IsEnabledProperty).As<bool>(); }
    void SetIsEnabled(bool enabled) { SetValue(IsEnabledProperty, Value(enabled)); }
    Color BackgroundColor() const { return GetValue(BackgroundColorProperty).As<Color>(); }
    void SetBackgroundColor(Color color) { SetValue(BackgroundColorProperty, Value(color)); }
    /// -1 means no request.
    double WidthRequest() const { return GetValue(WidthRequestProperty).As<double>(); }
    void SetWidthRequest(double width) { SetValue(WidthRequestProperty, Value(width)); }
    double HeightRequest() const { return GetValue(HeightRequestProperty).As<double>(); }
    void SetHeightRequest(double height) { SetValue(HeightRequestProperty, Value(height)); }
    std::shared_ptr<tk::Style> Style() const
    {
        return GetValue(StyleProperty).As<std::shared_ptr<tk::Style>>();
    }
    /// Applies the style (after un-applying the previous one); null clears it and lets an
    /// implicit style apply again.
    void SetStyle(const std::shared_ptr<tk::Style>& style)
    {
        SetValue(StyleProperty, Value(style));
    }
    bool IsFocused() const { return GetValue(IsFocusedProperty).As<bool>(); }
    /// Asks the platform for the input focus.
    bool Focus();
    /// Called by the platform when the focus arrives or leaves.
    void SetFocusedByPlatform(bool focused) { SetValue(IsFocusedProperty, Value(focused)); }

    // [SECTION] Layout engine
    /// The size this element wants within the constraints (Unbounded for a free dimension),
    /// honouring its size requests; excludes its margin.
    Size Measure(double widthConstraint, double heightConstraint);
    /// Places the element at `bounds` (relative to its parent) and arranges its children.
    void Layout(const Rect& bounds);
    /// Position and size from the last Layout.
    const Rect& Bounds() const { return bounds_; }
    /// Marks the measure invalid, up to the root, and asks the platform for a layout pass.
    void InvalidateMeasure();
    /// The style applied implicitly (from resources up the tree), or null.
    const std::shared_ptr<tk::Style>& ImplicitStyle() const { return implicitStyle_; }

    Event<EventArgs> MeasureInvalidated;
    Event<EventArgs> SizeChanged;

protected:
    /// The desired size of the content; the default is nothing.
    virtual Size OnMeasure(double widthConstraint, double heightConstraint);
    /// Arranges children within (0, 0, width, height) of this element.
    virtual void LayoutChildren(double width, double height);
    /// A child's measure became invalid; containers invalidate themselves.
    virtual void OnChildMeasureInvalidated() { InvalidateMeasure(); }

    void OnResourcesChanged() override;
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    static void OnStyleChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
    void ApplyImplicitStyle();

    Rect bounds_;
    std::shared_ptr<tk::Style> implicitStyle_;
};

} // namespace tk
