// Mesa's GL driver leaks a few blocks of its own and is unloaded before the leak check
// runs, which leaves them unattributable. Keeping it loaded for the life of the test
// program lets LeakSanitizer treat them as still reachable. A missing file is harmless.

#include <dlfcn.h>

namespace {

const bool DRIVER_PINNED = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE) != nullptr;

}  // namespace

// The sanitizer's tracking of dynamic TLS guesses each block's size from the heap around it,
// and a lucky heap layout makes the leak check read a bogus range and crash after the tests
// have passed. The driver's TLS holds no pointers of ours, so the check goes without it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
