// MarkupExtension: the parsed form of an attribute value written in braces, such as
// {Binding Total, Mode=TwoWay, Converter={StaticResource money}, StringFormat='{:.2f}'}.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tk {

struct MarkupExtension {
    /// One argument: literal text, or a nested extension.
    struct Argument {
        std::string Text;
        std::shared_ptr<const MarkupExtension> Extension;
    };

    /// "Binding", "StaticResource", "x:Reference", ... as written.
    std::string Name;
    std::vector<Argument> Positional;
    std::vector<std::pair<std::string, Argument>> Named;

    /// The named argument `key`, or null.
    const Argument* Find(std::string_view key) const;

    /// Parses text that starts with '{' (and is not the "{}" escape nor a format). Values may be
    /// quoted with ' or " (a backslash escapes the next character), may nest extensions, and a
    /// value starting with "{}" keeps the rest literally, braces included, as does a format.
    /// Throws ArgumentError naming the problem.
    static MarkupExtension Parse(std::string_view text);

    /// True when `text` is a format such as "{:.2f}" or "{0:>8}" rather than an extension: a
    /// '{' followed by ':' or a digit cannot start an extension's name, so the value is text.
    static bool IsFormat(std::string_view text);
};

} // namespace tk
