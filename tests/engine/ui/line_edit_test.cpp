// The one-line text field: typing only while focused, caret moves and shift selection,
// deleting, the clipboard, secret mode, maximum length, placeholder, submit, and mouse
// placement and drag selection.

#include <gtest/gtest.h>

#include "engine/core/clipboard.h"
#include "engine/ui/line_edit.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

// Each test starts with an empty clipboard and one empty, unfocused field from (20, 20) to (320,
// 60). The two signals append their text to changes and submitted, so tests can check how often
// they fired as well as what they carried.
class LineEditTest : public UiTest {
protected:
    void SetUp() override {
        Clipboard::set_backend(nullptr);
        // The clipboard is reached through static calls, so text from an earlier test could
        // otherwise carry over.
        Clipboard::set_text("");
        field = &add(std::make_unique<LineEdit>());
        field->set_position({20, 20});
        field->set_size({300, 40});
        field->text_changed.connect([this](const std::string& s) { changes.push_back(s); });
        field->text_submitted.connect([this](const std::string& s) { submitted.push_back(s); });
        frame();
    }
    // Clicks inside the field. This places the caret as well, so tests that type call it while the
    // field is still empty.
    void focus() { click({40, 40}); }

    LineEdit* field = nullptr;
    std::vector<std::string> changes, submitted;
};

TEST_F(LineEditTest, TypesOnlyWhileFocused) {
    type("lost");
    EXPECT_EQ(field->text(), "");
    focus();
    EXPECT_TRUE(field->has_focus());
    type("ab");
    type("c");
    EXPECT_EQ(field->text(), "abc");
    // One signal for each call of type, not one for each character.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc"}));
    click({500, 900});  // elsewhere
    EXPECT_FALSE(field->has_focus());
    type("x");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(LineEditTest, LosingTheFocusDropsTheSelection) {
    focus();
    type("abc");
    key(Key::A, false, true);
    EXPECT_TRUE(field->has_selection());
    click({500, 900});
    EXPECT_FALSE(field->has_selection());
    // The caret stays at the end, where selecting all had put it.
    EXPECT_EQ(field->caret_column(), 3u);
}

TEST_F(LineEditTest, CaretMovesAndShiftSelects) {
    focus();
    type("héllo");  // a two-byte character: the caret moves by characters
    key(Key::Home);
    key(Key::Right);
    key(Key::Right);
    // The column counts bytes: two moves pass "h" with one byte and "é" with two, which gives 3.
    EXPECT_EQ(field->caret_column(), 3u);
    key(Key::Right, true);
    key(Key::Right, true);
    EXPECT_EQ(field->selected_text(), "ll");
    key(Key::Left);  // collapses to the selection's start
    EXPECT_FALSE(field->has_selection());
    EXPECT_EQ(field->caret_column(), 3u);
    // The selection runs from the collapsed caret at 3 to the end, so the "p" typed next replaces
    // "llo".
    key(Key::End, true);
    EXPECT_EQ(field->selected_text(), "llo");
    type("p");
    EXPECT_EQ(field->text(), "hép") << "typing replaces the selection";
}

TEST_F(LineEditTest, BackspaceAndDeleteRemoveACharacterOrTheSelection) {
    focus();
    type("añb");
    key(Key::Left);
    // The caret stands between "ñ" and "b", so this must remove both bytes of "ñ" and leave "b"
    // for the Delete that follows.
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "ab");
    key(Key::Delete);
    EXPECT_EQ(field->text(), "a");
    key(Key::Delete);  // nothing after the caret
    EXPECT_EQ(changes.back(), "a");
    // The typing, the Backspace and the first Delete; the Delete at the end of the text changed
    // nothing and so emitted nothing.
    EXPECT_EQ(changes.size(), 3u);
    key(Key::A, false, true);
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "");
}

TEST_F(LineEditTest, ClipboardCopyCutAndPasteWithoutLineBreaks) {
    focus();
    type("hello world");
    key(Key::A, false, true);
    key(Key::C, false, true);
    EXPECT_EQ(Clipboard::text(), "hello world");
    // Selects everything a second way, by Home and Shift+End, before the cut.
    key(Key::Home);
    key(Key::End, true);
    key(Key::X, false, true);
    EXPECT_EQ(field->text(), "");
    Clipboard::set_text("one\ntwo");
    key(Key::V, false, true);
    // The line break is dropped, not turned into a space.
    EXPECT_EQ(field->text(), "onetwo");
}

TEST_F(LineEditTest, SecretModeShowsNothingAndCopiesNothing) {
    field->set_secret(true);
    focus();
    type("pw");
    // A known text on the clipboard shows that neither the copy nor the cut overwrote it, not even
    // with an empty string.
    Clipboard::set_text("before");
    key(Key::A, false, true);
    key(Key::C, false, true);
    key(Key::X, false, true);
    EXPECT_EQ(Clipboard::text(), "before");
    EXPECT_EQ(field->text(), "pw") << "cut refused too";
}

TEST_F(LineEditTest, MaximumLengthCountsCharactersForTypingPastingAndSetText) {
    field->set_max_length(4);
    focus();
    type("añbcd");
    // Four characters but five bytes, so a limit counted in bytes would have stopped one character
    // earlier.
    EXPECT_EQ(field->text(), "añbc");
    type("z");
    EXPECT_EQ(changes.size(), 1u) << "a refused keystroke changes nothing";
    // The selection is replaced, so the paste has room for all four characters even though the
    // field was full.
    key(Key::A, false, true);
    Clipboard::set_text("123456");
    key(Key::V, false, true);
    EXPECT_EQ(field->text(), "1234");
    field->set_text("abcdef");
    EXPECT_EQ(field->text(), "abcd");
}

TEST_F(LineEditTest, EnterSubmitsAndReadOnlyRefusesEdits) {
    focus();
    type("ok");
    key(Key::Enter);
    EXPECT_EQ(submitted, (std::vector<std::string>{"ok"}));
    // The field was focused and took typing just before, so only the editable flag can stop the
    // next two keys.
    field->set_editable(false);
    type("x");
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "ok");
}

TEST_F(LineEditTest, MousePlacesTheCaretAndDragSelects) {
    field->set_text("abcdef");
    frame();
    press({20 + 2, 40});  // at the very start of the text box
    EXPECT_EQ(field->caret_column(), 0u);
    drag({20 + 299, 40});
    // One unit inside the field's right edge at 320 and past the short text, so the caret goes to
    // the end.
    release({20 + 299, 40});
    EXPECT_EQ(field->selected_text(), "abcdef");
    // A fresh press drops the selection left by the drag and places the caret anew.
    press({20 + 299, 40});
    release({20 + 299, 40});
    EXPECT_EQ(field->caret_column(), 6u);
    EXPECT_FALSE(field->has_selection());
}

TEST_F(LineEditTest, TrailingSpacesTakeRoomForTheCaret) {
    field->set_text("a    ");
    frame();
    click({20 + 150, 40});  // right of the text: the caret goes past every space
    // One letter and four spaces; leaving trailing spaces out of the measured width would stop the
    // caret short of 5.
    EXPECT_EQ(field->caret_column(), 5u);
}

TEST_F(LineEditTest, TabMovesTheFocusToTheNextFieldAndShiftTabBack) {
    auto& second = add(std::make_unique<LineEdit>());
    auto& hidden = add(std::make_unique<LineEdit>());
    hidden.hide();
    auto& off = add(std::make_unique<LineEdit>());
    off.set_focus_mode(Control::FocusMode::Click);  // reachable by pointer only
    focus();
    key(Key::Tab);
    EXPECT_TRUE(second.has_focus());
    type("x");
    EXPECT_EQ(second.text(), "x");
    EXPECT_EQ(field->text(), "");
    key(Key::Tab);
    EXPECT_TRUE(field->has_focus()) << "past the hidden and pointer-only fields, round to the first";
    // Going back from the first field wraps round to the end and passes over the same two fields,
    // so it lands on the second.
    key(Key::Tab, true);
    EXPECT_TRUE(second.has_focus());
}

TEST_F(LineEditTest, ALongTextScrollsToKeepTheCaretInTheField) {
    focus();
    type("the quick brown fox jumps over the lazy dog, twice over and over");
    // A frame passes after the caret has moved, so the press lands on the scrolled text.
    frame();
    press({20 + 296, 40});  // the field's right end shows the text's end
    release({20 + 296, 40});
    // Allows the caret to land one character short of the end. The text is plain ASCII, so its
    // size in bytes equals its count of characters.
    EXPECT_GE(field->caret_column(), field->text().size() - 1);
    key(Key::Home);
    frame();
    press({20 + 16, 40});  // scrolled back: the left end shows the start
    release({20 + 16, 40});
    EXPECT_LE(field->caret_column(), 1u);
}

TEST_F(LineEditTest, SetTextEmitsNothingAndPutsTheCaretAtTheEnd) {
    field->set_text("a\nb");
    // Line breaks are stripped here just as they are when pasting, which leaves the caret at 2.
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->caret_column(), 2u);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace engine::test
