// SnippetCheck: keeps the code blocks of the Markdown files equal to the source files the tests
// build and run. A block names its source on the line before it: `<!-- snippet: PATH -->` (the
// whole file) or `<!-- snippet: PATH#NAME -->` (the lines between `// snippet begin: NAME` and
// `// snippet end: NAME`, less their common indentation), PATH from the repository root. Every
// C++ block must name one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace readme {

class SnippetCheck {
public:
    explicit SnippetCheck(std::filesystem::path root);

    /// Every README.md under the root, outside hidden folders and build trees, in path order.
    std::vector<std::filesystem::path> FindReadmes() const;

    /// Checks every block of `markdown` that names a source against it, and that every C++ block
    /// names one. Returns one line per problem, "FILE:LINE: what is wrong", FILE relative to
    /// the root.
    std::vector<std::string> Check(const std::filesystem::path& markdown);

    /// How many blocks the checks so far compared with their source.
    int CheckedBlocks() const { return checkedBlocks_; }

private:
    std::filesystem::path root_;
    int checkedBlocks_ = 0;
};

} // namespace readme
