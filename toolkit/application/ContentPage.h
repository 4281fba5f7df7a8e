// ContentPage: a page that shows one view, its content, inside its padding.
#pragma once

#include <memory>

#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/application/Page.h"

namespace tk {

/// A page that shows one view, its content, inside its padding.
class ContentPage : public Page {
    TK_OBJECT(ContentPage, Page)

    void OnContentChanged(
        const std::shared_ptr<View>& oldContent, const std::shared_ptr<View>& newContent);

public:
    /// Adopts `content` as the page's logical child (taking it from its previous container)
    /// and releases the previous content; null leaves the page empty.
    TK_PROPERTY(std::shared_ptr<View>, Content, tk::OnChanged<&ContentPage::OnContentChanged>);

protected:
    void ReleaseChild(Element& child) override;
};

} // namespace tk
