// The property-change notification contract: bindings listen to it on their sources.
#pragma once

#include <functional>
#include <string_view>

#include "toolkit/Event.h"

namespace tk {

/// Which property changed.
struct PropertyChangedEventArgs {
    /// The name of the property that changed; empty means every property may have changed.
    std::string_view PropertyName;
};

/// An object that reports changes of its properties; bindings listen to it on their sources.
class INotifyPropertyChanged {
public:
    using PropertyChangedHandler
        = std::function<void(Object& sender, const PropertyChangedEventArgs& args)>;

    virtual EventToken AddPropertyChanged(PropertyChangedHandler handler) = 0;
    virtual void RemovePropertyChanged(EventToken token) = 0;

protected:
    ~INotifyPropertyChanged() = default;
};

} // namespace tk
