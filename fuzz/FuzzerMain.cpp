// The libFuzzer entry of one fuzzer; TIKVORA_FUZZ_TARGET names its target.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

// AddressSanitizer's defaults for the fuzzers; ASAN_OPTIONS still overrides
// them, for instance malloc_context_size=30 to replay a finding with whole
// allocation stacks.
//
// Without these, the addressrange and clockframes fuzzers grew without
// bound (to 867 and 780 MB in 3 minutes) while nothing leaked: no memory was
// lost, and the growth was AddressSanitizer's own. Every allocation records
// its stack in a store that is never freed, one entry per distinct stack.
// The fast unwinder follows frame pointers, and Qt and the C library are
// built without them, so an allocation inside QString, QHostAddress or
// getaddrinfo() records a stack whose outer frames are stale stack words:
// a new "distinct" stack nearly every time (about 15 bytes an execution).
// Two frames (the allocator and the function that called it) are always
// read right, so the store stays bounded. The quarantine of freed memory,
// 256 MB of the targets' many small blocks (about three times that with
// their red zones), is cut to 64 MB so that memory levels off early.
extern "C" const char *__asan_default_options() // NOLINT(readability-identifier-naming): the sanitizer's name
{
    return "malloc_context_size=2:quarantine_size_mb=64";
}

// The host look-up's threads are detached by design (an exit never waits
// for the resolver), and the C library's record of a detached thread's
// attributes is still held when the leak check runs after an input: one
// block per thread the pool keeps, never more.
extern "C" const char *
__lsan_default_suppressions() // NOLINT(readability-identifier-naming): the sanitizer's name
{
    return "leak:__pthread_attr_extension\nleak:pthread_attr_setaffinity_np\nleak:pthread_getattr_np\n";
}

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
