// The grid layout and its sizing engine.
//
// Index:
//   [SECTION] Properties and definition watching
//   [SECTION] Sizing engine
//       Grid::OnMeasure / Grid::LayoutChildren
//         -> GridSizing (cells of the visible children, one Axis per direction)
//              -> SolveColumns, then SolveRows (row heights depend on column widths)
//                   -> SolveAxis: absolute tracks, auto tracks (single span, then spans),
//                      star tracks (share of what is left, or content-sized when unbounded)
#include "toolkit/views/Grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tk {

// [SECTION] Properties and definition watching

namespace {

bool IsNonNegative(BindableObject&, const Value& value)
{
    return value.As<std::int32_t>() >= 0;
}

bool IsPositive(BindableObject&, const Value& value)
{
    return value.As<std::int32_t>() >= 1;
}

} // namespace

const BindableProperty& Grid::RowProperty = BindableProperty::CreateAttached({ .Name = "Row",
    .ReturnType = &TypeOf<std::int32_t>(),
    .DeclaringType = &Grid::StaticType(),
    .DefaultValue = Value(std::int32_t { 0 }),
    .ValidateValue = &IsNonNegative,
    .PropertyChanged = &Grid::OnCellChanged });
const BindableProperty& Grid::ColumnProperty = BindableProperty::CreateAttached({ .Name = "Column",
    .ReturnType = &TypeOf<std::int32_t>(),
    .DeclaringType = &Grid::StaticType(),
    .DefaultValue = Value(std::int32_t { 0 }),
    .ValidateValue = &IsNonNegative,
    .PropertyChanged = &Grid::OnCellChanged });
const BindableProperty& Grid::RowSpanProperty
    = BindableProperty::CreateAttached({ .Name = "RowSpan",
        .ReturnType = &TypeOf<std::int32_t>(),
        .DeclaringType = &Grid::StaticType(),
        .DefaultValue = Value(std::int32_t { 1 }),
        .ValidateValue = &IsPositive,
        .PropertyChanged = &Grid::OnCellChanged });
const BindableProperty& Grid::ColumnSpanProperty
    = BindableProperty::CreateAttached({ .Name = "ColumnSpan",
        .ReturnType = &TypeOf<std::int32_t>(),
        .DeclaringType = &Grid::StaticType(),
        .DefaultValue = Value(std::int32_t { 1 }),
        .ValidateValue = &IsPositive,
        .PropertyChanged = &Grid::OnCellChanged });

Grid::~Grid()
{
    Unwatch(rowsWatch_);
    Unwatch(columnsWatch_);
}

std::shared_ptr<RowDefinitionCollection> Grid::CreateRowDefinitions()
{
    auto rows = std::make_shared<RowDefinitionCollection>();
    WatchDefinitions(rowsWatch_, Value(rows));
    return rows;
}

std::shared_ptr<ColumnDefinitionCollection> Grid::CreateColumnDefinitions()
{
    auto columns = std::make_shared<ColumnDefinitionCollection>();
    WatchDefinitions(columnsWatch_, Value(columns));
    return columns;
}

void Grid::OnRowDefinitionsChanged(const std::shared_ptr<RowDefinitionCollection>& rows)
{
    WatchDefinitions(rowsWatch_, Value(rows));
    InvalidateMeasure();
}

void Grid::OnColumnDefinitionsChanged(const std::shared_ptr<ColumnDefinitionCollection>& columns)
{
    WatchDefinitions(columnsWatch_, Value(columns));
    InvalidateMeasure();
}

void Grid::WatchDefinitions(Watch& watch, const Value& collection)
{
    Unwatch(watch);
    if (auto definitions = collection.As<std::shared_ptr<DefinitionCollection>>()) {
        watch.Collection = ObjectRef(*definitions);
        watch.Token
            = definitions->Changed.Add([this](Object&, const EventArgs&) { InvalidateMeasure(); });
    }
}

void Grid::Unwatch(Watch& watch)
{
    if (auto* definitions = static_cast<DefinitionCollection*>(watch.Collection.Get())) {
        definitions->Changed.Remove(watch.Token);
    }
    watch.Collection = ObjectRef();
}

void Grid::OnCellChanged(BindableObject& bindable, const Value&, const Value&)
{
    if (auto* element = dynamic_cast<Element*>(&bindable)) {
        if (auto* grid = dynamic_cast<Grid*>(element->Parent())) {
            grid->InvalidateMeasure();
        }
    }
}

void Grid::OnPropertyChanged(const BindableProperty& property)
{
    LayoutView::OnPropertyChanged(property);
    if (&property == &RowSpacingProperty || &property == &ColumnSpacingProperty) {
        InvalidateMeasure();
    }
}

// [SECTION] Sizing engine

namespace {

struct Cell {
    View* Child = nullptr;
    std::size_t Row = 0;
    std::size_t Column = 0;
    std::size_t RowSpan = 1;
    std::size_t ColumnSpan = 1;
};

/// The rows or the columns of a grid while it is sized.
struct Axis {
    std::vector<GridLength> Lengths;
    double Spacing = 0;
    std::size_t Cell::*First = nullptr;
    std::size_t Cell::*Span = nullptr;
    /// The size of each track, as the grid lays it out.
    std::vector<double> Sizes;
    /// The extent the tracks need: what the grid reports when measured.
    double Desired = 0;

    double SpacingWithin(std::size_t count) const
    {
        return count > 1 ? Spacing * static_cast<double>(count - 1) : 0;
    }
    /// Extent of a cell's tracks including the spacing between them.
    double Extent(const Cell& cell) const
    {
        double extent = SpacingWithin(cell.*Span);
        for (std::size_t i = cell.*First; i < cell.*First + cell.*Span; ++i) {
            extent += Sizes[i];
        }
        return extent;
    }
    /// Offsets of the tracks from `start`.
    std::vector<double> Offsets(double start) const
    {
        std::vector<double> offsets(Sizes.size());
        for (std::size_t i = 0; i < Sizes.size(); ++i) {
            offsets[i] = start;
            start += Sizes[i] + Spacing;
        }
        return offsets;
    }
};

double NonNegative(double value)
{
    return std::max(0.0, value);
}

/// Sizes `axis` within `available` (Unbounded for none). `desired(cell, constraint)` is the
/// extent a cell's child needs along the axis, margin included, when offered `constraint`.
/// `forMeasure` also works out what star tracks need when space is bounded.
template <class DesiredFn>
void SolveAxis(Axis& axis, const std::vector<Cell>& cells, double available, bool forMeasure,
    DesiredFn desired)
{
    const std::size_t count = axis.Lengths.size();
    axis.Sizes.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (axis.Lengths[i].IsAbsolute()) {
            axis.Sizes[i] = axis.Lengths[i].Value();
        }
    }
    auto tracksOf = [&axis](const Cell& cell) {
        return std::pair { cell.*axis.First, cell.*axis.First + cell.*axis.Span };
    };
    auto starWeight = [&axis](std::size_t i) {
        return axis.Lengths[i].IsStar() ? NonNegative(axis.Lengths[i].Value()) : 0.0;
    };

    // Automatic tracks take the largest child that lies in them alone, then grow evenly where
    // a child spanning several of them (and no star track) still does not fit.
    for (const Cell& cell : cells) {
        std::size_t first = cell.*axis.First;
        if (cell.*axis.Span == 1 && axis.Lengths[first].IsAuto()) {
            axis.Sizes[first] = std::max(axis.Sizes[first], desired(cell, available));
        }
    }
    for (const Cell& cell : cells) {
        if (cell.*axis.Span == 1) {
            continue;
        }
        auto [first, last] = tracksOf(cell);
        std::size_t autos = 0;
        bool hasStar = false;
        for (std::size_t i = first; i < last; ++i) {
            autos += axis.Lengths[i].IsAuto() ? 1 : 0;
            hasStar = hasStar || axis.Lengths[i].IsStar();
        }
        if (autos == 0 || hasStar) {
            continue;
        }
        double missing = desired(cell, available) - axis.Extent(cell);
        if (missing > 0) {
            for (std::size_t i = first; i < last; ++i) {
                if (axis.Lengths[i].IsAuto()) {
                    axis.Sizes[i] += missing / static_cast<double>(autos);
                }
            }
        }
    }

    double fixed = axis.SpacingWithin(count);
    double totalWeight = 0;
    bool hasStars = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (axis.Lengths[i].IsStar()) {
            hasStars = true;
            totalWeight += starWeight(i);
        } else {
            fixed += axis.Sizes[i];
        }
    }
    if (!hasStars) {
        axis.Desired = fixed;
        return;
    }

    // Star tracks share what is left by weight. Unbounded, they size to their content while
    // keeping their proportions: every star track gets the same size per unit of weight, the
    // largest any child needs.
    const bool bounded = std::isfinite(available);
    const double remaining = bounded ? NonNegative(available - fixed) : 0;
    auto share = [&](std::size_t i) {
        return totalWeight > 0 ? remaining * starWeight(i) / totalWeight : 0.0;
    };
    double unit = 0;
    if (!bounded || forMeasure) {
        for (const Cell& cell : cells) {
            auto [first, last] = tracksOf(cell);
            double weight = 0;
            double besideStars = axis.SpacingWithin(cell.*axis.Span);
            double offered = besideStars;
            for (std::size_t i = first; i < last; ++i) {
                if (axis.Lengths[i].IsStar()) {
                    weight += starWeight(i);
                    offered += share(i);
                } else {
                    besideStars += axis.Sizes[i];
                    offered += axis.Sizes[i];
                }
            }
            if (weight > 0) {
                double need = desired(cell, bounded ? offered : Unbounded) - besideStars;
                unit = std::max(unit, need / weight);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (axis.Lengths[i].IsStar()) {
            axis.Sizes[i] = bounded ? share(i) : unit * starWeight(i);
        }
    }
    double starsNeed = unit * totalWeight;
    axis.Desired = fixed + (bounded ? std::min(remaining, starsNeed) : starsNeed);
}

/// The cells and tracks of one grid for one measure or layout pass.
class GridSizing {
public:
    GridSizing(const Grid& grid, const ViewCollection& children)
    {
        columns_.First = &Cell::Column;
        columns_.Span = &Cell::ColumnSpan;
        columns_.Spacing = grid.ColumnSpacing();
        rows_.First = &Cell::Row;
        rows_.Span = &Cell::RowSpan;
        rows_.Spacing = grid.RowSpacing();
        std::size_t rowCount = 0;
        std::size_t columnCount = 0;
        for (const auto& child : children.Views()) {
            if (!child->IsVisible()) {
                continue;
            }
            Cell cell { child.get(), static_cast<std::size_t>(Grid::GetRow(*child)),
                static_cast<std::size_t>(Grid::GetColumn(*child)),
                static_cast<std::size_t>(Grid::GetRowSpan(*child)),
                static_cast<std::size_t>(Grid::GetColumnSpan(*child)) };
            rowCount = std::max(rowCount, cell.Row + cell.RowSpan);
            columnCount = std::max(columnCount, cell.Column + cell.ColumnSpan);
            cells_.push_back(cell);
        }
        // Children beyond the definitions make star tracks; no tracks at all make one.
        if (auto rows = grid.RowDefinitions()) {
            for (std::size_t i = 0; i < rows->Count(); ++i) {
                rows_.Lengths.push_back(rows->At(i)->Height());
            }
        }
        if (auto columns = grid.ColumnDefinitions()) {
            for (std::size_t i = 0; i < columns->Count(); ++i) {
                columns_.Lengths.push_back(columns->At(i)->Width());
            }
        }
        rows_.Lengths.resize(
            std::max({ rowCount, rows_.Lengths.size(), std::size_t { 1 } }), GridLength::Star());
        columns_.Lengths.resize(
            std::max({ columnCount, columns_.Lengths.size(), std::size_t { 1 } }),
            GridLength::Star());
    }

    /// Sizes the columns, then the rows (a child's height depends on the width it gets).
    void Solve(double width, double height, bool forMeasure)
    {
        SolveAxis(columns_, cells_, width, forMeasure, [&](const Cell& cell, double constraint) {
            Thickness margin = cell.Child->Margin();
            double heightOffered = height;
            if (std::all_of(rows_.Lengths.begin() + static_cast<std::ptrdiff_t>(cell.Row),
                    rows_.Lengths.begin() + static_cast<std::ptrdiff_t>(cell.Row + cell.RowSpan),
                    [](const GridLength& length) { return length.IsAbsolute(); })) {
                heightOffered = rows_.SpacingWithin(cell.RowSpan);
                for (std::size_t i = cell.Row; i < cell.Row + cell.RowSpan; ++i) {
                    heightOffered += rows_.Lengths[i].Value();
                }
            }
            Size size = cell.Child->Measure(NonNegative(constraint - margin.HorizontalThickness()),
                NonNegative(heightOffered - margin.VerticalThickness()));
            return size.Width + margin.HorizontalThickness();
        });
        SolveAxis(rows_, cells_, height, forMeasure, [&](const Cell& cell, double constraint) {
            Thickness margin = cell.Child->Margin();
            Size size = cell.Child->Measure(
                NonNegative(columns_.Extent(cell) - margin.HorizontalThickness()),
                NonNegative(constraint - margin.VerticalThickness()));
            return size.Height + margin.VerticalThickness();
        });
    }

    Size Desired() const { return { columns_.Desired, rows_.Desired }; }

    void Arrange(double left, double top) const
    {
        auto x = columns_.Offsets(left);
        auto y = rows_.Offsets(top);
        for (const Cell& cell : cells_) {
            LayoutView::LayoutChildIntoBoundingRegion(*cell.Child,
                { x[cell.Column], y[cell.Row], columns_.Extent(cell), rows_.Extent(cell) });
        }
    }

private:
    std::vector<Cell> cells_;
    Axis columns_;
    Axis rows_;
};

} // namespace

Size Grid::OnMeasure(double widthConstraint, double heightConstraint)
{
    Thickness padding = Padding();
    GridSizing sizing(*this, Children());
    sizing.Solve(NonNegative(widthConstraint - padding.HorizontalThickness()),
        NonNegative(heightConstraint - padding.VerticalThickness()), true);
    Size desired = sizing.Desired();
    return { desired.Width + padding.HorizontalThickness(),
        desired.Height + padding.VerticalThickness() };
}

void Grid::LayoutChildren(double width, double height)
{
    Thickness padding = Padding();
    GridSizing sizing(*this, Children());
    sizing.Solve(NonNegative(width - padding.HorizontalThickness()),
        NonNegative(height - padding.VerticalThickness()), false);
    sizing.Arrange(padding.Left, padding.Top);
}

} // namespace tk
