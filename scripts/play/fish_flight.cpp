/*
 * Launches images over the play screen and reports landings through signals, a callback or label
 * text. The board handlers ask the HUD for a goal slot, then either start a flight or, when
 * something needed to draw it is missing, emit the result at once. A flight is a tween from
 * new_flight whose steps look the image up again each time and whose last callback unregisters it.
 * The list of registered tweens is what settle waits on and what _reset_fish kills. The count of
 * fish in flight is separate and only spaces out the launches for cleared cats.
 */
#include "scripts/play/fish_flight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/os.h"
#include "engine/core/scene_tree.h"
#include "scripts/play/cookie_chunk.h"
#include "scripts/play/fish_path.h"
#include "scripts/play/shared_textures.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr float TAU = 2 * std::numbers::pi_v<float>;
constexpr float PI = std::numbers::pi_v<float>;
constexpr int CUBE_CODE = 6;

// The midpoint raised by lift, with y growing downward: (0, 200) and (100, 0) with lift 120 give
// (50, -20).
engine::Vec2 lifted_mid(engine::Vec2 a, engine::Vec2 b, float lift) { return (a + b) * 0.5f - engine::Vec2{0, lift}; }

}  // namespace

FishFlight::FishFlight(Hud* hud, std::shared_ptr<GameAssets> assets) : _hud(hud), _assets(std::move(assets)) {
    // Without a HUD nothing is connected here, but the signals still fire for other listeners.
    if (!hud) return;
    fish_arrived.connect(hud, &Hud::add_score);
    goal_reached.connect(hud, &Hud::bump_goal_slot);
}

// Null and stopped entries may still be in the list, so its size would overstate the count.
int FishFlight::flights_running() const {
    return int(std::count_if(_fish_tweens.begin(), _fish_tweens.end(),
                             [](const engine::Ref<engine::Tween>& t) { return t && t->is_running(); }));
}

// Each draw advances the one shared generator, so after the same seed the results repeat only if
// the draws come in the same order.
float FishFlight::uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }

// Needs a fish layer, which callers check first. The layer owns the image; the returned pointer is
// only for setting it up. The pivot sits in the middle, so turning and scaling leave the centre in
// place while positions stay top-left.
engine::TextureRect* FishFlight::add_image(engine::TextureRef texture, engine::Vec2 size) {
    auto image = std::make_unique<engine::TextureRect>(std::move(texture));
    image->set_ignore_texture_size(true);
    image->set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    image->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    image->set_size(size);
    image->set_pivot_offset(size * 0.5f);
    return &_fish_layer->add_child(std::move(image));
}

// Registers the tween before any step is added. Whoever calls this must end the tween with a
// callback that calls unregister, or the entry stays in the list.
engine::Tween& FishFlight::new_flight() {
    engine::Tween& tween = create_tween();
    _fish_tweens.emplace_back(&tween);
    return tween;
}

// The pointer is only compared, never followed. Entries whose tween is already gone are dropped in
// the same pass.
void FishFlight::unregister(engine::Tween* tween) {
    std::erase_if(_fish_tweens, [tween](const engine::Ref<engine::Tween>& t) { return !t || t.get() == tween; });
}

void FishFlight::free_image(const engine::Ref<engine::CanvasItem>& image) {
    if (engine::CanvasItem* item = image.get()) item->queue_free();
}

void FishFlight::_fly_fish(engine::CanvasItem& image, engine::Vec2 start, engine::Vec2 ctrl, engine::Vec2 target,
                           float wobble_phase, float t, bool nose_first) {
    // Cubing t makes the flight start slowly and end fast: halfway through the time, only 0.125 of
    // the curve parameter is used.
    float te = t * t * t;
    engine::Vec2 pos = FishPath::bezier(start, ctrl, target, te);
    engine::Vec2 d = FishPath::tangent(start, ctrl, target, te);
    // A vanishing tangent has no direction to normalize, so the image then keeps its rotation and
    // gets no wobble.
    if (d.length() > 0.001f) {
        engine::Vec2 n = engine::Vec2{d.y, -d.x}.normalized();
        // The wobble runs on t rather than te, giving three even swings however fast the fish
        // moves. Its reach shrinks from 5 px to 3.5 px but not to zero, so a fish can end slightly
        // beside the target.
        pos += n * (std::sin(wobble_phase + t * FISH_WOBBLE_FREQ * TAU) * FISH_WOBBLE_AMP * (1 - 0.3f * t));
        if (nose_first) {
            image.set_rotation(FishPath::nose_first_angle(d));
            // The x scale is kept and the y scale is overwritten with 1 or -1, so a pop-in on both
            // axes has to be finished before nose-first flight starts.
            image.set_scale({image.scale().x, FishPath::nose_first_flip(d) ? -1.0f : 1.0f});
        } else {
            image.set_rotation(FishPath::heading_angle(d));
        }
    }
    image.set_position(pos);
}

// Lift raises the control point and spread pushes it sideways, at right angles to the line from
// back to target. For d = (100, 0) side is (0, -1), so a positive spread bends the path upward
// there. When d is almost zero, side is zero and spread has no effect.
FishFlight::Curve FishFlight::score_curve(engine::Vec2 start, engine::Vec2 target, float lift, float spread) {
    Curve curve;
    curve.back = FishPath::pullback(start, target);
    engine::Vec2 d = target - curve.back;
    engine::Vec2 side = d.length() < 0.001f ? engine::Vec2{} : engine::Vec2{d.y, -d.x}.normalized();
    curve.ctrl = lifted_mid(curve.back, target, lift) + side * spread;
    curve.phase = uniform(0, TAU);
    return curve;
}

FishFlight::Curve FishFlight::lone_curve(engine::Vec2 start, engine::Vec2 target) {
    // Lift, spread and then phase are drawn in separate steps. As arguments of a single call, lift
    // and spread would have no fixed order, and a seed could give different paths.
    float lift = FISH_ARC_LIFT + uniform(-FISH_ARC_LIFT_JITTER, FISH_ARC_LIFT_JITTER);
    float spread = uniform(-FISH_SPREAD, FISH_SPREAD);
    return score_curve(start, target, lift, spread);
}

// Subtracting half turns the tray's centre into the top-left position of an image centred on it.
// Without a HUD or tray the target is (0, 0).
engine::Vec2 FishFlight::score_target(engine::Vec2 half) const {
    ScoreTray* tray = _hud ? _hud->score_tray() : nullptr;
    return tray ? tray->tray_center() - half : engine::Vec2{};
}

// Appends two steps that run one after the other, 0.16 s back and 0.85 s along the curve. Delays
// and pop-ins must be added before this call and the landing callback after it. Both steps do
// nothing once the image is gone, yet the tween runs on, so the landing still happens.
void FishFlight::add_arc(engine::Tween& tween, const engine::Ref<engine::CanvasItem>& image, engine::Vec2 start,
                         engine::Vec2 target, const Curve& curve, bool turn, bool nose_first) {
    tween.tween_method(
        [image, start, back = curve.back](float t) {
            if (engine::CanvasItem* item = image.get()) item->set_position(start + (back - start) * t);
        },
        0.0f, 1.0f, FLY_ANTICIPATE_TIME, engine::Ease::OutSine);
    tween.tween_method(
        [image, target, curve, turn, nose_first](float t) {
            engine::CanvasItem* item = image.get();
            if (!item) return;
            if (turn) {
                _fly_fish(*item, curve.back, curve.ctrl, target, curve.phase, t, nose_first);
            } else {
                item->set_position(FishPath::bezier(curve.back, curve.ctrl, target, t * t * t));
            }
        },
        0.0f, 1.0f, FISH_FLY_TIME);
}

void FishFlight::_on_cat_cleared(engine::Vec2 global_center, int points, int color, int formation_index,
                                 int formation_size) {
    // Slot 0 means that no goal wants this colour.
    int slot = _hud ? _hud->goal_slot_for(color) : 0;
    // With nothing to draw, the goal and the points are reported immediately, in the same order as
    // a flown goal cat reports them.
    if (!_assets || !_assets->fish || !_fish_layer) {
        if (slot != 0) goal_reached.emit(slot);
        fish_arrived.emit(points);
        return;
    }
    // A nonzero slot implies a HUD, so the pointer is checked before it is used.
    if (slot != 0 && _hud->goal_tray(slot)) {
        fly_goal_cat(global_center, points, color, slot);
    } else {
        fly_score_fish(global_center, points, formation_index, formation_size);
    }
}

void FishFlight::fly_score_fish(engine::Vec2 center, int points, int formation_index, int formation_size) {
    engine::Vec2 half{FISH_SIZE / 2, FISH_SIZE / 2};
    engine::TextureRect* fish = add_image(_assets->fish, half * 2);
    engine::Vec2 start = center - half;
    engine::Vec2 target = score_target(half);
    Curve curve;
    if (formation_size > 1) {
        // Maps the index to -1..1: in a formation of 3 the fish get -1, 0 and 1, hence lifts of
        // 90, 120 and 150 and spreads of -24, 0 and 24. A formation of 1 would divide by zero, so
        // it takes the other branch.
        float f = float(formation_index) / float(formation_size - 1) * 2 - 1;
        curve = score_curve(start, target, FISH_ARC_LIFT + FISH_SCHOOL_LIFT_VAR * f, FISH_SCHOOL_SPREAD * f);
    } else {
        curve = lone_curve(start, target);
    }
    // Called for its rotation, so the fish already faces along its path while it pops in. It also
    // moves the image by the wobble, which is why the position is set again afterwards.
    _fly_fish(*fish, start, curve.ctrl, target, curve.phase, 0);
    fish->set_position(start);
    fish->set_scale({0, 0});
    // Read before the increment, so the first fish leaves without delay. With 3 in flight the wait
    // is 0.12 s, and from 8 on it stays at 0.32 s.
    double delay = std::min(_fish_in_flight, FISH_STAGGER_CAP) * FISH_STAGGER;
    ++_fish_in_flight;

    engine::Ref<engine::CanvasItem> image{fish};
    engine::Tween& tween = new_flight();
    tween.tween_interval(delay);
    tween.tween_method(
        [image](float s) {
            if (engine::CanvasItem* item = image.get()) item->set_scale({s, s});
        },
        0.0f, 1.0f, FISH_POPIN_TIME, engine::Ease::OutBack);
    add_arc(tween, image, start, target, curve, true);
    land_score_fish(tween, image, points);
}

void FishFlight::land_score_fish(engine::Tween& tween, const engine::Ref<engine::CanvasItem>& image, int points) {
    tween.tween_callback([this, image, points, tw = &tween] {
        // Unregistering comes before the signal, so a listener that asks for the running flights
        // no longer finds this one in the list.
        unregister(tw);
        free_image(image);
        // Balances the increment made at launch; the floor keeps the count from going negative.
        _fish_in_flight = std::max(_fish_in_flight - 1, 0);
        fish_arrived.emit(points);
    });
}

// Flies the cat to its goal tray, then turns the same image into a fish that carries the points to
// the score. The caller has checked that the HUD and this tray exist.
void FishFlight::fly_goal_cat(engine::Vec2 center, int points, int color, int slot) {
    engine::Vec2 half{CAT_FLY_SIZE / 2, CAT_FLY_SIZE / 2};
    // A colour outside the texture list gives an image without a texture; the flight and both
    // landings go ahead all the same.
    engine::TextureRef texture =
        color >= 0 && color < int(_assets->cat_textures.size()) ? _assets->cat_textures[color] : nullptr;
    engine::TextureRect* cat = add_image(texture, half * 2);
    engine::Vec2 start = center - half;
    engine::Vec2 tray = _hud->goal_tray(slot)->tray_center() - half;
    Curve curve;
    curve.back = FishPath::pullback(start, tray);
    curve.ctrl = lifted_mid(curve.back, tray, FISH_ARC_LIFT);
    cat->set_position(start);
    double delay = std::min(_fish_in_flight, FISH_STAGGER_CAP) * FISH_STAGGER;
    // One count covers both legs. It is given back when the fish lands, or below if the second leg
    // cannot start.
    ++_fish_in_flight;

    engine::Ref<engine::TextureRect> image{cat};
    engine::Tween& tween = new_flight();
    tween.tween_interval(delay);
    add_arc(tween, image, start, tray, curve, false);
    tween.tween_callback([this, image, points, slot, tw = &tween] {
        unregister(tw);
        goal_reached.emit(slot);
        engine::TextureRect* fish = image.get();
        // Without the image there is no second leg, so the points are paid out here instead of
        // being lost.
        if (!fish || !_assets) {
            _fish_in_flight = std::max(_fish_in_flight - 1, 0);
            fish_arrived.emit(points);
            return;
        }
        // The swap keeps the centre in place: going from 48 px to 32 px moves the top-left corner
        // by 24 - 16 = 8 px on each axis.
        engine::Vec2 cat_center = fish->position() + engine::Vec2{CAT_FLY_SIZE, CAT_FLY_SIZE} * 0.5f;
        fish->set_texture(_assets->fish);
        fish->set_size({FISH_SIZE, FISH_SIZE});
        fish->set_pivot_offset({FISH_SIZE / 2, FISH_SIZE / 2});
        fish->set_position(cat_center - engine::Vec2{FISH_SIZE / 2, FISH_SIZE / 2});
        fish_leg_to_score(*fish, points);
    });
}

// Starts wherever the image now is, with no delay or pop-in. It does not raise the count of fish
// in flight, because the cat's launch already did.
void FishFlight::fish_leg_to_score(engine::TextureRect& fish, int points) {
    engine::Vec2 start = fish.position();
    engine::Vec2 target = score_target({FISH_SIZE / 2, FISH_SIZE / 2});
    Curve curve = lone_curve(start, target);
    _fly_fish(fish, start, curve.ctrl, target, curve.phase, 0);
    fish.set_position(start);
    engine::Ref<engine::CanvasItem> image{&fish};
    engine::Tween& tween = new_flight();
    add_arc(tween, image, start, target, curve, true);
    land_score_fish(tween, image, points);
}

void FishFlight::_on_ice_collected(engine::Vec2 global_center) {
    // A null texture is allowed here: fly_goal_item then counts the goal without a flight.
    fly_goal_item(_assets ? _assets->tile_art->ice : nullptr, global_center, Goal::CLEAR_ICE);
}

void FishFlight::_on_cube_collected(engine::Vec2 global_center) {
    engine::TextureRef cube;
    if (_assets && int(_assets->cat_textures.size()) > CUBE_CODE) cube = _assets->cat_textures[CUBE_CODE];
    fly_goal_item(cube, global_center, Goal::CLEAR_CUBES);
}

void FishFlight::fly_goal_item(engine::TextureRef texture, engine::Vec2 center, Goal kind) {
    int slot = _hud ? _hud->goal_slot_for_kind(kind) : 0;
    // Without a matching goal nothing is flown or emitted. The check also guarantees a HUD for the
    // lines below.
    if (slot == 0) return;
    if (!texture || !_fish_layer || !_hud->goal_tray(slot)) {
        goal_reached.emit(slot);
        return;
    }
    engine::Vec2 half{CAT_FLY_SIZE / 2, CAT_FLY_SIZE / 2};
    fly_item(*add_image(std::move(texture), half * 2), half, center, slot, 0);
}

void FishFlight::_on_cookie_collected(engine::Vec2 bite_center, float bite_radius) {
    int slot = _hud ? _hud->goal_slot_for_kind(Goal::CLEAR_COOKIES) : 0;
    if (slot == 0) return;
    if (!_fish_layer || !_hud->goal_tray(slot)) {
        goal_reached.emit(slot);
        return;
    }
    // A tiny bite still gives a visible crumb. The chunk is a square of side 2r, so its half size
    // is (r, r).
    float r = std::max(bite_radius, COOKIE_CHUNK_MIN_R);
    auto chunk = std::make_unique<CookieChunk>();
    chunk->setup(r);
    fly_item(_fish_layer->add_child(std::move(chunk)), {r, r}, bite_center, slot, COOKIE_CHUNK_BEAT);
}

// The caller must have checked the HUD and the goal tray. These flights leave the count of fish in
// flight alone, so they do not delay later fish.
void FishFlight::fly_item(engine::CanvasItem& image, engine::Vec2 half, engine::Vec2 center, int slot, double beat) {
    engine::Vec2 start = center - half;
    engine::Vec2 tray = _hud->goal_tray(slot)->tray_center() - half;
    Curve curve;
    curve.back = FishPath::pullback(start, tray);
    curve.ctrl = lifted_mid(curve.back, tray, FISH_ARC_LIFT);
    image.set_position(start);
    engine::Ref<engine::CanvasItem> ref{&image};
    engine::Tween& tween = new_flight();
    if (beat > 0) tween.tween_interval(beat);
    add_arc(tween, ref, start, tray, curve, false);
    tween.tween_callback([this, ref, slot, tw = &tween] {
        unregister(tw);
        free_image(ref);
        goal_reached.emit(slot);
    });
}

void FishFlight::burst_fish_to_score(engine::Vec2 center_global, int count) {
    // Also keeps count from being zero where the angle is divided by it.
    if (!_fish_layer || !_assets || !_assets->fish || count <= 0) return;
    engine::Vec2 half = FISH_BURST_SIZE * 0.5f;
    engine::Vec2 origin = center_global - half;
    ScoreTray* tray = _hud ? _hud->score_tray() : nullptr;
    for (int i = 0; i < count; ++i) {
        engine::TextureRect* fish = add_image(_assets->fish, FISH_BURST_SIZE);
        // Spreads the fish evenly around the point, the first one upward: with 4 fish the base
        // angles are up, right, down and left, each shifted by up to 0.2 radians.
        float a = TAU * float(i) / float(count) - PI / 2 + uniform(-0.2f, 0.2f);
        bool mirrored = std::cos(a) > 0;
        float sx = mirrored ? -1.0f : 1.0f;
        // The art is treated as facing left. Fish heading right are mirrored and turned by a, the
        // others are turned by a - PI, so none of them swims upside down.
        fish->set_rotation(mirrored ? a : a - PI);
        fish->set_scale({0.2f * sx, 0.2f});
        fish->set_position(origin);
        engine::Vec2 dest = origin + engine::Vec2::from_angle(a) * (FISH_BURST_DIST * uniform(0.8f, 1.2f));
        // Without a tray the fish loops up and comes back to the spot it jumped to.
        engine::Vec2 target = tray ? tray->tray_center() - half : dest;
        engine::Vec2 ctrl = lifted_mid(dest, target, FISH_ARC_LIFT);
        float phase = uniform(0, TAU);

        engine::Ref<engine::CanvasItem> image{fish};
        engine::Tween& tween = new_flight();
        tween.tween_method(
            [image, origin, dest](float t) {
                if (engine::CanvasItem* item = image.get()) item->set_position(origin + (dest - origin) * t);
            },
            0.0f, 1.0f, FISH_BURST_TIME, engine::Ease::OutQuad);
        // Runs beside the jump rather than after it: the pop takes 0.18 s of the jump's 0.5 s.
        tween.parallel().tween_method(
            [image, sx](float s) {
                if (engine::CanvasItem* item = image.get()) item->set_scale({s * sx, s});
            },
            0.2f, 1.0f, FISH_BURST_POP, engine::Ease::OutBack);
        // Clears the mirroring, since nose-first flight keeps the x scale and a leftover -1 would
        // point the nose backwards.
        tween.tween_callback([image] {
            if (engine::CanvasItem* item = image.get()) item->set_scale({1, 1});
        });
        // Fish i waits i * 0.08 s at its spot, so the fifth sets off 0.32 s after the first and
        // the points arrive one by one.
        tween.tween_interval(i * BURST_SCORE_STAGGER);
        tween.tween_method(
            [image, dest, ctrl, target, phase](float t) {
                if (engine::CanvasItem* item = image.get()) _fly_fish(*item, dest, ctrl, target, phase, t, true);
            },
            0.0f, 1.0f, FISH_FLY_TIME);
        tween.tween_callback([this, image, tw = &tween] {
            unregister(tw);
            free_image(image);
            fish_arrived.emit(1);
        });
    }
}

void FishFlight::fly_coin(engine::Vec2 from_global, engine::Vec2 to_global, std::function<void()> on_arrival) {
    engine::TextureRef coin = _fish_layer ? SharedTextures::load(UITheme::COIN_PATH) : nullptr;
    // If the coin cannot be shown, the callback runs inside this call, so the caller must be ready
    // for it before fly_coin returns.
    if (!coin) {
        if (on_arrival) on_arrival();
        return;
    }
    engine::Vec2 half = COIN_FLY_SIZE * 0.5f;
    engine::TextureRect* image = add_image(coin, COIN_FLY_SIZE);
    image->set_position(from_global - half);
    image->set_scale({0.6f, 0.6f});
    engine::Ref<engine::CanvasItem> ref{image};
    engine::Tween& tween = new_flight();
    tween.tween_method(
        [ref](float s) {
            if (engine::CanvasItem* item = ref.get()) item->set_scale({s, s});
        },
        0.6f, 1.0f, COIN_POPIN_TIME, engine::Ease::OutBack);
    tween.parallel().tween_method(
        [ref](engine::Vec2 p) {
            if (engine::CanvasItem* item = ref.get()) item->set_position(p);
        },
        from_global - half, to_global - half, COIN_FLY_TIME, engine::Ease::InCubic);
    // The image and the registration are gone before on_arrival runs, so it can start a new flight
    // or check the running ones. If _reset_fish kills the tween, on_arrival does not run.
    tween.tween_callback([this, ref, on_arrival = std::move(on_arrival), tw = &tween] {
        free_image(ref);
        unregister(tw);
        if (on_arrival) on_arrival();
    });
}

void FishFlight::burst_stars(engine::Vec2 at_global, int count) {
    engine::TextureRef star = _fish_layer && count > 0 ? SharedTextures::load(STAR_GOLD_PATH) : nullptr;
    if (!star) return;
    engine::Vec2 half = STAR_BURST_SIZE * 0.5f;
    for (int i = 0; i < count; ++i) {
        engine::TextureRect* image = add_image(star, STAR_BURST_SIZE);
        engine::Vec2 from = at_global - half;
        image->set_position(from);
        image->set_scale({0.2f, 0.2f});
        float a = TAU * float(i) / float(count) - PI / 2 + uniform(-0.25f, 0.25f);
        engine::Vec2 dest = from + engine::Vec2::from_angle(a) * (STAR_BURST_DIST * uniform(0.8f, 1.15f));
        float spin = uniform(-1.2f, 1.2f);
        engine::Ref<engine::CanvasItem> ref{image};
        engine::Tween& tween = new_flight();
        // From here the steps share one start time, until parallel mode is switched off below.
        tween.set_parallel();
        tween.tween_method(
            [ref](engine::Vec2 p) {
                if (engine::CanvasItem* item = ref.get()) item->set_position(p);
            },
            from, dest, STAR_BURST_TIME, engine::Ease::OutQuad);
        tween.tween_method(
            [ref](float s) {
                if (engine::CanvasItem* item = ref.get()) item->set_scale({s, s});
            },
            0.2f, 1.0f, STAR_BURST_POP, engine::Ease::OutBack);
        tween.tween_method(
            [ref](float r) {
                if (engine::CanvasItem* item = ref.get()) item->set_rotation(r);
            },
            0.0f, spin, STAR_BURST_TIME);
        // The fade waits a third of the travel, then takes as long as the travel.
        tween.tween_method(
            [ref](float elapsed) {
                // Opaque up to 0.1575 s, alpha 0.35 when the travel ends at 0.45 s, and fully
                // faded at 0.6075 s.
                float fade = std::clamp(elapsed / float(STAR_BURST_TIME) - STAR_FADE_DELAY, 0.0f, 1.0f);
                if (engine::CanvasItem* item = ref.get()) item->set_modulate({1, 1, 1, 1 - fade});
            },
            0.0f, float(STAR_BURST_TIME * (1 + STAR_FADE_DELAY)), STAR_BURST_TIME * (1 + STAR_FADE_DELAY));
        // Back in sequence, so the star is freed only after the longest step, the fade.
        tween.set_parallel(false);
        tween.tween_callback([this, ref, tw = &tween] {
            free_image(ref);
            unregister(tw);
        });
    }
}

// Splits n into random waves that add up to n. Up to 8 fish form one wave, and n = 0 gives none.
std::vector<int> FishFlight::_burst_waves(int n) {
    std::vector<int> waves;
    while (n > 0) {
        if (n <= BURST_WAVE_MAX) {
            waves.push_back(n);
            break;
        }
        // The upper bound leaves at least 3 fish for the next wave: 9 remaining fish allow a take
        // of 3 to 6, never 8 with a lone straggler.
        int take =
            std::uniform_int_distribution<int>(BURST_WAVE_MIN, std::min(BURST_WAVE_MAX, n - BURST_WAVE_MIN))(_rng);
        waves.push_back(take);
        n -= take;
    }
    return waves;
}

double FishFlight::_burst_window(int waves) {
    // One wave gives 1 s, three give 2 s, and five or more stay at 3 s.
    return std::clamp(BURST_WINDOW_MIN + std::max(0, waves - 1) * BURST_WAVE_GAP, BURST_WINDOW_MIN, BURST_WINDOW_MAX);
}

void FishFlight::_maybe_play_burst_sfx(uint64_t now_ms) {
    // Landings that come too close together are skipped, not queued, and do not restart the
    // interval.
    if (now_ms - _last_burst_sfx_ms < BURST_SFX_MIN_INTERVAL_MS) return;
    _last_burst_sfx_ms = now_ms;
    burst_fish_arrived.emit();
}

engine::Task<> FishFlight::_animate_total_fish(engine::Label* stat, int from_total, int gained) {
    engine::Ref<engine::Label> label{stat};
    co_await engine::next_frame(*this);
    // The label may have gone during the frame's wait, so it is checked again before use.
    if (!label) co_return;
    ScoreTray* tray = _hud ? _hud->score_tray() : nullptr;
    if (!tray || !_assets || !_assets->fish || !_fish_layer) {
        // When no fish can fly, the final total appears at once. The sum is widened to 64 bits
        // before adding.
        label->set_text(UITheme::group_thousands(int64_t(from_total) + gained));
        co_return;
    }
    engine::Vec2 half{FISH_SIZE / 2, FISH_SIZE / 2};
    engine::Rect2 rect = label->global_rect();
    engine::Vec2 start = tray->tray_center() - half;
    engine::Vec2 target = rect.position + rect.size * 0.5f - half;
    engine::Vec2 mid = (start + target) * 0.5f;
    // The landings of this burst share these two values, so they are cleared before any fish is
    // launched.
    _burst_arrived = 0;
    _last_burst_sfx_ms = 0;
    label->set_text(UITheme::group_thousands(from_total));
    // Up to the bound one fish per point; above it each fish carries a share, the first
    // ones one point more, so the count still ends at the exact total.
    const int fish = std::min(gained, BURST_MAX_FISH);
    std::vector<int> waves = _burst_waves(fish);
    int w = int(waves.size());
    double window = _burst_window(w);
    int index = 0;
    for (int k = 0; k < w; ++k) {
        // Spreads the wave starts over the whole window: three waves start at 0, 1 and 2 s. A
        // single wave would divide by zero and so starts at 0.
        double wave_start = w == 1 ? 0.0 : double(k) / double(w - 1) * window;
        for (int j = 0; j < waves[k]; ++j, ++index) {
            // A gain of 700 with 300 fish gives 100 fish 3 points and 200 fish 2 points, 700 in
            // all. With a gain of 0 there are no waves, so the division by fish is not reached.
            const int points = gained / fish + (index < gained % fish ? 1 : 0);
            spawn_burst_fish(start, target, mid, wave_start + uniform(0, float(BURST_JITTER)), label, from_total,
                             points);
        }
    }
}

void FishFlight::spawn_burst_fish(engine::Vec2 start, engine::Vec2 target, engine::Vec2 mid, double delay,
                                  engine::Ref<engine::Label> stat, int from_total, int points) {
    float b = uniform(0, TAU);
    // The bend point lies 60 to 170 px from the middle in a random direction and is then raised by
    // 40 px, so the swarm fans out but leans upward.
    engine::Vec2 ctrl =
        mid + engine::Vec2::from_angle(b) * uniform(BURST_BOW_MIN, BURST_BOW_MAX) - engine::Vec2{0, BURST_BOW_UP_BIAS};
    double fly_time = uniform(float(BURST_FLY_MIN), float(BURST_FLY_MAX));
    float phase = uniform(0, TAU);
    engine::TextureRect* fish = add_image(_assets->fish, {FISH_SIZE, FISH_SIZE});
    fish->set_position(start);
    // All the fish are created at once on the same spot, so each stays hidden until its own delay
    // is over.
    fish->hide();
    engine::Ref<engine::CanvasItem> image{fish};
    engine::Tween& tween = new_flight();
    tween.tween_interval(delay);
    tween.tween_callback([image] {
        if (engine::CanvasItem* item = image.get()) item->show();
    });
    tween.tween_method(
        [image, start, ctrl, target, phase](float t) {
            if (engine::CanvasItem* item = image.get()) _fly_fish(*item, start, ctrl, target, phase, t, true);
        },
        0.0f, 1.0f, fly_time);
    tween.tween_callback([this, image, stat, from_total, points, tw = &tween] {
        // Flight times differ and fish can overtake each other, so the label shows the running sum
        // rather than a value fixed at launch. These landings do not emit fish_arrived, so the
        // HUD's score is not raised again.
        _burst_arrived += points;
        if (engine::Label* label = stat.get())
            label->set_text(UITheme::group_thousands(int64_t(from_total) + _burst_arrived));
        _maybe_play_burst_sfx(engine::OS::ticks_msec());
        unregister(tw);
        free_image(image);
    });
}

// Checks once per frame, so flights started during the wait extend it. A goal cat's second leg is
// registered in the callback that ends its first, which leaves no gap between them.
engine::Task<> FishFlight::settle() {
    while (flights_running() > 0) co_await engine::next_frame(*this);
}

void FishFlight::_reset_fish() {
    // Killing comes first, so no landing callback can fire while the images are being removed.
    for (engine::Ref<engine::Tween>& tween : _fish_tweens)
        if (tween) tween->kill();
    _fish_tweens.clear();
    // Empties the layer completely, including children that were not added here.
    if (engine::Node* layer = _fish_layer.get())
        while (layer->child_count() > 0) layer->remove_child(*layer->get_child(0));
    // The killed flights will never give their counts back, and leftovers would delay the next
    // launches.
    _fish_in_flight = 0;
}
