// OnIdiomValue: the untyped form of OnIdiom<T> that markup creates ("OnIdiom" with Phone and
// Tablet attributes); it turns into a value of the target property's type when assigned.
#pragma once

#include "toolkit/IPlatform.h"
#include "toolkit/Object.h"
#include "toolkit/Value.h"

namespace tk {

/// The untyped form of OnIdiom<T> that markup creates ("OnIdiom" with Phone and Tablet attributes);
/// it turns into a value of the target property's type when assigned.
class OnIdiomValue : public Object {
    TK_OBJECT_DESCRIBED(OnIdiomValue, Object)
public:
    /// Adds the plain properties "Phone" and "Tablet" (any value, usually text from markup).
    static void DescribeType(TypeInfo& type);

    Value Phone;
    Value Tablet;

    /// The value for `idiom` (the tablet value on tablets, the phone value elsewhere)
    /// converted to `targetType` as markup converts text: values of the type pass, numbers
    /// convert, text goes through the type's converter. An unset value gives an empty value.
    /// Throws ArgumentError when the value does not convert.
    Value ProvideValue(const TypeInfo& targetType, TargetIdiom idiom) const;
    /// As above, for the installed platform's idiom.
    Value ProvideValue(const TypeInfo& targetType) const;
};

} // namespace tk
