/*
 * Defines and registers the six bindable properties that Span declares, each with its name, value
 * type, declaring type and, for five of them, a default value. These defaults are the same as the
 * ones the header's TK_PROPERTY lines give.
 */
#include "toolkit/Span.h"

namespace tk {

const BindableProperty& Span::TextProperty = BindableProperty::Create({ .Name = "Text",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Span::StaticType(),
    .DefaultValue = Value(std::string()) });
const BindableProperty& Span::TextColorProperty = BindableProperty::Create({ .Name = "TextColor",
    .ReturnType = &TypeOf<Color>(),
    .DeclaringType = &Span::StaticType(),
    .DefaultValue = Value(Color::Default()) });
const BindableProperty& Span::BackgroundColorProperty
    = BindableProperty::Create({ .Name = "BackgroundColor",
        .ReturnType = &TypeOf<Color>(),
        .DeclaringType = &Span::StaticType(),
        .DefaultValue = Value(Color::Default()) });
// A default of -1 is negative, which the header defines as using the view's own font size.
const BindableProperty& Span::FontSizeProperty = BindableProperty::Create({ .Name = "FontSize",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Span::StaticType(),
    .DefaultValue = Value(-1.0) });
// Unlike the other five properties, this one passes no DefaultValue.
const BindableProperty& Span::FontFamilyProperty = BindableProperty::Create({ .Name = "FontFamily",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Span::StaticType() });
const BindableProperty& Span::FontAttributesProperty
    = BindableProperty::Create({ .Name = "FontAttributes",
        .ReturnType = &TypeOf<tk::FontAttributes>(),
        .DeclaringType = &Span::StaticType(),
        .DefaultValue = Value(FontAttributes::None) });

} // namespace tk
