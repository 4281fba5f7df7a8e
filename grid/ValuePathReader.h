// ValuePathReader: reads the value that a column's value path ("Name", "Owner.Address.City",
// "Lines[2].Amount", "Tags[colour]") names out of a record, through the toolkit's run-time
// property and indexer lookup.
#pragma once

#include <string_view>

#include "toolkit/Value.h"

namespace grid {

class ValuePathReader {
public:
    /// The value at `path`, or nothing when a step meets nothing or names no property. The
    /// path splits at every "[" and "."; a part holding "]" is an index. An empty path names
    /// no property, so it reads nothing. Errors of an indexer (bad index text, index out of
    /// range, missing key) reach the caller.
    static tk::Value ReadPath(const tk::Value& record, std::string_view path);
    /// The public property of that exact name, or nothing.
    static tk::Value ReadProperty(const tk::Value& object, std::string_view name);
    /// The object's indexer at the index converted from `indexText`, or nothing when the
    /// object has no indexer. Throws the conversion's or the indexer's error.
    static tk::Value ReadIndexed(const tk::Value& object, std::string_view indexText);
};

} // namespace grid
