/*
 * Implements the element tree: parents are plain pointers, while children are owned through shared
 * pointers, in order. Adding a child detaches it from any other container, hands it the binding
 * context and then sets its parent, which runs the hooks; parent and resource changes ripple down
 * through NotifyResourcesChanged. Resource lookups climb parent pointers and end at one
 * process-wide application lookup function.
 */
#include "toolkit/Element.h"

#include <algorithm>

#include "toolkit/ResourceDictionary.h"

namespace tk {

namespace {
// Process-wide hook, null until SetApplicationResourceLookup; every lookup that runs off the tree
// ends here.
std::optional<Value> (*applicationLookup)(std::string_view key) = nullptr;
}

Element::~Element()
{
    // Clears the back-pointers of children that still name this element, so a child kept alive
    // elsewhere is left without a parent.
    for (const auto& child : logicalChildren_) {
        if (child->parent_ == this) {
            child->parent_ = nullptr;
        }
    }
}

void Element::SetApplicationResourceLookup(std::optional<Value> (*lookup)(std::string_view key))
{
    applicationLookup = lookup;
}

std::optional<Value> Element::TryFindApplicationResource(std::string_view key)
{
    return applicationLookup != nullptr ? applicationLookup(key) : std::nullopt;
}

void Element::SetParent(Element* parent)
{
    // Setting the same parent again runs no hooks.
    if (parent_ == parent) {
        return;
    }
    parent_ = parent;
    OnParentSet();
    NotifyResourcesChanged();
}

void Element::AddLogicalChild(const std::shared_ptr<Element>& child, std::size_t index)
{
    if (!child) {
        throw ArgumentError("A child element must not be null.");
    }
    if (child->parent_ != nullptr && child->parent_ != this) {
        // The previous container removes it through its ReleaseChild override.
        child->parent_->ReleaseChild(*child);
    }
    // An index past the end appends.
    index = std::min(index, logicalChildren_.size());
    logicalChildren_.insert(logicalChildren_.begin() + static_cast<std::ptrdiff_t>(index), child);
    // The context is set before the parent, so OnParentSet and the resource hooks see the
    // inherited context.
    child->SetInheritedBindingContext(BindingContext());
    child->SetParent(this);
    OnChildAdded(*child);
}

void Element::RemoveLogicalChild(const Element& child)
{
    auto it = std::find_if(logicalChildren_.begin(), logicalChildren_.end(),
        [&](const std::shared_ptr<Element>& c) { return c.get() == &child; });
    if (it == logicalChildren_.end()) {
        return;
    }
    // Holds a reference so the child survives the erase while its hooks run.
    auto keep = *it;
    logicalChildren_.erase(it);
    if (keep->parent_ == this) {
        keep->SetParent(nullptr);
    }
    OnChildRemoved(*keep);
}

void Element::ReleaseChild(Element& child)
{
    RemoveLogicalChild(child);
}

void Element::OnBindingContextChanged()
{
    Value context = BindingContext();
    // A child may remove siblings while reacting; iterate over a copy.
    auto children = logicalChildren_;
    for (const auto& child : children) {
        child->SetInheritedBindingContext(context);
    }
}

std::shared_ptr<ResourceDictionary> Element::Resources()
{
    // Created lazily, so HasResources stays false until Resources is called.
    if (!resources_) {
        resources_ = std::make_shared<ResourceDictionary>();
    }
    return resources_;
}

void Element::SetResources(std::shared_ptr<ResourceDictionary> resources)
{
    resources_ = std::move(resources);
    NotifyResourcesChanged();
}

std::optional<Value> Element::TryFindResource(std::string_view key) const
{
    // The nearest match wins: a key in a child's resources shadows the same key higher up.
    for (const Element* element = this; element != nullptr; element = element->parent_) {
        if (element->resources_) {
            if (auto value = element->resources_->TryGetValue(key)) {
                return value;
            }
        }
    }
    return applicationLookup != nullptr ? applicationLookup(key) : std::nullopt;
}

std::optional<Value> Element::TryFindResourceAbove(std::string_view key) const
{
    if (parent_ != nullptr) {
        return parent_->TryFindResource(key);
    }
    return applicationLookup != nullptr ? applicationLookup(key) : std::nullopt;
}

std::shared_ptr<NameScope> Element::FindNameScope() const
{
    for (const Element* element = this; element != nullptr; element = element->parent_) {
        if (auto scope = NameScope::GetNameScope(*element)) {
            return scope;
        }
    }
    return nullptr;
}

void Element::NotifyResourcesChanged()
{
    OnResourcesChanged();
    // Copied because a hook may change the children; walks depth first, each parent before its
    // children.
    auto children = logicalChildren_;
    for (const auto& child : children) {
        child->NotifyResourcesChanged();
    }
}

} // namespace tk
