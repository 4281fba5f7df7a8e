/*
 * Connects formatted text to the value system's text conversions: reading text builds a single
 * span, and writing joins every span's text.
 */
#include "toolkit/FormattedString.h"

namespace tk {

void FormattedString::DescribeType(TypeInfo& type)
{
    type.ToText = [](const Value& value) {
        return value.As<std::shared_ptr<FormattedString>>()->ToString();
    };
    type.FromText = [](std::string_view text) {
        return Value(std::make_shared<FormattedString>(std::string(text)));
    };
}

FormattedString::FormattedString(const std::string& text)
{
    Spans.push_back(std::make_shared<Span>(text));
}

std::string FormattedString::ToString() const
{
    std::string text;
    for (const auto& span : Spans) {
        // Only each span's text is kept, so styles drop: spans "Hi " and bold "there" give "Hi
        // there".
        text += span->Text();
    }
    return text;
}

} // namespace tk
