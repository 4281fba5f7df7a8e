// Which rows a list view realises, how it recycles or retains their cells, and in what order a
// cell learns its presets, item, parent and appearance.
#include "ListTestSupport.h"

#include <algorithm>

#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/DataTemplateSelector.h"

namespace listtest {
namespace {

using tk::ListViewCachingStrategy;

/// A source that counts the items read from it.
class CountingSource : public tk::Object, public tk::Enumerable {
    TK_OBJECT(CountingSource, tk::Object)
public:
    // Serves count items whose value is their own index as a 32-bit integer; only ItemAt counts as
    // a read, so Count() can report a million items without any being read.
    explicit CountingSource(std::size_t count)
        : count_(count)
    {
    }
    std::size_t Count() const override { return count_; }
    tk::Value ItemAt(std::size_t index) const override
    {
        // Every call counts, including repeat reads of one index, so the totals the tests check
        // equal the number of ItemAt calls the list makes.
        ++Reads;
        return tk::Value(static_cast<std::int32_t>(index));
    }
    // Mutable because ItemAt is const; tests reset it to zero to count only the reads that follow
    // a given step.
    mutable std::size_t Reads = 0;

private:
    std::size_t count_;
};

TEST_F(ListViewTest, RealisesOnlyTheRowsInTheViewportPlusOverscan)
{
    // First is the first realised row and End is one past the last, the form Range takes: 20 rows
    // plus 2 overscan at scroll 0 give End 22.
    struct Case {
        double ScrollY;
        std::size_t Count;
        std::size_t First;
        std::size_t End;
    };
    // 800-high viewport, 40-high rows: 20 rows in view (21 when scrolled mid-row), 2 overscan
    // rows each side; a 100-item list cannot scroll past 3200.
    const Case cases[] = {
        { 0, 1'000'000, 0, 22 },
        { 0, 100, 0, 22 },
        { 20, 1'000'000, 0, 23 },
        { 20, 100, 0, 23 },
        { 1020, 1'000'000, 23, 48 },
        { 1020, 100, 23, 48 },
        { 4020, 1'000'000, 98, 123 },
        { 4020, 100, 78, 100 },
        { 39'999'200, 1'000'000, 999'978, 1'000'000 },
        { 5, 3, 0, 3 },
    };
    // Trace for scroll 1020: the first visible row is 1020 / 40 = 25.5, so row 25, and the last is
    // (1020 + 800) / 40 = 45.5, so row 45; two overscan rows each side give rows 23..47, End 48.
    // With 100 items scroll 4020 clamps to 3200, so rows 80..99 are in view, 78 and 79 are
    // overscan above, and nothing lies below the last item.
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.Count) + " scroll " + std::to_string(c.ScrollY));
        auto source = NumberItems(c.Count);
        auto list = MakeList(ListViewCachingStrategy::RecycleElement, CountingTemplate().Template,
            tk::Value(source));
        list->ScrollTo(c.ScrollY);
        // 25 is the worst case: 21 rows in view when scrolled mid-row, plus 2 overscan rows on
        // each side.
        EXPECT_LE(list->RealisedRows().size(), 25u);
        EXPECT_EQ(RowIndices(*list), Range(c.First, c.End));
        ExpectRowsShowSource(*list, *source);
    }
}

TEST_F(ListViewTest, AssigningAHugeSourceReadsOnlyTheVisibleItems)
{
    auto source = std::make_shared<CountingSource>(1'000'000);
    auto list = MakeList(ListViewCachingStrategy::RetainElement, nullptr, {});
    list->SetItemsSource(tk::Value(std::static_pointer_cast<tk::Object>(source)));
    // 22 reads are the 20 rows of the 800-high viewport at scroll 0 plus 2 overscan below; there
    // is no row above row 0.
    EXPECT_EQ(source->Reads, 22u);
    // The height comes from Count() alone: 1,000,000 rows × 40 = 40,000,000, with no item read for
    // it.
    EXPECT_EQ(list->ContentHeight(), 40'000'000);

    // Reset so the next check counts only what the scroll reads.
    source->Reads = 0;
    list->ScrollTo(20'000'000);
    // At 20,000,000 the view starts exactly on row 500,000, so rows 499,998..500,021 are realised
    // (20 in view plus 2 each side, 24 in all), none shown before; each is read once, so the reads
    // equal the row count.
    EXPECT_EQ(source->Reads, list->RealisedRows().size());
}

TEST_F(ListViewTest, ScrollingAPageWithRecyclingCreatesNoCell)
{
    CountingTemplate counting;
    auto source = NumberItems(1'000'000);
    auto list
        = MakeList(ListViewCachingStrategy::RecycleElement, counting.Template, tk::Value(source));
    list->ScrollTo(400'020);
    int created = *counting.Created;
    // 25 is the most rows realised at once: the 22 cells from scroll 0 are reused and 3 more are
    // made for rows 9,998..10,022, since 400,020 sits mid-row and rows 10,000..10,020 are in view.
    EXPECT_EQ(created, 25);

    for (int page = 1; page <= 5; ++page) {
        // Each 800 step moves the view exactly 20 rows, so page p realises rows 9,998 + 20p to
        // 10,022 + 20p, always 25 rows, which the 25 pooled cells cover.
        list->ScrollTo(400'020 + 800.0 * page);
        EXPECT_EQ(RowIndices(*list), Range(10'000 + 20 * page - 2, 10'000 + 20 * page + 23));
        ExpectRowsShowSource(*list, *source);
    }
    // Jumping back 200 rows, far from any realised row, still takes every cell from the pool.
    list->ScrollTo(400'020 - 8000);
    ExpectRowsShowSource(*list, *source);
    EXPECT_EQ(*counting.Created, created);
}

TEST_F(ListViewTest, RetainingCreatesCellsForNewRowsAndReleasesTheOthers)
{
    CountingTemplate counting;
    auto source = NumberItems(1000);
    auto list
        = MakeList(ListViewCachingStrategy::RetainElement, counting.Template, tk::Value(source));
    // The retain strategy makes one cell per realised row: 22 at scroll 0.
    ASSERT_EQ(*counting.Created, 22);
    auto row10 = list->RealisedCell(10);
    auto row0 = list->RealisedCell(0);

    list->ScrollTo(400); // rows 8..31: rows 22..31 are new, rows 0..7 leave
    EXPECT_EQ(RowIndices(*list), Range(8, 32));
    // The 10 new rows 22..31 need 10 cells, 22 + 10 = 32; the cells of rows 0..7 are not reused
    // for them.
    EXPECT_EQ(*counting.Created, 32);
    // A row still in view keeps the very cell it had.
    EXPECT_EQ(list->RealisedCell(10), row10);
    // A cell whose row left is detached from the list.
    EXPECT_EQ(row0->Parent(), nullptr);
    // Logical children are just the 24 realised cells; released cells are not kept as spares.
    EXPECT_EQ(list->LogicalChildren().size(), 24u);
    ExpectRowsShowSource(*list, *source);
}

TEST_F(ListViewTest, ANewCellLearnsPresetsThenItemThenParentThenAppears)
{
    auto itemTemplate = std::make_shared<tk::DataTemplate>(
        []() -> std::shared_ptr<tk::Object> { return std::make_shared<RecordingCell>(); });
    itemTemplate->SetValue(RecordingCell::KindProperty, tk::Value(std::string("row")));
    itemTemplate->SetValue(RecordingCell::TagProperty, tk::Value(std::string("first")));
    auto source = TextItems(1);
    MakeList(ListViewCachingStrategy::RecycleElement, itemTemplate, tk::Value(source));

    // Presets come first, in the order they were set on the template, then the item as binding
    // context, then the list as parent, and only then Appearing.
    EXPECT_EQ(Log(),
        (std::vector<std::string> {
            "Kind=row", "Tag=first", "context:item 0", "parent:set", "appearing" }));
}

TEST_F(ListViewTest, ARecycledCellGetsThePresetsAgainAndThenTheNewItem)
{
    CountingTemplate counting;
    counting.Template->SetValue(RecordingCell::TagProperty, tk::Value(std::string("preset")));
    auto source = TextItems(100);
    auto list
        = MakeList(ListViewCachingStrategy::RecycleElement, counting.Template, tk::Value(source));
    list->ScrollTo(1020); // rows 23..47: every cell realised so far is reused
    // Row 30 lies mid-view, so it is realised and has a cell.
    auto cell = std::dynamic_pointer_cast<RecordingCell>(list->RealisedCell(30));
    ASSERT_TRUE(cell);
    // Overwrite the preset so that re-applying it on reuse shows up in the log.
    cell->SetTag("changed");
    // Clear so the log holds only what the next scroll causes.
    Log().clear();

    list->ScrollTo(1020 + 2000); // row 30 leaves; its cell shows a row that comes in
    // 2000 more is 50 rows: the view moves to rows 73..97, which share no row with 23..47, so
    // every cell leaves its row and is reused.
    EXPECT_EQ(list->RealisedCell(30), nullptr);
    auto reused = std::find_if(list->RealisedRows().begin(), list->RealisedRows().end(),
        [&](const auto& row) { return row.Cell == cell; });
    ASSERT_NE(reused, list->RealisedRows().end());
    EXPECT_EQ(cell->Tag(), "preset");
    EXPECT_EQ(cell->BindingContext(), source->ItemAt(reused->Index));
    EXPECT_EQ(cell->Parent(), list.get());
    // Still 25: the 25 incoming rows are served entirely by the 25 cells of the rows that left.
    EXPECT_EQ(*counting.Created, 25);

    // The only cell whose preset had been overwritten: it left its row, took the preset
    // again, then its new item, and appeared.
    ASSERT_EQ(std::count(Log().begin(), Log().end(), "Tag=preset"), 1);
    // The other 24 reused cells already held the preset Tag, so a count of 1 means no entry is
    // logged for them.
    auto preset = std::find(Log().begin(), Log().end(), "Tag=preset");
    // The cell left its old row, logging disappearing, before the preset was applied.
    EXPECT_NE(std::find(Log().begin(), preset, "disappearing"), preset);
    // The new item comes right after the preset.
    EXPECT_EQ(*(preset + 1), "context:item " + std::to_string(reused->Index));
    // Appearing comes somewhere after the preset.
    EXPECT_NE(std::find(preset, Log().end(), "appearing"), Log().end());
    ExpectRowsShowSource(*list, *source);
}

/// Even items get template A, odd items template B; records what it was asked.
class ParitySelector : public tk::DataTemplateSelector {
    TK_OBJECT(ParitySelector, tk::DataTemplateSelector)
public:
    // The two templates differ only in their Kind preset, which the test reads back to tell which
    // template built a cell.
    ParitySelector()
    {
        Even->Template->SetValue(RecordingCell::KindProperty, tk::Value(std::string("even")));
        Odd->Template->SetValue(RecordingCell::KindProperty, tk::Value(std::string("odd")));
    }
    std::shared_ptr<tk::DataTemplate> SelectTemplate(
        const tk::Value& item, tk::BindableObject& container) override
    {
        // Keeps only the last container asked about, as a non-owning pointer that the test
        // compares with the list.
        Container = &container;
        // Items are read as 32-bit integers; 0, 2, 4 and so on get the Even template.
        return item.As<std::int32_t>() % 2 == 0 ? Even->Template : Odd->Template;
    }
    // Each template counts its own cells, so the two pools can be checked apart.
    std::unique_ptr<CountingTemplate> Even = std::make_unique<CountingTemplate>();
    std::unique_ptr<CountingTemplate> Odd = std::make_unique<CountingTemplate>();
    tk::BindableObject* Container = nullptr;
};

TEST_F(ListViewTest, ASelectorChoosesTheTemplateOfEveryRowAndRecyclesPerTemplate)
{
    auto selector = std::make_shared<ParitySelector>();
    auto source = NumberItems(1000);
    auto list = MakeList(ListViewCachingStrategy::RecycleElement, selector, tk::Value(source));
    EXPECT_EQ(selector->Container, list.get());
    for (int page = 0; page < 4; ++page) {
        // Scroll 10,020 + 800p starts mid-row 250 + 20p, so each page realises 25 rows, 248 + 20p
        // to 272 + 20p, mixing both parities.
        list->ScrollTo(10'020 + 800.0 * page);
        for (const auto& row : list->RealisedRows()) {
            auto cell = std::dynamic_pointer_cast<RecordingCell>(row.Cell);
            ASSERT_TRUE(cell);
            // A reused cell must come from the pool of its own template, or an even row would show
            // an odd cell.
            EXPECT_EQ(cell->Kind(), row.Index % 2 == 0 ? "even" : "odd") << "row " << row.Index;
        }
        ExpectRowsShowSource(*list, *source);
    }
    // Two pools of at most one screen each: one more cell per template than a screen holds.
    EXPECT_LE(*selector->Even->Created + *selector->Odd->Created, 27);
}

TEST_F(ListViewTest, BadTemplatesFailWithAClearError)
{
    class NullSelector : public tk::DataTemplateSelector {
        TK_OBJECT(NullSelector, tk::DataTemplateSelector)
    public:
        std::shared_ptr<tk::DataTemplate> SelectTemplate(
            const tk::Value&, tk::BindableObject&) override
        {
            // Returns whatever Result holds, which starts out null.
            return Result;
        }
        std::shared_ptr<tk::DataTemplate> Result;
    };
    auto source = tk::Value(NumberItems(10));

    auto selector = std::make_shared<NullSelector>();
    // A selector that yields no template is refused while the list realises its first rows.
    EXPECT_THROW(MakeList(ListViewCachingStrategy::RecycleElement, selector, source),
        tk::InvalidOperationError);
    // A selector is itself a template; one answering with another selector is refused the same
    // way.
    selector->Result = std::make_shared<NullSelector>();
    EXPECT_THROW(MakeList(ListViewCachingStrategy::RecycleElement, selector, source),
        tk::InvalidOperationError);

    // The template makes a View, not a Cell, so turning it into a row fails with InvalidCastError.
    auto notACell = std::make_shared<tk::DataTemplate>(
        []() -> std::shared_ptr<tk::Object> { return std::make_shared<tk::View>(); });
    EXPECT_THROW(
        MakeList(ListViewCachingStrategy::RetainElement, notACell, source), tk::InvalidCastError);
}

TEST_F(ListViewTest, WithoutATemplateRowsArePlainCellsOfTheItem)
{
    auto source = TextItems(3);
    auto list = MakeList(ListViewCachingStrategy::RetainElement, nullptr, tk::Value(source));
    // 3 items need only 120 of the 800 of height, so all 3 are realised.
    ASSERT_EQ(list->RealisedRows().size(), 3u);
    // Without a template the list builds cells of the plain Cell type.
    EXPECT_EQ(list->RealisedRows()[2].Cell->GetType().Name(), "Cell");
    ExpectRowsShowSource(*list, *source);
}

TEST_F(ListViewTest, CellsAreLaidOutAtTheRowHeight)
{
    auto itemTemplate = std::make_shared<tk::DataTemplate>([]() -> std::shared_ptr<tk::Object> {
        auto cell = std::make_shared<tk::ViewCell>();
        auto view = std::make_shared<tk::View>();
        view->SetMargin({ 4, 2, 6, 3 });
        cell->SetView(view);
        return cell;
    });
    auto source = NumberItems(1000);
    auto list = MakeList(ListViewCachingStrategy::RecycleElement, itemTemplate, tk::Value(source));
    auto view = [&](std::size_t row) {
        return std::dynamic_pointer_cast<tk::ViewCell>(list->RealisedCell(row))->View();
    };
    // In a 400-wide, 40-high row the view gets x 4, y 2, width 400 − 4 − 6 = 390 and height 40 − 2
    // − 3 = 35.
    EXPECT_EQ(view(5)->Bounds(), (tk::Rect { 4, 2, 390, 35 }));

    list->SetRowHeight(60);
    EXPECT_EQ(list->ActualRowHeight(), 60);
    EXPECT_EQ(RowIndices(*list), Range(0, 16)); // ceil(800 / 60) = 14 rows + 2 overscan
    // Row 5 starts at 5 × 60 = 300 and spans the full width of 400.
    EXPECT_EQ(list->RealisedCell(5)->RowBounds(), (tk::Rect { 0, 300, 400, 60 }));
    // The view follows the row: 60 − 2 − 3 = 55 high.
    EXPECT_EQ(view(5)->Bounds(), (tk::Rect { 4, 2, 390, 55 }));

    list->SetRowHeight(-1);
    // A negative height falls back to DefaultRowHeight.
    EXPECT_EQ(list->ActualRowHeight(), tk::ListView::DefaultRowHeight);
    list->Layout({ 0, 0, 200, 400 });
    // A 400-high viewport holds 10 rows of 40 plus 2 overscan, 12 rows.
    EXPECT_EQ(RowIndices(*list), Range(0, 12));
    // The narrower width gives 200 − 4 − 6 = 190.
    EXPECT_EQ(view(11)->Bounds(), (tk::Rect { 4, 2, 190, 35 }));
}

TEST_F(ListViewTest, APageLayoutPassRealisesTheListsRows)
{
    auto page = std::make_shared<tk::ContentPage>();
    auto list = std::make_shared<tk::ListView>(ListViewCachingStrategy::RecycleElement);
    list->SetItemTemplate(CountingTemplate().Template);
    list->SetItemsSource(tk::Value(TextItems(500)));
    page->SetContent(list);
    platform_->PresentMainPage(page);
    // Presenting the page realises nothing; rows come only once a layout pass gives the list a
    // size.
    EXPECT_TRUE(list->RealisedRows().empty());

    platform_->LayoutPass({ 400, 800 });
    EXPECT_EQ(RowIndices(*list), Range(0, 22));
    // Rows take the width the pass gave the list.
    EXPECT_EQ(list->RealisedRows().back().Bounds().Width, 400);
}

TEST_F(ListViewTest, AnUnconstrainedListAsksForAScreenOfRowsAtMost)
{
    auto list = std::make_shared<tk::ListView>();
    list->SetItemsSource(tk::Value(NumberItems(1'000'000)));
    // Unbounded height asks for 800, not the 40,000,000 that a million rows would span.
    EXPECT_EQ(list->Measure(400, tk::Unbounded), (tk::Size { 400, 800 }));
    // A finite height is taken as given.
    EXPECT_EQ(list->Measure(400, 300), (tk::Size { 400, 300 }));
    list->SetItemsSource(tk::Value(NumberItems(3)));
    // Fewer rows than fill 800 ask for their own height: 3 × 40 = 120.
    EXPECT_EQ(list->Measure(400, tk::Unbounded), (tk::Size { 400, 120 }));
}

TEST_F(ListViewTest, TheCachingStrategyComesAsANumber)
{
    // The integer constructor maps 0 to RetainElement and 1 to RecycleElement; any other number
    // throws ArgumentError.
    EXPECT_EQ(std::make_shared<tk::ListView>(0)->CachingStrategy(),
        ListViewCachingStrategy::RetainElement);
    EXPECT_EQ(std::make_shared<tk::ListView>(1)->CachingStrategy(),
        ListViewCachingStrategy::RecycleElement);
    EXPECT_THROW(std::make_shared<tk::ListView>(2), tk::ArgumentError);
    EXPECT_THROW(std::make_shared<tk::ListView>(-1), tk::ArgumentError);
}

} // namespace
} // namespace listtest
