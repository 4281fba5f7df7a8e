/*
 * Tests for ObservableCollection change events, for List lookups, bounds checks and item storage,
 * and for Command. The storage test drives a List and a std::vector through the same random
 * inserts and removals and compares item identity and shared-pointer use counts.
 */
#include <random>

#include <gtest/gtest.h>

#include "toolkit/Command.h"
#include "toolkit/ObservableCollection.h"

// Trace: [a], [a,b], Set gives [c,b] with old item a, Move(0,1) gives [b,c], RemoveAt(0) removes
// b, and Clear reports Reset: six events in all.
TEST(ObservableCollection, ReportsTheFiveChangeKinds)
{
    auto items = std::make_shared<tk::ObservableCollection>();
    std::vector<tk::NotifyCollectionChangedEventArgs> seen;
    items->CollectionChanged().Add(
        [&](tk::Object& sender, const tk::NotifyCollectionChangedEventArgs& e) {
            EXPECT_EQ(&sender, items.get());
            seen.push_back(e);
        });
    items->Add(tk::Value("a"));
    items->Add(tk::Value("b"));
    items->Set(0, tk::Value("c"));
    items->Move(0, 1);
    items->RemoveAt(0);
    items->Clear();

    using A = tk::NotifyCollectionChangedAction;
    ASSERT_EQ(seen.size(), 6U);
    EXPECT_EQ(seen[0].Action, A::Add);
    EXPECT_EQ(seen[1].NewStartingIndex, 1);
    EXPECT_EQ(seen[2].Action, A::Replace);
    EXPECT_EQ(seen[2].OldItems.front().AsString(), "a");
    EXPECT_EQ(seen[3].Action, A::Move);
    EXPECT_EQ(seen[3].OldStartingIndex, 0);
    EXPECT_EQ(seen[4].Action, A::Remove);
    EXPECT_EQ(seen[4].OldItems.front().AsString(), "b");
    EXPECT_EQ(seen[5].Action, A::Reset);
    EXPECT_EQ(items->Count(), 0U);
}

TEST(List, IndexOfUsesTheItemsEqualityAndBoundsAreChecked)
{
    tk::List list { tk::Value("x"), tk::Value(3), tk::Value("x") };
    // A std::string "x" matches the stored "x" at index 0 before the second one; the double 3.0
    // does not match the int 3.
    EXPECT_EQ(list.IndexOf(tk::Value(std::string("x"))), 0);
    EXPECT_EQ(list.IndexOf(tk::Value(3.0)), -1);
    EXPECT_THROW(list.ItemAt(3), tk::IndexOutOfRangeError);
    // Inserting at 5 into a three-item list is refused; inserting at Count itself is the in-range
    // end position.
    EXPECT_THROW(list.Insert(5, tk::Value(1)), tk::IndexOutOfRangeError);
    // The reflected indexer is the one binding paths such as "Items[0]" use; it applies the same
    // bounds check, so -1 throws.
    const auto* indexer = tk::List::StaticType().Indexer();
    ASSERT_NE(indexer, nullptr);
    EXPECT_EQ(
        indexer->Get(static_cast<const tk::Object*>(&list), tk::Value(1)).As<std::int32_t>(), 3);
    EXPECT_THROW(indexer->Get(static_cast<const tk::Object*>(&list), tk::Value(-1)),
        tk::IndexOutOfRangeError);
}

TEST(List, InsertsAndRemovalsInTheMiddleKeepItemsAndOwnership)
{
    // Items move as bytes; every kind of content (shared, inline, empty) must come out where a
    // vector puts it, with each shared item owned exactly once by the list.
    std::vector<std::shared_ptr<tk::List>> owned;
    for (int i = 0; i < 8; ++i) {
        owned.push_back(std::make_shared<tk::List>());
    }
    // A fixed seed makes the 2000 steps the same on every run.
    std::mt19937 random(3);
    auto randomItem = [&]() -> tk::Value {
        switch (random() % 4) {
        case 0:
            return tk::Value(owned[random() % owned.size()]);
        case 1:
            return tk::Value(std::to_string(random() % 100));
        case 2:
            return tk::Value(static_cast<std::int32_t>(random() % 100));
        default:
            return {};
        }
    };
    tk::List list;
    std::vector<tk::Value> model;
    for (int step = 0; step < 2000; ++step) {
        // Inserts happen on about two steps in three and always when the list is empty; removals
        // take the rest.
        if (model.empty() || random() % 3 != 0) {
            std::size_t at = random() % (model.size() + 1);
            // Now and then an item of the list itself, which moves while it is inserted.
            bool own = !model.empty() && random() % 8 == 0;
            std::size_t from = own ? random() % model.size() : 0;
            tk::Value expected = own ? model[from] : randomItem();
            // list[from] refers into the list's own storage, which moves while the insert runs;
            // the model instead receives a copy taken beforehand.
            list.Insert(at, own ? list[from] : expected);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), expected);
        } else {
            std::size_t at = random() % model.size();
            list.RemoveAt(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        ASSERT_EQ(list.Count(), model.size());
    }
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_TRUE(list[i].SameObject(model[i])) << i;
    }
    for (const auto& object : owned) {
        auto inModel = std::count_if(model.begin(), model.end(),
            [&](const tk::Value& item) { return item.SameObject(tk::Value(object)); });
        // The caller, the list and the model hold one each per occurrence.
        EXPECT_EQ(object.use_count(), 1 + 2 * inModel);
    }
    list.Clear();
    model.clear();
    for (const auto& object : owned) {
        // After both are cleared, only the owned vector holds each list, so any leaked or
        // double-released ownership changes the count.
        EXPECT_EQ(object.use_count(), 1);
    }
}

TEST(Command, ExecutesAndAsksItsTest)
{
    int runs = 0;
    bool allowed = false;
    // Execute adds its int parameter to runs; the predicate is asked anew on every CanExecute
    // call.
    tk::Command command([&](const tk::Value& parameter) { runs += parameter.As<std::int32_t>(); },
        [&](const tk::Value&) { return allowed; });
    EXPECT_FALSE(command.CanExecute());
    allowed = true;
    EXPECT_TRUE(command.CanExecute());
    command.Execute(tk::Value(3));
    EXPECT_EQ(runs, 3);
    int asked = 0;
    command.CanExecuteChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++asked; });
    // ChangeCanExecute raises CanExecuteChanged once per call, which the handler counts.
    command.ChangeCanExecute();
    EXPECT_EQ(asked, 1);
    // A Command made without a predicate reports that it can execute.
    EXPECT_TRUE(tk::Command([](const tk::Value&) {}).CanExecute());
}
