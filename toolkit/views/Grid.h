// Grid: the grid layout. Places its children in rows and columns whose sizes are absolute,
// automatic (sized to their content) or star shares of the space left, with spacing between
// them and a padding around them; a child says where it goes through attached properties.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/Property.h"
#include "toolkit/views/ColumnDefinitionCollection.h"
#include "toolkit/views/LayoutView.h"
#include "toolkit/views/RowDefinitionCollection.h"

namespace tk {

/// The grid layout: places its children in rows and columns.
class Grid : public LayoutView {
    TK_OBJECT(Grid, LayoutView)

    std::shared_ptr<RowDefinitionCollection> CreateRowDefinitions();
    std::shared_ptr<ColumnDefinitionCollection> CreateColumnDefinitions();
    void OnRowDefinitionsChanged(const std::shared_ptr<RowDefinitionCollection>& rows);
    void OnColumnDefinitionsChanged(const std::shared_ptr<ColumnDefinitionCollection>& columns);

public:
    // Attached to the children: the cell a child occupies and how many rows and columns it
    // spans. Row and column start at 0; spans are at least 1.
    static const BindableProperty& RowProperty;
    static const BindableProperty& ColumnProperty;
    static const BindableProperty& RowSpanProperty;
    static const BindableProperty& ColumnSpanProperty;

    Grid() = default;
    ~Grid() override;

    /// Every grid starts with a collection of its own (empty: one star row). Changes to the
    /// collection and to its definitions lay the grid out again.
    TK_PROPERTY(std::shared_ptr<RowDefinitionCollection>, RowDefinitions,
        tk::OnChanged<&Grid::OnRowDefinitionsChanged>,
        tk::CreateDefault<&Grid::CreateRowDefinitions>);
    TK_PROPERTY(std::shared_ptr<ColumnDefinitionCollection>, ColumnDefinitions,
        tk::OnChanged<&Grid::OnColumnDefinitionsChanged>,
        tk::CreateDefault<&Grid::CreateColumnDefinitions>);
    /// Space between two rows (6 unless set).
    TK_PROPERTY(double, RowSpacing, 6.0);
    /// Space between two columns (6 unless set).
    TK_PROPERTY(double, ColumnSpacing, 6.0);

    static std::int32_t GetRow(const BindableObject& child)
    {
        return child.GetValue(RowProperty).As<std::int32_t>();
    }
    static void SetRow(BindableObject& child, std::int32_t row)
    {
        child.SetValue(RowProperty, Value(row));
    }
    static std::int32_t GetColumn(const BindableObject& child)
    {
        return child.GetValue(ColumnProperty).As<std::int32_t>();
    }
    static void SetColumn(BindableObject& child, std::int32_t column)
    {
        child.SetValue(ColumnProperty, Value(column));
    }
    static std::int32_t GetRowSpan(const BindableObject& child)
    {
        return child.GetValue(RowSpanProperty).As<std::int32_t>();
    }
    static void SetRowSpan(BindableObject& child, std::int32_t span)
    {
        child.SetValue(RowSpanProperty, Value(span));
    }
    static std::int32_t GetColumnSpan(const BindableObject& child)
    {
        return child.GetValue(ColumnSpanProperty).As<std::int32_t>();
    }
    static void SetColumnSpan(BindableObject& child, std::int32_t span)
    {
        child.SetValue(ColumnSpanProperty, Value(span));
    }

protected:
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void LayoutChildren(double width, double height) override;
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    /// A subscription to the Changed event of a definition collection.
    struct Watch {
        ObjectRef Collection;
        EventToken Token = 0;
    };

    static void OnCellChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
    void WatchDefinitions(Watch& watch, const Value& collection);
    static void Unwatch(Watch& watch);

    Watch rowsWatch_;
    Watch columnsWatch_;
};

} // namespace tk
