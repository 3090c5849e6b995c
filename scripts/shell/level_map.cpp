/*
 * Builds the level map screen when it enters the tree and ties its nodes, corner buttons and
 * popups to the account and services it was given. ready() fills in what configure() did not
 * supply, lays down the scrolling path, puts the chrome over it and then starts two background
 * requests. Their replies wait in the _cached_ members until open_store() and open_leaderboard()
 * hand them to a new popup, and the leaderboard reply can also add the crown. Settings, store,
 * leaderboard and recent-updates popups sit in one slot each: the open method refuses while the
 * slot is filled, and closing empties it.
 */
#include "scripts/shell/level_map.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/panel.h"
#include "engine/core/scene_tree.h"
#include "engine/render/style_box_flat.h"
#include "scripts/player/account.h"
#include "scripts/store/account_banner.h"
#include "scripts/player/accounts.h"
#include "scripts/player/game_identity.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/rules/board.h"
#include "scripts/play/cat_art.h"
#include "scripts/shell/leaderboard_popup.h"
#include "scripts/locale/locale.h"
#include "scripts/shell/map_canvas.h"
#include "scripts/shell/map_node.h"
#include "scripts/shell/map_path.h"
#include "scripts/player/market.h"
#include "scripts/audio/music_player.h"
#include "scripts/net/api.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/iap_service.h"
#include "scripts/store/order_failed_screen.h"
#include "scripts/player/pack_cache.h"
#include "scripts/kit/safe_area.h"
#include "scripts/player/settings.h"
#include "scripts/play/settings_popup.h"
#include "scripts/audio/sfx_player.h"
#include "scripts/store/store_popup.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/locale/web_locale.h"
#include "scripts/shell/whats_new_popup.h"

namespace {

using engine::Vec2;
using MouseFilter = engine::CanvasItem::MouseFilter;

constexpr const char* FRESH_PROFILE_NAME = "Player 1";

// Empties the slot at once, while the popup itself is only queued for deletion, because the call
// can come from the popup's own closed signal. An already empty slot is left as it is.
template <class P>
void free_popup(engine::Ref<P>& slot) {
    if (P* popup = slot.get()) popup->queue_free();
    slot.reset();
}

// Shows a popup as a child of `owner` in its slot; freed, and the slot emptied, when it closes.
template <class P>
P& attach_popup(engine::Control& owner, std::unique_ptr<P> popup, engine::Ref<P>& slot) {
    // The owner takes the popup here and the slot only refers to it. Callers run the popup's
    // configure() before this point, so it is set up when it joins the tree.
    P& shown = owner.add_child(std::move(popup));
    slot = &shown;
    // The handler holds the slot by reference, so the slot must live as long as the connection.
    // Callers meet this by passing a member of the same map that they pass as owner.
    shown.closed.connect(&owner, [&slot] { free_popup(slot); });
    return shown;
}

}  // namespace

LevelMap::LevelMap() : show_whats_new(GameIdentity::is_developer_build()) { set_theme(UITheme::build()); }

SettingsPopup* LevelMap::settings_popup() const { return _settings_popup.get(); }
StorePopup* LevelMap::store_popup() const { return _store_popup.get(); }
LeaderboardPopup* LevelMap::leaderboard_popup() const { return _leaderboard_popup.get(); }
WhatsNewPopup* LevelMap::whats_new_popup() const { return _whats_new_popup.get(); }

// Keeps its own copy of the Services, so a Settings object that ready() adds for want of one is
// set in this map's copy and not in the caller's.
void LevelMap::configure(std::shared_ptr<Account> account, const Services& services) {
    _account = std::move(account);
    _services = services;
}

int LevelMap::frontier() const { return _account ? std::max(_account->current_level, 0) : 0; }

// With a frontier of 3, indices 0 to 2 are "completed", 3 is "current" and 4 onwards "locked".
// make_node() turns these strings into node kinds, so a changed spelling here must be changed
// there too.
std::string LevelMap::node_state(int index) const {
    if (index < frontier()) return "completed";
    return index == frontier() ? "current" : "locked";
}

int LevelMap::node_count() const { return _canvas ? _canvas->node_count() : 0; }

MapNode* LevelMap::node(int index) const { return _canvas ? _canvas->node(index) : nullptr; }

engine::TextureButton* LevelMap::button(int index) const {
    MapNode* built = node(index);
    return built ? &built->button() : nullptr;
}

engine::Label* LevelMap::pill_label(int index) const {
    MapNode* built = node(index);
    return built ? &built->pill_label() : nullptr;
}

engine::TextureRect* LevelMap::lock(int index) const {
    MapNode* built = node(index);
    return built ? built->lock() : nullptr;
}

engine::TextureRect* LevelMap::glow() const {
    MapNode* built = node(frontier());
    return built ? built->glow() : nullptr;
}

// The order matters: the account, services and settings must exist before build() and
// build_chrome() read them, and the chrome must exist before the leaderboard reply can call
// build_crown().
void LevelMap::ready() {
    if (!_account) _account = std::make_shared<Account>(FRESH_PROFILE_NAME);
    if (!_services) {  // loaded, so that a later save keeps what the device holds
        _services.emplace(std::make_shared<Accounts>(), nullptr);
        _services->accounts->load();
    }
    // Tested apart from the services, since a caller may supply those without settings. From here
    // on the settings are dereferenced without a null check, for instance in build_chrome() and
    // cat_images().
    if (!_services->settings) {
        _services->settings = std::make_shared<Settings>();
        _services->settings->load();
    }
    build();
    build_chrome();
    // Scrolled once this frame's changes are in, so the first frame drawn shows the frontier.
    call_deferred([this] { scroll_to_frontier(); });
    // The pack request goes out first; neither waits for the other.
    prefetch_packs();
    prefetch_leaders();
}

void LevelMap::build() {
    // Loaded before the canvas is configured, because make_node() passes this art to the nodes and
    // scroll_to_frontier() measures with it.
    _look = {.completed = MapNode::Art::load(NODE_COMPLETED_PATH),
             .current = MapNode::Art::load(NODE_CURRENT_PATH),
             .locked = MapNode::Art::load(NODE_LOCKED_PATH),
             .glow = MapNode::Art::load(GLOW_PATH),
             .lock = MapNode::Art::load(LOCK_PATH),
             .pill = MapNode::Art::load(PILL_PATH)};

    // The map fills whatever holds it: the root's view, or a parent control.
    const auto* holder = dynamic_cast<const engine::Control*>(parent());
    Vec2 view = holder ? holder->size() : tree()->visible_size();
    set_anchors_preset(Preset::FullRect);
    // The size is set outright as well as by anchors, so that size() already holds the view when
    // the chrome is laid out from it in the same call of ready().
    set_size(view);

    auto& base = add_child(std::make_unique<engine::Panel>());
    base.set_name("Base");
    base.add_theme_stylebox_override("panel", engine::StyleBoxFlat{.bg_color = BG_BASE_COLOR, .anti_aliased = false});
    base.set_mouse_filter(MouseFilter::Ignore);
    base.set_anchors_and_offsets_preset(Preset::FullRect);

    _scroll = &add_child(std::make_unique<engine::ScrollContainer>());
    _scroll->set_name("Scroll");
    _scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    _scroll->set_vertical_scroll_mode(engine::ScrollContainer::ScrollMode::NeverShow);
    _scroll->set_anchors_and_offsets_preset(Preset::FullRect);
    _scroll->set_size(view);

    _canvas = &_scroll->add_child(std::make_unique<MapCanvas>());
    _canvas->set_name("Canvas");
    // A node's x depends on the tile's proportions, so the tile has to be in place before the
    // canvas positions a node.
    _canvas->set_tile(MapNode::Art::load(path_tile).texture);
    // This creates no nodes yet: the canvas keeps the callback and calls it during its layout for
    // the indices near the view. The width given here is the one it goes on using for node
    // positions, which is why a later resize does not shift them.
    _canvas->configure(MapPath::node_count(frontier()), view.x, [this](int index) { return make_node(index); });
}

// Can run more than once for the same index, as the canvas frees nodes that scroll away and asks
// again when they return. Everything a node needs must therefore come from its index, the account
// and _look.
std::unique_ptr<MapNode> LevelMap::make_node(int index) {
    const std::string state = node_state(index);
    const MapNode::State kind = state == "completed" ? MapNode::State::COMPLETED
                                : state == "current" ? MapNode::State::CURRENT
                                                     : MapNode::State::LOCKED;
    auto node = std::make_unique<MapNode>(index, kind, _look);
    if (kind != MapNode::State::LOCKED)
        node->button().pressed.connect(this, [this, index] { level_chosen.emit(index); });
    return node;
}

// Picks a scroll offset from one preferred value and two limits. In a view 800 high with the
// current node at y 5000, the preferred offset is 5000 - 0.6 * 800 = 4520, which shows the node
// 480 below the top.
void LevelMap::scroll_to_frontier() {
    if (node_count() == 0) return;
    // Lay the scroll out now so that it knows the canvas's height and clamps against it.
    _scroll->update_layout();
    const float view = size().y;
    const int current = frontier();
    // Each at its own art's size: the current node's below, the next one's above.
    const MapNode::Reach here = MapNode::reach(current, _look.current);
    const MapNode::Reach next = MapNode::reach(current + 1, _look.locked);
    const double y = _canvas->node_y(current);
    const double wanted = std::round(y - FRONTIER_VIEW_FRAC * view);
    // A wide view has a tall player strip: the next node is kept below it, and the
    // current node, which matters more, above the bottom edge.
    const double strip_bottom = _top_panel->position().y + _top_panel->size().y;
    // Upper limit of the offset, rounded down so that rounding cannot eat into the clearance. If
    // the next node is at 4880 and reaches 40 above its centre, and the strip ends at 400, this
    // gives 4880 - 40 - 400 - 8 = 4432, so 4520 is cut to 4432.
    const double clear_of_strip =
        std::floor(_canvas->node_y(current + 1) - next.above - strip_bottom - FRONTIER_CLEARANCE);
    // Lower limit, rounded up for the same reason. If the current node reaches 60 below its
    // centre, this is 5000 + 60 + 8 - 800 = 4268, which leaves 4432 as it is.
    const double inside_view = std::ceil(y + here.below + FRONTIER_CLEARANCE - view);
    // The lower limit is applied after the upper one, so it wins when a short view cannot satisfy
    // both. Zero stops the offset from going above the path's top.
    _canvas->scroll_to(std::max(0.0, std::max(std::min(wanted, clear_of_strip), inside_view)));
}

// ---- The chrome above the path

void LevelMap::build_chrome() {
    // One layer over the path, so a crown built later still lies beneath open popups.
    _chrome = &add_child(std::make_unique<engine::Control>());
    _chrome->set_name("Chrome");
    // The layer covers the whole map, so it must let the mouse through or the nodes and the scroll
    // beneath it could not be reached.
    _chrome->set_mouse_filter(MouseFilter::Ignore);
    _chrome->set_anchors_and_offsets_preset(Preset::FullRect);
    add_top_panel();
    _gear_button = &add_corner_button("Gear", GEAR_PATH, GEAR_SIZE);
    _gear_button->pressed.connect(this, [this] { open_settings(); });
    // A device that has seen a board before gets the crown straight away, without waiting for this
    // session's reply. The strip and the gear are added first because build_crown() runs
    // layout_chrome(), which uses both unchecked.
    if (_services->settings->leaderboard_seen) build_crown();
    if (show_whats_new) {
        _whats_new_button = &add_corner_button("WhatsNew", WHATS_NEW_PATH, WHATS_NEW_SIZE);
        _whats_new_button->pressed.connect(this, [this] { open_whats_new(); });
        _whats_new_caption = &add_caption("WhatsNewCaption", WHATS_NEW_CAPTION, WHATS_NEW_CAPTION_SIZE);
        _whats_new_caption->set_auto_translate(false);  // the same word in every language
    }
    // Needed even when build_crown() has just done a layout, because the recent-updates button and
    // caption were added after it.
    layout_chrome();
    resized.connect(this, [this] { layout_chrome(); });
}

void LevelMap::add_top_panel() {
    auto& banner = _chrome->add_child(std::make_unique<AccountBanner>());
    banner.set_name("TopPanel");
    banner.configure(_account, AccountBanner::Mode::MAP);
    banner.buy_pressed.connect(this, [this] { open_store(); });
    _top_panel = &banner;
    _name_label = banner.name_label;
    _fish_label = banner.fish_label;
    _coin_label = banner.coin_label;
}

engine::TextureButton& LevelMap::add_corner_button(const char* name, const char* art_path, float side) {
    auto& button = _chrome->add_child(std::make_unique<engine::TextureButton>());
    button.set_name(name);
    button.set_texture_normal(UITheme::shared_tex(art_path));
    button.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    // Lets the side passed in decide the button's size, whatever the pixel size of its art. The
    // stretch mode then fits the art inside that square undistorted.
    button.set_ignore_texture_size(true);
    button.set_focus_mode(FocusMode::None);
    button.set_size({side, side});
    return button;
}

engine::Label& LevelMap::add_caption(const char* name, const std::string& text, int font_size) {
    auto& label = _chrome->add_child(std::make_unique<engine::Label>(text));
    label.set_name(name);
    label.set_mouse_filter(MouseFilter::Ignore);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    UITheme::style_bold_text(label, font_size, UITheme::PINK);
    label.add_theme_color_override("font_outline_color", UITheme::CREAM);
    label.add_theme_constant_override("outline_size", CAPTION_OUTLINE);
    return label;
}

// May be called from build_chrome() and again when the leaderboard reply arrives; the second call
// finds the button and returns. Button and caption must both be set before the layout, which tests
// only the button and then uses the caption too.
void LevelMap::build_crown() {
    if (_leader_button) return;
    _leader_button = &add_corner_button("Crown", CROWN_PATH, LEADER_SIZE);
    _leader_button->pressed.connect(this, [this] { open_leaderboard(); });
    _leader_caption = &add_caption("CrownCaption", "LEADERBOARD_TITLE", LEADER_CAPTION_SIZE);
    layout_chrome();
}

// Places everything from the current size and safe-area insets and keeps no earlier positions, so
// it can be run again at any time after the strip and gear exist. A view 400 wide gives a strip of
// 0.82 * 400 + 32 = 360, with 20 left on either side.
void LevelMap::layout_chrome() {
    const Vec2 view = size();
    const SafeArea::Insets insets = SafeArea::insets(*this);
    const float width = TOPBAR_WIDTH_FRAC * view.x + TOPBAR_EXTRA_W;
    // Centred, so the strip's margins match on both sides.
    _top_panel->set_position({(view.x - width) / 2, TOPBAR_MARGIN + insets.top});
    _top_panel->set_size({width, width * AccountBanner::ASPECT});

    const float lift = GEAR_MARGIN + insets.bottom;
    _gear_button->set_position({GEAR_MARGIN, view.y - lift - GEAR_SIZE});
    if (_leader_button) layout_crown(view, lift);
    if (_whats_new_button) layout_whats_new(view, lift);
}

void LevelMap::layout_crown(Vec2 view, float lift) {
    // Fitted on every layout, so a caption in a newly chosen language fits too.
    UITheme::fit_label_font(*_leader_caption, LEADER_CAPTION_MAX_W, LEADER_CAPTION_SIZE, LEADER_CAPTION_MIN_SIZE);
    // The caption's text at its fitted size, with the outline on both sides.
    const std::optional<engine::Font> font = _leader_caption->get_theme_font();
    const float text_w =
        font ? font->measure(float(_leader_caption->get_theme_font_size()), _leader_caption->shown_text()).x : 0;
    // The outline is read back from the label, so a change to CAPTION_OUTLINE carries through to
    // the width.
    const float w = text_w + 2.0f * float(_leader_caption->get_theme_constant("outline_size"));
    // Measured from the right edge: a wide caption moves the stack left to keep it off the edge.
    const float center = view.x + std::min(-(GEAR_MARGIN + LEADER_SIZE / 2), -(LEADER_CAPTION_EDGE_PAD + w / 2));
    // The centre is normally 48 in from the right edge, half the crown plus its margin. Only a
    // caption wider than 84 moves it: at 100 wide the centre is 56 in, and the text ends 6 from
    // the edge.
    _leader_caption->set_position({center - w / 2, view.y - lift - CAPTION_H});
    _leader_caption->set_size({w, CAPTION_H});
    _leader_button->set_position(
        {center - LEADER_SIZE / 2, view.y - lift - CAPTION_H - LEADER_CAPTION_GAP - LEADER_SIZE});
}

void LevelMap::layout_whats_new(Vec2 view, float lift) {
    // The crown's room is kept free even while there is no crown, so this stack does not jump when
    // one is added. With a lift of 20 the base is 20 + 81 + 10 = 111 above the bottom edge.
    const float base = lift + LEADER_STACK_H + LEADER_STACK_GAP;  // above the crown's stack
    // With the present sizes the first term is -(20 + 26) + 26 = -20 and the edge pad gives -6, so
    // -20 is used and the caption lines up with the button above it.
    const float right =
        view.x + std::min(-(GEAR_MARGIN + WHATS_NEW_SIZE / 2) + WHATS_NEW_CAPTION_W / 2, -WHATS_NEW_CAPTION_EDGE_PAD);
    _whats_new_caption->set_position({right - WHATS_NEW_CAPTION_W, view.y - base - CAPTION_H});
    _whats_new_caption->set_size({WHATS_NEW_CAPTION_W, CAPTION_H});
    _whats_new_button->set_position(
        {view.x - GEAR_MARGIN - WHATS_NEW_SIZE, view.y - base - CAPTION_H - WHATS_NEW_CAPTION_GAP - WHATS_NEW_SIZE});
}

// ---- Prefetch

engine::Task<> LevelMap::prefetch_packs() {
    engine::Ref<Api> api = _services->api;
    // Guests are skipped because open_store() sends them to log in instead of showing packs.
    if (!api || _account->is_guest()) co_return;
    // The map can be freed while a request is under way. This reference turns null then, and it is
    // tested after each wait before any member is touched.
    engine::Ref<LevelMap> self{this};
    ApiResult r = co_await api->list_packs(Market::default_currency(Market::kind()));
    if (!self || !r.ok) co_return;
    _cached_packs = StorePopup::parse_packs(r.data);
    if (_services->packs)
        _services->packs->store(_cached_packs, ApiShape::int_field(r.data, "customUnitMinor", 0),
                                ApiShape::int_field(r.data, "customCoinsMax", 0));

    engine::Ref<IapService> iap = _services->iap;
    if (!iap || !iap->is_supported()) co_return;
    std::vector<std::string> ids;
    // Packs without a product id are left out of the price request but stay in _cached_packs.
    for (const nlohmann::json& pack : _cached_packs)
        if (std::string id = ApiShape::str_field(pack, "productId", ""); !id.empty()) ids.push_back(id);
    std::map<std::string, std::string> prices =
        co_await iap->fetch_prices(engine::Ref<engine::Node>(this), std::move(ids), ios_prices_timeout_s);
    if (self) _cached_ios_prices = std::move(prices);
}

engine::Task<> LevelMap::prefetch_leaders() {
    engine::Ref<Api> api = _services->api;
    // Guests are not turned away here, unlike in prefetch_packs(), so they can get the crown as
    // well.
    if (!api) co_return;
    engine::Ref<LevelMap> self{this};
    ApiResult r = co_await api->fetch_leaderboard();
    if (!self || !r.ok) co_return;
    std::vector<LeaderRow> rows = LeaderRow::parse(r.data);
    // An empty board counts as not seen: the flag stays unset and no crown is added by this reply.
    if (rows.empty()) co_return;
    _cached_leaders = std::move(rows);
    // Saved only the first time, so later sessions do not write the settings again for an
    // unchanged flag.
    if (Settings* settings = _services->settings.get(); settings && !settings->leaderboard_seen) {
        settings->leaderboard_seen = true;
        settings->save();
    }
    build_crown();
}

// ---- Popups

void LevelMap::open_settings() {
    if (!_chrome || _settings_popup) return;
    auto popup = std::make_unique<SettingsPopup>();
    popup->configure(_account, *_services->settings,
                     {.show_restart = false, .show_quit = false, .show_switch_user = true, .cat_images = cat_images()});
    connect_settings(attach_popup(*this, std::move(popup), _settings_popup));
}

// Account requests are passed on as the map's own signals, while preferences are stored and saved
// here, then applied to the running players. The music and sound players may be absent, in which
// case the choice is still saved.
void LevelMap::connect_settings(SettingsPopup& popup) {
    popup.switch_user_requested.connect(this, [this] { switch_user_requested.emit(); });
    popup.login_requested.connect(this, [this] { login_requested.emit(); });
    popup.delete_account_requested.connect(this, [this] { delete_account_requested.emit(); });
    popup.music_toggled.connect(this, [this](bool on) {
        _services->settings->music_enabled = on;
        _services->settings->save();
        if (_services->music) _services->music->set_enabled(on);
    });
    popup.sfx_toggled.connect(this, [this](bool on) {
        _services->settings->sfx_enabled = on;
        _services->settings->save();
        if (_services->sfx) _services->sfx->set_enabled(on);
    });
    popup.locale_selected.connect(this, [this](int index) { on_locale_selected(index); });
    popup.cat_art_selected.connect(this, [this](int variant) {
        _services->settings->cat_art_variant = variant;
        _services->settings->save();
        // Looks the popup up through its slot instead of capturing it, so a popup that is already
        // gone is skipped. The variant is stored first because cat_images() reads it from the
        // settings.
        if (SettingsPopup* shown = settings_popup()) shown->set_cat_images(cat_images());
    });
}

void LevelMap::on_locale_selected(int index) {
    const std::string code = Locale::offered_at(index);
    _services->settings->locale = code;
    _services->settings->save();
    Locale::apply(code);
    WebLocale::publish(code);
    // Its texts were translated once when it was built: a new popup shows the new language.
    call_deferred([this] {
        _top_panel->refresh();         // a guest's name is translated
        layout_chrome();               // the crown's caption now reads differently
        if (!_settings_popup) return;  // closed meanwhile
        // This empties the slot immediately; otherwise open_settings() would see a popup still
        // open and do nothing.
        free_popup(_settings_popup);
        open_settings();
    });
}

// Gives one texture per board colour, with the position in the list equal to the colour's index.
std::vector<engine::TextureRef> LevelMap::cat_images() const {
    std::vector<engine::TextureRef> images;
    for (int i = 0; i < Board::COLORS; ++i) images.push_back(CatArt::texture(_services->settings->cat_art_variant, i));
    return images;
}

void LevelMap::open_store() {
    if (!_chrome) return;  // not built yet
    // Tested before the api, so a guest is asked to log in even when there is no api to load packs
    // from.
    if (_account->is_guest()) {
        login_requested.emit();
        return;
    }
    if (!_services->api || _store_popup) return;
    auto popup = std::make_unique<StorePopup>();
    // Both caches may still be empty if the prefetch has not answered or has failed; load_packs()
    // below is called in either case.
    popup->configure(_account, *_services, _cached_packs, _cached_ios_prices);
    StorePopup& store = attach_popup(*this, std::move(popup), _store_popup);
    store.coins_refreshed.connect(this, [this](int64_t) { _top_panel->refresh(); });
    store.order_failed.connect(this, [this] { OrderFailedScreen::present(*this); });
    // Comes after the connections, so that a signal raised while loading finds its handler in
    // place.
    store.load_packs();
}

void LevelMap::open_leaderboard() {
    if (!_chrome || _leaderboard_popup) return;
    auto popup = std::make_unique<LeaderboardPopup>();
    popup->configure(_cached_leaders, _account, *_services);
    LeaderboardPopup& board = attach_popup(*this, std::move(popup), _leaderboard_popup);
    // The popup is dismissed before the signal goes out, so listeners find the slot empty, and the
    // handler does nothing with the map afterwards.
    board.login_requested.connect(this, [this] {
        free_popup(_leaderboard_popup);
        login_requested.emit();
    });
}

void LevelMap::open_whats_new() {
    if (!_chrome || _whats_new_popup) return;
    attach_popup(*this, std::make_unique<WhatsNewPopup>(), _whats_new_popup);
}
