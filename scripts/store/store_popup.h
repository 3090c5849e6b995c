#pragma once
// The popup in which the player buys coins: the packs the server prices for the build's
// market in one currency at a time (a currency picker where the market offers several),
// the largest pack marked popular, and on web and Android builds a row for any amount.
// It opens at once on rows already known (seed rows or the pack cache) and refreshes them
// from the server; only the newest answer is shown. A tap on a price goes to its
// StorePurchase child, with the popup's purchase settings, and its outcome shows in the
// status line.
//
//   auto popup = std::make_unique<StorePopup>();
//   popup->configure(account, services, prefetched_rows);   // before it enters the tree
//   auto& store = add_child(std::move(popup));
//   store.closed.connect(this, [this] { free_store(); });
//   store.coins_refreshed.connect(this, [this](int64_t) { banner.refresh(); });
//   store.load_packs();

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/option_button.h"
#include "engine/core/ref.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/task.h"
#include "engine/ui/texture_rect.h"
#include "scripts/kit/base_popup.h"
#include "scripts/player/market.h"
#include "scripts/store/pack_prices.h"
#include "scripts/store/pack_row.h"
#include "scripts/store/store_purchase.h"

class Account;
class Api;
class IapService;
class PackCache;
struct Services;

// The purchase settings (time limits, the browser hook, the page bridge) are the popup's
// own fields; the flows read them as they are at each tap.
class StorePopup : public BasePopup, public PurchaseSettings {
public:
    static constexpr float CARD_H = 96;           // units, every row
    static constexpr float BADGE_W = 53;          // units, the popular medallion
    static constexpr float BADGE_CLEARANCE = 26;  // units above the first row for its overhang
    static constexpr float BADGE_OVERHANG = BADGE_W / 2 - PackRow::BADGE_NUDGE.x;  // units left of its card
    static constexpr float LIST_SCREEN_MARGIN = 24;  // units kept free below a capped panel
    static constexpr float LIST_MIN_H = 200;         // units, a capped list is never lower
    static constexpr float COUNT_W = 50;             // units, least width of a coin count
    static constexpr float BUY_W = 104;              // units, least width of a price button
    static constexpr float CLUSTER_W = 108, CLUSTER_H = 64;
    static constexpr float ROW_GAP = 12;   // units between a row's items
    static constexpr float LIST_GAP = 14;  // units between rows
    static constexpr int64_t CUSTOM_AMOUNT_MAX = PackPrices::CUSTOM_AMOUNT_MAX;
    static constexpr int64_t CUSTOM_COINS_MAX = 5000;
    static constexpr float CUSTOM_FIELD_W = 150, CUSTOM_FIELD_H = 64;
    static constexpr float CUSTOM_ROW_W = COUNT_W + ROW_GAP + CLUSTER_W + ROW_GAP + BUY_W;
    static constexpr const char* POPULAR_BADGE_PATH = "assets/ui/popular_badge.png";

    engine::Signal<int64_t> coins_refreshed;  // the new balance after a purchase
    engine::Signal<> order_failed;            // the market has no payment channel

    // Settings an owner or a tool may change before the popup enters the tree.
    Market::Kind market = Market::kind();
    bool custom_amount_enabled;     // [web builds and Android]
    int64_t custom_unit_minor = 0;  // minor units per coin; 0: from the first pack
    int64_t custom_coins_max = CUSTOM_COINS_MAX;
    double ios_prices_timeout_s = 15;  // seconds to wait for App Store prices

    // What the popup shows (read by tests and the screenshot tool; do not keep across frames).
    std::string selected_currency;  // "" = the market's default
    nlohmann::json packs = nlohmann::json::array();
    std::vector<engine::Button*> pack_buttons;  // one per shown pack, in order
    int popular_pack_index = -1;
    engine::TextureRect* popular_badge = nullptr;
    engine::OptionButton* currency_option = nullptr;
    engine::Label* status_label = nullptr;
    engine::Control* loading_spinner = nullptr;
    engine::LineEdit* custom_amount_input = nullptr;
    engine::Button* custom_amount_button = nullptr;
    engine::Button* manual_pay_button = nullptr;    // after a blocked payment tab
    engine::LineEdit* pay_address_field = nullptr;  // the payment page's address when no browser opened

    StorePopup();
    ~StorePopup() override;

    // Before the popup enters the tree. `initial_packs` are rows to show at once;
    // `ios_prices` maps App Store product ids to display prices.
    void configure(std::shared_ptr<Account> account, const Services& services,
                   nlohmann::json initial_packs = nlohmann::json::array(),
                   std::map<std::string, std::string> ios_prices = {});

    // Asks the server for the packs in the requested currency and shows them. False when
    // it failed, was overtaken by a newer call, or the popup was freed meanwhile.
    engine::Task<bool> load_packs();
    static nlohmann::json parse_packs(const nlohmann::json& data) { return PackPrices::parse_packs(data); }
    static int64_t parse_custom_amount(const std::string& text, int64_t min_major = 1,
                                       int64_t max_major = PackPrices::MAJOR_MAX) {
        return PackPrices::parse_custom_amount(text, min_major, max_major);
    }

    std::string requested_currency() const;
    bool is_ios_mode() const;
    // The any-amount row's bounds for the rows shown now.
    PackPrices::Bounds custom_bounds() const;

protected:
    std::string _popup_title() const override;
    void _populate() override;
    void update_layout() override;

private:
    friend struct StorePopupPeer;

    // Rebuilds the rows from these packs at once.
    void _render_packs(const nlohmann::json& new_packs);

    void add_currency_picker();
    void add_list();
    nlohmann::json opening_rows() const;
    void adopt_remembered_limits(const std::string& currency);
    // Fills `_ios_prices` for the packs; false when packs had product ids and none came back.
    engine::Task<bool> fetch_ios_prices(nlohmann::json parsed);
    void fail_load();
    // Logs when the server's prices leave the any-amount row nothing it could accept.
    void warn_if_no_amount() const;
    void on_currency_picked(int index);
    engine::Task<> switch_currency(std::string currency);
    void select_in_picker(const std::string& currency);

    void clear_rows();
    void show_spinner();
    void remove_spinner();
    // A list row holding an empty card.
    PackRow& add_card_row();
    void add_pack_row(size_t index);
    void add_custom_row();
    // One width for every count and every price, fitted to the list's width, so the cards
    // share one width and left edge and each price shows at one size, clear of the busy paw.
    void even_out_rows();
    // Gives every count `width` and the size at which the widest fits it.
    void fit_counts(float width);
    // The left and right content margins of a row's card; 0 without rows.
    float card_margins() const;
    void on_custom_typed(const std::string& text);
    void on_custom_pressed();
    std::string price_text(const nlohmann::json& pack) const;
    void cap_list_height();

    void connect_purchase();
    // The flows, with the settings as they are now.
    StorePurchase& purchase_with_settings();
    std::vector<engine::Button*> buy_buttons() const;
    void on_busy_started(int button);
    void on_busy_ended();
    void show_manual_pay();
    void remove_manual_pay();
    void show_pay_address(const std::string& url);
    void remove_pay_address();

    std::shared_ptr<Account> _account;
    engine::Ref<Api> _api;
    std::shared_ptr<PackCache> _pack_cache;
    engine::Ref<IapService> _iap;
    nlohmann::json _seed_rows = nlohmann::json::array();
    std::map<std::string, std::string> _ios_prices;
    engine::TextureRef _coin_tex, _badge_tex;   // loaded once, shared by the rows
    std::vector<engine::Label*> _count_labels;  // children of the rows, one per pack shown
    StorePurchase* _purchase = nullptr;         // a child: lives as long as the popup
    engine::ScrollContainer* _scroll = nullptr;
    engine::VBoxContainer* _list = nullptr;
    int _load_seq = 0;
};
