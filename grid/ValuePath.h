// ValuePath: a value path split once into its steps, for reading the same path out of many
// records (ordering a million rows). Reads exactly what ValuePathReader::ReadPath reads, but
// remembers per step the property or indexer found for the last record's type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Value.h"

namespace grid {

class ValuePath {
public:
    explicit ValuePath(std::string_view path);

    tk::Value Read(const tk::Value& record) const;

    /// Converts index text to the indexer's index type with that type's converter from text;
    /// throws the converter's error (or tk::InvalidCastError when the type has none).
    static tk::Value ConvertIndex(const tk::IndexerInfo& indexer, std::string_view text);

private:
    struct Step {
        bool IsIndex = false;
        std::string Text;
        // The lookup made for the last type seen at this step (only successful ones).
        mutable const tk::TypeInfo* LastType = nullptr;
        mutable const tk::PropertyInfo* Property = nullptr;
        mutable const tk::IndexerInfo* Indexer = nullptr;
        mutable tk::Value Index;
    };

    tk::Value ReadStep(const Step& step, const tk::Value& current) const;

    std::vector<Step> steps_;
};

} // namespace grid
