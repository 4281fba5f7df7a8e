/*
 * Parses a brace-delimited attribute value into a MarkupExtension by recursive descent, with one
 * cursor over a single string_view. ParseWhole reads one extension and rejects trailing text.
 * ParseExtension reads a name and then comma-separated arguments, ParseArgument tells named
 * arguments from positional ones, and ParseValue recurses into a nested extension or reads quoted
 * or bare text. Every failure throws ArgumentError quoting the whole text and the 1-based cursor
 * position. Find and IsFormat are small helpers over the parsed result and raw text.
 */
#include "toolkit/markup/MarkupExtension.h"

#include <cctype>

#include "toolkit/Errors.h"

namespace tk {

namespace {

// The parser only views the text, so the string behind it must outlive the parser; Parse keeps it
// alive for exactly one call.
class ExtensionParser {
public:
    explicit ExtensionParser(std::string_view text)
        : text_(text)
    {
    }

    MarkupExtension ParseWhole()
    {
        MarkupExtension extension = ParseExtension();
        SkipSpace();
        if (pos_ != text_.size()) {
            Fail("unexpected text after the closing '}'");
        }
        return extension;
    }

private:
    MarkupExtension ParseExtension()
    {
        Expect('{');
        SkipSpace();
        MarkupExtension extension;
        extension.Name = ReadIdentifier();
        if (extension.Name.empty()) {
            Fail("the extension has no name");
        }
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return extension;
        }
        while (true) {
            ParseArgument(extension);
            SkipSpace();
            char next = Peek();
            // The cursor moves past the separator before it is checked, so a '}' or ',' is
            // consumed; on any other character it steps back, so the error position points at that
            // character.
            ++pos_;
            if (next == '}') {
                return extension;
            }
            if (next != ',') {
                --pos_;
                Fail(AtEnd() ? "missing '}'" : "expected ',' or '}'");
            }
        }
    }

    void ParseArgument(MarkupExtension& extension)
    {
        SkipSpace();
        std::size_t start = pos_;
        std::string key = ReadIdentifier();
        SkipSpace();
        // A key counts as named only when '=' follows it; "Total" in {Binding Total} has none, so
        // the cursor rewinds and the same text is read again as a value.
        if (!key.empty() && Peek() == '=') {
            ++pos_;
            extension.Named.emplace_back(std::move(key), ParseValue());
            return;
        }
        pos_ = start;
        // Named arguments must all come after positional ones, so {Binding Mode=TwoWay, Total}
        // fails here.
        if (!extension.Named.empty()) {
            Fail("a positional argument follows a named one");
        }
        extension.Positional.push_back(ParseValue());
    }

    MarkupExtension::Argument ParseValue()
    {
        SkipSpace();
        MarkupExtension::Argument argument;
        char first = Peek();
        // A '{' starts a nested extension unless it is the "{}" escape or a format such as
        // "{:.2f}"; both of those are read as bare text below.
        if (first == '{' && !StartsWithEscape() && !MarkupExtension::IsFormat(text_.substr(pos_))) {
            argument.Extension = std::make_shared<MarkupExtension>(ParseExtension());
            return argument;
        }
        if (first == '\'' || first == '"') {
            argument.Text = ReadQuoted(first);
            return argument;
        }
        // Only the two escape characters are skipped, so the rest is kept literally with its
        // braces: "{}{x}" gives the text "{x}", since ReadBare counts the inner braces.
        if (StartsWithEscape()) {
            pos_ += 2;
        }
        argument.Text = ReadBare();
        return argument;
    }

    std::string ReadQuoted(char quote)
    {
        ++pos_;
        std::string text;
        while (!AtEnd() && text_[pos_] != quote) {
            // A backslash takes the next character literally, so \' keeps a quote inside a value
            // quoted with '.
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
                ++pos_;
            }
            text += text_[pos_++];
        }
        if (AtEnd()) {
            Fail("unclosed quote");
        }
        ++pos_;
        return text;
    }

    /// Text up to a ',' or '}' outside braces; trailing spaces dropped.
    std::string ReadBare()
    {
        std::string text;
        int depth = 0;
        while (!AtEnd()) {
            char c = text_[pos_];
            if (c == '\\' && pos_ + 1 < text_.size()) {
                text += text_[pos_ + 1];
                pos_ += 2;
                continue;
            }
            // Braces are counted so that a ',' or '}' inside a brace pair, as in the format
            // "{0:>8}", stays in the text; only a ',' or '}' at depth 0 ends the value.
            if (depth == 0 && (c == ',' || c == '}')) {
                break;
            }
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            }
            text += c;
            ++pos_;
        }
        // Leading spaces were already skipped by ParseValue; this drops trailing ones, so "Total ,
        // x" yields "Total".
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
            text.pop_back();
        }
        return text;
    }

    std::string ReadIdentifier()
    {
        std::size_t start = pos_;
        while (!AtEnd()) {
            char c = text_[pos_];
            // ':' and '.' count as identifier characters so that x:Reference or Type.Member is
            // read as one name.
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ':' && c != '.') {
                break;
            }
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    bool StartsWithEscape() const { return text_.substr(pos_, 2) == "{}"; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void SkipSpace()
    {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }
    void Expect(char c)
    {
        if (Peek() != c) {
            Fail(std::string("expected '") + c + "'");
        }
        ++pos_;
    }
    [[noreturn]] void Fail(const std::string& problem) const
    {
        // pos_ is 0-based, so one is added to report a 1-based character position.
        throw ArgumentError("Bad markup extension \"" + std::string(text_) + "\": " + problem
            + " at character " + std::to_string(pos_ + 1) + ".");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

// Linear search; when a key is repeated, the first occurrence wins.
const MarkupExtension::Argument* MarkupExtension::Find(std::string_view key) const
{
    for (const auto& [name, argument] : Named) {
        if (name == key) {
            return &argument;
        }
    }
    return nullptr;
}

MarkupExtension MarkupExtension::Parse(std::string_view text)
{
    return ExtensionParser(text).ParseWhole();
}

bool MarkupExtension::IsFormat(std::string_view text)
{
    // "{:.2f}" and "{0:>8}" are formats, "{Binding}" is not, and a lone "{" is too short to be
    // either.
    return text.size() >= 2 && text[0] == '{'
        && (text[1] == ':' || std::isdigit(static_cast<unsigned char>(text[1])) != 0);
}

} // namespace tk
