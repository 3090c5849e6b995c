// Mesa's GL driver leaks a few blocks of its own and is unloaded before the leak check
// runs, which leaves them unattributable. Keeping it loaded for the life of the test
// program lets LeakSanitizer treat them as still reachable. A missing file is harmless.

#include <dlfcn.h>

namespace {

const bool DRIVER_PINNED = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE) != nullptr;

}  // namespace
