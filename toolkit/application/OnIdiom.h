// OnIdiom<T>: a value given per device idiom, a phone value and a tablet value, read as the
// one that fits the device the application runs on.
#pragma once

#include "toolkit/IPlatform.h"
#include "toolkit/application/Device.h"

namespace tk {

/// A value per device idiom (phone, tablet), read as the one that fits the device.
template <class T> struct OnIdiom {
    T Phone {};
    T Tablet {};

    /// The tablet value on tablets; the phone value on phones and on every other idiom
    /// (a desktop window or an unknown device gets the compact layout).
    const T& Resolve(TargetIdiom idiom) const
    {
        return idiom == TargetIdiom::Tablet ? Tablet : Phone;
    }
    /// The value for the installed platform's idiom.
    const T& Resolve() const { return Resolve(Device::Idiom()); }
    operator T() const // NOLINT(google-explicit-constructor): used where a T is expected
    {
        return Resolve();
    }
};

} // namespace tk
