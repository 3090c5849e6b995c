// Drawing laid-out text in a steady frame allocates nothing: glyphs come from the atlas,
// quads go into a reused buffer. Counted by replacing operator new in this program of its
// own, so the other tests keep the sanitizer's new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../engine_render/driver_pin.cpp"  // NOLINT: the drawing tests' leak-check pin
#include "../engine_render/render_fixture.h"
#include "../engine_text/test_fonts.h"

namespace {
long g_allocations = 0;
}  // namespace

// Every form is replaced, so memory from one is never freed through the sanitizer's other
// (the GL driver uses the nothrow and aligned forms).
namespace {
void* counted(std::size_t size, std::size_t align = 0) {
    ++g_allocations;
    size = size ? size : 1;
    return align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                             : std::malloc(size);
}
void* checked(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return checked(counted(n)); }
void* operator new[](std::size_t n) { return checked(counted(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return checked(counted(n, std::size_t(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return checked(counted(n, std::size_t(a))); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, std::size_t(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class TextIdle : public engine::test::RenderTest {};

TEST_F(TextIdle, DrawingALaidOutTextDoesNotAllocate) {
    std::optional<engine::Font> font = test_fonts::with_chain();
    ASSERT_TRUE(font);
    engine::TextLayout title = font->layout(38, "Level 12 猫 😺");
    engine::TextLayout body = font->layout(20, "Match three cats of one colour", {.max_width = 120});
    auto target = engine::RenderTarget::create({.width = 256, .height = 128});
    ASSERT_TRUE(target);
    auto frame = [&] {
        renderer.begin_frame(*target);
        engine::Canvas& canvas = renderer.canvas();
        canvas.draw_text_layout(title, {4, 4}, {1, 1, 1, 1}, {.size = 8, .color = {0.4f, 0.3f, 0.2f, 1}});
        canvas.draw_text_layout(body, {4, 60}, {0, 0, 0, 1});
        renderer.end_frame();
    };
    for (int i = 0; i < 3; ++i) frame();

    long before = g_allocations;
    ASSERT_GT(before, 0);  // the counter is the one in use
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(g_allocations - before, 0);
}

}  // namespace
