// The libFuzzer entry of one fuzzer; TIKVORA_FUZZ_TARGET names its target.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Set up on the first input only, so later inputs skip the search. An unknown name aborts
    // there, before any reader runs.
    static const FuzzTargets::Target *const target = [] {
        const FuzzTargets::Target *found = FuzzTargets::find(TIKVORA_FUZZ_TARGET);
        if (found == nullptr) {
            std::fprintf(stderr, "no fuzz target named %s\n", TIKVORA_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    return target->run(data, size);
}
