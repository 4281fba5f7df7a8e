// Looking into the demo as it runs: the page on screen and the elements in it, for the tour and
// for the UI tests that drive the demo.
#pragma once

#include <memory>

#include <QTest>

#include "toolkit/Element.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/NavigationPage.h"

namespace host {

class PageLookup {
public:
    /// The page on screen (the top of a navigation page); null while there is none.
    static tk::Page* Shown()
    {
        auto* application = tk::Application::Current();
        if (!application) {
            return nullptr;
        }
        auto page = application->MainPage();
        if (auto navigation = std::dynamic_pointer_cast<tk::NavigationPage>(page)) {
            return navigation->CurrentPage().get();
        }
        return page.get();
    }

    /// The page on screen once it is a `PageType`, events running meanwhile; null when it did
    /// not come within `milliseconds` (by default as long as an answer of the service may take).
    template <class PageType> static PageType* WaitForPage(int milliseconds = 10000)
    {
        static_cast<void>(QTest::qWaitFor(
            [] { return dynamic_cast<PageType*>(Shown()) != nullptr; }, milliseconds));
        return dynamic_cast<PageType*>(Shown());
    }

    /// The first element of `ElementType` in the tree under `root`, itself included.
    template <class ElementType> static ElementType* Find(tk::Element& root)
    {
        if (auto* found = dynamic_cast<ElementType*>(&root)) {
            return found;
        }
        for (const auto& child : root.LogicalChildren()) {
            if (auto* found = Find<ElementType>(*child)) {
                return found;
            }
        }
        return nullptr;
    }
};

} // namespace host
