// Element: a node of the view tree. Knows its parent and logical children, passes its
// binding context down, finds resources and names up the tree, and tells subclasses when
// its parent changes.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/BindableObject.h"

namespace tk {

class NameScope;
class ResourceDictionary;

/// A node of the view tree.
class Element : public BindableObject {
    TK_OBJECT(Element, BindableObject)
public:
    Element() = default;
    ~Element() override;

    /// The container; containers own their children, so this is a plain pointer that the
    /// container clears when it lets the child go.
    Element* Parent() const { return parent_; }
    /// Called by containers when they adopt or release a child. Runs OnParentSet.
    void SetParent(Element* parent);

    /// The children this element owns and passes its binding context to, in order.
    const std::vector<std::shared_ptr<Element>>& LogicalChildren() const
    {
        return logicalChildren_;
    }

    /// Resources of this element (created on first use).
    std::shared_ptr<ResourceDictionary> Resources();
    void SetResources(std::shared_ptr<ResourceDictionary> resources);
    bool HasResources() const { return resources_ != nullptr; }
    /// Looks the key up in this element's resources, then its parent's, up to the root and
    /// finally the application's resources.
    std::optional<Value> TryFindResource(std::string_view key) const;
    /// As TryFindResource, starting at the parent: what implicit styles use, so an element's
    /// own resources style its descendants but not itself.
    std::optional<Value> TryFindResourceAbove(std::string_view key) const;

    /// The nearest name scope on the way to the root (this element's own first), or null.
    std::shared_ptr<NameScope> FindNameScope() const;
    /// The element registered under the name in the nearest name scope, or null.
    template <class T = Element> T* FindByName(std::string_view name) const;

    /// The resources consulted after the element tree (the application's); set by the
    /// application model.
    static void SetApplicationResourceLookup(std::optional<Value> (*lookup)(std::string_view key));
    /// The application's resource under `key` (what lookups end with), or nothing.
    static std::optional<Value> TryFindApplicationResource(std::string_view key);

protected:
    /// Adopts a child: sets its parent (taking it from a previous container first) and its
    /// inherited binding context.
    void AddLogicalChild(const std::shared_ptr<Element>& child, std::size_t index);
    void AddLogicalChild(const std::shared_ptr<Element>& child)
    {
        AddLogicalChild(child, logicalChildren_.size());
    }
    void RemoveLogicalChild(const Element& child);

    /// Runs after the parent changed (also to none).
    virtual void OnParentSet() { }
    virtual void OnChildAdded(Element&) { }
    virtual void OnChildRemoved(Element&) { }
    /// A container gives up `child` because another container adopts it; containers
    /// remove it from their own lists (children, content) here.
    virtual void ReleaseChild(Element& child);
    /// Resources up the tree may have changed (a new parent or new resources): re-resolve
    /// implicit styles and similar lookups.
    virtual void OnResourcesChanged() { }

    void OnBindingContextChanged() override;

private:
    void NotifyResourcesChanged();

    Element* parent_ = nullptr;
    std::vector<std::shared_ptr<Element>> logicalChildren_;
    std::shared_ptr<ResourceDictionary> resources_;
};

} // namespace tk

#include "toolkit/NameScope.h"

template <class T> T* tk::Element::FindByName(std::string_view name) const
{
    auto scope = FindNameScope();
    return scope ? scope->FindByName<T>(name) : nullptr;
}
