// The property-change notification contract: bindings listen to it on their sources.
#pragma once

#include <functional>
#include <string_view>

#include "toolkit/Event.h"

namespace tk {

struct PropertyChangedEventArgs {
    /// The name of the property that changed; empty means every property may have changed.
    std::string_view PropertyName;
};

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
