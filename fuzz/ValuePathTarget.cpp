// Value paths: the input is a path, read out of records of two kinds (nested records, a list of
// numbers, a keyed map, a list holding a list). The one-off reader and the split path that
// remembers its lookups must read the same value, or fail alike, however often it is reused.
#include "fuzz/FuzzTargets.h"

#include "grid/ValuePath.h"
#include "grid/ValuePathReader.h"
#include "tests/grid/ValuePathSamples.h"
#include "toolkit/Errors.h"

#include <optional>
#include <vector>

namespace fuzz {

namespace {

const std::vector<tk::Value>& Records()
{
    static const std::vector<tk::Value> records = [] {
        auto account = grid::samples::MakeAccount();
        return std::vector<tk::Value> {
            tk::Value(account),
            tk::Value(account->Owner),
            tk::Value(std::make_shared<grid::samples::Account>()),
        };
    }();
    return records;
}

/// The value read, or nothing when the read failed with the toolkit's error.
std::optional<tk::Value> Attempt(auto read)
{
    try {
        return read();
    } catch (const tk::Error&) {
        return std::nullopt;
    }
}

} // namespace

void RunValuePath(std::string_view input)
{
    const grid::ValuePath path(input);
    for (int round = 0; round < 2; ++round) {
        for (const tk::Value& record : Records()) {
            const auto once
                = Attempt([&] { return grid::ValuePathReader::ReadPath(record, input); });
            const auto split = Attempt([&] { return path.Read(record); });
            Check(once.has_value() == split.has_value(), "both readers fail alike");
            // A collection property is wrapped anew on each read, and wrappers compare by
            // identity: the type and the text form are what must agree.
            Check(!once || (once->Type() == split->Type() && once->ToString() == split->ToString()),
                "both readers read the same value");
        }
    }
}

} // namespace fuzz
