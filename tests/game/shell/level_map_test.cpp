// The level map's nodes, states, scrolling and taps, on the real art and renderer.

#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/core/scene_tree.h"
#include "tests/game/shell/map_fixture.h"
#include "tests/support/build_features.h"

namespace {

using engine::Vec2;

// Opens maps at chosen levels and checks their nodes in canvas and screen coordinates. The canvas
// builds only the nodes near the view, so button, lock, pill_label and glow give null for a node
// that is out of view; tests scroll to a node with show_node or visit_every_node before reading
// it. A scroll takes effect on the next frame, which is why a frame follows each one. Taps and
// drags enter as input and come out as indices in chosen. Time is counted in frames, sixty to the
// second.
constexpr float NODE_W = 92;

TEST_F(MapTest, StatesLocksGlowAndPlaquesFollowTheProfilesLevel) {
    struct Case {
        int level;
    };
    for (Case c : {Case{0}, {3}, {6}, {39}, {500}}) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        LevelMap& map = open_map(c.level);
        // Nodes 0 to level, then ten locked ones: level index 3 gives 4 + 10 = 14 nodes.
        ASSERT_EQ(map.node_count(), c.level + 11);
        // The glow is checked before the walk below, because scrolling the current node out of
        // view frees it.
        ASSERT_NE(map.glow(), nullptr);
        Vec2 glow_center = map.canvas()->to_local(center_of(*map.glow()));
        EXPECT_NEAR(glow_center.x, node_center(map, c.level).x, 0.01);
        EXPECT_NEAR(glow_center.y, node_center(map, c.level).y, 0.01);
        // Siblings draw in index order, so an index one lower puts the glow directly beneath the
        // button with nothing between them.
        EXPECT_EQ(map.glow()->index() + 1, map.button(c.level)->index()) << "the glow lies right under its node";
        visit_every_node(map, [&](int i) {
            std::string expected = i < c.level ? "completed" : i == c.level ? "current" : "locked";
            EXPECT_EQ(map.node_state(i), expected) << i;
            EXPECT_EQ(map.button(i)->is_disabled(), expected == "locked") << i;
            EXPECT_EQ(map.lock(i) != nullptr, expected == "locked") << i;
            EXPECT_EQ(map.pill_label(i)->text(), std::to_string(i + 1)) << i;
        });
        // This index equals node_count(), one past the last node, and must give null rather than a
        // node.
        EXPECT_EQ(map.button(c.level + 11), nullptr) << "nothing beyond ten locked nodes";
        // queue_free only marks the map for removal; the frame after it lets the tree drop it
        // before the next case opens its own.
        map.queue_free();
        frame();
    }
}

TEST_F(MapTest, ALevelThreeProfileHasFourteenNodesAndLocksAboveTheFrontier) {
    LevelMap& map = open_map(3);
    EXPECT_EQ(map.node_count(), 14);
    EXPECT_EQ(map.node_state(2), "completed");
    EXPECT_EQ(map.node_state(3), "current");
    EXPECT_EQ(map.node_state(4), "locked");
    EXPECT_EQ(map.pill_label(2)->text(), "3");
    EXPECT_NEAR(map.canvas()->size().y, MapPath::canvas_height(14), 0.01);
    for (int i : {0, 2, 3, 4, 5, 6, 13}) {
        show_node(map, i);
        ASSERT_NE(map.button(i), nullptr) << i;
        EXPECT_EQ(map.lock(i) != nullptr, i > 3) << i;
    }
    // The loop ended at node 13, at the top of the path, so node 3 has scrolled away.
    EXPECT_EQ(map.glow(), nullptr) << "the current node is out of view, and with it its glow";
}

TEST_F(MapTest, NodesSitOnThePathAtTheirGapsTiltedAndSizedByTheirArt) {
    LevelMap& map = open_map(6);
    float height = map.canvas()->size().y;
    float th = map.canvas()->tile_height(540);
    EXPECT_NEAR(th, 1080, 0.01) << "the tile is drawn at the view's width, its aspect kept";
    // Centres are collected during the walk, since a node is gone once the view has moved on.
    // Level index 6 gives 17 nodes, 0 to 16.
    std::vector<Vec2> centers(size_t(map.node_count()));
    visit_every_node(map, [&](int i) {
        Vec2 c = centers[size_t(i)] = node_center(map, i);
        // MapPath::center gives x as a fraction of the width, hence the factor 540.
        EXPECT_NEAR(c.x, MapPath::center(c.y, th) * 540, 0.01) << i;
        // The limits are 70.2 and 469.8, so a node 92 wide, untilted, keeps at least 24.2 clear of
        // either side.
        EXPECT_GE(c.x, 0.13f * 540);
        EXPECT_LE(c.x, 0.87f * 540);
        const engine::TextureButton& b = *map.button(i);
        EXPECT_FLOAT_EQ(b.size().x, NODE_W);
        const auto& art = b.texture_normal();
        ASSERT_TRUE(art) << i;
        EXPECT_NEAR(b.size().y, NODE_W * float(art->height()) / float(art->width()), 0.01) << "aspect kept";
        // With NODE_W at 92 the limit is 84.64.
        EXPECT_LE(b.size().y, NODE_W * 0.92f + 0.01) << "no art is taller than the spacing allows";
        EXPECT_NEAR(b.rotation(), MapPath::tilt_deg(i) * std::numbers::pi / 180, 1e-5) << i;
        // Turning about the middle keeps the centre on the path; another pivot would shift it by
        // an amount depending on the tilt.
        EXPECT_NEAR(b.pivot_offset().x, b.size().x / 2, 1e-4) << "turns about its own centre";
        EXPECT_NEAR(b.pivot_offset().y, b.size().y / 2, 1e-4);
        if (i == 0) {
            EXPECT_NEAR(b.rotation() * 180 / std::numbers::pi, -5.31, 0.01);
        }
    });
    // The path climbs: node 0 stands 170 above the canvas bottom and the last node 210 below its
    // top, so y falls as the index rises.
    EXPECT_NEAR(centers[0].y, height - 170, 0.01);
    EXPECT_NEAR(centers[16].y, 210, 0.01);
    EXPECT_NEAR(centers[0].y - centers[1].y, 180.64, 0.01);
    EXPECT_NEAR(centers[1].y - centers[2].y, 194.7, 0.01);
    // 180.64 is the smallest gap allowed; where the path needs more room, as between nodes 1 and
    // 2, the gap is wider.
    for (size_t i = 1; i < centers.size(); ++i) EXPECT_GE(centers[i - 1].y - centers[i].y, 180.64 - 0.01) << i;
}

TEST_F(MapTest, PlaquesHangUprightBelowTheirNodesAndLocksSitOnTop) {
    LevelMap& map = open_map(2);
    visit_every_node(map, [&](int i) {
        const auto* plaque = dynamic_cast<const engine::Control*>(map.pill_label(i)->parent());
        ASSERT_NE(plaque, nullptr);
        Vec2 c = node_center(map, i);
        engine::Rect2 r = rect_on_canvas(map, *plaque);
        EXPECT_NEAR(r.size.x, 70, 1e-3);
        EXPECT_NEAR(r.size.y, 34, 1e-3);
        // Measured from the button's own height, not its tilted bounding box, so the plaque hangs
        // 6 below the untilted art whatever the tilt.
        EXPECT_NEAR(r.position.y, c.y + map.button(i)->size().y / 2 + 6, 0.01);
        EXPECT_NEAR(r.position.x + 35, c.x, 0.01);
        EXPECT_EQ(plaque->rotation(), 0);
        EXPECT_EQ(plaque->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
        if (auto* lock = map.lock(i)) {
            EXPECT_FLOAT_EQ(lock->size().x, 38);
            Vec2 lock_center = map.canvas()->to_local(center_of(*lock));
            EXPECT_NEAR(lock_center.x, c.x, 0.01);
            EXPECT_NEAR(lock_center.y, c.y, 0.01);
            EXPECT_GT(lock->index(), map.button(i)->index()) << "drawn over its node";
            EXPECT_EQ(lock->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
        }
    });
}

TEST_F(MapTest, WithoutThePathTileNodesAreCentredAndTheGrassShowsAlone) {
    BuildFeatures as_players(BuildFeatures::PLAYERS);
    // The capture must be in place before the map opens, because the missing tile is reported
    // while the map is being set up.
    engine::LogCapture log;
    LevelMap& map = open_map(1, {540, 960}, "assets/no_such_tile.png");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "assets/no_such_tile.png"));
    // A height of zero stands for no tile; nodes then take the middle of the width, 270 of 540.
    EXPECT_EQ(map.canvas()->tile_height(540), 0);
    visit_every_node(map, [&](int i) { EXPECT_NEAR(node_center(map, i).x, 270, 0.01) << i; });
    map.canvas()->scroll_to(0);
    frame();
    // Magenta lies behind the map, so a spot the grass fails to cover shows up as a wrong colour.
    engine::Image shot = shoot_as("map_no_tile", {540, 960}, engine::Color::hex(0xff00ff));
    auto grass = LevelMap::BG_BASE_COLOR;
    // The points keep to the corners and sides; without a tile the nodes stand around x 270, well
    // away from them.
    for (Vec2 at : {Vec2{0, 0}, Vec2{539.5f, 959.5f}, Vec2{20, 20}, Vec2{520, 500}, Vec2{30, 940}, Vec2{510, 10}}) {
        // The picture has two pixels per unit, so {539.5, 959.5} reads pixel 1079, 1919, the last
        // one of 1080 by 1920.
        auto px = shot.pixel(int(at.x * 2), int(at.y * 2));
        EXPECT_NEAR(px.r, grass.r * 255, 1.5) << at.x << "," << at.y;
        EXPECT_NEAR(px.g, grass.g * 255, 1.5);
        EXPECT_NEAR(px.b, grass.b * 255, 1.5);
    }
}

TEST_F(MapTest, TheTilesStartAtTheTopAndReachTheCanvasBottom) {
    LevelMap& map = open_map(39);
    const MapCanvas& canvas = *map.canvas();
    float h = canvas.size().y;
    MapCanvas::TileSpan all = canvas.tile_span(0, h, 540, h);
    EXPECT_EQ(all.first, 0);
    EXPECT_FLOAT_EQ(all.height, 1080);
    // Together with the next check this pins the count to the canvas height divided by 1080,
    // rounded up.
    EXPECT_LT(float(all.count - 1) * all.height, h) << "no tile starts below the canvas";
    EXPECT_GE(float(all.count) * all.height, h) << "the last tile reaches the bottom";
    // 2000 / 1080 is 1.85 and 2960 / 1080 is 2.74, so the view touches tiles 1 and 2.
    MapCanvas::TileSpan view = canvas.tile_span(2000, 2960, 540, h);
    EXPECT_EQ(view.first, 1) << "only the tiles in view are drawn";
    EXPECT_EQ(view.count, 2);
    // Only the first 100 of this 1000 high slice lie on the canvas, and the count must not include
    // tiles for the rest.
    EXPECT_EQ(canvas.tile_span(h - 100, h + 900, 540, h).count, 1) << "nothing below the canvas";
}

TEST_F(MapTest, TheMapScrollsSoTheFrontierSitsAtSixtyPercentOfTheView) {
    struct Case {
        int level;
        Vec2 view;
    };
    for (Case c : {Case{6, {540, 960}}, {20, {540, 960}}, {39, {540, 1280}}, {500, {540, 1170}}}) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        LevelMap& map = open_map(c.level, c.view);
        float y = node_center(map, c.level).y;
        // The scroll is rounded to a whole number, so the node can stand up to half a unit off the
        // sixty percent line; the next check allows for that.
        EXPECT_FLOAT_EQ(map.scroll()->scroll_vertical(), std::round(y - 0.6f * c.view.y));
        EXPECT_NEAR(node_on_screen(map, c.level).y, 0.6f * c.view.y, 1.0f);
        EXPECT_TRUE(map.button(c.level)->is_inside_tree());
        map.queue_free();
        frame();
    }
}

TEST_F(MapTest, NearTheBottomTheScrollStopsAtTheCanvasEnd) {
    LevelMap& map = open_map(0, {540, 1280});
    float h = map.canvas()->size().y;
    // Eleven nodes have ten gaps: seven of 180.64 and three wider ones, plus 380 for the margins
    // of 170 and 210, 2246.73 in all.
    EXPECT_NEAR(h, 380 + 7 * 180.64 + 194.7 + 206.25 + 201.3, 0.01);
    EXPECT_NEAR(node_center(map, 0).y, h - 170, 0.01);
    // 768 is sixty percent of 1280. Node 0 is at 2076.73, so the wanted scroll is 1309, while the
    // canvas ends at 2246.73 - 1280 = 966.73.
    float wanted = std::round(node_center(map, 0).y - 768);
    EXPECT_GT(wanted, h - 1280) << "level 1 asks for more than the canvas allows";
    EXPECT_FLOAT_EQ(map.scroll()->scroll_vertical(), h - 1280) << "so the map rests at its bottom";
    EXPECT_NEAR(node_on_screen(map, 0).y, 1280 - 170, 1.0f);
}

TEST_F(MapTest, TheFrontierIsInViewOnTheFirstFrameDrawn) {
    tree->set_visible_size({540, 960});
    frame();
    auto map = std::make_unique<LevelMap>();
    account = std::make_shared<Account>("Mia", 0, 20);
    map->configure(account, *services);
    LevelMap& ref = root->add_child(std::move(map));
    // The map is opened by hand because open_map runs two frames after adding it; here the scroll
    // has to be right after one.
    frame();
    EXPECT_GT(ref.scroll()->scroll_vertical(), 0);
    EXPECT_NEAR(node_on_screen(ref, 20).y, 576, 1.0f);
    EXPECT_TRUE(ref.button(20)->is_inside_tree());
}

TEST_F(MapTest, TappingCompletedOrCurrentNodesChoosesTheirLevelAndLockedOnesNothing) {
    LevelMap& map = open_map(3);
    struct Case {
        int node;
        bool emits;
    };
    for (Case c : {Case{2, true}, {3, true}, {0, true}, {4, false}, {5, false}}) {
        chosen.clear();
        // The node has to be built before it can be clicked, since node_on_screen dereferences its
        // button.
        show_node(map, c.node);
        ASSERT_NE(map.button(c.node), nullptr) << c.node;
        click(node_on_screen(map, c.node));
        EXPECT_EQ(chosen, c.emits ? std::vector<int>{c.node} : std::vector<int>{}) << "node " << c.node;
    }
}

TEST_F(MapTest, ADragThatStartsOnANodeScrollsTheMapAndChoosesNothing) {
    LevelMap& map = open_map(6);
    float before = map.scroll()->scroll_vertical();
    Vec2 at = node_on_screen(map, 5);
    // Four steps of 10 each. The release lands on the same node as the press, which is where a
    // drag could be mistaken for a tap.
    drag(at, at + Vec2{0, 40}, 4);  // the node follows the finger and is under it at the release
    EXPECT_LT(std::abs(node_on_screen(map, 5).y - (at.y + 40)), map.button(5)->size().y / 3)
        << "still under the finger";
    EXPECT_TRUE(chosen.empty()) << "a short drag is not a tap";
    // 240 frames are four seconds; a glide still running would blur the next drag's result.
    frame(240);  // any glide runs out
    drag(at, at + Vec2{0, 300});
    frame(240);
    EXPECT_TRUE(chosen.empty());
    float after_down = map.scroll()->scroll_vertical();
    EXPECT_LT(after_down, before - 300) << "dragged down: the map shows lower levels";
    Vec2 grass{40, 480};
    drag(grass, grass + Vec2{0, -200});
    frame(240);
    EXPECT_TRUE(chosen.empty());
    EXPECT_GT(map.scroll()->scroll_vertical(), after_down + 200) << "a drag on the grass scrolls too";
    EXPECT_EQ(map.scroll()->scroll_horizontal(), 0);
}

TEST_F(MapTest, OnlyTheNodesNearTheViewAreShownHoweverLongTheMap) {
    LevelMap& map = open_map(1000);
    const MapCanvas& canvas = *map.canvas();
    // The shown nodes form a half-open range: first_shown is in it, end_shown is not.
    int shown = canvas.end_shown() - canvas.first_shown();
    EXPECT_GE(shown, 5);
    EXPECT_LE(shown, 8) << "a view 960 high holds about five nodes";
    EXPECT_TRUE(canvas.first_shown() <= 1000 && 1000 < canvas.end_shown());
    int built = 0;
    for (int i = 0; i < map.node_count(); ++i) built += map.button(i) ? 1 : 0;
    EXPECT_EQ(built, shown) << "no other node is built";
    for (int i = canvas.first_shown(); i < canvas.end_shown(); ++i) EXPECT_TRUE(map.button(i)->is_inside_tree()) << i;
    // Each built node is one child of the canvas, with its button inside it, so the child count
    // stays as small as the number shown.
    EXPECT_LE(map.canvas()->child_count(), 8);
    EXPECT_EQ(map.pill_label(3), nullptr);
    // Far past the end on purpose: the scroll stops at the bottom, and reading it back below gives
    // the real limit.
    map.scroll()->set_scroll_vertical(1e9);
    frame();
    EXPECT_EQ(canvas.first_shown(), 0) << "at the bottom the first levels show";
    EXPECT_TRUE(map.button(0)->is_inside_tree());
    EXPECT_TRUE(map.pill_label(0)->is_inside_tree());
    EXPECT_EQ(map.button(1000), nullptr);
    EXPECT_EQ(map.glow(), nullptr) << "freed with its node";
    float bottom = map.scroll()->scroll_vertical();
    // 1200 is more than the view's 960, so the view leaves the bottom stretch entirely. Coming
    // back by 400 then keeps some nodes and rebuilds lower ones beside them.
    map.scroll()->set_scroll_vertical(bottom - 1200);  // up the path ...
    frame();
    int upper_first = canvas.first_shown();
    map.scroll()->set_scroll_vertical(bottom - 800);  // ... and back down a little
    frame();
    ASSERT_LT(canvas.first_shown(), upper_first) << "lower nodes came back";
    // A rebuilt lower node must go in before those already there; simply appending it would break
    // this order.
    for (int i = canvas.first_shown(); i + 1 < canvas.end_shown(); ++i)
        EXPECT_LT(map.button(i)->parent()->index(), map.button(i + 1)->parent()->index()) << "kept in index order";
    // One in from the edge, because the first node built may lie just outside the view where a
    // click can't reach it.
    int back = canvas.first_shown() + 1;
    ASSERT_TRUE(map.button(back)->is_inside_tree());
    click(node_on_screen(map, back));
    EXPECT_EQ(chosen, std::vector<int>{back}) << "a node back in view answers taps";
}

TEST_F(MapTest, TheGlowPulsesBrightOnTheFixedClock) {
    LevelMap& map = open_map(2);
    engine::TextureRect& glow = *map.glow();
    // The steady brightening sits in self_modulate, above 1, while the pulse changes modulate's
    // alpha, so neither overwrites the other.
    EXPECT_EQ(glow.self_modulate(), (engine::Color{1.35f, 1.35f, 1.35f, 1}));
    EXPECT_EQ(glow.mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
    const auto& node_art = map.button(2)->texture_normal();
    ASSERT_TRUE(glow.texture() && node_art);
    // The glow is drawn at the node art's scale, 92 over that art's width, so the two pictures
    // keep their relative sizes.
    EXPECT_NEAR(glow.size().x, NODE_W * float(glow.texture()->width()) / float(node_art->width()), 0.01);
    EXPECT_NEAR(glow.modulate().a, 0.72f, 0.02) << "starts low";
    // open_map already ran two frames, so 70 more make 72, half a pulse and its brightest point.
    frame(72 - 2);  // 1.2 s after the map was built
    EXPECT_NEAR(glow.modulate().a, 1.0f, 0.01);
    EXPECT_NEAR(glow.scale().x, 1.1f, 0.005);
    frame(72);
    EXPECT_NEAR(glow.modulate().a, 0.72f, 0.01);
    EXPECT_NEAR(glow.scale().x, 1.0f, 0.005);
    // A whole pulse is 144 frames. Five of them change nothing, and the extra 36 are a quarter
    // pulse, where the scale is halfway between 1.0 and 1.1.
    frame(36 + 144 * 5);  // on and on
    EXPECT_NEAR(glow.scale().x, 1.05f, 0.01);
}

TEST_F(MapTest, AtRestTheMapRedrawsOnlyItsGlowThirtyTimesASecond) {
    LevelMap& map = open_map(5);
    frame(10);
    // Clears what the opening frames left to draw, so the loop counts only redraws that happen at
    // rest.
    tree->redrawn();
    const engine::TextureRect& glow = *map.glow();
    const Vec2 largest = glow.size() * MapNode::GLOW_SCALE_HI;  // about its centre, which stays put
    const engine::Rect2 widest = engine::Rect2{glow.global_rect().center() - largest * 0.5f, largest}.grow(0.01f);
    int redraws = 0;
    for (int i = 0; i < 60; ++i) {
        frame();
        if (tree->needs_redraw()) {
            ++redraws;
            const std::optional<engine::Rect2> area = tree->redraw_area();
            ASSERT_TRUE(area) << "only the glow's part of the window";
            // An intersection equal to the area itself means the area lies wholly within the
            // glow's largest extent.
            EXPECT_EQ(area->intersection(widest), *area);
            tree->redrawn();
        }
        EXPECT_GT(tree->next_update_in(), 0) << "the loop rests between the glow's steps";
    }
    // Sixty frames make one second, so the count is the glow's rate: a redraw on half of the
    // frames.
    EXPECT_EQ(redraws, int(MapNode::GLOW_FPS));
}

TEST_F(MapTest, AResizeRefitsTheMapButLeavesTheNodesWhereTheyAre) {
    LevelMap& map = open_map(6);
    Vec2 node5 = node_center(map, 5);
    tree->set_visible_size({720, 1100});
    frame(2);
    EXPECT_EQ(map.size(), (Vec2{720, 1100}));
    EXPECT_EQ(map.scroll()->size(), (Vec2{720, 1100}));
    EXPECT_EQ(map.get_node<engine::Control>("Base")->size(), (Vec2{720, 1100}));
    EXPECT_NEAR(node_center(map, 5).x, node5.x, 1e-3);
    EXPECT_NEAR(node_center(map, 5).y, node5.y, 1e-3);
    // The tile is twice as high as it is wide, so a width of 720 gives 1440.
    EXPECT_NEAR(map.canvas()->tile_height(map.canvas()->size().x), 1440, 0.01) << "tiles follow the new width";
}

TEST_F(MapTest, AMapWithoutAProfileShowsAFreshPlayerAtLevelOne) {
    engine::LogCapture log;  // the missing tile's line
    auto map = std::make_unique<LevelMap>();
    map->path_tile = "assets/no_such_tile.png";
    // configure is never called here, so the map has to supply its own account and services on
    // entering the tree.
    LevelMap& ref = root->add_child(std::move(map));
    frame(2);
    ASSERT_TRUE(ref.account());
    EXPECT_EQ(ref.account()->name, "Player 1");
    EXPECT_EQ(ref.account()->current_level, 0);
    EXPECT_EQ(ref.node_count(), 11);
    EXPECT_EQ(ref.node_state(0), "current");
    ASSERT_TRUE(ref.services());
    EXPECT_TRUE(ref.services()->settings) << "it loads its own settings";
}

TEST_F(MapTest, ANegativeLevelReadsAsTheFirstLevel) {
    LevelMap& map = open_map(-3);
    // -3 is treated as 0, giving 0 + 11 nodes; used as it stands it would give 8.
    EXPECT_EQ(map.node_count(), 11);
    EXPECT_EQ(map.node_state(0), "current");
    EXPECT_EQ(map.node_state(1), "locked");
    EXPECT_NE(map.glow(), nullptr);
    click(node_on_screen(map, 0));
    EXPECT_EQ(chosen, std::vector<int>{0});
}

}  // namespace
