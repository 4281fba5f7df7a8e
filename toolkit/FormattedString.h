// Formatted text: a sequence of styled spans (a label shows it in place of plain text).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Object.h"
#include "toolkit/Span.h"

namespace tk {

/// Formatted text: a sequence of styled spans, which a label shows in place of plain text.
class FormattedString : public Object {
    TK_OBJECT_DESCRIBED(FormattedString, Object)
public:
    static void DescribeType(TypeInfo& type);

    FormattedString() = default;
    /// One span holding the whole text.
    explicit FormattedString(const std::string& text);

    std::vector<std::shared_ptr<Span>> Spans;

    /// The spans' texts joined.
    std::string ToString() const;
};

} // namespace tk
