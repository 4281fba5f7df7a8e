// Image: shows a picture from an image source, scaled by its aspect setting.
#pragma once

#include <memory>

#include "toolkit/ImageSource.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/views/Aspect.h"

namespace tk {

/// Shows a picture from an image source, scaled by its aspect setting.
class Image : public View {
    TK_OBJECT(Image, View)
public:
    TK_PROPERTY(std::shared_ptr<ImageSource>, Source);
    /// AspectFit unless set.
    TK_PROPERTY(tk::Aspect, Aspect, tk::Aspect::AspectFit);

protected:
    /// The image's natural size, scaled down to fit the constraints (keeping its proportions
    /// unless the aspect is Fill); 0x0 without a source or when it cannot be decoded.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void OnPropertyChanged(const BindableProperty& property) override;
};

} // namespace tk
