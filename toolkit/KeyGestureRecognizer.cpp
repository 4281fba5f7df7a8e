/*
 * Passes a key to the KeyPressed handlers, which may set Handled to claim it.
 */
#include "toolkit/KeyGestureRecognizer.h"

#include "toolkit/View.h"

namespace tk {

void KeyGestureRecognizer::SendKey(View& view, const KeyEventArgs& key)
{
    KeyPressed.Raise(view, key);
}

} // namespace tk
