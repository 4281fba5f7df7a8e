/*
 * Syncs only the navigation page's current page, under the navigation page's own widget; the pages
 * below are never reached, so a sync drops their renderers.
 */
#include "toolkit/qt/NavigationPageRenderer.h"

#include "toolkit/qt/MainWindow.h"

namespace tk::qt {

NavigationPageRenderer::NavigationPageRenderer(NavigationPage& page, MainWindow& window)
    : ContainerRenderer(page, window)
{
}

void NavigationPageRenderer::SyncChildren()
{
    auto* page = static_cast<NavigationPage*>(Element());
    if (auto current = page ? page->CurrentPage() : nullptr) {
        Window().SyncElement(*current, Widget());
    }
}

} // namespace tk::qt
