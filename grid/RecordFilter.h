// RecordFilter: a predicate over a grid's records, set in code as the grid's RowFilter; the
// grid shows only the records it accepts.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "toolkit/Object.h"
#include "toolkit/Value.h"

namespace grid {

/// A predicate over a grid's records, set as its RowFilter.
class RecordFilter : public tk::Object {
    TK_OBJECT(RecordFilter, tk::Object)
public:
    using Predicate = std::function<bool(const tk::Value& record)>;

    explicit RecordFilter(Predicate accepts)
        : accepts_(std::move(accepts))
    {
    }

    /// A filter over records of one type, read in place; records of any other type (and
    /// empty items) are not accepted.
    template <class Record>
    static std::shared_ptr<RecordFilter> Of(std::function<bool(const Record&)> accepts)
    {
        return std::make_shared<RecordFilter>(
            [accepts = std::move(accepts)](const tk::Value& record) {
                return record.Is<std::shared_ptr<Record>>()
                    && accepts(*static_cast<const Record*>(record.Instance()));
            });
    }

    /// Whether the record is shown. What the predicate throws reaches the caller.
    bool Accepts(const tk::Value& record) const { return accepts_ && accepts_(record); }

private:
    Predicate accepts_;
};

} // namespace grid
