// RendererRegistry: which renderer draws which view type. A view gets the renderer of its own
// type or, failing that, of its nearest base type; plain visual elements are containers.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "toolkit/TypeInfo.h"
#include "toolkit/qt/ViewRenderer.h"

namespace tk::qt {

/// Which renderer draws which view type.
class RendererRegistry {
public:
    using Factory = std::function<std::unique_ptr<ViewRenderer>(VisualElement&, MainWindow&)>;

    /// The registry every window uses, filled with the platform's renderers on first use.
    static RendererRegistry& Default();

    /// Registers (or replaces) the renderer of `type` and of types derived from it that have
    /// none of their own.
    void Register(const TypeInfo& type, Factory factory);
    template <class View, class Renderer> void Register()
    {
        Register(View::StaticType(), [](VisualElement& element, MainWindow& window) {
            return std::make_unique<Renderer>(static_cast<View&>(element), window);
        });
    }

    /// The type whose renderer draws views of `type`: `type` itself or its nearest base type
    /// that has one; null when none has (such views are drawn as containers).
    const TypeInfo* RendererType(const TypeInfo& type) const;

    std::unique_ptr<ViewRenderer> Create(VisualElement& element, MainWindow& window) const;

private:
    std::unordered_map<const TypeInfo*, Factory> factories_;
};

} // namespace tk::qt
