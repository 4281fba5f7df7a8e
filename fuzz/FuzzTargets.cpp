/*
 * Keeps the fixed table of fuzz targets, each a name paired with its run function, and answers
 * lookups over it: the whole table, or one entry by exact name.
 */
#include "fuzz/FuzzTargets.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

constexpr std::array Targets {
    FuzzTarget { "json_answers", &RunJsonAnswers },
    FuzzTarget { "sign_in_answer", &RunSignInAnswer },
    FuzzTarget { "markup", &RunMarkup },
    FuzzTarget { "value_path", &RunValuePath },
    FuzzTarget { "sort_spec", &RunSortSpec },
    FuzzTarget { "text_conversions", &RunTextConversions },
    FuzzTarget { "json_cleanup", &RunJsonCleanup },
};

} // namespace

std::span<const FuzzTarget> AllTargets()
{
    return Targets;
}

const FuzzTarget* FindTarget(std::string_view name)
{
    for (const FuzzTarget& target : Targets) {
        // Names in the table are distinct, so the first match is the only one.
        if (target.Name == name) {
            return &target;
        }
    }
    // An unknown name gives null, which FuzzMain rejects through Check.
    return nullptr;
}

void Check(bool condition, std::string_view what)
{
    if (!condition) {
        std::fprintf(
            stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
        std::abort();
    }
}

} // namespace fuzz
