#pragma once
// The leaderboard: the server's top players as ranked player strips, the first crowned,
// the viewer's own row marked; below the list a signed-in viewer who is not on the board
// gets a strip of their own and a guest an offer to sign in. Rows fetched in advance show
// at once; without them the popup fetches the board itself (loading, error with a retry,
// empty). Closes on a backdrop press.
//
//   auto popup = std::make_unique<LeaderboardPopup>();
//   popup->configure(prefetched_rows, account, services);    // before it enters the tree
//   auto& board = add_child(std::move(popup));
//   board.closed.connect(this, [this] { free_leaderboard(); });
//   board.login_requested.connect(this, [this] { free_leaderboard(); open_sign_in(); });

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/core/ref.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/task.h"
#include "engine/ui/texture_rect.h"
#include "scripts/store/account_banner.h"
#include "scripts/kit/base_popup.h"
#include "scripts/shell/leader_row.h"

class Account;
class Api;
struct Services;

class LeaderboardPopup : public BasePopup {
public:
    static constexpr const char* CROWN_PATH = "assets/ui/crown.png";
    static constexpr float BADGE_PX = 56;         // units, crown badge square
    static constexpr float BADGE_CLEARANCE = 14;  // units kept at a scrolled list's top right
    static constexpr float BADGE_GAP = 6;         // units between the crown and the tag beside it
    static constexpr float ROW_GAP = 14;          // units between rows
    static constexpr int MIN_VISIBLE_ROWS = 3;
    static constexpr int MAX_VISIBLE_ROWS = 5;
    static constexpr float LIST_HEIGHT_FRAC = 0.52f;  // of the view height
    static constexpr int MESSAGE_FONT = 20;
    static constexpr int TAG_FONT = 16;

    engine::Signal<> login_requested;  // a guest pressed the sign-in pill

    // What the popup shows (null or empty when absent; do not keep across frames).
    std::vector<LeaderRow> rows;
    std::vector<engine::Control*> row_hosts;
    std::vector<AccountBanner*> row_banners;
    AccountBanner* you_banner = nullptr;
    engine::Button* sign_in_button = nullptr;
    engine::TextureRect* leader_badge = nullptr;
    engine::Control* loading_spinner = nullptr;
    engine::Label* status_label = nullptr;
    engine::Button* retry_button = nullptr;
    engine::ScrollContainer* list_scroll = nullptr;

    // Before the popup enters the tree; `prefetched` may be empty, `account` null.
    void configure(std::vector<LeaderRow> prefetched, std::shared_ptr<Account> account, const Services& services);

    // Fetches the board and shows it, or the error or empty state. Nothing while a fetch runs.
    engine::Task<> load();

    // The rows shown before the list scrolls, for a view that many units high.
    static int visible_cap(float view_height);
    // The body column holding whatever the popup shows; null before the build.
    engine::VBoxContainer* body() const { return _body; }
    bool is_loading() const { return _loading; }

protected:
    std::string _popup_title() const override;
    bool _closes_on_backdrop() const override { return true; }
    void _populate() override;

private:
    void clear_body();
    void show_spinner();
    void show_message(const std::string& text, bool with_retry);
    void render();
    // Where the rows go: the body itself, or a scrolled column when they are more than cap.
    engine::VBoxContainer& row_column(int cap);
    void fit_scroll(const engine::Control& column, int cap);
    AccountBanner& add_row(engine::VBoxContainer& column, size_t index, bool mine);
    void add_crown(engine::Control& host);
    void add_viewer_footer(bool on_board);
    // A player strip deaf to the pointer, built from a stand-alone profile.
    std::unique_ptr<AccountBanner> strip(std::shared_ptr<Account> profile, bool mine, const std::string& tag) const;
    std::shared_ptr<Account> viewer_profile() const;

    std::shared_ptr<Account> _account;
    engine::Ref<Api> _api;
    engine::VBoxContainer* _body = nullptr;  // a child of the content: lives as long as the popup
    bool _loading = false;
};
