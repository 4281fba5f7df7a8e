/*
 * Delivers a tap: runs the bound command with its parameter when it allows it, then raises Tapped
 * regardless.
 */
#include "toolkit/GestureRecognizer.h"

#include "toolkit/View.h"

namespace tk {

void TapGestureRecognizer::SendTapped(View& view)
{
    Value parameter = GetValue(CommandParameterProperty);
    if (auto command = Command(); command && command->CanExecute(parameter)) {
        command->Execute(parameter);
    }
    Tapped.Raise(view, EventArgs::Empty);
}

} // namespace tk
