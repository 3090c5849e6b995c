// The account deletion popup: only the exact word arms it, and the owner's loading and
// error states lock and unlock it as the player expects.

#include "tests/game/shell/signin_fixture.h"

namespace {

using DeleteAccount = SigninTest;

// The popup shows an unarmed button by fading it, so the tests check this alpha along with
// is_disabled().
float alpha_of(const engine::Button& button) { return button.modulate().a; }

// The comparison neither folds case nor trims: " DELETE " with its spaces and "DELETEE" with one
// letter too many fail just like the empty text.
TEST(DeleteAccountPhrase, OnlyTheExactWordPasses) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"DELETE", true},   {"delete", false}, {"Delete", false}, {" DELETE ", false},
        {"DELETE ", false}, {"", false},       {"DELET", false},  {"DELETEE", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DeleteAccountPopup::confirm_ok(c.text), c.ok) << '"' << c.text << '"';
}

TEST_F(DeleteAccount, ConfirmIsArmedOnlyWhileTheWordIsTyped) {
    DeleteAccountPopup& popup = open_delete();
    EXPECT_EQ(popup.title_label->text(), "Delete account");
    EXPECT_EQ(popup.confirm_field->placeholder(), "DELETE_ACCOUNT_PLACEHOLDER");
    EXPECT_GE(popup.confirm_field->size().y, DeleteAccountPopup::FIELD_H);
    EXPECT_FALSE(popup.error_label->is_visible());
    EXPECT_TRUE(popup.confirm_button->is_disabled());
    EXPECT_FLOAT_EQ(alpha_of(*popup.confirm_button), DeleteAccountPopup::DISABLED_ALPHA);

    // A press on the disabled button must not reach the owner, so the counter stays at 0.
    click(center_of(*popup.confirm_button));
    EXPECT_EQ(confirms, 0);
    type(*popup.confirm_field, "DEL");
    EXPECT_TRUE(popup.confirm_button->is_disabled());
    // type() adds to what the field already holds: "DEL" and then "ETE" make "DELETE", and the
    // button arms on the last letter.
    type(*popup.confirm_field, "ETE");
    EXPECT_FALSE(popup.confirm_button->is_disabled());
    EXPECT_FLOAT_EQ(alpha_of(*popup.confirm_button), 1.0f);
    click(center_of(*popup.confirm_button));
    EXPECT_EQ(confirms, 1);
    // One more character makes "DELETE " and disarms the button again, so the word is checked on
    // every edit and not just until it first matches.
    type(*popup.confirm_field, " ");
    EXPECT_TRUE(popup.confirm_button->is_disabled());
    EXPECT_FLOAT_EQ(alpha_of(*popup.confirm_button), DeleteAccountPopup::DISABLED_ALPHA);
    EXPECT_EQ(closes, 0);
}

TEST_F(DeleteAccount, LoadingLocksTheFormAndEndingItRearmsConfirm) {
    DeleteAccountPopup& popup = open_delete();
    type(*popup.confirm_field, "DELETE");
    click(center_of(*popup.confirm_button));
    ASSERT_EQ(confirms, 1);

    popup.set_loading(true);
    popup.set_loading(true);  // already on: nothing changes
    frame();
    EXPECT_TRUE(popup.is_loading());
    EXPECT_TRUE(UITheme::is_busy(*popup.confirm_button));
    EXPECT_FALSE(popup.confirm_field->is_editable());
    EXPECT_TRUE(popup.cancel_button->is_disabled());
    // The locked field drops the key, so the word is still whole when the load ends and confirm
    // can rearm without retyping.
    type(*popup.confirm_field, "X");
    EXPECT_EQ(popup.confirm_field->text(), "DELETE");
    click(center_of(*popup.confirm_button));
    click(center_of(*popup.cancel_button));
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(closes, 0);

    // The load ends before the error shows, the state a player meets after a failed request: form
    // unlocked, message visible, word kept.
    popup.set_loading(false);
    popup.show_error();
    frame();
    EXPECT_FALSE(UITheme::is_busy(*popup.confirm_button));
    EXPECT_FALSE(popup.confirm_button->is_disabled());
    EXPECT_FLOAT_EQ(alpha_of(*popup.confirm_button), 1.0f);
    EXPECT_TRUE(popup.confirm_field->is_editable());
    EXPECT_FALSE(popup.cancel_button->is_disabled());
    EXPECT_TRUE(popup.error_label->is_visible());
    EXPECT_EQ(popup.error_label->shown_text(), tr("DELETE_ACCOUNT_ERROR"));
    click(center_of(*popup.confirm_button));
    EXPECT_EQ(confirms, 2);  // a retry
}

TEST_F(DeleteAccount, EndingTheLoadWithoutTheWordLeavesConfirmDisabled) {
    DeleteAccountPopup& popup = open_delete();
    type(*popup.confirm_field, "DELE");
    popup.set_loading(true);
    // Ending the load has to look at the text again. Enabling the button outright would arm it
    // here with only "DELE" typed.
    popup.set_loading(false);
    EXPECT_TRUE(popup.confirm_button->is_disabled());
    EXPECT_FLOAT_EQ(alpha_of(*popup.confirm_button), DeleteAccountPopup::DISABLED_ALPHA);
    EXPECT_FALSE(UITheme::is_busy(*popup.confirm_button));
}

TEST_F(DeleteAccount, CancelAndCloseReportClosedAndCloseStaysUsableWhileLoading) {
    DeleteAccountPopup& popup = open_delete();
    // A press beside this popup does not dismiss it; closes rises only through the cancel and
    // close buttons.
    click({4, 4});  // the backdrop
    EXPECT_EQ(closes, 0);
    click(center_of(*popup.cancel_button));
    EXPECT_EQ(closes, 1);
    // Loading disables cancel but not the close button, so the count still goes from 1 to 2.
    popup.set_loading(true);
    click(center_of(*popup.close_button));
    EXPECT_EQ(closes, 2);
}

}  // namespace
