/*
 * Forwards each delivered pointer event to PointerChanged, with the view as sender.
 */
#include "toolkit/PointerGestureRecognizer.h"

#include "toolkit/View.h"

namespace tk {

void PointerGestureRecognizer::SendPointer(View& view, const PointerEventArgs& pointer)
{
    PointerChanged.Raise(view, pointer);
}

} // namespace tk
