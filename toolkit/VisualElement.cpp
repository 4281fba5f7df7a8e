/*
 * Measures an element, letting its size requests override the measured content, and places it. A
 * measure invalidation goes to the parent, or to the platform when there is no visual parent. The
 * element takes either its explicit style or, when it has none, an implicit style found in the
 * resources for its type or one of its base types.
 */
#include "toolkit/VisualElement.h"

#include <cmath>

#include "toolkit/IPlatform.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/Style.h"

namespace tk {

bool VisualElement::Focus()
{
    return Platform::HasCurrent() && Platform::Current().RequestFocus(*this);
}

Size VisualElement::Measure(double widthConstraint, double heightConstraint)
{
    // An invisible element measures as zero, so it takes no space.
    if (!IsVisible()) {
        return {};
    }
    double widthRequest = WidthRequest();
    double heightRequest = HeightRequest();
    if (widthRequest >= 0 && heightRequest >= 0) {
        return { widthRequest, heightRequest };
    }
    // A request replaces the constraint in its dimension. With WidthRequest 100, HeightRequest -1
    // and constraints 300 by 200, OnMeasure gets (100, 200), and the result is 100 wide and as
    // tall as the content.
    Size content = OnMeasure(widthRequest >= 0 ? widthRequest : widthConstraint,
        heightRequest >= 0 ? heightRequest : heightConstraint);
    return { widthRequest >= 0 ? widthRequest : content.Width,
        heightRequest >= 0 ? heightRequest : content.Height };
}

void VisualElement::Layout(const Rect& bounds)
{
    // Only a change of size raises SizeChanged; a move alone does not, but the children are laid
    // out on every call.
    bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
    bounds_ = bounds;
    LayoutChildren(bounds.Width, bounds.Height);
    if (resized) {
        SizeChanged.Raise(*this, EventArgs::Empty);
    }
}

void VisualElement::InvalidateMeasure()
{
    MeasureInvalidated.Raise(*this, EventArgs::Empty);
    // When there is no parent, or the parent is not visual, this element acts as the root and asks
    // the platform for layout, if one is installed.
    if (auto* parent = dynamic_cast<VisualElement*>(Parent())) {
        parent->OnChildMeasureInvalidated();
    } else if (Platform::HasCurrent()) {
        Platform::Current().RequestLayout(*this);
    }
}

Size VisualElement::OnMeasure(double, double)
{
    return {};
}

void VisualElement::LayoutChildren(double, double)
{
}

void VisualElement::OnPropertyChanged(const BindableProperty& property)
{
    if (&property == &IsVisibleProperty || &property == &WidthRequestProperty
        || &property == &HeightRequestProperty) {
        InvalidateMeasure();
    }
}

void VisualElement::OnStyleChanged(
    const std::shared_ptr<tk::Style>& oldStyle, const std::shared_ptr<tk::Style>& newStyle)
{
    // Both the old explicit style and any implicit style are un-applied, so only the new style
    // stays in effect; a null new style starts the implicit search again.
    if (oldStyle) {
        oldStyle->UnApply(*this);
    }
    if (implicitStyle_) {
        implicitStyle_->UnApply(*this);
        implicitStyle_.reset();
    }
    if (newStyle) {
        newStyle->Apply(*this);
    } else {
        ApplyImplicitStyle();
    }
}

void VisualElement::OnResourcesChanged()
{
    // An explicit style wins, so a change of resources matters only to an element without one.
    if (!Style()) {
        ApplyImplicitStyle();
    }
}

void VisualElement::ApplyImplicitStyle()
{
    std::shared_ptr<tk::Style> found;
    // Walks from the element's own type up through its base types and stops at the first style it
    // accepts.
    for (const TypeInfo* type = &GetType(); type != nullptr && !found; type = type->Base()) {
        if (auto value = TryFindResourceAbove(ResourceDictionary::ImplicitStyleKey(*type))) {
            // A resource under the key that doesn't hold a style pointer counts as not found.
            auto style = value->Is<std::shared_ptr<tk::Style>>()
                ? value->As<std::shared_ptr<tk::Style>>()
                : nullptr;
            // A style keyed to a base type applies only if ApplyToDerivedTypes is set; otherwise
            // the search goes on to the next base type.
            if (style && (type == &GetType() || style->ApplyToDerivedTypes)) {
                found = style;
            }
        }
    }
    // When the same style is found again, it is neither un-applied nor re-applied.
    if (found == implicitStyle_) {
        return;
    }
    if (implicitStyle_) {
        implicitStyle_->UnApply(*this);
    }
    implicitStyle_ = found;
    if (implicitStyle_) {
        implicitStyle_->Apply(*this);
    }
}

} // namespace tk
