// The root's overlays against the real server: the sign-in overlay with the guest merge,
// the switch picker with its busy cards, and account deletion with the active profile's
// session put back.

#include "tests/game/shell/app_fixture.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/net/api.h"
#include "scripts/net/session_store.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/shell/delete_account_popup.h"
#include "scripts/shell/player_card.h"
#include "scripts/shell/player_picker.h"

namespace {

constexpr const char* MIA = "mia@example.com";
constexpr const char* BOB = "bob@example.com";

// Each test brings up the root on a resumed map, emits a screen's signal or clicks a control, then
// pumps frames until the root has settled. The outcome is read from four places: the screen shown,
// the stored accounts, the session's tokens and the proxy's request log.
class AppOverlaysTest : public AppRootTest {
protected:
    // The map of `account`, resumed on its stored session.
    LevelMap& map_of(const std::shared_ptr<Account>& account) {
        // The active profile and its session must be in place before start(), because the root
        // picks its first screen from them. A guest has no server token, so no session is set for
        // it.
        accounts->set_active(account);
        if (!account->is_guest()) session->set_session(account->email, session->token_for(account->email));
        start();
        EXPECT_TRUE(pump([&] { return shown<LevelMap>() != nullptr; }));
        // Waiting here and then clearing the log leaves the proxy holding only requests caused by
        // the test's own action, which is what lets tests expect an empty or exact list.
        pump_for(0.2);  // the map's prefetches
        proxy->clear();
        return *shown<LevelMap>();
    }
    PlayerPicker& open_picker() {
        shown<LevelMap>()->switch_user_requested.emit();
        frames(2);
        EXPECT_NE(app->switch_picker(), nullptr);
        return *app->switch_picker();
    }
    PlayerCard* card_of(PlayerPicker& picker, const std::shared_ptr<Account>& account) {
        // Matches by pointer, so the card must hold the very same Account object and not one with
        // an equal email. The picker owns the cards, so the result must not be used once the
        // picker has closed.
        for (PlayerCard* card : picker.cards)
            if (card->account() == account) return card;
        return nullptr;
    }
    std::vector<std::string> auth_paths() const {
        std::vector<std::string> out;
        for (const std::string& p : proxy->paths())
            if (p.rfind("/api/auth/", 0) == 0) out.push_back(p);
        return out;
    }
    std::shared_ptr<Account> guest_at(int level, int64_t fish) {
        auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
        guest->current_level = level;
        guest->total_fish = fish;
        return guest;
    }
};

TEST_F(AppOverlaysTest, AGuestSigningInThroughTheOverlayKeepsItsProgressOnTheAccount) {
    auto bob = server_account(BOB, 1, 10);
    // server_account sets progress on the local profile only, so this puts level 1 and 10 fish on
    // the server. It has to run while bob's bearer is still in force, before his profile and token
    // are removed from the device.
    run(api->push_progress({{"currentLevel", 1}, {"totalFish", 10}}));
    accounts->remove(bob);
    session->remove(BOB);
    auto guest = guest_at(6, 900);
    map_of(guest);
    shown<LevelMap>()->login_requested.emit();
    frames(2);
    AuthScreen* auth = app->sign_in_overlay();
    ASSERT_NE(auth, nullptr);
    shown<LevelMap>()->login_requested.emit();  // a second request while it is open
    EXPECT_EQ(app->sign_in_overlay(), auth);
    type(*auth->email_field, BOB);
    type(*auth->password_field, "correct horse");
    click(*auth->consent_check);
    click(*auth->submit_button);
    // The guest's map is already up, so waiting for a map alone would pass too early. The
    // account's email tells the new map from the old one.
    ASSERT_TRUE(pump([&] {
        return app->sign_in_overlay() == nullptr && shown<LevelMap>() && shown<LevelMap>()->account()->email == BOB;
    }));
    auto account = accounts->get_active();
    EXPECT_EQ(account->email, BOB);
    // Bob's server copy had 1 and 10, so 6 and 900 can only have come from the guest. The guest
    // profile is used up by the merge, which leaves a single account.
    EXPECT_EQ(account->current_level, 6);
    EXPECT_EQ(account->total_fish, 900);
    EXPECT_EQ(accounts->find_guest(), nullptr);
    EXPECT_EQ(accounts->list().size(), 1u);
}

TEST_F(AppOverlaysTest, PickingTheGuestRoutesItWithoutAnySignInRequest) {
    auto mia = server_account(MIA, 2);
    auto guest = guest_at(4, 0);
    map_of(mia);
    PlayerPicker& picker = open_picker();
    PlayerCard* card = card_of(picker, guest);
    ASSERT_NE(card, nullptr);
    click(*card);
    frames(2);
    EXPECT_EQ(app->switch_picker(), nullptr);
    ASSERT_NE(shown<LevelMap>(), nullptr);
    EXPECT_EQ(shown<LevelMap>()->account(), guest);
    // Mia's bearer must be dropped along with her profile, or the guest's requests would go out as
    // hers.
    EXPECT_EQ(api->token, "");
    EXPECT_TRUE(auth_paths().empty());
}

TEST_F(AppOverlaysTest, ABusyCardRefusesASecondPressAndTheOtherCardSignsIn) {
    auto mia = server_account(MIA, 2);
    auto bob = server_account(BOB, 5);
    map_of(mia);
    PlayerPicker& picker = open_picker();
    PlayerCard* card = card_of(picker, bob);
    ASSERT_NE(card, nullptr);
    // Marking the card busy by hand puts it in the state of a first press still waiting for its
    // answer, so the signal below acts as the second press.
    ASSERT_TRUE(UITheme::begin_busy(card));
    picker.account_selected.emit(bob, card);
    // Proving that nothing was sent needs a fixed wait, as there is no event to pump for.
    pump_for(0.3);
    EXPECT_TRUE(proxy->seen().empty());
    EXPECT_EQ(app->switch_picker(), &picker);

    UITheme::end_busy(card);
    click(*card);
    ASSERT_TRUE(pump([&] { return app->switch_picker() == nullptr; }));
    frames(1);
    ASSERT_NE(shown<LevelMap>(), nullptr);
    EXPECT_EQ(shown<LevelMap>()->account(), bob);
    EXPECT_EQ(accounts->get_active(), bob);
    // The log has not been cleared since the map came up, so this one entry covers both presses:
    // the refused one sent nothing, and the accepted one checked bob's stored token without a
    // password sign-in.
    EXPECT_EQ(auth_paths(), std::vector<std::string>{"/api/auth/get-session"});
}

TEST_F(AppOverlaysTest, AFailedCachedSignInInThePickerShowsThePlainStartMenu) {
    auto mia = server_account(MIA, 2);
    auto bob = server_account(BOB, 5);
    // Replaces the valid token server_account stored, so the server no longer recognises bob's
    // session. map_of then puts mia's session back in force before the root starts.
    session->set_session(BOB, "ended-on-the-server");
    map_of(mia);
    PlayerPicker& picker = open_picker();
    click(*card_of(picker, bob));
    ASSERT_TRUE(pump([&] { return shown<StartMenu>() != nullptr; }));
    EXPECT_EQ(app->switch_picker(), nullptr);
    EXPECT_EQ(accounts->get_active(), nullptr);
    EXPECT_EQ(shown<StartMenu>()->auth_popup(), nullptr);
}

TEST_F(AppOverlaysTest, DeletingAGuestFromThePickerMakesNoRequestAndKeepsThePickerOpen) {
    auto mia = server_account(MIA, 2);
    auto guest = guest_at(1, 0);
    map_of(mia);
    // A guest exists only on the device, so it is removed at once, with no confirmation popup and
    // no server call. The picker is asked for again afterwards, and its cards go from two to one.
    open_picker().account_delete_requested.emit(guest);
    frames(2);
    EXPECT_EQ(accounts->find_guest(), nullptr);
    ASSERT_NE(app->switch_picker(), nullptr);
    EXPECT_EQ(app->switch_picker()->cards.size(), 1u);
    EXPECT_EQ(app->delete_popup(), nullptr);
    EXPECT_TRUE(proxy->seen().empty());
}

TEST_F(AppOverlaysTest, AnotherAccountRequestedInThePickerClearsTheProfileForTheStartMenu) {
    auto mia = server_account(MIA, 2);
    map_of(mia);
    open_picker().add_account_requested.emit();
    frames(2);
    EXPECT_EQ(app->switch_picker(), nullptr);
    EXPECT_NE(shown<StartMenu>(), nullptr);
    EXPECT_EQ(accounts->get_active(), nullptr);
}

TEST_F(AppOverlaysTest, AConfirmedDeletionOfTheActiveProfileEndsAtTheStartMenu) {
    auto mia = server_account(MIA, 2);
    map_of(mia);
    shown<LevelMap>()->delete_account_requested.emit();
    frames(2);
    DeleteAccountPopup* popup = app->delete_popup();
    ASSERT_NE(popup, nullptr);
    popup->confirmed.emit();
    // Checked with no frame in between: the popup has to be loading by the time emit() returns,
    // before any answer can arrive.
    EXPECT_TRUE(popup->is_loading());
    ASSERT_TRUE(pump([&] { return shown<StartMenu>() != nullptr; }));
    EXPECT_EQ(accounts->find_by_email(MIA), nullptr);
    EXPECT_EQ(session->token_for(MIA), "");
    EXPECT_EQ(accounts->get_active(), nullptr);
    EXPECT_EQ(app->delete_popup(), nullptr);
}

TEST_F(AppOverlaysTest, ADeletionTheServerRefusesKeepsEverythingAndThePopupOpen) {
    auto mia = server_account(MIA, 2);
    const std::string token = session->token_for(MIA);
    map_of(mia);
    // Set after the map is up and for this path alone, so the sign-in that precedes a deletion
    // still succeeds and only the deletion itself is refused.
    proxy->refuse("/api/game/account/delete");
    shown<LevelMap>()->delete_account_requested.emit();
    frames(2);
    DeleteAccountPopup* popup = app->delete_popup();
    ASSERT_NE(popup, nullptr);
    popup->confirmed.emit();
    ASSERT_TRUE(pump([&] { return !popup->is_loading(); }));
    EXPECT_EQ(app->delete_popup(), popup);
    EXPECT_NE(shown<LevelMap>(), nullptr);
    EXPECT_EQ(accounts->find_by_email(MIA), mia);
    EXPECT_EQ(accounts->get_active(), mia);
    EXPECT_EQ(session->token_for(MIA), token);
}

TEST_F(AppOverlaysTest, AFailedCachedSignInBeforeADeletionAbandonsItForTheStartMenu) {
    auto mia = server_account(MIA, 2);
    const std::string token = session->token_for(MIA);
    map_of(mia);
    // Stopped only once the map has resumed, so the first sign-in to go unanswered is the one made
    // for the deletion.
    server->stop();
    shown<LevelMap>()->delete_account_requested.emit();
    frames(2);
    ASSERT_NE(app->delete_popup(), nullptr);
    app->delete_popup()->confirmed.emit();
    ASSERT_TRUE(pump([&] { return shown<StartMenu>() != nullptr; }));
    EXPECT_EQ(app->delete_popup(), nullptr);
    EXPECT_EQ(accounts->get_active(), nullptr);
    EXPECT_EQ(accounts->find_by_email(MIA), mia);
    EXPECT_EQ(session->token_for(MIA), token);  // no answer is no refusal
}

TEST_F(AppOverlaysTest, AfterDeletingAnotherProfileTheMapsProfileSendsItsOwnToken) {
    auto mia = server_account(MIA, 2);
    auto bob = server_account(BOB, 5);
    const std::string mia_token = session->token_for(MIA);
    LevelMap& map = map_of(mia);
    open_picker().account_delete_requested.emit(bob);
    frames(2);
    ASSERT_NE(app->delete_popup(), nullptr);
    app->delete_popup()->confirmed.emit();
    // Bob's deletion needs his own session in force, so the root switches to it and must put mia's
    // back afterwards. The profile's removal marks the server's acceptance, and the extra frames
    // let the rest finish.
    ASSERT_TRUE(pump([&] { return accounts->find_by_email(BOB) == nullptr; }));
    frames(2);
    // Compares addresses: the same map object must still be shown, not a new one built for mia.
    EXPECT_EQ(shown<LevelMap>(), &map);  // stays on the map
    ASSERT_NE(app->switch_picker(), nullptr);
    EXPECT_EQ(app->switch_picker()->cards.size(), 1u);
    EXPECT_EQ(api->token, mia_token);
    EXPECT_EQ(session->active_email(), MIA);
    proxy->clear();
    // Checks the header actually sent as well as the stored token. The log was just cleared, so
    // the single entry is this request.
    run(api->fetch_profile());
    ASSERT_EQ(proxy->seen().size(), 1u);
    EXPECT_EQ(proxy->seen()[0].authorization, "Bearer " + mia_token);
}

TEST_F(AppOverlaysTest, AGuestNeverGetsTheDeletionPopupFromTheSettings) {
    map_of(guest_at(3, 0));
    shown<LevelMap>()->delete_account_requested.emit();
    frames(2);
    EXPECT_EQ(app->delete_popup(), nullptr);
    // Leaves time for a request sent late to reach the proxy before the log is expected to be
    // empty.
    pump_for(0.2);
    EXPECT_TRUE(proxy->seen().empty());
}

TEST_F(AppOverlaysTest, ExitToTheMapWithoutAnActiveProfileShowsTheStartMenu) {
    auto mia = server_account(MIA, 2);
    map_of(mia);
    app->show_map_or_menu();
    frames(1);
    EXPECT_EQ(shown<LevelMap>()->account(), mia);
    // The same call gave mia's map a moment ago, so the active profile is the only thing that
    // changes the outcome.
    accounts->clear_active();
    app->show_map_or_menu();
    frames(1);
    EXPECT_NE(shown<StartMenu>(), nullptr);
}

}  // namespace
