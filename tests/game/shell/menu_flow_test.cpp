// The start menu's ways in on the queue transport: guest play, log in through the picker or
// the sign-in popup, a new account, a stored session resumed, a failed resume asking only for
// the password, and the picker's guest and account deletions.
#include <gtest/gtest.h>

#include "tests/game/shell/menu_fixture.h"

namespace {

using menu_test::MenuTest;

// With an empty profile list the log in button skips the picker and goes straight to the sign-in.
// The ten extra frames before the press would show a popup that opens late by itself. The e-mail
// field must be empty and editable here, unlike the locked form that a failed resume opens.
TEST_F(MenuTest, NothingOpensByItselfAndLogInWithoutProfilesOpensTheSignIn) {
    StartMenu& shown = open_menu();
    frame(10);
    EXPECT_EQ(shown.auth_popup(), nullptr);
    EXPECT_EQ(shown.picker(), nullptr);
    EXPECT_EQ(shown.delete_popup(), nullptr);

    click(center_of(*shown.login_button));
    ASSERT_NE(shown.auth_popup(), nullptr);
    EXPECT_EQ(shown.picker(), nullptr);
    frame(2);
    EXPECT_TRUE(shown.auth_popup()->email_field->is_editable());
    EXPECT_EQ(shown.auth_popup()->email_field->text(), "");
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_TRUE(chosen.empty());
}

// One saved profile is enough for the picker to come first. Its request for another account must
// lead to a free sign-in form, with nothing carried over from the profile on the card.
TEST_F(MenuTest, LogInWithProfilesOpensThePickerAndOtherAccountAnEmptySignIn) {
    server_profile("mia@example.com", "tok-mia");
    StartMenu& shown = open_menu();
    click(center_of(*shown.login_button));
    ASSERT_NE(shown.picker(), nullptr);
    EXPECT_EQ(shown.auth_popup(), nullptr);
    frame(2);
    ASSERT_EQ(shown.picker()->cards.size(), 1u);

    // The signal is emitted directly, and the next two checks run before another frame: the picker
    // must be gone and the popup there as soon as the handler returns.
    shown.picker()->add_account_requested.emit();
    EXPECT_EQ(shown.picker(), nullptr);
    ASSERT_NE(shown.auth_popup(), nullptr);
    frame(2);
    EXPECT_TRUE(shown.auth_popup()->email_field->is_editable());
    EXPECT_EQ(shown.auth_popup()->email_field->text(), "");
    EXPECT_TRUE(transport->sent.empty());  // opening the picker or the popup asks nothing
}

TEST_F(MenuTest, PopupsOfAKindOpenOnce) {
    StartMenu& shown = open_menu();
    click(center_of(*shown.create_button));
    AuthScreen* first = shown.auth_popup();
    ASSERT_NE(first, nullptr);
    // The popup covers the pills; a press that reached one anyway opens nothing more.
    shown.create_button->pressed.emit();
    shown.login_button->pressed.emit();
    frame();
    EXPECT_EQ(shown.auth_popup(), first);
    int popups = 0;
    // Counting the menu's children catches a second popup that auth_popup() would not show, since
    // that returns a single pointer. Each match adds 1 to the sum.
    for (const auto& child : shown.children()) popups += dynamic_cast<AuthScreen*>(child.get()) != nullptr;
    EXPECT_EQ(popups, 1);

    // Closing frees it, and the next press opens a new one.
    first->closed.emit();
    // The menu must forget the popup at once, before a frame has run, or the next press would be
    // taken for a repeat and open nothing.
    EXPECT_EQ(shown.auth_popup(), nullptr);
    frame();
    click(center_of(*shown.create_button));
    EXPECT_NE(shown.auth_popup(), nullptr);
}

TEST_F(MenuTest, GuestPlayMakesNoRequestAndReusesOneGuest) {
    StartMenu& shown = open_menu();
    click(center_of(*shown.guest_button));
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_TRUE(chosen[0]);
    EXPECT_TRUE(chosen[0]->is_guest());
    // Progress is put on the guest between the two presses, so a second press that made a fresh
    // guest or reset this one would show up as a level other than 6.
    chosen[0]->current_level = 6;
    chosen[0]->total_fish = 900;

    click(center_of(*shown.guest_button));
    ASSERT_EQ(chosen.size(), 2u);
    // This compares the shared pointers, so both presses must hand out the same object and not two
    // profiles with equal contents.
    EXPECT_EQ(chosen[1], chosen[0]);
    EXPECT_EQ(chosen[1]->current_level, 6);
    EXPECT_EQ(services.accounts->list().size(), 1u);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_EQ(shown.auth_popup(), nullptr);
    EXPECT_EQ(shown.picker(), nullptr);

    // The new guest was saved: the profiles file holds it.
    Accounts reread(services.accounts->path());
    // A second Accounts object on the same path sees just what reached the disk, so a guest that
    // existed in memory alone would fail here.
    reread.load();
    ASSERT_EQ(reread.list().size(), 1u);
    EXPECT_EQ(reread.list()[0]->email, Account::GUEST_EMAIL);
}

// This guest is stored under OFFLINE_EMAIL, not the GUEST_EMAIL that a new guest gets. Guest play
// has to find it as well, or the player would get a second guest and lose sight of level 4.
TEST_F(MenuTest, GuestPlayReusesAGuestOfAnOlderVersion) {
    auto old = services.accounts->add({{"name", "Kitty"}, {"email", Account::OFFLINE_EMAIL}});
    old->current_level = 4;
    StartMenu& shown = open_menu();
    click(center_of(*shown.guest_button));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], old);
    EXPECT_EQ(services.accounts->list().size(), 1u);
}

TEST_F(MenuTest, AnUnconfiguredMenuLoadsTheProfilesOfTheDevice) {
    server_profile("mia@example.com");  // saved to accounts.cfg in the user data folder
    // open_menu() would call configure(), so the menu is built by hand here and its signal
    // connected the same way. Without the fixture's services it has to load the profiles itself.
    menu = &root->add_child(std::make_unique<StartMenu>());
    menu->account_chosen.connect([this](std::shared_ptr<Account> a) { chosen.push_back(std::move(a)); });
    frame(3);
    click(center_of(*menu->login_button));
    frame(2);
    ASSERT_NE(menu->picker(), nullptr);
    ASSERT_EQ(menu->picker()->cards.size(), 1u);
    EXPECT_EQ(menu->picker()->cards[0]->account()->email, "mia@example.com");
    EXPECT_NE(menu->picker()->cards[0]->account(), services.accounts->list()[0]) << "its own copy";

    menu->picker()->closed.emit();
    frame(2);
    click(center_of(*menu->guest_button));
    ASSERT_EQ(chosen.size(), 1u);
    // The menu saved the guest through its own profile list, which the fixture's list knows
    // nothing of. The file is what they share, so it is read again and must hold both mia and the
    // guest.
    Accounts reread(services.accounts->path());
    reread.load();
    EXPECT_EQ(reread.list().size(), 2u);
    EXPECT_NE(reread.find_by_email(Account::GUEST_EMAIL), nullptr);
}

TEST_F(MenuTest, ACardWithAValidSessionIsChosenWithoutAPassword) {
    server_profile("zoe@example.com", "tok-zoe");
    auto mia = server_profile("mia@example.com", "tok-mia");
    // Storing mia's token in the line above made hers the active session, so zoe's is set once
    // more. The resume then has to use the token of the pressed card, not the active one, and
    // switch the active session over to mia.
    session->set_session("zoe@example.com", "tok-zoe");  // another account's session is the active one
    open_menu();
    // The answers are queued before the press, because the press starts the session check. They
    // are used in order: the first for the check, the second for the profile fetch.
    answer_valid_session(77);
    open_picker_and_press_card(1);
    settle();

    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], mia);
    EXPECT_EQ(mia->coins, 77);         // the server's balance
    // The queued profile says level 3 and 120 fish, so a level still at 0 shows that the resume
    // took over the balance without the server's progress.
    EXPECT_EQ(mia->current_level, 0);  // the device's progress stays
    EXPECT_EQ(sent_paths(), (std::vector<std::string>{"/api/auth/get-session", "/api/game/profile"}));
    for (const SentRequest& r : transport->sent) EXPECT_TRUE(r.has_header("Authorization: Bearer tok-mia")) << r.url;
    EXPECT_EQ(session->active_email(), "mia@example.com");
    EXPECT_EQ(menu->picker(), nullptr);
    EXPECT_EQ(menu->auth_popup(), nullptr);
}

struct FailedResume {
    const char* what;
    std::string token;  // stored for the card's e-mail; "" for none
    int status;         // of the session check; 0 for no answer
    std::string body;
    // Requests expected in this row: 0 without a stored token, as there is nothing to check, and
    // otherwise 1, since a failed check must not go on to the profile fetch.
    size_t requests;
    // Whether the token is still stored afterwards. A 401 is the one answer here that drops it; a
    // fault, a foreign page or silence says nothing certain about the token, so it stays for a
    // later try.
    bool token_kept;
};

TEST_F(MenuTest, AFailedResumeAsksOnlyForThePassword) {
    const FailedResume cases[] = {
        {"no stored token", "", 0, "", 0, false},
        {"a rejected token", "tok-mia", 401, R"({"code":"unauthorized"})", 1, false},
        {"a session without a user", "tok-mia", 200, R"({"user":null})", 1, true},
        {"a captive portal's page", "tok-mia", 200, "<html>Log in to the Wi-Fi</html>", 1, true},
        {"no answer", "tok-mia", 0, "", 1, true},
        {"a server fault", "tok-mia", 500, R"({"code":"INTERNAL"})", 1, true},
    };
    for (const FailedResume& c : cases) {
        SCOPED_TRACE(c.what);
        auto mia = server_profile("mia@example.com", c.token);
        // The transport outlives the row's menu, so its record is emptied to make the request
        // count belong to this row alone.
        transport->sent.clear();
        StartMenu& shown = open_menu();
        // Status 0 queues nothing. The queue is then empty from the start, so settle() goes
        // straight to its three closing frames.
        if (c.status) transport->answer(c.status, c.body);
        open_picker_and_press_card(0);
        settle();

        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(transport->sent.size(), c.requests);
        EXPECT_EQ(session->token_for("mia@example.com").empty(), !c.token_kept);
        EXPECT_EQ(shown.picker(), nullptr);
        ASSERT_NE(shown.auth_popup(), nullptr);
        EXPECT_EQ(shown.auth_popup()->email_field->text(), "mia@example.com");
        EXPECT_FALSE(shown.auth_popup()->email_field->is_editable());

        root->remove_child(shown);
        // The menu was just taken out of the tree, and TearDown() removes whatever this pointer
        // still names. It must be null after the last row; the other rows set it again in
        // open_menu().
        menu = nullptr;
        // The profile and its session go too, so the next row starts with one card at index 0 and
        // no token but its own.
        services.accounts->remove(mia);
        session->remove("mia@example.com");
    }
}

// The profile has no token, so pressing its card sends nothing and opens the locked form. The
// sign-in is therefore the first request on record, and its e-mail must be the profile's although
// the test fills in just the password. The existing profile is then reported, not a second one for
// the same address.
TEST_F(MenuTest, TheLockedSignInReportsTheProfile) {
    auto mia = server_profile("mia@example.com");
    StartMenu& shown = open_menu();
    open_picker_and_press_card(0);
    frame(2);
    AuthScreen& auth = *shown.auth_popup();
    fill(auth, "", "correct horse");
    // The new session token comes in the set-auth-token header, not in the body, and must end up
    // stored under the profile's e-mail.
    transport->answer(200, R"({"user":{"id":"u1"},"registered":false})", {{"set-auth-token", "tok-new"}});
    transport->answer(200, R"({"name":"mia","coinBalance":31})");
    click(center_of(*auth.submit_button));
    settle();

    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], mia);
    EXPECT_EQ(mia->coins, 31);
    EXPECT_EQ(session->token_for("mia@example.com"), "tok-new");
    EXPECT_EQ(transport->sent.at(0).json().value("email", ""), "mia@example.com");
}

TEST_F(MenuTest, ANewAccountIsReported) {
    StartMenu& shown = open_menu();
    click(center_of(*shown.create_button));
    frame(2);
    AuthScreen& auth = *shown.auth_popup();
    fill(auth, "kit@example.com", "correct horse");
    transport->answer(200, R"({"user":{"id":"u9"},"registered":true})", {{"set-auth-token", "tok-kit"}});
    transport->answer(200, R"({"name":"Kit","avatarIndex":2,"currentLevel":0,"totalFish":0,"coinBalance":50})");
    click(center_of(*auth.submit_button));
    settle();

    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->email, "kit@example.com");
    // The capital letter tells the sources apart: the e-mail begins with "kit", while the profile
    // answer says "Kit".
    EXPECT_EQ(chosen[0]->name, "Kit");
    EXPECT_EQ(chosen[0]->coins, 50);
    EXPECT_EQ(services.accounts->list().size(), 1u);
    EXPECT_EQ(session->token_for("kit@example.com"), "tok-kit");
}

TEST_F(MenuTest, AGuestCardIsChosenAtOnce) {
    server_profile("mia@example.com", "tok-mia");
    auto guest = guest_profile();
    StartMenu& shown = open_menu();
    // Cards follow the order in which the profiles were added, so the guest is at index 1. The
    // choice is checked without settle(), as a guest has no session to wait for.
    open_picker_and_press_card(1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], guest);
    EXPECT_EQ(shown.picker(), nullptr);
    EXPECT_EQ(shown.auth_popup(), nullptr);
    // These frames give a request that starts late the time to show up in the record.
    frame(5);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(MenuTest, ABusyCardRefusesASecondPress) {
    server_profile("mia@example.com", "tok-mia");
    StartMenu& shown = open_menu();
    // Holding each answer back for 30 frames keeps the card busy long enough for a second press to
    // arrive while the check is still under way.
    transport->frames_per_answer = 30;
    answer_valid_session(5);
    open_picker_and_press_card(0);
    // The reference is good only while this picker is open. A successful resume closes the picker,
    // so the card must not be touched after settle().
    PlayerCard& pressed = card(0);
    EXPECT_TRUE(UITheme::is_busy(pressed));
    // Emitting the picker's signal goes past whatever the busy card does with clicks, so the menu
    // itself has to refuse. If it did not, a second session check would follow.
    shown.picker()->account_selected.emit(pressed.account(), &pressed);  // a second press
    frame();
    EXPECT_EQ(transport->sent.size(), 1u);
    settle();
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(transport->sent.size(), 2u);  // one check and one fetch, once
}

TEST_F(MenuTest, TrashOnAGuestRemovesItAndRefreshesThePicker) {
    server_profile("mia@example.com", "tok-mia");
    guest_profile();
    StartMenu& shown = open_menu();
    click(center_of(*shown.login_button));
    frame(2);
    PlayerPicker* before = shown.picker();
    press_trash(1);
    frame(2);
    ASSERT_NE(shown.picker(), nullptr);
    // The refresh puts a new picker in place of the old one, so picker and card pointers taken
    // before a trash press must not be used after it. This one is merely compared.
    EXPECT_NE(shown.picker(), before);
    ASSERT_EQ(shown.picker()->cards.size(), 1u);
    EXPECT_EQ(shown.picker()->cards[0]->account()->email, "mia@example.com");
    EXPECT_EQ(services.accounts->list().size(), 1u);
    EXPECT_EQ(shown.delete_popup(), nullptr);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_TRUE(chosen.empty());
}

// An empty picker is of no use, so removing the last profile leads to the same free sign-in that
// the log in button opens when no profiles exist.
TEST_F(MenuTest, TrashOnTheLastGuestOpensTheSignIn) {
    guest_profile();
    StartMenu& shown = open_menu();
    click(center_of(*shown.login_button));
    frame(2);
    press_trash(0);
    frame(2);
    EXPECT_TRUE(services.accounts->list().empty());
    EXPECT_EQ(shown.picker(), nullptr);
    ASSERT_NE(shown.auth_popup(), nullptr);
    EXPECT_TRUE(shown.auth_popup()->email_field->is_editable());
}

// Adds the steps shared by the account deletions. Confirming starts the session check at once, so
// a test queues its answers before calling confirm_deletion(). The returned popup is closed when
// the deletion succeeds or its sign-in fails, so the reference may be used after settle() only
// where the deletion was refused and the popup stays.
class MenuDeletionTest : public MenuTest {
protected:
    // Trash on the card of `index`, then "DELETE" typed and confirmed.
    DeleteAccountPopup& confirm_deletion(int index) {
        click(center_of(*menu->login_button));
        frame(2);
        press_trash(index);
        frame(2);
        DeleteAccountPopup* popup = menu->delete_popup();
        EXPECT_NE(popup, nullptr);
        type(*popup->confirm_field, "DELETE");
        click(center_of(*popup->confirm_button));
        return *popup;
    }
};

TEST_F(MenuDeletionTest, ADeletedAccountLeavesTheDeviceAndThePickerShowsTheRest) {
    auto zoe = server_profile("zoe@example.com", "tok-zoe");
    server_profile("mia@example.com", "tok-mia");
    open_menu();
    // A deletion takes three answers: the session check, the profile fetch and the deletion
    // itself. The first two sign the target in, so that the third request carries the target's
    // token.
    answer_valid_session(5);
    transport->answer(200, R"({"deleted":true})");
    DeleteAccountPopup& popup = confirm_deletion(1);
    // This has to be checked before settle(), as the popup is gone once the deletion has
    // succeeded.
    EXPECT_TRUE(popup.is_loading());
    settle();

    EXPECT_EQ(sent_paths(),
              (std::vector<std::string>{"/api/auth/get-session", "/api/game/profile", "/api/game/account/delete"}));
    EXPECT_TRUE(transport->sent.back().has_header("Authorization: Bearer tok-mia"));
    EXPECT_EQ(services.accounts->find_by_email("mia@example.com"), nullptr);
    EXPECT_EQ(session->token_for("mia@example.com"), "");
    // Only the target's session may go. Zoe's token has to survive, or her card would ask for a
    // password next time.
    EXPECT_EQ(session->token_for("zoe@example.com"), "tok-zoe");
    EXPECT_EQ(menu->delete_popup(), nullptr);
    ASSERT_NE(menu->picker(), nullptr);
    ASSERT_EQ(menu->picker()->cards.size(), 1u);
    EXPECT_EQ(menu->picker()->cards[0]->account(), zoe);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(MenuDeletionTest, DeletingTheLastProfileOpensTheSignIn) {
    server_profile("mia@example.com", "tok-mia");
    open_menu();
    answer_valid_session(5);
    transport->answer(200, R"({"deleted":true})");
    confirm_deletion(0);
    settle();
    EXPECT_TRUE(services.accounts->list().empty());
    EXPECT_EQ(menu->picker(), nullptr);
    ASSERT_NE(menu->auth_popup(), nullptr);
    EXPECT_TRUE(menu->auth_popup()->email_field->is_editable());
}

TEST_F(MenuDeletionTest, ADeletionWhoseSignInFailsAsksForTheTargetsPassword) {
    server_profile("zoe@example.com", "tok-zoe");
    server_profile("mia@example.com", "tok-mia");
    open_menu();
    // A 200 with a null body counts as no session. The deletion stops after this one request, so
    // no delete is sent and both profiles stay. The locked sign-in must name mia, the target, and
    // not zoe, the first in the list.
    transport->answer(200, "null");  // the session is gone
    confirm_deletion(1);
    settle();
    EXPECT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(menu->delete_popup(), nullptr);
    EXPECT_EQ(menu->picker(), nullptr);
    ASSERT_NE(menu->auth_popup(), nullptr);
    EXPECT_EQ(menu->auth_popup()->email_field->text(), "mia@example.com");
    EXPECT_FALSE(menu->auth_popup()->email_field->is_editable());
    EXPECT_EQ(services.accounts->list().size(), 2u);
}

TEST_F(MenuDeletionTest, ARefusedDeletionKeepsEverythingAndMayBeConfirmedAgain) {
    server_profile("mia@example.com", "tok-mia");
    open_menu();
    answer_valid_session(5);
    transport->answer(500, R"({"code":"INTERNAL"})");
    DeleteAccountPopup& popup = confirm_deletion(0);
    settle();
    // A refusal keeps the same popup open, with its error shown and its button enabled again. The
    // typed word stays as well: the second try below just clicks, without typing it anew.
    ASSERT_EQ(menu->delete_popup(), &popup);
    EXPECT_FALSE(popup.is_loading());
    EXPECT_TRUE(popup.error_label->is_visible());
    EXPECT_FALSE(popup.confirm_button->is_disabled());
    EXPECT_EQ(services.accounts->list().size(), 1u);
    EXPECT_EQ(session->token_for("mia@example.com"), "tok-mia");
    ASSERT_NE(menu->picker(), nullptr);

    // Confirming again runs the whole chain from the session check, so all three answers are
    // queued a second time.
    answer_valid_session(5);
    transport->answer(200, R"({"deleted":true})");
    click(center_of(*popup.confirm_button));
    settle();
    EXPECT_TRUE(services.accounts->list().empty());
    EXPECT_EQ(menu->delete_popup(), nullptr);
}

TEST_F(MenuDeletionTest, OneDeletionPopupAndClosingForgetsItsTarget) {
    server_profile("zoe@example.com", "tok-zoe");
    server_profile("mia@example.com", "tok-mia");
    open_menu();
    click(center_of(*menu->login_button));
    frame(2);
    press_trash(0);
    frame(2);
    DeleteAccountPopup* first = menu->delete_popup();
    ASSERT_NE(first, nullptr);
    // With zoe's popup open, a request for mia must neither open another popup nor replace the
    // first. It is sent as a signal straight from the picker, without a click.
    menu->picker()->account_delete_requested.emit(card(1).account());
    EXPECT_EQ(menu->delete_popup(), first);

    first->closed.emit();
    EXPECT_EQ(menu->delete_popup(), nullptr);
    frame(2);
    // A new popup is for the card it was opened from.
    press_trash(1);
    frame(2);
    DeleteAccountPopup& second = *menu->delete_popup();
    answer_valid_session(5);
    transport->answer(200, R"({"deleted":true})");
    type(*second.confirm_field, "DELETE");
    click(center_of(*second.confirm_button));
    settle();
    // Zoe was the target of the closed popup. Had her profile been remembered, the second
    // confirmation would have removed her instead of mia.
    EXPECT_NE(services.accounts->find_by_email("zoe@example.com"), nullptr);
    EXPECT_EQ(services.accounts->find_by_email("mia@example.com"), nullptr);
}

}  // namespace
