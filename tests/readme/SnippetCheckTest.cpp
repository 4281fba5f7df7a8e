// The README snippet check on small made-up trees: blocks that match their whole file or a
// marked region, and each way a block can stop matching or name no source.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/readme/SnippetCheck.h"

namespace readme::test {
namespace {

// Each test gets its own folder tree under the system temp folder, seeded with src/Hello.cpp. That
// file holds a region named greet of three lines indented by four spaces: the puts call, a blank
// line and the return.
class SnippetCheckTest : public ::testing::Test {
protected:
    SnippetCheckTest()
    {
        // The pid keeps separate test processes apart, and the counter keeps fixtures within one
        // process apart. For example, pid 4120 gives snippet-check-4120-0 for the first fixture
        // and snippet-check-4120-1 for the next.
        static std::atomic<int> counter { 0 };
        root_ = std::filesystem::temp_directory_path()
            / ("snippet-check-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // This text must stay identical to WholeFile, because the "whole file" case and
        // CountsTheComparedBlocks compare the block against it line by line.
        Write("src/Hello.cpp",
            "#include <cstdio>\n\nint main()\n{\n    // snippet begin: greet\n"
            "    std::puts(\"hello\");\n\n    return 0;\n    // snippet end: greet\n}\n");
    }
    // The destructor runs even after a failed assertion, so the tree is removed either way.
    ~SnippetCheckTest() override { std::filesystem::remove_all(root_); }

    // The parent folders are created first because std::ofstream does not create them. An existing
    // file is overwritten, which lets the loop below rewrite README.md for each case.
    void Write(const std::string& file, const std::string& text)
    {
        std::filesystem::create_directories((root_ / file).parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before SnippetCheck reads it.
        std::ofstream(root_ / file) << text;
    }

    std::filesystem::path root_;
};

// The same text the constructor writes to src/Hello.cpp, embedded in README blocks that must match
// the file exactly.
constexpr const char* WholeFile
    = "#include <cstdio>\n\nint main()\n{\n    // snippet begin: greet\n"
      "    std::puts(\"hello\");\n\n    return 0;\n    // snippet end: greet\n}\n";

struct Case {
    const char* Name;
    std::string Readme;
    // An empty list means the README must check clean. Entries are prefixes because only the start
    // of each message is fixed.
    std::vector<std::string> Problems; // the start of each problem line, in order
};

TEST_F(SnippetCheckTest, BlocksMatchTheirSourceOrAreReported)
{
    const std::vector<Case> cases {
        { "whole file",
            "Text\n<!-- snippet: src/Hello.cpp -->\n```cpp\n" + std::string(WholeFile) + "```\n",
            {} },
        { "region less its indentation, blank line kept",
            "<!-- snippet: src/Hello.cpp#greet -->\n```cpp\nstd::puts(\"hello\");\n\nreturn "
            "0;\n```\n",
            {} },
        { "other blocks need no source", "```sh\nmake\n```\n```\nplain\n```\n", {} },
        { "a changed line",
            "<!-- snippet: src/Hello.cpp#greet -->\n```cpp\nstd::puts(\"hi\");\n\nreturn 0;\n```\n",
            { "README.md:3: the block has \"std::puts(\"hi\");\" where src/Hello.cpp#greet has "
              "\"std::puts(\"hello\");\"" } },
        { "a missing line",
            "<!-- snippet: src/Hello.cpp#greet -->\n```cpp\nstd::puts(\"hello\");\n```\n",
            { "README.md:4: the block ends where src/Hello.cpp#greet goes on with \"\"" } },
        { "an extra line",
            "<!-- snippet: src/Hello.cpp#greet -->\n```cpp\nstd::puts(\"hello\");\n\nreturn "
            "0;\n}\n```\n",
            { "README.md:6: the block goes on with \"}\" where src/Hello.cpp#greet ends" } },
        { "a C++ block without a source", "Text\n\n```cpp\nint x;\n```\n~~~c++\nint y;\n~~~\n",
            { "README.md:3: a C++ block without", "README.md:6: a C++ block without" } },
        { "a source line further up does not count",
            "<!-- snippet: src/Hello.cpp -->\n\n```cpp\nint x;\n```\n",
            { "README.md:1: a snippet line that no code block follows",
                "README.md:3: a C++ block without" } },
        { "a file that is not there", "<!-- snippet: src/Gone.cpp -->\n```cpp\nint x;\n```\n",
            { "README.md:1: src/Gone.cpp cannot be read" } },
        { "a region that is not there",
            "<!-- snippet: src/Hello.cpp#wave -->\n```cpp\nint x;\n```\n",
            { "README.md:1: src/Hello.cpp has no line \"// snippet begin: wave\"" } },
        { "a named shell block is compared too",
            "<!-- snippet: src/Hello.cpp#greet -->\n```sh\nmake\n```\n",
            { "README.md:3: the block has \"make\"" } },
    };
    // A new SnippetCheck per case keeps problems and block counts from carrying over between
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Write("README.md", c.Readme);
        SnippetCheck check(root_);
        auto problems = check.Check(root_ / "README.md");
        // ASSERT stops this case before the index loop can read past c.Problems. The first problem
        // found is printed to show what went wrong.
        ASSERT_EQ(problems.size(), c.Problems.size()) << (problems.empty() ? "" : problems.front());
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_TRUE(problems[i].starts_with(c.Problems[i])) << problems[i];
        }
    }
}

TEST_F(SnippetCheckTest, CountsTheComparedBlocks)
{
    Write("README.md",
        "<!-- snippet: src/Hello.cpp -->\n```cpp\n" + std::string(WholeFile)
            + "```\n<!-- snippet: src/Hello.cpp#greet -->\n```cpp\nstd::puts(\"hello\");\n\nreturn "
              "0;\n```\n");
    SnippetCheck check(root_);
    EXPECT_TRUE(check.Check(root_ / "README.md").empty());
    // Both blocks carry a snippet marker, one for the whole file and one for the greet region, so
    // two blocks are counted.
    EXPECT_EQ(check.CheckedBlocks(), 2);
}

TEST_F(SnippetCheckTest, FindsReadmesOutsideBuildTreesAndHiddenFolders)
{
    // Only files named README.md qualify, so NOTES.md is skipped. The expectation also leaves out
    // build/x, out (which holds a CMakeCache.txt) and .git, even though each has a README.md.
    for (const char* file : { "README.md", "lib/README.md", "lib/NOTES.md", "build/x/README.md",
             "out/CMakeCache.txt", "out/README.md", ".git/README.md" }) {
        Write(file, "");
    }
    SnippetCheck check(root_);
    // Vector equality is order-sensitive, so the root README must come before lib's.
    EXPECT_EQ(check.FindReadmes(),
        (std::vector<std::filesystem::path> { root_ / "README.md", root_ / "lib/README.md" }));
}

} // namespace
} // namespace readme::test
