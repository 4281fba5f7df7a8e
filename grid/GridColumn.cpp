/*
 * Implements the column's property callbacks. Validators refuse negative or non-finite widths,
 * coercion raises an absolute width to the minimum, and change handlers push header text and style
 * onto the owned label or raise WidthChanged.
 */
#include "grid/GridColumn.h"

#include <cmath>

namespace grid {

GridColumn::GridColumn()
    : headerLabel_(std::make_shared<tk::Label>())
    , sortIndicator_(std::make_shared<tk::Image>())
    , sortRankLabel_(std::make_shared<tk::Label>())
{
    sortRankLabel_->SetIsVisible(false);
}

void GridColumn::RaiseWidthChanged()
{
    WidthChanged.Raise(*this, tk::EventArgs::Empty);
}

bool GridColumn::ValidateWidth(const tk::GridLength& width)
{
    return std::isfinite(width.Value()) && width.Value() >= 0;
}

tk::GridLength GridColumn::CoerceWidth(const tk::GridLength& width)
{
    double minimum = MinimumWidth();
    // Star and automatic widths pass unchanged. Example: an absolute 30 with a minimum of 50
    // becomes 50.
    return width.IsAbsolute() && width.Value() < minimum ? tk::GridLength(minimum) : width;
}

bool GridColumn::ValidateMinimumWidth(const double& width)
{
    return std::isfinite(width) && width >= 0;
}

void GridColumn::OnMinimumWidthChanged()
{
    auto width = Width();
    if (width.IsAbsolute() && width.Value() < MinimumWidth()) {
        // Setting the width again coerces it to the new minimum, and that change raises
        // WidthChanged through OnWidthChanged, so returning avoids raising it twice.
        SetWidth(width);
        return;
    }
    RaiseWidthChanged();
}

tk::Value GridColumn::CoerceHeaderText(tk::BindableObject&, const tk::Value& value)
{
    // A binding that has no value yet (no binding context) gives the default text.
    return value.IsEmpty() ? HeaderTextProperty.DefaultValue() : value;
}

void GridColumn::OnHeaderTextStyleChanged(
    tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue)
{
    auto& column = static_cast<GridColumn&>(bindable);
    // Nothing is done when the label is gone or the same style object is set again.
    if (!column.headerLabel_ || oldValue.SameObject(newValue)) {
        return;
    }
    // Anything that is not a style clears the label's style.
    auto style = newValue.Is<std::shared_ptr<tk::Style>>()
        ? newValue.As<std::shared_ptr<tk::Style>>()
        : nullptr;
    column.headerLabel_->SetStyle(style);
}

} // namespace grid
