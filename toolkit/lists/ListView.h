// ListView: a scrolling list with one row per item of its items source. Only the rows that meet
// the viewport (plus a small overscan) have cells, so showing or scrolling a list costs the same
// for a hundred items as for a million; with the recycle strategy, cells that scroll out are
// bound to the items that scroll in instead of being made anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/Command.h"
#include "toolkit/Enumerable.h"
#include "toolkit/INotifyCollectionChanged.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/lists/Cell.h"
#include "toolkit/lists/DataTemplate.h"
#include "toolkit/lists/ItemTappedEventArgs.h"
#include "toolkit/lists/ListKeyEventArgs.h"
#include "toolkit/lists/ListViewCachingStrategy.h"
#include "toolkit/lists/SelectedItemChangedEventArgs.h"
#include "toolkit/lists/SeparatorVisibility.h"

namespace tk {

/// A scrolling list with one row per item of its items source.
class ListView : public View {
    TK_OBJECT(ListView, View)

    static bool IsEnumerableOrEmpty(const Value& value);
    void OnItemsSourceChanged(const Value& source);
    void OnItemTemplateChanged() { Update(true); }
    void OnRowHeightChanged(const std::int32_t& height);
    void OnSelectedItemChanged(const Value& item);

public:
    /// Rows realised beyond each edge of the viewport.
    static constexpr std::size_t Overscan = 2;
    static constexpr std::int32_t DefaultRowHeight = 40;
    /// The most rows a list asks room for when its height is unconstrained (an auto row, a
    /// vertical stack): asking for all of them would make every row visible and realised.
    static constexpr std::size_t MeasuredRowsWhenUnbounded = 20;

    /// One row that has a cell: its position in the items source, its item, the cell and the
    /// template that made it (null without an item template), and whether it shows the selection.
    struct RealisedRow {
        std::size_t Index = 0;
        Value Item;
        std::shared_ptr<tk::Cell> Cell;
        std::shared_ptr<DataTemplate> Template;
        bool IsSelected = false;

        /// The row's rectangle in content coordinates.
        const Rect& Bounds() const { return Cell->RowBounds(); }
    };

    explicit ListView(
        ListViewCachingStrategy cachingStrategy = ListViewCachingStrategy::RetainElement);
    /// The strategy as a number (0 retain, 1 recycle); other numbers throw ArgumentError.
    explicit ListView(std::int32_t cachingStrategy);
    ~ListView() override;

    ListViewCachingStrategy CachingStrategy() const { return cachingStrategy_; }

    /// Any Enumerable (a List, an ObservableCollection, ...); one that reports collection
    /// changes is followed. A different source object rebuilds every row.
    TK_PROPERTY(Value, ItemsSource, tk::Validate<&ListView::IsEnumerableOrEmpty>,
        tk::OnChanged<&ListView::OnItemsSourceChanged>);
    /// A DataTemplate or a DataTemplateSelector making the cells; with none, rows get plain
    /// cells whose binding context is the item.
    TK_PROPERTY(std::shared_ptr<DataTemplate>, ItemTemplate,
        tk::OnChanged<&ListView::OnItemTemplateChanged>);
    /// Row height in units; -1 (the default) uses DefaultRowHeight.
    TK_PROPERTY(std::int32_t, RowHeight, -1, tk::OnChanged<&ListView::OnRowHeightChanged>);
    /// Stored for markup and platforms; rows are always RowHeight high.
    TK_PROPERTY(bool, HasUnevenRows, false);
    /// Two-way by default. A change raises ItemSelected.
    TK_PROPERTY(Value, SelectedItem, tk::TwoWay, tk::OnChanged<&ListView::OnSelectedItemChanged>);
    TK_PROPERTY(bool, IsPullToRefreshEnabled, false);
    TK_PROPERTY(std::shared_ptr<Command>, RefreshCommand);
    /// Two-way by default; true while a refresh runs.
    TK_PROPERTY(bool, IsRefreshing, false, tk::TwoWay);
    TK_PROPERTY(tk::SeparatorVisibility, SeparatorVisibility, tk::SeparatorVisibility::Default);
    TK_PROPERTY(Color, SeparatorColor, Color::Default());

    // [SECTION] Viewport
    /// The number of items in the source (0 without one).
    std::size_t ItemCount() const;
    /// The row height in use: RowHeight when positive, otherwise DefaultRowHeight.
    double ActualRowHeight() const;
    /// ItemCount rows of ActualRowHeight.
    double ContentHeight() const;
    /// How far the content is scrolled: the content y shown at the top of the viewport.
    double ScrollY() const { return scrollY_; }
    double ViewportHeight() const { return viewportHeight_; }
    /// Scrolls so content y `scrollY` is at the top (kept within the content once the viewport
    /// is known) and realises the rows that come into view.
    void ScrollTo(double scrollY);
    /// Sets the viewport without a layout pass (platforms and tests): scroll offset and height.
    void SetViewport(double scrollY, double height);

    /// The items at the realised positions changed without a collection change (the source
    /// reorders or replaces what it shows): binds every realised row to the item now at its
    /// position, reusing its cell, and realises what the new count needs.
    void RefreshRows();

    /// The rows that have cells, in row order. Platforms draw these and nothing else.
    const std::vector<RealisedRow>& RealisedRows() const { return realised_; }
    /// The cell of row `index`, or null when the row is not realised.
    std::shared_ptr<tk::Cell> RealisedCell(std::size_t index) const;
    /// The item of row `index`; empty for a row the source does not have.
    Value ItemAt(std::size_t index) const;
    /// A cell for row `index` made and bound as the list makes its rows, but not one of them
    /// (no parent, never shown): what the row would show, for reading a row out of view. Null
    /// for a row the source does not have.
    std::shared_ptr<tk::Cell> MakeDetachedCell(std::size_t index);
    /// Raised after the realised rows, their places or their selection changed.
    Event<EventArgs> RealisedRowsChanged;

    // [SECTION] Selection and taps
    Event<SelectedItemChangedEventArgs> ItemSelected;
    Event<ItemTappedEventArgs> ItemTapped;
    using View::SendTap;
    /// A tap on row `rowIndex` (from the platform or a test): selects its item, then raises
    /// ItemTapped. Ignored while the list or the row's cell is disabled. Throws
    /// IndexOutOfRangeError for a row the source does not have.
    void SendTap(std::size_t rowIndex);

    // [SECTION] Current row (keyboard)
    /// The row the keyboard is on, or nothing; a tap makes its row current. Stays within the
    /// rows when items go.
    std::optional<std::size_t> CurrentRow() const { return currentRow_; }
    /// Makes `rowIndex` (clamped to the last row) the current row and scrolls it into view;
    /// with no rows there is no current row.
    void SetCurrentRow(std::size_t rowIndex);
    /// Raised after the current row changed.
    Event<EventArgs> CurrentRowChanged;
    /// The column of the current row the keyboard is on (0 unless the owner moves it); setting
    /// it raises CurrentRowChanged, so the current cell is announced.
    std::size_t CurrentColumn() const { return currentColumn_; }
    void SetCurrentColumn(std::size_t column);

    // [SECTION] Input for the owner
    /// A key the list does not use itself; returns whether a handler used it.
    Event<ListKeyEventArgs> KeyPressed;
    bool SendKey(const ListKeyEventArgs& key);
    /// A sideways scroll (Shift+wheel, a touchpad's sideways move); returns whether a handler
    /// scrolled.
    Event<SidewaysScrollEventArgs> SidewaysScrollRequested;
    bool SendSidewaysScroll(double delta);
    /// What the owner scrolls sideways, for a platform's scroll bar: the width of the whole
    /// content, the width of it that shows, and how far it is scrolled. A scroll bar shows
    /// while Content is more than Shown; moving it asks for SendSidewaysScroll.
    struct SidewaysRange {
        double Content = 0;
        double Shown = 0;
        double Offset = 0;
        bool operator==(const SidewaysRange&) const = default;
    };
    const SidewaysRange& Sideways() const { return sideways_; }
    /// Raises SidewaysChanged when it differs from the range before.
    void SetSideways(const SidewaysRange& range);
    Event<EventArgs> SidewaysChanged;

    // [SECTION] Pull-to-refresh
    /// Raised when a refresh starts, after IsRefreshing became true and before RefreshCommand runs.
    Event<EventArgs> Refreshing;
    /// True when pull-to-refresh is enabled and the refresh command (if any) can execute.
    bool RefreshAllowed() const;
    /// What a pull gesture does: when refresh is allowed and none is running, sets IsRefreshing,
    /// raises Refreshing and executes RefreshCommand. Returns whether a refresh started.
    bool SendRefresh();
    /// Starts a refresh from code, as SendRefresh does.
    void BeginRefresh() { SendRefresh(); }
    /// Ends a refresh: IsRefreshing becomes false.
    void EndRefresh() { SetIsRefreshing(false); }

protected:
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void LayoutChildren(double width, double height) override;

private:
    void Follow(const Value& source);
    void Unfollow();
    void OnSourceCollectionChanged(const NotifyCollectionChangedEventArgs& change);
    bool ShiftRealisedRows(const NotifyCollectionChangedEventArgs& change);

    /// Brings the cells up to date: discards them all first when asked, then realises the
    /// rows in view. Calls made while it runs (from cell callbacks) are folded into a rerun.
    void Update(bool discardAll, bool forceLayout = false);
    void DiscardCells();
    void RealiseRows(bool forceLayout);
    std::pair<std::size_t, std::size_t> VisibleRange() const;
    RealisedRow MakeRow(std::size_t index);
    std::shared_ptr<DataTemplate> TemplateFor(const Value& item);
    std::shared_ptr<tk::Cell> CreateCell(const std::shared_ptr<DataTemplate>& itemTemplate);
    void ReleaseRow(RealisedRow&& row);
    void TrimPool();
    Rect RowRect(std::size_t index) const;
    void LayoutRow(const RealisedRow& row);
    void MarkSelection();
    /// Pulls the current row back onto the last row when rows went.
    void KeepCurrentRow();

    struct PooledCell {
        std::shared_ptr<tk::Cell> Cell;
        std::shared_ptr<DataTemplate> Template;
    };

    ListViewCachingStrategy cachingStrategy_;
    const Enumerable* source_ = nullptr;
    std::shared_ptr<Object> sourceObject_;
    INotifyCollectionChanged* notifier_ = nullptr;
    EventToken collectionToken_ = 0;

    std::vector<RealisedRow> realised_;
    /// Recycled cells waiting for a row, most recently released last.
    std::vector<PooledCell> pool_;
    double rowHeight_ = DefaultRowHeight;
    double scrollY_ = 0;
    double viewportHeight_ = 0;
    double width_ = 0;
    bool hasViewport_ = false;

    bool updating_ = false;
    bool rerunPending_ = false;
    bool discardPending_ = false;
    bool layoutPending_ = false;
    /// The row of the tap that is setting SelectedItem, so ItemSelected knows the position.
    std::optional<std::int32_t> tappedIndex_;
    std::optional<std::size_t> currentRow_;
    std::size_t currentColumn_ = 0;
    SidewaysRange sideways_;
};

} // namespace tk
