/*
 * Registers the grid's markup types and StatusColorConverter with the toolkit's type registry.
 */
#include "app/AppTypes.h"

#include "app/StatusColorConverter.h"
#include "grid/GridTypes.h"
#include "toolkit/TypeRegistry.h"

#include <mutex>

namespace demo {

void RegisterAppTypes()
{
    static std::once_flag once;
    // Concurrent and later calls wait for, then skip, the one registration.
    std::call_once(once, [] {
        grid::RegisterGridTypes();
        tk::TypeRegistry::Register<StatusColorConverter>();
    });
}

} // namespace demo
