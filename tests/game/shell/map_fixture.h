#pragma once
// The level map on the kit's off-screen fixture: a profile at a chosen level, services
// whose files live in a per-process temporary folder, and helpers to open the map, find
// a node on screen and drag the path.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tests/support/kit_fixture.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/level_map.h"
#include "scripts/shell/map_canvas.h"
#include "scripts/shell/map_path.h"
#include "scripts/net/services.h"
#include "scripts/player/settings.h"

class MapTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        std::string tmp = std::filesystem::temp_directory_path() / ("map_test_" + std::to_string(::getpid()));
        services = std::make_unique<Services>(std::make_shared<Accounts>(tmp + "_accounts.cfg"),
                                              std::make_shared<Settings>(tmp + "_settings.cfg"));
    }

    // Sets the view's size, then opens a map for a profile at that level.
    LevelMap& open_map(int level, engine::Vec2 view = {540, 960}, const std::string& tile = LevelMap::PATH_TILE_PATH) {
        tree->set_visible_size(view);
        frame();
        account = std::make_shared<Account>("Mia", 0, level, "mia@example.com", 1327, 250);
        auto map = std::make_unique<LevelMap>();
        map->path_tile = tile;
        map->configure(account, *services);
        LevelMap& ref = root->add_child(std::move(map));
        ref.level_chosen.connect([this](int index) { chosen.push_back(index); });
        frame(2);
        return ref;
    }

    // Where node i's centre is on screen.
    static engine::Vec2 node_on_screen(const LevelMap& map, int i) { return center_of(*map.button(i)); }
    // Node i's centre on the canvas (the stretch of the path the canvas holds).
    static engine::Vec2 node_center(const LevelMap& map, int i) {
        return map.canvas()->to_local(node_on_screen(map, i));
    }
    // A built item's rectangle on the canvas (tilted ones by their bounding box).
    static engine::Rect2 rect_on_canvas(const LevelMap& map, const engine::Control& item) {
        engine::Rect2 r = item.global_rect();
        return {map.canvas()->to_local(r.position), r.size};
    }

    // Scrolls the path so that node i stands in the middle of the view (as near as the
    // path's ends allow) and lays the map out: the node is built.
    void show_node(LevelMap& map, int i) {
        MapCanvas& canvas = *map.canvas();
        canvas.scroll_to(canvas.node_y(i) - map.size().y / 2);
        frame();
    }
    // Walks the view down the whole path, half a view at a time, and calls visit(i) once
    // for every node, while it is built.
    template <class F>
    void visit_every_node(LevelMap& map, F visit) {
        std::set<int> seen;
        MapCanvas& canvas = *map.canvas();
        const double view = map.size().y;
        for (double top = 0;; top += view / 2) {
            canvas.scroll_to(top);
            frame();
            for (int i = canvas.first_shown(); i < canvas.end_shown(); ++i)
                if (seen.insert(i).second) visit(i);
            if (top + view >= canvas.path_height()) break;
        }
        EXPECT_EQ(int(seen.size()), map.node_count()) << "every node was built on the way";
    }

    // Presses at `from`, moves to `to` in steps, a frame each, and lets go there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8) {
        press(from);
        engine::Vec2 at = from;
        for (int s = 1; s <= steps; ++s) {
            engine::Vec2 next = from + (to - from) * (float(s) / float(steps));
            tree->input(engine::PointerEvent{
                .type = engine::PointerEvent::Type::Drag, .position = next, .relative = next - at});
            at = next;
            frame();
        }
        release(to);
        frame();
    }

    std::unique_ptr<Services> services;
    std::shared_ptr<Account> account;
    std::vector<int> chosen;
};
