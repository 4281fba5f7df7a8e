/*
 * Maps view types to renderer factories. For a view, it picks the factory of the view's own type
 * or of its nearest registered base type. The default registry is built once, on first use, with
 * the platform's renderers; a view whose type chain reaches no registered type gets a
 * ContainerRenderer.
 */
#include "toolkit/qt/RendererRegistry.h"

#include "toolkit/qt/ActivityIndicatorRenderer.h"
#include "toolkit/qt/BoxViewRenderer.h"
#include "toolkit/qt/ButtonRenderer.h"
#include "toolkit/qt/ContainerRenderer.h"
#include "toolkit/qt/EntryRenderer.h"
#include "toolkit/qt/FrameRenderer.h"
#include "toolkit/qt/ImageRenderer.h"
#include "toolkit/qt/LabelRenderer.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/NavigationPageRenderer.h"
#include "toolkit/qt/PickerRenderer.h"
#include "toolkit/qt/SwitchRenderer.h"

namespace tk::qt {

RendererRegistry& RendererRegistry::Default()
{
    // The static is initialized once from a lambda that fills a local registry. Every later call
    // returns that same object, so a Register on it affects every later Create.
    static RendererRegistry registry = [] {
        RendererRegistry defaults;
        defaults.Register<VisualElement, ContainerRenderer>();
        defaults.Register<NavigationPage, NavigationPageRenderer>();
        defaults.Register<Frame, FrameRenderer>();
        defaults.Register<Label, LabelRenderer>();
        defaults.Register<Button, ButtonRenderer>();
        defaults.Register<Entry, EntryRenderer>();
        defaults.Register<Switch, SwitchRenderer>();
        defaults.Register<Picker, PickerRenderer>();
        defaults.Register<ActivityIndicator, ActivityIndicatorRenderer>();
        defaults.Register<BoxView, BoxViewRenderer>();
        defaults.Register<Image, ImageRenderer>();
        defaults.Register<ListView, ListViewRenderer>();
        return defaults;
    }();
    return registry;
}

void RendererRegistry::Register(const TypeInfo& type, Factory factory)
{
    // Keyed by the TypeInfo's address, so registering the same type again overwrites the earlier
    // factory.
    factories_[&type] = std::move(factory);
}

const TypeInfo* RendererRegistry::RendererType(const TypeInfo& type) const
{
    // Walks from the type up its Base chain. For example, a type derived from Label with no
    // renderer of its own resolves to Label.
    for (const TypeInfo* drawn = &type; drawn != nullptr; drawn = drawn->Base()) {
        if (factories_.contains(drawn)) {
            return drawn;
        }
    }
    return nullptr;
}

std::unique_ptr<ViewRenderer> RendererRegistry::Create(
    VisualElement& element, MainWindow& window) const
{
    // The same walk as RendererType; the first type with a factory builds the renderer.
    for (const TypeInfo* type = &element.GetType(); type != nullptr; type = type->Base()) {
        if (auto it = factories_.find(type); it != factories_.end()) {
            return it->second(element, window);
        }
    }
    return std::make_unique<ContainerRenderer>(element, window);
}

} // namespace tk::qt
