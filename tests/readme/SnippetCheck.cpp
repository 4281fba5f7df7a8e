// SnippetCheck: the Markdown fences, the snippet lines before them and the comparison.
#include "tests/readme/SnippetCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <regex>
#include <utility>

#include <fmt/format.h>

namespace readme {

namespace {

using Lines = std::vector<std::string>;

// Reads a whole file as lines, dropping a trailing carriage return from each so files with CRLF
// endings compare equal to LF ones; returns nothing when the file cannot be opened, and an empty
// list for an empty file.
std::optional<Lines> ReadLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Lines lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Removes spaces and tabs at both ends; a line of only blanks becomes empty, so "  a b\t" gives "a
// b" and "\t " gives "".
std::string Trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// An opening or closing code fence: three or more backticks or tildes, indented less than four
/// spaces, and what follows them.
struct Fence {
    char Mark = '`';
    std::size_t Length = 0;
    std::string Info;
};

// Only spaces count as indentation here, so a tab before the marks means no fence; for "  ````cpp
// x" the start is 2, the marks end at 6, Length is 4 and Info is "cpp x", while "``" or "``~" is
// too short and gives nothing.
std::optional<Fence> ReadFence(const std::string& line)
{
    auto start = line.find_first_not_of(' ');
    if (start == std::string::npos || start > 3 || (line[start] != '`' && line[start] != '~')) {
        return std::nullopt;
    }
    Fence fence { line[start], 0, {} };
    auto end = line.find_first_not_of(fence.Mark, start);
    // When the line holds nothing but marks, the run reaches the line's end.
    fence.Length = (end == std::string::npos ? line.size() : end) - start;
    if (fence.Length < 3) {
        return std::nullopt;
    }
    fence.Info = end == std::string::npos ? std::string() : Trimmed(line.substr(end));
    return fence;
}

// The language is the info string up to its first space, tab or brace, lowercased: "C++
// {.numberLines}" gives "c++", which matches; an empty info gives an empty language, which matches
// none.
bool IsCppLanguage(const std::string& info)
{
    std::string language = info.substr(0, info.find_first_of(" \t{"));
    std::transform(language.begin(), language.end(), language.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::array<std::string, 7> cpp { "cpp", "c++", "cxx", "cc", "h", "hpp", "hxx" };
    return std::find(cpp.begin(), cpp.end(), language) != cpp.end();
}

/// The lines between `// snippet begin: NAME` and `// snippet end: NAME`, without the
/// indentation they share; or why there are none.
std::pair<std::optional<Lines>, std::string> Region(const Lines& source, const std::string& name)
{
    const std::string begin = "// snippet begin: " + name;
    const std::string end = "// snippet end: " + name;
    auto first = std::find_if(
        source.begin(), source.end(), [&](const std::string& l) { return Trimmed(l) == begin; });
    if (first == source.end()) {
        return { std::nullopt, fmt::format("has no line \"{}\"", begin) };
    }
    // A begin line that appears twice would make the region ambiguous, so it is reported rather
    // than taking the first.
    if (std::find_if(
            first + 1, source.end(), [&](const std::string& l) { return Trimmed(l) == begin; })
        != source.end()) {
        return { std::nullopt, fmt::format("has \"{}\" more than once", begin) };
    }
    auto last = std::find_if(
        first + 1, source.end(), [&](const std::string& l) { return Trimmed(l) == end; });
    if (last == source.end()) {
        return { std::nullopt, fmt::format("has no line \"{}\" after its begin", end) };
    }
    // The shared indentation is the smallest first non-blank position over the non-blank lines
    // only; for "    a", "      b", "" it is 4, giving "a", "  b", "".
    Lines region(first + 1, last);
    std::size_t indent = std::string::npos;
    for (const auto& line : region) {
        if (auto text = line.find_first_not_of(" \t"); text != std::string::npos) {
            indent = std::min(indent, text);
        }
    }
    for (auto& line : region) {
        // Lines no longer than the indentation are blank or short whitespace and become empty; if
        // every line is blank the indentation stays npos and each line is trimmed to empty.
        line = line.size() > indent ? line.substr(indent) : Trimmed(line);
    }
    return { region, {} };
}

} // namespace

SnippetCheck::SnippetCheck(std::filesystem::path root)
    : root_(std::move(root))
{
}

std::vector<std::filesystem::path> SnippetCheck::FindReadmes() const
{
    std::vector<std::filesystem::path> readmes;
    // disable_recursion_pending keeps the iterator out of hidden folders, folders holding
    // CMakeCache.txt and a top-level "build" folder, while their own entry is still visited.
    std::filesystem::recursive_directory_iterator it(root_), end;
    for (; it != end; ++it) {
        const auto& path = it->path();
        if (it->is_directory()) {
            bool hidden = path.filename().string().starts_with(".");
            bool buildTree = std::filesystem::exists(path / "CMakeCache.txt")
                || (it.depth() == 0 && path.filename() == "build");
            if (hidden || buildTree) {
                it.disable_recursion_pending();
            }
        } else if (path.filename() == "README.md") {
            readmes.push_back(path);
        }
    }
    std::sort(readmes.begin(), readmes.end());
    return readmes;
}

std::vector<std::string> SnippetCheck::Check(const std::filesystem::path& markdown)
{
    const std::string where = std::filesystem::relative(markdown, root_).string();
    std::vector<std::string> problems;
    // Lines are held 0-based and reported 1-based.
    auto report = [&](std::size_t line, const std::string& what) {
        problems.push_back(fmt::format("{}:{}: {}", where, line + 1, what));
    };
    auto text = ReadLines(markdown);
    if (!text) {
        report(0, "cannot be read");
        return problems;
    }
    // Group 1 is the file path (no '#' or blanks) and group 3 the optional region name: "<!--
    // snippet: src/a.cpp#Main -->" gives "src/a.cpp" and "Main".
    static const std::regex snippetLine(R"(\s*<!--\s*snippet:\s*([^#\s]+)(#(\S+))?\s*-->\s*)");
    const Lines& lines = *text;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        // Every line outside a block is tested; the snippet line must be directly followed by an
        // opening fence.
        if (std::regex_match(lines[at], snippetLine)
            && (at + 1 == lines.size() || !ReadFence(lines[at + 1]))) {
            report(at, "a snippet line that no code block follows");
        }
        auto open = ReadFence(lines[at]);
        if (!open) {
            continue;
        }
        // The block runs to a fence of the same mark at least as long, with nothing after it.
        std::size_t close = at + 1;
        // With no closing fence, close ends at lines.size() and the block runs to the end of the
        // file.
        for (; close < lines.size(); ++close) {
            auto fence = ReadFence(lines[close]);
            if (fence && fence->Mark == open->Mark && fence->Length >= open->Length
                && fence->Info.empty()) {
                break;
            }
        }
        Lines block(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(close, lines.size())));
        std::size_t blockStart = at;
        // Resuming at the closing fence, which the loop's increment then passes, means lines
        // inside a block are never read as fences or snippet lines.
        at = close;
        // Any block may name its source; a C++ block must.
        std::smatch source;
        // The snippet line must sit directly above the opening fence; blockStart 0 has no line
        // above it.
        if (blockStart == 0 || !std::regex_match(lines[blockStart - 1], source, snippetLine)) {
            if (IsCppLanguage(open->Info)) {
                report(blockStart,
                    "a C++ block without a line \"<!-- snippet: FILE -->\" or \"<!-- snippet: "
                    "FILE#NAME -->\" before it");
            }
            continue;
        }
        const std::string file = source[1].str();
        const std::string name = source[3].str();
        auto sourceLines = ReadLines(root_ / file);
        if (!sourceLines) {
            // Problems with the named source are reported at the snippet line.
            report(blockStart - 1, fmt::format("{} cannot be read", file));
            continue;
        }
        Lines expected = *sourceLines;
        if (!name.empty()) {
            auto [region, why] = Region(*sourceLines, name);
            if (!region) {
                report(blockStart - 1, fmt::format("{} {}", file, why));
                continue;
            }
            expected = *region;
        }
        // The count includes blocks that then turn out to differ.
        ++checkedBlocks_;
        // The two-range mismatch also stops at the end of the shorter range, which tells a shorter
        // or longer block apart from a changed line.
        auto [differs, wanted]
            = std::mismatch(block.begin(), block.end(), expected.begin(), expected.end());
        if (differs == block.end() && wanted == expected.end()) {
            continue;
        }
        std::size_t line = blockStart + 1 + static_cast<std::size_t>(differs - block.begin());
        std::string sourceName = name.empty() ? file : fmt::format("{}#{}", file, name);
        // The block ran out first, so wanted points at the first source line it lacks.
        if (differs == block.end()) {
            report(line,
                fmt::format("the block ends where {} goes on with \"{}\"", sourceName, *wanted));
        } else if (wanted == expected.end()) {
            report(line,
                fmt::format("the block goes on with \"{}\" where {} ends", *differs, sourceName));
        } else {
            report(line,
                fmt::format(
                    R"(the block has "{}" where {} has "{}")", *differs, sourceName, *wanted));
        }
    }
    return problems;
}

} // namespace readme
