#include "toolkit/application/ContentPage.h"

namespace tk {

const BindableProperty& ContentPage::ContentProperty = BindableProperty::Create({ .Name = "Content",
    .ReturnType = &View::StaticType(),
    .DeclaringType = &ContentPage::StaticType(),
    .PropertyChanged = &ContentPage::OnContentChanged });

void ContentPage::OnContentChanged(
    BindableObject& bindable, const Value& oldValue, const Value& newValue)
{
    auto& page = static_cast<ContentPage&>(bindable);
    if (auto old = oldValue.As<std::shared_ptr<View>>()) {
        page.RemoveLogicalChild(*old);
    }
    if (auto content = newValue.As<std::shared_ptr<View>>()) {
        page.AddLogicalChild(content);
    }
    page.InvalidateMeasure();
}

void ContentPage::ReleaseChild(Element& child)
{
    if (Content().get() == &child) {
        SetContent(nullptr);
    } else {
        Page::ReleaseChild(child);
    }
}

} // namespace tk
