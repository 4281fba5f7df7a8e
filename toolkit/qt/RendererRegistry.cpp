#include "toolkit/qt/RendererRegistry.h"

#include "toolkit/qt/ContainerRenderer.h"

namespace tk::qt {

RendererRegistry& RendererRegistry::Default()
{
    static RendererRegistry registry = [] {
        RendererRegistry defaults;
        defaults.Register<VisualElement, ContainerRenderer>();
        return defaults;
    }();
    return registry;
}

void RendererRegistry::Register(const TypeInfo& type, Factory factory)
{
    factories_[&type] = std::move(factory);
}

std::unique_ptr<ViewRenderer> RendererRegistry::Create(
    VisualElement& element, MainWindow& window) const
{
    for (const TypeInfo* type = &element.GetType(); type != nullptr; type = type->Base()) {
        if (auto it = factories_.find(type); it != factories_.end()) {
            return it->second(element, window);
        }
    }
    return std::make_unique<ContainerRenderer>(element, window);
}

} // namespace tk::qt
