/*
 * Static string helpers that work on views. The results of Trim and SplitList point into the
 * caller's text, so that text must outlive them. Characters are cast to unsigned char before the
 * <cctype> calls, so negative char values are never passed.
 */
#include "toolkit/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tk {

std::string_view Text::Trim(std::string_view text)
{
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> Text::SplitList(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Using <= visits the last segment after the final separator, and visits empty input once. For
    // example, "1, 2" with ", " yields 0..1 "1", then 2..2 (empty, dropped), then 3..4 "2". Empty
    // text yields no parts.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        auto part = Trim(text.substr(start, end - start));
        if (!part.empty()) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::optional<double> Text::ParseDouble(std::string_view text)
{
    text = Trim(text);
    // One sign at most: the reader takes '-' itself, so a '-' after a '+' would be a second.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading '-' but not '+', so the '+' is stripped above. Trailing
    // characters leave end short, so "1.5px" fails. A lone "+" becomes empty and fails.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool Text::EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Text::ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        // An empty `from` counts as no match, so the text is copied unchanged instead of looping
        // forever.
        std::size_t found = from.empty() ? std::string_view::npos : text.find(from, start);
        if (found == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, found - start));
        result.append(to);
        // The search resumes past the match, so text inserted from `to` is never searched again.
        // For example, "aa" with "a" replaced by "aa" gives "aaaa".
        start = found + from.size();
    }
}

} // namespace tk
