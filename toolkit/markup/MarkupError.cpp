/*
 * Builds a MarkupError's message from its line and problem, keeping both apart.
 */
#include "toolkit/markup/MarkupError.h"

namespace tk {

namespace {
std::string Compose(int line, const std::string& problem)
{
    // A line of zero or less yields no line prefix.
    if (line <= 0) {
        return "Markup error: " + problem;
    }
    return "Markup error at line " + std::to_string(line) + ": " + problem;
}
} // namespace

MarkupError::MarkupError(int line, const std::string& problem)
    : Error(Compose(line, problem))
    , line_(line)
    , problem_(problem)
{
}

} // namespace tk
