// The readers of outside input as fuzz targets. Each target takes any bytes, reads them as the
// program does and checks what must hold of the result. The libFuzzer programs (FuzzMain.cpp)
// and the unit tests' corpus replay run the same targets.
#pragma once

#include <span>
#include <string_view>

namespace fuzz {

struct FuzzTarget {
    /// The target's program is fuzz_<Name>; its corpus lives in corpus/<Name>, its
    /// reproducers in regressions/<Name>.
    std::string_view Name;
    void (*Run)(std::string_view input);
};

/// Every target.
std::span<const FuzzTarget> AllTargets();
/// The target of that name, or null.
const FuzzTarget* FindTarget(std::string_view name);

/// Aborts with `what` when `condition` fails, so libFuzzer keeps the input as a crash and a
/// replaying test fails.
void Check(bool condition, std::string_view what);

// The targets.

/// JSON answers read as every record kind, straight and after the answer cleanup, with the
/// dates of the records formatted as the screens show them.
void RunJsonAnswers(std::string_view input);
/// The sign-in answer.
void RunSignInAnswer(std::string_view input);
/// Layout documents, with the app's, the grid's and the toolkit's types registered.
void RunMarkup(std::string_view input);
/// Value paths read out of a record with nested records, lists and a keyed indexer.
void RunValuePath(std::string_view input);
/// The sort spec's text form.
void RunSortSpec(std::string_view input);
/// The toolkit's converters from text: the first byte picks one, the rest is the text.
void RunTextConversions(std::string_view input);
/// The app's cleanup of raw answer text.
void RunJsonCleanup(std::string_view input);

} // namespace fuzz
