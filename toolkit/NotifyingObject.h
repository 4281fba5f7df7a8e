// Base for plain classes that announce property changes (view models): the handler list is
// an Event, so subscribing and unsubscribing are safe from any thread.
#pragma once

#include "toolkit/INotifyPropertyChanged.h"
#include "toolkit/Object.h"

namespace tk {

/// Base for plain classes that announce property changes (view models).
class NotifyingObject : public Object, public INotifyPropertyChanged {
    TK_OBJECT(NotifyingObject, Object)
public:
    Event<PropertyChangedEventArgs> PropertyChanged;

    EventToken AddPropertyChanged(PropertyChangedHandler handler) override
    {
        return PropertyChanged.Add(std::move(handler));
    }
    void RemovePropertyChanged(EventToken token) override { PropertyChanged.Remove(token); }

protected:
    /// Reads the handler list once; with no subscriber it does nothing.
    void OnPropertyChanged(std::string_view propertyName)
    {
        PropertyChanged.Raise(*this, { propertyName });
    }
};

} // namespace tk
