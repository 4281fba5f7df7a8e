// SortKeyList: the keys that order the grid's rows, first key first; records that tie on a key
// are ordered by the next. Compared by value; markup text such as "-2,1" (column 2 descending,
// then column 1 ascending) converts to a list.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/SortKey.h"
#include "toolkit/Value.h"

namespace grid {

/// The keys that order the grid's rows, first key first (text form "-2,1").
class SortKeyList : public tk::Object {
    TK_OBJECT_DESCRIBED(SortKeyList, tk::Object)
public:
    /// Equality by keys, the text form and the converter from text.
    static void DescribeType(tk::TypeInfo& type);

    SortKeyList() = default;
    explicit SortKeyList(std::vector<SortKey> keys);
    SortKeyList(std::initializer_list<SortKey> keys);

    /// The list a text names: column numbers from 0 separated by commas, each descending when
    /// it has a minus sign ("-0" is column 0 descending), blanks allowed around them; blank
    /// text is the empty list. Throws tk::ArgumentError saying what is wrong for anything else,
    /// and for a column named twice.
    static std::shared_ptr<SortKeyList> Parse(std::string_view text);
    /// The text Parse reads back ("-2,1").
    std::string ToText() const;

    const std::vector<SortKey>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    bool operator==(const SortKeyList& other) const { return keys_ == other.keys_; }

private:
    std::vector<SortKey> keys_;
};

} // namespace grid
