// RecordGrid: the grid control. Shows a collection of records as a table: a header strip with
// one title and order indicator per column above a scrolling list with one row per record.
// Every setting is a bindable property, so pages set it in markup, bind it or style it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/describe/members.hpp>

#include "grid/ColumnList.h"
#include "grid/PagedRows.h"
#include "grid/RecordPositionIndex.h"
#include "grid/RecordRows.h"
#include "grid/RowColorPalette.h"
#include "grid/RowColorProvider.h"
#include "grid/SortOrder.h"
#include "grid/SortSpec.h"
#include "toolkit/Color.h"
#include "toolkit/Command.h"
#include "toolkit/ImageSource.h"
#include "toolkit/List.h"
#include "toolkit/ObservableList.h"
#include "toolkit/Style.h"
#include "toolkit/Thickness.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ListViewCachingStrategy.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Grid.h"

namespace grid {

class RecordGrid : public tk::Grid {
    TK_OBJECT_DESCRIBED(RecordGrid, tk::Grid)
public:
    /// Adds the plain properties HeaderTextColor, HeaderFontSize and InternalRecords, which the
    /// header label style binds to by name.
    static void DescribeType(tk::TypeInfo& type);

    static const tk::BindableProperty& SelectedRowColorProperty;
    static const tk::BindableProperty& HeaderFillColorProperty;
    static const tk::BindableProperty& LineColorProperty;
    static const tk::BindableProperty& RowTextColorsProperty;
    static const tk::BindableProperty& RowBackgroundColorsProperty;
    static const tk::BindableProperty& RecordSourceProperty;
    static const tk::BindableProperty& ColumnsProperty;
    static const tk::BindableProperty& FontSizeProperty;
    static const tk::BindableProperty& FontFamilyProperty;
    static const tk::BindableProperty& RowHeightProperty;
    static const tk::BindableProperty& HeaderHeightProperty;
    static const tk::BindableProperty& SortingEnabledProperty;
    static const tk::BindableProperty& SelectionEnabledProperty;
    static const tk::BindableProperty& SelectedRecordProperty;
    static const tk::BindableProperty& RefreshCommandProperty;
    static const tk::BindableProperty& IsRefreshingProperty;
    static const tk::BindableProperty& LineThicknessProperty;
    static const tk::BindableProperty& HeaderLinesVisibleProperty;
    static const tk::BindableProperty& SortStateProperty;
    static const tk::BindableProperty& HeaderLabelStyleProperty;
    static const tk::BindableProperty& AscendingIconProperty;
    static const tk::BindableProperty& DescendingIconProperty;
    static const tk::BindableProperty& AscendingIconStyleProperty;
    static const tk::BindableProperty& DescendingIconStyleProperty;
    static const tk::BindableProperty& EmptyViewProperty;
    static const tk::BindableProperty& PageBlockSizeProperty;
    static const tk::BindableProperty& MaxCachedRowsProperty;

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

    // [SECTION] Settings
    tk::Color SelectedRowColor() const
    {
        return GetValue(SelectedRowColorProperty).As<tk::Color>();
    }
    /// Refused (tk::ArgumentError) while SelectionEnabled is false.
    void SetSelectedRowColor(tk::Color color)
    {
        SetValue(SelectedRowColorProperty, tk::Value(color));
    }
    tk::Color HeaderFillColor() const { return GetValue(HeaderFillColorProperty).As<tk::Color>(); }
    void SetHeaderFillColor(tk::Color color)
    {
        SetValue(HeaderFillColorProperty, tk::Value(color));
    }
    tk::Color LineColor() const { return GetValue(LineColorProperty).As<tk::Color>(); }
    void SetLineColor(tk::Color color) { SetValue(LineColorProperty, tk::Value(color)); }
    std::shared_ptr<RowColorProvider> RowTextColors() const
    {
        return GetValue(RowTextColorsProperty).As<std::shared_ptr<RowColorProvider>>();
    }
    void SetRowTextColors(const std::shared_ptr<RowColorProvider>& colors)
    {
        SetValue(RowTextColorsProperty, tk::Value(colors));
    }
    /// The colours repeat over the rows, as a RowColorPalette of them.
    void SetRowTextColors(std::initializer_list<tk::Color> colors)
    {
        SetRowTextColors(std::make_shared<RowColorPalette>(colors));
    }
    std::shared_ptr<RowColorProvider> RowBackgroundColors() const
    {
        return GetValue(RowBackgroundColorsProperty).As<std::shared_ptr<RowColorProvider>>();
    }
    void SetRowBackgroundColors(const std::shared_ptr<RowColorProvider>& colors)
    {
        SetValue(RowBackgroundColorsProperty, tk::Value(colors));
    }
    /// The colours repeat over the rows, as a RowColorPalette of them.
    void SetRowBackgroundColors(std::initializer_list<tk::Color> colors)
    {
        SetRowBackgroundColors(std::make_shared<RowColorPalette>(colors));
    }
    /// Any collection (tk::Enumerable); one that reports changes is followed. A
    /// PagedRecordSource is read a block at a time near the viewport, ordered by its engine.
    tk::Value RecordSource() const { return GetValue(RecordSourceProperty); }
    void SetRecordSource(const tk::Value& source) { SetValue(RecordSourceProperty, source); }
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
    std::shared_ptr<ColumnList> Columns() const
    {
        return GetValue(ColumnsProperty).As<std::shared_ptr<ColumnList>>();
    }
    void SetColumns(const std::shared_ptr<ColumnList>& columns)
    {
        SetValue(ColumnsProperty, tk::Value(columns));
    }
    double FontSize() const { return GetValue(FontSizeProperty).As<double>(); }
    void SetFontSize(double size) { SetValue(FontSizeProperty, tk::Value(size)); }
    std::optional<std::string> FontFamily() const
    {
        return GetValue(FontFamilyProperty).As<std::optional<std::string>>();
    }
    void SetFontFamily(std::optional<std::string> family)
    {
        SetValue(FontFamilyProperty, tk::Value(std::move(family)));
    }
    std::int32_t RowHeight() const { return GetValue(RowHeightProperty).As<std::int32_t>(); }
    void SetRowHeight(std::int32_t height) { SetValue(RowHeightProperty, tk::Value(height)); }
    std::int32_t HeaderHeight() const { return GetValue(HeaderHeightProperty).As<std::int32_t>(); }
    void SetHeaderHeight(std::int32_t height) { SetValue(HeaderHeightProperty, tk::Value(height)); }
    bool SortingEnabled() const { return GetValue(SortingEnabledProperty).As<bool>(); }
    void SetSortingEnabled(bool enabled) { SetValue(SortingEnabledProperty, tk::Value(enabled)); }
    bool SelectionEnabled() const { return GetValue(SelectionEnabledProperty).As<bool>(); }
    void SetSelectionEnabled(bool enabled)
    {
        SetValue(SelectionEnabledProperty, tk::Value(enabled));
    }
    /// Two-way. Only a record of InternalRecords is kept (anything else stores nothing);
    /// refused (tk::ArgumentError) while SelectionEnabled is false, unless it is nothing.
    tk::Value SelectedRecord() const { return GetValue(SelectedRecordProperty); }
    void SetSelectedRecord(const tk::Value& record) { SetValue(SelectedRecordProperty, record); }
    std::shared_ptr<tk::Command> RefreshCommand() const
    {
        return GetValue(RefreshCommandProperty).As<std::shared_ptr<tk::Command>>();
    }
    void SetRefreshCommand(const std::shared_ptr<tk::Command>& command)
    {
        SetValue(RefreshCommandProperty, tk::Value(command));
    }
    bool IsRefreshing() const { return GetValue(IsRefreshingProperty).As<bool>(); }
    void SetIsRefreshing(bool refreshing) { SetValue(IsRefreshingProperty, tk::Value(refreshing)); }
    tk::Thickness LineThickness() const
    {
        return GetValue(LineThicknessProperty).As<tk::Thickness>();
    }
    void SetLineThickness(const tk::Thickness& thickness)
    {
        SetValue(LineThicknessProperty, tk::Value(thickness));
    }
    bool HeaderLinesVisible() const { return GetValue(HeaderLinesVisibleProperty).As<bool>(); }
    void SetHeaderLinesVisible(bool visible)
    {
        SetValue(HeaderLinesVisibleProperty, tk::Value(visible));
    }
    /// Two-way. Assigning orders the rows; refused (tk::ArgumentError) when it names a column
    /// past the end or one that is not Sortable.
    std::shared_ptr<SortSpec> SortState() const
    {
        return GetValue(SortStateProperty).As<std::shared_ptr<SortSpec>>();
    }
    void SetSortState(const std::shared_ptr<SortSpec>& spec)
    {
        SetValue(SortStateProperty, tk::Value(spec));
    }
    /// Orders the rows by column `columnIndex` (from 0) in `order`, as SetSortState with that
    /// spec does, with the same refusals; a position no column can have is refused too.
    void SortBy(std::size_t columnIndex, SortOrder order);
    std::shared_ptr<tk::Style> HeaderLabelStyle() const
    {
        return GetValue(HeaderLabelStyleProperty).As<std::shared_ptr<tk::Style>>();
    }
    void SetHeaderLabelStyle(const std::shared_ptr<tk::Style>& style)
    {
        SetValue(HeaderLabelStyleProperty, tk::Value(style));
    }
    std::shared_ptr<tk::ImageSource> AscendingIcon() const
    {
        return GetValue(AscendingIconProperty).As<std::shared_ptr<tk::ImageSource>>();
    }
    void SetAscendingIcon(const std::shared_ptr<tk::ImageSource>& icon)
    {
        SetValue(AscendingIconProperty, tk::Value(icon));
    }
    std::shared_ptr<tk::ImageSource> DescendingIcon() const
    {
        return GetValue(DescendingIconProperty).As<std::shared_ptr<tk::ImageSource>>();
    }
    void SetDescendingIcon(const std::shared_ptr<tk::ImageSource>& icon)
    {
        SetValue(DescendingIconProperty, tk::Value(icon));
    }
    std::shared_ptr<tk::Style> AscendingIconStyle() const
    {
        return GetValue(AscendingIconStyleProperty).As<std::shared_ptr<tk::Style>>();
    }
    void SetAscendingIconStyle(const std::shared_ptr<tk::Style>& style)
    {
        SetValue(AscendingIconStyleProperty, tk::Value(style));
    }
    std::shared_ptr<tk::Style> DescendingIconStyle() const
    {
        return GetValue(DescendingIconStyleProperty).As<std::shared_ptr<tk::Style>>();
    }
    void SetDescendingIconStyle(const std::shared_ptr<tk::Style>& style)
    {
        SetValue(DescendingIconStyleProperty, tk::Value(style));
    }
    tk::Value EmptyView() const { return GetValue(EmptyViewProperty); }
    void SetEmptyView(const tk::Value& view) { SetValue(EmptyViewProperty, view); }
    /// Rows fetched at a time from a PagedRecordSource (at least 1); read when the source is set.
    std::int32_t PageBlockSize() const
    {
        return GetValue(PageBlockSizeProperty).As<std::int32_t>();
    }
    void SetPageBlockSize(std::int32_t rows) { SetValue(PageBlockSizeProperty, tk::Value(rows)); }
    /// The most rows of a PagedRecordSource kept in memory (the rows in view always are); read
    /// when the source is set.
    std::int32_t MaxCachedRows() const
    {
        return GetValue(MaxCachedRowsProperty).As<std::int32_t>();
    }
    void SetMaxCachedRows(std::int32_t rows) { SetValue(MaxCachedRowsProperty, tk::Value(rows)); }

    // [SECTION] Plain properties
    /// Text colour of the header labels, read when a header label gets its style.
    tk::Color HeaderTextColor() const { return headerTextColor_; }
    void SetHeaderTextColor(tk::Color color) { headerTextColor_ = color; }
    /// Font size of the header labels, read when a header label gets its style; 0 (the
    /// default) leaves the labels at the toolkit's default size.
    double HeaderFontSize() const { return headerFontSize_; }
    void SetHeaderFontSize(double size) { headerFontSize_ = size; }
    /// The records as the rows show them, ordered when a sort is set: a list of the grid's
    /// own, made from the rows when asked and new after every change of records or order
    /// (null before any records). Assigning shows the given records (without copying them),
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
    /// The order each column shows, by column position.
    const std::map<std::int32_t, SortOrder>& SortOrders() const { return sortOrders_; }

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
    /// What the record list reads: the records seen through the grid's order.
    const std::shared_ptr<RecordRows>& Rows() const { return rows_; }
    /// Generations of the columns and of the rows' look; a reused row compares them with the
    /// ones it was built with and catches up.
    std::uint64_t ColumnsVersion() const { return columnsVersion_; }
    std::uint64_t LookVersion() const { return lookVersion_; }
    /// Heap bytes the grid holds per its records (the order and the position index), not
    /// counting the records.
    std::size_t RecordHeapBytes() const
    {
        return rows_->HeapBytes() + recordPositions_.HeapBytes();
    }

    /// What the record list reads from a PagedRecordSource (null for a collection).
    const std::shared_ptr<PagedRows>& Paged() const { return paged_; }
    /// Shows the rows of `source` (null: stops reading the current one).
    void ShowPaged(const std::shared_ptr<PagedRecordSource>& source);
    /// Gives the paged rows the order SortState names (none when it names no sortable column).
    void ApplyPagedSort();

    void BuildLayout();
    void CreateRecordList(std::int32_t listCachingStrategy);
    void OnRecordSourceChanged(const tk::Value& oldValue, const tk::Value& newValue);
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
        std::size_t added, const std::pair<std::string, bool>& key);
    /// The rows changed: the record list rebinds the rows it shows.
    void RowsChanged();
    /// Repaints the rows the list shows with the grid's current look.
    void RestyleRows();
    /// The records ordered by `spec`, or nothing when it stops early (no records, no such
    /// column, column not sortable) or, when `failQuietly`, would fail.
    std::optional<std::vector<std::uint32_t>> OrderFor(
        const SortSpec& spec, std::span<const std::uint32_t> previous, bool failQuietly) const;
    /// Shows `order` as the rows' order and `spec` on the indicators.
    void ShowOrder(
        const SortSpec& spec, const std::vector<std::uint32_t>& order, bool tiesBySource);
    /// The value path and direction of the sort that orders the rows now, when one does.
    std::optional<std::pair<std::string, bool>> ActiveSortKey() const;
    void OnListSelectionChanged(const tk::SelectedItemChangedEventArgs& e);
    void OnListRefreshRequested(const tk::EventArgs& e);
    void OnHeaderTapped(GridColumn& column);
    void ClearSelectionIfGone();
    /// SortRecords; when `failQuietly`, a sort that would fail leaves the records unsorted
    /// and returns false instead of throwing.
    bool ApplySort(const std::shared_ptr<SortSpec>& spec, bool failQuietly);
    static tk::Value CoerceSortState(tk::BindableObject& bindable, const tk::Value& value);
    void ApplyIconStyle(const tk::Value& style, const tk::BindableProperty& icon);
    std::shared_ptr<tk::Style> HeaderStyle(const std::string& key) const;

    // Setting callbacks.
    static tk::Value CoerceSelectedRowColor(tk::BindableObject& bindable, const tk::Value& value);
    static void OnHeaderFillColorChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnSelectedRowColorChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnLineColorChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnRowColorsChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnRecordSourceChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnColumnsChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static tk::Value CreateColumns(tk::BindableObject& bindable);
    static void OnRowHeightChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnHeaderHeightChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnSelectionEnabledChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static tk::Value CoerceSelectedRecord(tk::BindableObject& bindable, const tk::Value& value);
    static void OnSelectedRecordChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnRefreshCommandChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnIsRefreshingChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnLineThicknessChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnHeaderLinesVisibleChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static bool ValidateSortState(tk::BindableObject& bindable, const tk::Value& value);
    static void OnSortStateChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnAscendingIconStyleChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static tk::Value CoerceAscendingIconStyle(tk::BindableObject& bindable, const tk::Value& value);
    static void OnDescendingIconStyleChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnEmptyViewChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);

    tk::Color headerTextColor_ = tk::Color::Default();
    /// The records and their order, which the record list reads.
    std::shared_ptr<RecordRows> rows_ = std::make_shared<RecordRows>();
    /// InternalRecords as last made from the rows; null when the rows changed since.
    mutable std::shared_ptr<tk::List> internalRecords_;
    /// Positions of the records in rows_->Records().
    RecordPositionIndex recordPositions_;
    /// The sort key the order was made with, and whether equal keys sit in the records' own
    /// order (so one changed record can be placed by binary search).
    std::optional<std::pair<std::string, bool>> sortedBy_;
    bool tiesBySource_ = false;
    /// An order made while SortState was coerced, shown when the new spec is stored.
    std::shared_ptr<SortSpec> pendingSpec_;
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
    /// Set while SortRecords stores its spec, so the change step does not sort again.
    bool storingSortState_ = false;
    /// The rows of a PagedRecordSource, and the subscription to the list's realised rows.
    std::shared_ptr<PagedRows> paged_;
    tk::EventToken realisedToken_ = 0;
    /// Set while a re-fetched copy of the selected record takes its place.
    bool keepingSelection_ = false;
};

} // namespace grid
