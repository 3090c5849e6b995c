// The sign-in popup over a queue transport: its form, the checks before anything is sent,
// every server outcome as the player sees it, the busy guard, the legal links, the locked
// e-mail and the developer panel.

#include "engine/base/log.h"
#include "scripts/net/api_shape.h"
#include "tests/game/shell/signin_fixture.h"

namespace {

// The tests compare this with the whole recorded URL, so scheme, host, port and path must all
// match. A change of the server address used by these tests has to be made here as well.
constexpr const char* ENDPOINT = "https://legal.test:8080/api/auth/login-or-register";

// A login-or-register answer that signs the player in.
void answer_signed_in(QueueTransport& transport, const std::string& email, const std::string& token) {
    nlohmann::json user = {{"id", "u1"}, {"email", email}};
    // The token travels in the set-auth-token header, not in the body. The tests expect it to end
    // up in both the Api and the session store.
    transport.answer(200, nlohmann::json{{"user", user}, {"registered", false}}.dump(), {{"set-auth-token", token}});
}

// Queue this after answer_signed_in: answers are used in the order they were queued, and the
// profile is requested only once the sign-in has been accepted. The name and avatar are fixed;
// just the three numbers vary.
void answer_profile(QueueTransport& transport, int level, int fish, int coins) {
    transport.answer(
        200,
        nlohmann::json{
            {"name", "mia"}, {"avatarIndex", 2}, {"currentLevel", level}, {"totalFish", fish}, {"coinBalance", coins}}
            .dump());
}

using SignIn = SigninTest;

TEST_F(SignIn, FormHasBothFieldsInTheColumnWithIconsConsentAndActions) {
    AuthScreen& auth = open_auth();
    EXPECT_EQ(auth.title_label->text(), "Sign in or register");
    struct Field {
        engine::LineEdit* field;
        engine::TextureRect* icon;
        const char* placeholder;
    };
    // The placeholder column holds translation keys, because the field keeps the key itself and
    // not the translated text.
    for (auto [field, icon, placeholder] : {Field{auth.email_field, auth.email_icon, "AUTH_EMAIL"},
                                            Field{auth.password_field, auth.password_icon, "AUTH_PASSWORD"}}) {
        SCOPED_TRACE(placeholder);
        EXPECT_EQ(field->parent(), auth.content_box);
        EXPECT_EQ(field->placeholder(), placeholder);
        EXPECT_GE(field->size().y, AuthScreen::FIELD_H);
        EXPECT_TRUE(field->is_editable());
        ASSERT_EQ(icon->parent(), field);
        ASSERT_TRUE(icon->texture());
        // The icon is a child lying on top of the field. Ignoring the mouse lets a press on it
        // reach the field underneath.
        EXPECT_EQ(icon->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
        engine::Rect2 f = field->global_rect(), i = icon->global_rect();
        EXPECT_FLOAT_EQ(i.size.x, AuthScreen::FIELD_ICON);
        EXPECT_FLOAT_EQ(i.size.y, AuthScreen::FIELD_ICON);
        // The inset is measured between the two right edges, so this also pins the icon to the
        // right end of the field.
        EXPECT_FLOAT_EQ(f.end().x - i.end().x, AuthScreen::FIELD_ICON_INSET);
        EXPECT_FLOAT_EQ(i.center().y, f.center().y);
    }
    EXPECT_FALSE(auth.email_field->is_secret());
    EXPECT_TRUE(auth.password_field->is_secret());
    EXPECT_FALSE(auth.consent_check->is_pressed());
    EXPECT_EQ(auth.consent_check->focus_mode(), engine::Control::FocusMode::None);
    // This is the text with the link markup already resolved; the links themselves are counted
    // separately below.
    EXPECT_EQ(auth.consent_text->parsed_text(), "I agree to the Terms of Service and the Privacy Policy");
    EXPECT_EQ(auth.consent_text->link_count(), 2);
    EXPECT_EQ(error_text(), "");
    EXPECT_EQ(auth.submit_button->get_node<engine::Label>("Label")->shown_text(), "Sign in");
    EXPECT_EQ(auth.back_button->get_node<engine::Label>("Label")->shown_text(), "Back");
}

// Each row leaves out something the form needs. No answer is queued, since the checks must stop
// the form before a request exists; an empty transport->sent proves that, while the error text
// alone would not.
TEST_F(SignIn, IncompleteFormsSendNothing) {
    struct Case {
        const char* email;
        const char* password;
        bool consent;
        const char* error_key;
    } cases[] = {
        {"", "secret pw", true, "AUTH_NEED_FIELDS"},
        {"mia@example.com", "", true, "AUTH_NEED_FIELDS"},
        {" \t ", "secret pw", true, "AUTH_NEED_FIELDS"},  // blanks are no address
        {"", "", false, "AUTH_NEED_FIELDS"},              // the fields are asked for first
        {"mia@example.com", "secret pw", false, "AUTH_NEED_CONSENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + "/" + c.password);
        AuthScreen& auth = open_auth();
        fill(auth, c.email, c.password, c.consent);
        click(center_of(*auth.submit_button));
        // These frames give a wrongly started request the time to show up before the transport is
        // inspected.
        frame(3);
        EXPECT_EQ(error_text(), tr(c.error_key));
        EXPECT_TRUE(transport->sent.empty());
        EXPECT_FALSE(UITheme::is_busy(*auth.submit_button));
        root->remove_child(auth);
        // The fixture's pointers still name the screen just removed, so they are cleared before
        // the next case opens its own.
        popup = auth_popup = nullptr;
    }
    EXPECT_TRUE(chosen.empty());
}

// Blanks around the address are typing slips and are cut off, but blanks in a password are part of
// it: " pass word " must arrive with both outer spaces.
TEST_F(SignIn, TickingConsentSendsOneRequestWithTheTrimmedAddressAndTheExactPassword) {
    AuthScreen& auth = open_auth();
    fill(auth, "  mia@example.com \t", " pass word ", false);
    click(center_of(*auth.submit_button));
    EXPECT_EQ(error_text(), tr("AUTH_NEED_CONSENT"));
    click(center_of(*auth.consent_check));
    EXPECT_TRUE(auth.consent_check->is_pressed());
    // The answer is held back for five frames so that the error line can be read while the request
    // is still out. With an immediate answer the refusal's text could already be there.
    transport->frames_per_answer = 5;
    transport->answer(401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})");
    click(center_of(*auth.submit_button));
    EXPECT_EQ(error_text(), "");  // cleared while the request is out
    settle();
    // One request in total also shows that the first press, made without consent, sent nothing.
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].method, "POST");
    EXPECT_EQ(transport->sent[0].url, ENDPOINT);
    nlohmann::json body = transport->sent[0].json();
    EXPECT_EQ(body.value("email", ""), "mia@example.com");
    EXPECT_EQ(body.value("password", ""), " pass word ");
}

// A code the table knows selects "ERR_" plus that code with its case unchanged, so invalid_input
// becomes ERR_invalid_input. Without a code the status decides: 0 gives ERR_network and 401 gives
// ERR_unauthorized. Whatever is left, such as 500 with an HTML body or 418 with a new code, falls
// to ERR_unknown.
TEST_F(SignIn, EveryRefusalReachesThePlayerAsItsErrorText) {
    struct Case {
        int status;
        const char* body;
        const char* key;
    } cases[] = {
        {401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})", "ERR_INVALID_EMAIL_OR_PASSWORD"},
        {422, R"({"code":"PASSWORD_TOO_SHORT"})", "ERR_PASSWORD_TOO_SHORT"},
        {422, R"({"code":"USER_ALREADY_EXISTS_USE_ANOTHER_EMAIL"})", "ERR_USER_ALREADY_EXISTS_USE_ANOTHER_EMAIL"},
        {400, R"({"code":"INVALID_EMAIL"})", "ERR_INVALID_EMAIL"},
        {400, R"({"code":"invalid_input"})", "ERR_invalid_input"},
        {429, R"({"code":"TOO_MANY_ATTEMPTS","retryAfterSeconds":30})", "ERR_TOO_MANY_ATTEMPTS"},
        {503, R"({"code":"unavailable"})", "ERR_unavailable"},
        {0, "", "ERR_network"},                                // no answer
        {401, "", "ERR_unauthorized"},                         // refused without a code
        {500, "<html>", "ERR_unknown"},                        // any other failure
        {418, R"({"code":"BRAND_NEW_CODE"})", "ERR_unknown"},  // a code the table does not know
    };
    const std::string unknown_text = tr("ERR_unknown");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        AuthScreen& auth = open_auth();
        fill(auth, "mia@example.com", "correct horse");
        // The transport outlives each popup, so its record is emptied here; otherwise the second
        // case would already count two requests.
        transport->sent.clear();
        // Status 0 marks the row where the server stays silent: nothing is queued for it.
        if (c.status) transport->answer(c.status, c.body);
        click(center_of(*auth.submit_button));
        settle();
        EXPECT_EQ(transport->sent.size(), 1u);
        EXPECT_EQ(error_text(), tr(c.key));
        // A specific key whose wording equals the general failure text would pass the check above
        // and still tell the player nothing, so each one must have wording of its own.
        if (std::string(c.key) != "ERR_unknown") {
            EXPECT_NE(error_text(), unknown_text) << "no text for " << c.key;
        }
        EXPECT_FALSE(auth.submit_button->is_disabled());
        EXPECT_FALSE(UITheme::is_busy(*auth.submit_button));
        // A refusal keeps what was typed, so the player can correct one field and press again.
        EXPECT_EQ(auth.email_field->text(), "mia@example.com");
        EXPECT_EQ(auth.password_field->text(), "correct horse");
        root->remove_child(auth);
        popup = auth_popup = nullptr;
    }
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(services.api->token, "");
    EXPECT_TRUE(services.accounts->list().empty());
}

// Signing in takes two requests: the first yields the token, the second reads the profile with it,
// and the account is reported after both. The second half repeats this with the account already on
// the device.
TEST_F(SignIn, AcceptedSignInTakesTheSessionSynchronisesAndReportsTheProfile) {
    AuthScreen& auth = open_auth();
    fill(auth, "mia@example.com", "correct horse");
    answer_signed_in(*transport, "mia@example.com", "tok-123");
    answer_profile(*transport, 6, 900, 75);
    click(center_of(*auth.submit_button));
    settle();
    ASSERT_EQ(chosen.size(), 1u);
    const std::shared_ptr<Account>& mia = chosen[0];
    ASSERT_TRUE(mia);
    EXPECT_EQ(mia->email, "mia@example.com");
    EXPECT_EQ(mia->current_level, 6);
    EXPECT_EQ(mia->coins, 75);
    EXPECT_EQ(services.accounts->find_by_email("mia@example.com"), mia);
    EXPECT_EQ(services.api->token, "tok-123");
    EXPECT_EQ(session->token_for("mia@example.com"), "tok-123");
    ASSERT_EQ(transport->sent.size(), 2u);
    // The new token must be in use by the time the profile is requested, not just stored
    // afterwards.
    EXPECT_TRUE(transport->sent[1].has_header("Authorization: Bearer tok-123"));
    EXPECT_FALSE(UITheme::is_busy(*auth.submit_button));
    EXPECT_FALSE(auth.submit_button->is_disabled());
    EXPECT_EQ(error_text(), "");
    EXPECT_EQ(closes, 0);  // the owner closes it

    // A profile already on the device is the one reported, with the server's coins.
    chosen.clear();
    // No address and no consent are passed because the form still holds both from the first round;
    // the sign-in below goes through on them.
    fill(auth, "", "correct horse", false);
    answer_signed_in(*transport, "mia@example.com", "tok-456");
    answer_profile(*transport, 2, 10, 40);
    auth.submit();
    settle();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], mia);
    EXPECT_EQ(mia->coins, 40);
    // The two values merge differently. Coins follow the server even downwards, 75 to 40, while
    // the level keeps the higher side: the server says 2, the device has 6, and 6 stays.
    EXPECT_EQ(mia->current_level, 6);  // progress is never lowered
    EXPECT_EQ(services.accounts->list().size(), 1u);
}

TEST_F(SignIn, ASubmitInFlightIsNeverDoubled) {
    // Thirty frames per answer keep the first request open while the extra attempts below are
    // made.
    transport->frames_per_answer = 30;
    AuthScreen& auth = open_auth();
    fill(auth, "mia@example.com", "correct horse");
    transport->answer(401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})");
    click(center_of(*auth.submit_button));
    // The attempts that follow prove something only while the request is still running, hence an
    // ASSERT.
    ASSERT_TRUE(UITheme::is_busy(*auth.submit_button));
    click(center_of(*auth.submit_button));
    auth.submit();
    // The click puts the keyboard focus in the password field, so the Enter key goes there.
    click(center_of(*auth.password_field));
    tree->input(engine::KeyEvent{.key = engine::Key::Enter});  // nor does Enter
    frame(3);
    EXPECT_EQ(transport->sent.size(), 1u);
    settle();
    // Counted again after the answer, so an ignored press was not merely saved up and sent later.
    EXPECT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(error_text(), tr("ERR_INVALID_EMAIL_OR_PASSWORD"));
    EXPECT_FALSE(UITheme::is_busy(*auth.submit_button));

    // Idle again: the next press sends.
    transport->answer(401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})");
    click(center_of(*auth.submit_button));
    settle();
    EXPECT_EQ(transport->sent.size(), 2u);
}

TEST_F(SignIn, EnterInThePasswordFieldSubmits) {
    AuthScreen& auth = open_auth();
    fill(auth, "mia@example.com", "correct horse");
    transport->answer(401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})");
    click(center_of(*auth.password_field));
    tree->input(engine::KeyEvent{.key = engine::Key::Enter});
    settle();
    EXPECT_EQ(transport->sent.size(), 1u);
}

TEST_F(SignIn, PrefilledEmailIsShownLockedAndSent) {
    AuthScreen& auth = open_auth([](AuthScreen& a) { a.prefill_email = "kit@example.com"; });
    EXPECT_EQ(auth.email_field->text(), "kit@example.com");
    EXPECT_FALSE(auth.email_field->is_editable());
    // Typing is tried as well as the flag, because the locked text must survive real key input.
    type(*auth.email_field, "zzz");
    EXPECT_EQ(auth.email_field->text(), "kit@example.com");
    // The address is left out on purpose: the one in the request can then come only from the
    // prefilled value.
    fill(auth, "", "correct horse");
    transport->answer(401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})");
    click(center_of(*auth.submit_button));
    settle();
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].json().value("email", ""), "kit@example.com");
}

TEST_F(SignIn, LegalLinksOpenTheServersPages) {
    AuthScreen& auth = open_auth();
    for (int link = 0; link < 2; ++link) {
        // A link that wraps over several lines has several rectangles. They are local to the text,
        // so the centre is converted before the click.
        std::vector<engine::Rect2> rects = auth.consent_text->link_rects(link);
        ASSERT_FALSE(rects.empty());
        click(auth.consent_text->to_global(rects[0].center()));
    }
    // An address that is neither legal page must open nothing; the exact list below would show a
    // third entry.
    auth.consent_text->meta_clicked.emit("https://elsewhere.example/");
    EXPECT_EQ(opened, (std::vector<std::string>{std::string(SERVER) + "/terms", std::string(SERVER) + "/privacy"}));
    EXPECT_FALSE(auth.consent_check->is_pressed());  // a link is not the box
}

// A browser that could not be opened (none installed, a pop-up the page's browser blocked)
// leaves the page's address to copy under the error line, one field for either link.
TEST_F(SignIn, LegalLinkWithNoBrowserShowsTheAddressToCopy) {
    // A hook that returns false plays the part of a browser that failed to open.
    AuthScreen& auth = open_auth([](AuthScreen& a) { a.open_url_hook = [](const std::string&) { return false; }; });
    EXPECT_EQ(auth.link_address_field, nullptr);
    for (auto [link, page] : {std::pair{0, "/terms"}, std::pair{1, "/privacy"}}) {
        SCOPED_TRACE(page);
        click(auth.consent_text->to_global(auth.consent_text->link_rects(link).at(0).center()));
        frame(2);
        EXPECT_EQ(error_text(), tr("AUTH_LINK_FAILED"));
        ASSERT_NE(auth.link_address_field, nullptr);
        EXPECT_EQ(auth.link_address_field->text(), std::string(SERVER) + page);
        EXPECT_FALSE(auth.link_address_field->is_editable());
        // The address has to sit directly under the error line that refers to it.
        EXPECT_EQ(auth.link_address_field->index(), auth.error_label->index() + 1);
        EXPECT_TRUE(shows_inside(*auth.link_address_field, *auth.panel()));
    }
    int fields = 0;
    // Counting the line edits shows that the second failure reused the address field; a new one
    // for each click would make four.
    for (const auto& child : auth.content_box->children())
        fields += dynamic_cast<engine::LineEdit*>(child.get()) != nullptr;
    EXPECT_EQ(fields, 3);  // e-mail, password, the address
    EXPECT_FALSE(auth.consent_check->is_pressed());
    shoot_as("signin_link_failed", {540, 960});
}

TEST_F(SignIn, BackAndCloseReportClosedButTheBackdropDoesNot) {
    AuthScreen& auth = open_auth();
    click({4, 4});  // the backdrop
    EXPECT_EQ(closes, 0);
    click(center_of(*auth.back_button));
    EXPECT_EQ(closes, 1);
    click(center_of(*auth.close_button));
    // The count reaches two on the same popup because closing is only reported; removing the
    // screen is left to its owner.
    EXPECT_EQ(closes, 2);
}

TEST_F(SignIn, NoPasswordOrTokenIsEverLogged) {
    // The capture starts before the popup opens, so messages from its construction are checked
    // too.
    engine::LogCapture log;
    AuthScreen& auth = open_auth();
    fill(auth, "mia@example.com", "hunter2-secret");
    transport->answer(401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})");
    click(center_of(*auth.submit_button));
    settle();
    answer_signed_in(*transport, "mia@example.com", "tok-very-private");
    // The refusal above and this accepted sign-in with a failed profile read cover both outcomes,
    // so the password and the token each pass through the code that might log them.
    transport->answer(500, "");  // the profile cannot be read: a local one is made
    click(center_of(*auth.submit_button));
    settle();
    // Without a completed sign-in the token might never have been handled, and its absence from
    // the log would mean little.
    ASSERT_EQ(chosen.size(), 1u);
    for (const engine::LogEntry& entry : log.entries()) {
        EXPECT_EQ(entry.message.find("hunter2-secret"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("tok-very-private"), std::string::npos) << entry.message;
    }
}

// --- The developer panel

using DeveloperPanel = SigninTest;

TEST_F(DeveloperPanel, ThreeTapsOnTheTitleToggleItInDebugAndBetaBuildsOnly) {
    struct Case {
        std::vector<std::string> features;
        bool shown;
    } cases[] = {
        {{}, true},  // debug
        {{"beta"}, true},
        {{"release", "beta"}, true},
        {{"release"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features.size());
        // The features are set before the popup opens, so it runs under this build kind from the
        // start.
        engine::OS::set_features(c.features);
        AuthScreen& auth = open_auth();
        const engine::Vec2 title = center_of(*auth.title_label);
        click(title);
        click(title);
        EXPECT_EQ(auth.dev_panel, nullptr);
        click(title);
        ASSERT_EQ(auth.dev_panel != nullptr, c.shown);
        if (c.shown) {
            EXPECT_EQ(auth.dev_label->text(), std::string("Server: ") + SERVER);
            for (int i = 0; i < 3; ++i) click(title);
            EXPECT_EQ(auth.dev_panel, nullptr);
        }
        // Where the panel is allowed, nine taps in all leave it open: three show it, three hide
        // it, three show it again. In a plain release build six taps still show nothing.
        for (int i = 0; i < 3; ++i) click(title);  // the count carries on from where it was
        EXPECT_EQ(auth.dev_panel != nullptr, c.shown);
        root->remove_child(auth);
        popup = auth_popup = nullptr;
        frame();
    }
    EXPECT_TRUE(chosen.empty());
}

TEST_F(DeveloperPanel, APressOnThePanelOutsideItsButtonHidesIt) {
    AuthScreen& auth = open_auth();
    for (int i = 0; i < 3; ++i) click(center_of(*auth.title_label));
    ASSERT_TRUE(auth.dev_panel);
    engine::Rect2 panel = auth.dev_panel->global_rect();
    EXPECT_NEAR(panel.center().x, auth.panel()->global_rect().center().x, 1);
    // Four pixels in from the corner is on the panel but clear of its button.
    click(panel.position + engine::Vec2{4, 4});
    EXPECT_EQ(auth.dev_panel, nullptr);
    frame(2);
    // The pointer is cleared at once, while the node is looked up only after two frames, which
    // gives its removal time to finish.
    EXPECT_EQ(auth.get_node<engine::Control>("DevPanel"), nullptr);
}

TEST_F(DeveloperPanel, OfflineModeChoosesTheOneGuestWithoutARequest) {
    AuthScreen& auth = open_auth();
    // The second round checks that the guest is reused. Choosing offline mode leaves the panel
    // open, so each round hides it at the end; otherwise the next three taps would close it
    // instead of opening it.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) click(center_of(*auth.title_label));
        ASSERT_TRUE(auth.dev_offline_button);
        click(center_of(*auth.dev_offline_button));
        for (int i = 0; i < 3; ++i) click(center_of(*auth.title_label));  // hide it again
    }
    ASSERT_EQ(chosen.size(), 2u);
    ASSERT_TRUE(chosen[0]);
    EXPECT_TRUE(chosen[0]->is_guest());
    EXPECT_EQ(chosen[0]->email, Account::GUEST_EMAIL);
    // The pointers are compared, so both rounds must give the very same account object and not two
    // with equal fields.
    EXPECT_EQ(chosen[1], chosen[0]);
    EXPECT_EQ(services.accounts->list().size(), 1u);
    EXPECT_TRUE(transport->sent.empty());
    // A separate Accounts reads the same file, which shows the guest reached the disk and not just
    // memory.
    Accounts reloaded((dir / "accounts.cfg").string());  // saved
    reloaded.load();
    EXPECT_TRUE(reloaded.find_by_email(Account::GUEST_EMAIL));
}

// A profile stored under OFFLINE_EMAIL counts as the guest, so choosing offline mode returns it
// and adds no second one under GUEST_EMAIL.
TEST_F(DeveloperPanel, OfflineModeReusesAGuestOfAnOlderVersion) {
    auto old_guest = services.accounts->add({{"email", Account::OFFLINE_EMAIL}});
    AuthScreen& auth = open_auth();
    for (int i = 0; i < 3; ++i) click(center_of(*auth.title_label));
    click(center_of(*auth.dev_offline_button));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], old_guest);
    EXPECT_EQ(services.accounts->list().size(), 1u);
}

}  // namespace
