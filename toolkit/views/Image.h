// Image: shows a picture from an image source, scaled by its aspect setting.
#pragma once

#include <memory>

#include "toolkit/ImageSource.h"
#include "toolkit/View.h"
#include "toolkit/views/Aspect.h"

namespace tk {

/// Shows a picture from an image source, scaled by its aspect setting.
class Image : public View {
    TK_OBJECT(Image, View)
public:
    static const BindableProperty& SourceProperty;
    static const BindableProperty& AspectProperty;

    std::shared_ptr<ImageSource> Source() const
    {
        return GetValue(SourceProperty).As<std::shared_ptr<ImageSource>>();
    }
    void SetSource(const std::shared_ptr<ImageSource>& source)
    {
        SetValue(SourceProperty, Value(source));
    }
    /// AspectFit unless set.
    tk::Aspect Aspect() const { return GetValue(AspectProperty).As<tk::Aspect>(); }
    void SetAspect(tk::Aspect aspect) { SetValue(AspectProperty, Value(aspect)); }

protected:
    /// The image's natural size, scaled down to fit the constraints (keeping its proportions
    /// unless the aspect is Fill); 0x0 without a source or when it cannot be decoded.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void OnPropertyChanged(const BindableProperty& property) override;
};

} // namespace tk
