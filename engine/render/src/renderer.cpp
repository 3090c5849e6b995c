/*
 * Runs frames as a stack, so a picture can be drawn into a target while another frame is still
 * open. Beginning a frame flushes the outer one's batch, saves its canvas state, then binds and
 * clears the new framebuffer; end_frame() shrinks a supersampled target into its final texture and
 * returns to the outer frame. The frames share one canvas, one batcher and the GL framebuffer
 * binding, so the order of these steps matters. init() has to succeed first, and each
 * begin_frame() needs its own end_frame().
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/src/batcher.h"
#include "engine/render/src/gl.h"

namespace engine {

namespace {

// Box filter over the scale x scale texels behind each output pixel.
constexpr const char* DOWNSAMPLE_FRAGMENT = R"(uniform vec2 u_step;
uniform int u_scale;
void main() {
    vec4 sum = vec4(0.0);
    float half_span = float(u_scale) * 0.5;
    for (int j = 0; j < 4; ++j) {
        if (j >= u_scale) break;
        for (int i = 0; i < 4; ++i) {
            if (i >= u_scale) break;
            sum += texture2D(u_texture, v_uv + (vec2(float(i), float(j)) + 0.5 - half_span) * u_step);
        }
    }
    gl_FragColor = sum / float(u_scale * u_scale) * v_color;
}
)";

}  // namespace

struct Renderer::Frame {
    unsigned fbo = 0;
    int width = 0, height = 0;  // of the framebuffer, pixels
    bool flip_y = false;
    // Borrowed, so the target has to live until its frame ends; null for a frame on framebuffer 0.
    RenderTarget* target = nullptr;
    Canvas::State saved;  // the canvas state to restore when a nested frame ends
};

// The canvas is built from *_batcher, so the class has to declare _batcher before _canvas: members
// are initialised in declaration order.
Renderer::Renderer() : _batcher(std::make_unique<Batcher>()), _canvas(*_batcher, *this) {}

// Defined here because destroying the unique_ptr needs Batcher to be a complete type.
Renderer::~Renderer() = default;

int Renderer::draw_calls() const { return _batcher->draw_calls(); }

bool Renderer::init() {
    if (!_batcher->init()) return false;
    auto shader = Shader::create(DOWNSAMPLE_FRAGMENT);
    if (!shader->is_valid()) {
        log_error("Renderer.init: the downsample shader does not compile");
        return false;
    }
    // Set only after the steps that can fail, so push_frame() can take a null _downsample to mean
    // that init() did not succeed.
    _downsample = std::make_unique<Material>(shader);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return true;
}

void Renderer::bind_frame(const Frame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    _batcher->set_viewport(frame.width, frame.height, frame.flip_y);
}

void Renderer::push_frame(const Frame& frame, const Transform2D& canvas_to_pixel, const Color& clear,
                          const std::optional<Rect2>& area) {
    if (!_downsample) log_error("Renderer.begin_frame: init() did not succeed; nothing will be drawn");
    if (_frames.empty()) {
        // Only the outermost frame resets the count, so draw calls of nested frames add to it.
        _batcher->reset_draw_calls();
    } else {
        // What the outer frame has batched must be drawn while its framebuffer is still bound, or
        // it would land in the new one.
        _batcher->flush();
        _frames.back().saved = _canvas._state;
    }
    _frames.push_back(frame);
    bind_frame(frame);
    _canvas.reset(canvas_to_pixel, frame.width, frame.height, frame.flip_y);
    this->clear(clear, area);
}

// With an area, the canvas starts clipped to its pixels, and only they are cleared.
void Renderer::clear(const Color& color, const std::optional<Rect2>& area) {
    // glClear obeys the scissor box, so one left enabled would keep part of the framebuffer from
    // being cleared.
    glDisable(GL_SCISSOR_TEST);
    if (area) {
        _canvas.push_clip(*area);
        Rect2& box = _canvas._state.clips.back();
        // Grows the box to whole pixels and one more on each side: x from 10.4 to 20.2 becomes 9
        // to 22. As box refers to the canvas's own clip, the clip and the cleared area stay the
        // same, cut to the framebuffer.
        const Vec2 lo{std::floor(box.position.x) - 1, std::floor(box.position.y) - 1};
        const Vec2 hi{std::ceil(box.end().x) + 1, std::ceil(box.end().y) + 1};
        box = Rect2{lo, hi - lo}.intersection(
            {{}, {float(_canvas._state.target_width), float(_canvas._state.target_height)}});
        const int height = _canvas._state.target_height;
        // glScissor counts y from the bottom: at height 600, a box from y 100 to 250 starts at
        // 350. With flip_y the canvas's top is GL row 0, so y is used as it is.
        const int y = _canvas._state.flip_y ? int(box.position.y) : height - int(box.end().y);
        glEnable(GL_SCISSOR_TEST);
        glScissor(int(box.position.x), y, int(box.size.x), int(box.size.y));
    }
    // The framebuffer holds premultiplied colour: red at alpha 0.5 is cleared as (0.5, 0, 0, 0.5).
    glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::begin_frame(int width, int height, const Transform2D& canvas_to_pixel, const Color& clear) {
    push_frame({.fbo = 0, .width = width, .height = height, .flip_y = false, .target = nullptr, .saved = {}},
               canvas_to_pixel, clear);
}

void Renderer::begin_frame(int width, int height, const Transform2D& canvas_to_pixel, const Color& clear,
                           const Rect2& area) {
    push_frame({.fbo = 0, .width = width, .height = height, .flip_y = false, .target = nullptr, .saved = {}},
               canvas_to_pixel, clear, area);
}

void Renderer::begin_frame(RenderTarget& target, const Transform2D& canvas_to_pixel) {
    Frame frame{.fbo = target._fbo,
                .width = target.width(),
                .height = target.height(),
                .flip_y = true,
                .target = &target,
                .saved = {}};
    Transform2D to_pixel = canvas_to_pixel;
    if (target._multisample == RenderTarget::Multisample::Supersample) {
        float s = float(target._scale);
        frame.fbo = target._supersampled_fbo;
        frame.width *= target._scale;
        frame.height *= target._scale;
        // The scale comes after the caller's transform, so its offset is scaled too: at scale 2, a
        // point meant for pixel (10, 5) goes to (20, 10).
        to_pixel = Transform2D{{s, 0}, {0, s}, {}} * canvas_to_pixel;
    }
    push_frame(frame, to_pixel, {0, 0, 0, 0});
}

// Resets the shared canvas to draw one rectangle over the whole target, so it may run only once
// the frame's own drawing is done; end_frame() restores the outer canvas state afterwards.
void Renderer::resolve(RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target._fbo);
    _batcher->set_viewport(target.width(), target.height(), true);
    _canvas.reset({}, target.width(), target.height(), true);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const Texture& big = *target._supersampled;
    // One texel of the large texture in uv units. At scale 2 the shader samples 0.5 texels either
    // side of the output pixel's centre, which are the centres of its 2x2 block.
    _downsample->set_uniform("u_step", Vec2{1.f / float(big.width()), 1.f / float(big.height())});
    // The shader's loops have the constant bound 4 and break at u_scale, so a scale above 4 would
    // miss samples yet still divide by its full square. Raising MAX_SUPERSAMPLE means raising that
    // bound as well.
    _downsample->set_uniform("u_scale", target._scale);
    _canvas.set_material(_downsample.get());
    _canvas.draw_texture(big, {{}, {float(target.width()), float(target.height())}});
    _batcher->reset_state();
}

void Renderer::end_frame() {
    if (_frames.empty()) {
        log_error("Renderer.end_frame: no frame begun");
        return;
    }
    _batcher->reset_state();
    Frame frame = std::move(_frames.back());
    _frames.pop_back();
    if (frame.target && frame.target->_multisample == RenderTarget::Multisample::Supersample) resolve(*frame.target);
    if (!_frames.empty()) {
        // The nested frame and its resolve changed the binding, viewport and canvas state, so all
        // are put back before the outer frame draws again. Returning here leaves the glFinish to
        // the outermost frame.
        bind_frame(_frames.back());
        _canvas._state = _frames.back().saved;
        return;
    }
    // Wait for the frame to be drawn: a frame that is never presented (off-screen) would
    // otherwise stay queued with every buffer it used. Handed over with glFlush alone, a
    // software driver that falls behind keeps several frames' buffers at once, and the
    // heap stays that large (25 to 60 MB more, now and then, at the level map).
    glFinish();
}

// Framebuffer 0 has its bottom row first, hence the flip. Call it before the buffers are swapped,
// since by default EGL does not keep the back buffer's contents after a swap.
Image Renderer::capture_framebuffer(int width, int height) const {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Image image = read_framebuffer(width, height, true);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return image;
}

}  // namespace engine
