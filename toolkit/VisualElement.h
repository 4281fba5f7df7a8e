// VisualElement: an element that takes space on screen: visibility, enabled state,
// background, size requests, style (explicit or implicit), focus, and the layout engine's
// measure / arrange protocol.
#pragma once

#include <memory>

#include "toolkit/Color.h"
#include "toolkit/Element.h"
#include "toolkit/Event.h"
#include "toolkit/Geometry.h"
#include "toolkit/Property.h"
#include "toolkit/Style.h"

namespace tk {

/// An element that takes space on screen: visibility, enabled state, background, size requests,
/// style (explicit or implicit), focus, and the layout engine's measure / arrange protocol.
class VisualElement : public Element {
    TK_OBJECT(VisualElement, Element)

    void OnStyleChanged(
        const std::shared_ptr<tk::Style>& oldStyle, const std::shared_ptr<tk::Style>& newStyle);

public:
    TK_PROPERTY(bool, IsVisible, true);
    TK_PROPERTY(bool, IsEnabled, true);
    TK_PROPERTY(Color, BackgroundColor, Color::Default());
    /// -1 means no request.
    TK_PROPERTY(double, WidthRequest, -1.0);
    TK_PROPERTY(double, HeightRequest, -1.0);
    /// Applies the style (after un-applying the previous one); null clears it and lets an
    /// implicit style apply again.
    TK_PROPERTY(std::shared_ptr<tk::Style>, Style, tk::OnChanged<&VisualElement::OnStyleChanged>);
    TK_PROPERTY_HANDLE(bool, IsFocused);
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
    void ApplyImplicitStyle();

    Rect bounds_;
    std::shared_ptr<tk::Style> implicitStyle_;
};

} // namespace tk
