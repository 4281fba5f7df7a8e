/*
 * Gives a box view a fixed measure of 40 by 40, whatever the constraints.
 */
#include "toolkit/views/BoxView.h"

namespace tk {

Size BoxView::OnMeasure(double, double)
{
    return { 40, 40 };
}

} // namespace tk
