// How a list view follows its items source: collection changes of an observable source, a new
// source object, and sources it must refuse or stop following.
#include "ListTestSupport.h"

#include <functional>

#include "toolkit/ObservableCollection.h"

namespace listtest {
namespace {

using tk::ListViewCachingStrategy;

// Builds the strings "item 0" to "item N−1", filled before any list follows the collection.
std::shared_ptr<tk::ObservableCollection> ObservableItems(std::size_t count)
{
    auto items = std::make_shared<tk::ObservableCollection>();
    for (std::size_t i = 0; i < count; ++i) {
        items->Add(tk::Value("item " + std::to_string(i)));
    }
    return items;
}

TEST_F(ListViewTest, CollectionChangesUpdateTheRowsInView)
{
    struct Case {
        const char* Name;
        // Applied to a fresh 100-item source after scrolling to 1020.
        std::function<void(tk::ObservableCollection&)> Change;
        /// Cells the change needs made anew (retain strategy, scrolled to rows 23..47).
        int Created;
        /// Rows realised afterwards.
        std::size_t First;
        std::size_t End;
    };
    // Before each change rows 23..47 are realised, and a retained cell stays with its item, so a
    // change costs one cell per item newly in view: inserting at 0 shifts old item 22, never
    // realised, into row 23; removing at 3 or 40 pulls old item 48 into row 47; a move within the
    // view or an append after it costs nothing.
    const Case cases[] = {
        { "insert before the view", [](auto& items) { items.Insert(0, tk::Value("new")); }, 1, 23,
            48 },
        { "insert in the view", [](auto& items) { items.Insert(30, tk::Value("new")); }, 1, 23,
            48 },
        { "append after the view", [](auto& items) { items.Add(tk::Value("new")); }, 0, 23, 48 },
        { "remove before the view", [](auto& items) { items.RemoveAt(3); }, 1, 23, 48 },
        { "remove in the view", [](auto& items) { items.RemoveAt(40); }, 1, 23, 48 },
        { "replace in the view", [](auto& items) { items.Set(25, tk::Value("new")); }, 1, 23, 48 },
        { "replace out of view", [](auto& items) { items.Set(80, tk::Value("new")); }, 0, 23, 48 },
        { "move within the view", [](auto& items) { items.Move(24, 44); }, 0, 23, 48 },
        { "move into the view", [](auto& items) { items.Move(90, 30); }, 1, 23, 48 },
        { "clear", [](auto& items) { items.Clear(); }, 0, 0, 0 },
        { "remove all but 30 (scroll clamps to 400)",
            [](auto& items) {
                // 30 items give 1200 of height, so the scroll clamps to 1200 − 800 = 400 and rows
                // 8..29 are realised; items 23..29 keep their cells and rows 8..22 need 15 new
                // ones.
                while (items.Count() > 30) {
                    items.RemoveAt(items.Count() - 1);
                }
            },
            15, 8, 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CountingTemplate counting;
        auto items = ObservableItems(100);
        auto list
            = MakeList(ListViewCachingStrategy::RetainElement, counting.Template, tk::Value(items));
        list->ScrollTo(1020);
        // Cells made up to here, so only the cost of the change is compared.
        int before = *counting.Created;

        c.Change(*items);
        EXPECT_EQ(*counting.Created - before, c.Created);
        EXPECT_EQ(RowIndices(*list), Range(c.First, c.End));
        ExpectRowsShowSource(*list, *items);
        // Logical children equal the realised rows, so no retained cell outlives its row.
        EXPECT_EQ(list->LogicalChildren().size(), c.End - c.First);
    }
}

TEST_F(ListViewTest, ARecyclingListFollowsChangesWithItsPooledCells)
{
    CountingTemplate counting;
    auto items = ObservableItems(100);
    auto list
        = MakeList(ListViewCachingStrategy::RecycleElement, counting.Template, tk::Value(items));
    // Rows 23..47; the four changes below all touch them.
    list->ScrollTo(1020);
    int before = *counting.Created;
    items->Insert(23, tk::Value("new"));
    items->RemoveAt(47);
    items->Set(30, tk::Value("other"));
    items->Move(25, 45);
    // The pool covers every change in view without a new cell.
    EXPECT_EQ(*counting.Created, before);
    ExpectRowsShowSource(*list, *items);
}

TEST_F(ListViewTest, Issue9_ARecyclingListEmptiedAndRefilledReusesItsCells)
{
    CountingTemplate counting;
    auto items = ObservableItems(100);
    auto list
        = MakeList(ListViewCachingStrategy::RecycleElement, counting.Template, tk::Value(items));
    // The 22 cells from the first realisation.
    int before = *counting.Created;
    // One RemoveAt per item rather than a single clear.
    while (items->Count() > 0) {
        items->RemoveAt(0);
    }
    EXPECT_TRUE(RowIndices(*list).empty());
    for (int i = 0; i < 100; ++i) {
        items->Add(tk::Value("again " + std::to_string(i)));
    }
    // Refilling takes every cell from the pool kept while the list was empty.
    EXPECT_EQ(*counting.Created, before);
    ExpectRowsShowSource(*list, *items);
    // The pool keeps no more than a viewport's worth of spare cells.
    EXPECT_LE(
        list->LogicalChildren().size(), RowIndices(*list).size() + 2 * tk::ListView::Overscan + 1);
}

TEST_F(ListViewTest, ResetAndANewSourceObjectRebuildEveryRow)
{
    for (auto strategy :
        { ListViewCachingStrategy::RetainElement, ListViewCachingStrategy::RecycleElement }) {
        SCOPED_TRACE(static_cast<int>(strategy));
        CountingTemplate counting;
        auto items = ObservableItems(100);
        auto list = MakeList(strategy, counting.Template, tk::Value(items));
        auto oldCell = list->RealisedCell(3);

        list->SetItemsSource(tk::Value(items)); // the same object: nothing to rebuild
        EXPECT_EQ(*counting.Created, 22);
        EXPECT_EQ(list->RealisedCell(3), oldCell);

        // The copy holds the same items but is another object, so the list rebuilds.
        auto copy = std::make_shared<tk::List>(items->Items());
        list->SetItemsSource(tk::Value(copy));
        // 22 new cells for 22 rows: 22 + 22 = 44.
        EXPECT_EQ(*counting.Created, 44);
        // The old cells are detached.
        EXPECT_EQ(oldCell->Parent(), nullptr);
        EXPECT_EQ(list->LogicalChildren().size(), 22u);
        ExpectRowsShowSource(*list, *copy);

        // Back to items, which is again a different object: 22 more cells, 66 in all.
        list->SetItemsSource(tk::Value(items));
        items->Clear();
        items->Add(tk::Value("only"));
        // The one item added after Clear costs one more cell, 67, under both strategies, so after
        // the clear no pooled cell serves it.
        EXPECT_EQ(*counting.Created, 67);
        ExpectRowsShowSource(*list, *items);
    }
}

TEST_F(ListViewTest, ANewTemplateRebuildsEveryRow)
{
    CountingTemplate first;
    CountingTemplate second;
    auto list = MakeList(
        ListViewCachingStrategy::RecycleElement, first.Template, tk::Value(TextItems(50)));
    list->SetItemTemplate(second.Template);
    // The new template makes all 22 cells, and the old ones leave the logical children.
    EXPECT_EQ(*second.Created, 22);
    EXPECT_EQ(list->LogicalChildren().size(), 22u);
}

TEST_F(ListViewTest, TheListStopsFollowingASourceItNoLongerShows)
{
    auto items = ObservableItems(10);
    {
        auto list = MakeList(
            ListViewCachingStrategy::RetainElement, CountingTemplate().Template, tk::Value(items));
        // The list subscribes once to the source it shows.
        EXPECT_EQ(items->CollectionChanged().HandlerCount(), 1u);
        auto other = ObservableItems(5);
        list->SetItemsSource(tk::Value(other));
        // Changing source unsubscribes from the old one, and its later changes leave the rows
        // alone.
        EXPECT_EQ(items->CollectionChanged().HandlerCount(), 0u);
        items->Add(tk::Value("ignored"));
        EXPECT_EQ(RowIndices(*list), Range(0, 5));

        list->SetItemsSource(tk::Value(items));
        EXPECT_EQ(other->CollectionChanged().HandlerCount(), 0u);
        // An empty source clears the rows and the count.
        list->SetItemsSource({});
        EXPECT_TRUE(list->RealisedRows().empty());
        EXPECT_EQ(list->ItemCount(), 0u);
        list->SetItemsSource(tk::Value(items));
    }
    // Destroying the list at the end of the block removes its handler, so the Add below reaches no
    // list.
    EXPECT_EQ(items->CollectionChanged().HandlerCount(), 0u);
    items->Add(tk::Value("after the list is gone"));
}

TEST_F(ListViewTest, ASourceMustBeEnumerable)
{
    auto list = std::make_shared<tk::ListView>();
    // Text and a View are not enumerable; both throw ArgumentError, and the source stays empty.
    EXPECT_THROW(list->SetItemsSource(tk::Value(std::string("not a list"))), tk::ArgumentError);
    EXPECT_THROW(list->SetItemsSource(tk::Value(std::make_shared<tk::View>())), tk::ArgumentError);
    EXPECT_TRUE(list->ItemsSource().IsEmpty());
}

TEST_F(ListViewTest, ACellAddingItemsWhileItAppearsDoesNotCorruptTheRows)
{
    auto items = ObservableItems(3);
    auto itemTemplate
        = std::make_shared<tk::DataTemplate>([items]() -> std::shared_ptr<tk::Object> {
              auto cell = std::make_shared<RecordingCell>();
              // Each new cell adds an item when it appears, up to 6 items, so the list takes
              // collection changes while it is still realising rows.
              cell->Appearing.Add([items](tk::Object&, const tk::EventArgs&) {
                  if (items->Count() < 6) {
                      items->Add(tk::Value("added while appearing"));
                  }
              });
              return cell;
          });
    auto list = MakeList(ListViewCachingStrategy::RetainElement, itemTemplate, tk::Value(items));
    // The first 3 cells appear and add 3 items; the cells for those 3 appear once the source
    // already holds 6, so adding stops.
    EXPECT_EQ(items->Count(), 6u);
    // All 6 rows are realised, each showing its own item.
    EXPECT_EQ(RowIndices(*list), Range(0, 6));
    ExpectRowsShowSource(*list, *items);
}

} // namespace
} // namespace listtest
