#pragma once
// Counts every allocation (new and malloc alike) through the sanitizer's hook, for the
// idle-frame tests; only sanitized builds have the hook, so the tests skip without it.
//
//   allocation_hook::install();
//   long before = allocation_hook::count;  ...;  EXPECT_EQ(allocation_hook::count - before, 0);

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its allocator_interface.h is not installed with g++ 12).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace allocation_hook {
inline long count = 0;
inline void install() {
    __sanitizer_install_malloc_and_free_hooks([](const volatile void*, size_t) { ++count; }, [](const volatile void*) {});
}
}  // namespace allocation_hook
#endif
