/*
 * Shows the leaderboard by rebuilding a single body column for each state: spinner, message or
 * ranked rows. `_populate` renders rows handed to `configure`, or starts `load` when there are
 * none; `load` ends in `render` or `show_message`. Both of those begin with `clear_body`, so no
 * state leaves widgets behind for the next. Heights follow widths through `resized` handlers,
 * because a strip keeps a fixed aspect.
 */
#include "scripts/shell/leaderboard_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/base/translation_server.h"
#include "engine/ui/margin_container.h"
#include "engine/core/scene_tree.h"
#include "scripts/player/account.h"
#include "scripts/store/avatar_art.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/services.h"
#include "scripts/kit/ui_theme.h"

namespace {

using engine::Control;

// Equal to ROW_GAP, so rows placed straight in the body are spaced like those in a scrolled
// column.
constexpr int BODY_SEPARATION = 14;
constexpr float CAP_ROW_H = BasePopup::PANEL_W * AccountBanner::ASPECT;  // units, a row at the panel's width
constexpr float RESIZE_SLACK = 0.5f;  // units a list height may drift before it is set again
constexpr int CROWN_TEX_PX = int(LeaderboardPopup::BADGE_PX * 2);  // sharp on a 2x window

}  // namespace

void LeaderboardPopup::configure(std::vector<LeaderRow> prefetched, std::shared_ptr<Account> account,
                                 const Services& services) {
    rows = std::move(prefetched);
    _account = std::move(account);
    _api = services.api.get();
}

std::string LeaderboardPopup::_popup_title() const { return engine::tr("LEADERBOARD_TITLE"); }

int LeaderboardPopup::visible_cap(float view_height) {
    // n rows take n heights but only n - 1 gaps, hence the extra gap in the dividend. If a row
    // were 100 units high, a view of 1000 would give (520 + 14) / 114 = 4.68, so 4 rows. A height
    // of 0 ends at MIN_VISIBLE_ROWS.
    const int fits = int(std::floor((LIST_HEIGHT_FRAC * view_height + ROW_GAP) / (CAP_ROW_H + ROW_GAP)));
    return std::clamp(fits, MIN_VISIBLE_ROWS, MAX_VISIBLE_ROWS);
}

void LeaderboardPopup::_populate() {
    auto& body = content_box->add_child(std::make_unique<engine::VBoxContainer>());
    body.set_name("Body");
    body.add_theme_constant_override("separation", BODY_SEPARATION);
    body.set_mouse_filter(MouseFilter::Ignore);
    _body = &body;
    if (rows.empty()) load();
    else render();
}

// ---- Loading

engine::Task<> LeaderboardPopup::load() {
    if (_loading) co_return;
    Api* api = _api.get();
    if (!api) {
        // No retry is offered, since another `load` would stop here again while there is no API.
        show_message(ApiShape::error_message(ApiError::NETWORK), false);
        co_return;
    }
    // Set before the await, so a second call during the fetch returns at once.
    _loading = true;
    clear_body();
    show_spinner();
    engine::Ref<LeaderboardPopup> self{this};
    ApiResult r = co_await api->fetch_leaderboard();
    // The popup may be freed while the fetch runs, so this test must come before any member is
    // touched.
    if (!self) co_return;
    // Cleared ahead of every outcome; otherwise the retry pill's `load` would return without
    // fetching.
    _loading = false;
    if (!r.ok) {
        show_message(ApiShape::error_message(r.code), true);
        co_return;
    }
    rows = LeaderRow::parse(r.data);
    if (rows.empty()) show_message(engine::tr("LEADERBOARD_EMPTY"), false);
    else render();
}

// Empties the body and resets each pointer to a widget that lived in it. `rows` and `_body` are
// kept, so `render` can build from them straight away.
void LeaderboardPopup::clear_body() {
    if (_body)
        while (_body->child_count() > 0) _body->remove_child(*_body->children().back());
    row_hosts.clear();
    row_banners.clear();
    you_banner = nullptr;
    sign_in_button = nullptr;
    leader_badge = nullptr;
    loading_spinner = nullptr;
    status_label = nullptr;
    retry_button = nullptr;
    list_scroll = nullptr;
}

void LeaderboardPopup::show_spinner() { loading_spinner = &_body->add_child(UITheme::paw_spinner()); }

void LeaderboardPopup::show_message(const std::string& text, bool with_retry) {
    clear_body();
    auto& label = _body->add_child(std::make_unique<engine::Label>(text));
    // The text arrives ready to show and must not be looked up as a translation key; the retry
    // pill below is given a key instead.
    label.set_auto_translate(false);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_autowrap(true);
    label.add_theme_font_size_override("font_size", MESSAGE_FONT);
    label.add_theme_color_override("font_color", UITheme::TEXT_SECONDARY);
    status_label = &label;
    if (!with_retry) return;
    auto& retry = _body->add_child(UITheme::secondary_button("RESULT_RETRY"));
    retry.pressed.connect(this, [this] { load(); });
    retry_button = &retry;
}

// ---- Rendering

void LeaderboardPopup::render() {
    clear_body();
    const int me = LeaderRow::index_of_me(rows);
    // Outside a tree the height counts as 0, which gives the smallest cap.
    const int cap = visible_cap(tree() ? tree()->visible_size().y : 0);
    engine::VBoxContainer& column = row_column(cap);
    // A row is marked as the viewer's only when there is a local account, because `viewer_profile`
    // dereferences it.
    for (size_t i = 0; i < rows.size(); ++i) add_row(column, i, _account && int(i) == me);
    // The rows must exist by now: the crown hangs on the first host, and the footer takes its
    // width from it.
    if (!row_hosts.empty()) add_crown(*row_hosts.front());
    add_viewer_footer(me >= 0);
}

engine::VBoxContainer& LeaderboardPopup::row_column(int cap) {
    // With a cap of 4, four rows go straight into the body and a fifth brings in the scroll
    // container.
    if (int(rows.size()) <= cap) return *_body;
    auto& scroll = _body->add_child(std::make_unique<engine::ScrollContainer>());
    scroll.set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    UITheme::style_scrollbar(scroll.v_scroll_bar());
    auto& margin = scroll.add_child(std::make_unique<engine::MarginContainer>());
    margin.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    margin.set_mouse_filter(MouseFilter::Ignore);
    // Room inside the scrolled area for the crown, which overhangs the first row at the top and
    // right.
    margin.add_theme_constant_override("margin_top", int(BADGE_CLEARANCE));
    margin.add_theme_constant_override("margin_right", int(BADGE_CLEARANCE));
    auto& column = margin.add_child(std::make_unique<engine::VBoxContainer>());
    column.add_theme_constant_override("separation", int(ROW_GAP));
    column.set_mouse_filter(MouseFilter::Ignore);
    // The row height is known only once the column has a width, so the list is fitted on each
    // resize.
    column.resized.connect(this, [this, &column, cap] { fit_scroll(column, cap); });
    list_scroll = &scroll;
    return column;
}

void LeaderboardPopup::fit_scroll(const engine::Control& column, int cap) {
    if (!list_scroll) return;
    const float row_h = column.size().x * AccountBanner::ASPECT;
    // Room for `cap` whole rows, the gaps between them and the top margin: 4 rows of 100 units
    // need 400 + 42 + 14 = 456.
    const float want = cap * row_h + (cap - 1) * ROW_GAP + BADGE_CLEARANCE;
    // Skipping tiny differences keeps a layout pass from setting off another one for no visible
    // change.
    if (std::fabs(list_scroll->custom_minimum_size().y - want) > RESIZE_SLACK)
        list_scroll->set_custom_minimum_size({0, want});
}

AccountBanner& LeaderboardPopup::add_row(engine::VBoxContainer& column, size_t index, bool mine) {
    auto& host = column.add_child(std::make_unique<Control>());
    host.set_mouse_filter(MouseFilter::Ignore);
    // The host takes its height from the width the column gives it; the banner is anchored to fill
    // the host and follows.
    host.resized.connect(this, [&host] { host.set_custom_minimum_size({0, host.size().x * AccountBanner::ASPECT}); });

    const LeaderRow& row = rows[index];
    // The rank is the row's position in the answer, so index 0 shows "#1".
    const std::string rank = "#" + std::to_string(index + 1);
    std::shared_ptr<Account> profile =
        mine ? viewer_profile() : std::make_shared<Account>(row.name, 0, row.current_level, "", row.total_fish);
    const std::string tag = mine ? rank + " " + engine::tr("LEADERBOARD_YOU") : rank;
    AccountBanner& banner = host.add_child(strip(std::move(profile), mine, tag));
    banner.set_anchors_preset(Preset::FullRect);
    row_hosts.push_back(&host);
    row_banners.push_back(&banner);
    return banner;
}

void LeaderboardPopup::add_crown(Control& host) {
    auto& crown = host.add_child(std::make_unique<engine::TextureRect>(UITheme::icon_tex(CROWN_PATH, CROWN_TEX_PX)));
    crown.set_name("Crown");
    crown.set_mouse_filter(MouseFilter::Ignore);
    crown.set_ignore_texture_size(true);
    crown.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    // Its top-right corner sits BADGE_CLEARANCE beyond the row's, up and to the right.
    crown.set_anchor(Side::Left, 1);
    crown.set_anchor(Side::Right, 1);
    // Both side anchors are at the right edge, so offsets of -42 and 14 make the crown 56 units
    // wide; -14 and 42 do the same for its height.
    crown.set_offset(Side::Left, BADGE_CLEARANCE - BADGE_PX);
    crown.set_offset(Side::Right, BADGE_CLEARANCE);
    crown.set_offset(Side::Top, -BADGE_CLEARANCE);
    crown.set_offset(Side::Bottom, BADGE_PX - BADGE_CLEARANCE);
    leader_badge = &crown;
    // The crown covers 56 - 14 = 42 units of the row; with the gap of 6, the tag has to stay 48
    // units from the right.
    if (!row_banners.empty()) row_banners.front()->keep_clear_right(BADGE_PX - BADGE_CLEARANCE + BADGE_GAP);
}

void LeaderboardPopup::add_viewer_footer(bool on_board) {
    // A signed-in viewer with a marked row needs no footer. A guest gets the sign-in offer even if
    // a row is flagged as theirs.
    if (!_account || (on_board && !_account->is_guest())) return;
    _body->add_child(UITheme::divider());
    if (_account->is_guest()) {
        auto& sign_in = _body->add_child(UITheme::secondary_button("LEADERBOARD_SIGN_IN"));
        sign_in.pressed.connect(this, [this] { login_requested.emit(); });
        sign_in_button = &sign_in;
        return;
    }
    auto& host = _body->add_child(std::make_unique<Control>());
    host.set_mouse_filter(MouseFilter::Ignore);
    AccountBanner& banner = host.add_child(strip(viewer_profile(), true, engine::tr("LEADERBOARD_YOU")));
    you_banner = &banner;
    // As wide as the ranked rows, which a scrolled list narrows by its bar and margin.
    Control* ranked = row_hosts.empty() ? nullptr : row_hosts.front();
    auto fit = [&host, &banner, ranked] {
        // With a host 600 units wide and ranked rows of 570, the strip becomes 570 wide. Without
        // ranked rows it takes the full width.
        const float w = ranked ? std::min(host.size().x, ranked->size().x) : host.size().x;
        banner.set_size({w, w * AccountBanner::ASPECT});
        host.set_custom_minimum_size({0, w * AccountBanner::ASPECT});
    };
    // Tied to the host rather than the popup, because `fit` uses the host and banner, which
    // `clear_body` removes while the popup lives on.
    host.resized.connect(&host, fit);
    // The ranked rows can change width after the host has settled, so either resize runs the fit
    // again.
    if (ranked) ranked->resized.connect(&host, fit);
}

std::unique_ptr<AccountBanner> LeaderboardPopup::strip(std::shared_ptr<Account> profile, bool mine,
                                                       const std::string& tag) const {
    auto banner = std::make_unique<AccountBanner>();
    banner->configure(std::move(profile), AccountBanner::Mode::SETTINGS);
    banner->set_mouse_filter(MouseFilter::Ignore);
    if (mine) banner->avatar_tex->set_texture(AvatarArt::portrait_green());
    banner->trailing_label->set_text(tag);
    banner->trailing_label->add_theme_font_size_override("font_size", TAG_FONT);
    banner->trailing_label->add_theme_color_override("font_color", UITheme::TEXT_SECONDARY);
    return banner;
}

// The viewer as the board shows them: the local name, fish and level, never the server's.
std::shared_ptr<Account> LeaderboardPopup::viewer_profile() const {
    // `_account` must not be null; `render` and `add_viewer_footer` check it first. Each call
    // makes a new profile, so a strip never holds the live account.
    return std::make_shared<Account>(_account->display_name(), 0, _account->current_level, "", _account->total_fish);
}
