/*
 * Measures an image view from the natural size the current platform reports for its source, and
 * asks for a new measure when the source or the aspect changes.
 */
#include "toolkit/views/Image.h"

#include <algorithm>

#include "toolkit/IPlatform.h"

namespace tk {

Size Image::OnMeasure(double widthConstraint, double heightConstraint)
{
    auto source = Source();
    if (!source) {
        return {};
    }
    auto natural = Platform::Current().MeasureImage(*source);
    if (!natural || natural->Width <= 0 || natural->Height <= 0) {
        return {};
    }
    // Fill clamps each side on its own, so proportions can change.
    if (Aspect() == Aspect::Fill) {
        return { std::min(natural->Width, widthConstraint),
            std::min(natural->Height, heightConstraint) };
    }
    // The 1.0 keeps an image from growing. For example, natural 200x100 within 100x100 gives scale
    // min(1, 0.5, 1) = 0.5, so 100x50.
    double scale
        = std::min({ 1.0, widthConstraint / natural->Width, heightConstraint / natural->Height });
    return { natural->Width * scale, natural->Height * scale };
}

void Image::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &SourceProperty || &property == &AspectProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
