/*
 * Measures the busy sign at a fixed 20 by 20, whatever the constraints.
 */
#include "toolkit/views/ActivityIndicator.h"

namespace tk {

Size ActivityIndicator::OnMeasure(double, double)
{
    return { 20, 20 };
}

} // namespace tk
