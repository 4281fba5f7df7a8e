/*
 * Keeps a stack of pages as its logical children. Only the top page is measured and laid out, and
 * only the top page is passed the appearing and disappearing notices. Push and Pop notify pages
 * only after this page has appeared, and both ask for a new measure. A page released to another
 * container leaves the stack wherever it sits.
 */
#include "toolkit/application/NavigationPage.h"

#include <algorithm>

#include "toolkit/Errors.h"

namespace tk {

NavigationPage::NavigationPage(std::shared_ptr<Page> root)
{
    if (!root) {
        throw ArgumentError("The root page of a navigation page must not be null.");
    }
    // The root goes through Push, so it passes the same checks.
    Push(root);
}

std::shared_ptr<Page> NavigationPage::RootPage() const
{
    return stack_.empty() ? nullptr : stack_.front();
}

std::shared_ptr<Page> NavigationPage::CurrentPage() const
{
    return stack_.empty() ? nullptr : stack_.back();
}

void NavigationPage::Push(const std::shared_ptr<Page>& page)
{
    if (!page) {
        throw ArgumentError("A pushed page must not be null.");
    }
    // Duplicates are found by pointer identity.
    if (std::find(stack_.begin(), stack_.end(), page) != stack_.end()) {
        throw ArgumentError("The page is already in the navigation stack.");
    }
    // Read before push_back, because afterwards CurrentPage returns the new page.
    auto previous = CurrentPage();
    AddLogicalChild(page);
    stack_.push_back(page);
    // Before this page has appeared, pushed pages get no notice; OnAppearing later notifies only
    // the top page.
    if (HasAppeared()) {
        if (previous) {
            previous->SendDisappearing();
        }
        page->SendAppearing();
    }
    InvalidateMeasure();
}

std::shared_ptr<Page> NavigationPage::Pop()
{
    // With only the root, or with no page at all, nothing is popped.
    if (stack_.size() <= 1) {
        return nullptr;
    }
    auto popped = stack_.back();
    stack_.pop_back();
    RemoveLogicalChild(*popped);
    if (HasAppeared()) {
        // The popped page disappears before the page now on top appears.
        popped->SendDisappearing();
        stack_.back()->SendAppearing();
    }
    InvalidateMeasure();
    return popped;
}

void NavigationPage::OnAppearing()
{
    if (auto current = CurrentPage()) {
        current->SendAppearing();
    }
}

void NavigationPage::OnDisappearing()
{
    if (auto current = CurrentPage()) {
        current->SendDisappearing();
    }
}

Size NavigationPage::OnMeasure(double widthConstraint, double heightConstraint)
{
    Thickness padding = Padding();
    Size size;
    if (auto current = CurrentPage()) {
        // With padding 10 on every side and a width constraint of 300, the page gets 280; std::max
        // stops a negative constraint when the padding is larger than the space. The padding is
        // added back to the result.
        size = current->Measure(std::max(0.0, widthConstraint - padding.HorizontalThickness()),
            std::max(0.0, heightConstraint - padding.VerticalThickness()));
    }
    return { size.Width + padding.HorizontalThickness(),
        size.Height + padding.VerticalThickness() };
}

void NavigationPage::LayoutChildren(double width, double height)
{
    if (auto current = CurrentPage()) {
        current->Layout(ContentArea(width, height));
    }
}

void NavigationPage::ReleaseChild(Element& child)
{
    auto it = std::find_if(
        stack_.begin(), stack_.end(), [&](const auto& page) { return page.get() == &child; });
    // Any page can leave this way, the root included, which may leave the stack empty.
    if (it != stack_.end()) {
        stack_.erase(it);
    }
    Page::ReleaseChild(child);
}

} // namespace tk
