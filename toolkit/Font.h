// A font request as text views make it; the platform resolves it to a real font.
#pragma once

#include <optional>
#include <string>

#include "toolkit/FontAttributes.h"

namespace tk {

/// A font request as text views make it; the platform resolves it to a real font.
struct Font {
    /// No family means the platform's default sans-serif face.
    std::optional<std::string> Family;
    double Size = 14;
    FontAttributes Attributes = FontAttributes::None;

    bool operator==(const Font&) const = default;
};

} // namespace tk
