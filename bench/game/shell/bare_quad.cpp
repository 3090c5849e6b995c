// The anchor of the program's memory: about the least any program needs to show a picture
// on this driver. SDL2 opens a GL ES 2 window over EGL at the game's window size and
// presents one textured quad over all of it, 60 times a second, until it is stopped.
//
//   bare_quad      (SDL_VIDEODRIVER=offscreen for no display)

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Opens a window, builds one shader program and one texture, then draws a full-window strip in a
// paced loop until a quit event arrives. The context has to exist before any GL call, so the
// program, texture and vertex setup follow its creation. That setup stays bound, and each frame
// only clears, draws and swaps.
constexpr int WIDTH = 540, HEIGHT = 960;

// Maps clip positions to texture coordinates: -1 becomes 0 and 1 becomes 1.
const char* VERTEX = R"(attribute vec2 a_pos;
varying vec2 v_uv;
void main() { v_uv = a_pos * 0.5 + 0.5; gl_Position = vec4(a_pos, 0.0, 1.0); })";

const char* FRAGMENT = R"(precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_texture, v_uv); })";

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint make_program() {
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, VERTEX));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, FRAGMENT));
    // Takes effect at linking, so it comes before glLinkProgram; main feeds attribute 0.
    glBindAttribLocation(program, 0, "a_pos");
    glLinkProgram(program);
    return program;
}

// A window-sized gradient, uploaded once; the pixels are not kept.
void make_texture() {
    // 540 x 960 x 4 = 2,073,600 bytes, freed on return, since glTexImage2D has copied them by
    // then.
    std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT * 4);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            uint8_t* p = &pixels[(size_t(y) * WIDTH + size_t(x)) * 4];
            p[0] = uint8_t(x * 255 / WIDTH), p[1] = uint8_t(y * 255 / HEIGHT), p[2] = 128, p[3] = 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Plain GL ES 2 needs a filter without mipmaps and clamped edges for a size that is not a
    // power of two; otherwise the texture samples as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, WIDTH, HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_quad: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("bare_quad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT, SDL_WINDOW_OPENGL);
    // A failed window also leaves the context null, so one check covers both.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_quad: %s\n", SDL_GetError());
        return 1;
    }
    glUseProgram(make_program());
    make_texture();
    // No buffer is bound, so GL reads this array at each draw and it must outlive the loop.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, WIDTH, HEIGHT);
    const Uint64 frame = SDL_GetPerformanceFrequency() / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) running &= event.type != SDL_QUIT;
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
        // Deadlines advance by a fixed step, so small delays do not add up. A late frame restarts
        // from now instead of rushing to catch up.
        next += frame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay(Uint32((next - now) * 1000 / SDL_GetPerformanceFrequency()));
        else next = now;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
