#include <gtest/gtest.h>

#include "toolkit/Command.h"
#include "toolkit/ObservableCollection.h"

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
    EXPECT_EQ(list.IndexOf(tk::Value(std::string("x"))), 0);
    EXPECT_EQ(list.IndexOf(tk::Value(3.0)), -1);
    EXPECT_THROW(list.ItemAt(3), tk::IndexOutOfRangeError);
    EXPECT_THROW(list.Insert(5, tk::Value(1)), tk::IndexOutOfRangeError);
    const auto* indexer = tk::List::StaticType().Indexer();
    ASSERT_NE(indexer, nullptr);
    EXPECT_EQ(
        indexer->Get(static_cast<const tk::Object*>(&list), tk::Value(1)).As<std::int32_t>(), 3);
    EXPECT_THROW(indexer->Get(static_cast<const tk::Object*>(&list), tk::Value(-1)),
        tk::IndexOutOfRangeError);
}

TEST(Command, ExecutesAndAsksItsTest)
{
    int runs = 0;
    bool allowed = false;
    tk::Command command([&](const tk::Value& parameter) { runs += parameter.As<std::int32_t>(); },
        [&](const tk::Value&) { return allowed; });
    EXPECT_FALSE(command.CanExecute());
    allowed = true;
    EXPECT_TRUE(command.CanExecute());
    command.Execute(tk::Value(3));
    EXPECT_EQ(runs, 3);
    int asked = 0;
    command.CanExecuteChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++asked; });
    command.ChangeCanExecute();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(tk::Command([](const tk::Value&) {}).CanExecute());
}
