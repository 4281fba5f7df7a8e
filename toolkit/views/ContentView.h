// ContentView: a view that hosts one child view (its content) inside a padding.
#pragma once

#include <memory>

#include "toolkit/Property.h"
#include "toolkit/Thickness.h"
#include "toolkit/View.h"

namespace tk {

/// A view that hosts one child view (its content) inside a padding.
class ContentView : public View {
    TK_OBJECT(ContentView, View)

    void OnContentChanged(
        const std::shared_ptr<View>& oldContent, const std::shared_ptr<View>& newContent);

protected:
    /// The padding a new instance starts with.
    virtual Thickness DefaultPadding() const { return {}; }

public:
    /// Makes `content` this view's only child (taking it from a previous container); null
    /// leaves the view empty.
    TK_PROPERTY(std::shared_ptr<View>, Content, tk::OnChanged<&ContentView::OnContentChanged>);
    /// Its default comes from DefaultPadding(), so a frame can start with a padding of its own.
    TK_PROPERTY(Thickness, Padding, tk::NoDefault, tk::CreateDefault<&ContentView::DefaultPadding>);

protected:
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void LayoutChildren(double width, double height) override;
    void ReleaseChild(Element& child) override;
    void OnPropertyChanged(const BindableProperty& property) override;
};

} // namespace tk
