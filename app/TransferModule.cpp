#include "app/TransferModule.h"

#include <cstdlib>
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

/// Opens the module at `file` (a path, or a name found as any library is), or returns null and
/// sets `problem` to the loader's reason.
void* Open(const char* file, std::string& problem)
{
    void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : file;
    }
    return module;
}

LoadedModule Load()
{
    // The module named by the environment, else where the build put it, else found as any
    // library is (LD_LIBRARY_PATH, the system's folders). The build's path is the module's own
    // rather than the program's run path, as a sanitizer's dlopen would search its runtime's run
    // path instead. It stays loaded: its pooled connections outlive an exchange.
    std::string problem;
    void* module = nullptr;
    const char* chosen = std::getenv(TransferModule::PathVariable);
    if (chosen != nullptr && *chosen != '\0') {
        module = Open(chosen, problem);
    } else {
        module = Open(RGK_TRANSFER_MODULE_PATH, problem);
        if (module == nullptr) {
            // The reason told stays the build path's: the search by name is only a fallback.
            std::string searchProblem;
            module = Open(TransferModuleFile, searchProblem);
        }
    }
    if (module == nullptr) {
        return { nullptr, std::move(problem) };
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
        result.Outcome = TransferOutcome::Unavailable;
        result.Detail = "the web transfer module could not be loaded: " + loaded.Problem;
        return result;
    }
    loaded.Entry(request, result);
    return result;
}

} // namespace demo
