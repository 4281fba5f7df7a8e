// The records the grid benchmarks show, made the same way on every run: the grid, its peers
// and its baselines sort, show and scroll the same shipments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "toolkit/List.h"

namespace bench {

struct Shipment {
    std::string Name;
    std::int32_t Id = 0;
    std::string City;
    double Weight = 0;
    std::int32_t Code = 0;
};
BOOST_DESCRIBE_STRUCT(Shipment, (), (Name, Id, City, Weight, Code))

using Shipments = std::vector<std::shared_ptr<Shipment>>;

/// `count` shipments with ids 0 to count - 1, names and cities of 6 to 13 random lower-case
/// letters, weights of 0 to 999 and codes of 0 to 99, from a fixed seed.
inline Shipments MakeShipments(std::size_t count)
{
    std::mt19937 random(42);
    auto randomWord = [&random] {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
        std::string word(6 + random() % 8, ' ');
        for (auto& c : word) {
            c = letters[random() % 26];
        }
        return word;
    };
    Shipments shipments;
    shipments.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Braced, so the members are drawn in the order they are declared in.
        shipments.push_back(std::make_shared<Shipment>(
            Shipment { randomWord(), static_cast<std::int32_t>(i), randomWord(),
                static_cast<double>(random() % 1000), static_cast<std::int32_t>(random() % 100) }));
    }
    return shipments;
}

/// A million shipments, made on first use.
inline const Shipments& MillionShipments()
{
    static const Shipments shipments = MakeShipments(1'000'000);
    return shipments;
}

/// A new record source of the first `count` of the shipments.
inline std::shared_ptr<tk::List> ListOf(const Shipments& shipments, std::size_t count)
{
    std::vector<tk::Value> items(
        shipments.begin(), shipments.begin() + static_cast<std::ptrdiff_t>(count));
    return std::make_shared<tk::List>(std::move(items));
}

} // namespace bench
