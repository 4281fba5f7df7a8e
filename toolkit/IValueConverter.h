// A value converter that a binding applies between its source and its target.
#pragma once

#include <string>

#include "toolkit/Object.h"
#include "toolkit/Value.h"

namespace tk {

/// A value converter that a binding applies between its source and its target.
class IValueConverter : public Object {
    TK_OBJECT(IValueConverter, Object)
public:
    /// Source to target.
    virtual Value Convert(const Value& value, const TypeInfo& targetType, const Value& parameter,
        const std::string& culture)
        = 0;
    /// Target to source (two-way bindings).
    virtual Value ConvertBack(const Value& value, const TypeInfo& targetType,
        const Value& parameter, const std::string& culture)
        = 0;
};

} // namespace tk
