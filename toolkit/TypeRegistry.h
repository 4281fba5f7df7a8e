// TypeRegistry: the toolkit types that markup documents may name, with a factory each and
// the property that element content fills (a layout's children, a content view's content).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/Object.h"

namespace tk {

/// The toolkit types that markup documents may name, with a factory each and the property that
/// element content fills (a layout's children, a content view's content).
class TypeRegistry {
public:
    struct Entry {
        const TypeInfo* Type = nullptr;
        std::function<std::shared_ptr<Object>()> Create;
        /// The property that child elements fill ("Children", "Content", "Spans", ...); empty
        /// when the type takes no child elements.
        std::string ContentProperty;
    };

    /// Registers `T` under its type name (and an optional alias); later registrations of the
    /// same name replace earlier ones.
    template <class T>
    static void Register(std::string contentProperty = {}, std::string alias = {})
    {
        Entry entry { &T::StaticType(),
            [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); },
            std::move(contentProperty) };
        Add(T::StaticType().Name(), entry);
        if (!alias.empty()) {
            Add(std::move(alias), entry);
        }
    }
    static void Add(std::string name, Entry entry);
    static const Entry* Find(std::string_view name);
    /// The entry of `type` or of its nearest registered base (for the content property).
    static const Entry* FindByType(const TypeInfo& type);
};

} // namespace tk
