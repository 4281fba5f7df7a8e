// Toolkit: start-up of the toolkit. The host calls Init first, before it creates the
// application object or any other toolkit object.
#pragma once

#include <memory>

#include "toolkit/IPlatform.h"

namespace tk {

/// Start-up of the toolkit.
class Toolkit {
public:
    /// Installs `platform` as the platform in use and registers the application model's
    /// markup types ("ContentPage", "OnIdiom"). Calling it again replaces the platform.
    /// Throws ArgumentError when `platform` is null.
    static void Init(std::shared_ptr<IPlatform> platform);
    /// True once Init has installed a platform that is still the current one.
    static bool IsInitialized();
};

} // namespace tk
