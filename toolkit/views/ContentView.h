// ContentView: a view that hosts one child view (its content) inside a padding.
#pragma once

#include <memory>

#include "toolkit/Thickness.h"
#include "toolkit/View.h"

namespace tk {

/// A view that hosts one child view (its content) inside a padding.
class ContentView : public View {
    TK_OBJECT(ContentView, View)
public:
    static const BindableProperty& ContentProperty;
    /// Its default comes from DefaultPadding(), so a frame can start with a padding of its own.
    static const BindableProperty& PaddingProperty;

    std::shared_ptr<View> Content() const
    {
        return GetValue(ContentProperty).As<std::shared_ptr<View>>();
    }
    /// Makes `content` this view's only child (taking it from a previous container); null
    /// leaves the view empty.
    void SetContent(const std::shared_ptr<View>& content)
    {
        SetValue(ContentProperty, Value(content));
    }
    Thickness Padding() const { return GetValue(PaddingProperty).As<Thickness>(); }
    void SetPadding(const Thickness& padding) { SetValue(PaddingProperty, Value(padding)); }

protected:
    /// The padding a new instance starts with.
    virtual Thickness DefaultPadding() const { return {}; }

    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void LayoutChildren(double width, double height) override;
    void ReleaseChild(Element& child) override;
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    static void OnContentChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
};

} // namespace tk
