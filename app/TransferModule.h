// The data service's way to the web transfer module, which is loaded on the first exchange.
#pragma once

#include "app/HttpTransfer.h"

namespace demo {

class TransferModule {
public:
    /// The environment variable that, when set and not empty, names the module's file: then
    /// that file is the only place the module is looked for (for an installation that keeps it
    /// elsewhere). Unset, the module is looked for where the build put it, then as any library.
    static constexpr const char* PathVariable = "DISPATCH_TRANSFER_MODULE";

    /// Runs one exchange on the calling thread, loading the module first if it is not yet. When
    /// the module cannot be loaded the result is TransferOutcome::Unavailable with the loader's
    /// reason, for this and every later exchange of the process.
    static TransferResult Perform(const TransferRequest& request);
};

} // namespace demo
