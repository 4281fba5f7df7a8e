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
#include "toolkit/Property.h"
#include "toolkit/Style.h"
#include "toolkit/lists/DataTemplate.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"

namespace grid {

/// One column of a RecordGrid: its width, header texts and style, the value path its cells show,
/// their text format, template and alignment, and whether rows may be ordered by it.
class GridColumn : public tk::BindableObject {
    TK_OBJECT(GridColumn, tk::BindableObject)

    void OnWidthChanged() { RaiseWidthChanged(); }
    static bool ValidateWidth(const tk::GridLength& width);
    tk::GridLength CoerceWidth(const tk::GridLength& width);
    static bool ValidateMinimumWidth(const double& width);
    void OnMinimumWidthChanged();
    static tk::Value CoerceHeaderText(tk::BindableObject& bindable, const tk::Value& value);
    void OnHeaderTextChanged(const std::string& text) { headerLabel_->SetText(text); }
    void OnHeaderFormattedTextChanged(const std::shared_ptr<tk::FormattedString>& text)
    {
        headerLabel_->SetFormattedText(text);
    }
    static void OnHeaderTextStyleChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);

public:
    /// Creates HeaderLabel, then SortIndicator, each with the toolkit's defaults, and a hidden
    /// SortRankLabel.
    GridColumn();

    /// One star share unless set; header and rows copy it into their column definitions.
    /// Two-way (a divider drag sets it); refused (tk::ArgumentError) when negative or not a
    /// number; an absolute width under MinimumWidth becomes MinimumWidth.
    TK_PROPERTY(tk::GridLength, Width, tk::GridLength::Star(1.0), tk::TwoWay,
        tk::Validate<&GridColumn::ValidateWidth>, tk::Coerce<&GridColumn::CoerceWidth>,
        tk::OnChanged<&GridColumn::OnWidthChanged>);
    /// The narrowest the column gets: a star share never goes under it (the grid scrolls
    /// sideways instead), nor does a resize. 0 unless set; refused when negative or not a
    /// number.
    TK_PROPERTY(double, MinimumWidth, 0.0, tk::Validate<&GridColumn::ValidateMinimumWidth>,
        tk::OnChanged<&GridColumn::OnMinimumWidthChanged>);
    /// Empty text unless set; shown by HeaderLabel at once.
    TK_PROPERTY(std::string, HeaderText, tk::OnChanged<&GridColumn::OnHeaderTextChanged>,
        tk::Coerce<&GridColumn::CoerceHeaderText>);
    TK_PROPERTY(std::shared_ptr<tk::FormattedString>, HeaderFormattedText,
        tk::OnChanged<&GridColumn::OnHeaderFormattedTextChanged>);
    /// The record value the cells show and the rows are ordered by ("Name", "Owner.City").
    TK_PROPERTY(std::optional<std::string>, ValuePath);
    /// The text format of the cell label's binding, e.g. "{:.2f}".
    TK_PROPERTY(std::optional<std::string>, TextFormat);
    /// When set, each cell of the column is the view this template makes.
    TK_PROPERTY(std::shared_ptr<tk::DataTemplate>, CellTemplate);
    TK_PROPERTY(tk::LayoutOptions, CellHorizontalAlignment, tk::LayoutOptions::Center);
    TK_PROPERTY(tk::LayoutOptions, CellVerticalAlignment, tk::LayoutOptions::Center);
    /// Whether the rows may be ordered by this column (true unless set).
    TK_PROPERTY(bool, Sortable, true);
    /// How this column's texts order the rows; unset (the default) follows the grid's
    /// TextOrder. Read when the rows are ordered.
    TK_PROPERTY(std::optional<grid::TextOrder>, TextOrder);
    /// Applied to HeaderLabel at once, and again whenever the header is rebuilt.
    TK_PROPERTY(std::shared_ptr<tk::Style>, HeaderTextStyle,
        tk::OnChanged<&GridColumn::OnHeaderTextStyleChanged>);

    /// The column title; the grid moves this same view into each header it builds.
    const std::shared_ptr<tk::Label>& HeaderLabel() const { return headerLabel_; }
    void SetHeaderLabel(std::shared_ptr<tk::Label> label) { headerLabel_ = std::move(label); }
    /// The order indicator beside the title; the grid sets its style and image.
    const std::shared_ptr<tk::Image>& SortIndicator() const { return sortIndicator_; }
    void SetSortIndicator(std::shared_ptr<tk::Image> image) { sortIndicator_ = std::move(image); }
    /// The column's rank among the keys beside the indicator ("2": the second key), shown
    /// while several columns order the rows.
    const std::shared_ptr<tk::Label>& SortRankLabel() const { return sortRankLabel_; }

    /// Raised with this column when Width or MinimumWidth changes.
    tk::Event<tk::EventArgs> WidthChanged;
    void RaiseWidthChanged();

private:
    std::shared_ptr<tk::Label> headerLabel_;
    std::shared_ptr<tk::Image> sortIndicator_;
    std::shared_ptr<tk::Label> sortRankLabel_;
};

} // namespace grid
