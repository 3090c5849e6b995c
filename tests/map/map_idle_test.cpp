// An idle frame of the map allocates nothing: the glow pulsing, the scroll at rest, the
// slots in view laid out. Counted through the sanitizer's allocation hook (every new and
// malloc), so only sanitized builds run it; drawing is left out, as the GL driver
// allocates on its own and the engine's drawing has its own idle tests.

#include "map_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its allocator_interface.h is not installed with g++ 12).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
long g_allocations = 0;
void count_malloc(const volatile void*, size_t) { ++g_allocations; }
void ignore_free(const volatile void*) {}
}  // namespace
#endif

namespace {

TEST_F(MapTest, AnIdleMapDoesNotAllocate) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "counts allocations through the sanitizer";
#else
    __sanitizer_install_malloc_and_free_hooks(count_malloc, ignore_free);
    LevelMap& map = open_map(40);
    frame(10);
    ASSERT_TRUE(map.glow()->is_inside_tree());
    long before = g_allocations;
    ASSERT_GT(before, 0);
    frame(150);  // more than a whole pulse
    EXPECT_EQ(g_allocations - before, 0);
#endif
}

}  // namespace
