#include "toolkit/lists/Cell.h"

namespace tk {

const BindableProperty& Cell::HeightProperty = BindableProperty::Create({ .Name = "Height",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Cell::StaticType(),
    .DefaultValue = Value(-1.0) });
const BindableProperty& Cell::IsEnabledProperty = BindableProperty::Create({ .Name = "IsEnabled",
    .ReturnType = &TypeOf<bool>(),
    .DeclaringType = &Cell::StaticType(),
    .DefaultValue = Value(true) });

void Cell::Layout(const Rect& rowBounds)
{
    rowBounds_ = rowBounds;
    LayoutContent(rowBounds.Width, rowBounds.Height);
}

void Cell::SetListIndex(std::size_t index)
{
    if (index == listIndex_) {
        return;
    }
    listIndex_ = index;
    OnListIndexChanged();
}

void Cell::LayoutContent(double, double)
{
}

void Cell::SendAppearing()
{
    OnAppearing();
    Appearing.Raise(*this, EventArgs::Empty);
}

void Cell::SendDisappearing()
{
    OnDisappearing();
    Disappearing.Raise(*this, EventArgs::Empty);
}

} // namespace tk
