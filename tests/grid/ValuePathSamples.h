// The records that value paths are read out of, shared by the value path tests and the value
// path fuzz target: nested records, a list of numbers, a keyed map and a list holding a list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "toolkit/List.h"

namespace grid::samples {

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

/// "Acme", 42, owned by "Bob" whose boss is "Ada", items 10, 20, 30, the tag colour=red and
/// the cells "a" and a list of 7, 8, 9: every member set, a new record on each call.
inline std::shared_ptr<Account> MakeAccount()
{
    auto boss = std::make_shared<Chief>(Chief { "Ada" });
    auto owner = std::make_shared<Person>(Person { "Bob", boss });
    auto inner = std::make_shared<tk::List>(std::initializer_list<tk::Value> { 7, 8, 9 });
    auto cells = std::make_shared<tk::List>(std::initializer_list<tk::Value> { "a", inner });
    return std::make_shared<Account>(
        Account { "Acme", 42, owner, { 10, 20, 30 }, { { "colour", "red" } }, cells });
}

} // namespace grid::samples
