// Layout options: how a view is aligned in the space its layout gives it, and whether it
// asks for extra space.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/Value.h"

namespace tk {

enum class LayoutAlignment { Start, Center, End, Fill };
BOOST_DESCRIBE_ENUM(LayoutAlignment, Start, Center, End, Fill)

/// How a view is aligned in the space its layout gives it, and whether it asks for extra space.
struct LayoutOptions {
    LayoutAlignment Alignment = LayoutAlignment::Fill;
    bool Expands = false;

    constexpr bool operator==(const LayoutOptions&) const = default;

    static const LayoutOptions Start;
    static const LayoutOptions Center;
    static const LayoutOptions End;
    static const LayoutOptions Fill;
    static const LayoutOptions StartAndExpand;
    static const LayoutOptions CenterAndExpand;
    static const LayoutOptions EndAndExpand;
    static const LayoutOptions FillAndExpand;

    /// Converts the names above ("Center", "FillAndExpand", "LayoutOptions.End", ...).
    static LayoutOptions Parse(std::string_view text);
    std::string ToString() const;
};

inline constexpr LayoutOptions LayoutOptions::Start { LayoutAlignment::Start, false };
inline constexpr LayoutOptions LayoutOptions::Center { LayoutAlignment::Center, false };
inline constexpr LayoutOptions LayoutOptions::End { LayoutAlignment::End, false };
inline constexpr LayoutOptions LayoutOptions::Fill { LayoutAlignment::Fill, false };
inline constexpr LayoutOptions LayoutOptions::StartAndExpand { LayoutAlignment::Start, true };
inline constexpr LayoutOptions LayoutOptions::CenterAndExpand { LayoutAlignment::Center, true };
inline constexpr LayoutOptions LayoutOptions::EndAndExpand { LayoutAlignment::End, true };
inline constexpr LayoutOptions LayoutOptions::FillAndExpand { LayoutAlignment::Fill, true };

template <> struct TypeDescriptor<LayoutOptions> {
    static TypeInfo& Make();
};

} // namespace tk
