/*
 * Changing the content swaps the page's logical child, and releasing the content clears the
 * property.
 */
#include "toolkit/application/ContentPage.h"

namespace tk {

void ContentPage::OnContentChanged(
    const std::shared_ptr<View>& oldContent, const std::shared_ptr<View>& newContent)
{
    if (oldContent) {
        RemoveLogicalChild(*oldContent);
    }
    if (newContent) {
        AddLogicalChild(newContent);
    }
    // Runs on every change, even to null, so the page is measured again.
    InvalidateMeasure();
}

void ContentPage::ReleaseChild(Element& child)
{
    // SetContent(nullptr) runs OnContentChanged, which removes the logical child.
    if (Content().get() == &child) {
        SetContent(nullptr);
    } else {
        Page::ReleaseChild(child);
    }
}

} // namespace tk
