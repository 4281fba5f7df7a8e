/*
 * Tests the markup-extension parser in three ways: a table of inputs with their expected canonical
 * forms, the check that tells a format string starting with a brace from an extension, and the
 * error texts for broken input. Canonical turns each parse into one string, so a single EXPECT_EQ
 * compares the name, the positional arguments, the named arguments and any nesting at once.
 */
#include <gtest/gtest.h>

#include "toolkit/Errors.h"
#include "toolkit/markup/MarkupExtension.h"

namespace {

/// The parse written back in one canonical form: Name(positional;key=value;...), nested
/// extensions in braces and texts in brackets, so a table can state whole results.
std::string Canonical(const tk::MarkupExtension& extension)
{
    // An argument holds either a nested extension or text. Nesting recurses through Canonical, so
    // "{Binding Source={x:Reference grid}}" gives "Binding(Source={x:Reference([grid];)};)".
    auto argument = [](const tk::MarkupExtension::Argument& a) {
        return a.Extension ? "{" + Canonical(*a.Extension) + "}" : "[" + a.Text + "]";
    };
    std::string text = extension.Name + "(";
    // Positional arguments come first, each closed by ";", then the named ones. The table's
    // expected strings list named arguments in the order they were written, for example Path
    // before Mode.
    for (const auto& positional : extension.Positional) {
        text += argument(positional) + ";";
    }
    for (const auto& [key, value] : extension.Named) {
        text += key + "=" + argument(value) + ";";
    }
    // An extension with no arguments ends as "Name()", as in "x:Null()".
    return text + ")";
}

// In the parse table Expected is the whole canonical form. In the refusal table it is a fragment
// of the error message.
struct ParseCase {
    const char* Text;
    const char* Expected;
};

} // namespace

TEST(MarkupExtension, ParsesArgumentsQuotesEscapesAndNesting)
{
    // Quoted text keeps its commas and braces, and a backslash escapes a quote or a comma.
    // "{}{:.1f}" drops the leading "{}" escape, while a bare "{:.1f}" gives the same text because
    // a brace followed by a colon is read as a format.
    const ParseCase cases[] = {
        { "{x:Null}", "x:Null()" },
        { "{ Binding }", "Binding()" },
        { "{Binding Lines[2].Amount}", "Binding([Lines[2].Amount];)" },
        { "{Binding Path=Name, Mode=TwoWay}", "Binding(Path=[Name];Mode=[TwoWay];)" },
        { "{Binding Total, StringFormat='Sum: {0:.2f}, net'}",
            "Binding([Total];StringFormat=[Sum: {0:.2f}, net];)" },
        { "{Binding Total, StringFormat={}{:.1f}}", "Binding([Total];StringFormat=[{:.1f}];)" },
        { "{Binding Total, StringFormat={:.1f}}", "Binding([Total];StringFormat=[{:.1f}];)" },
        { "{Binding Total, StringFormat={0:>8}, Mode=OneWay}",
            "Binding([Total];StringFormat=[{0:>8}];Mode=[OneWay];)" },
        { "{Binding A, ConverterParameter=\"it's\"}", "Binding([A];ConverterParameter=[it's];)" },
        { "{Binding A, ConverterParameter='a\\'b'}", "Binding([A];ConverterParameter=[a'b];)" },
        { "{Binding A, ConverterParameter=x\\,y}", "Binding([A];ConverterParameter=[x,y];)" },
        { "{Binding Text, Source={x:Reference grid}, Converter={StaticResource c}}",
            "Binding([Text];Source={x:Reference([grid];)};Converter={StaticResource([c];)};)" },
    };
    for (const auto& c : cases) {
        // All cases run in one test, so streaming the input names the case that failed.
        EXPECT_EQ(Canonical(tk::MarkupExtension::Parse(c.Text)), c.Expected) << c.Text;
    }
}

TEST(MarkupExtension, BraceThenColonOrDigitIsAFormatNotAnExtension)
{
    // A format is "{" followed by ':' or a digit. The "{}" escape, a lone "{" and text with no
    // brace are not formats.
    const std::pair<const char*, bool> cases[] = {
        { "{:.2f}", true },
        { "{0:>8} km", true },
        { "{:}", true },
        { "{Binding Total}", false },
        { "{}{:.2f}", false }, // the escape, not a format
        { "{x:Null}", false },
        { "{", false },
        { ":.2f", false },
    };
    for (const auto& [text, isFormat] : cases) {
        EXPECT_EQ(tk::MarkupExtension::IsFormat(text), isFormat) << text;
    }
}

TEST(MarkupExtension, RefusesBrokenText)
{
    // The match is on a substring of what(), so the wording around each fragment may change
    // without breaking the test.
    const ParseCase cases[] = {
        { "{Binding Name", "missing '}'" },
        { "{}", "the extension has no name" },
        { "{Binding A, StringFormat='open}", "unclosed quote" },
        { "{Binding Mode=OneWay, Name}", "a positional argument follows a named one" },
        { "{Binding A} tail", "unexpected text after the closing '}'" },
        { "{Binding 'A'x}", "expected ',' or '}'" },
    };
    for (const auto& c : cases) {
        try {
            tk::MarkupExtension::Parse(c.Text);
            // ADD_FAILURE is non-fatal, so the loop still checks the remaining cases.
            ADD_FAILURE() << c.Text << " parsed";
        } catch (const tk::ArgumentError& error) {
            // Only tk::ArgumentError is caught; any other exception escapes and fails the test.
            EXPECT_NE(std::string(error.what()).find(c.Expected), std::string::npos)
                << c.Text << ": " << error.what();
        }
    }
}
