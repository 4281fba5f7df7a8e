/*
 * Splits the query text into a manifest key, made of three ASCII capitals followed by any run of
 * digits, and a remainder. The remainder must be empty or exactly one of SeedGenerator::Statuses;
 * otherwise the result is nothing.
 */
#include "service/ManifestQuery.h"

#include "service/SeedGenerator.h"

#include <algorithm>

namespace demo::service {

namespace {

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<ManifestQuery> ManifestQuery::Parse(std::string_view text)
{
    constexpr std::size_t DepotLength = 3;
    if (text.size() < DepotLength
        || !std::all_of(text.begin(), text.begin() + DepotLength, IsUpper)) {
        return std::nullopt;
    }
    std::size_t keyEnd = DepotLength;
    while (keyEnd < text.size() && IsDigit(text[keyEnd])) {
        ++keyEnd;
    }
    // For "MAN104x", the key is "MAN104" and the remainder "x" must appear in Statuses for the
    // parse to succeed.
    ManifestQuery query { std::string(text.substr(0, keyEnd)), std::nullopt };
    const std::string_view rest = text.substr(keyEnd);
    if (rest.empty()) {
        return query;
    }
    const auto& statuses = SeedGenerator::Statuses;
    if (std::find(statuses.begin(), statuses.end(), rest) == statuses.end()) {
        return std::nullopt;
    }
    query.Status = std::string(rest);
    return query;
}

} // namespace demo::service
