// MarkupHandler: an event handler that a document's root offers by name, typed by the event
// arguments it takes, so the loader can wire it only to events with those arguments.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "toolkit/Event.h"
#include "toolkit/Object.h"

namespace tk {

/// An event handler that a document's root offers by name, typed by the event arguments it takes,
/// so the loader can wire it only to events with those arguments.
class MarkupHandler {
public:
    /// The empty handler: what FindHandler returns for a name it does not know.
    MarkupHandler() = default;

    /// A handler for events whose arguments are `Args`.
    template <class Args>
    MarkupHandler(std::function<void(Object& sender, const Args& args)> handler) // NOLINT
        : arguments_(typeid(Args))
        , typed_(std::make_shared<std::function<void(Object&, const Args&)>>(std::move(handler)))
    {
    }

    /// A handler that ignores the arguments, so it fits every event.
    MarkupHandler(std::function<void(Object& sender)> handler) // NOLINT
        : untyped_(std::move(handler))
    {
    }

    /// A member function of `owner`, called only while `owner` is alive (views may outlive the
    /// page whose handler they call).
    template <class Owner, class Args>
    static MarkupHandler Bind(Owner& owner, void (Owner::*method)(Object&, const Args&))
    {
        return MarkupHandler(std::function<void(Object&, const Args&)>(
            [ref = ObjectRef(owner), &owner, method](Object& sender, const Args& args) {
                if (ref) {
                    (owner.*method)(sender, args);
                }
            }));
    }

    explicit operator bool() const { return typed_ != nullptr || untyped_ != nullptr; }

    /// True when the handler can take arguments of the given type.
    bool Fits(const std::type_info& arguments) const
    {
        return untyped_ != nullptr || (typed_ != nullptr && arguments_ == arguments);
    }

    /// The handler in the form Event<Args> takes; empty when it does not fit `Args`.
    template <class Args> typename Event<Args>::Handler For() const
    {
        if (untyped_) {
            return [call = untyped_](Object& sender, const Args&) { call(sender); };
        }
        if (typed_ && arguments_ == typeid(Args)) {
            return *std::static_pointer_cast<const std::function<void(Object&, const Args&)>>(
                typed_);
        }
        return {};
    }

private:
    std::type_index arguments_ = typeid(void);
    std::shared_ptr<const void> typed_;
    std::function<void(Object&)> untyped_;
};

} // namespace tk
