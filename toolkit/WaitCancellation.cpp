/*
 * Keeps the cancellation flag in one function-local static atomic, which is created on first use.
 */
#include "toolkit/WaitCancellation.h"

namespace tk {

std::atomic<bool>& WaitCancellation::State()
{
    static std::atomic<bool> requested = false;
    return requested;
}

} // namespace tk
