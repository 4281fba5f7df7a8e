// NavigationPage: a page that shows the top of a stack of pages; pushing shows a new page,
// popping returns to the one below. The root page stays at the bottom.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/application/Page.h"

namespace tk {

/// A page that shows the top of a stack of pages; pushing shows a new page, popping returns to the
/// one below.
class NavigationPage : public Page {
    TK_OBJECT(NavigationPage, Page)
public:
    NavigationPage() = default;
    /// Starts the stack with `root`; throws ArgumentError when it is null.
    explicit NavigationPage(std::shared_ptr<Page> root);

    /// The page at the bottom of the stack, or null for an empty navigation page.
    std::shared_ptr<Page> RootPage() const;
    /// The page on top of the stack, the one shown; null for an empty navigation page.
    std::shared_ptr<Page> CurrentPage() const;
    /// The pages from the root to the current page.
    const std::vector<std::shared_ptr<Page>>& NavigationStack() const { return stack_; }

    /// Shows `page` on top of the stack. Throws ArgumentError for null or a page already in
    /// the stack. While this page is shown, the previous top disappears and `page` appears.
    void Push(const std::shared_ptr<Page>& page);
    /// Removes and returns the current page; the root page is never popped (returns null).
    std::shared_ptr<Page> Pop();

protected:
    void OnAppearing() override;
    void OnDisappearing() override;
    /// Only the current page takes part in measure and layout.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void LayoutChildren(double width, double height) override;
    void ReleaseChild(Element& child) override;

private:
    std::vector<std::shared_ptr<Page>> stack_;
};

} // namespace tk
