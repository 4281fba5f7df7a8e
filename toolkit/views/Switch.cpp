/*
 * Measures a switch at a fixed size, whatever constraints are offered.
 */
#include "toolkit/views/Switch.h"

namespace tk {

Size Switch::OnMeasure(double, double)
{
    return { 51, 31 };
}

} // namespace tk
