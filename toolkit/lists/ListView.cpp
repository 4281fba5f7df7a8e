// ListView
//
// Index:
//   [SECTION] Properties and construction
//   [SECTION] Following the items source   ItemsSource changed -> Follow -> Update(discard)
//                                          CollectionChanged -> ShiftRealisedRows -> Update
//   [SECTION] Realisation                  Update -> DiscardCells? -> RealiseRows
//                                            RealiseRows: VisibleRange, release rows that left
//                                            (pool or drop), MakeRow for rows that came in
//                                            (TemplateFor, pool or CreateCell), LayoutRow,
//                                            Appearing
//   [SECTION] Viewport and layout
//   [SECTION] Selection and taps
//   [SECTION] Current row
//   [SECTION] Pull-to-refresh

#include "toolkit/lists/ListView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/List.h"
#include "toolkit/lists/DataTemplateSelector.h"

namespace tk {

// [SECTION] Properties and construction

namespace {

// Both constructors pass through here, so an enum value outside RetainElement and RecycleElement
// is rejected as well as a raw integer.
ListViewCachingStrategy CheckedStrategy(std::int32_t value)
{
    if (value != static_cast<std::int32_t>(ListViewCachingStrategy::RetainElement)
        && value != static_cast<std::int32_t>(ListViewCachingStrategy::RecycleElement)) {
        throw ArgumentError("Unknown list view caching strategy " + std::to_string(value)
            + ": use 0 (retain element) or 1 (recycle element).");
    }
    return static_cast<ListViewCachingStrategy>(value);
}

/// Position of `item` in `source` by the items' equality, or -1.
std::int32_t IndexIn(const Value& source, const Value& item)
{
    // An empty item has no position, so it gives -1 without reading the source.
    if (item.IsEmpty()) {
        return -1;
    }
    const Enumerable* items = Enumerable::From(source);
    // A source that Enumerable::From cannot read also gives -1.
    return items == nullptr ? -1 : items->IndexOfItem(item);
}

} // namespace

ListView::ListView(ListViewCachingStrategy cachingStrategy)
    : cachingStrategy_(CheckedStrategy(static_cast<std::int32_t>(cachingStrategy)))
{
}

ListView::ListView(std::int32_t cachingStrategy)
    : cachingStrategy_(CheckedStrategy(cachingStrategy))
{
}

ListView::~ListView()
{
    // Detaches from the source's change notifications and drops every reference to the source.
    Unfollow();
}

// [SECTION] Following the items source

bool ListView::IsEnumerableOrEmpty(const Value& value)
{
    // True for an empty value or for one that Enumerable::From can read as a sequence.
    return value.IsEmpty() || Enumerable::From(value) != nullptr;
}

void ListView::OnItemsSourceChanged(const Value& source)
{
    // The old source is dropped before the new one is followed. All cells are then discarded,
    // because any row may now show a different item.
    Unfollow();
    Follow(source);
    Update(true);
}

void ListView::Follow(const Value& source)
{
    // sourceObject_ holds the object that source_ and notifier_ come from; Unfollow clears all
    // three together.
    sourceObject_ = source.AsObject();
    source_ = Enumerable::From(source);
    // Only a source that implements INotifyCollectionChanged is followed live. Other sources are
    // read again only when ItemsSource changes or RefreshRows runs.
    notifier_ = dynamic_cast<INotifyCollectionChanged*>(sourceObject_.get());
    if (notifier_ != nullptr) {
        // The source may outlive the list; the handler checks that the list is still there.
        collectionToken_ = notifier_->CollectionChanged().Add(
            [self = ObjectRef(*this)](Object&, const NotifyCollectionChangedEventArgs& change) {
                if (auto* list = static_cast<ListView*>(self.Get())) {
                    list->OnSourceCollectionChanged(change);
                }
            });
    }
}

void ListView::Unfollow()
{
    // collectionToken_ identifies the handler that Follow added, so only that handler is removed.
    if (notifier_ != nullptr) {
        notifier_->CollectionChanged().Remove(collectionToken_);
    }
    notifier_ = nullptr;
    collectionToken_ = 0;
    source_ = nullptr;
    sourceObject_.reset();
}

void ListView::OnSourceCollectionChanged(const NotifyCollectionChangedEventArgs& change)
{
    // While rows are being realised the realised list is in pieces: start over instead.
    if (updating_ || !ShiftRealisedRows(change)) {
        Update(true);
        return;
    }
    // Without a discard, rows that still fit are kept, and only the difference is realised or
    // released.
    Update(false);
}

bool ListView::ShiftRealisedRows(const NotifyCollectionChangedEventArgs& change)
{
    // A stale index is past any visible range, so the next RealiseRows releases that row instead
    // of showing it.
    constexpr std::size_t stale = static_cast<std::size_t>(-1);
    switch (change.Action) {
    case NotifyCollectionChangedAction::Add: {
        // A negative starting index means the source gave no position.
        if (change.NewStartingIndex < 0) {
            return false;
        }
        auto at = static_cast<std::size_t>(change.NewStartingIndex);
        for (auto& row : realised_) {
            // Inserting 2 items at 3 moves a row at 5 to 7 and leaves a row at 2 where it is.
            if (row.Index >= at) {
                row.Index += change.NewItems.size();
            }
        }
        break;
    }
    case NotifyCollectionChangedAction::Remove:
    case NotifyCollectionChangedAction::Replace: {
        bool removing = change.Action == NotifyCollectionChangedAction::Remove;
        int start = removing ? change.OldStartingIndex : change.NewStartingIndex;
        if (start < 0) {
            return false;
        }
        auto at = static_cast<std::size_t>(start);
        // Rows inside the changed span become stale; with Remove, later rows move up by n. For
        // example, removing 2 items at 4 marks rows 4 and 5 stale and moves row 9 to 7.
        std::size_t n = std::max(change.OldItems.size(), removing ? 0 : change.NewItems.size());
        for (auto& row : realised_) {
            if (row.Index >= at + n) {
                row.Index -= removing ? n : 0;
            } else if (row.Index >= at) {
                row.Index = stale;
            }
        }
        break;
    }
    case NotifyCollectionChangedAction::Move: {
        if (change.OldStartingIndex < 0 || change.NewStartingIndex < 0) {
            return false;
        }
        auto from = static_cast<std::size_t>(change.OldStartingIndex);
        auto to = static_cast<std::size_t>(change.NewStartingIndex);
        // At least one item is taken to move. Moving one item from 2 to 5 sends row 2 to 5, moves
        // rows 3 to 5 one position up, and leaves row 6 where it is.
        std::size_t n = std::max<std::size_t>(change.NewItems.size(), 1);
        for (auto& row : realised_) {
            std::size_t i = row.Index;
            if (i >= from && i < from + n) {
                i = to + (i - from);
            } else {
                if (i >= from + n) {
                    i -= n;
                }
                if (i >= to) {
                    i += n;
                }
            }
            row.Index = i;
        }
        break;
    }
    case NotifyCollectionChangedAction::Reset:
        // Reset carries no positions, so the caller rebuilds everything.
        return false;
    }
    // A source that reported wrong positions must not leave a row showing another item.
    std::size_t count = ItemCount();
    Value scratch;
    for (auto& row : realised_) {
        // The identity check via ItemRef catches rows whose shifted index now holds a different
        // object.
        if (row.Index != stale
            && (row.Index >= count || !source_->ItemRef(row.Index, scratch).SameObject(row.Item))) {
            row.Index = stale;
        }
    }
    return true;
}

void ListView::RefreshRows()
{
    // During a pass realised_ is partly moved out, so a full discard is queued instead of patching
    // rows.
    if (updating_) {
        Update(true);
        return;
    }
    // A row whose position now holds another item is bound to it in place when the same
    // template makes it; otherwise its cell goes back to the pool.
    constexpr std::size_t stale = static_cast<std::size_t>(-1);
    std::size_t count = ItemCount();
    for (auto& row : realised_) {
        // A row past the new end becomes stale, and the Update at the end releases it.
        if (row.Index >= count) {
            row.Index = stale;
            continue;
        }
        Value scratch;
        if (source_->ItemRef(row.Index, scratch).SameObject(row.Item)) {
            continue;
        }
        Value item = source_->ItemAt(row.Index);
        auto itemTemplate = TemplateFor(item);
        // A cell made by another template cannot show this item. The row goes stale, its cell is
        // released (pooled under its own template when recycling), and the next Update makes a new
        // row.
        if (itemTemplate != row.Template) {
            row.Index = stale;
            continue;
        }
        if (itemTemplate) {
            // Presets are applied again before the binding context is set, the same order MakeRow
            // uses for a pooled cell.
            itemTemplate->ApplyPresets(*row.Cell);
        }
        row.Cell->SetBindingContext(item);
        row.Item = std::move(item);
    }
    Update(false);
}

// [SECTION] Realisation

void ListView::Update(bool discardAll, bool forceLayout)
{
    // Requests accumulate, so a discard or forced layout asked for by a nested call survives until
    // a pass takes it.
    discardPending_ = discardPending_ || discardAll;
    layoutPending_ = layoutPending_ || forceLayout;
    if (updating_) {
        // Called from a cell's callback during a pass: the running pass goes round again.
        rerunPending_ = true;
        return;
    }
    updating_ = true;
    try {
        // Each pass reads and clears the pending flags first, so requests made during the pass are
        // seen by the while test. The loop ends only when no callback asked for another pass.
        do {
            rerunPending_ = false;
            bool discard = std::exchange(discardPending_, false);
            bool layout = std::exchange(layoutPending_, false);
            if (discard) {
                DiscardCells();
            }
            RealiseRows(layout || discard);
        } while (rerunPending_ || discardPending_);
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
    // Runs after the pass so that, when the source has shrunk, the current row is back inside the
    // items before RealisedRowsChanged listeners run.
    KeepCurrentRow();
    RealisedRowsChanged.Raise(*this, EventArgs::Empty);
}

void ListView::DiscardCells()
{
    // Both lists are emptied before any notice goes out, so realised_ and pool_ are already empty
    // while Disappearing handlers run.
    auto rows = std::exchange(realised_, {});
    auto pool = std::exchange(pool_, {});
    for (auto& row : rows) {
        // Only shown rows get Disappearing here; pooled cells got it when they were released.
        row.Cell->SendDisappearing();
        RemoveLogicalChild(*row.Cell);
    }
    for (auto& pooled : pool) {
        RemoveLogicalChild(*pooled.Cell);
    }
}

std::pair<std::size_t, std::size_t> ListView::VisibleRange() const
{
    std::size_t count = ItemCount();
    // With no viewport, no items or a zero height, the range is empty, so nothing is realised
    // before the first layout.
    if (!hasViewport_ || count == 0 || viewportHeight_ <= 0) {
        return { 0, 0 };
    }
    // With 40-pixel rows, scrollY_ 100 and a 200-pixel viewport, first is floor(2.5) = 2 and end
    // is ceil(7.5) = 8. Overscan then widens the range on both sides, and end is capped at the
    // item count.
    auto first = static_cast<std::size_t>(std::floor(scrollY_ / rowHeight_));
    auto end = static_cast<std::size_t>(std::ceil((scrollY_ + viewportHeight_) / rowHeight_));
    first = first > Overscan ? first - Overscan : 0;
    end = std::min(count, end + Overscan);
    // When scrolled past the content, first can reach end; that case gives the empty range.
    return first < end ? std::pair { first, end } : std::pair<std::size_t, std::size_t> { 0, 0 };
}

void ListView::RealiseRows(bool forceLayout)
{
    if (hasViewport_) {
        // Keeps scrolling inside the content after the source shrinks or the viewport grows. With
        // 10 rows of 40 pixels in a 300-pixel viewport, scrollY_ is at most 100.
        scrollY_ = std::clamp(scrollY_, 0.0, std::max(0.0, ContentHeight() - viewportHeight_));
    }
    auto [first, end] = VisibleRange();

    std::vector<RealisedRow> kept;
    std::vector<RealisedRow> leaving;
    for (auto& row : realised_) {
        (row.Index >= first && row.Index < end ? kept : leaving).push_back(std::move(row));
    }
    // Sorted by index so the loop below can match kept rows against the range with one forward
    // cursor.
    std::sort(kept.begin(), kept.end(),
        [](const RealisedRow& a, const RealisedRow& b) { return a.Index < b.Index; });
    realised_ = std::move(kept);
    // Released only after realised_ holds just the kept rows; with recycling, these cells enter
    // the pool and can be reused by MakeRow in this same pass.
    for (auto& row : leaving) {
        ReleaseRow(std::move(row));
    }

    std::vector<RealisedRow> rows;
    rows.reserve(end - first);
    std::vector<std::shared_ptr<Cell>> appeared;
    std::size_t next = 0;
    try {
        for (std::size_t index = first; index < end; ++index) {
            if (next < realised_.size() && realised_[next].Index == index) {
                RealisedRow row = std::move(realised_[next++]);
                // A kept row is laid out again only when layout is forced or its rectangle moved,
                // for example after items were inserted above it.
                if (forceLayout || row.Bounds() != RowRect(index)) {
                    LayoutRow(row);
                }
                rows.push_back(std::move(row));
                continue;
            }
            // Appearing is deferred until realised_ holds the whole new row set, so handlers see a
            // complete list.
            RealisedRow row = MakeRow(index);
            LayoutRow(row);
            appeared.push_back(row.Cell);
            rows.push_back(std::move(row));
        }
    } catch (...) {
        // Keep every cell that is a child of the list in the realised rows.
        for (; next < realised_.size(); ++next) {
            rows.push_back(std::move(realised_[next]));
        }
        realised_ = std::move(rows);
        std::sort(realised_.begin(), realised_.end(),
            [](const RealisedRow& a, const RealisedRow& b) { return a.Index < b.Index; });
        throw;
    }
    realised_ = std::move(rows);
    // Trimmed after the new rows are in place, because the limit depends on how many rows are
    // realised.
    TrimPool();
    MarkSelection();
    for (const auto& cell : appeared) {
        cell->SendAppearing();
    }
}

ListView::RealisedRow ListView::MakeRow(std::size_t index)
{
    Value item = source_->ItemAt(index);
    auto itemTemplate = TemplateFor(item);
    std::shared_ptr<Cell> cell;
    if (cachingStrategy_ == ListViewCachingStrategy::RecycleElement) {
        // Searching from the back reuses the most recently released cell first. The match is by
        // template pointer, so each template a selector chooses keeps its own cells, and a null
        // template matches only cells from a null template.
        auto it = std::find_if(pool_.rbegin(), pool_.rend(),
            [&](const PooledCell& pooled) { return pooled.Template == itemTemplate; });
        if (it != pool_.rend()) {
            cell = std::move(it->Cell);
            // std::next(it).base() is the forward iterator to the same pool entry the reverse
            // iterator points at.
            pool_.erase(std::next(it).base());
        }
    }
    if (cell) {
        // A pooled cell is still a logical child of the list; only a newly created cell is added
        // below.
        cell->SetListIndex(index);
        if (itemTemplate) {
            itemTemplate->ApplyPresets(*cell);
        }
        cell->SetBindingContext(item);
    } else {
        cell = CreateCell(itemTemplate);
        cell->SetListIndex(index);
        cell->SetBindingContext(item);
        AddLogicalChild(cell);
    }
    // The row starts unselected; MarkSelection sets IsSelected once the pass has placed every row.
    return { index, std::move(item), std::move(cell), std::move(itemTemplate), false };
}

std::shared_ptr<DataTemplate> ListView::TemplateFor(const Value& item)
{
    auto itemTemplate = ItemTemplate();
    auto* selector = dynamic_cast<DataTemplateSelector*>(itemTemplate.get());
    // A plain template, or no template, is used as is for every item.
    if (selector == nullptr) {
        return itemTemplate;
    }
    auto chosen = selector->SelectTemplate(item, *this);
    if (!chosen) {
        throw InvalidOperationError("The list view's template selector chose no template.");
    }
    // A nested selector is refused, because CreateContent on a selector always throws.
    if (dynamic_cast<DataTemplateSelector*>(chosen.get()) != nullptr) {
        throw InvalidOperationError(
            "The list view's template selector chose another selector instead of a template.");
    }
    return chosen;
}

std::shared_ptr<Cell> ListView::CreateCell(const std::shared_ptr<DataTemplate>& itemTemplate)
{
    if (!itemTemplate) {
        // Without an ItemTemplate, each row is a plain Cell.
        return std::make_shared<Cell>();
    }
    auto content = itemTemplate->CreateContent();
    auto cell = std::dynamic_pointer_cast<Cell>(content);
    // Fails both when the template made nothing and when it made something other than a Cell.
    if (!cell) {
        throw InvalidCastError("A list view's item template must create cells, not '"
            + (content ? content->GetType().Name() : std::string("nothing")) + "'.");
    }
    return cell;
}

void ListView::ReleaseRow(RealisedRow&& row)
{
    row.Cell->SendDisappearing();
    // With recycling, the cell stays a logical child and is pooled under its template; with
    // retain, it is removed from the list.
    if (cachingStrategy_ == ListViewCachingStrategy::RecycleElement) {
        pool_.push_back({ std::move(row.Cell), std::move(row.Template) });
    } else {
        RemoveLogicalChild(*row.Cell);
    }
}

void ListView::TrimPool()
{
    // Cells of templates that are never chosen again would otherwise pile up. A viewport's
    // worth stays even while fewer rows show (an empty or short source), so the next source
    // fills the viewport from the pool instead of creating every cell again.
    std::size_t viewportRows = 0;
    // A 300-pixel viewport of 40-pixel rows gives ceil(7.5) + 1 = 9 rows. With no rows realised, 9
    // plus twice Overscan cells stay pooled.
    if (hasViewport_ && viewportHeight_ > 0 && rowHeight_ > 0) {
        viewportRows = static_cast<std::size_t>(std::ceil(viewportHeight_ / rowHeight_)) + 1;
    }
    std::size_t limit = std::max(realised_.size(), viewportRows) + 2 * Overscan;
    if (pool_.size() <= limit) {
        return;
    }
    auto excess = static_cast<std::ptrdiff_t>(pool_.size() - limit);
    // The oldest entries at the front are dropped, while MakeRow reuses from the back.
    std::vector<PooledCell> dropped(
        std::make_move_iterator(pool_.begin()), std::make_move_iterator(pool_.begin() + excess));
    pool_.erase(pool_.begin(), pool_.begin() + excess);
    for (auto& pooled : dropped) {
        RemoveLogicalChild(*pooled.Cell);
    }
}

Rect ListView::RowRect(std::size_t index) const
{
    // Rows are stacked with one uniform height from 0: row 3 of 40-pixel rows starts at 120. The
    // width is the last one LayoutChildren received.
    return { 0, static_cast<double>(index) * rowHeight_, width_, rowHeight_ };
}

void ListView::LayoutRow(const RealisedRow& row)
{
    // SetListIndex returns early when the index is unchanged, so only rows that moved run
    // OnListIndexChanged.
    row.Cell->SetListIndex(row.Index);
    row.Cell->Layout(RowRect(row.Index));
}

std::shared_ptr<Cell> ListView::RealisedCell(std::size_t index) const
{
    // A linear scan over realised rows; rows outside the realised range give null.
    for (const auto& row : realised_) {
        if (row.Index == index) {
            return row.Cell;
        }
    }
    return nullptr;
}

// [SECTION] Viewport and layout

std::size_t ListView::ItemCount() const
{
    return source_ != nullptr ? source_->Count() : 0;
}

Value ListView::ItemAt(std::size_t index) const
{
    // An out-of-range index gives an empty Value instead of reaching the source.
    return index < ItemCount() ? source_->ItemAt(index) : Value();
}

std::shared_ptr<Cell> ListView::MakeDetachedCell(std::size_t index)
{
    if (index >= ItemCount()) {
        return nullptr;
    }
    Value item = source_->ItemAt(index);
    auto cell = CreateCell(TemplateFor(item));
    cell->SetListIndex(index);
    cell->SetBindingContext(item);
    return cell;
}

double ListView::ActualRowHeight() const
{
    return rowHeight_;
}

double ListView::ContentHeight() const
{
    return static_cast<double>(ItemCount()) * rowHeight_;
}

void ListView::ScrollTo(double scrollY)
{
    // Negative and NaN positions become 0. The upper bound is applied by the clamp in RealiseRows.
    scrollY_ = scrollY > 0 ? scrollY : 0;
    Update(false);
}

void ListView::SetViewport(double scrollY, double height)
{
    // A non-positive height becomes 0, which VisibleRange treats as showing no rows.
    viewportHeight_ = height > 0 ? height : 0;
    hasViewport_ = true;
    ScrollTo(scrollY);
}

void ListView::OnRowHeightChanged(const std::int32_t& height)
{
    // A non-positive height falls back to DefaultRowHeight, keeping rowHeight_ positive for the
    // divisions in VisibleRange. Layout is forced because every row rectangle changes.
    rowHeight_ = height > 0 ? height : DefaultRowHeight;
    Update(false, true);
}

Size ListView::OnMeasure(double widthConstraint, double heightConstraint)
{
    double width = std::isfinite(widthConstraint) ? widthConstraint : 0;
    // Never taller than the content; when height is unbounded, MeasuredRowsWhenUnbounded rows
    // bound it instead.
    double height = std::min(ContentHeight(),
        std::isfinite(heightConstraint)
            ? heightConstraint
            : static_cast<double>(MeasuredRowsWhenUnbounded) * rowHeight_);
    return { width, height };
}

void ListView::LayoutChildren(double width, double height)
{
    width_ = width;
    viewportHeight_ = height;
    hasViewport_ = true;
    // Layout is forced because the width, and so every row rectangle, may have changed.
    Update(false, true);
}

// [SECTION] Selection and taps

void ListView::MarkSelection()
{
    Value selected = SelectedItem();
    for (auto& row : realised_) {
        // Rows are matched by item equality, so every row holding an equal item is marked; an
        // empty selection marks none.
        row.IsSelected = selected.HasValue() && row.Item == selected;
    }
}

void ListView::OnSelectedItemChanged(const Value& item)
{
    // Taken now, so a selection changed by an ItemSelected handler is not given the tapped row.
    auto tapped = std::exchange(tappedIndex_, std::nullopt);
    MarkSelection();
    RealisedRowsChanged.Raise(*this, EventArgs::Empty);
    if (tapped) {
        ItemSelected.Raise(*this, SelectedItemChangedEventArgs(item, *tapped));
        return;
    }
    // Without a tap, the index is given as a function that searches the current ItemsSource by
    // equality and returns -1 when the item is not found.
    ItemSelected.Raise(*this, SelectedItemChangedEventArgs(item, [source = ItemsSource(), item] {
        return IndexIn(source, item);
    }));
}

void ListView::SendTap(std::size_t rowIndex)
{
    if (rowIndex >= ItemCount()) {
        throw IndexOutOfRangeError("Row " + std::to_string(rowIndex)
            + " is outside the list view's " + std::to_string(ItemCount()) + " rows.");
    }
    // The range check comes first, so an out-of-range row throws even on a disabled list; a
    // disabled list or row then ignores the tap.
    if (!IsEnabled()) {
        return;
    }
    if (auto cell = RealisedCell(rowIndex); cell && !cell->IsEnabled()) {
        return;
    }
    Value item = source_->ItemAt(rowIndex);
    auto index = static_cast<std::int32_t>(rowIndex);
    // Lets OnSelectedItemChanged report this row. It is cleared on every exit, so a later
    // selection change is not credited to this tap.
    tappedIndex_ = index;
    try {
        SetSelectedItem(item);
    } catch (...) {
        tappedIndex_.reset();
        throw;
    }
    tappedIndex_.reset();
    // A tap also makes its row the current one.
    if (currentRow_ != rowIndex) {
        currentRow_ = rowIndex;
        CurrentRowChanged.Raise(*this, EventArgs::Empty);
    }
    ItemTapped.Raise(*this, { item, index });
}

// [SECTION] Current row

void ListView::SetCurrentRow(std::size_t rowIndex)
{
    std::size_t count = ItemCount();
    std::optional<std::size_t> row;
    if (count > 0) {
        // Clamped to the last row: row 50 of 10 items becomes 9.
        row = std::min(rowIndex, count - 1);
        double top = static_cast<double>(*row) * rowHeight_;
        if (top < scrollY_) {
            ScrollTo(top);
        } else if (hasViewport_ && top + rowHeight_ > scrollY_ + viewportHeight_) {
            ScrollTo(top + rowHeight_ - viewportHeight_);
        }
    }
    // An empty source clears the current row.
    if (row != currentRow_) {
        currentRow_ = row;
        CurrentRowChanged.Raise(*this, EventArgs::Empty);
    }
}

void ListView::SetCurrentColumn(std::size_t column)
{
    if (column != currentColumn_) {
        currentColumn_ = column;
        // Column changes are reported through the same CurrentRowChanged event as row changes.
        CurrentRowChanged.Raise(*this, EventArgs::Empty);
    }
}

void ListView::SetSideways(const SidewaysRange& range)
{
    if (range != sideways_) {
        sideways_ = range;
        SidewaysChanged.Raise(*this, EventArgs::Empty);
    }
}

bool ListView::SendKey(const ListKeyEventArgs& key)
{
    KeyPressed.Raise(*this, key);
    // Returns whatever a KeyPressed handler left in Handled.
    return key.Handled;
}

bool ListView::SendSidewaysScroll(double delta)
{
    SidewaysScrollEventArgs scroll { delta };
    SidewaysScrollRequested.Raise(*this, scroll);
    // Handled is mutable, so handlers given the arguments as const can still set it.
    return scroll.Handled;
}

void ListView::KeepCurrentRow()
{
    std::size_t count = ItemCount();
    // After the source shrinks, the current row moves to the new last row, or to none when empty:
    // row 12 with 10 items becomes 9.
    if (currentRow_ && *currentRow_ >= count) {
        currentRow_ = count > 0 ? std::optional<std::size_t>(count - 1) : std::nullopt;
        CurrentRowChanged.Raise(*this, EventArgs::Empty);
    }
}

// [SECTION] Pull-to-refresh

bool ListView::RefreshAllowed() const
{
    if (!IsPullToRefreshEnabled()) {
        return false;
    }
    auto command = RefreshCommand();
    // Without a command, refresh is allowed; with one, its CanExecute decides.
    return !command || command->CanExecute();
}

bool ListView::SendRefresh()
{
    // A pull while a refresh runs must not run the command a second time.
    if (!RefreshAllowed() || IsRefreshing()) {
        return false;
    }
    // Set before anything runs, so a Refreshing handler or the command that calls SendRefresh
    // again is refused.
    SetIsRefreshing(true);
    Refreshing.Raise(*this, EventArgs::Empty);
    // CanExecute is checked again, because Refreshing handlers may have changed it.
    if (auto command = RefreshCommand(); command && command->CanExecute()) {
        command->Execute();
    }
    return true;
}

} // namespace tk
