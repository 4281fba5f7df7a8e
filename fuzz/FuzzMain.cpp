// The libFuzzer entry of one target, chosen when the program is built (RGK_FUZZ_TARGET).
#include "fuzz/FuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::FuzzTarget* target = fuzz::FindTarget(RGK_FUZZ_TARGET);
    fuzz::Check(target != nullptr, "the program names a known target");
    target->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
