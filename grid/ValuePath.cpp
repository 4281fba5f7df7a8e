/*
 * Splits a value path once into index and property steps, then reads those steps from record after
 * record. Each step remembers the property or indexer it found for the type it last saw, so
 * records of one type repeat no lookups and no index conversions. ConvertIndex turns index text
 * into the indexer's index type.
 */
#include "grid/ValuePath.h"

#include <algorithm>

namespace grid {

tk::Value ValuePath::ConvertIndex(const tk::IndexerInfo& indexer, std::string_view text)
{
    // A string index needs no converter: the text itself is the key.
    if (indexer.IndexType == &tk::TypeOf<std::string>()) {
        return tk::Value(text);
    }
    if (!indexer.IndexType->FromText) {
        throw tk::InvalidCastError("The index '" + std::string(text) + "' cannot be converted to '"
            + indexer.IndexType->Name() + "'.");
    }
    return indexer.IndexType->FromText(text);
}

ValuePath::ValuePath(std::string_view path)
{
    // Split at every "[" and ".", keeping empty parts: "[0]" starts with an empty property
    // name, which finds nothing.
    std::size_t start = 0;
    while (true) {
        // For example, "Lines[2].Amount" splits into "Lines", "2]" and "Amount". The middle part
        // holds "]", so it becomes the index step "2".
        std::size_t end = path.find_first_of("[.", start);
        std::string_view token
            = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        Step step;
        step.IsIndex = token.find(']') != std::string_view::npos;
        step.Text = std::string(token);
        if (step.IsIndex) {
            // Every "]" in the part is removed, not only the last one.
            std::erase(step.Text, ']');
        }
        steps_.push_back(std::move(step));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

tk::Value ValuePath::Read(const tk::Value& record) const
{
    tk::Value current = record;
    for (const auto& step : steps_) {
        // An empty value ends the walk, and the empty value is returned whatever steps remain.
        if (current.IsEmpty()) {
            return current;
        }
        current = ReadStep(step, current);
    }
    return current;
}

tk::Value ValuePath::ReadStep(const Step& step, const tk::Value& current) const
{
    const tk::TypeInfo* type = current.Type();
    if (step.IsIndex) {
        // A failed lookup leaves the remembered type unchanged, so the next record of that type
        // looks again. A throwing index conversion also leaves it unchanged and reaches the
        // caller.
        if (type != step.LastType) {
            const tk::IndexerInfo* indexer = type->Indexer();
            if (indexer == nullptr || indexer->IndexType == nullptr) {
                return {};
            }
            step.Index = ConvertIndex(*indexer, step.Text);
            step.Indexer = indexer;
            step.LastType = type;
        }
        // Errors of the indexer itself, such as an index out of range, reach the caller.
        return step.Indexer->Get(current.Instance(), step.Index);
    }
    if (type != step.LastType) {
        const tk::PropertyInfo* property = type->FindProperty(step.Text);
        if (property == nullptr || !property->Get) {
            return {};
        }
        step.Property = property;
        step.LastType = type;
    }
    return step.Property->Get(current.Instance());
}

} // namespace grid
