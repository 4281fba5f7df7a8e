/*
 * A selector only picks templates, so asking it to create content always throws.
 */
#include "toolkit/lists/DataTemplateSelector.h"

namespace tk {

std::shared_ptr<Object> DataTemplateSelector::CreateContent()
{
    throw InvalidOperationError(
        "A data template selector creates no content; select a template for the item first.");
}

} // namespace tk
