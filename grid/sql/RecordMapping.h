// RecordMapping: how a record type described with Boost.Describe maps to the columns of a
// table: one column per member, named as the member, and how a record is made from the values
// of those columns. Column names come only from the description, never from outside text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <typeinfo>

#include <boost/core/demangle.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include "grid/PagedRecordSource.h"
#include "toolkit/Value.h"

namespace grid {

/// One value read from or bound to a statement (the empty alternative is SQL NULL).
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

/// What a member holds, as the engine stores it.
enum class ColumnKind { Integer, Real, Text };

/// One member of a record and the table column it maps to.
struct MappedColumn {
    std::string Name;
    ColumnKind Kind = ColumnKind::Text;
};

/// How a described record type maps to the columns of a table.
class RecordMapping {
public:
    /// The mapping of `Record`: every described member, of a number, bool or text type, or an
    /// optional of one.
    template <class Record>
    requires boost::describe::has_describe_members<Record>::value static RecordMapping Of();

    const std::string& RecordName() const { return recordName_; }
    const std::vector<MappedColumn>& Columns() const { return columns_; }
    /// The position of the member named `name`, or nothing.
    std::optional<std::size_t> IndexOf(std::string_view name) const
    {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].Name == name) {
                return i;
            }
        }
        return std::nullopt;
    }
    /// A record made from the values of Columns, in order; throws PagedSourceError when a
    /// value has another kind than its member.
    tk::Value Make(std::span<const SqlValue> values) const { return make_(values); }

private:
    template <class T> struct Traits;

    std::string recordName_;
    std::vector<MappedColumn> columns_;
    std::function<tk::Value(std::span<const SqlValue>)> make_;
};

/// Reads member `T` from a value of the engine.
template <class T> struct RecordMapping::Traits {
    static_assert(sizeof(T) == 0,
        "A paged record's members must be numbers, bool or std::string (or optionals of them).");
};

template <class T>
requires(std::is_integral_v<T>) struct RecordMapping::Traits<T> {
    static constexpr ColumnKind Kind = ColumnKind::Integer;
    static bool Read(const SqlValue& value, T& member)
    {
        if (std::holds_alternative<std::monostate>(value)) {
            member = T {};
            return true;
        }
        const auto* number = std::get_if<std::int64_t>(&value);
        if (number == nullptr) {
            return false;
        }
        member = static_cast<T>(*number);
        return true;
    }
};

template <class T>
requires(std::is_floating_point_v<T>) struct RecordMapping::Traits<T> {
    static constexpr ColumnKind Kind = ColumnKind::Real;
    static bool Read(const SqlValue& value, T& member)
    {
        if (std::holds_alternative<std::monostate>(value)) {
            member = T {};
        } else if (const auto* real = std::get_if<double>(&value)) {
            member = static_cast<T>(*real);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            member = static_cast<T>(*number);
        } else {
            return false;
        }
        return true;
    }
};

template <> struct RecordMapping::Traits<std::string> {
    static constexpr ColumnKind Kind = ColumnKind::Text;
    static bool Read(const SqlValue& value, std::string& member)
    {
        if (std::holds_alternative<std::monostate>(value)) {
            member.clear();
            return true;
        }
        const auto* text = std::get_if<std::string>(&value);
        if (text == nullptr) {
            return false;
        }
        member = *text;
        return true;
    }
};

template <class T> struct RecordMapping::Traits<std::optional<T>> {
    static constexpr ColumnKind Kind = Traits<T>::Kind;
    static bool Read(const SqlValue& value, std::optional<T>& member)
    {
        if (std::holds_alternative<std::monostate>(value)) {
            member.reset();
            return true;
        }
        return Traits<T>::Read(value, member.emplace());
    }
};

template <class Record>
requires boost::describe::has_describe_members<Record>::value RecordMapping RecordMapping::Of()
{
    using Members = boost::describe::describe_members<Record, boost::describe::mod_public>;
    RecordMapping mapping;
    mapping.recordName_ = boost::core::demangle(typeid(Record).name());
    boost::mp11::mp_for_each<Members>([&](auto member) {
        using Type = std::remove_cvref_t<decltype(std::declval<Record&>().*member.pointer)>;
        mapping.columns_.push_back({ member.name, Traits<Type>::Kind });
    });
    mapping.make_ = [columns = mapping.columns_](std::span<const SqlValue> values) {
        auto record = std::make_shared<Record>();
        std::size_t index = 0;
        boost::mp11::mp_for_each<Members>([&](auto member) {
            using Type = std::remove_cvref_t<decltype(std::declval<Record&>().*member.pointer)>;
            if (!Traits<Type>::Read(values[index], (*record).*member.pointer)) {
                throw PagedSourceError("Column \"" + columns[index].Name
                    + "\" holds a value of another type than its member.");
            }
            ++index;
        });
        return tk::Value(std::move(record));
    };
    return mapping;
}

} // namespace grid
