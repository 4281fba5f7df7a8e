// Device: the application's view of the device it runs on: the UI thread's dispatcher, timers
// and the device idiom. Each call goes to the installed platform.
#pragma once

#include <chrono>
#include <functional>

#include "toolkit/IPlatform.h"

namespace tk {

/// The application's view of the device it runs on: the UI thread's dispatcher, timers and the
/// device idiom.
class Device {
public:
    /// Queues `step` to run on the UI thread in a later turn; safe from any thread. Throws
    /// InvalidOperationError when no platform is installed.
    static void BeginInvokeOnMainThread(std::function<void()> step);
    /// Calls `tick` on the UI thread every `interval` until it returns false.
    static void StartTimer(std::chrono::milliseconds interval, std::function<bool()> tick);
    /// The installed platform's idiom; Unsupported when none is installed.
    static TargetIdiom Idiom();
};

} // namespace tk
