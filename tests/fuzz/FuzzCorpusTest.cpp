// Every input of the fuzz corpus and every reproducer of a past finding runs through its
// target: a crash, a sanitizer report or a failed check of the target fails the test.
#include "fuzz/FuzzTargets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fuzz {

// Names the target in test output instead of its bytes.
void PrintTo(const FuzzTarget& target, std::ostream* out)
{
    *out << target.Name;
}

} // namespace fuzz

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsIn(const fs::path& folder)
{
    std::vector<fs::path> inputs;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class FuzzCorpus : public ::testing::TestWithParam<fuzz::FuzzTarget> {
protected:
    void Replay(const char* folder) const
    {
        const auto inputs = InputsIn(fs::path(RGK_FUZZ_DIR) / folder / GetParam().Name);
        ASSERT_FALSE(inputs.empty()) << "no inputs in " << folder << "/" << GetParam().Name;
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.string());
            GetParam().Run(Contents(input));
        }
    }
};

TEST_P(FuzzCorpus, SeedsRunClean)
{
    Replay("corpus");
}

// The reproducers of issue 10's findings and of what the fuzzers found since.
TEST_P(FuzzCorpus, Issue10_ReproducersRunClean)
{
    if (!fs::exists(fs::path(RGK_FUZZ_DIR) / "regressions" / GetParam().Name)) {
        GTEST_SKIP() << "no finding of this target yet";
    }
    Replay("regressions");
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(fuzz::AllTargets()),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
