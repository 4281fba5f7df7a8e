/*
 * Builds the demo store's rows from one fixed-seed random sequence. A Builder walks the depots in
 * table order, adding each depot's counter manifest and then its ten route manifests, and every
 * stop, parcel, instruction and note draws its details from the one shared Dice. Because every
 * value comes from that single sequence, the rows depend on the order of the draws: adding,
 * removing or reordering a draw shifts every value generated after it. The status odds, time
 * windows and stop extras give the service parcels in all six states, and stops that have
 * instructions, notes or neither.
 */
#include "service/SeedGenerator.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace demo::service {

namespace {

/// SplitMix64: tiny, fast and specified bit for bit, so the seed data is the same with
/// every compiler and standard library.
class Dice {
public:
    // The seed is the whole state, so two Dice built with the same seed yield the same sequence.
    explicit Dice(std::uint64_t seed)
        : state_(seed)
    {
    }

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }

    // Each call uses exactly one draw. The bound must be positive, because a zero bound would
    // divide by zero.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

    // Chooses an index with Below(size), so the list must not be empty; every table passed here
    // has at least four entries.
    template <typename List> const auto& Pick(const List& list)
    {
        return list[static_cast<std::size_t>(Below(static_cast<int>(list.size())))];
    }

private:
    std::uint64_t state_;
};

// Entry d of Depots pairs with SeedGenerator::DepotCodes[d], so Build needs both arrays in the
// same order.
struct Depot {
    std::string_view Town;
    std::string_view AreaCode;
    std::string_view CounterAddress;
    std::array<std::string_view, 5> Districts;
    std::array<std::string_view, 8> Streets;
};

constexpr std::array<Depot, 5> Depots { {
    { "Birmingham", "0121", "Unit 3, Heartlands Parkway, B7 5SA",
        { "B5", "B12", "B13", "B29", "B30" },
        { "Moseley Road", "Bristol Street", "Pershore Road", "Alcester Road", "Stratford Road",
            "Bournville Lane", "Raddlebarn Road", "Cotteridge Road" } },
    { "Manchester", "0161", "Unit 4, Trafford Park Road, M17 1HG",
        { "M4", "M13", "M14", "M20", "M21" },
        { "Oldham Road", "Wilmslow Road", "Oxford Road", "Burton Road", "Barlow Moor Road",
            "Palatine Road", "Beech Road", "Ducie Street" } },
    { "Leeds", "0113", "Unit 9, Cross Green Industrial Estate, LS9 0SG",
        { "LS2", "LS6", "LS7", "LS8", "LS11" },
        { "Headingley Lane", "Chapeltown Road", "Roundhay Road", "Kirkstall Road", "Otley Road",
            "Harehills Lane", "Dewsbury Road", "Cardigan Road" } },
    { "Bristol", "0117", "Unit 2, Avonmouth Way, BS11 9YA", { "BS1", "BS3", "BS5", "BS6", "BS7" },
        { "North Street", "Gloucester Road", "Whiteladies Road", "Stapleton Road",
            "Cheltenham Road", "East Street", "Coronation Road", "Cotham Hill" } },
    { "Glasgow", "0141", "Unit 6, Hillington Park, G52 4LT", { "G3", "G11", "G12", "G41", "G42" },
        { "Byres Road", "Dumbarton Road", "Great Western Road", "Pollokshaws Road", "Victoria Road",
            "Argyle Street", "Maryhill Road", "Woodlands Road" } },
} };

constexpr std::array<std::string_view, 24> FirstNames { "Aisha", "Ben", "Chloe", "Daniel", "Ella",
    "Farhan", "Grace", "Harry", "Isla", "Jack", "Kiran", "Laura", "Mohammed", "Niamh", "Oliver",
    "Priya", "Rhys", "Sophie", "Tariq", "Una", "Victor", "Wei", "Yasmin", "Zoe" };

constexpr std::array<std::string_view, 24> Surnames { "Khan", "Smith", "Jones", "Taylor", "Brown",
    "Williams", "Wilson", "Evans", "Thomas", "Roberts", "Patel", "Walker", "Wright", "Robinson",
    "Thompson", "White", "Hughes", "Edwards", "Green", "Hall", "Wood", "Harris", "Lewis", "Chen" };

constexpr std::array<std::string_view, 6> SafePlaces { "Porch", "Rear garden shed",
    "Leave with neighbour at no. 12", "Reception desk", "Garage, side door",
    "No safe place: signature needed" };

constexpr std::array<std::string_view, 6> AccessNotes { "Side gate, beware of the dog",
    "Flat above the bakery, ring the top bell", "Parking bay at the rear",
    "Entrance on the side street", "Lift out of order: stairs to the third floor",
    "Buzzer 14, then second door on the left" };

// These are the events worth a time: AddNote stamps these notes, while the StandingNotes below
// stay undated.
constexpr std::array<std::string_view, 5> DatedNotes { "Card left: no answer",
    "Customer asked for delivery tomorrow", "Left with neighbour at no. 12",
    "Gate locked, could not reach the door", "Box damaged in transit, photo taken" };

constexpr std::array<std::string_view, 4> StandingNotes { "Customer prefers afternoon deliveries",
    "Business closes at 17:00 on Fridays", "Dog on the premises", "Use the side entrance" };

// The demo's working day: every schedule and event is placed around it.
constexpr int DemoYear = 2024;
constexpr int DemoMonth = 5;
constexpr int DemoDay = 14;

/// An ISO 8601 UTC time on the demo day plus `dayOffset` days (the month has room).
std::string TimeOn(int dayOffset, int minuteOfDay)
{
    // DemoDay plus the offset goes straight into the day field, with no carry into the month; the
    // offsets used here run from -4 to 0. Minute 520, for instance, prints as 08:40.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:00Z", DemoYear, DemoMonth,
        DemoDay + dayOffset, minuteOfDay / 60, minuteOfDay % 60);
}

std::string PersonName(Dice& dice)
{
    return fmt::format("{} {}", dice.Pick(FirstNames), dice.Pick(Surnames));
}

std::string StreetAddress(Dice& dice, const Depot& depot)
{
    // Six draws: a house number 1..180, a street and a district from the depot's own lists, then
    // one digit 1..9 and two capital letters.
    return fmt::format("{} {}, {} {}{}{}", 1 + dice.Below(180), dice.Pick(depot.Streets),
        dice.Pick(depot.Districts), 1 + dice.Below(9), static_cast<char>('A' + dice.Below(26)),
        static_cast<char>('A' + dice.Below(26)));
}

/// Tracking numbers: a multiplicative walk over ten-digit numbers, unique for every index.
std::string TrackingNumber(std::uint64_t index)
{
    constexpr std::uint64_t Modulus = 10'000'000'000ULL;
    // The multiplier is odd and not a multiple of 5, so it shares no factor with the modulus. For
    // indices small enough that the product stays within 64 bits, as the few thousand parcels here
    // are, distinct indices therefore give distinct ten-digit numbers.
    return fmt::format("DD{:010}", (index * 2654435761ULL + 4711ULL) % Modulus);
}

std::string DeclaredValue(Dice& dice)
{
    // Pounds 5..249 and pence 00..99, so values run from 5.00 to 249.99.
    return fmt::format("{}.{:02}", 5 + dice.Below(245), dice.Below(100));
}

std::string_view RouteStatus(Dice& dice)
{
    // One roll of 0..99 falls into bands: 0..7 booked in (8%), 8..19 at depot (12%), 20..49 out
    // for delivery (30%), 50..84 delivered (35%), 85..94 failed attempt (10%), 95..99 returned
    // (5%). A roll of 60 gives Delivered.
    const int roll = dice.Below(100);
    const auto& s = SeedGenerator::Statuses;
    if (roll < 8) {
        return s[0];
    }
    if (roll < 20) {
        return s[1];
    }
    if (roll < 50) {
        return s[2];
    }
    if (roll < 85) {
        return s[3];
    }
    return roll < 95 ? s[4] : s[5];
}

std::string_view CounterStatus(Dice& dice)
{
    // Rolls 0..5 stay at the depot (60%), 6..8 are delivered (30%) and 9 is returned (10%); a
    // counter parcel is never out for delivery or failed.
    const int roll = dice.Below(10);
    const auto& s = SeedGenerator::Statuses;
    return roll < 6 ? s[1] : (roll < 9 ? s[3] : s[5]);
}

class Builder {
public:
    SeedData Build()
    {
        // Each depot adds its counter before its routes. Since every row draws from the one Dice,
        // changing this order changes every row generated after it.
        for (std::size_t d = 0; d < Depots.size(); ++d) {
            AddCounter(Depots[d], SeedGenerator::DepotCodes[d]);
            for (int r = 0; r < SeedGenerator::RoutesPerDepot; ++r) {
                AddRoute(Depots[d], SeedGenerator::DepotCodes[d], SeedGenerator::FirstRoute + r);
            }
        }
        return std::move(data_);
    }

private:
    void AddCounter(const Depot& depot, std::string_view code)
    {
        // A counter manifest is the bare depot code, with the single stop 0 and every parcel's
        // window at 08:00.
        const std::string manifest(code);
        const std::string opening = TimeOn(0, 8 * 60);
        data_.Stops.push_back({ manifest, 0, std::string(depot.CounterAddress), opening });
        // The counter phone always ends in 0100, while route stops draw their last three digits.
        data_.Instructions.push_back({ manifest, 0, std::string(depot.CounterAddress),
            fmt::format("{} counter team", depot.Town),
            fmt::format("{} 496 0{:03}", depot.AreaCode, 100), "Held at the counter for 7 days",
            "Photo ID needed for collection", "Collections only, no van" });
        const int parcels = 20 + dice_.Below(10);
        for (int i = 0; i < parcels; ++i) {
            ParcelRow parcel
                = NewParcel(manifest, 0, PersonName(dice_), StreetAddress(dice_, depot), opening);
            parcel.Status = std::string(CounterStatus(dice_));
            // Only delivered counter parcels get a time, from 09:00 to 16:59. Counter parcels
            // never get OutAt.
            if (parcel.Status == SeedGenerator::Statuses[3]) {
                parcel.DeliveredAt = TimeOn(0, 9 * 60 + dice_.Below(8 * 60));
            }
            data_.Parcels.push_back(std::move(parcel));
        }
    }

    void AddRoute(const Depot& depot, std::string_view code, int route)
    {
        // Route 104 at MAN gives the manifest MAN104 and the van MAN-04: the route minus 100,
        // padded to two digits.
        const std::string manifest = fmt::format("{}{}", code, route);
        const std::string driver
            = fmt::format("Van {}-{:02}, {}", code, route - 100, PersonName(dice_));
        // There are 10..16 stops, and each window opens 20 minutes after the one before, starting
        // at 08:00. So stop 3 opens at 08:40 and stop 16 at 13:00.
        const int stops = 10 + dice_.Below(7);
        for (int stop = 1; stop <= stops; ++stop) {
            const std::string address = StreetAddress(dice_, depot);
            // One household and one address per stop, shared by all 1..5 parcels dropped there.
            const std::string household = PersonName(dice_);
            const std::string window = TimeOn(0, 8 * 60 + (stop - 1) * 20);
            data_.Stops.push_back({ manifest, stop, address, window });
            AddStopExtras(depot, manifest, stop, address, household, driver);
            const int parcels = 1 + dice_.Below(5);
            for (int i = 0; i < parcels; ++i) {
                ParcelRow parcel = NewParcel(manifest, stop, household, address, window);
                parcel.Status = std::string(RouteStatus(dice_));
                AddEventTimes(parcel, 8 * 60 + (stop - 1) * 20);
                data_.Parcels.push_back(std::move(parcel));
            }
        }
    }

    // About a third of the stops carry instructions, another third only notes, the
    // rest nothing, so each kind of detail lookup has stops to show it.
    void AddStopExtras(const Depot& depot, const std::string& manifest, int stop,
        const std::string& address, const std::string& household, const std::string& driver)
    {
        // Rolls 0..6 (35%) add instructions and, on a coin flip, one note; 7..13 (35%) add one or
        // two notes; 14..19 (30%) add nothing.
        const int roll = dice_.Below(20);
        if (roll < 7) {
            data_.Instructions.push_back({ manifest, stop, address, household,
                fmt::format("{} 496 0{:03}", depot.AreaCode, dice_.Below(1000)),
                std::string(dice_.Pick(SafePlaces)), std::string(dice_.Pick(AccessNotes)),
                driver });
            if (dice_.Below(2) == 0) {
                AddNote(manifest, stop);
            }
        } else if (roll < 14) {
            const int notes = 1 + dice_.Below(2);
            for (int i = 0; i < notes; ++i) {
                AddNote(manifest, stop);
            }
        }
    }

    void AddNote(const std::string& manifest, int stop)
    {
        // One note in three is a standing note with no date. The rest are dated 0 to 2 days before
        // the demo day, between 08:00 and 17:59.
        if (dice_.Below(3) == 0) {
            data_.Notes.push_back(
                { manifest, stop, std::string(dice_.Pick(StandingNotes)), std::nullopt });
        } else {
            data_.Notes.push_back({ manifest, stop, std::string(dice_.Pick(DatedNotes)),
                TimeOn(-dice_.Below(3), 8 * 60 + dice_.Below(10 * 60)) });
        }
    }

    ParcelRow NewParcel(const std::string& manifest, int stop, std::string recipient,
        std::string address, const std::string& window)
    {
        // Status, OutAt and DeliveredAt are left empty here; the caller sets them after this
        // call's draws.
        ParcelRow parcel;
        // Indices count up from 1 in creation order across all depots, so each parcel gets its own
        // tracking number.
        parcel.Tracking = TrackingNumber(nextParcel_++);
        parcel.Manifest = manifest;
        parcel.StopNumber = stop;
        parcel.Recipient = std::move(recipient);
        parcel.Address = std::move(address);
        parcel.DeclaredValue = DeclaredValue(dice_);
        // Booked one to four days before the demo day, between 07:00 and 19:59.
        parcel.BookedAt = TimeOn(-1 - dice_.Below(4), 7 * 60 + dice_.Below(13 * 60));
        parcel.WindowStart = window;
        return parcel;
    }

    void AddEventTimes(ParcelRow& parcel, int windowMinute)
    {
        const auto& s = SeedGenerator::Statuses;
        // A parcel that is out for delivery, delivered or failed left the depot between 07:30 and
        // 08:14.
        if (parcel.Status == s[2] || parcel.Status == s[3] || parcel.Status == s[4]) {
            parcel.OutAt = TimeOn(0, 7 * 60 + 30 + dice_.Below(45));
        }
        if (parcel.Status == s[3]) {
            // Delivered within 40 minutes of the stop's window start: stop 3 (minute 520) is
            // delivered between 08:40 and 09:19.
            parcel.DeliveredAt = TimeOn(0, windowMinute + dice_.Below(40));
        }
    }

    // Every Builder starts from this seed, so every Generate call returns the same rows.
    Dice dice_ { 20240514 };
    std::uint64_t nextParcel_ = 1;
    SeedData data_;
};

} // namespace

SeedData SeedGenerator::Generate()
{
    return Builder().Build();
}

} // namespace demo::service
