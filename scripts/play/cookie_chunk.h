#pragma once
// A crumb of a broken cookie, drawn as a small biscuit disc, that flies to the cookie goal.
//
//   auto chunk = std::make_unique<CookieChunk>();  chunk->setup(radius);  // a 2r square

#include "engine/ui/control.h"

class CookieChunk : public engine::Control {
public:
    static constexpr engine::Color BASE_FILL = engine::Color::hex(0xe2aa5f);
    static constexpr engine::Color CRUMB = engine::Color::hex(0xcaa06a);
    static constexpr engine::Color EDGE = engine::Color::hex(0x7a4a1e);

    CookieChunk() { setup(8); }
    void setup(float radius);
    float radius() const { return _radius; }
    void draw(engine::Canvas& canvas) override;

private:
    float _radius = 8;
};
