/*
 * Keeps a list of grid definitions that admits only one definition type. It raises Changed after
 * every structural change and whenever a definition it holds raises a property change. Each item's
 * subscription token sits in tokens_ at the item's index, so every insert, remove, replace, move
 * and clear updates tokens_ in step with the list.
 */
#include "toolkit/views/DefinitionCollection.h"

#include "toolkit/BindableObject.h"
#include "toolkit/Text.h"

namespace tk {

DefinitionCollection::DefinitionCollection(const TypeInfo& itemType)
    : itemType_(&itemType)
{
}

DefinitionCollection::~DefinitionCollection()
{
    // Drops each subscription, because the handlers capture this collection.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Unwatch(items_[i], tokens_[i]);
    }
}

EventToken DefinitionCollection::Watch(const Value& item)
{
    // Empty values and values of other types throw before anything is subscribed or inserted.
    if (item.IsEmpty() || !itemType_->IsAssignableFrom(*item.Type())) {
        item.ThrowCast(*itemType_);
    }
    auto definition = item.As<std::shared_ptr<BindableObject>>();
    return definition->AddPropertyChanged(
        [this](Object&, const PropertyChangedEventArgs&) { RaiseChanged(); });
}

void DefinitionCollection::Unwatch(const Value& item, EventToken token) const
{
    item.As<std::shared_ptr<BindableObject>>()->RemovePropertyChanged(token);
}

void DefinitionCollection::InsertItem(std::size_t index, const Value& item)
{
    EventToken token = Watch(item);
    List::InsertItem(index, item);
    tokens_.insert(tokens_.begin() + static_cast<std::ptrdiff_t>(index), token);
    RaiseChanged();
}

void DefinitionCollection::RemoveItem(std::size_t index)
{
    Unwatch(items_[index], tokens_[index]);
    List::RemoveItem(index);
    tokens_.erase(tokens_.begin() + static_cast<std::ptrdiff_t>(index));
    RaiseChanged();
}

void DefinitionCollection::SetItem(std::size_t index, const Value& item)
{
    // Subscribes to the new item before unsubscribing the old one, so a failed cast leaves the old
    // item and its subscription in place.
    EventToken token = Watch(item);
    Unwatch(items_[index], tokens_[index]);
    List::SetItem(index, item);
    tokens_[index] = token;
    RaiseChanged();
}

void DefinitionCollection::MoveItem(std::size_t oldIndex, std::size_t newIndex)
{
    List::MoveItem(oldIndex, newIndex);
    // tokens_ still has the old order here, so the token is taken from oldIndex and reinserted at
    // newIndex.
    EventToken token = tokens_[oldIndex];
    tokens_.erase(tokens_.begin() + static_cast<std::ptrdiff_t>(oldIndex));
    tokens_.insert(tokens_.begin() + static_cast<std::ptrdiff_t>(newIndex), token);
    RaiseChanged();
}

void DefinitionCollection::ClearItems()
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Unwatch(items_[i], tokens_[i]);
    }
    List::ClearItems();
    tokens_.clear();
    RaiseChanged();
}

std::vector<GridLength> DefinitionCollection::ParseLengths(std::string_view text)
{
    std::vector<GridLength> lengths;
    // Produces one length per comma-separated part.
    for (auto part : Text::SplitList(text, ",")) {
        lengths.push_back(GridLength::Parse(part));
    }
    return lengths;
}

} // namespace tk
