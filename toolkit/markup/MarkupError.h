// MarkupError: why a layout document could not be loaded, with the line it happened on.
#pragma once

#include <string>

#include "toolkit/Errors.h"

namespace tk {

/// Why a layout document could not be loaded, with the line it happened on.
class MarkupError : public Error {
public:
    /// `line` counts from 1; 0 when the problem belongs to no line (the message then says so).
    MarkupError(int line, const std::string& problem);

    int Line() const { return line_; }
    /// The problem without the line prefix.
    const std::string& Problem() const { return problem_; }

private:
    int line_;
    std::string problem_;
};

} // namespace tk
