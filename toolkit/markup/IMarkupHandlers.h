// IMarkupHandlers: implemented by a document's root (a page) to offer the event handlers
// that the document's event attributes name, such as Clicked="OnNewSearch".
#pragma once

#include <string_view>

#include "toolkit/markup/MarkupHandler.h"

namespace tk {

/// Implemented by a document's root (a page) to offer the event handlers that the document's event
/// attributes name, such as Clicked="OnNewSearch".
class IMarkupHandlers {
public:
    /// The handler called `name`, or an empty handler when there is none. Called while the
    /// document loads (possibly from the root's constructor) and when templates of the
    /// document make their content.
    virtual MarkupHandler FindHandler(std::string_view name) = 0;

protected:
    ~IMarkupHandlers() = default;
};

} // namespace tk
