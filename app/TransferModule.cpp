#include "app/TransferModule.h"

#include <dlfcn.h>

namespace demo {

namespace {

/// The module's entry point, or null with the loader's reason.
struct LoadedModule {
    PerformTransferEntry Entry = nullptr;
    std::string Problem;
};

LoadedModule Load()
{
    // Found as any library is: through the program's run path (set by the build), then the
    // system's library folders. It stays loaded: its pooled connections outlive an exchange.
    void* module = dlopen(TransferModuleFile, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        return { nullptr, reason != nullptr ? reason : TransferModuleFile };
    }
    auto entry = reinterpret_cast<PerformTransferEntry>(dlsym(module, PerformTransferSymbol));
    if (entry == nullptr) {
        const char* reason = dlerror();
        return { nullptr, reason != nullptr ? reason : PerformTransferSymbol };
    }
    return { entry, {} };
}

} // namespace

TransferResult TransferModule::Perform(const TransferRequest& request)
{
    static const LoadedModule loaded = Load();
    TransferResult result;
    if (loaded.Entry == nullptr) {
        result.Outcome = TransferOutcome::Failed;
        result.Detail = "the web transfer module could not be loaded: " + loaded.Problem;
        return result;
    }
    loaded.Entry(request, result);
    return result;
}

} // namespace demo
