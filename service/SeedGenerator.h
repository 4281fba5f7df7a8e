// Builds the demo's dispatch data: five depots, their route and counter manifests, stops,
// parcels, delivery instructions and stop notes. Deterministic: every run yields the same rows.
#pragma once

#include "service/Rows.h"

#include <array>
#include <string_view>
#include <vector>

namespace demo::service {

struct SeedData {
    std::vector<StopRow> Stops;
    std::vector<ParcelRow> Parcels;
    std::vector<InstructionRow> Instructions;
    std::vector<NoteRow> Notes;
};

class SeedGenerator {
public:
    /// Depot codes in the order the query page offers them.
    static constexpr std::array<std::string_view, 5> DepotCodes { "BHM", "MAN", "LDS", "BRS",
        "GLA" };
    /// The six parcel states, as the service writes them into `StatusCode`.
    static constexpr std::array<std::string_view, 6> Statuses { "Booked in", "At depot",
        "Out for delivery", "Delivered", "Failed attempt", "Returned to sender" };
    static constexpr int FirstRoute = 101;
    static constexpr int RoutesPerDepot = 10;

    static SeedData Generate();
};

} // namespace demo::service
