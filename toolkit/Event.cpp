/*
 * Defines the shared empty arguments and the counter that hands each added handler its token.
 */
#include "toolkit/Event.h"

#include <atomic>

namespace tk {

const EventArgs EventArgs::Empty {};

namespace detail {

EventToken NextEventToken()
{
    static std::atomic<EventToken> next { 1 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace detail

} // namespace tk
