#include "app/TransferModule.h"

#include <string>
#include <utility>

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
    // The module where the build put it, else found as any library is (LD_LIBRARY_PATH, the
    // system's folders). The path is the module's own rather than the program's run path, as a
    // sanitizer's dlopen would search its runtime's run path instead. It stays loaded: its
    // pooled connections outlive an exchange.
    void* module = dlopen(RGK_TRANSFER_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        std::string problem = reason != nullptr ? reason : RGK_TRANSFER_MODULE_PATH;
        module = dlopen(TransferModuleFile, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            return { nullptr, std::move(problem) };
        }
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
