/*
 * Keeps one process-wide map from name to entry behind one mutex. Both are function-local statics,
 * created on first use.
 */
#include "toolkit/TypeRegistry.h"

#include <mutex>

namespace tk {

namespace {
std::map<std::string, TypeRegistry::Entry, std::less<>>& Entries()
{
    static std::map<std::string, TypeRegistry::Entry, std::less<>> entries;
    return entries;
}
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

void TypeRegistry::Add(std::string name, Entry entry)
{
    std::lock_guard guard(Lock());
    Entries().insert_or_assign(std::move(name), std::move(entry));
}

const TypeRegistry::Entry* TypeRegistry::Find(std::string_view name)
{
    std::lock_guard guard(Lock());
    auto it = Entries().find(name);
    // The returned pointer outlives the lock, and a later Add under the same name assigns over
    // that very entry.
    return it == Entries().end() ? nullptr : &it->second;
}

const TypeRegistry::Entry* TypeRegistry::FindByType(const TypeInfo& type)
{
    std::lock_guard guard(Lock());
    // The nearest base wins. Each level of the chain scans every entry, so the cost is the chain
    // length times the registry size.
    for (const TypeInfo* t = &type; t != nullptr; t = t->Base()) {
        for (const auto& [name, entry] : Entries()) {
            if (entry.Type == t) {
                return &entry;
            }
        }
    }
    return nullptr;
}

} // namespace tk
