// The data service's way to the web transfer module, which is loaded on the first exchange.
#pragma once

#include "app/HttpTransfer.h"

namespace demo {

class TransferModule {
public:
    /// Runs one exchange on the calling thread, loading the module first if it is not yet. When
    /// the module cannot be loaded the result is a failure that says so.
    static TransferResult Perform(const TransferRequest& request);
};

} // namespace demo
