/*
 * Builds the store's list of packs, keeps it in step with the chosen currency and passes taps to
 * the purchase flows. configure() must come before the popup builds; the first rows then come from
 * the seed or the cache, and load_packs() replaces them with the server's answer. Rows are thrown
 * away and rebuilt as a whole by _render_packs(), so the widget pointers are valid only until the
 * next clear_rows(). A load counter lets a newer request overtake an older one. StorePurchase, a
 * child node, reports back through signals that drive busy buttons, status text and payment
 * widgets.
 */
#include "scripts/store/store_popup.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "engine/ui/margin_container.h"
#include "engine/core/scene_tree.h"
#include "scripts/player/account.h"
#include "scripts/store/coin_cluster.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/iap_service.h"
#include "scripts/player/pack_cache.h"
#include "scripts/store/pack_row.h"
#include "scripts/net/services.h"
#include "scripts/kit/pill_button.h"
#include "scripts/kit/ui_theme.h"

namespace {

using engine::Control;
using nlohmann::json;

constexpr int STATUS_FONT = 13;
constexpr int COUNT_FONT = 40;
constexpr int COUNT_MIN_FONT = 24;  // a count that must give way keeps at least this size
constexpr int COUNT_OUTLINE = 6;
constexpr int CUSTOM_FIELD_FONT = 26;

// Art is resampled to twice its size on the canvas, so it stays sharp on a 2x window.
constexpr int COIN_TEX_PX = int(CoinCluster::COIN_BASE * 2);
constexpr int BADGE_TEX_PX = int(StorePopup::BADGE_W * 2);

bool offers(Market::Kind market, const std::string& currency) {
    const std::vector<std::string> offered = Market::currencies(market);
    return std::find(offered.begin(), offered.end(), currency) != offered.end();
}

std::string currency_of(const json& pack) { return ApiShape::str_field(pack, "currency", ""); }

// A price is no translation key.
std::unique_ptr<engine::Button> price_pill(const std::string& price) {
    auto pill = UITheme::price_button(price);
    if (auto* label = pill->get_node<engine::Label>("Label")) label->set_auto_translate(false);
    return pill;
}

std::string picker_text(const std::string& code) { return PackPrices::currency_symbol(code) + " " + code; }

// Frees a child of `parent` now and forgets it; nothing when it is gone already.
template <class T>
void take_out(engine::Node& parent, T*& child) {
    if (!child) return;
    // remove_child hands back ownership, so the widget dies at the closing brace, after the
    // caller's pointer has been cleared through the reference.
    std::unique_ptr<engine::Node> gone = parent.remove_child(*child);
    child = nullptr;
}

}  // namespace

StorePopup::StorePopup()
    : custom_amount_enabled(engine::OS::has_feature("web") || engine::OS::platform_name() == "Android") {
    _purchase = &add_child(std::make_unique<StorePurchase>());
    connect_purchase();
}

StorePopup::~StorePopup() = default;

// Stores what later steps read and builds nothing itself. Seed rows that are not an array become
// an empty one, which opening_rows() takes to mean that there is no seed.
void StorePopup::configure(std::shared_ptr<Account> account, const Services& services, json initial_packs,
                           std::map<std::string, std::string> ios_prices) {
    _account = std::move(account);
    _api = services.api.get();
    _pack_cache = services.packs;
    _iap = services.iap;
    _seed_rows = initial_packs.is_array() ? std::move(initial_packs) : json::array();
    _ios_prices = std::move(ios_prices);
}

std::string StorePopup::requested_currency() const {
    return selected_currency.empty() ? Market::default_currency(market) : selected_currency;
}

// Decides three things together: which packs are listed, where their price text comes from and
// which purchase flow a tap starts.
bool StorePopup::is_ios_mode() const { return _iap && _iap->is_supported(); }

std::string StorePopup::_popup_title() const { return engine::tr("STORE_TITLE"); }

// ---- Building

void StorePopup::_populate() {
    // The market is final once the popup builds.
    _purchase->configure(_account, _api.get(), _iap.get(), market);
    _coin_tex = UITheme::icon_tex(UITheme::COIN_PATH, COIN_TEX_PX);
    _badge_tex = UITheme::icon_tex(POPULAR_BADGE_PATH, BADGE_TEX_PX);
    if (Market::switches_currency(market)) add_currency_picker();
    // The order of these additions is the order in the content column: picker, list, status line.
    // The list must also exist before show_spinner(), which puts the spinner inside it.
    add_list();
    const json rows = opening_rows();
    if (rows.empty()) show_spinner();

    auto& status = content_box->add_child(std::make_unique<engine::Label>());
    status.set_auto_translate(false);
    status.set_horizontal_alignment(engine::Label::HAlign::Center);
    status.set_autowrap(true);
    status.add_theme_font_size_override("font_size", STATUS_FONT);
    status_label = &status;

    // Rendering waits until the status label exists, because a refused list writes its message
    // there. The limits are adopted first so that the any-amount row has them from the start.
    if (!rows.empty()) {
        adopt_remembered_limits(requested_currency());
        _render_packs(rows);
    }
}

void StorePopup::add_currency_picker() {
    auto& picker = content_box->add_child(std::make_unique<engine::OptionButton>());
    picker.set_auto_translate(false);
    picker.set_size_flags_horizontal(SIZE_SHRINK_CENTER);
    const std::vector<std::string> offered = Market::currencies(market);
    // An item's position equals the currency's position in Market::currencies(market).
    // on_currency_picked() and select_in_picker() rely on that same order to translate between
    // index and code.
    for (const std::string& code : offered) picker.add_item(picker_text(code));
    auto at = std::find(offered.begin(), offered.end(), requested_currency());
    picker.select(at == offered.end() ? 0 : int(at - offered.begin()));
    picker.item_selected.connect(this, [this](int index) { on_currency_picked(index); });
    currency_option = &picker;
}

void StorePopup::add_list() {
    auto& scroll = content_box->add_child(std::make_unique<engine::ScrollContainer>());
    scroll.set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    UITheme::style_scrollbar(scroll.v_scroll_bar());
    // The medallion hangs over a card's left edge into the panel's padding: the cards keep
    // the list's whole width, centred in the popup, and the medallion stays whole.
    scroll.set_clip_overhang({BADGE_OVERHANG, 0});
    auto& margin = scroll.add_child(std::make_unique<engine::MarginContainer>());
    margin.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    // Room for the medallion of the first row, which rises above its card. cap_list_height() adds
    // the same amount, since the list's own minimum does not include it.
    margin.add_theme_constant_override("margin_top", int(BADGE_CLEARANCE));
    auto& list = margin.add_child(std::make_unique<engine::VBoxContainer>());
    list.add_theme_constant_override("separation", int(LIST_GAP));
    // The rows fit the width they get: the popup's own, less a scroll bar when one shows.
    list.resized.connect(this, [this] { even_out_rows(); });
    _scroll = &scroll;
    _list = &list;
}

// Seed rows win over the cache. In App Store mode cached packs are held back until prices are
// known, since their buttons would otherwise have no text; the empty result makes the popup open
// with a spinner.
json StorePopup::opening_rows() const {
    if (!_seed_rows.empty()) return _seed_rows;
    if (!_pack_cache) return json::array();
    if (is_ios_mode() && _ios_prices.empty()) return json::array();
    return _pack_cache->packs_for(requested_currency());
}

void StorePopup::adopt_remembered_limits(const std::string& currency) {
    if (!_pack_cache) return;
    // Only a remembered value above 0 replaces the current one, so a currency with nothing stored
    // leaves both limits as they were.
    if (int64_t unit = _pack_cache->unit_minor_for(currency); unit > 0) custom_unit_minor = unit;
    if (int64_t cap = _pack_cache->coins_max_for(currency); cap > 0) custom_coins_max = cap;
}

// ---- Loading

engine::Task<bool> StorePopup::load_packs() {
    // The number taken here marks this load as the newest. After each wait it is compared again,
    // and a load that finds a higher number returns false without touching rows or limits that now
    // belong to a later one.
    const int seq = ++_load_seq;
    engine::Ref<StorePopup> self{this};
    Api* api = _api.get();
    ApiResult r = ApiResult::failure(ApiError::NETWORK);
    if (api) r = co_await api->list_packs(requested_currency());
    // The popup may have been freed during the wait, so self is tested before any member is read.
    if (!self || seq != _load_seq) co_return false;
    if (!r.ok) {
        fail_load();
        co_return false;
    }
    json parsed = parse_packs(r.data);
    // The current values serve as fallbacks, so a reply without these fields keeps the limits
    // already in force.
    custom_unit_minor = ApiShape::int_field(r.data, "customUnitMinor", custom_unit_minor);
    custom_coins_max = ApiShape::int_field(r.data, "customCoinsMax", custom_coins_max);
    // Remembered before the App Store prices are asked for, so the packs are kept even when that
    // second step fails.
    if (_pack_cache) _pack_cache->store(parsed, custom_unit_minor, custom_coins_max);
    if (is_ios_mode() && _ios_prices.empty()) {
        const bool priced = co_await fetch_ios_prices(parsed);
        if (!self || seq != _load_seq) co_return false;
        if (!priced) {
            fail_load();
            co_return false;
        }
    }
    _render_packs(parsed);
    warn_if_no_amount();
    co_return true;
}

void StorePopup::warn_if_no_amount() const {
    if (!custom_amount_enabled) return;
    const PackPrices::Bounds b = custom_bounds();
    // Happens when one coin costs more than the cap allows: at 500 minor units per coin and a cap
    // of 0 coins the least amount is 5 and the largest 0.
    if (b.min_major > b.max_major)
        engine::log_warning(
            "StorePopup: the server's prices leave the any-amount row no amount to take "
            "(least %lld, largest %lld)",
            static_cast<long long>(b.min_major), static_cast<long long>(b.max_major));
}

engine::Task<bool> StorePopup::fetch_ios_prices(json parsed) {
    std::vector<std::string> ids;
    for (const json& pack : parsed)
        if (std::string id = ApiShape::str_field(pack, "productId", ""); !id.empty()) ids.push_back(id);
    // With no product ids there is nothing to price, which counts as success. _render_packs() then
    // leaves those packs out, because App Store mode lists only packs that have an id.
    if (ids.empty() || !_iap) co_return true;
    engine::Ref<IapService> iap = _iap;
    engine::Ref<StorePopup> self{this};
    std::map<std::string, std::string> prices =
        co_await iap->fetch_prices(engine::Ref<engine::Node>(this), ids, ios_prices_timeout_s);
    if (!self) co_return false;
    _ios_prices = std::move(prices);
    // One price is enough to succeed; a product missing from the map gets an empty text from
    // price_text().
    co_return !_ios_prices.empty();
}

void StorePopup::fail_load() {
    remove_spinner();
    // Rows already on screen stay usable after a failed refresh, so the message appears only when
    // there is no pack to buy.
    if (pack_buttons.empty() && status_label) status_label->set_text(engine::tr("STORE_LOAD_FAIL"));
}

// ---- Currency

void StorePopup::on_currency_picked(int index) {
    const std::vector<std::string> offered = Market::currencies(market);
    if (index < 0 || index >= int(offered.size()) || offered[index] == requested_currency()) return;
    // Outside the tree only the choice is recorded; no load is started, and requested_currency()
    // hands the choice to the next one.
    if (!is_inside_tree()) {
        selected_currency = offered[index];
        return;
    }
    switch_currency(offered[index]);
}

engine::Task<> StorePopup::switch_currency(std::string currency) {
    const std::string previous = requested_currency();
    // Must be set before load_packs(), which asks the server for requested_currency(). The
    // previous code is kept so that a failed switch can be undone.
    selected_currency = currency;
    const bool cached = _pack_cache && _pack_cache->has(currency);
    // A cached currency shows its rows at once and the load merely refreshes them. Otherwise the
    // picker is locked and a spinner stands in for the rows until the answer comes.
    if (cached) {
        adopt_remembered_limits(currency);
        _render_packs(_pack_cache->packs_for(currency));
    } else {
        if (currency_option) currency_option->set_disabled(true);
        clear_rows();
        if (status_label) status_label->set_text("");
        show_spinner();
    }
    engine::Ref<StorePopup> self{this};
    engine::Task<bool> load = load_packs();
    // Read after the call, because load_packs() raises the counter in its first line. This counts
    // on the task running up to its first wait as soon as it is called.
    const int seq = _load_seq;
    const bool loaded = co_await load;
    // Only the newest pick steps back; an overtaken one leaves the newer choice alone.
    if (!self || loaded || cached || seq != _load_seq) co_return;
    // Reached only when an uncached currency failed to load. Its rows were never shown, so the
    // picker returns to the earlier code and is unlocked; a cached one keeps its rows and its
    // selection.
    selected_currency = previous;
    select_in_picker(previous);
}

void StorePopup::select_in_picker(const std::string& currency) {
    if (!currency_option) return;
    const std::vector<std::string> offered = Market::currencies(market);
    auto at = std::find(offered.begin(), offered.end(), currency);
    if (at != offered.end()) currency_option->select(int(at - offered.begin()));
    currency_option->set_disabled(false);
}

// ---- Rows

void StorePopup::_render_packs(const json& new_packs) {
    clear_rows();
    const json shown_in = new_packs.is_array() ? new_packs : json::array();
    if (!shown_in.empty()) {
        // The first pack speaks for the whole list. If it names a currency this market does not
        // offer, no row is built and packs is emptied, so nothing can be bought from that list.
        const std::string first = currency_of(shown_in[0]);
        if (!first.empty() && !offers(market, first)) {
            packs = json::array();
            popular_pack_index = -1;
            if (currency_option) currency_option->set_disabled(false);
            if (status_label) status_label->set_text(engine::tr("STORE_LOAD_FAIL"));
            return;
        }
    }
    json shown = json::array();
    for (const json& pack : shown_in)
        if (!is_ios_mode() || !ApiShape::str_field(pack, "productId", "").empty()) shown.push_back(pack);
    // Everything after this works on the filtered list, so row numbers, tiers and the popular
    // index all count the same packs.
    packs = shown;
    if (!packs.empty() && offers(market, currency_of(packs[0])) && currency_option) {
        // The currency that actually arrived wins over the one requested, keeping the picker in
        // agreement with the prices on the rows.
        selected_currency = currency_of(packs[0]);
        select_in_picker(selected_currency);
    }
    // Has to be known before the rows are built, since add_pack_row() compares its own index with
    // it to place the medallion.
    popular_pack_index = PackPrices::popular_index(packs);
    for (size_t i = 0; i < packs.size(); ++i) add_pack_row(i);
    if (custom_amount_enabled) add_custom_row();
    even_out_rows();
}

void StorePopup::even_out_rows() {
    if (!_list) return;
    float count_w = COUNT_W, buy_w = BUY_W;
    for (engine::Label* count : _count_labels) {
        // An earlier pass may have left a smaller font. Measuring at full size again lets the
        // counts grow back when the list becomes wider.
        count->add_theme_font_size_override("font_size", COUNT_FONT);
        count_w = std::max(count_w, count->get_minimum_size().x);
    }
    for (const engine::Button* buy : pack_buttons)
        if (const auto* pill = dynamic_cast<const PillButton*>(buy))
            buy_w = std::max(buy_w, pill->width_to_show_text());
    // What a row has for its count and price beside the coins. Short of the full sizes, the
    // counts give way first, down to COUNT_W and a smaller font; then the prices, to BUY_W.
    // Before the list has a width the rows take their least, so the popup keeps its own.
    const float room = _list->size().x - card_margins() - 2 * ROW_GAP - CLUSTER_W;
    // Suppose COUNT_W were 100 and BUY_W 90, with counts wanting 200 and prices 150. A room of 300
    // leaves the prices at 150 and cuts the counts to 150; a room of 220 gives the prices 120 and
    // the counts their least, 100.
    if (count_w + buy_w > room) {
        buy_w = std::max(BUY_W, std::min(buy_w, room - COUNT_W));
        count_w = std::max(COUNT_W, room - buy_w);
    }
    fit_counts(count_w);
    for (engine::Button* buy : buy_buttons()) buy->set_custom_minimum_size({buy_w, buy->custom_minimum_size().y});
}

void StorePopup::fit_counts(float width) {
    if (_count_labels.empty()) return;
    // Every count at the size that fits the widest one, all of them still at COUNT_FONT here.
    engine::Label* widest = *std::max_element(_count_labels.begin(), _count_labels.end(), [](auto* a, auto* b) {
        return a->get_minimum_size().x < b->get_minimum_size().x;
    });
    UITheme::fit_label_font(*widest, width, COUNT_FONT, COUNT_MIN_FONT);
    // The size found for the widest count goes to all of them, so the column keeps one font size
    // and one width.
    const int size = widest->get_theme_font_size();
    for (engine::Label* count : _count_labels) {
        count->add_theme_font_size_override("font_size", size);
        count->set_custom_minimum_size({width, 0});
    }
}

// The margins of the first row that has a card stand for every row, because add_card_row() gives
// all cards the same style. Without rows the result is 0.
float StorePopup::card_margins() const {
    for (const auto& child : _list->children())
        if (const auto* row = dynamic_cast<const PackRow*>(child.get()); row && row->card()) {
            const engine::Sides m = row->card()->get_theme_stylebox("panel").content_margin();
            return m.left + m.right;
        }
    return 0;
}

void StorePopup::clear_rows() {
    // The spinner is a child of the list, so it goes first; emptying the list before this would
    // leave loading_spinner pointing at a freed node.
    remove_spinner();
    if (_list)
        while (_list->child_count() > 0) _list->remove_child(*_list->children().back());
    // These pointers refer to widgets that died with their rows. The null checks elsewhere depend
    // on their being reset here.
    pack_buttons.clear();
    _count_labels.clear();
    popular_badge = nullptr;
    custom_amount_input = nullptr;
    custom_amount_button = nullptr;
}

void StorePopup::show_spinner() {
    if (loading_spinner || !_list) return;
    auto& spinner = _list->add_child(UITheme::paw_spinner());
    // Keeps the list as tall as it was, so the popup does not collapse while rows are away. The
    // clearance is taken off because cap_list_height() adds it again.
    const float keep = std::max(0.0f, _scroll->custom_minimum_size().y - BADGE_CLEARANCE);
    spinner.set_custom_minimum_size({0, std::max(spinner.custom_minimum_size().y, keep)});
    loading_spinner = &spinner;
}

void StorePopup::remove_spinner() {
    if (!loading_spinner) return;
    std::unique_ptr<engine::Node> gone = loading_spinner->parent()->remove_child(*loading_spinner);
    loading_spinner = nullptr;
}

PackRow& StorePopup::add_card_row() {
    auto& row = _list->add_child(std::make_unique<PackRow>(CARD_H));
    auto& card = row.add_child(std::make_unique<engine::PanelContainer>());
    card.add_theme_stylebox_override("panel", UITheme::pack_card_style());
    row.set_card(card);
    return row;
}

void StorePopup::add_pack_row(size_t index) {
    const json& pack = packs[index];
    PackRow& row = add_card_row();
    auto& items = row.card()->add_child(std::make_unique<engine::HBoxContainer>());
    items.add_theme_constant_override("separation", int(ROW_GAP));

    auto& count = items.add_child(
        std::make_unique<engine::Label>(UITheme::group_thousands(ApiShape::int_field(pack, "coins", 0))));
    count.set_auto_translate(false);
    count.set_horizontal_alignment(engine::Label::HAlign::Center);
    count.set_vertical_alignment(engine::Label::VAlign::Center);
    UITheme::style_bold_text(count, COUNT_FONT, UITheme::CREAM);
    count.add_theme_color_override("font_outline_color", UITheme::TEXT_BROWN);
    count.add_theme_constant_override("outline_size", COUNT_OUTLINE);
    _count_labels.push_back(&count);

    auto& coins = items.add_child(std::make_unique<CoinCluster>(_coin_tex, PackPrices::tier_of(packs, index)));
    coins.set_custom_minimum_size({CLUSTER_W, CLUSTER_H});
    coins.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    coins.set_size_flags_horizontal(SIZE_EXPAND_FILL);  // a wider card keeps the price at its right end

    auto& buy = items.add_child(price_pill(price_text(pack)));
    buy.set_custom_minimum_size({BUY_W, buy.custom_minimum_size().y});
    buy.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    // This number is the button's place in buy_buttons(), which is how on_busy_started() later
    // finds the one that was tapped.
    const int button = int(pack_buttons.size());
    if (is_ios_mode()) {
        // The id is copied into the handler, so a tap does not depend on packs, which a later load
        // may replace.
        const std::string product = ApiShape::str_field(pack, "productId", "");
        buy.pressed.connect(this, [this, button, product] { purchase_with_settings().buy_product(button, product); });
    } else {
        const std::string id = ApiShape::str_field(pack, "id", "");
        buy.pressed.connect(this, [this, button, id] { purchase_with_settings().buy(button, {.pack_id = id}); });
    }
    pack_buttons.push_back(&buy);

    if (int(index) == popular_pack_index) {
        auto& badge = row.add_child(std::make_unique<engine::TextureRect>(_badge_tex));
        badge.set_mouse_filter(MouseFilter::Ignore);
        badge.set_ignore_texture_size(true);
        badge.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
        const auto& tex = badge.texture();
        // The height follows the picture's proportions, rounded down: one half as tall as it is
        // wide gets half of BADGE_W. Without a usable texture the box is square.
        const float h = tex && tex->size().x > 0 ? std::floor(BADGE_W * tex->size().y / tex->size().x) : BADGE_W;
        badge.set_custom_minimum_size({BADGE_W, h});
        row.set_badge(badge);
        popular_badge = &badge;
    }
}

void StorePopup::add_custom_row() {
    auto& items = add_card_row().card()->add_child(std::make_unique<engine::HBoxContainer>());
    items.add_theme_constant_override("separation", int(ROW_GAP));
    items.set_custom_minimum_size({CUSTOM_ROW_W, 0});

    auto& field = items.add_child(std::make_unique<engine::LineEdit>());
    field.set_custom_minimum_size({CUSTOM_FIELD_W, CUSTOM_FIELD_H});
    field.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    UITheme::style_input_field(field, CUSTOM_FIELD_H);
    field.set_alignment(engine::Label::HAlign::Center);
    field.add_theme_font_size_override("font_size", CUSTOM_FIELD_FONT);
    field.set_placeholder("STORE_CUSTOM_AMOUNT");
    field.set_max_length(6);
    field.text_changed.connect(this, [this](const std::string& text) { on_custom_typed(text); });
    custom_amount_input = &field;

    auto& gap = items.add_child(std::make_unique<Control>());
    gap.set_mouse_filter(MouseFilter::Ignore);
    gap.set_size_flags_horizontal(SIZE_EXPAND_FILL);

    auto& buy = items.add_child(price_pill(""));
    buy.set_custom_minimum_size({BUY_W, buy.custom_minimum_size().y});
    buy.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    // Hidden until on_custom_typed() sees an amount within the bounds and gives the button its
    // text.
    buy.set_visible(false);
    buy.pressed.connect(this, [this] { on_custom_pressed(); });
    custom_amount_button = &buy;
}

// Worked out afresh on each call, since a load can change the unit price, the cap and the first
// pack that serves as the fallback price.
PackPrices::Bounds StorePopup::custom_bounds() const {
    return PackPrices::custom_bounds(PackPrices::unit_price(custom_unit_minor, packs), custom_coins_max);
}

void StorePopup::on_custom_typed(const std::string& text) {
    if (!custom_amount_input) return;
    const std::string digits = PackPrices::digits_only(text);
    if (digits != text) {
        const size_t removed = text.size() - digits.size();
        const size_t caret = custom_amount_input->caret_column();
        custom_amount_input->set_text(digits);
        // Moves the caret back by what was removed. Typing "a" into "123" after the 2 gives "12a3"
        // with the caret at 3; the text becomes "123" and the caret 2.
        custom_amount_input->set_caret_column(caret > removed ? caret - removed : 0);
    }
    const PackPrices::Bounds b = custom_bounds();
    const int64_t amount = parse_custom_amount(digits, b.min_major, b.max_major);
    if (!custom_amount_button) return;
    custom_amount_button->set_visible(amount > 0);
    if (amount <= 0) return;
    const std::string symbol = packs.empty() ? "" : PackPrices::currency_symbol(currency_of(packs[0]));
    UITheme::set_pill_text(*custom_amount_button, symbol + UITheme::group_thousands(amount));
}

void StorePopup::on_custom_pressed() {
    if (!custom_amount_input) return;
    const PackPrices::Bounds b = custom_bounds();
    // Parses the field again against the present bounds instead of relying on the button's text,
    // as the limits may have changed since the typing.
    const int64_t amount = parse_custom_amount(custom_amount_input->text(), b.min_major, b.max_major);
    if (amount <= 0) return;
    // The any-amount button comes after all pack buttons in buy_buttons(), hence this index. Major
    // units become minor ones, so 7 is sent as 700.
    purchase_with_settings().buy(int(pack_buttons.size()), {.amount_minor = amount * 100});
}

std::string StorePopup::price_text(const json& pack) const {
    if (!is_ios_mode()) return PackPrices::pack_price(pack);
    auto found = _ios_prices.find(ApiShape::str_field(pack, "productId", ""));
    return found != _ios_prices.end() ? found->second : "";
}

// ---- List height

void StorePopup::update_layout() {
    // The base class lays out the panel first, because the cap is derived from the panel's and the
    // scroll area's current sizes.
    BasePopup::update_layout();
    cap_list_height();
}

void StorePopup::cap_list_height() {
    if (!_scroll || !_list || !panel() || !is_inside_tree()) return;
    const float natural = _list->get_combined_minimum_size().y + BADGE_CLEARANCE;
    // Everything in the panel except the list. With a panel of 700, a list area of 500 and a
    // screen of 800, this is 200, which leaves 600 less the screen margin for the list.
    const float chrome = panel()->size().y - _scroll->size().y;
    const float room = tree()->visible_size().y - chrome - LIST_SCREEN_MARGIN;
    // LIST_MIN_H only stops a small screen from squeezing the list; a list naturally shorter than
    // that keeps its natural height.
    const float height = std::min(natural, std::max(room, LIST_MIN_H));
    // Changes of half a unit or less are ignored, so rounding does not set a new minimum size on
    // every layout pass.
    if (std::abs(_scroll->custom_minimum_size().y - height) > 0.5f) _scroll->set_custom_minimum_size({0, height});
}

// ---- Purchases

StorePurchase& StorePopup::purchase_with_settings() {
    // Copies just the PurchaseSettings part of the popup, at every tap, so limits or hooks changed
    // since the last one take effect. The page bridge is a shared pointer, so both sides use the
    // same object.
    static_cast<PurchaseSettings&>(*_purchase) = *this;
    return *_purchase;
}

void StorePopup::connect_purchase() {
    _purchase->busy_started.connect(this, &StorePopup::on_busy_started);
    _purchase->busy_ended.connect(this, &StorePopup::on_busy_ended);
    _purchase->status_changed.connect(this, [this](const std::string& text) {
        // The label does not exist until the popup has built its content, while these connections
        // are made in the constructor.
        if (status_label) status_label->set_text(text);
    });
    _purchase->coins_refreshed.connect(this, [this](int64_t coins) { coins_refreshed.emit(coins); });
    _purchase->order_failed.connect(this, [this] { order_failed.emit(); });
    _purchase->manual_pay_offered.connect(this, [this] { show_manual_pay(); });
    _purchase->manual_pay_withdrawn.connect(this, [this] { remove_manual_pay(); });
    _purchase->address_offered.connect(this, [this](const std::string& url) { show_pay_address(url); });
    _purchase->address_withdrawn.connect(this, [this] { remove_pay_address(); });
}

// The order here is a contract: packs in row order, then the any-amount button if there is one.
// The indices passed to the purchase flows count along this list.
std::vector<engine::Button*> StorePopup::buy_buttons() const {
    std::vector<engine::Button*> all = pack_buttons;
    if (custom_amount_button) all.push_back(custom_amount_button);
    return all;
}

void StorePopup::on_busy_started(int button) {
    const std::vector<engine::Button*> all = buy_buttons();
    // The tapped button shows the busy state and the others are disabled, so no second purchase
    // can be started from them meanwhile.
    for (int i = 0; i < int(all.size()); ++i) {
        if (i == button) UITheme::begin_busy(all[i]);
        else all[i]->set_disabled(true);
    }
}

void StorePopup::on_busy_ended() {
    // The signal carries no index, so every button is reset, including those that were only
    // disabled.
    for (engine::Button* b : buy_buttons()) {
        UITheme::end_busy(b);
        b->set_disabled(false);
    }
}

void StorePopup::show_manual_pay() {
    if (manual_pay_button) return;
    // Below the status line: the content column's last item.
    auto& pay = content_box->add_child(UITheme::primary_button("STORE_OPEN_PAY_PAGE"));
    pay.pressed.connect(this, [this] { purchase_with_settings().open_pay_page(); });
    manual_pay_button = &pay;
}

void StorePopup::remove_manual_pay() { take_out(*content_box, manual_pay_button); }

void StorePopup::show_pay_address(const std::string& url) {
    // A new address replaces the old field, whereas show_manual_pay() keeps the button it already
    // has, because only the address differs between offers.
    remove_pay_address();
    // Below the status line, so the player can copy it.
    pay_address_field = &content_box->add_child(UITheme::address_field(url));
}

void StorePopup::remove_pay_address() { take_out(*content_box, pay_address_field); }
