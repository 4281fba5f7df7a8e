/*
 * Reads a whole path, one property or one index out of a value. ReadPath builds a new ValuePath on
 * each call, so its remembered lookups last only that one read.
 */
#include "grid/ValuePathReader.h"

#include "grid/ValuePath.h"

namespace grid {

tk::Value ValuePathReader::ReadPath(const tk::Value& record, std::string_view path)
{
    return ValuePath(path).Read(record);
}

tk::Value ValuePathReader::ReadProperty(const tk::Value& object, std::string_view name)
{
    if (object.IsEmpty()) {
        return {};
    }
    // The lookup is by exact name, and a property without a getter counts as none.
    const tk::PropertyInfo* property = object.Type()->FindProperty(name);
    if (property == nullptr || !property->Get) {
        return {};
    }
    return property->Get(object.Instance());
}

tk::Value ValuePathReader::ReadIndexed(const tk::Value& object, std::string_view indexText)
{
    if (object.IsEmpty()) {
        return {};
    }
    const tk::IndexerInfo* indexer = object.Type()->Indexer();
    if (indexer == nullptr || indexer->IndexType == nullptr) {
        return {};
    }
    // Both a failed conversion and the indexer's own error are thrown to the caller.
    return indexer->Get(object.Instance(), ValuePath::ConvertIndex(*indexer, indexText));
}

} // namespace grid
