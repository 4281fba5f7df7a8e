// Reads the query text the app sends: a manifest key (depot code and optional route number,
// "MAN" or "MAN104") directly followed by an optional parcel status ("MAN104Delivered").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace demo::service {

struct ManifestQuery {
    std::string Manifest;
    std::optional<std::string> Status;

    /// Nothing when the text is not a manifest key, or what follows the key is not a status.
    static std::optional<ManifestQuery> Parse(std::string_view text);
};

} // namespace demo::service
