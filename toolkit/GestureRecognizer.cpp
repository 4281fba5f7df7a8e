#include "toolkit/GestureRecognizer.h"

#include "toolkit/View.h"

namespace tk {

const BindableProperty& TapGestureRecognizer::NumberOfTapsRequiredProperty
    = BindableProperty::Create({
        .Name = "NumberOfTapsRequired",
        .ReturnType = &TypeOf<std::int32_t>(),
        .DeclaringType = &TapGestureRecognizer::StaticType(),
        .DefaultValue = Value(1),
    });
const BindableProperty& TapGestureRecognizer::CommandProperty
    = BindableProperty::Create({ .Name = "Command",
        .ReturnType = &Command::StaticType(),
        .DeclaringType = &TapGestureRecognizer::StaticType() });
const BindableProperty& TapGestureRecognizer::CommandParameterProperty
    = BindableProperty::Create({ .Name = "CommandParameter",
        .ReturnType = &TypeInfo::Any(),
        .DeclaringType = &TapGestureRecognizer::StaticType() });

void TapGestureRecognizer::SendTapped(View& view)
{
    Value parameter = GetValue(CommandParameterProperty);
    if (auto command = Command(); command && command->CanExecute(parameter)) {
        command->Execute(parameter);
    }
    Tapped.Raise(view, EventArgs::Empty);
}

} // namespace tk
