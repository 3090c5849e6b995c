// Screenshots of the sign-in popup (empty, filled with a refusal, with a locked e-mail)
// with its developer panel, and of the deletion popup, in English, Chinese, German and Japanese.

#include "tests/game/shell/signin_fixture.h"

namespace {

class SigninLook : public SigninTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SigninTest::SetUp();
        engine::TranslationServer::set_language(GetParam());
    }
    void shoot_signin(const std::string& name) {
        frame(3);
        shoot_as("signin_" + name + "_" + GetParam(), {540, 960});
    }
    // Every control of the popup's panel lies inside the panel.
    void expect_inside_panel(const BasePopup& popup, std::initializer_list<const engine::Control*> controls) {
        engine::Rect2 panel = popup.panel()->global_rect();
        for (const engine::Control* c : controls) {
            engine::Rect2 r = c->global_rect();
            EXPECT_TRUE(panel.has_point(r.position) && panel.has_point(r.end() - engine::Vec2{1, 1})) << c->name();
        }
    }
};

TEST_P(SigninLook, EmptyForm) {
    AuthScreen& auth = open_auth();
    expect_inside_panel(
        auth, {auth.email_field, auth.password_field, auth.consent_text, auth.submit_button, auth.back_button});
    shoot_signin("empty");
}

TEST_P(SigninLook, FilledWithARefusal) {
    AuthScreen& auth = open_auth();
    fill(auth, "mia@example.com", "not my password");
    transport->answer(401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})");
    click(center_of(*auth.submit_button));
    settle();
    EXPECT_EQ(error_text(), tr("ERR_INVALID_EMAIL_OR_PASSWORD"));
    expect_inside_panel(auth, {auth.error_label});
    shoot_signin("refused");
}

TEST_P(SigninLook, LockedEmail) {
    open_auth([](AuthScreen& a) { a.prefill_email = "kit.cat@example.com"; });
    shoot_signin("locked");
}

TEST_P(SigninLook, DeveloperPanel) {
    AuthScreen& auth = open_auth();
    for (int i = 0; i < AuthScreen::DEV_TAPS; ++i) click(center_of(*auth.title_label));
    ASSERT_TRUE(auth.dev_panel);
    frame(2);
    // Beside the frame on the backdrop, whole on screen, so no field or line is hidden.
    const engine::Rect2 dev = auth.dev_panel->global_rect();
    const engine::Rect2 shared = dev.intersection(auth.panel()->global_rect());
    EXPECT_EQ(shared.size.x * shared.size.y, 0) << "the panel covers the frame";
    EXPECT_GE(dev.position.y, 0);
    EXPECT_LE(dev.end().y, 960);
    EXPECT_EQ(shared_ink(*auth.dev_panel, *auth.panel(), {540, 960}), 0);
    shoot_signin("developer");
}

TEST_P(SigninLook, DeletionPopup) {
    DeleteAccountPopup& popup = open_delete();
    type(*popup.confirm_field, "DELE");
    expect_inside_panel(popup, {popup.confirm_field, popup.confirm_button, popup.cancel_button});
    shoot_signin("delete");
    type(*popup.confirm_field, "TE");
    popup.show_error();
    shoot_signin("delete_armed");
}

// The terms and privacy links read on the popup's cream, and a ticked box shows its
// tick (signin_ticked_<lang>.png).
TEST_P(SigninLook, LinksReadAndTheTickedBoxShows) {
    AuthScreen& auth = open_auth();
    click(center_of(*auth.consent_check));
    ASSERT_TRUE(auth.consent_check->is_pressed());
    shoot_signin("ticked");
    const InkPictures p = pictures_in(*auth.consent_text, {{0, 0}, {540, 960}});
    const engine::Vec2 origin = auth.consent_text->global_rect().position;
    ASSERT_EQ(auth.consent_text->link_count(), 2);
    for (int link = 0; link < 2; ++link) {
        std::vector<bool> ink(p.ink.size(), false);
        for (const engine::Rect2& r : auth.consent_text->link_rects(link))
            for (int y = int((origin.y + r.position.y) * 2); y < int((origin.y + r.end().y) * 2); ++y)
                for (int x = int((origin.x + r.position.x) * 2); x < int((origin.x + r.end().x) * 2); ++x) {
                    size_t i = size_t(y) * size_t(p.with.width()) + size_t(x);
                    ink[i] = p.ink[i];
                }
        EXPECT_GE(contrast::of_ink(p.with, p.without, ink), contrast::TEXT) << "link " << link;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SigninLook, ::testing::Values("en", "zh", "de", "ja"));

}  // namespace
