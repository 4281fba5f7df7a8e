// readme_snippets ROOT: checks the C++ blocks of every README.md under ROOT against the source
// files they name; prints each problem and exits 1 if there is any, or if it found no README.
#include <cstdio>

#include "tests/readme/SnippetCheck.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_snippets ROOT\n");
        return 2;
    }
    readme::SnippetCheck check(argv[1]);
    auto readmes = check.FindReadmes();
    int problems = 0;
    for (const auto& readme : readmes) {
        for (const auto& problem : check.Check(readme)) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            ++problems;
        }
    }
    std::printf("%d C++ blocks in %zu README files checked, %d problems\n", check.CheckedBlocks(),
        readmes.size(), problems);
    return problems == 0 && !readmes.empty() ? 0 : 1;
}
