/*
 * Hooks one function into the browser page and, when the page calls it, writes a fresh snapshot of
 * the round to a window property. The constructor installs the callback only if test_page finds a
 * page, and publish is reached through that callback alone, so it takes the page for granted.
 * Nothing is pushed between calls: the property keeps the last snapshot until the next call or the
 * destructor.
 */
#include "scripts/play/board_probe.h"

#include "engine/base/os.h"
#include "engine/base/web_page.h"
#include "engine/ui/button.h"
#include "scripts/play/board_view.h"
#include "scripts/play/game_controller.h"
#include "scripts/play/intro_card.h"
#include "scripts/play/result_panel.h"
#include "scripts/player/game_identity.h"

namespace {

engine::WebPage* test_page() {
    if (!GameIdentity::is_developer_build() || !engine::OS::has_feature("web")) return nullptr;
    engine::WebPage* page = engine::OS::web_page();
    return page && page->has_window() ? page : nullptr;
}

// Depth first, in child order: a button nested under an earlier child wins over a direct child
// further on.
engine::Button* first_button(engine::Node& node) {
    for (int i = 0; i < node.child_count(); ++i) {
        engine::Node* child = node.get_child(i);
        if (auto* button = dynamic_cast<engine::Button*>(child)) return button;
        if (engine::Button* found = first_button(*child)) return found;
    }
    return nullptr;
}

nlohmann::json point(engine::Vec2 p) { return {p.x, p.y}; }

const char* status_name(GameLogic::Status status) {
    switch (status) {
        case GameLogic::Status::PLAYING: return "playing";
        case GameLogic::Status::WON: return "won";
        case GameLogic::Status::LOST: return "lost";
    }
    return "";
}

}  // namespace

BoardProbe::BoardProbe(GameController& game) : _game(game) {
    engine::WebPage* page = test_page();
    if (!page) return;
    _callback = page->create_callback([this](const std::vector<engine::PageValue>&) { publish(); });
    page->set_window_callback(JS_FUNCTION, _callback);
}

BoardProbe::~BoardProbe() {
    // Without a callback nothing was installed, so there is no snapshot to clear.
    if (engine::WebPage* page = _callback ? test_page() : nullptr) page->set_window_property(JS_STATE, nullptr);
}

void BoardProbe::publish() {
    nlohmann::json state = {{"status", status_name(_game.logic->status)}, {"animating", _game.is_animating()}};
    // The result panel wins over the intro card; the cast gives both arms one pointer type.
    engine::Node* card = _game.result_panel() ? static_cast<engine::Node*>(_game.result_panel()) : _game.intro_card();
    if (engine::Button* button = card ? first_button(*card) : nullptr)
        state["button"] = point(button->global_rect().center());
    if (BoardView* view = _game.view())
        for (int y = 0; y < Board::HEIGHT && !state.contains("swap"); ++y)
            for (int x = 0; x < Board::WIDTH && !state.contains("swap"); ++x)
                for (Cell d : {Cell{1, 0}, Cell{0, 1}}) {
                    // Right and down suffice: each pair of neighbours is met once, from its left
                    // or upper cell.
                    const Cell a{x, y}, b{x + d.x, y + d.y};
                    if (b.x >= Board::WIDTH || b.y >= Board::HEIGHT || !_game.logic->_is_legal_swap(a, b)) continue;
                    state["swap"] = {point(view->cell_global_center(a)), point(view->cell_global_center(b))};
                    break;
                }
    engine::OS::web_page()->set_window_property(JS_STATE, state);
}
