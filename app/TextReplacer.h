// Replaces every occurrence of a few fixed texts in one pass over a text, in place. Built for
// the answer cleanup, which runs over answers of tens of megabytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace demo {

class TextReplacer {
public:
    struct Replacement {
        std::string_view From;
        std::string_view To;
    };

    /// Replaces each occurrence of each `From` by its `To`, scanning left to right.
    /// Preconditions, which make one pass give the same text as one pass per replacement in
    /// the given order: every `From` is at least 3 bytes and no shorter than its `To`; no two
    /// `From` texts can overlap (no suffix of one is a prefix of another) and no `To` can form
    /// part of a later `From`.
    static void ReplaceAll(std::string& text, std::span<const Replacement> replacements);
};

} // namespace demo
