// The level map far along the path: what it holds at level 100,000 against level 5, a scroll
// over hundreds of thousands of units that builds and frees nodes on the way, and the last
// level a profile can reach, placed and scrolled to the unit.

#include <cmath>

#include "scripts/rules/levels.h"
#include "tests/game/shell/map_fixture.h"

namespace {

using engine::Vec2;

// How near a node stands to where the geometry puts it, anywhere along the path (units).
constexpr double PLACED = 0.05;

int descendants(const engine::Node& node) {
    int n = 0;
    for (const auto& child : node.children()) n += 1 + descendants(*child);
    return n;
}

struct Holding {
    int tree_nodes = 0;  // the map's descendants in the tree
    int built = 0;       // nodes whose button exists
};

Holding holding(const LevelMap& map) {
    Holding h{.tree_nodes = descendants(map)};
    for (int i = 0; i < map.node_count(); ++i) h.built += map.button(i) ? 1 : 0;
    return h;
}

// The path height at the view's top as drawn: the scroll container places its content at
// whole units.
double drawn_view_top(const LevelMap& map) {
    return map.canvas()->window_top() + std::round(map.scroll()->scroll_vertical());
}

// Where node i's centre should be on screen when the view's top is at `view_top` on a path
// of `count` nodes: the geometry alone, in double precision.
double expected_screen_y(int i, int count, double view_top) {
    return MapPath::node_y(i, MapPath::canvas_height(count)) - view_top;
}

TEST_F(MapTest, TheMapHoldsAsMuchAtLevelOneHundredThousandAsAtLevelFive) {
    LevelMap& near = open_map(4);
    const Holding five = holding(near);
    root->remove_child(near);
    frame();
    LevelMap& far = open_map(99'999);
    const Holding far_along = holding(far);
    EXPECT_EQ(far.node_count(), 100'010);
    EXPECT_LE(far_along.built, five.built + 1) << "only the nodes near the view are built";
    EXPECT_LE(far_along.tree_nodes, five.tree_nodes + 10);
    EXPECT_GE(far_along.built, 5);
    EXPECT_NE(far.glow(), nullptr);
    EXPECT_EQ(far.button(0), nullptr);
    EXPECT_EQ(far.button(50'000), nullptr);
}

TEST_F(MapTest, AScrollFarDownThePathBuildsAndFreesNodesWhereTheyBelongAndTapsPickTheirLevel) {
    constexpr int LEVEL = 99'999;
    LevelMap& map = open_map(LEVEL);
    MapCanvas& canvas = *map.canvas();
    const int count = map.node_count();
    const double window_before = canvas.window_top();
    double view_top = canvas.view_top();
    EXPECT_NEAR(node_on_screen(map, LEVEL).y, expected_screen_y(LEVEL, count, view_top), PLACED);
    constexpr float STEP = 20'000;  // a fast fling's worth of units a frame
    for (int f = 0; f < 40; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        map.scroll()->set_scroll_vertical(map.scroll()->scroll_vertical() + STEP);
        frame();
        view_top += STEP;
        ASSERT_DOUBLE_EQ(canvas.view_top(), view_top) << "the scroll went the whole way";
        // Built: exactly the nodes whose centres lie within the margin of the view.
        for (int i = canvas.first_shown() - 1; i <= canvas.end_shown(); ++i) {
            const double y = expected_screen_y(i, count, view_top);
            const bool near_view = y > -MapCanvas::SHOW_MARGIN && y <= 960 + MapCanvas::SHOW_MARGIN;
            ASSERT_EQ(map.button(i) != nullptr, near_view) << "node " << i << " at " << y;
            if (!near_view) continue;
            ASSERT_NEAR(node_on_screen(map, i).y, y, PLACED) << "node " << i;
            ASSERT_EQ(map.pill_label(i)->text(), std::to_string(i + 1));
            ASSERT_EQ(map.node_state(i), "completed");
        }
        ASSERT_LE(canvas.child_count(), 8);
        for (int i = canvas.first_shown(); i + 1 < canvas.end_shown(); ++i)
            ASSERT_LT(map.button(i)->parent()->index(), map.button(i + 1)->parent()->index()) << "in index order";
    }
    EXPECT_GT(canvas.window_top() - window_before, 600'000) << "the window went down with the view";
    EXPECT_EQ(map.glow(), nullptr);

    int far_node = (canvas.first_shown() + canvas.end_shown()) / 2;
    ASSERT_NE(map.button(far_node), nullptr);
    click(node_on_screen(map, far_node));
    EXPECT_EQ(chosen, std::vector<int>{far_node}) << "a node built far down answers taps";

    show_node(map, LEVEL + 1);
    ASSERT_NE(map.glow(), nullptr) << "back at the frontier, the current node glows again";
    EXPECT_NE(map.lock(LEVEL + 1), nullptr);
    EXPECT_NEAR(node_on_screen(map, LEVEL + 1).y, expected_screen_y(LEVEL + 1, count, drawn_view_top(map)), PLACED);
    chosen.clear();
    click(node_on_screen(map, LEVEL));
    EXPECT_EQ(chosen, std::vector<int>{LEVEL});
}

TEST_F(MapTest, AtTheLastLevelAProfileCanReachEveryUnitOfADragMovesThePath) {
    constexpr int LAST = Levels::MAX_INDEX;
    LevelMap& map = open_map(LAST);
    EXPECT_EQ(map.node_count(), LAST + 11);
    EXPECT_NEAR(node_on_screen(map, LAST).y, 576, 1.0f) << "the frontier at 60 % of the view";
    EXPECT_NEAR(node_on_screen(map, LAST).x, map.canvas()->node_x(LAST), PLACED);
    const Vec2 at{40, 480};
    const float before = node_on_screen(map, LAST).y;
    press(at);
    for (int unit = 1; unit <= 20; ++unit) {
        tree->input(engine::PointerEvent{
            .type = engine::PointerEvent::Type::Drag, .position = at + Vec2{0, float(unit)}, .relative = {0, 1}});
        frame();
    }
    // The first 8 units only lift the drag off the press; every unit after moves the path.
    EXPECT_NEAR(node_on_screen(map, LAST).y - before, 13, PLACED);
    release(at + Vec2{0, 20});
    frame(240);  // the glide runs out
    EXPECT_NEAR(node_on_screen(map, LAST).y, expected_screen_y(LAST, LAST + 11, drawn_view_top(map)), PLACED);
    click(node_on_screen(map, LAST));
    EXPECT_EQ(chosen, std::vector<int>{LAST});
}

}  // namespace
