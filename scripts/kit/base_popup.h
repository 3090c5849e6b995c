#pragma once
// The base of every modal popup: a dimmed backdrop over the whole viewport, a centred
// wood-framed panel with a content column and a column of action buttons, a title over
// the frame's carved top band and a round close button at its top right. A subclass fills
// the hooks; the popup is built once, when it enters the tree (or earlier, from the
// subclass's own configure), so configure it before adding it.
//
//   auto& popup = add_child(std::make_unique<ConfirmPopup>());   // configured before
//   popup.closed.connect(this, [ref = engine::Ref<BasePopup>(&popup)] {
//       if (ref) ref->queue_free();                               // the owner frees it
//   });
//
// It never frees itself: `closed` only reports the close button, a backdrop press (when the
// subclass asks for it) and the subclass's own cancel actions. Only the topmost open popup
// shows: one opened over another hides it until it closes, so the lower panel never peeks
// out around the upper one. The same goes for the nodes in UNDER_POPUPS (the play screen's
// cards).

#include <string>
#include <string_view>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/texture_button.h"
#include "scripts/kit/ui_theme.h"

class BasePopup : public engine::Control {
public:
    static constexpr const char* CLOSE_PATH = "assets/ui/close_button.png";
    static constexpr float PANEL_W = 480;        // px, minimum panel width
    static constexpr float CLOSE_SIZE = 64;      // px
    static constexpr int TITLE_FONT = 38;        // px
    static constexpr int TITLE_MIN = 22;         // px, smallest fitted title
    static constexpr float TEXT_ACTION_H = 48;   // px
    static constexpr int TEXT_ACTION_FONT = 20;  // px
    // The group of the nodes that a popup opened over them hides, as it hides a popup.
    static constexpr const char* UNDER_POPUPS = "under_popups";

    BasePopup();

    engine::Signal<> closed;

    // Children of the popup, made by the build (nullptr before); they live as long as it.
    engine::VBoxContainer* content_box = nullptr;  // filled by _populate
    engine::TextureButton* close_button = nullptr;
    engine::Label* title_label = nullptr;  // nullptr when the title is empty

    // Action buttons, appended to the actions column; from _populate on.
    engine::Button& add_primary(std::string_view text, bool with_paw = true);
    engine::Button& add_secondary(std::string_view text);
    engine::Button& add_text_action(std::string_view text, const engine::Color& color = UITheme::CORAL_DARK);

    bool is_built() const { return _built; }

    // Shows the topmost open popup of the tree and hides the popups and the UNDER_POPUPS
    // nodes drawn beneath it. Popups do it as they come and go; an owner calls it after
    // adding such a node under an open popup.
    static void restack(engine::SceneTree& tree);
    // Hidden by a popup that lies over it.
    static bool is_covered(const engine::Node& node);

    engine::PanelContainer* panel() const { return _panel; }
    engine::VBoxContainer* actions() const { return _actions; }

protected:
    // Hooks, asked once while building.
    virtual std::string _popup_title() const { return ""; }
    virtual bool _wants_divider() const { return false; }
    virtual bool _closes_on_backdrop() const { return false; }
    virtual void _populate() {}

    // Builds the popup now, unless it is built already.
    void build();

    void enter_tree() override;
    void exit_tree() override;
    void update_layout() override;
    void handle_input(const engine::InputEvent& event) override;

private:
    void build_panel();
    void fit_viewport();
    // Puts the title and the close button on the frame's top band line.
    void place_overlays();
    // restack, with `leaving` no longer counted.
    static void restack_without(engine::Node& root, const BasePopup* leaving);
    engine::Button& add_action(std::unique_ptr<engine::Button> button);

    engine::PanelContainer* _panel = nullptr;
    engine::VBoxContainer* _actions = nullptr;
    engine::Rect2 _placed;  // the panel's rectangle the overlays were placed for
    engine::Connection _viewport;
    bool _built = false;
};
