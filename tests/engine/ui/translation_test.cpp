// Controls that show translation keys: the current language's text, a change of language
// followed by itself (also in layout), and the switch that shows texts as given.

#include <gtest/gtest.h>

#include "engine/base/translation_server.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/option_button.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

// Checks what labels, buttons and option buttons show for a key, before and after the language
// changes. Catalogues and the current language belong to TranslationServer and not to a control,
// so each test starts from a cleared server with the same two catalogues and English, and clears
// it again at the end. A control keeps the key as its text and gives the translation through
// shown_text().
class TranslationTest : public UiTest {
protected:
    void SetUp() override {
        TranslationServer::clear();
        TranslationServer::add_catalogue("en", {{"PLAY", "Play"}, {"NAME", "Name"}, {"EUR", "Euro"}});
        // The German text for PLAY is much longer than the English one; the check on the button's
        // width relies on that.
        TranslationServer::add_catalogue("de",
                                         {{"PLAY", "Spielen und gewinnen"}, {"NAME", "Vorname"}, {"EUR", "Euro (DE)"}});
        TranslationServer::set_language("en");
    }
    void TearDown() override { TranslationServer::clear(); }
};

TEST_F(TranslationTest, ControlsShowTheCurrentLanguageAndFollowAChange) {
    auto& label = add(std::make_unique<Label>("PLAY"));
    auto& button = add(std::make_unique<Button>("PLAY"));
    auto& field = add(std::make_unique<LineEdit>());
    field.set_placeholder("NAME");
    EXPECT_EQ(label.shown_text(), "Play");
    EXPECT_EQ(button.shown_text(), "Play");
    float english_width = button.size().x;
    TranslationServer::set_language("de");
    // Lets the layout run before sizes are read. The shown text alone needs no frame, as the
    // option button test reads it straight after the change.
    frame();
    EXPECT_EQ(label.text(), "PLAY") << "the key stays";
    EXPECT_EQ(label.shown_text(), "Spielen und gewinnen");
    EXPECT_EQ(button.shown_text(), "Spielen und gewinnen");
    EXPECT_GT(button.size().x, english_width) << "the layout follows the longer text";
    EXPECT_EQ(label.size(), label.get_minimum_size());
}

TEST_F(TranslationTest, SwitchedOffControlsShowTheTextAsGiven) {
    auto& label = add(std::make_unique<Label>("PLAY"));
    label.set_auto_translate(false);
    EXPECT_EQ(label.shown_text(), "PLAY");
    // The key was kept while translation was off, so switching it on again gives the English text
    // at once.
    label.set_auto_translate(true);
    EXPECT_EQ(label.shown_text(), "Play");
    auto& name = add(std::make_unique<Label>("Deutsch"));  // an own name: never translated
    name.set_auto_translate(false);
    TranslationServer::set_language("de");
    EXPECT_EQ(name.shown_text(), "Deutsch");
}

TEST_F(TranslationTest, KeysWithoutTranslationShowThemselvesAndNewTextsTranslate) {
    auto& label = add(std::make_unique<Label>("NO_SUCH_KEY"));
    EXPECT_EQ(label.shown_text(), "NO_SUCH_KEY");
    // A new text is looked up afresh, even on a label whose previous key had no translation.
    label.set_text("NAME");
    EXPECT_EQ(label.shown_text(), "Name");
}

TEST_F(TranslationTest, OptionButtonAndItsMenuTranslateTheirItems) {
    auto& option = add(std::make_unique<OptionButton>());
    option.add_item("EUR");
    // The test selects nothing, yet the button already shows the first item added.
    EXPECT_EQ(option.shown_text(), "Euro");
    TranslationServer::set_language("de");
    EXPECT_EQ(option.shown_text(), "Euro (DE)");
}

}  // namespace
}  // namespace engine::test
