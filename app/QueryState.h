// The query that outlives the query page: written by the query page and the results view
// model, read (and partly cleared) by the data service. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace demo {

class QueryState {
public:
    QueryState() = default;

    /// Manifest key plus optional status, e.g. "MAN104" or "MAN104Delivered"; absent once a
    /// fetch that consumes the query has run.
    static inline std::optional<std::string> QueryText;
    /// Stop number; 0 when none was given or after a consuming fetch.
    static inline std::int32_t QueryNumber = 0;
    static inline bool FilterSwitchOn = false;
    static inline bool HighlightLatched = false;
};

} // namespace demo
