// ObservableList: typed changes raise what ObservableCollection raises for the same changes,
// typed reads give back the caller's own records, and items of another type are refused.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/ObservableList.h"

namespace {

// Stop is the record type of the lists under test; BOOST_DESCRIBE_STRUCT lists its Name and
// Parcels members with Boost.Describe.
struct Stop {
    std::string Name;
    int Parcels = 0;
};
BOOST_DESCRIBE_STRUCT(Stop, (), (Name, Parcels))

struct Depot {
    std::string Name;
};
// Depot is a second described record, used only as the wrong item type a StopList must refuse and
// as the element of a list whose Value must not cast to StopList.
BOOST_DESCRIBE_STRUCT(Depot, (), (Name))

using StopList = tk::ObservableList<Stop>;
using Args = tk::NotifyCollectionChangedEventArgs;

std::shared_ptr<Stop> MakeStop(std::string name, int parcels = 0)
{
    return std::make_shared<Stop>(Stop { std::move(name), parcels });
}

/// Every change `collection` reports, in order.
std::shared_ptr<std::vector<Args>> Recorded(tk::ObservableCollection& collection)
{
    // The vector is shared with the handler so it stays valid after Recorded returns; the handler
    // checks that the sender is the collection given, which must outlive it.
    auto seen = std::make_shared<std::vector<Args>>();
    collection.CollectionChanged().Add([seen, &collection](tk::Object& sender, const Args& e) {
        EXPECT_EQ(&sender, &collection);
        seen->push_back(e);
    });
    return seen;
}

bool SameItems(const std::vector<tk::Value>& a, const std::vector<tk::Value>& b)
{
    // Compares the items by object identity, not by value, so two equal records at the same place
    // still count as different.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) {
        return x.SameObject(y);
    });
}

} // namespace

TEST(ObservableList, TypedChangesRaiseWhatObservableCollectionRaises)
{
    auto typed = std::make_shared<StopList>();
    auto untyped = std::make_shared<tk::ObservableCollection>();
    auto typedSeen = Recorded(*typed);
    auto untypedSeen = Recorded(*untyped);
    auto a = MakeStop("a");
    auto c = MakeStop("c");
    auto d = MakeStop("d");
    struct Step {
        const char* Name;
        std::function<void()> Typed;
        std::function<void()> Untyped;
    };
    // Trace of the list: [a], [a,b], [c,a,b], [c,a,b,e], [c,d,b,e], [f,d,b,e], then the move gives
    // [d,b,e,f], RemoveAt(1) gives [d,e,f], removing d gives [e,f], and clear empties it.
    const std::vector<Step> steps = {
        { "add", [&] { typed->Add(a); }, [&] { untyped->Add(tk::Value(a)); } },
        { "add by value",
            [&] {
                typed->Add(Stop { "b", 2 });
            },
            [&] { untyped->Add(tk::Value(typed->At(1))); } },
        { "insert first", [&] { typed->Insert(0, c); }, [&] { untyped->Insert(0, tk::Value(c)); } },
        { "insert by value at the end",
            [&] {
                typed->Insert(3, Stop { "e", 5 });
            },
            [&] { untyped->Insert(3, tk::Value(typed->At(3))); } },
        { "replace", [&] { typed->Replace(1, d); }, [&] { untyped->Set(1, tk::Value(d)); } },
        { "replace by value",
            [&] {
                typed->Replace(0, Stop { "f", 6 });
            },
            [&] { untyped->Set(0, tk::Value(typed->At(0))); } },
        { "move", [&] { typed->Move(0, 3); }, [&] { untyped->Move(0, 3); } },
        { "remove at", [&] { typed->RemoveAt(1); }, [&] { untyped->RemoveAt(1); } },
        { "remove a record", [&] { EXPECT_TRUE(typed->Remove(d)); },
            [&] { untyped->Remove(tk::Value(d)); } },
        { "clear", [&] { typed->Clear(); }, [&] { untyped->Clear(); } },
    };
    for (const auto& step : steps) {
        step.Typed();
        step.Untyped();
        ASSERT_EQ(typedSeen->size(), untypedSeen->size()) << step.Name;
        // Only each step's last event is compared; the size check above ensures both lists raised
        // the same number of events.
        const Args& got = typedSeen->back();
        const Args& expected = untypedSeen->back();
        EXPECT_EQ(got.Action, expected.Action) << step.Name;
        EXPECT_EQ(got.NewStartingIndex, expected.NewStartingIndex) << step.Name;
        EXPECT_EQ(got.OldStartingIndex, expected.OldStartingIndex) << step.Name;
        EXPECT_TRUE(SameItems(got.NewItems, expected.NewItems)) << step.Name;
        EXPECT_TRUE(SameItems(got.OldItems, expected.OldItems)) << step.Name;
        EXPECT_TRUE(SameItems(typed->Items(), untyped->Items())) << step.Name;
    }
    EXPECT_EQ(typedSeen->size(), steps.size());
}

TEST(ObservableList, TypedReadsGiveBackTheCallersOwnRecords)
{
    auto ann = MakeStop("Ann", 3);
    auto bob = MakeStop("Bob", 4);
    // Records given as pointers are stored as given; Cid, added by value, is a record the list
    // created.
    auto list = std::make_shared<StopList>(std::vector { ann, bob });
    list->Add(Stop { "Cid", 5 });
    EXPECT_EQ(list->At(0), ann) << "the pointer given, not a copy";
    EXPECT_EQ(&(*list)[1], bob.get());
    EXPECT_EQ((*list)[2].Name, "Cid");
    EXPECT_EQ((*list)[2].Parcels, 5);
    std::vector<std::string> names;
    for (const Stop& stop : list->Records()) {
        names.push_back(stop.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Ann", "Bob", "Cid" }));
    EXPECT_EQ(list->IndexOf(bob), 1);
    // IndexOf looks for the same record object, so an equal but separate Stop gives -1.
    EXPECT_EQ(list->IndexOf(MakeStop("Bob", 4)), -1) << "the record itself, not an equal one";
    EXPECT_THROW(static_cast<void>(list->At(3)), tk::IndexOutOfRangeError);
    EXPECT_THROW(static_cast<void>((*list)[3]), tk::IndexOutOfRangeError);

    auto byValue = std::make_shared<StopList>(std::vector { Stop { "Dee", 1 } });
    EXPECT_EQ((*byValue)[0].Name, "Dee");

    // As a value it is its own type, which another list's value is not.
    tk::Value asValue(list);
    EXPECT_EQ(asValue.As<std::shared_ptr<StopList>>(), list);
    // Is treats the list as its ObservableCollection base, while As to a StopList fails for a list
    // of another record type.
    EXPECT_TRUE(asValue.Is<std::shared_ptr<tk::ObservableCollection>>());
    EXPECT_THROW(static_cast<void>(tk::Value(std::make_shared<tk::ObservableList<Depot>>())
                                       .As<std::shared_ptr<StopList>>()),
        tk::InvalidCastError);
}

TEST(ObservableList, ItemsOfAnotherTypeAreRefusedBeforeAnythingChanges)
{
    auto list = std::make_shared<StopList>(std::vector { Stop { "Ann", 3 } });
    auto seen = Recorded(*list);
    // Changes made through the untyped List base still go through the typed list's check, and each
    // one must throw before the list or its events change.
    tk::List& untyped = *list;
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        { "text added", [&] { untyped.Add(tk::Value("Bob")); } },
        { "another record inserted",
            [&] { untyped.Insert(0, tk::Value(std::make_shared<Depot>(Depot { "North" }))); } },
        { "text set", [&] { untyped.Set(0, tk::Value(3)); } },
        { "no record added", [&] { list->Add(std::shared_ptr<Stop>()); } },
        { "no record replacing", [&] { list->Replace(0, std::shared_ptr<Stop>()); } },
    };
    for (const auto& [name, change] : refused) {
        EXPECT_THROW(change(), tk::ArgumentError) << name;
    }
    // A null record in the constructor's vector is refused like a null record passed to Add.
    EXPECT_THROW(
        StopList(std::vector { MakeStop("Ann"), std::shared_ptr<Stop>() }), tk::ArgumentError);
    EXPECT_TRUE(seen->empty());
    ASSERT_EQ(list->Count(), 1U);
    EXPECT_EQ((*list)[0].Name, "Ann");
}
