// RecordGrid
//
// Index of this file:
// [SECTION] Settings: defaults and change steps
// [SECTION] Construction: header strip, styles, empty-view host, record list
// [SECTION] Header: rebuild, header cells, taps
// [SECTION] Ordering
// [SECTION] Filtering
// [SECTION] Records, selection and refresh
// [SECTION] Columns across: placement, resizing, moving, keys and copying

#include "grid/RecordGrid.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "grid/ColumnStrip.h"
#include "grid/GridRowCell.h"
#include "grid/RecordRows.h"
#include "grid/RecordSorter.h"
#include "grid/RecordTextIndex.h"
#include "grid/RowColorPalette.h"
#include "grid/RowTemplateChooser.h"
#include "grid/ValuePath.h"
#include "toolkit/Binding.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/IPlatform.h"
#include "toolkit/IValueConverter.h"
#include "toolkit/KeyGestureRecognizer.h"
#include "toolkit/NameScope.h"
#include "toolkit/PointerGestureRecognizer.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/lists/SeparatorVisibility.h"
#include "toolkit/views/RowDefinition.h"

// Declares the module whose embedded resources Arrow loads its images from, through
// RGK_RESOURCE_MODULE(grid).
RGK_DECLARE_RESOURCE_MODULE(grid);

namespace grid {

namespace {

// Names under which the grid and its two fixed parts are registered in the grid's name scope.
constexpr const char* gridName = "RecordGridRoot";
constexpr const char* headerName = "RecordGridHeader";
constexpr const char* emptyViewHostName = "RecordGridEmptyViewHost";

// The record list's background (the header fill and line colours are the settings' defaults).
const tk::Color listBackground = tk::Color::White;

/// HeaderFontSize 0 (its default) means "not chosen": the label keeps its default size rather
/// than showing text zero units high.
class HeaderFontSizeConverter : public tk::IValueConverter {
    TK_OBJECT(HeaderFontSizeConverter, tk::IValueConverter)
public:
    // Passes a positive double through unchanged and turns anything else into the label's default
    // font size. A negative size and a value that is not a double are treated like 0. Example:
    // 14.0 stays 14.0, while 0.0 and -3.0 both become FontSizeProperty's default.
    tk::Value Convert(
        const tk::Value& value, const tk::TypeInfo&, const tk::Value&, const std::string&) override
    {
        if (value.Is<double>() && value.As<double>() > 0) {
            return value;
        }
        return tk::Label::FontSizeProperty.DefaultValue();
    }
    tk::Value ConvertBack(
        const tk::Value& value, const tk::TypeInfo&, const tk::Value&, const std::string&) override
    {
        // No reverse mapping: a size written back through the binding reaches HeaderFontSize as it
        // is, not as 0.
        return value;
    }
};

// Static property callbacks get the BindableObject they fired on. This cast assumes that object is
// a RecordGrid, so it may only be used from callbacks registered on the grid's own properties.
RecordGrid& Owner(tk::BindableObject& bindable)
{
    return static_cast<RecordGrid&>(bindable);
}

// PropertyInfo accessors get an untyped pointer. It is read as the grid's tk::Object base and then
// cast down, so the pointer the type system hands in must point at that base.
RecordGrid& Self(const void* self)
{
    return *static_cast<RecordGrid*>(static_cast<tk::Object*>(const_cast<void*>(self)));
}

/// A binding of a header style to a setting of `grid`, found by its registered name.
tk::Value BindToGrid(const RecordGrid& grid, const std::string& path,
    std::shared_ptr<tk::IValueConverter> converter = nullptr)
{
    // The binding's source is the grid itself, not the binding context of the label or cell
    // carrying the style. A header style therefore follows the grid's setting even though the
    // columns take the grid's context.
    auto binding
        = std::make_shared<tk::Binding>(path, tk::BindingMode::Default, std::move(converter));
    binding->SetSource(grid);
    return tk::Value(std::static_pointer_cast<tk::BindingBase>(binding));
}

tk::Value Converted(const tk::TypeInfo& type, std::string_view text)
{
    // Parses the text through the type's own text conversion, as markup would, for example
    // "Center" into LayoutOptions or "*" into a GridLength.
    return type.FromText(text);
}

/// Lets go of long lists of plain records on a thread of its own, once the grid's caller has let
/// go of them too, so that freeing a million references does not hold up the UI thread. One
/// thread serves the process; it is started once and never stopped.
class ListReleaser {
public:
    // Queues the object under the mutex and then wakes the worker. The releaser is created with
    // new on the first call and is never deleted, so the detached thread always has a live object
    // to run on.
    static void Release(std::shared_ptr<const tk::Object> object)
    {
        static auto* releaser = new ListReleaser();
        {
            std::lock_guard lock(releaser->mutex_);
            releaser->lists_.push_back(std::move(object));
        }
        releaser->ready_.notify_one();
    }

private:
    ListReleaser()
    {
        // A detached thread that runs Run for the rest of the process. It is never joined, which
        // matches the releaser never being destroyed.
        std::thread([this] { Run(); }).detach();
    }

    [[noreturn]] void Run()
    {
        using namespace std::chrono_literals;
        while (true) {
            std::shared_ptr<const tk::Object> object;
            {
                std::unique_lock lock(mutex_);
                // The predicate makes the wait return only when a list is queued, even on a
                // spurious wakeup. The lock is released before the slow work below.
                ready_.wait(lock, [this] { return !lists_.empty(); });
                object = std::move(lists_.front());
                lists_.pop_front();
            }
            // The caller usually lets go right after the grid does.
            for (int wait = 0; wait < 500 && object.use_count() > 1; ++wait) {
                // Polls at most 500 times, 1 ms apart, so for about half a second, while the
                // caller still holds a reference. After that this thread lets go anyway, and the
                // last holder frees the list on its own thread.
                std::this_thread::sleep_for(1ms);
            }
            // Drops this thread's reference. When it was the last one, the list and its records
            // are destroyed here, off the UI thread.
            object.reset();
        }
    }

    // Guards lists_, which Release fills on the caller's thread and Run empties on the worker.
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::shared_ptr<const tk::Object>> lists_;
};

/// Lets go of a list the grid no longer shows: a long list of plain records through the
/// releaser, anything else here.
void LetGo(std::shared_ptr<const tk::Object> object)
{
    // A list shorter than 65,536 items, or an object that is not a list, is not queued. The object
    // is then freed on this thread when the parameter goes out of scope at return.
    constexpr std::size_t longList = 1 << 16;
    const auto* list = dynamic_cast<const tk::List*>(object.get());
    if (list == nullptr || list->Count() < longList) {
        return;
    }
    // Objects may have listeners and references bound to the UI thread: only plain records
    // and values are freed elsewhere.
    for (const auto& item : list->Items()) {
        if (!item.IsEmpty()) {
            if (item.Type()->IsObject()) {
                return;
            }
            // Only the first non-empty item decides the kind of list. If it is an object the list
            // stays here; otherwise it goes to the releaser. A list with only empty items also
            // goes.
            break;
        }
    }
    ListReleaser::Release(std::move(object));
}

} // namespace

// [SECTION] Settings: defaults and change steps

std::shared_ptr<RowColorProvider> RecordGrid::Palette(tk::Color color)
{
    // A palette of this single colour, used as a default row colour provider.
    return std::make_shared<RowColorPalette>(std::initializer_list<tk::Color> { color });
}

std::shared_ptr<tk::ImageSource> RecordGrid::Arrow(const char* resource)
{
    // Loads the image from this library's embedded resources, declared at the top of the file.
    return tk::ImageSource::FromResource(resource, RGK_RESOURCE_MODULE(grid));
}

// Registers three reflected properties by name. "HeaderFontSize" and "HeaderTextColor" are the
// names that BindToGrid's header label bindings resolve against the grid.
void RecordGrid::DescribeType(tk::TypeInfo& type)
{
    tk::PropertyInfo textColor;
    textColor.Name = "HeaderTextColor";
    textColor.Type = &tk::TypeOf<tk::Color>();
    textColor.Get = [](const void* self) { return tk::Value(Self(self).HeaderTextColor()); };
    textColor.Set = [](void* self, const tk::Value& value) {
        Self(self).SetHeaderTextColor(value.As<tk::Color>());
    };
    type.AddProperty(std::move(textColor));

    tk::PropertyInfo fontSize;
    fontSize.Name = "HeaderFontSize";
    fontSize.Type = &tk::TypeOf<double>();
    fontSize.Get = [](const void* self) { return tk::Value(Self(self).HeaderFontSize()); };
    fontSize.Set = [](void* self, const tk::Value& value) {
        // A value that does not convert to double is stored as 0.0, which HeaderFontSizeConverter
        // then shows as the label's default size.
        Self(self).SetHeaderFontSize(
            value.ConvertTo(tk::TypeOf<double>()).value_or(tk::Value(0.0)).As<double>());
    };
    type.AddProperty(std::move(fontSize));

    tk::PropertyInfo records;
    records.Name = "InternalRecords";
    records.Type = &tk::List::StaticType();
    records.Get = [](const void* self) { return tk::Value(Self(self).InternalRecords()); };
    records.Set = [](void* self, const tk::Value& value) {
        // The value must hold a List; SetInternalRecords shows it as the grid's records.
        Self(self).SetInternalRecords(value.As<std::shared_ptr<tk::List>>());
    };
    type.AddProperty(std::move(records));
}

tk::Color RecordGrid::CoerceSelectedRowColor(const tk::Color& color)
{
    // Throwing from the coerce step stops the colour from being stored at all while selection is
    // off.
    if (!SelectionEnabled()) {
        throw tk::ArgumentError("SelectedRowColor can only be set while SelectionEnabled is true.");
    }
    return color;
}

// The fill shows on the header itself only while lines are hidden. With lines visible, the
// header's background is LineColor, and the cells (styled with HeaderFillColor) cover it except in
// the spacing and padding gaps, which then read as lines.
void RecordGrid::OnHeaderFillColorChanged(const tk::Color& color)
{
    // headerLayout_ is checked here because it stays null until BuildLayout has run.
    if (headerLayout_ && !HeaderLinesVisible()) {
        headerLayout_->SetBackgroundColor(color);
    }
}

void RecordGrid::OnLineColorChanged(const tk::Color& color)
{
    if (HeaderLinesVisible()) {
        headerLayout_->SetBackgroundColor(color);
    }
    // Bumps lookVersion_ and reapplies the look of every realised row, so row lines take the new
    // colour at once.
    RestyleRows();
}

void RecordGrid::OnColumnsChanged()
{
    // Realised rows compare this version in RebuildIfStale, so bumping it marks every built row as
    // out of date.
    ++columnsVersion_;
    RebuildHeader();
    InvalidatePlacement();
    // The quick filter reads the cells the new columns show.
    textIndex_.reset();
    if (!foldedFilterText_.empty() && rows_->Records()) {
        // A full pass rather than a narrowing one, because the new columns' texts can both reveal
        // and hide rows.
        ApplyFilter(false);
    }
}

std::shared_ptr<ColumnList> RecordGrid::CreateColumns()
{
    return std::make_shared<ColumnList>();
}

void RecordGrid::OnRowHeightChanged(const std::int32_t& height)
{
    recordList_->SetRowHeight(height);
}

void RecordGrid::OnHeaderHeightChanged(const std::int32_t& height)
{
    headerLayout_->SetHeightRequest(height);
}

void RecordGrid::OnSelectionEnabledChanged()
{
    // Goes through CoerceSelectedRecord, which allows an empty record even while selection is off.
    if (!SelectionEnabled() && !SelectedRecord().IsEmpty()) {
        SetSelectedRecord({});
    }
}

// A record the grid does not show becomes an empty selection rather than an error. For a paged
// source, KeyOf must find a fetched row holding that very object. For in-memory rows, the record
// must be in the list and pass the filter. For example, a record hidden by the quick filter is
// coerced to empty.
tk::Value RecordGrid::CoerceSelectedRecord(const tk::Value& record)
{
    if (!SelectionEnabled() && !record.IsEmpty()) {
        throw tk::ArgumentError("SelectedRecord can only be set while SelectionEnabled is true.");
    }
    if (paged_) {
        return paged_->KeyOf(record) ? record : tk::Value();
    }
    if (!rows_->Records()) {
        return {};
    }
    // PositionOfRecord gives -1 for a record not in the list; Shows is false for a position the
    // filter hides.
    std::int32_t position = rows_->PositionOfRecord(record);
    return position >= 0 && rows_->Shows(static_cast<std::uint32_t>(position)) ? record
                                                                               : tk::Value();
}

void RecordGrid::OnSelectedRecordChanged(const tk::Value& record)
{
    if (paged_) {
        // Tells the paged rows the key, so that a later fetch of the same key in a new object
        // re-selects it through SelectedRecordFetched.
        paged_->SetSelected(record, paged_->KeyOf(record));
    }
    // Skipping the set when the list already holds this object keeps the list from raising
    // ItemSelected again, which would call back into OnListSelectionChanged.
    if (!recordList_->SelectedItem().SameObject(record)) {
        recordList_->SetSelectedItem(record);
    }
}

void RecordGrid::OnRefreshCommandChanged(const std::shared_ptr<tk::Command>& command)
{
    // Pull to refresh is offered only while a command is set.
    recordList_->SetIsPullToRefreshEnabled(command != nullptr);
    recordList_->SetRefreshCommand(command);
}

void RecordGrid::OnIsRefreshingChanged(const bool& refreshing)
{
    recordList_->SetIsRefreshing(refreshing);
}

void RecordGrid::OnLineThicknessChanged(const tk::Thickness& thickness)
{
    // Half of the horizontal thickness goes between header cells and also around them. For
    // example, a HorizontalThickness of 4 gives 2 units of spacing and 2 of padding on each side,
    // and the header background shows through those gaps as lines.
    double spacing = thickness.HorizontalThickness() / 2;
    headerLayout_->SetColumnSpacing(spacing);
    headerLayout_->SetPadding(tk::Thickness(spacing));
    RestyleRows();
}

void RecordGrid::OnHeaderLinesVisibleChanged(const bool& visible)
{
    // Swaps the header background between the line colour (lines visible) and the fill colour
    // (lines hidden), matching OnHeaderFillColorChanged and OnLineColorChanged.
    headerLayout_->SetBackgroundColor(visible ? LineColor() : HeaderFillColor());
}

void RecordGrid::SortBy(std::size_t columnIndex, SortOrder order)
{
    // No column list reaches a position past the 32-bit range; refuse it as SetSortState
    // refuses a column past the end, rather than letting it wrap to another column.
    if (columnIndex > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        // Example: an index of 2,147,483,648 would become negative when cast to int32 and name no
        // column, so it is refused here with the same message ValidateSortState's refusal carries.
        throw tk::ArgumentError(
            "Value is an invalid value for " + SortStateProperty.PropertyName() + ".");
    }
    SetSortState(std::make_shared<SortSpec>(static_cast<std::int32_t>(columnIndex), order));
}

// Accepts an empty value and any spec while there are no columns yet; markup may set the sort
// before the columns. Once columns exist, the position must be in range and its column Sortable,
// otherwise the set is refused.
bool RecordGrid::ValidateSortState(tk::BindableObject& bindable, const tk::Value& value)
{
    if (value.IsEmpty()) {
        return true;
    }
    auto spec = value.As<std::shared_ptr<SortSpec>>();
    auto columns = Owner(bindable).Columns();
    if (!columns || columns->Count() == 0) {
        return true;
    }
    // A negative position names no column either.
    if (spec->ColumnIndex() < 0
        || static_cast<std::size_t>(spec->ColumnIndex()) >= columns->Count()) {
        return false;
    }
    return columns->At(static_cast<std::size_t>(spec->ColumnIndex()))->Sortable();
}

// Clears any earlier prepared order first, so a stale order can never match a later value. It does
// nothing while StoreSortSettings writes, or when the plan stops early. A refused plan throws from
// the coerce step, so nothing is stored. For in-memory rows the order is computed from the current
// order here, and the value object is remembered. The changed callback then shows this order
// instead of sorting a second time.
void RecordGrid::PrepareOrder(std::span<const SortKey> keys, const tk::Value& stored)
{
    pendingValue_.reset();
    pendingOrder_.clear();
    if (keys.empty() || storingSortState_) {
        return;
    }
    auto plan = PlanSort(keys);
    if (plan.Result == SortPlan::Verdict::Refuse) {
        throw tk::InvalidOperationError(plan.Refusal);
    }
    // Order now, so that keys which do not compare refuse the value before it is stored; the
    // engine orders the rows of a paged source when the value is stored.
    if (plan.Result == SortPlan::Verdict::Order && !paged_) {
        // OrderBy can throw for keys that do not compare. Because this runs during coercion, the
        // property keeps its old value.
        pendingOrder_ = OrderBy(plan, rows_->Order().ToVector());
        pendingValue_ = stored.AsObject();
    }
}

// A new spec object gets its order prepared. Reassigning the current object reaches no changed
// callback (they return on the same object), so here it is only checked for a refusal.
tk::Value RecordGrid::CoerceSortState(tk::BindableObject& bindable, const tk::Value& value)
{
    // Refuse, before it is stored, a spec that ordering would reject, so that a failed
    // assignment leaves SortState as it was, like the records and the indicators.
    auto& grid = Owner(bindable);
    auto spec = value.As<std::shared_ptr<SortSpec>>();
    std::vector<SortKey> keys;
    if (spec) {
        keys.push_back({ spec->ColumnIndex(), spec->Order() });
    }
    if (!value.SameObject(grid.GetValue(SortStateProperty))) {
        grid.PrepareOrder(keys, value);
    } else if (!keys.empty() && !grid.storingSortState_
        && grid.PlanSort(keys).Result == SortPlan::Verdict::Refuse) {
        throw tk::InvalidOperationError(grid.PlanSort(keys).Refusal);
    }
    return value;
}

// Ignores reassigning the same object and the grid's own writes from StoreSortSettings. When the
// stored spec is the one PrepareOrder ordered for, that order is shown; otherwise the rows are
// sorted now. In both cases SortKeys is then made to agree. A cleared spec leaves the rows as they
// are and stores an empty key list.
void RecordGrid::OnSortStateChanged(
    tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue)
{
    auto& grid = Owner(bindable);
    if (oldValue.SameObject(newValue) || grid.storingSortState_) {
        return;
    }
    // Clearing the sort leaves the rows in their current order.
    auto spec = newValue.As<std::shared_ptr<SortSpec>>();
    std::vector<SortKey> keys;
    if (spec) {
        keys.push_back({ spec->ColumnIndex(), spec->Order() });
        if (grid.pendingValue_ == spec) {
            grid.pendingValue_.reset();
            // True only when the rows were still in source order before this sort. ShowOrder
            // records it, and UpdateSortedRows places changed records into the order by key alone
            // only when it is set.
            bool tiesBySource = !grid.rows_->IsOrdered();
            grid.ShowOrder(keys, std::exchange(grid.pendingOrder_, {}), tiesBySource);
        } else {
            grid.ApplySort(keys, false);
        }
    }
    grid.StoreSortSettings(spec, std::make_shared<SortKeyList>(std::move(keys)));
}

// Refuses a list that names a column twice, checking each key against all earlier ones. For
// example, keys on columns 1, 3, 1 fail at the third key. Each position must also name a sortable
// column once columns exist.
bool RecordGrid::ValidateSortKeys(tk::BindableObject& bindable, const tk::Value& value)
{
    if (value.IsEmpty()) {
        return true;
    }
    const auto& keys = value.As<std::shared_ptr<SortKeyList>>()->Keys();
    auto columns = Owner(bindable).Columns();
    for (std::size_t k = 0; k < keys.size(); ++k) {
        auto column = keys[k].ColumnIndex;
        for (std::size_t earlier = 0; earlier < k; ++earlier) {
            if (keys[earlier].ColumnIndex == column) {
                return false;
            }
        }
        // As SortState: positions are checked against columns once there are any.
        if (columns && columns->Count() > 0
            && (column < 0 || static_cast<std::size_t>(column) >= columns->Count()
                || !columns->At(static_cast<std::size_t>(column))->Sortable())) {
            return false;
        }
    }
    return true;
}

tk::Value RecordGrid::CoerceSortKeys(tk::BindableObject& bindable, const tk::Value& value)
{
    auto& grid = Owner(bindable);
    // Only a new list object is prepared. A null list prepares with no keys, which just clears any
    // pending order.
    if (!value.SameObject(grid.GetValue(SortKeysProperty))) {
        auto keys = value.As<std::shared_ptr<SortKeyList>>();
        grid.PrepareOrder(keys ? keys->Keys() : std::vector<SortKey> {}, value);
    }
    return value;
}

// Mirrors OnSortStateChanged for several keys. The first key becomes the single-key SortState, and
// an empty or null list stores a null SortState and leaves the rows in their order.
void RecordGrid::OnSortKeysChanged(
    tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue)
{
    auto& grid = Owner(bindable);
    if (oldValue.SameObject(newValue) || grid.storingSortState_) {
        return;
    }
    // No keys leave the rows in their current order, as clearing SortState does.
    auto list = newValue.As<std::shared_ptr<SortKeyList>>();
    std::shared_ptr<SortSpec> first;
    if (list && !list->Empty()) {
        const auto& keys = list->Keys();
        if (grid.pendingValue_ == list) {
            grid.pendingValue_.reset();
            bool tiesBySource = !grid.rows_->IsOrdered();
            grid.ShowOrder(keys, std::exchange(grid.pendingOrder_, {}), tiesBySource);
        } else {
            grid.ApplySort(keys, false);
        }
        first = std::make_shared<SortSpec>(keys.front().ColumnIndex, keys.front().Order);
    }
    grid.StoreSortSettings(first, list);
}

void RecordGrid::OnTextOrderChanged()
{
    // Ordered rows take the new text order at once; a sort that cannot apply leaves them.
    if (rows_->IsOrdered()) {
        // Quiet: keys that no longer compare under the new text order keep the rows as they were
        // instead of throwing.
        ApplySort(CurrentKeys(), true);
    }
}

// The flag makes both sort properties' coerce and changed callbacks step aside while the two
// values are brought into line. It is cleared before rethrowing, so a failed write does not leave
// later sorts skipped. Each property is written only when it holds a different object.
void RecordGrid::StoreSortSettings(
    const std::shared_ptr<SortSpec>& spec, const std::shared_ptr<SortKeyList>& keys)
{
    storingSortState_ = true;
    try {
        if (!GetValue(SortStateProperty).SameObject(tk::Value(spec))) {
            SetSortState(spec);
        }
        if (!GetValue(SortKeysProperty).SameObject(tk::Value(keys))) {
            SetSortKeys(keys);
        }
    } catch (...) {
        storingSortState_ = false;
        throw;
    }
    storingSortState_ = false;
}

std::vector<SortKey> RecordGrid::CurrentKeys() const
{
    auto keys = SortKeys();
    // The sort keys as stored in SortKeys, or none when it is null.
    return keys ? keys->Keys() : std::vector<SortKey> {};
}

void RecordGrid::OnAscendingIconStyleChanged(const std::shared_ptr<tk::Style>& style)
{
    // Copies the style's image into AscendingIcon, which ShowOrder falls back to when an
    // indicator's style has no Source setter of its own.
    ApplyIconStyle(style, AscendingIconProperty);
}

tk::Value RecordGrid::CoerceAscendingIconStyle(tk::BindableObject&, const tk::Value& value)
{
    // Any style is accepted as it is; ApplyIconStyle reads it once it is stored.
    return value;
}

void RecordGrid::OnDescendingIconStyleChanged(const std::shared_ptr<tk::Style>& style)
{
    ApplyIconStyle(style, DescendingIconProperty);
}

// Takes the first Image::Source setter of the style and stores its value in the icon property.
// Text is parsed as an image source, and an image source or an empty value is stored as it is. A
// style without such a setter leaves the icon unchanged.
void RecordGrid::ApplyIconStyle(
    const std::shared_ptr<tk::Style>& style, const tk::BindableProperty& icon)
{
    // Clearing the style keeps the current icon: there is no setter to read.
    if (!style) {
        return;
    }
    auto setter = std::find_if(style->Setters.begin(), style->Setters.end(),
        [](const tk::Setter& s) { return s.Property == &tk::Image::SourceProperty; });
    if (setter == style->Setters.end()) {
        return;
    }
    const tk::Value& source = setter->Value;
    // A bound source has no image of its own to take; the style keeps following its binding.
    if (source.Is<std::shared_ptr<tk::BindingBase>>()) {
        return;
    }
    if (source.Is<std::string>()) {
        SetValue(icon, Converted(tk::ImageSource::StaticType(), source.AsString()));
        return;
    }
    if (!source.IsEmpty() && !source.Is<std::shared_ptr<tk::ImageSource>>()) {
        source.ThrowCast(tk::ImageSource::StaticType());
    }
    SetValue(icon, source);
}

void RecordGrid::OnEmptyViewChanged(
    const std::shared_ptr<tk::View>& oldView, const std::shared_ptr<tk::View>& newView)
{
    // While rows are filtered away and a FilteredEmptyView exists, the host keeps showing that
    // view. UpdateEmptyView switches to the new EmptyView once the filter no longer hides
    // everything.
    if (oldView != newView && !(FilteredAway() && FilteredEmptyView())) {
        emptyViewHost_->SetContent(newView);
    }
}

// Tries the filter on every current record before it is stored, so a filter that throws is refused
// with a message naming the cause. The filter's answers here are discarded; filtering happens in
// OnRowFilterChanged.
std::shared_ptr<RecordFilter> RecordGrid::CoerceRowFilter(
    const std::shared_ptr<RecordFilter>& filter)
{
    // Put every record to it before it is stored, so that one that throws is refused with
    // nothing changed.
    if (filter && rows_->Records()) {
        try {
            for (const auto& record : rows_->Records()->Items()) {
                filter->Accepts(record);
            }
        } catch (const std::exception& error) {
            throw tk::ArgumentError(std::string("RowFilter failed on a record: ") + error.what());
        } catch (...) {
            throw tk::ArgumentError("RowFilter failed on a record.");
        }
    }
    return filter;
}

void RecordGrid::OnRowFilterChanged()
{
    // A new filter gets a fresh chance: rows judged by the old one's failure are filtered again by
    // it.
    rowFilterFailed_ = false;
    if (rows_->Records()) {
        ApplyFilter(false);
    }
}

// A paged source passes the text to the engine unfolded. In-memory rows compare case-folded texts,
// so changing only the case does nothing. Example: "ab" then "abc" narrows the shown rows; "abc"
// then "ab", or "" then "a", filters all rows again.
void RecordGrid::OnFilterTextChanged(
    tk::BindableObject& bindable, const tk::Value&, const tk::Value& newValue)
{
    auto& grid = Owner(bindable);
    // The engine filters the rows of a paged source (its WHERE).
    if (grid.paged_) {
        grid.paged_->SetFilter(newValue.As<std::string>());
        return;
    }
    std::string previous = std::exchange(
        grid.foldedFilterText_, RecordTextIndex::FoldCase(newValue.As<std::string>()));
    if (!grid.rows_->Records() || previous == grid.foldedFilterText_) {
        return;
    }
    // A text that extends the one before can only hide rows shown now.
    bool narrow = !previous.empty() && grid.foldedFilterText_.starts_with(previous);
    grid.ApplyFilter(narrow);
}

// [SECTION] Construction: header strip, styles, empty-view host, record list

RecordGrid::RecordGrid()
    : RecordGrid(1)
{
}

// BuildLayout adds the header and the empty-view host first, and the list comes after them, placed
// in row 1. The default constructor passes 1 as the list's caching strategy.
RecordGrid::RecordGrid(std::int32_t listCachingStrategy)
    : rows_(std::make_shared<RecordRows>())
{
    BuildLayout();
    sortOrders_.clear();
    CreateRecordList(listCachingStrategy);
}

RecordGrid::RecordGrid(tk::ListViewCachingStrategy listCachingStrategy)
    : RecordGrid(static_cast<std::int32_t>(listCachingStrategy))
{
}

RecordGrid::~RecordGrid()
{
    // Detaches the paged rows' callbacks and the realised-rows handler, since the rows may outlive
    // the grid and must not call into it.
    ShowPaged(nullptr);
    // Columns may outlive the grid too.
    for (auto& [column, token] : widthWatches_) {
        // Only columns still alive are reached through their ObjectRef; for those the width
        // handler is removed by its token.
        if (auto* watched = static_cast<GridColumn*>(column.Get())) {
            watched->WidthChanged.Remove(token);
        }
    }
    // The source collection may outlive the grid: stop following it.
    if (auto source = RecordSource().AsObject()) {
        if (auto* notifier = dynamic_cast<tk::INotifyCollectionChanged*>(source.get())) {
            notifier->CollectionChanged().Remove(sourceChangesToken_);
        }
    }
}

void RecordGrid::BuildLayout()
{
    // The header strip, the empty-view host and the header's style dictionary are registered or
    // attached here, before any column exists; RebuildHeader fills the strip later.
    auto header = std::make_shared<ColumnStrip>();
    header->SetOwner(*this);
    auto emptyViewHost = std::make_shared<tk::ContentView>();
    auto styles = std::make_shared<tk::ResourceDictionary>();

    // Uses the grid's existing name scope when markup gave it one, else creates one, so the three
    // names are always findable from the grid.
    auto scope = tk::NameScope::GetNameScope(*this);
    if (!scope) {
        scope = std::make_shared<tk::NameScope>();
        tk::NameScope::SetNameScope(*this, scope);
    }
    scope->RegisterName(gridName, *this);
    scope->RegisterName(headerName, *header);
    scope->RegisterName(emptyViewHostName, *emptyViewHost);
    headerLayout_ = header;
    emptyViewHost_ = emptyViewHost;
    // The styles live on the header's resources, so they reach only header cells, labels and
    // indicators, not the rows.
    header->SetResources(styles);

    const auto& layoutOptions = tk::TypeOf<tk::LayoutOptions>();
    auto headerLabel = std::make_shared<tk::Style>(tk::Label::StaticType());
    // The header label style: font size through the converter (0 means default), bold, centred
    // both ways, text colour from the grid, and word wrap for long titles.
    headerLabel->Setters = {
        { &tk::Label::FontSizeProperty,
            BindToGrid(*this, "HeaderFontSize", std::make_shared<HeaderFontSizeConverter>()) },
        { &tk::Label::FontAttributesProperty, Converted(tk::TypeOf<tk::FontAttributes>(), "Bold") },
        { &tk::View::HorizontalOptionsProperty, Converted(layoutOptions, "Center") },
        { &tk::View::VerticalOptionsProperty, Converted(layoutOptions, "Center") },
        { &tk::Label::TextColorProperty, BindToGrid(*this, "HeaderTextColor") },
        { &tk::Label::LineBreakModeProperty, tk::Value(tk::LineBreakMode::WordWrap) },
    };
    styles->Add(HeaderLabelStyleKey, tk::Value(headerLabel));

    auto headerCell = std::make_shared<tk::Style>(tk::Grid::StaticType());
    headerCell->Setters = { { &tk::VisualElement::BackgroundColorProperty,
        BindToGrid(*this, HeaderFillColorProperty.PropertyName()) } };
    // The only style here added without a key. Its background follows HeaderFillColor.
    styles->Add(headerCell);

    auto sortIcon = std::make_shared<tk::Style>(tk::Image::StaticType());
    sortIcon->Setters = {
        { &tk::Image::AspectProperty, tk::Value(tk::Aspect::AspectFill) },
        { &tk::View::HorizontalOptionsProperty, Converted(layoutOptions, "Center") },
        { &tk::View::VerticalOptionsProperty, Converted(layoutOptions, "Center") },
        { &tk::VisualElement::HeightRequestProperty, tk::Value(5.0) },
        { &tk::VisualElement::WidthRequestProperty, tk::Value(9.0) },
        { &tk::View::MarginProperty, tk::Value(tk::Thickness(0, 0, 4, 0)) },
    };
    styles->Add(SortIconStyleKey, tk::Value(sortIcon));

    // Builds one style per sort direction, each based on the shared icon style and with its image
    // bound to the grid's AscendingIcon or DescendingIcon. It is stored under the style property's
    // name, which ShowOrder reads when the grid's own style property is empty.
    for (const auto* icon : { &AscendingIconProperty, &DescendingIconProperty }) {
        auto iconStyle = std::make_shared<tk::Style>(tk::Image::StaticType());
        iconStyle->BasedOn = styles->Get(SortIconStyleKey).As<std::shared_ptr<tk::Style>>();
        iconStyle->Setters
            = { { &tk::Image::SourceProperty, BindToGrid(*this, icon->PropertyName()) } };
        const auto& styleProperty = icon == &AscendingIconProperty ? AscendingIconStyleProperty
                                                                   : DescendingIconStyleProperty;
        styles->Add(styleProperty.PropertyName(), tk::Value(iconStyle));
    }

    SetPadding(tk::Thickness(0));
    SetRowSpacing(0);
    // Row 0 sizes to the header and row 1 takes the rest, for the record list.
    RowDefinitions()->Add(tk::Value(std::make_shared<tk::RowDefinition>(
        Converted(tk::TypeOf<tk::GridLength>(), "Auto").As<tk::GridLength>())));
    RowDefinitions()->Add(tk::Value(std::make_shared<tk::RowDefinition>(
        Converted(tk::TypeOf<tk::GridLength>(), "*").As<tk::GridLength>())));
    header->SetRowSpacing(0);
    // Presses, moves, releases and wheel turns over the header all go to OnHeaderPointer, which
    // resizes, moves or sorts columns.
    auto pointer = std::make_shared<tk::PointerGestureRecognizer>();
    pointer->PointerChanged.Add(
        [this](tk::Object&, const tk::PointerEventArgs& e) { OnHeaderPointer(e); });
    header->AddGestureRecognizer(pointer);
    Children().Add(tk::Value(header));
    // The empty view takes a row of its own below the list, which exists only while the
    // host is visible (the grid layout skips hidden children).
    tk::Grid::SetRow(*emptyViewHost, 2);
    // Hidden at first; UpdateEmptyView decides when it shows.
    emptyViewHost->SetIsVisible(Converted(tk::TypeOf<bool>(), "False").As<bool>());
    Children().Add(tk::Value(emptyViewHost));
}

// The list gets its rows later: RowsChanged binds rows_, and ShowPaged binds the paged rows. Its
// selection, refresh, key and sideways scroll events are routed into the grid here.
void RecordGrid::CreateRecordList(std::int32_t listCachingStrategy)
{
    auto list = std::make_shared<tk::ListView>(listCachingStrategy);
    recordList_ = list;
    list->SetBackgroundColor(listBackground);
    list->SetItemTemplate(std::make_shared<RowTemplateChooser>());
    // The grid draws its own lines between rows.
    list->SetSeparatorVisibility(tk::SeparatorVisibility::None);
    list->ItemSelected.Add([this](tk::Object&, const tk::SelectedItemChangedEventArgs& e) {
        OnListSelectionChanged(e);
    });
    list->Refreshing.Add(
        [this](tk::Object&, const tk::EventArgs& e) { OnListRefreshRequested(e); });
    list->KeyPressed.Add([this](tk::Object&, const tk::ListKeyEventArgs& key) {
        // Once a handler has taken the key, HandleKey is not called at all, thanks to the
        // short-circuit.
        key.Handled = key.Handled || HandleKey(key);
    });
    list->SidewaysScrollRequested.Add([this](tk::Object&, const tk::SidewaysScrollEventArgs& e) {
        double before = HorizontalOffset();
        // Capped at MaximumOffset here and at 0 by CoerceHorizontalOffset. Handled only if the
        // offset moved, so at an edge the scroll is left to others. Example: offset 290, maximum
        // 300, delta 40 gives 300 and is handled; the next 40 leaves 300 and is not.
        SetHorizontalOffset(std::min(before + e.Delta, placement_.MaximumOffset()));
        e.Handled = HorizontalOffset() != before;
    });
    // The list's row height follows the grid's RowHeight through a binding whose source is the
    // grid.
    auto rowHeight = std::make_shared<tk::Binding>(RowHeightProperty.PropertyName());
    rowHeight->SetSource(*this);
    list->SetBinding(tk::ListView::RowHeightProperty, rowHeight);
    tk::Grid::SetRow(*list, 1);
    Children().Add(tk::Value(list));
}

void RecordGrid::OnParentSet()
{
    tk::Grid::OnParentSet();
    // Rebuilt once the grid is placed, so header cells get styles and bindings in their final
    // tree.
    RebuildHeader();
}

void RecordGrid::OnBindingContextChanged()
{
    tk::Grid::OnBindingContextChanged();
    PropagateBindingContext();
}

// [SECTION] Header: rebuild, header cells, taps

void RecordGrid::PropagateBindingContext()
{
    // Columns take the grid's binding context, so bindings in their headers resolve against the
    // same data as the grid.
    auto columns = Columns();
    if (!columns) {
        return;
    }
    tk::Value context = BindingContext();
    for (const auto& item : columns->Items()) {
        item.As<std::shared_ptr<GridColumn>>()->SetBindingContext(context);
    }
}

std::shared_ptr<tk::Style> RecordGrid::HeaderStyle(const std::string& key) const
{
    // The style stored under `key` in the header's resources, or null when the key holds none.
    return headerLayout_->Resources()->Get(key).As<std::shared_ptr<tk::Style>>();
}

// Checks for repeated columns before anything is cleared, so a refused list leaves the old header
// intact. Example: columns [A, B, A] fail at position 2, whose first occurrence is 0. Then each
// column gets a definition with its width, a new cell and a None sort entry; ShowOrder restores
// the indicators afterwards.
void RecordGrid::RebuildHeader()
{
    PropagateBindingContext();
    auto columns = Columns();
    // Each column owns the views of its header cell, so it may appear only once; refuse a
    // repeated column before the header is touched.
    if (columns) {
        for (std::size_t i = 0; i < columns->Count(); ++i) {
            auto first = columns->IndexOf(*columns->At(i));
            if (static_cast<std::size_t>(first) != i) {
                throw tk::ArgumentError("An item with the same key has already been added. Key: "
                    + std::to_string(first) + " (a column occurs twice in Columns).");
            }
        }
    }
    headerLayout_->Children().Clear();
    headerLayout_->ColumnDefinitions()->Clear();
    sortOrders_.clear();
    WatchColumnWidths();

    auto thickness = LineThickness();
    // Line thickness pads the top and sides of the header but not the bottom, where the rows
    // begin.
    headerLayout_->SetPadding(tk::Thickness(thickness.Left, thickness.Top, thickness.Right, 0));
    headerLayout_->SetColumnSpacing(thickness.HorizontalThickness() / 2);
    if (!columns) {
        return;
    }
    for (std::size_t i = 0; i < columns->Count(); ++i) {
        auto column = columns->At(i);
        headerLayout_->ColumnDefinitions()->Add(
            tk::Value(std::make_shared<tk::ColumnDefinition>(column->Width())));
        auto cell = CreateHeaderCell(*column);
        headerLayout_->Children().Add(tk::Value(cell));
        // After the duplicate check this index is always i.
        tk::Grid::SetColumn(*cell, columns->IndexOf(*column));
        sortOrders_.emplace(static_cast<std::int32_t>(i), SortOrder::None);
    }
}

// The label style comes from the column first, then the grid's HeaderLabelStyle, then the built-in
// style. Tap and key recognizers are added only if sorting was enabled when the header was built.
// They capture the column by ObjectRef, so a gesture after the column is gone does nothing.
std::shared_ptr<tk::Grid> RecordGrid::CreateHeaderCell(GridColumn& column)
{
    auto labelStyle = column.HeaderTextStyle();
    if (!labelStyle) {
        labelStyle = HeaderLabelStyle();
    }
    if (!labelStyle) {
        labelStyle = HeaderStyle(HeaderLabelStyleKey);
    }
    column.HeaderLabel()->SetStyle(labelStyle);

    auto cell = std::make_shared<tk::Grid>();
    cell->SetColumnSpacing(0);
    // Cell column 0 stretches for the title; column 1 sizes to the indicator.
    cell->ColumnDefinitions()->Add(
        tk::Value(std::make_shared<tk::ColumnDefinition>(tk::GridLength::Star(1.0))));
    cell->ColumnDefinitions()->Add(
        tk::Value(std::make_shared<tk::ColumnDefinition>(tk::GridLength::Auto())));
    if (SortingEnabled()) {
        const auto& indicator = column.SortIndicator();
        indicator->SetStyle(HeaderStyle(SortIconStyleKey));
        cell->Children().Add(tk::Value(indicator));
        tk::Grid::SetColumn(*indicator, 1);
        auto tap = std::make_shared<tk::TapGestureRecognizer>();
        tap->Tapped.Add(
            [this, columnRef = tk::ObjectRef(column)](tk::Object&, const tk::EventArgs&) {
                if (auto* tapped = static_cast<GridColumn*>(columnRef.Get())) {
                    OnHeaderTapped(*tapped);
                }
            });
        cell->AddGestureRecognizer(tap);
        // A header cell that takes the focus also takes the column's resize and move keys.
        auto keys = std::make_shared<tk::KeyGestureRecognizer>();
        keys->KeyPressed.Add(
            [this, columnRef = tk::ObjectRef(column)](tk::Object&, const tk::KeyEventArgs& key) {
                if (auto* focused = static_cast<GridColumn*>(columnRef.Get())) {
                    key.Handled = key.Handled || OnHeaderKey(*focused, key);
                }
            });
        cell->AddGestureRecognizer(keys);
    }
    cell->Children().Add(tk::Value(column.HeaderLabel()));
    if (SortingEnabled()) {
        // The rank of a key among several, after the arrow; hidden (and so no wider than nothing)
        // while at most one column orders the rows. Added after the title, so that assistive tools
        // read the title first.
        cell->ColumnDefinitions()->Add(
            tk::Value(std::make_shared<tk::ColumnDefinition>(tk::GridLength::Auto())));
        const auto& rank = column.SortRankLabel();
        rank->SetFontSize(9);
        rank->SetVerticalOptions(tk::LayoutOptions::Center);
        rank->SetMargin(tk::Thickness(0, 0, 4, 0));
        rank->SetIsVisible(false);
        cell->Children().Add(tk::Value(rank));
        tk::Grid::SetColumn(*rank, 2);
    }
    return cell;
}

// Ignores columns no longer in the list and unsortable ones. With Shift, the tapped column's key
// is flipped in place or appended as ascending, keeping the others. Without Shift it becomes the
// only key, flipped from its current order, and None becomes Ascending. Example: column 2
// ascending, tapped, becomes descending; tapped again, ascending.
void RecordGrid::OnHeaderTapped(GridColumn& column)
{
    auto columns = Columns();
    std::int32_t position = columns ? columns->IndexOf(column) : -1;
    if (position < 0 || !column.Sortable()) {
        return;
    }
    // Without a current platform (as in tests) no modifier counts as held.
    bool adding = tk::Platform::HasCurrent()
        && tk::HasModifier(tk::Platform::Current().HeldModifiers(), tk::KeyModifiers::Shift);
    auto flipped = [](SortOrder order) {
        return order == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    };
    std::vector<SortKey> keys;
    if (adding) {
        keys = CurrentKeys();
        auto key = std::find_if(keys.begin(), keys.end(),
            [position](const SortKey& k) { return k.ColumnIndex == position; });
        if (key != keys.end()) {
            key->Order = flipped(key->Order);
        } else {
            keys.push_back({ position, SortOrder::Ascending });
        }
    } else {
        auto current = sortOrders_.find(position);
        keys.push_back({ position,
            flipped(current != sortOrders_.end() ? current->second : SortOrder::None) });
    }
    // A tap is user input with no caller to report to: one that ordering would refuse
    // (sorting switched off after the header was built, a column without a value path) is
    // ignored rather than thrown into the platform's event loop.
    if (PlanSort(keys).Result == SortPlan::Verdict::Refuse) {
        return;
    }
    try {
        if (adding) {
            SetSortKeys(std::make_shared<SortKeyList>(std::move(keys)));
        } else {
            // Only the first key matters here; without Shift, keys holds exactly one.
            SetSortState(std::make_shared<SortSpec>(keys.front().ColumnIndex, keys.front().Order));
        }
    } catch (const tk::ArgumentError&) {
        // Keys that do not compare: the sort is refused and nothing changed.
    }
}

// [SECTION] Ordering

bool RecordGrid::SortRecords(const std::shared_ptr<SortSpec>& spec)
{
    // A single-key sort that throws when ordering is refused. It returns false when the plan stops
    // early, and stores SortState and SortKeys only after the order was shown.
    if (!spec) {
        return false;
    }
    SortKey key { spec->ColumnIndex(), spec->Order() };
    if (!ApplySort(std::span(&key, 1), false)) {
        return false;
    }
    StoreSortSettings(spec, std::make_shared<SortKeyList>(std::initializer_list<SortKey> { key }));
    return true;
}

RecordGrid::SortPlan RecordGrid::PlanSort(std::span<const SortKey> keys) const
{
    // Stops early, in this order: no records or keys, a key on no column or on a column that is
    // not sortable; then refused: sorting disabled, a key on a column without a value path.
    SortPlan plan;
    auto columns = Columns();
    // A paged source counts as records even though none are in memory.
    if ((!rows_->Records() && !paged_) || !columns || keys.empty()) {
        return plan;
    }
    for (const auto& key : keys) {
        if (key.ColumnIndex < 0 || static_cast<std::size_t>(key.ColumnIndex) >= columns->Count()
            || !columns->At(static_cast<std::size_t>(key.ColumnIndex))->Sortable()) {
            return plan;
        }
    }
    plan.Result = SortPlan::Verdict::Refuse;
    if (!SortingEnabled()) {
        plan.Refusal = "Sorting is disabled: SortingEnabled is false.";
        return plan;
    }
    for (const auto& key : keys) {
        auto column = columns->At(static_cast<std::size_t>(key.ColumnIndex));
        auto path = column->ValuePath();
        if (!path) {
            plan.Refusal = "Column " + std::to_string(key.ColumnIndex)
                + " has no ValuePath to sort the records by.";
            // A refused plan carries no keys, so no caller can order by a partial set.
            plan.Keys.clear();
            return plan;
        }
        // A column's own text order wins over the grid's; only the Culture order sets the key's
        // culture flag.
        auto textOrder = column->TextOrder().value_or(TextOrder());
        plan.Keys.push_back(
            { *path, key.Order == SortOrder::Descending, textOrder == grid::TextOrder::Culture });
    }
    plan.Result = SortPlan::Verdict::Order;
    return plan;
}

// Sorts the positions of `previous` by the plan's keys. When the sorter reports the records as
// distinct, the rows are told so and colour rows without the position index.
std::vector<std::uint32_t> RecordGrid::OrderBy(
    const SortPlan& plan, std::span<const std::uint32_t> previous) const
{
    bool distinct = false;
    auto order = RecordSorter::Sort(*rows_->Records(), previous, plan.Keys, &distinct);
    // Rows of records known to be there once each are coloured without the position index.
    if (distinct) {
        rows_->MarkDistinct();
    }
    return order;
}

// Returns no order when the plan stops, or when it is refused or the keys fail to compare while
// failing quietly; otherwise those throw. A paged source gets an empty order, since ShowOrder
// hands the keys to the engine and ignores it.
std::optional<std::vector<std::uint32_t>> RecordGrid::OrderFor(
    std::span<const SortKey> keys, std::span<const std::uint32_t> previous, bool failQuietly) const
{
    auto plan = PlanSort(keys);
    if (plan.Result == SortPlan::Verdict::Stop
        || (plan.Result == SortPlan::Verdict::Refuse && failQuietly)) {
        return std::nullopt;
    }
    if (plan.Result == SortPlan::Verdict::Refuse) {
        throw tk::InvalidOperationError(plan.Refusal);
    }
    if (paged_) {
        // The engine orders the rows.
        return std::vector<std::uint32_t>();
    }
    try {
        return OrderBy(plan, previous);
    } catch (const tk::Error&) {
        // Keys that cannot be compared with each other (text beside numbers, ...).
        if (failQuietly) {
            return std::nullopt;
        }
        throw;
    }
}

bool RecordGrid::ApplySort(std::span<const SortKey> keys, bool failQuietly)
{
    // Read before the new order replaces the old one.
    bool tiesBySource = !rows_->IsOrdered();
    auto order = OrderFor(keys, rows_->Order().ToVector(), failQuietly);
    if (!order) {
        return false;
    }
    ShowOrder(keys, *order, tiesBySource);
    return true;
}

// Updates each column's indicator, rank label and sortOrders_ entry, then applies the order: the
// engine gets the keys for a paged source, and in-memory rows take `order`. Only properties that
// actually differ are written.
void RecordGrid::ShowOrder(
    std::span<const SortKey> keys, const std::vector<std::uint32_t>& order, bool tiesBySource)
{
    auto columns = Columns();
    for (std::size_t k = 0; k < columns->Count(); ++k) {
        auto column = columns->At(k);
        auto position = static_cast<std::int32_t>(k);
        auto key = std::find_if(keys.begin(), keys.end(),
            [position](const SortKey& key) { return key.ColumnIndex == position; });
        const auto& indicator = column->SortIndicator();
        const auto& rank = column->SortRankLabel();
        if (key == keys.end()) {
            if (indicator->Style()) {
                indicator->SetStyle(nullptr);
            }
            if (indicator->Source()) {
                indicator->SetSource(nullptr);
            }
            if (rank->IsVisible()) {
                rank->SetIsVisible(false);
            }
            sortOrders_[position] = SortOrder::None;
            continue;
        }
        SortOrder sortOrder = key->Order;
        bool descending = sortOrder == SortOrder::Descending;
        // The grid's own style property wins; an empty one falls back to the header resource
        // stored under that property's name by BuildLayout.
        tk::Value styleValue = descending ? GetValue(DescendingIconStyleProperty)
                                          : GetValue(AscendingIconStyleProperty);
        if (styleValue.IsEmpty()) {
            styleValue = headerLayout_->Resources()->Get(descending
                    ? DescendingIconStyleProperty.PropertyName()
                    : AscendingIconStyleProperty.PropertyName());
        }
        auto style = styleValue.As<std::shared_ptr<tk::Style>>();
        indicator->SetStyle(style);
        if (!style || style->FindSetter(tk::Image::SourceProperty) == nullptr) {
            const auto& icon = descending ? DescendingIconProperty : AscendingIconProperty;
            tk::Value current = GetValue(icon);
            // An icon still holding its default value sets no source, so the indicator shows only
            // what its style provides.
            if (sortOrder != SortOrder::None && !current.SameObject(icon.DefaultValue())) {
                indicator->SetSource(current.As<std::shared_ptr<tk::ImageSource>>());
            }
        }
        // The rank shows only when there is more than one key to tell apart.
        bool ranked = keys.size() > 1;
        if (ranked) {
            // One-based rank among the keys. Example: keys [column 3 ascending, column 1
            // descending] show "1" on column 3 and "2" on column 1.
            rank->SetText(std::to_string(key - keys.begin() + 1));
        }
        if (rank->IsVisible() != ranked) {
            rank->SetIsVisible(ranked);
        }
        sortOrders_[position] = sortOrder;
    }

    if (paged_) {
        std::vector<PagedSortKey> pagedKeys;
        for (auto& key : PlanSort(keys).Keys) {
            pagedKeys.push_back({ std::move(key.Path), key.Descending });
        }
        paged_->SetSort(std::move(pagedKeys));
        return;
    }
    // The keys and the ties flag kept here let UpdateSortedRows later place changed records
    // without a full sort.
    rows_->SetOrder(order);
    sortedBy_ = PlanSort(keys).Keys;
    tiesBySource_ = tiesBySource;
    if (tiesBySource) {
        // Rows take the sort key only when ties fall back to source order.
        rows_->SetSortKey(sortedBy_);
    }
    // Rebinds or refreshes the list, so every path through ShowOrder ends with the new order
    // shown.
    RowsChanged();
}

// The plan's keys for the stored sort, or none when it would stop or be refused; UpdateSortedRows
// compares them with sortedBy_.
std::optional<std::vector<RecordSorter::Key>> RecordGrid::ActiveSortKeys() const
{
    auto plan = PlanSort(CurrentKeys());
    if (plan.Result != SortPlan::Verdict::Order) {
        return std::nullopt;
    }
    return std::move(plan.Keys);
}

// [SECTION] Filtering

namespace {

/// The quick filter's test of a record by the texts `index` read, for loops over many records:
/// what the grid's filter tells when the text alone decides, without its other checks.
auto TextTest(const RecordTextIndex& index, std::string_view needle)
{
    // Captures the index by reference, so the test is only usable while that RecordTextIndex
    // lives. RefilterRows and ApplyFilter hand it to the rows in the same call that built or
    // checked the index.
    return [&index, needle](std::uint32_t position) { return index.Contains(position, needle); };
}

} // namespace

// Returns no filter when neither a working RowFilter nor text is set, so the rows go unfiltered.
// The filter captures the RowFilter and the folded text by value; a later text needs a new filter.
// When the RowFilter throws, the failure is reported once and that record is judged by the text
// alone. Later calls skip the RowFilter, as the flag is read each time.
RecordRows::Filter RecordGrid::CurrentFilter()
{
    auto rowFilter = rowFilterFailed_ ? nullptr : RowFilter();
    if (!rowFilter && foldedFilterText_.empty()) {
        return nullptr;
    }
    return [this, rowFilter, needle = foldedFilterText_](std::uint32_t position) {
        if (rowFilter && !rowFilterFailed_) {
            try {
                if (!rowFilter->Accepts((*rows_->Records())[position])) {
                    return false;
                }
            } catch (...) {
                // Reported once; the filter's callers see the failure and show what it hid.
                rowFilterFailed_ = true;
                tk::UnhandledException::Report(std::current_exception());
            }
        }
        if (needle.empty()) {
            return true;
        }
        // With an index built for the current generation, the text is looked up by position.
        // Otherwise the record's own texts are read, which is slower.
        if (textIndex_->IsBuiltFor(rows_->Generation())) {
            return textIndex_->Contains(position, needle);
        }
        // A record added since the texts were read.
        return textIndex_->RecordContains((*rows_->Records())[position], needle);
    };
}

// Drops the text index when there is no text, and builds or rebuilds it for the current generation
// when there is. If the RowFilter first fails during this pass, the pass runs again without it.
// Example: the filter throws on record 5 after hiding records 0 to 4; the second pass judges those
// by the text alone.
void RecordGrid::RefilterRows()
{
    if (foldedFilterText_.empty()) {
        textIndex_.reset();
    } else if (rows_->Records()) {
        if (!textIndex_) {
            textIndex_ = std::make_unique<RecordTextIndex>(Columns().get());
        }
        if (!textIndex_->IsBuiltFor(rows_->Generation())) {
            textIndex_->Build(*rows_->Records(), rows_->Generation());
        }
    }
    if (OnlyTextFilters()) {
        // OnlyTextFilters holds only with a built textIndex_, so the dereference is covered.
        rows_->SetFilter(CurrentFilter(), TextTest(*textIndex_, foldedFilterText_));
        return;
    }
    bool failed = rowFilterFailed_;
    rows_->SetFilter(CurrentFilter());
    if (rowFilterFailed_ && !failed) {
        rows_->SetFilter(CurrentFilter());
    }
}

bool RecordGrid::OnlyTextFilters() const
{
    // True when only the quick text decides and the index is current; then the rows may use the
    // plain text test on its own.
    return (!RowFilter() || rowFilterFailed_) && !foldedFilterText_.empty() && textIndex_
        && textIndex_->IsBuiltFor(rows_->Generation());
}

// Narrowing re-checks only the rows shown now and is used only when they are already filtered. A
// RowFilter failing during the pass triggers a full pass. After any pass the list is refreshed, a
// selection the filter hid is cleared, and the empty view updated.
void RecordGrid::ApplyFilter(bool narrow)
{
    bool failed = rowFilterFailed_;
    if (narrow && rows_->IsFiltered() && OnlyTextFilters()) {
        rows_->NarrowFilter(CurrentFilter(), TextTest(*textIndex_, foldedFilterText_));
    } else if (narrow && rows_->IsFiltered()) {
        rows_->NarrowFilter(CurrentFilter());
    } else {
        RefilterRows();
    }
    // The RowFilter threw while narrowing: what it hid shows again.
    if (rowFilterFailed_ && !failed) {
        RefilterRows();
    }
    RowsChanged();
    ClearSelectionIfGone();
    UpdateEmptyView();
}

bool RecordGrid::FilteredAway() const
{
    const auto& records = rows_->Records();
    // True when there are records but the filter hides all of them, the case FilteredEmptyView is
    // for.
    return rows_->IsFiltered() && records && records->Count() > 0 && rows_->Count() == 0;
}

// Shows FilteredEmptyView when the filter hides every record and one is set, else EmptyView.
// Without any view, visibility is left as it stands. The host shows when there is no source, or
// in-memory rows show none.
void RecordGrid::UpdateEmptyView()
{
    auto view = FilteredEmptyView();
    if (!FilteredAway() || !view) {
        view = EmptyView().As<std::shared_ptr<tk::View>>();
    }
    if (emptyViewHost_->Content() != view) {
        emptyViewHost_->SetContent(view);
    }
    if (!view) {
        return;
    }
    // A paged source is not counted yet: its rows are taken to be there.
    bool show = RecordSource().IsEmpty() || (!paged_ && rows_->Count() == 0);
    if (emptyViewHost_->IsVisible() != show) {
        emptyViewHost_->SetIsVisible(show);
    }
}

// [SECTION] Records, selection and refresh

void RecordGrid::OnRecordSourceChanged(const tk::Value& oldValue, const tk::Value& newValue)
{
    // Unsubscribes from the old source's changes before subscribing to the new one, so only the
    // current source reaches OnRecordSourceCollectionChanged.
    if (auto old = oldValue.AsObject()) {
        if (auto* notifier = dynamic_cast<tk::INotifyCollectionChanged*>(old.get())) {
            notifier->CollectionChanged().Remove(sourceChangesToken_);
            sourceChangesToken_ = 0;
        }
    }
    if (auto source = newValue.AsObject()) {
        if (auto* notifier = dynamic_cast<tk::INotifyCollectionChanged*>(source.get())) {
            sourceChangesToken_ = notifier->CollectionChanged().Add(
                [this](tk::Object& sender, const tk::NotifyCollectionChangedEventArgs& change) {
                    OnRecordSourceCollectionChanged(sender, &change);
                });
        }
    }
    auto paged = std::dynamic_pointer_cast<PagedRecordSource>(newValue.AsObject());
    // Also runs when leaving a paged source: ShowPaged with null detaches the old paged rows.
    if (paged || paged_) {
        ShowPaged(paged);
    }
    if (!newValue.IsEmpty() && !paged) {
        const tk::Enumerable* records = tk::Enumerable::From(newValue);
        if (records == nullptr) {
            newValue.ThrowCast(tk::List::StaticType());
        }
        // A null change means a full read of the new source. The old one is let go only after the
        // new rows are shown.
        OnRecordSourceCollectionChanged(*newValue.AsObject(), nullptr);
        LetGo(oldValue.AsObject());
    }
    ClearSelectionIfGone();
    UpdateEmptyView();
}

// Tries to follow a change in place when the sender is the list the rows show, and reads the whole
// collection otherwise. A collection that is not a List is copied into a new List. Its later
// changes never match the shown list, so each one is read in full again.
void RecordGrid::OnRecordSourceCollectionChanged(
    tk::Object& sender, const tk::NotifyCollectionChangedEventArgs* change)
{
    const auto* records = dynamic_cast<const tk::Enumerable*>(&sender);
    if (records == nullptr) {
        throw tk::InvalidCastError(
            "RecordSource of type '" + sender.GetType().Name() + "' is not a collection.");
    }
    if (change != nullptr && &sender == rows_->Records().get()) {
        bool failed = rowFilterFailed_;
        if (UpdateSortedRows(*change)) {
            // The RowFilter threw for an added record: what it hid shows again.
            if (rowFilterFailed_ && !failed) {
                ApplyFilter(false);
            }
            ClearSelectionIfGone(change);
            if (rows_->IsFiltered()) {
                UpdateEmptyView();
            }
            return;
        }
    }
    // A list is shown as it is; any other collection is read into a list of the grid's own.
    std::shared_ptr<const tk::List> list;
    if (const auto* asList = dynamic_cast<const tk::List*>(records)) {
        // Shares ownership with the sender while pointing at its List view, so the list lives as
        // long as the grid shows it. The sender must be owned by a shared_ptr for
        // shared_from_this.
        list = std::shared_ptr<const tk::List>(sender.shared_from_this(), asList);
    } else {
        std::size_t count = records->Count();
        std::vector<tk::Value> copy;
        copy.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            copy.push_back(records->ItemAt(i));
        }
        list = std::make_shared<const tk::List>(std::move(copy));
    }
    ShowRecords(std::move(list));
    ClearSelectionIfGone();
}

// Returns false to ask for a full read. Unordered rows follow add, remove and replace with a known
// start and re-read on anything else. Ordered rows are patched only when the sort is still the one
// applied, ties fell back to source order, and the sizes agree. Example: 10 ordered rows, 2 added,
// 12 records: 10 + 2 − 0 = 12.
bool RecordGrid::UpdateSortedRows(const tk::NotifyCollectionChangedEventArgs& change)
{
    using Action = tk::NotifyCollectionChangedAction;
    const auto& records = rows_->Records();
    auto& order = rows_->MutableOrder();
    std::size_t count = records->Count();
    bool adding = change.Action == Action::Add;
    bool removing = change.Action == Action::Remove;
    bool replacing = change.Action == Action::Replace;
    // Replace and add take their start from the new index; remove from the old one.
    int start = removing ? change.OldStartingIndex : change.NewStartingIndex;
    std::size_t added = adding || replacing ? change.NewItems.size() : 0;
    std::size_t removed = removing || replacing ? change.OldItems.size() : 0;
    bool followed = (adding || removing || replacing) && start >= 0;
    if (!rows_->IsOrdered()) {
        // Unordered rows read the records as they are now.
        if (sortedBy_ || SortState()) {
            return false;
        }
        if (followed) {
            rows_->RecordsChanged(static_cast<std::size_t>(start), change.OldItems, added);
        } else {
            rows_->SetRecords(records);
            RefilterRows();
        }
        RowsChanged();
        return true;
    }
    auto keys = ActiveSortKeys();
    if (!keys || keys != sortedBy_ || !tiesBySource_ || !followed
        || order.Size() + added - removed != count) {
        return false;
    }
    auto first = static_cast<std::uint32_t>(start);
    // Drop the positions that left, then shift the ones behind them to where they are now.
    if (removed > 0) {
        RemoveSortedRows(change.OldItems, first, added, *keys);
    }
    // Records added at the end move no other record.
    auto shift = static_cast<std::int64_t>(added) - static_cast<std::int64_t>(removed);
    // Equivalent to first lying before the end of the order left after removal, so records
    // appended at the end shift nothing. Example: 10 records, 1 added at 10: the test 10 < 10
    // fails and no position moves.
    if (shift != 0 && first + removed < order.Size() + removed) {
        // Moves every record position from first + removed on by `shift`. Example: 2 removed at 4
        // turns positions 6, 7, … into 4, 5, ….
        order.Shift(static_cast<std::uint32_t>(first + removed), shift);
    }
    try {
        for (std::size_t i = 0; i < added; ++i) {
            auto position = static_cast<std::uint32_t>(first + i);
            // Each added position is placed at the row the sorter finds for it among the rows
            // already ordered; adding in order keeps later inserts consistent with earlier ones.
            std::size_t row = RecordSorter::RowFor(*records, order, position, *keys);
            order.Insert(row, position);
        }
    } catch (const tk::Error&) {
        // Keys that no longer compare: a full sort decides what is shown.
        return false;
    }
    // The rows hear of the change only once the order holds the new positions.
    rows_->RecordsChanged(first, change.OldItems, added);
    RowsChanged();
    return true;
}

// Up to 64 removed records are found one by one through their keys. If more left, or any is not
// found that way, every row whose position lies in the removed range is erased by a scan. Example:
// 3 removed at 7 erases positions 7, 8 and 9.
void RecordGrid::RemoveSortedRows(const std::vector<tk::Value>& removed, std::uint32_t first,
    std::size_t added, std::span<const RecordSorter::Key> keys)
{
    auto& order = rows_->MutableOrder();
    // A few rows are found by their keys; many, or rows whose keys lead elsewhere, by a scan.
    constexpr std::size_t searchedAtMost = 64;
    auto count = static_cast<std::uint32_t>(removed.size());
    bool found = count <= searchedAtMost;
    for (std::uint32_t i = 0; found && i < count; ++i) {
        auto row = RecordSorter::RowOfRemoved(
            *rows_->Records(), removed, first, added, order, first + i, keys);
        if (row) {
            order.Erase(*row);
        }
        found = row.has_value();
    }
    if (!found) {
        order.EraseIf([&](std::uint32_t p) { return p >= first && p < first + count; });
    }
}

// New records forget the applied sort and ties flag, then get the stored sort again, quietly. A
// successful sort ends in ShowOrder's RowsChanged, hence the early return.
void RecordGrid::ShowRecords(std::shared_ptr<const tk::List> records)
{
    rows_->SetRecords(std::move(records));
    RefilterRows();
    sortedBy_.reset();
    tiesBySource_ = false;
    if (auto keys = CurrentKeys(); !keys.empty()) {
        // A sort that stops early or cannot apply still lets the new records reach the list.
        if (ApplySort(keys, true)) {
            return;
        }
    }
    RowsChanged();
}

void RecordGrid::SetInternalRecords(std::shared_ptr<tk::List> records)
{
    // The list is kept as InternalRecords only while it is shown in its own order; for ordered
    // rows InternalRecords builds one on demand.
    ShowRecords(records);
    if (!rows_->IsOrdered()) {
        internalRecords_ = std::move(records);
    }
}

const std::shared_ptr<tk::List>& RecordGrid::InternalRecords() const
{
    // Built lazily from the rows in their shown order, and dropped again by the next RowsChanged.
    if (!internalRecords_ && rows_->Records()) {
        internalRecords_ = rows_->ToList();
    }
    return internalRecords_;
}

void RecordGrid::RowsChanged()
{
    // Any cached InternalRecords list may no longer match the rows, so it is released first.
    LetGo(std::move(internalRecords_));
    if (!rows_->Records()) {
        return;
    }
    if (!recordList_->ItemsSource().SameObject(tk::Value(rows_))) {
        // The first time, binding rows_ as the source shows everything; later calls only refresh.
        recordList_->SetItemsSource(tk::Value(rows_));
        return;
    }
    recordList_->RefreshRows();
    // A row that kept its record and place still changes colour when another copy of its
    // record became its first row.
    for (const auto& row : recordList_->RealisedRows()) {
        if (auto* cell = dynamic_cast<GridRowCell*>(row.Cell.get())) {
            cell->RefreshIfFirstRowMoved();
        }
    }
}

void RecordGrid::RestyleRows()
{
    ++lookVersion_;
    for (const auto& row : recordList_->RealisedRows()) {
        if (auto* cell = dynamic_cast<GridRowCell*>(row.Cell.get())) {
            cell->ApplyLook();
        }
    }
}

// Bumps both versions so every realised row rebuilds, then re-applies the stored sort quietly; if
// it does not apply, the rows are refreshed as they are.
void RecordGrid::ReloadRecords()
{
    if (!rows_->Records()) {
        return;
    }
    ++columnsVersion_;
    ++lookVersion_;
    if (ApplySort(CurrentKeys(), true)) {
        // ApplySort rebound the rows that show other records now.
    } else {
        RowsChanged();
    }
    for (const auto& row : recordList_->RealisedRows()) {
        if (auto* cell = dynamic_cast<GridRowCell*>(row.Cell.get())) {
            cell->RebuildIfStale();
        }
    }
}

std::int32_t RecordGrid::RowOf(const tk::Value& record) const
{
    return rows_->IndexOfItem(record);
}

std::size_t RecordGrid::RecordHeapBytes() const
{
    return rows_->HeapBytes();
}

std::int32_t RecordGrid::IndexOfRecord(const tk::Value& record, std::optional<std::size_t> hint)
{
    // Maps the record to its position in the list, then to its row under the current order and
    // filter, or -1 when it is absent.
    std::int32_t position = rows_->PositionOfRecord(record, hint);
    return position < 0 ? -1 : rows_->RowOf(static_cast<std::uint32_t>(position));
}

// The row whose colour `row` takes. A paged row is its own; an in-memory row takes the first row
// of its record, so every copy of one record shares a colour. A row not showing `record` there
// gives -1.
std::int32_t RecordGrid::ColorRowOf(std::int32_t row, const tk::Value& record) const
{
    // A row that does not show `record` there is being given another record by the list,
    // which colours it again once the two agree.
    if (paged_) {
        // The engine shows each record once, in its own row.
        bool shown = row >= 0 && record.SameObject(paged_->ItemAt(static_cast<std::size_t>(row)));
        return shown ? row : -1;
    }
    // ItemRef may hand back a reference into this scratch value instead of a copy.
    tk::Value scratch;
    if (row < 0 || static_cast<std::size_t>(row) >= rows_->Count()
        || !rows_->ItemRef(static_cast<std::size_t>(row), scratch).SameObject(record)) {
        return -1;
    }
    return rows_->FirstRowOf(static_cast<std::size_t>(row));
}

// With a change, only a selected record among its removed items is checked further (compared with
// Value equality). Otherwise, or then, the selection is cleared when the record is gone or hidden.
void RecordGrid::ClearSelectionIfGone(const tk::NotifyCollectionChangedEventArgs* change)
{
    tk::Value selected = SelectedRecord();
    if (selected.IsEmpty()) {
        return;
    }
    // After a change the grid followed, a record it did not take out is still there.
    if (change != nullptr
        && std::find(change->OldItems.begin(), change->OldItems.end(), selected)
            == change->OldItems.end()) {
        return;
    }
    std::int32_t position = rows_->PositionOfRecord(selected);
    if (position < 0 || !rows_->Shows(static_cast<std::uint32_t>(position))) {
        SetSelectedRecord({});
    }
}

void RecordGrid::OnListSelectionChanged(const tk::SelectedItemChangedEventArgs& e)
{
    if (SelectionEnabled()) {
        // With selection off, the list's own selection is undone rather than stored.
        SetSelectedRecord(recordList_->SelectedItem());
    } else {
        recordList_->SetSelectedItem({});
    }
    // A fetched copy of the selected record is the same selection, not a new one.
    if (!keepingSelection_) {
        RecordSelected.Raise(*this, e);
    }
}

void RecordGrid::OnListRefreshRequested(const tk::EventArgs& e)
{
    // The paged rows count and fetch again before listeners hear of the request.
    if (paged_) {
        paged_->Refresh();
    }
    RefreshRequested.Raise(*this, e);
}

// Detaches any current paged rows: handler, callbacks and list binding. Then, for a new source, it
// clears in-memory rows, selection and the cached list, and creates and wires new paged rows. The
// sort is set before Open, so the first block already comes in that order.
void RecordGrid::ShowPaged(const std::shared_ptr<PagedRecordSource>& source)
{
    if (paged_) {
        recordList_->RealisedRowsChanged.Remove(std::exchange(realisedToken_, 0));
        // The rows may outlive the grid in someone's hands: they call it no more.
        paged_->RowsChanged = nullptr;
        paged_->SelectedRecordFetched = nullptr;
        paged_->Failed = nullptr;
        paged_->Refreshed = nullptr;
        paged_->RowsShifted = nullptr;
        if (recordList_->ItemsSource().SameObject(tk::Value(paged_))) {
            recordList_->SetItemsSource({});
        }
        paged_.reset();
    }
    if (!source) {
        return;
    }
    rows_->SetRecords(nullptr);
    sortedBy_.reset();
    LetGo(std::move(internalRecords_));
    if (!SelectedRecord().IsEmpty()) {
        SetSelectedRecord({});
    }
    paged_ = std::make_shared<PagedRows>(source, static_cast<std::size_t>(PageBlockSize()),
        static_cast<std::size_t>(MaxCachedRows()));
    paged_->RowsChanged = [this] { recordList_->RefreshRows(); };
    paged_->SelectedRecordFetched = [this](const tk::Value& record) {
        // The flag tells OnListSelectionChanged not to raise RecordSelected for what is the same
        // selection. It is reset even when the set throws.
        keepingSelection_ = true;
        try {
            SetSelectedRecord(record);
        } catch (...) {
            keepingSelection_ = false;
            throw;
        }
        keepingSelection_ = false;
    };
    paged_->Failed = [this](const std::string& message) {
        SourceFailed.Raise(*this, PagedSourceFailedEventArgs { message });
    };
    paged_->Refreshed = [this] {
        recordList_->EndRefresh();
        SetIsRefreshing(false);
    };
    paged_->RowsShifted = [this](std::ptrdiff_t rows) {
        // Keeps the same records in view when the count replaces the estimate. Example: a shift of
        // 3 rows at a row height of 40 scrolls 120 units further.
        recordList_->ScrollTo(
            recordList_->ScrollY() + static_cast<double>(rows) * recordList_->ActualRowHeight());
    };
    ApplyPagedSort();
    realisedToken_
        = recordList_->RealisedRowsChanged.Add([this](tk::Object&, const tk::EventArgs&) {
              const auto& rows = recordList_->RealisedRows();
              if (paged_ && !rows.empty()) {
                  // Hands the range of realised rows to the paged rows, which fetch those blocks
                  // and cancel or drop the others.
                  paged_->ShowRange(rows.front().Index, rows.back().Index);
              }
          });
    recordList_->SetItemsSource(tk::Value(paged_));
    paged_->Open();
}

void RecordGrid::ApplyPagedSort()
{
    // ShowOrder hands the order SortState names to the paged rows and shows it on the
    // indicators; without one the engine's own order stands.
    if (!SortingEnabled() || !SortState() || !ApplySort(CurrentKeys(), true)) {
        paged_->SetSort({});
    }
}

} // namespace grid

namespace grid {

// [SECTION] Columns across: placement, resizing, moving, keys and copying

bool RecordGrid::ValidateFrozenColumnCount(const std::int32_t& count)
{
    // A count of 0 up to the number of columns is valid. Example: with 3 columns, 0–3 pass and 4
    // fails. Any non-negative count passes while there are no columns.
    auto columns = Columns();
    // Markup may set the count before it fills the columns: then it is checked when placed.
    return count >= 0
        && (!columns || columns->Count() == 0
            || static_cast<std::size_t>(count) <= columns->Count());
}

bool RecordGrid::ValidateHorizontalOffset(const double& offset)
{
    // NaN is refused outright; negative offsets are raised to 0 by the coerce step below.
    return !std::isnan(offset);
}

double RecordGrid::CoerceHorizontalOffset(const double& offset)
{
    return std::max(0.0, offset);
}

bool RecordGrid::ValidateCurrentColumn(const std::int32_t& column)
{
    // Negative columns are refused, so later casts of CurrentColumn to size_t stay in range.
    return column >= 0;
}

void RecordGrid::OnCurrentColumnChanged(const std::int32_t& column)
{
    // The list learns the current column first, then the columns scroll to show it.
    recordList_->SetCurrentColumn(static_cast<std::size_t>(column));
    ScrollColumnIntoView(static_cast<std::size_t>(column));
}

// Removes the handlers on the columns watched before, by token through their ObjectRefs, then
// watches each current column. RebuildHeader calls this so the watches always match Columns.
void RecordGrid::WatchColumnWidths()
{
    for (auto& [column, token] : widthWatches_) {
        if (auto* watched = static_cast<GridColumn*>(column.Get())) {
            watched->WidthChanged.Remove(token);
        }
    }
    widthWatches_.clear();
    auto columns = Columns();
    if (!columns) {
        return;
    }
    for (std::size_t i = 0; i < columns->Count(); ++i) {
        auto column = columns->At(i);
        auto token = column->WidthChanged.Add(
            [this](tk::Object& sender, const tk::EventArgs&) { OnColumnWidthChanged(sender); });
        widthWatches_.emplace_back(tk::ObjectRef(*column), token);
    }
}

// Updates only the header definition at the column's current position. Realised rows copy widths
// when built, hence the version bump and rebuild, and the placement is computed again on the next
// pass.
void RecordGrid::OnColumnWidthChanged(tk::Object& sender)
{
    auto columns = Columns();
    auto& column = static_cast<GridColumn&>(sender);
    std::int32_t position = columns ? columns->IndexOf(column) : -1;
    auto definitions = headerLayout_->ColumnDefinitions();
    if (position >= 0 && static_cast<std::size_t>(position) < definitions->Count()) {
        definitions->At(static_cast<std::size_t>(position))->SetWidth(column.Width());
    }
    // Rows copy the widths when built: the shown ones are built again.
    ++columnsVersion_;
    for (const auto& row : recordList_->RealisedRows()) {
        if (auto* cell = dynamic_cast<GridRowCell*>(row.Cell.get())) {
            cell->RebuildIfStale();
        }
    }
    InvalidatePlacement();
}

// Marks the placement stale, so the next PlacementFor computes it again, and lays the header and
// each realised row out again within their current bounds. Strips not yet laid out (width 0) are
// skipped.
void RecordGrid::InvalidatePlacement()
{
    placementValid_ = false;
    // Lay the header and the shown rows out again now; the platform repaints them on its
    // next pass.
    auto relayout = [](tk::VisualElement& strip) {
        if (strip.Bounds().Width > 0) {
            strip.Layout(strip.Bounds());
        }
    };
    relayout(*headerLayout_);
    for (const auto& row : recordList_->RealisedRows()) {
        if (auto* cell = dynamic_cast<GridRowCell*>(row.Cell.get()); cell && cell->RowLayout()) {
            relayout(*cell->RowLayout());
        }
    }
    headerLayout_->InvalidateMeasure();
}

// Cached for one width and spacing while valid. Columns are placed here only with frozen columns,
// a minimum width, or content wider than the view; otherwise null leaves ordinary grid layout. An
// automatic column needs its title's width plus 13 + 8. Example: a title 60 wide needs 81.
const ColumnPlacement* RecordGrid::PlacementFor(double width, double spacing)
{
    if (placementValid_ && width == placementWidth_ && spacing == placementSpacing_) {
        return placesColumns_ ? &placement_ : nullptr;
    }
    auto columns = Columns();
    std::size_t count = columns ? columns->Count() : 0;
    std::vector<ColumnPlacement::Column> specs;
    specs.reserve(count);
    bool anyMinimum = false;
    for (std::size_t i = 0; i < count; ++i) {
        auto column = columns->At(i);
        ColumnPlacement::Column spec { column->Width(), column->MinimumWidth(), 0 };
        anyMinimum = anyMinimum || spec.MinimumWidth > 0;
        if (spec.Width.IsAuto() && tk::Platform::HasCurrent()) {
            // An automatic column takes its title's room (and the order indicator's).
            constexpr double indicatorRoom = 13;
            constexpr double titlePadding = 8;
            spec.NaturalWidth = column->HeaderLabel()->Measure(tk::Unbounded, tk::Unbounded).Width
                + indicatorRoom + titlePadding;
        }
        specs.push_back(spec);
    }
    // A negative frozen count counts as none.
    auto frozen = static_cast<std::size_t>(std::max(0, FrozenColumnCount()));
    placement_ = ColumnPlacement(specs, width, spacing, frozen, HorizontalOffset());
    placementWidth_ = width;
    placementSpacing_ = spacing;
    placementValid_ = true;
    placesColumns_ = count > 0 && (frozen > 0 || anyMinimum || placement_.MaximumOffset() > 0);
    ShowFrozenEdge();
    recordList_->SetSideways(placesColumns_
            ? tk::ListView::SidewaysRange { placement_.ContentWidth(), width, placement_.Offset() }
            : tk::ListView::SidewaysRange {});
    return placesColumns_ ? &placement_ : nullptr;
}

// Shown only when some but not all columns are frozen and the columns scroll sideways. The edge is
// created once, on first need, spanning the header and list rows. It is centred on the boundary:
// header padding plus FrozenEdge, minus half the edge's width.
void RecordGrid::ShowFrozenEdge()
{
    bool shown = placesColumns_ && placement_.Frozen() > 0
        && placement_.Frozen() < placement_.Count() && placement_.MaximumOffset() > 0;
    if (!shown && !frozenEdge_) {
        return;
    }
    if (!frozenEdge_) {
        frozenEdge_ = std::make_shared<tk::BoxView>();
        frozenEdge_->SetColor(tk::Color::FromRgba(120, 120, 128));
        frozenEdge_->SetWidthRequest(ColumnPlacement::EdgeWidth);
        frozenEdge_->SetHorizontalOptions(tk::LayoutOptions::Start);
        tk::Grid::SetRowSpan(*frozenEdge_, 2);
        Children().Add(tk::Value(frozenEdge_));
    }
    double left
        = headerLayout_->Padding().Left + placement_.FrozenEdge() - ColumnPlacement::EdgeWidth / 2;
    if (frozenEdge_->Margin().Left != left) {
        frozenEdge_->SetMargin(tk::Thickness(left, 0, 0, 0));
    }
    if (frozenEdge_->IsVisible() != shown) {
        frozenEdge_->SetIsVisible(shown);
    }
}

void RecordGrid::ScrollColumnIntoView(std::size_t index)
{
    // Does nothing until a placement exists for columns that scroll.
    if (placesColumns_ && placementValid_ && index < placement_.Count()) {
        SetHorizontalOffset(placement_.OffsetShowing(index));
    }
}

// Each visible header cell that has been laid out, with its column (a negative column counts as 0)
// and bounds.
std::vector<std::pair<std::size_t, tk::Rect>> RecordGrid::ShownHeaderCells() const
{
    std::vector<std::pair<std::size_t, tk::Rect>> cells;
    for (const auto& child : headerLayout_->Children().Views()) {
        if (child->IsVisible() && child->Bounds().Width > 0) {
            cells.emplace_back(static_cast<std::size_t>(std::max(0, tk::Grid::GetColumn(*child))),
                child->Bounds());
        }
    }
    return cells;
}

// The divider after a cell sits at its right edge plus half the spacing. The nearest within 5
// units wins, a later cell on ties. Example: spacing 2, cell right edge 100, divider 101; a
// pointer at 104 is 3 away and takes it.
std::optional<std::size_t> RecordGrid::DividerAt(double x) const
{
    // Within this many units of a divider, the pointer takes the divider rather than the title.
    constexpr double reach = 5;
    double gap = headerLayout_->ColumnSpacing() / 2;
    std::optional<std::size_t> found;
    double nearest = reach;
    for (const auto& [column, bounds] : ShownHeaderCells()) {
        double distance = std::abs(x - (bounds.Right() + gap));
        if (distance <= nearest) {
            nearest = distance;
            found = column;
        }
    }
    return found;
}

// A cell owns half the gap on each side. A point outside every cell goes to the leftmost cell when
// left of it, else the rightmost, so a drag past either end targets the end column.
std::optional<std::size_t> RecordGrid::HeaderColumnAt(double x) const
{
    auto cells = ShownHeaderCells();
    if (cells.empty()) {
        return std::nullopt;
    }
    double gap = headerLayout_->ColumnSpacing() / 2;
    const std::pair<std::size_t, tk::Rect>* first = cells.data();
    const std::pair<std::size_t, tk::Rect>* last = cells.data();
    for (const auto& cell : cells) {
        if (x >= cell.second.X - gap && x < cell.second.Right() + gap) {
            return cell.first;
        }
        first = cell.second.X < first->second.X ? &cell : first;
        last = cell.second.Right() > last->second.Right() ? &cell : last;
    }
    return x < first->second.X ? first->first : last->first;
}

// The placed width when columns are placed, else the width the header cell was laid out at, else
// an absolute column width, else 0.
double RecordGrid::ShownColumnWidth(std::size_t index) const
{
    if (placesColumns_ && placementValid_ && index < placement_.Count()) {
        return placement_.Width(index);
    }
    for (const auto& [column, bounds] : ShownHeaderCells()) {
        if (column == index) {
            return bounds.Width;
        }
    }
    auto columns = Columns();
    auto width
        = columns && index < columns->Count() ? columns->At(index)->Width() : tk::GridLength();
    return width.IsAbsolute() ? width.Value() : 0;
}

// A small state machine. A press near a divider starts a resize (a double press auto-sizes), and a
// press on a title starts Pressing when columns can be reordered. Moving resizes live, or turns
// Pressing into Moving after 8 units. Release taps a title that did not travel, or moves the
// dragged column. Example: width 120 pressed at 300, moved to 280: 100.
void RecordGrid::OnHeaderPointer(const tk::PointerEventArgs& pointer)
{
    // How far a pressed title must travel before it is a move rather than a tap.
    constexpr double dragSlop = 8;
    double x = pointer.Position.X;
    switch (pointer.Action) {
    case tk::PointerAction::Wheel:
        // Over the header, the wheel scrolls the columns sideways as it does over the rows.
        pointer.Handled = pointer.Wheel.X != 0 && recordList_->SendSidewaysScroll(pointer.Wheel.X);
        return;
    case tk::PointerAction::Pressed: {
        headerDrag_ = HeaderDrag::None;
        if (auto divider = DividerAt(x)) {
            pointer.Handled = true;
            pointer.Cursor = tk::PointerCursor::ResizeHorizontal;
            if (pointer.ClickCount >= 2) {
                AutoSizeColumn(*divider);
                return;
            }
            headerDrag_ = HeaderDrag::Resizing;
            dragColumn_ = *divider;
            dragStartX_ = x;
            dragStartWidth_ = ShownColumnWidth(*divider);
            return;
        }
        // Without reordering, a press on a title is left to its tap.
        auto column = ColumnsReorderable() ? HeaderColumnAt(x) : std::nullopt;
        if (column) {
            pointer.Handled = true;
            headerDrag_ = HeaderDrag::Pressing;
            dragColumn_ = *column;
            dragStartX_ = x;
        }
        return;
    }
    case tk::PointerAction::Moved:
        switch (headerDrag_) {
        case HeaderDrag::Resizing:
            pointer.Cursor = tk::PointerCursor::ResizeHorizontal;
            // Resizes from the width at press time by the total travel, so the width follows the
            // pointer without drift; negatives become 0.
            ResizeColumn(dragColumn_, std::max(0.0, dragStartWidth_ + x - dragStartX_));
            return;
        case HeaderDrag::Pressing:
            if (std::abs(x - dragStartX_) < dragSlop) {
                return;
            }
            headerDrag_ = HeaderDrag::Moving;
            [[fallthrough]];
        case HeaderDrag::Moving:
            pointer.Cursor = tk::PointerCursor::Grab;
            return;
        case HeaderDrag::None:
            // Only hovering with no button down shows the resize cursor over a divider.
            if (!pointer.Pressed && DividerAt(x)) {
                pointer.Cursor = tk::PointerCursor::ResizeHorizontal;
            }
            return;
        }
        return;
    case tk::PointerAction::Released: {
        auto drag = std::exchange(headerDrag_, HeaderDrag::None);
        auto columns = Columns();
        // The columns may have changed during the drag, so a column index no longer present ends
        // it.
        if (!columns || dragColumn_ >= columns->Count()) {
            return;
        }
        // Pressing only arises while columns are reorderable, because without reordering the press
        // is left to the cell's tap recognizer. That way a tap is never handled twice.
        if (drag == HeaderDrag::Pressing && SortingEnabled()) {
            // A press that did not travel is the title's tap.
            OnHeaderTapped(*columns->At(dragColumn_));
        } else if (drag == HeaderDrag::Moving && ColumnsReorderable()) {
            if (auto target = HeaderColumnAt(x); target && *target != dragColumn_) {
                MoveColumn(dragColumn_, *target);
            }
        }
        return;
    }
    }
}

// The widest view in that column among the header cells and realised rows, margins included,
// rounded up. Rows not realised are not measured.
void RecordGrid::AutoSizeColumn(std::size_t index)
{
    auto columns = Columns();
    if (!columns || index >= columns->Count()) {
        throw tk::ArgumentError("There is no column " + std::to_string(index) + " to size.");
    }
    // What a view needs across, unbounded: its text on one line, as the platform measures it.
    auto needed = [](tk::View& view) {
        return view.Measure(tk::Unbounded, tk::Unbounded).Width
            + view.Margin().HorizontalThickness();
    };
    double width = 0;
    for (const auto& child : headerLayout_->Children().Views()) {
        if (tk::Grid::GetColumn(*child) == static_cast<std::int32_t>(index)) {
            width = std::max(width, needed(*child));
        }
    }
    for (const auto& row : recordList_->RealisedRows()) {
        auto* cell = dynamic_cast<GridRowCell*>(row.Cell.get());
        if (cell == nullptr || !cell->RowLayout()) {
            continue;
        }
        for (const auto& child : cell->RowLayout()->Children().Views()) {
            if (tk::Grid::GetColumn(*child) == static_cast<std::int32_t>(index)) {
                width = std::max(width, needed(*child));
            }
        }
    }
    ResizeColumn(index, std::ceil(width));
}

// Refuses NaN, infinite and negative widths, and raises a narrower width to the column's minimum.
// Example: a minimum of 40 turns 25 into 40.
void RecordGrid::ResizeColumn(std::size_t index, double width)
{
    auto columns = Columns();
    if (!columns || index >= columns->Count()) {
        throw tk::ArgumentError("There is no column " + std::to_string(index) + " to resize.");
    }
    if (!std::isfinite(width) || width < 0) {
        throw tk::ArgumentError("A column width must be a number of at least 0.");
    }
    auto column = columns->At(index);
    column->SetWidth(tk::GridLength(std::max(width, column->MinimumWidth())));
}

// Remembers the sorted columns and the current column as objects before the move. After it, the
// keys take their columns' new positions, and the indicators are redrawn over the unchanged row
// order. Keys naming no column drop this, and the rows are only refreshed.
void RecordGrid::MoveColumn(std::size_t from, std::size_t to)
{
    if (!ColumnsReorderable()) {
        throw tk::InvalidOperationError(
            "Columns can be moved only while ColumnsReorderable is true.");
    }
    auto columns = Columns();
    if (!columns || from >= columns->Count() || to >= columns->Count()) {
        throw tk::ArgumentError("There is no column at that position to move.");
    }
    if (from == to) {
        return;
    }
    // The sort stays on the columns it was on, wherever they go.
    auto keys = CurrentKeys();
    std::vector<std::shared_ptr<GridColumn>> keyed;
    for (const auto& key : keys) {
        if (key.ColumnIndex < 0 || static_cast<std::size_t>(key.ColumnIndex) >= columns->Count()) {
            keyed.clear();
            break;
        }
        keyed.push_back(columns->At(static_cast<std::size_t>(key.ColumnIndex)));
    }
    // So does the current cell, which a move past it shifts.
    auto current = static_cast<std::size_t>(CurrentColumn()) < columns->Count()
        ? columns->At(static_cast<std::size_t>(CurrentColumn()))
        : nullptr;
    columns->Move(from, to);
    ++columnsVersion_;
    RebuildHeader();
    if (!keyed.empty()) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            keys[k].ColumnIndex = columns->IndexOf(*keyed[k]);
        }
        StoreSortSettings(std::make_shared<SortSpec>(keys.front().ColumnIndex, keys.front().Order),
            std::make_shared<SortKeyList>(keys));
        ShowOrder(keys, rows_->Order().ToVector(), tiesBySource_);
    } else {
        RowsChanged();
    }
    for (const auto& row : recordList_->RealisedRows()) {
        if (auto* cell = dynamic_cast<GridRowCell*>(row.Cell.get())) {
            cell->RebuildIfStale();
        }
    }
    if (current) {
        // Keeps the current cell on the same column after the move shifted its position.
        SetCurrentColumn(columns->IndexOf(*current));
    }
    InvalidatePlacement();
}

namespace {

/// A cell's text as one field of a tab-separated line.
std::string Field(std::string text)
{
    // Tabs and line breaks become spaces, so each field stays within one line of the tab-separated
    // text. Example: "a\tb" becomes "a b".
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

/// What a text cell of `column` shows for `record`: the same binding the row's label has.
std::string CellText(const GridColumn& column, const tk::Value& record)
{
    // Builds a throwaway label with the same path, one-way mode and format as a row's text cell,
    // so copied text matches what the grid shows. A column without a path gives empty text.
    auto path = column.ValuePath();
    if (!path) {
        return {};
    }
    tk::Label label;
    label.SetBinding(tk::Label::TextProperty,
        std::make_shared<tk::Binding>(*path, tk::BindingMode::OneWay, nullptr, tk::Value(),
            column.TextFormat().value_or(std::string())));
    label.SetBindingContext(record);
    return label.Text().value_or(std::string());
}

} // namespace

// Two lines, titles then values, tab separated and each ending in a newline. The whole row copies
// the selected record. For the current cell only, the current row's record is used when the list
// has one within the rows, else the selected record. An empty record copies nothing.
std::string RecordGrid::CopyText(bool currentCellOnly) const
{
    auto columns = Columns();
    if (!columns || columns->Count() == 0) {
        return {};
    }
    tk::Value record = SelectedRecord();
    if (currentCellOnly) {
        if (auto row = recordList_->CurrentRow(); row && *row < rows_->Count()) {
            record = rows_->ItemAt(*row);
        }
    }
    if (record.IsEmpty()) {
        return {};
    }
    std::size_t first = 0;
    std::size_t last = columns->Count();
    if (currentCellOnly) {
        // The current column is clamped to the last. Example: with 3 columns and CurrentColumn 7,
        // column 2 is copied.
        first = std::min(static_cast<std::size_t>(CurrentColumn()), columns->Count() - 1);
        last = first + 1;
    }
    std::string titles;
    std::string cells;
    for (std::size_t i = first; i < last; ++i) {
        auto column = columns->At(i);
        if (i > first) {
            titles += '\t';
            cells += '\t';
        }
        titles += Field(column->HeaderText());
        cells += Field(CellText(*column, record));
    }
    return titles + '\n' + cells + '\n';
}

bool RecordGrid::CopyToClipboard(bool currentCellOnly)
{
    std::string text = CopyText(currentCellOnly);
    if (text.empty()) {
        return false;
    }
    // Reached only with text to copy; an empty result returns false and leaves the clipboard
    // alone.
    tk::Platform::Current().SetClipboardText(text);
    return true;
}

// The order of checks decides the meaning. Ctrl+C (with Alt, current cell only) comes before Alt
// is turned away. Ctrl+Shift+Left/Right moves a column, Ctrl+Left/Right resizes it, and
// Ctrl+Home/End goes to the first or last row. Left and Right change the current column, and
// Home/End go to the first or last column only when the columns scroll.
bool RecordGrid::HandleKey(const tk::ListKeyEventArgs& key)
{
    auto columns = Columns();
    std::size_t count = columns ? columns->Count() : 0;
    if (count == 0) {
        return false;
    }
    // A stored current column past the end counts as the last one.
    auto current = std::min(static_cast<std::size_t>(CurrentColumn()), count - 1);
    bool left = key.Key == "Left";
    bool right = key.Key == "Right";
    if (key.Control && key.Key == "C" && !key.Shift) {
        return CopyToClipboard(key.Alt);
    }
    if (key.Alt) {
        return false;
    }
    if (key.Control && key.Shift && (left || right)) {
        return MoveColumnByKey(current, right);
    }
    if (key.Shift) {
        return false;
    }
    if (key.Control && (left || right)) {
        ResizeColumnByKey(current, right);
        return true;
    }
    if (key.Control && (key.Key == "Home" || key.Key == "End")) {
        std::size_t rows = recordList_->ItemCount();
        if (rows > 0) {
            recordList_->SetCurrentRow(key.Key == "Home" ? 0 : rows - 1);
        }
        return rows > 0;
    }
    if (key.Control) {
        return false;
    }
    std::size_t target = current;
    if (left || right) {
        // Clamped at both ends. Example: Left at column 0 stays 0; Right at the last column stays
        // there.
        target = left ? (current > 0 ? current - 1 : 0) : std::min(current + 1, count - 1);
    } else if ((key.Key == "Home" || key.Key == "End") && placesColumns_
        && placement_.MaximumOffset() > 0) {
        // Home and End keep moving by rows in a table that fits.
        target = key.Key == "Home" ? 0 : count - 1;
    } else {
        return false;
    }
    SetCurrentColumn(static_cast<std::int32_t>(target));
    ScrollColumnIntoView(target);
    return true;
}

void RecordGrid::ResizeColumnByKey(std::size_t index, bool wider)
{
    constexpr double step = 16;
    // Steps by 16 units from the shown width, never below 0; ResizeColumn then raises the width to
    // the column's minimum.
    ResizeColumn(index, std::max(0.0, ShownColumnWidth(index) + (wider ? step : -step)));
}

bool RecordGrid::MoveColumnByKey(std::size_t index, bool right)
{
    if (!ColumnsReorderable()) {
        return false;
    }
    std::size_t count = Columns()->Count();
    // At either end no move is made, yet the key still counts as handled.
    if (right ? index + 1 < count : index > 0) {
        MoveColumn(index, right ? index + 1 : index - 1);
    }
    return true;
}

// Handles only Ctrl+Left/Right on a focused header cell: resize without Shift, move with it. After
// a move, the header was built anew, so focus goes to the cell now at the column's new position.
bool RecordGrid::OnHeaderKey(GridColumn& column, const tk::KeyEventArgs& key)
{
    auto columns = Columns();
    std::int32_t position = columns ? columns->IndexOf(column) : -1;
    bool left = key.Key == "Left";
    bool right = key.Key == "Right";
    if (position < 0 || !key.Control || key.Alt || !(left || right)) {
        return false;
    }
    auto index = static_cast<std::size_t>(position);
    if (!key.Shift) {
        ResizeColumnByKey(index, right);
        return true;
    }
    if (!MoveColumnByKey(index, right)) {
        return false;
    }
    // The header was built anew: the keyboard stays on the moved column's title.
    std::int32_t moved = columns->IndexOf(column);
    for (const auto& cell : headerLayout_->Children().Views()) {
        if (tk::Grid::GetColumn(*cell) == moved) {
            cell->Focus();
        }
    }
    return true;
}

} // namespace grid
