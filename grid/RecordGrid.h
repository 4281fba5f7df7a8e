// RecordGrid: the grid control. Shows a collection of records as a table: a header strip with
// one title and order indicator per column above a scrolling list with one row per record.
// Every setting is a bindable property, so pages set it in markup, bind it or style it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/describe/members.hpp>

#include "grid/ColumnList.h"
#include "grid/ColumnPlacement.h"
#include "grid/PagedRows.h"
#include "grid/RecordFilter.h"
#include "grid/RecordSorter.h"
#include "grid/RowColorPalette.h"
#include "grid/RowColorProvider.h"
#include "grid/SortKeyList.h"
#include "grid/SortOrder.h"
#include "grid/SortSpec.h"
#include "grid/TextOrder.h"
#include "toolkit/Color.h"
#include "toolkit/Command.h"
#include "toolkit/ImageSource.h"
#include "toolkit/List.h"
#include "toolkit/ObservableList.h"
#include "toolkit/PointerEventArgs.h"
#include "toolkit/Property.h"
#include "toolkit/Style.h"
#include "toolkit/Thickness.h"
#include "toolkit/lists/ListKeyEventArgs.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ListViewCachingStrategy.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Grid.h"

namespace grid {

class RecordRows;
class RecordTextIndex;

/// The grid control: records shown as a table, a header strip above a scrolling list of rows.
class RecordGrid : public tk::Grid {
    TK_OBJECT_DESCRIBED(RecordGrid, tk::Grid)
public:
    /// Adds the plain properties HeaderTextColor, HeaderFontSize and InternalRecords, which the
    /// header label style binds to by name.
    static void DescribeType(tk::TypeInfo& type);

    /// Resource names of the two arrow images embedded in the grid library.
    static constexpr const char* AscendingIconResource = "sort_ascending.png";
    static constexpr const char* DescendingIconResource = "sort_descending.png";
    /// Keys of the header strip's styles for header labels and order indicators.
    static constexpr const char* HeaderLabelStyleKey = "RecordGridHeaderLabel";
    static constexpr const char* SortIconStyleKey = "RecordGridSortIcon";

    /// Builds the header strip, the empty-view host and the record list; `listCachingStrategy`
    /// goes to the list unchanged (1 reuses row cells, 0 makes a cell per row).
    explicit RecordGrid(std::int32_t listCachingStrategy);
    explicit RecordGrid(tk::ListViewCachingStrategy listCachingStrategy);
    RecordGrid();
    ~RecordGrid() override;

private:
    // Defaults and change steps of the settings below, which name them.
    static std::shared_ptr<RowColorProvider> Palette(tk::Color color);
    static std::shared_ptr<tk::ImageSource> Arrow(const char* resource);
    tk::Color CoerceSelectedRowColor(const tk::Color& color);
    void OnHeaderFillColorChanged(const tk::Color& color);
    void OnLineColorChanged(const tk::Color& color);
    /// Repaints the rows the list shows with the grid's current look.
    void RestyleRows();
    void OnRecordSourceChanged(const tk::Value& oldValue, const tk::Value& newValue);
    void OnColumnsChanged();
    std::shared_ptr<ColumnList> CreateColumns();
    void OnRowHeightChanged(const std::int32_t& height);
    void OnHeaderHeightChanged(const std::int32_t& height);
    void OnSelectionEnabledChanged();
    tk::Value CoerceSelectedRecord(const tk::Value& record);
    void OnSelectedRecordChanged(const tk::Value& record);
    void OnRefreshCommandChanged(const std::shared_ptr<tk::Command>& command);
    void OnIsRefreshingChanged(const bool& refreshing);
    void OnLineThicknessChanged(const tk::Thickness& thickness);
    void OnHeaderLinesVisibleChanged(const bool& visible);
    static bool ValidateSortState(tk::BindableObject& bindable, const tk::Value& value);
    static tk::Value CoerceSortState(tk::BindableObject& bindable, const tk::Value& value);
    static void OnSortStateChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static bool ValidateSortKeys(tk::BindableObject& bindable, const tk::Value& value);
    static tk::Value CoerceSortKeys(tk::BindableObject& bindable, const tk::Value& value);
    static void OnSortKeysChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    void OnTextOrderChanged();
    void OnAscendingIconStyleChanged(const std::shared_ptr<tk::Style>& style);
    static tk::Value CoerceAscendingIconStyle(tk::BindableObject& bindable, const tk::Value& value);
    void OnDescendingIconStyleChanged(const std::shared_ptr<tk::Style>& style);
    void OnEmptyViewChanged(
        const std::shared_ptr<tk::View>& oldView, const std::shared_ptr<tk::View>& newView);
    static bool IsPositive(const std::int32_t& rows) { return rows > 0; }
    bool ValidateFrozenColumnCount(const std::int32_t& count);
    static bool ValidateHorizontalOffset(const double& offset);
    double CoerceHorizontalOffset(const double& offset);
    static bool ValidateCurrentColumn(const std::int32_t& column);
    void OnCurrentColumnChanged(const std::int32_t& column);
    /// The columns must be placed anew (widths, frozen count, offset changed).
    void InvalidatePlacement();
    void WatchColumnWidths();
    void OnColumnWidthChanged(tk::Object& sender);
    void ShowFrozenEdge();
    /// The pointer over the header: dragging a divider resizes its column, a double click on
    /// it sizes the column to fit, and dragging a title moves its column (ColumnsReorderable).
    void OnHeaderPointer(const tk::PointerEventArgs& pointer);
    /// The header cells that show, by column, in the header strip's coordinates.
    std::vector<std::pair<std::size_t, tk::Rect>> ShownHeaderCells() const;
    /// The column whose right divider is within reach of `x`, if any.
    std::optional<std::size_t> DividerAt(double x) const;
    /// The column whose header is at `x` (the nearest end one beyond the headers), if any.
    std::optional<std::size_t> HeaderColumnAt(double x) const;
    /// Column `index`'s width as laid out now.
    double ShownColumnWidth(std::size_t index) const;
    /// A key on the focused header cell of `column`: Ctrl+Left/Right resize the column,
    /// Ctrl+Shift+Left/Right move it (the focus going with it). Returns whether it used the key.
    bool OnHeaderKey(GridColumn& column, const tk::KeyEventArgs& key);
    /// Narrows or widens column `index` by one key step (never under its minimum).
    void ResizeColumnByKey(std::size_t index, bool wider);
    /// Moves column `index` one place, not past either end; false when columns cannot move.
    bool MoveColumnByKey(std::size_t index, bool right);
    std::shared_ptr<RecordFilter> CoerceRowFilter(const std::shared_ptr<RecordFilter>& filter);
    void OnRowFilterChanged();
    static void OnFilterTextChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    /// Shows the empty view that fits: FilteredEmptyView while the filter hides every record.
    void UpdateEmptyView();
    /// Whether there are records and the filter hides them all.
    bool FilteredAway() const;

public:
    // [SECTION] Settings
    /// Refused (tk::ArgumentError) while SelectionEnabled is false.
    TK_PROPERTY(tk::Color, SelectedRowColor, tk::Color::FromRgba(128, 144, 160),
        tk::OnChanged<&RecordGrid::RestyleRows>, tk::Coerce<&RecordGrid::CoerceSelectedRowColor>);
    TK_PROPERTY(tk::Color, HeaderFillColor, tk::Color::Gainsboro,
        tk::OnChanged<&RecordGrid::OnHeaderFillColorChanged>);
    TK_PROPERTY(
        tk::Color, LineColor, tk::Color::White, tk::OnChanged<&RecordGrid::OnLineColorChanged>);
    TK_PROPERTY(std::shared_ptr<RowColorProvider>, RowTextColors, Palette(tk::Color::Default()),
        tk::OnChanged<&RecordGrid::RestyleRows>);
    /// The colours repeat over the rows, as a RowColorPalette of them.
    void SetRowTextColors(std::initializer_list<tk::Color> colors)
    {
        SetRowTextColors(std::make_shared<RowColorPalette>(colors));
    }
    TK_PROPERTY(std::shared_ptr<RowColorProvider>, RowBackgroundColors, Palette(tk::Color::White),
        tk::OnChanged<&RecordGrid::RestyleRows>);
    /// The colours repeat over the rows, as a RowColorPalette of them.
    void SetRowBackgroundColors(std::initializer_list<tk::Color> colors)
    {
        SetRowBackgroundColors(std::make_shared<RowColorPalette>(colors));
    }
    /// Any collection (tk::Enumerable); one that reports changes is followed. A
    /// PagedRecordSource is read a block at a time near the viewport, ordered by its engine.
    TK_PROPERTY(tk::Value, RecordSource, tk::OnChanged<&RecordGrid::OnRecordSourceChanged>);
    /// Shows `records`, records of the caller's own type described with Boost.Describe: they
    /// move into one list the grid reads as it is (no copy per record or per sort), set as
    /// RecordSource. Later changes are not seen: for records that change, give a
    /// tk::ObservableList.
    template <class Record> void SetRecords(std::vector<std::shared_ptr<Record>> records)
    {
        std::vector<tk::Value> items;
        items.reserve(records.size());
        for (auto& record : records) {
            items.emplace_back(std::move(record));
        }
        SetRecordSource(tk::Value(std::make_shared<tk::List>(std::move(items))));
    }
    template <class Record>
    requires boost::describe::has_describe_members<Record>::value void SetRecords(
        std::vector<Record> records)
    {
        std::vector<tk::Value> items;
        items.reserve(records.size());
        for (auto& record : records) {
            items.emplace_back(std::make_shared<Record>(std::move(record)));
        }
        SetRecordSource(tk::Value(std::make_shared<tk::List>(std::move(items))));
    }
    /// Shows and follows `records`, set as RecordSource: each change to the list shows in the
    /// rows (while sorted, placed in the order without sorting again), and the rows read the
    /// records where the list holds them.
    template <class Record>
    void SetRecords(const std::shared_ptr<tk::ObservableList<Record>>& records)
    {
        SetRecordSource(tk::Value(records));
    }
    TK_PROPERTY(std::shared_ptr<ColumnList>, Columns, tk::OnChanged<&RecordGrid::OnColumnsChanged>,
        tk::CreateDefault<&RecordGrid::CreateColumns>);
    TK_PROPERTY(double, FontSize, 13.0);
    TK_PROPERTY(std::optional<std::string>, FontFamily);
    TK_PROPERTY(std::int32_t, RowHeight, 40, tk::OnChanged<&RecordGrid::OnRowHeightChanged>);
    /// Reads 40 by default, but the default is never applied: the header strip takes the height
    /// its labels need until HeaderHeight is set to another value (then any value, 40 included,
    /// sets the strip's height).
    TK_PROPERTY(std::int32_t, HeaderHeight, 40, tk::OnChanged<&RecordGrid::OnHeaderHeightChanged>);
    TK_PROPERTY(bool, SortingEnabled, true);
    TK_PROPERTY(
        bool, SelectionEnabled, true, tk::OnChanged<&RecordGrid::OnSelectionEnabledChanged>);
    /// Two-way. Only a record of InternalRecords is kept (anything else stores nothing);
    /// refused (tk::ArgumentError) while SelectionEnabled is false, unless it is nothing.
    TK_PROPERTY(tk::Value, SelectedRecord, tk::TwoWay,
        tk::OnChanged<&RecordGrid::OnSelectedRecordChanged>,
        tk::Coerce<&RecordGrid::CoerceSelectedRecord>);
    /// SelectedRecord as a record of type T (a struct described with BOOST_DESCRIBE_STRUCT, or
    /// an object type): null when nothing is selected or the record is of another type.
    template <class T> std::shared_ptr<T> SelectedRecordAs() const
    {
        tk::Value record = SelectedRecord();
        return record.Is<std::shared_ptr<T>>() ? record.As<std::shared_ptr<T>>() : nullptr;
    }
    TK_PROPERTY(std::shared_ptr<tk::Command>, RefreshCommand,
        tk::OnChanged<&RecordGrid::OnRefreshCommandChanged>);
    TK_PROPERTY(
        bool, IsRefreshing, false, tk::TwoWay, tk::OnChanged<&RecordGrid::OnIsRefreshingChanged>);
    TK_PROPERTY(tk::Thickness, LineThickness, tk::Thickness(1),
        tk::OnChanged<&RecordGrid::OnLineThicknessChanged>);
    TK_PROPERTY(
        bool, HeaderLinesVisible, true, tk::OnChanged<&RecordGrid::OnHeaderLinesVisibleChanged>);
    /// Two-way. Assigning orders the rows; refused (tk::ArgumentError) when it names a column
    /// past the end or one that is not Sortable.
    TK_PROPERTY(std::shared_ptr<SortSpec>, SortState, tk::TwoWay,
        tk::Validate<&RecordGrid::ValidateSortState>,
        tk::OnChanged<&RecordGrid::OnSortStateChanged>, tk::Coerce<&RecordGrid::CoerceSortState>);
    /// Orders the rows by column `columnIndex` (from 0) in `order`, as SetSortState with that
    /// spec does, with the same refusals; a position no column can have is refused too.
    void SortBy(std::size_t columnIndex, SortOrder order);
    /// Two-way. The keys that order the rows, first key first: records that tie on a key are
    /// ordered by the next ("-2,1" in markup: column 2 descending, then column 1). SortState
    /// stays the first key (and assigning SortState makes it the only key). Assigning orders
    /// the rows, refused as SetSortState is, with nothing changed: tk::ArgumentError for a key
    /// past the end, on a column that is not sortable or named twice, or keys that do not
    /// compare; tk::InvalidOperationError while sorting is disabled or for a key on a column
    /// without ValuePath. An empty list leaves the rows in their current order.
    TK_PROPERTY(std::shared_ptr<SortKeyList>, SortKeys, tk::TwoWay,
        tk::Validate<&RecordGrid::ValidateSortKeys>, tk::OnChanged<&RecordGrid::OnSortKeysChanged>,
        tk::Coerce<&RecordGrid::CoerceSortKeys>);
    /// SortKeys from its text form ("-2,1"); text that does not parse throws
    /// tk::ArgumentError saying why, with nothing changed.
    void SetSortKeys(std::string_view text) { SetSortKeys(SortKeyList::Parse(text)); }
    void SetSortKeys(std::nullptr_t) { SetSortKeys(std::shared_ptr<SortKeyList>()); }
    /// How text keys order the rows, for columns whose own TextOrder is unset: Ordinal (by
    /// bytes, the default) or Culture (the locale's collation). Changing it orders the rows
    /// again.
    TK_PROPERTY(grid::TextOrder, TextOrder, grid::TextOrder::Ordinal,
        tk::OnChanged<&RecordGrid::OnTextOrderChanged>);
    TK_PROPERTY(std::shared_ptr<tk::Style>, HeaderLabelStyle);
    TK_PROPERTY(std::shared_ptr<tk::ImageSource>, AscendingIcon, Arrow(AscendingIconResource));
    TK_PROPERTY(std::shared_ptr<tk::ImageSource>, DescendingIcon, Arrow(DescendingIconResource));
    TK_PROPERTY(std::shared_ptr<tk::Style>, AscendingIconStyle,
        tk::OnChanged<&RecordGrid::OnAscendingIconStyleChanged>,
        tk::Coerce<&RecordGrid::CoerceAscendingIconStyle>);
    TK_PROPERTY(std::shared_ptr<tk::Style>, DescendingIconStyle,
        tk::OnChanged<&RecordGrid::OnDescendingIconStyleChanged>);
    /// A view shown in place of the rows while there are no records.
    TK_PROPERTY_HANDLE(
        std::shared_ptr<tk::View>, EmptyView, tk::OnChanged<&RecordGrid::OnEmptyViewChanged>);
    tk::Value EmptyView() const { return GetValue(EmptyViewProperty); }
    void SetEmptyView(const tk::Value& view) { SetValue(EmptyViewProperty, view); }
    /// Rows fetched at a time from a PagedRecordSource (at least 1); read when the source is set.
    TK_PROPERTY(std::int32_t, PageBlockSize, static_cast<std::int32_t>(PagedRows::DefaultBlockSize),
        tk::Validate<&RecordGrid::IsPositive>);
    /// The most rows of a PagedRecordSource kept in memory (the rows in view always are); read
    /// when the source is set.
    TK_PROPERTY(std::int32_t, MaxCachedRows,
        static_cast<std::int32_t>(PagedRows::DefaultMaxCachedRows),
        tk::Validate<&RecordGrid::IsPositive>);

    /// The first N columns stay in place, header and rows, while the others scroll sideways;
    /// a line marks their edge. Refused (tk::ArgumentError) when negative or beyond Columns.
    TK_PROPERTY(std::int32_t, FrozenColumnCount, 0,
        tk::Validate<&RecordGrid::ValidateFrozenColumnCount>,
        tk::OnChanged<&RecordGrid::InvalidatePlacement>);
    /// Two-way. How far the columns are scrolled sideways, in device-independent units; shown
    /// within what the columns' widths leave to scroll. Refused when not a number.
    TK_PROPERTY(double, HorizontalOffset, 0.0, tk::TwoWay,
        tk::Validate<&RecordGrid::ValidateHorizontalOffset>,
        tk::Coerce<&RecordGrid::CoerceHorizontalOffset>,
        tk::OnChanged<&RecordGrid::InvalidatePlacement>);
    /// Whether a header can be dragged (or moved by Ctrl+Shift+Left/Right) to a new place.
    TK_PROPERTY(bool, ColumnsReorderable, false);
    /// Two-way. The column of the current cell (Left/Right move it); refused when negative.
    TK_PROPERTY(std::int32_t, CurrentColumn, 0, tk::TwoWay,
        tk::Validate<&RecordGrid::ValidateCurrentColumn>,
        tk::OnChanged<&RecordGrid::OnCurrentColumnChanged>);
    /// Shows only the records it accepts, in the order the rows have. Assigning puts every
    /// record to it: one it throws for is refused (tk::ArgumentError with its message) and
    /// nothing changes. When it throws later (for a record added since, or as FilterText
    /// changes), it is reported once to tk::UnhandledException and hides nothing until it is
    /// assigned again.
    TK_PROPERTY(std::shared_ptr<RecordFilter>, RowFilter,
        tk::OnChanged<&RecordGrid::OnRowFilterChanged>, tk::Coerce<&RecordGrid::CoerceRowFilter>);
    void SetRowFilter(RecordFilter::Predicate accepts)
    {
        SetRowFilter(accepts ? std::make_shared<RecordFilter>(std::move(accepts)) : nullptr);
    }
    /// Quick filter: shows only the records one of whose cells contains this text, ignoring
    /// the case of ASCII letters; cells read as they show (the column's ValuePath through its
    /// TextFormat). Empty (the default): no quick filter. A text that extends the one before
    /// puts only the rows shown to the test.
    TK_PROPERTY(std::string, FilterText, tk::OnChanged<&RecordGrid::OnFilterTextChanged>);
    /// A view shown in place of the rows while RowFilter or FilterText hides every record;
    /// unset, EmptyView shows then.
    TK_PROPERTY(
        std::shared_ptr<tk::View>, FilteredEmptyView, tk::OnChanged<&RecordGrid::UpdateEmptyView>);

    // [SECTION] Plain properties
    /// Text colour of the header labels, read when a header label gets its style: as the header
    /// is built (SetColumns, a new Columns, attaching the grid to a parent). Not bindable: set it
    /// before SetColumns, since a later change does not reach the labels already shown.
    tk::Color HeaderTextColor() const { return headerTextColor_; }
    void SetHeaderTextColor(tk::Color color) { headerTextColor_ = color; }
    /// Font size of the header labels, read when a header label gets its style; 0 (the
    /// default) leaves the labels at the toolkit's default size.
    double HeaderFontSize() const { return headerFontSize_; }
    void SetHeaderFontSize(double size) { headerFontSize_ = size; }
    /// The records as the rows show them, filtered and ordered when a filter or sort is set: a list
    /// of the grid's own, made from the rows when asked and new after every change of records or
    /// order (null before any records). Assigning shows the given records (without copying them),
    /// ordered when a sort is set; replace the list rather than change it in place.
    const std::shared_ptr<tk::List>& InternalRecords() const;
    void SetInternalRecords(std::shared_ptr<tk::List> records);

    // [SECTION] Events
    /// Raised with the record list's refresh arguments when the user pulls to refresh.
    tk::Event<tk::EventArgs> RefreshRequested;
    /// Raised with the list's selection arguments after SelectedRecord follows the list.
    tk::Event<tk::SelectedItemChangedEventArgs> RecordSelected;
    /// Raised once when a PagedRecordSource fails; the rows shown stay, and the next refresh
    /// (pull to refresh) fetches again.
    tk::Event<PagedSourceFailedEventArgs> SourceFailed;

    // [SECTION] Operations
    /// Clears and refills the header strip from Columns. Throws tk::ArgumentError when a
    /// column occurs twice.
    void RebuildHeader();
    /// Orders InternalRecords by the column `spec` names and shows the order on its indicator.
    /// Throws tk::InvalidOperationError when sorting is disabled or the column has no value
    /// path; then nothing changes. Returns whether the records were ordered and given to the
    /// list (false when it stopped early: no records, no such column, column not sortable).
    bool SortRecords(const std::shared_ptr<SortSpec>& spec);
    /// Builds every shown row again (new columns, colours, lines) and, when a sort is set,
    /// orders the records again.
    void ReloadRecords();
    /// The order each column shows, by column position (None for columns that are no key).
    /// Where the columns go in a strip `width` wide with `spacing` between them, when the grid
    /// places them itself (a frozen column, a minimum width, or more columns than fit);
    /// null when the strip's own grid layout places them as column definitions say.
    const ColumnPlacement* PlacementFor(double width, double spacing);
    /// Sets column `index`'s Width to `width` units (not under its MinimumWidth). Throws
    /// tk::ArgumentError for a negative or NaN width or no such column.
    void ResizeColumn(std::size_t index, double width);
    /// Moves column `from` to position `to`, keeping the sort on the column it was on. Throws
    /// tk::InvalidOperationError unless ColumnsReorderable, tk::ArgumentError for no such
    /// column.
    void MoveColumn(std::size_t from, std::size_t to);
    /// Sets column `index`'s Width to what its header and the cells of the rows on screen need
    /// to show whole (as a double click on its header divider does). Throws tk::ArgumentError
    /// for no such column.
    void AutoSizeColumn(std::size_t index);
    /// Scrolls sideways so column `index` shows whole (as far as it fits).
    void ScrollColumnIntoView(std::size_t index);
    /// The selected record's row (or, with `currentCellOnly`, the current cell) as
    /// tab-separated text under a line of the column titles, in the shown order and formats;
    /// empty with nothing selected.
    std::string CopyText(bool currentCellOnly) const;
    /// Puts CopyText on the platform's clipboard; false when there was nothing to copy.
    bool CopyToClipboard(bool currentCellOnly);
    /// A key the record list offers: Left/Right/Home/End across columns, Ctrl+Home/End to the
    /// first/last row, Ctrl+Left/Right resize and Ctrl+Shift+Left/Right move the current
    /// column, Ctrl+C (Ctrl+Alt+C) copies. Returns whether it used the key.
    bool HandleKey(const tk::ListKeyEventArgs& key);

    /// The order each column shows, by column position.
    const std::map<std::int32_t, SortOrder>& SortOrders() const { return sortOrders_; }
    /// The first row that shows `record` (as the rows compare records: by identity, values by
    /// equality), or -1. Found through the grid's index of positions and its order, not by
    /// walking the rows; pass it to the record list to scroll the record into view.
    std::int32_t RowOf(const tk::Value& record) const;

    // [SECTION] Parts
    const std::shared_ptr<tk::Grid>& HeaderLayout() const { return headerLayout_; }
    const std::shared_ptr<tk::ContentView>& EmptyViewHost() const { return emptyViewHost_; }
    const std::shared_ptr<tk::ListView>& RecordList() const { return recordList_; }

protected:
    void OnParentSet() override;
    void OnBindingContextChanged() override;

private:
    // The row cells read the generations below; tests and benchmarks look inside through a
    // RecordGridAccess of their own.
    friend class GridRowCell;
    friend struct RecordGridAccess;

    /// One header cell: the column's label and, with sorting enabled, its indicator and a tap.
    std::shared_ptr<tk::Grid> CreateHeaderCell(GridColumn& column);
    /// Gives every column the grid's binding context.
    void PropagateBindingContext();
    /// The first position of `record` in InternalRecords, or -1 (found through the index kept
    /// with the list, not by a scan). `hint`: where the record probably is.
    std::int32_t IndexOfRecord(const tk::Value& record, std::optional<std::size_t> hint = {});
    /// The row whose colours row `row`, showing `record`, takes: the first row showing it; -1
    /// when `row` does not show `record` (the list is between rebinding steps).
    std::int32_t ColorRowOf(std::int32_t row, const tk::Value& record) const;
    /// What the record list reads: the records seen through the grid's order.
    const std::shared_ptr<RecordRows>& Rows() const { return rows_; }
    /// Generations of the columns and of the rows' look; a reused row compares them with the
    /// ones it was built with and catches up.
    std::uint64_t ColumnsVersion() const { return columnsVersion_; }
    std::uint64_t LookVersion() const { return lookVersion_; }
    /// Heap bytes the grid holds per its records (the order and the position index), not
    /// counting the records.
    std::size_t RecordHeapBytes() const;

    /// Shows the rows of `source` (null: stops reading the current one).
    void ShowPaged(const std::shared_ptr<PagedRecordSource>& source);
    /// Gives the paged rows the order SortState names (none when it names no sortable column).
    void ApplyPagedSort();

    void BuildLayout();
    void CreateRecordList(std::int32_t listCachingStrategy);
    void OnRecordSourceCollectionChanged(
        tk::Object& sender, const tk::NotifyCollectionChangedEventArgs* change);
    /// Shows `records` in their own order, ordered when a sort is set.
    void ShowRecords(std::shared_ptr<const tk::List> records);
    /// Updates the order for one change of the followed collection while it is sorted, without
    /// sorting again; false when the change needs a full sort.
    bool UpdateSortedRows(const tk::NotifyCollectionChangedEventArgs& change);
    /// Drops from the sorted order the rows of `removed`, which left the records from `first`
    /// on (`added` records took their place); positions behind them are not shifted yet.
    void RemoveSortedRows(const std::vector<tk::Value>& removed, std::uint32_t first,
        std::size_t added, std::span<const RecordSorter::Key> keys);
    /// The rows changed: the record list rebinds the rows it shows.
    void RowsChanged();
    /// Whether and how ordering by keys goes now; SortState, SortKeys, SortBy, header taps
    /// and new records all ask it.
    struct SortPlan {
        enum class Verdict {
            /// Nothing to order: no records or keys, a key on no column or on a column that
            /// is not sortable.
            Stop,
            /// Ordering would fail with tk::InvalidOperationError(Refusal).
            Refuse,
            /// Order by Keys.
            Order,
        };
        Verdict Result = Verdict::Stop;
        std::string Refusal;
        std::vector<RecordSorter::Key> Keys;
    };
    SortPlan PlanSort(std::span<const SortKey> keys) const;
    /// The records ordered as `plan` (which orders) says, equal keys in `previous` order.
    /// Throws tk::ArgumentError when the keys do not compare.
    std::vector<std::uint32_t> OrderBy(
        const SortPlan& plan, std::span<const std::uint32_t> previous) const;
    /// The records ordered by `keys`, or nothing when it stops early (no records, no such
    /// column, column not sortable) or, when `failQuietly`, would fail.
    std::optional<std::vector<std::uint32_t>> OrderFor(std::span<const SortKey> keys,
        std::span<const std::uint32_t> previous, bool failQuietly) const;
    /// Shows `order` as the rows' order and `keys` on the indicators.
    void ShowOrder(
        std::span<const SortKey> keys, const std::vector<std::uint32_t>& order, bool tiesBySource);
    /// The keys SortKeys holds now (none when it holds nothing).
    std::vector<SortKey> CurrentKeys() const;
    /// Stores `spec` as SortState and `keys` as SortKeys without ordering again: the order they
    /// name is shown already.
    void StoreSortSettings(
        const std::shared_ptr<SortSpec>& spec, const std::shared_ptr<SortKeyList>& keys);
    /// The keys of the sort that orders the rows now, when one does.
    std::optional<std::vector<RecordSorter::Key>> ActiveSortKeys() const;
    /// The filter that RowFilter and FilterText make now, or null when neither filters.
    std::function<bool(std::uint32_t position)> CurrentFilter();
    /// Filters the records again with CurrentFilter (building the cell texts it reads first);
    /// a RowFilter that throws on the way is dropped and the records filtered without it.
    void RefilterRows();
    /// Whether the quick filter alone filters (no RowFilter, or one that failed) and the cell
    /// texts it reads are read for the records now.
    bool OnlyTextFilters() const;
    /// Filters the rows again and follows with the list, the selection and the empty view;
    /// `narrow`: the new filter takes no record the current one does not.
    void ApplyFilter(bool narrow);
    void OnListSelectionChanged(const tk::SelectedItemChangedEventArgs& e);
    void OnListRefreshRequested(const tk::EventArgs& e);
    /// A tap orders by the column alone; with Shift held it adds the column as the next key,
    /// or flips it when it is a key already.
    void OnHeaderTapped(GridColumn& column);
    /// Clears SelectedRecord when its record left the rows; `change`: the change the rows just
    /// followed, whose removed records are the only ones that can have left.
    void ClearSelectionIfGone(const tk::NotifyCollectionChangedEventArgs* change = nullptr);
    /// Orders the records by `keys` and shows it; when `failQuietly`, a sort that would fail
    /// leaves the records unsorted and returns false instead of throwing.
    bool ApplySort(std::span<const SortKey> keys, bool failQuietly);
    /// Makes the order for `keys` (when they order) before they are stored, so that keys that
    /// ordering refuses throw and are never stored; the change step shows it.
    void PrepareOrder(std::span<const SortKey> keys, const tk::Value& stored);
    void ApplyIconStyle(const std::shared_ptr<tk::Style>& style, const tk::BindableProperty& icon);
    std::shared_ptr<tk::Style> HeaderStyle(const std::string& key) const;

    tk::Color headerTextColor_ = tk::Color::Default();
    /// The records and their order, which the record list reads.
    std::shared_ptr<RecordRows> rows_;
    /// InternalRecords as last made from the rows; null when the rows changed since.
    mutable std::shared_ptr<tk::List> internalRecords_;
    /// The sort keys the order was made with, and whether equal keys sit in the records' own
    /// order (so one changed record can be placed by binary search).
    std::optional<std::vector<RecordSorter::Key>> sortedBy_;
    bool tiesBySource_ = false;
    /// An order made while SortState or SortKeys was coerced, shown when the new value (the
    /// object pendingValue_ holds) is stored.
    std::shared_ptr<const tk::Object> pendingValue_;
    std::vector<std::uint32_t> pendingOrder_;
    std::uint64_t columnsVersion_ = 1;
    std::uint64_t lookVersion_ = 1;
    double headerFontSize_ = 0;
    std::map<std::int32_t, SortOrder> sortOrders_;
    std::shared_ptr<tk::ListView> recordList_;
    std::shared_ptr<tk::Grid> headerLayout_;
    std::shared_ptr<tk::ContentView> emptyViewHost_;
    /// The subscription to the changes of RecordSource, when it reports them.
    tk::EventToken sourceChangesToken_ = 0;
    /// Set while SortState and SortKeys are stored for an order already shown, so their change
    /// steps do not sort again.
    bool storingSortState_ = false;
    /// The rows of a PagedRecordSource, and the subscription to the list's realised rows.
    std::shared_ptr<PagedRows> paged_;
    tk::EventToken realisedToken_ = 0;
    /// Set while a re-fetched copy of the selected record takes its place.
    bool keepingSelection_ = false;
    /// The last column placement and the strip it was made for.
    ColumnPlacement placement_;
    double placementWidth_ = -1;
    double placementSpacing_ = -1;
    bool placementValid_ = false;
    bool placesColumns_ = false;
    /// The line at the frozen columns' edge, made when first needed.
    std::shared_ptr<tk::BoxView> frozenEdge_;
    /// A drag that began on the header: resizing a column at its divider, or a press on a
    /// title that moves its column once dragged far enough.
    enum class HeaderDrag { None, Resizing, Pressing, Moving };
    HeaderDrag headerDrag_ = HeaderDrag::None;
    std::size_t dragColumn_ = 0;
    double dragStartX_ = 0;
    double dragStartWidth_ = 0;
    /// The columns whose width changes the header follows, with the subscriptions.
    std::vector<std::pair<tk::ObjectRef, tk::EventToken>> widthWatches_;
    /// FilterText with its case folded.
    std::string foldedFilterText_;
    /// The cells' texts the quick filter reads, while FilterText is set.
    std::unique_ptr<RecordTextIndex> textIndex_;
    /// Set when RowFilter threw after it was assigned: it is reported and hides nothing.
    bool rowFilterFailed_ = false;
};

} // namespace grid
