/*
 * Builds sort specs from signed column numbers and tells the toolkit how to handle the type. The
 * type description gives value equality, a text form made of the column number and the order's own
 * text, SortSpecParser's converter from markup text, and read-write ColumnIndex and Order
 * properties. Self turns the untyped pointer that the property accessors receive back into the
 * spec.
 */
#include "grid/SortSpec.h"

#include <limits>
#include <string>

#include "grid/SortSpecParser.h"

namespace grid {

namespace {

// Property accessors receive the instance as its tk::Object base.
SortSpec& Self(const void* self)
{
    // The cast goes through tk::Object* first because the pointer addresses that base. Casting the
    // void pointer straight to SortSpec* would only match if the base sat at the start of
    // SortSpec.
    return *static_cast<SortSpec*>(static_cast<tk::Object*>(const_cast<void*>(self)));
}

} // namespace

SortSpec::SortSpec(std::int32_t columnIndex, SortOrder order)
    : columnIndex_(columnIndex)
    , order_(order)
{
}

std::shared_ptr<SortSpec> SortSpec::FromSignedIndex(std::int32_t signedIndex)
{
    // The most negative 32-bit value, -2147483648, has no positive counterpart, so negating it
    // cannot give a column.
    if (signedIndex == std::numeric_limits<std::int32_t>::min()) {
        throw tk::OverflowError(
            "Negating the minimum value of a twos complement number is invalid.");
    }
    // For example, -2 gives column 2 Descending and 3 gives column 3 Ascending. An integer "-0" is
    // just 0, so it gives column 0 Ascending.
    return std::make_shared<SortSpec>(signedIndex < 0 ? -signedIndex : signedIndex,
        signedIndex < 0 ? SortOrder::Descending : SortOrder::Ascending);
}

void SortSpec::DescribeType(tk::TypeInfo& type)
{
    type.Equals = [](const tk::Value& a, const tk::Value& b) {
        // Both values are dereferenced, and they compare equal only when column and order both
        // match.
        return *a.As<std::shared_ptr<SortSpec>>() == *b.As<std::shared_ptr<SortSpec>>();
    };
    type.ToText = [](const tk::Value& value) {
        auto spec = value.As<std::shared_ptr<SortSpec>>();
        return std::to_string(spec->ColumnIndex()) + " " + tk::Value(spec->Order()).ToString();
    };
    type.FromText = &SortSpecParser::ConvertFromText;
    tk::PropertyInfo column;
    column.Name = "ColumnIndex";
    column.Type = &tk::TypeOf<std::int32_t>();
    column.Get = [](const void* self) { return tk::Value(Self(self).ColumnIndex()); };
    column.Set = [](void* self, const tk::Value& value) {
        Self(self).SetColumnIndex(value.As<std::int32_t>());
    };
    type.AddProperty(std::move(column));
    tk::PropertyInfo order;
    order.Name = "Order";
    order.Type = &tk::TypeOf<SortOrder>();
    order.Get = [](const void* self) { return tk::Value(Self(self).Order()); };
    order.Set
        = [](void* self, const tk::Value& value) { Self(self).SetOrder(value.As<SortOrder>()); };
    type.AddProperty(std::move(order));
}

} // namespace grid
