// The player banner in both layouts, the portraits and the order-failed page.

#include "scripts/store/account_banner.h"
#include "scripts/store/avatar_art.h"
#include "scripts/store/order_failed_screen.h"
#include "tests/support/store_ui_fixture.h"

namespace {

using BannerTest = StoreUiTest;

// Searches depth first and begins with the node itself, so it returns the first texture button of
// any kind. A null result means the banner has none, which the settings layout is expected to
// give.
engine::TextureButton* buy_button_of(engine::Node& node) {
    if (auto* b = dynamic_cast<engine::TextureButton*>(&node)) return b;
    for (const auto& child : node.children())
        if (auto* b = buy_button_of(*child)) return b;
    return nullptr;
}

AccountBanner& make_banner(StoreUiTest& t, std::shared_ptr<Account> account, AccountBanner::Mode mode,
                           engine::Control& root) {
    auto banner = std::make_unique<AccountBanner>();
    // The banner is configured before it joins the tree; refresh has nothing to fill in until that
    // is done.
    banner->configure(std::move(account), mode);
    AccountBanner& b = root.add_child(std::move(banner));
    // Only the width is given. The height of 0 is raised by the minimum height that the banner
    // derives from its width.
    b.set_size({360, 0});
    (void)t;
    return b;
}

TEST_F(BannerTest, MapBannerShowsNameFishCoinsAndBuys) {
    AccountBanner& banner = make_banner(*this, account, AccountBanner::Mode::MAP, *root);
    frame(2);
    EXPECT_EQ(banner.name_label->text(), "p1");
    EXPECT_EQ(banner.fish_label->text(), "1,234");
    ASSERT_NE(banner.coin_label, nullptr);
    EXPECT_EQ(banner.coin_label->text(), "500");
    // A null label means that this layout never built the part, which is a stronger check than one
    // for a hidden label.
    EXPECT_EQ(banner.level_label, nullptr);
    int bought = 0;
    banner.buy_pressed.connect([&] { ++bought; });
    auto* buy = buy_button_of(banner);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->focus_mode(), engine::Control::FocusMode::None);
    click(center_of(*buy));
    EXPECT_EQ(bought, 1);

    // The banner and the test share the account, so refresh picks up the change: 1,234 + 766 =
    // 2,000, shown with its separator.
    account->add_fish(766);
    banner.refresh();
    EXPECT_EQ(banner.fish_label->text(), "2,000");
}

TEST_F(BannerTest, SettingsBannerShowsTheLevelAndNoCoins) {
    AccountBanner& banner = make_banner(*this, account, AccountBanner::Mode::SETTINGS, *root);
    frame(2);
    EXPECT_EQ(banner.coin_label, nullptr);
    EXPECT_EQ(buy_button_of(banner), nullptr);
    ASSERT_NE(banner.level_label, nullptr);
    EXPECT_EQ(banner.level_label->text(), "5");
    bool has_lv = false;
    // A std::function and not a plain lambda, because the search calls itself by name for the
    // children.
    std::function<void(engine::Node&)> find = [&](engine::Node& n) {
        // The "Lv" mark is a label of its own beside the number, so it has to be looked for in the
        // whole banner.
        if (auto* l = dynamic_cast<engine::Label*>(&n); l && l->text() == "Lv") has_lv = true;
        for (const auto& c : n.children()) find(*c);
    };
    find(banner);
    EXPECT_TRUE(has_lv);
}

TEST_F(BannerTest, HeightIsLockedToTheWidth) {
    AccountBanner& banner = make_banner(*this, account, AccountBanner::Mode::MAP, *root);
    frame(2);
    // At the width of 360 set by make_banner the height comes to 126, a ratio of 0.35. The minimum
    // width stays 0, so the banner does not force its parent to be wide.
    EXPECT_FLOAT_EQ(banner.custom_minimum_size().y, 126);
    EXPECT_FLOAT_EQ(banner.custom_minimum_size().x, 0);
    EXPECT_FLOAT_EQ(banner.size().y, 126);
}

TEST_F(BannerTest, PortraitTrailingTagAndGuest) {
    AccountBanner& banner = make_banner(*this, account, AccountBanner::Mode::MAP, *root);
    ASSERT_NE(banner.avatar_tex, nullptr);
    ASSERT_NE(banner.avatar_tex->texture(), nullptr);
    // The sizes are compared and not the pointers, so the banner may hold its own copy of the
    // portrait.
    EXPECT_EQ(banner.avatar_tex->texture()->size(), AvatarArt::portrait()->size());
    EXPECT_EQ(banner.trailing_label->text(), "");
    // The trailing tag is written from outside the banner, so a refresh must leave it as it is.
    banner.trailing_label->set_text("#7");
    banner.refresh();
    EXPECT_EQ(banner.trailing_label->text(), "#7");

    // The account has an empty name, so the text shown can only come from the translated guest
    // name, not from the account.
    auto guest = std::make_shared<Account>("", 0, 0, Account::GUEST_EMAIL);
    AccountBanner& guest_banner = make_banner(*this, guest, AccountBanner::Mode::MAP, *root);
    EXPECT_EQ(guest_banner.name_label->text(), engine::tr("GUEST_NAME"));
    EXPECT_EQ(guest_banner.name_label->text(), "Guest");
}

TEST_F(BannerTest, RefreshBeforeConfigureDoesNothing) {
    // This banner was never configured, so its labels are still null. A refresh at that point must
    // neither touch them nor build them.
    AccountBanner banner;
    banner.refresh();
    EXPECT_EQ(banner.name_label, nullptr);
}

TEST_F(BannerTest, ThreePortraits) {
    auto blue = AvatarArt::portrait();
    auto pink = AvatarArt::portrait(true);
    auto green = AvatarArt::portrait_green();
    ASSERT_TRUE(blue && pink && green);
    EXPECT_NE(blue.get(), pink.get());
    EXPECT_GT(green->size().x, 1);
}

using OrderFailedTest = StoreUiTest;

TEST_F(OrderFailedTest, OnePagePerParentFreedOnBack) {
    OrderFailedScreen& first = OrderFailedScreen::present(*root);
    OrderFailedScreen& second = OrderFailedScreen::present(*root);
    // A second call under the same parent hands back the page already there, so repeated failures
    // do not stack pages.
    EXPECT_EQ(&first, &second);
    frame(2);
    int pages = 0;
    // Each comparison gives 0 or 1, so the sum is the number of pages among the root's direct
    // children.
    for (const auto& child : root->children()) pages += dynamic_cast<OrderFailedScreen*>(child.get()) != nullptr;
    EXPECT_EQ(pages, 1);
    // The label keeps the translation key as its text, and shown_text gives the words in the
    // current language.
    EXPECT_EQ(first.title_label->text(), "ORDER_FAILED_TITLE");
    EXPECT_EQ(first.title_label->shown_text(), "Order creation failed");

    int closed = 0;
    first.closed.connect([&] { ++closed; });
    click(center_of(*first.back_button));
    EXPECT_EQ(closed, 1);
    frame();
    // The page is gone after that frame, so the check walks the root's children and no longer uses
    // the reference to the page.
    for (const auto& child : root->children()) EXPECT_EQ(dynamic_cast<OrderFailedScreen*>(child.get()), nullptr);
}

TEST_F(OrderFailedTest, CoversTheViewportAndSwallowsTaps) {
    auto& behind = root->add_child(std::make_unique<engine::Button>("behind"));
    behind.set_position({0, 0});
    // The button fills the whole window, so either tap below would press it if the page let input
    // through.
    behind.set_size({540, 960});
    int pressed = 0;
    behind.pressed.connect([&] { ++pressed; });
    OrderFailedScreen& page = OrderFailedScreen::present(*root);
    frame(2);
    EXPECT_EQ(page.global_rect().position, (engine::Vec2{0, 0}));
    EXPECT_EQ(page.size(), (engine::Vec2{540, 960}));
    click({30, 30});
    click({500, 930});
    EXPECT_EQ(pressed, 0);

    // The window becomes wider and shorter while the page is open. The page has to follow it, and
    // the back button must not be pushed above the top edge.
    tree->set_visible_size({600, 800});
    frame(2);
    EXPECT_EQ(page.size(), (engine::Vec2{600, 800}));
    ASSERT_NE(page.back_button, nullptr);
    EXPECT_GE(page.back_button->global_rect().position.y, 0);
}

}  // namespace
