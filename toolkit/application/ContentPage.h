// ContentPage: a page that shows one view, its content, inside its padding.
#pragma once

#include <memory>

#include "toolkit/View.h"
#include "toolkit/application/Page.h"

namespace tk {

/// A page that shows one view, its content, inside its padding.
class ContentPage : public Page {
    TK_OBJECT(ContentPage, Page)
public:
    static const BindableProperty& ContentProperty;

    std::shared_ptr<View> Content() const
    {
        return GetValue(ContentProperty).As<std::shared_ptr<View>>();
    }
    /// Adopts `content` as the page's logical child (taking it from its previous container)
    /// and releases the previous content; null leaves the page empty.
    void SetContent(const std::shared_ptr<View>& content)
    {
        SetValue(ContentProperty, Value(content));
    }

protected:
    void ReleaseChild(Element& child) override;

private:
    static void OnContentChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
};

} // namespace tk
