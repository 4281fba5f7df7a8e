// Value paths: the input is a path, read out of records of two kinds (nested records, a list of
// numbers, a keyed map, a list holding a list). The one-off reader and the split path that
// remembers its lookups must read the same value, or fail alike, however often it is reused.
#include "fuzz/FuzzTargets.h"

#include "grid/ValuePath.h"
#include "grid/ValuePathReader.h"
#include "toolkit/Errors.h"
#include "toolkit/List.h"

#include <map>
#include <optional>
#include <vector>

namespace fuzz {

namespace {

struct Chief {
    std::optional<std::string> Name;
};
BOOST_DESCRIBE_STRUCT(Chief, (), (Name))

struct Person {
    std::optional<std::string> Name;
    std::shared_ptr<Chief> Boss;
};
BOOST_DESCRIBE_STRUCT(Person, (), (Name, Boss))

struct Account {
    std::optional<std::string> Name;
    std::int32_t Amount = 0;
    std::shared_ptr<Person> Owner;
    std::vector<std::int32_t> Items;
    std::map<std::string, std::string> Tags;
    std::shared_ptr<tk::List> Cells;
};
BOOST_DESCRIBE_STRUCT(Account, (), (Name, Amount, Owner, Items, Tags, Cells))

const std::vector<tk::Value>& Records()
{
    static const std::vector<tk::Value> records = [] {
        auto boss = std::make_shared<Chief>(Chief { "Ada" });
        auto owner = std::make_shared<Person>(Person { "Bob", boss });
        auto inner = std::make_shared<tk::List>(std::initializer_list<tk::Value> { 7, 8, 9 });
        auto cells = std::make_shared<tk::List>(std::initializer_list<tk::Value> { "a", inner });
        return std::vector<tk::Value> {
            tk::Value(std::make_shared<Account>(
                Account { "Acme", 42, owner, { 10, 20, 30 }, { { "colour", "red" } }, cells })),
            tk::Value(owner),
            tk::Value(std::make_shared<Account>(Account {})),
        };
    }();
    return records;
}

/// The value read, or nothing when the read failed with the toolkit's error.
std::optional<tk::Value> Attempt(auto read)
{
    try {
        return read();
    } catch (const tk::Error&) {
        return std::nullopt;
    }
}

} // namespace

void RunValuePath(std::string_view input)
{
    const grid::ValuePath path(input);
    for (int round = 0; round < 2; ++round) {
        for (const tk::Value& record : Records()) {
            const auto once
                = Attempt([&] { return grid::ValuePathReader::ReadPath(record, input); });
            const auto split = Attempt([&] { return path.Read(record); });
            Check(once.has_value() == split.has_value(), "both readers fail alike");
            // A collection property is wrapped anew on each read, and wrappers compare by
            // identity: the type and the text form are what must agree.
            Check(!once || (once->Type() == split->Type() && once->ToString() == split->ToString()),
                "both readers read the same value");
        }
    }
}

} // namespace fuzz
