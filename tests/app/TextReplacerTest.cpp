// The one-pass replacer against the plain definition: one pass per replacement, in order.
#include "app/TextReplacer.h"

#include <array>
#include <random>

#include <gtest/gtest.h>

namespace demo {
namespace {

// This is the reference result: each replacement runs over the whole text in turn, so a later
// replacement also sees text that an earlier one produced. ReplaceAll must match it on every
// input.
std::string ReplaceSequentially(
    std::string text, std::span<const TextReplacer::Replacement> replacements)
{
    for (const auto& replacement : replacements) {
        std::string result;
        std::size_t from = 0;
        // The search resumes after the end of each match, so matches never overlap and the
        // inserted text is not rescanned in the same pass.
        for (auto at = text.find(replacement.From); at != std::string::npos;
             at = text.find(replacement.From, from)) {
            result.append(text, from, at - from).append(replacement.To);
            from = at + replacement.From.size();
        }
        // Whatever follows the last match is appended. With no match at all, the text is rebuilt
        // unchanged.
        text = result.append(text, from);
    }
    return text;
}

// The prefix removal comes last. In "\"Mani)]}',\nfest\":" it therefore joins the name only after
// the rename passes have run, and the joined name stays as it is.
constexpr std::array<TextReplacer::Replacement, 3> Replacements { {
    { "\"Manifest\":", "\"Text1\":" },
    { "\"StopNumber\":", "\"Number1\":" },
    { ")]}',\n", "" },
} };

TEST(TextReplacer, MatchesOnePassPerReplacementOnTrickyTexts)
{
    // These texts mix partial tokens, glued and repeated tokens, a token split by the prefix, and
    // long runs of quotes or parentheses that push the tokens to unusual offsets.
    const std::string texts[] = {
        "",
        "\"Ma",
        "\"Manifest\"",
        "\"Manifest\":",
        ")]}',\n)]}',\n\"Manifest\":\"Manifest\":\"StopNumber\":1",
        "\"Mani)]}',\nfest\":",
        "\"\"Manifest\"::\"StopNumber\"\":",
        std::string(40, '"') + "\"Manifest\":" + std::string(40, ')') + ")]}',\n",
        "xxxxxxxxxxxxxxx\"Manifest\":yyyyyyyyyyyyyyyy\"StopNumber\":zzzzzzzzzzzzzzzz)]}',\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string replaced = text;
        TextReplacer::ReplaceAll(replaced, Replacements);
        EXPECT_EQ(replaced, ReplaceSequentially(text, Replacements));
    }
}

// Random texts built from pieces of the tokens, at every alignment the block scan can meet.
TEST(TextReplacer, MatchesOnePassPerReplacementOnRandomTexts)
{
    const std::array<std::string_view, 12> pieces { "\"Manifest\":", "\"StopNumber\":", ")]}',\n",
        "\"Ma", "nifest\":", "\"St", ")]}'", ",\n", "\"", ":", "x", "\"MAN104\"" };
    // The fixed seed makes the 2000 rounds repeatable, so a failing text can be produced again.
    std::mt19937 random(4711);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // The piece count runs from 0 to 39, so empty texts are included.
        const auto count = random() % 40;
        for (std::uint32_t i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        std::string replaced = text;
        TextReplacer::ReplaceAll(replaced, Replacements);
        // ASSERT stops at the first mismatch and prints the text that caused it.
        ASSERT_EQ(replaced, ReplaceSequentially(text, Replacements)) << text;
    }
}

} // namespace
} // namespace demo
