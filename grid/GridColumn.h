// GridColumn: one column of a RecordGrid: its width, header texts and style, the value path its
// cells show, their text format, template and alignment, and whether rows may be ordered by it.
// It owns the views its header cell shows: HeaderLabel, SortIndicator and SortRankLabel.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "grid/TextOrder.h"
#include "toolkit/BindableObject.h"
#include "toolkit/Event.h"
#include "toolkit/FormattedString.h"
#include "toolkit/GridLength.h"
#include "toolkit/LayoutOptions.h"
#include "toolkit/Style.h"
#include "toolkit/lists/DataTemplate.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"

namespace grid {

class GridColumn : public tk::BindableObject {
    TK_OBJECT(GridColumn, tk::BindableObject)
public:
    static const tk::BindableProperty& WidthProperty;
    static const tk::BindableProperty& HeaderTextProperty;
    static const tk::BindableProperty& HeaderFormattedTextProperty;
    static const tk::BindableProperty& ValuePathProperty;
    static const tk::BindableProperty& TextFormatProperty;
    static const tk::BindableProperty& CellTemplateProperty;
    static const tk::BindableProperty& CellHorizontalAlignmentProperty;
    static const tk::BindableProperty& CellVerticalAlignmentProperty;
    static const tk::BindableProperty& SortableProperty;
    static const tk::BindableProperty& HeaderTextStyleProperty;
    static const tk::BindableProperty& TextOrderProperty;

    /// Creates HeaderLabel, then SortIndicator, each with the toolkit's defaults, and a hidden
    /// SortRankLabel.
    GridColumn();

    /// One star share unless set; header and rows copy it into their column definitions.
    tk::GridLength Width() const { return GetValue(WidthProperty).As<tk::GridLength>(); }
    void SetWidth(tk::GridLength width) { SetValue(WidthProperty, tk::Value(width)); }
    /// Empty text unless set; shown by HeaderLabel at once.
    std::string HeaderText() const { return GetValue(HeaderTextProperty).As<std::string>(); }
    void SetHeaderText(const std::string& text) { SetValue(HeaderTextProperty, tk::Value(text)); }
    std::shared_ptr<tk::FormattedString> HeaderFormattedText() const
    {
        return GetValue(HeaderFormattedTextProperty).As<std::shared_ptr<tk::FormattedString>>();
    }
    void SetHeaderFormattedText(const std::shared_ptr<tk::FormattedString>& text)
    {
        SetValue(HeaderFormattedTextProperty, tk::Value(text));
    }
    /// The record value the cells show and the rows are ordered by ("Name", "Owner.City").
    std::optional<std::string> ValuePath() const
    {
        return GetValue(ValuePathProperty).As<std::optional<std::string>>();
    }
    void SetValuePath(std::optional<std::string> path)
    {
        SetValue(ValuePathProperty, tk::Value(std::move(path)));
    }
    /// The text format of the cell label's binding, e.g. "{:.2f}".
    std::optional<std::string> TextFormat() const
    {
        return GetValue(TextFormatProperty).As<std::optional<std::string>>();
    }
    void SetTextFormat(std::optional<std::string> format)
    {
        SetValue(TextFormatProperty, tk::Value(std::move(format)));
    }
    /// When set, each cell of the column is the view this template makes.
    std::shared_ptr<tk::DataTemplate> CellTemplate() const
    {
        return GetValue(CellTemplateProperty).As<std::shared_ptr<tk::DataTemplate>>();
    }
    void SetCellTemplate(const std::shared_ptr<tk::DataTemplate>& cellTemplate)
    {
        SetValue(CellTemplateProperty, tk::Value(cellTemplate));
    }
    tk::LayoutOptions CellHorizontalAlignment() const
    {
        return GetValue(CellHorizontalAlignmentProperty).As<tk::LayoutOptions>();
    }
    void SetCellHorizontalAlignment(tk::LayoutOptions options)
    {
        SetValue(CellHorizontalAlignmentProperty, tk::Value(options));
    }
    tk::LayoutOptions CellVerticalAlignment() const
    {
        return GetValue(CellVerticalAlignmentProperty).As<tk::LayoutOptions>();
    }
    void SetCellVerticalAlignment(tk::LayoutOptions options)
    {
        SetValue(CellVerticalAlignmentProperty, tk::Value(options));
    }
    /// Whether the rows may be ordered by this column (true unless set).
    bool Sortable() const { return GetValue(SortableProperty).As<bool>(); }
    /// How this column's texts order the rows; unset (the default) follows the grid's
    /// TextOrder. Read when the rows are ordered.
    std::optional<grid::TextOrder> TextOrder() const
    {
        return GetValue(TextOrderProperty).As<std::optional<grid::TextOrder>>();
    }
    void SetTextOrder(std::optional<grid::TextOrder> order)
    {
        SetValue(TextOrderProperty, order ? tk::Value(*order) : tk::Value());
    }
    void SetSortable(bool sortable) { SetValue(SortableProperty, tk::Value(sortable)); }
    /// Applied to HeaderLabel at once, and again whenever the header is rebuilt.
    std::shared_ptr<tk::Style> HeaderTextStyle() const
    {
        return GetValue(HeaderTextStyleProperty).As<std::shared_ptr<tk::Style>>();
    }
    void SetHeaderTextStyle(const std::shared_ptr<tk::Style>& style)
    {
        SetValue(HeaderTextStyleProperty, tk::Value(style));
    }

    /// The column title; the grid moves this same view into each header it builds.
    const std::shared_ptr<tk::Label>& HeaderLabel() const { return headerLabel_; }
    void SetHeaderLabel(std::shared_ptr<tk::Label> label) { headerLabel_ = std::move(label); }
    /// The order indicator beside the title; the grid sets its style and image.
    const std::shared_ptr<tk::Image>& SortIndicator() const { return sortIndicator_; }
    void SetSortIndicator(std::shared_ptr<tk::Image> image) { sortIndicator_ = std::move(image); }
    /// The column's rank among the keys beside the indicator ("2": the second key), shown
    /// while several columns order the rows.
    const std::shared_ptr<tk::Label>& SortRankLabel() const { return sortRankLabel_; }

    /// Raised with this column when Width changes.
    tk::Event<tk::EventArgs> WidthChanged;
    void RaiseWidthChanged();

private:
    static void OnWidthChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static tk::Value CoerceHeaderText(tk::BindableObject& bindable, const tk::Value& value);
    static void OnHeaderTextChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnHeaderFormattedTextChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
    static void OnHeaderTextStyleChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);

    std::shared_ptr<tk::Label> headerLabel_;
    std::shared_ptr<tk::Image> sortIndicator_;
    std::shared_ptr<tk::Label> sortRankLabel_;
};

} // namespace grid
