#include "grid/GridColumn.h"

namespace grid {

namespace {

/// Both cell alignments default to the same predefined value.
constexpr tk::LayoutOptions defaultCellAlignment = tk::LayoutOptions::Center;

} // namespace

const tk::BindableProperty& GridColumn::WidthProperty = tk::BindableProperty::Create({
    .Name = "Width",
    .ReturnType = &tk::TypeOf<tk::GridLength>(),
    .DeclaringType = &GridColumn::StaticType(),
    .DefaultValue = tk::Value(tk::GridLength::Star(1.0)),
    .PropertyChanged = &GridColumn::OnWidthChanged,
});

const tk::BindableProperty& GridColumn::HeaderTextProperty = tk::BindableProperty::Create({
    .Name = "HeaderText",
    .ReturnType = &tk::TypeOf<std::string>(),
    .DeclaringType = &GridColumn::StaticType(),
    .DefaultValue = tk::Value(std::string()),
    .PropertyChanged = &GridColumn::OnHeaderTextChanged,
    .CoerceValue = &GridColumn::CoerceHeaderText,
});

const tk::BindableProperty& GridColumn::HeaderFormattedTextProperty = tk::BindableProperty::Create({
    .Name = "HeaderFormattedText",
    .ReturnType = &tk::FormattedString::StaticType(),
    .DeclaringType = &GridColumn::StaticType(),
    .PropertyChanged = &GridColumn::OnHeaderFormattedTextChanged,
});

const tk::BindableProperty& GridColumn::ValuePathProperty = tk::BindableProperty::Create({
    .Name = "ValuePath",
    .ReturnType = &tk::TypeOf<std::string>(),
    .DeclaringType = &GridColumn::StaticType(),
});

const tk::BindableProperty& GridColumn::TextFormatProperty = tk::BindableProperty::Create({
    .Name = "TextFormat",
    .ReturnType = &tk::TypeOf<std::string>(),
    .DeclaringType = &GridColumn::StaticType(),
});

const tk::BindableProperty& GridColumn::CellTemplateProperty = tk::BindableProperty::Create({
    .Name = "CellTemplate",
    .ReturnType = &tk::DataTemplate::StaticType(),
    .DeclaringType = &GridColumn::StaticType(),
});

const tk::BindableProperty& GridColumn::CellHorizontalAlignmentProperty
    = tk::BindableProperty::Create({
        .Name = "CellHorizontalAlignment",
        .ReturnType = &tk::TypeOf<tk::LayoutOptions>(),
        .DeclaringType = &GridColumn::StaticType(),
        .DefaultValue = tk::Value(defaultCellAlignment),
    });

const tk::BindableProperty& GridColumn::CellVerticalAlignmentProperty
    = tk::BindableProperty::Create({
        .Name = "CellVerticalAlignment",
        .ReturnType = &tk::TypeOf<tk::LayoutOptions>(),
        .DeclaringType = &GridColumn::StaticType(),
        .DefaultValue = tk::Value(defaultCellAlignment),
    });

const tk::BindableProperty& GridColumn::SortableProperty = tk::BindableProperty::Create({
    .Name = "Sortable",
    .ReturnType = &tk::TypeOf<bool>(),
    .DeclaringType = &GridColumn::StaticType(),
    .DefaultValue = tk::Value(true),
});

const tk::BindableProperty& GridColumn::TextOrderProperty = tk::BindableProperty::Create({
    .Name = "TextOrder",
    .ReturnType = &tk::TypeOf<grid::TextOrder>(),
    .DeclaringType = &GridColumn::StaticType(),
});

const tk::BindableProperty& GridColumn::HeaderTextStyleProperty = tk::BindableProperty::Create({
    .Name = "HeaderTextStyle",
    .ReturnType = &tk::Style::StaticType(),
    .DeclaringType = &GridColumn::StaticType(),
    .PropertyChanged = &GridColumn::OnHeaderTextStyleChanged,
});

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

void GridColumn::OnWidthChanged(tk::BindableObject& bindable, const tk::Value&, const tk::Value&)
{
    // The toolkit calls this only when the stored width differs from the previous one.
    static_cast<GridColumn&>(bindable).RaiseWidthChanged();
}

tk::Value GridColumn::CoerceHeaderText(tk::BindableObject&, const tk::Value& value)
{
    // A binding that has no value yet (no binding context) gives the default text.
    return value.IsEmpty() ? HeaderTextProperty.DefaultValue() : value;
}

void GridColumn::OnHeaderTextChanged(
    tk::BindableObject& bindable, const tk::Value&, const tk::Value& newValue)
{
    auto& column = static_cast<GridColumn&>(bindable);
    column.headerLabel_->SetText(newValue.As<std::string>());
}

void GridColumn::OnHeaderFormattedTextChanged(
    tk::BindableObject& bindable, const tk::Value&, const tk::Value& newValue)
{
    auto& column = static_cast<GridColumn&>(bindable);
    if (!newValue.IsEmpty() && !newValue.Is<std::shared_ptr<tk::FormattedString>>()) {
        newValue.ThrowCast(tk::FormattedString::StaticType());
    }
    column.headerLabel_->SetFormattedText(newValue.As<std::shared_ptr<tk::FormattedString>>());
}

void GridColumn::OnHeaderTextStyleChanged(
    tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue)
{
    auto& column = static_cast<GridColumn&>(bindable);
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
