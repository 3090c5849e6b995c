// Theme lookup: by class and its bases, type variations and their bases, the nearest
// ancestor's theme, the project default, per-control overrides, and default fonts.

#include <gtest/gtest.h>

#include "engine/ui/box_container.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

// Builds small control trees, hangs themes on chosen controls and reads items back through the
// controls' get_theme calls. Each source of a value gets its own colour or number, so the value
// that comes back tells which theme, type or override supplied it. Several tests change a theme,
// an override or the tree between two lookups, so an answer kept from the first lookup would fail
// them. The project default is set on Theme itself and not on a control, which is why the fixture
// resets it.
const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, GREY{0.5f, 0.5f, 0.5f, 1};

class ThemeTest : public UiTest {
protected:
    // A project default would outlive the test that set it; without this reset, later tests could
    // get its Label colours in place of the engine look.
    void TearDown() override { Theme::set_project_default(nullptr); }
};

TEST_F(ThemeTest, NearestAncestorThemeWinsAndControlsWithoutOneInherit) {
    auto outer_theme = std::make_shared<Theme>();
    outer_theme->set_color("font_color", "Label", RED);
    // Only the outer theme has this constant, and under BoxContainer, while the control asked is a
    // VBoxContainer. The lookup therefore has to climb both to a base class and to a further
    // ancestor.
    outer_theme->set_constant("separation", "BoxContainer", 11);
    auto inner_theme = std::make_shared<Theme>();
    inner_theme->set_color("font_color", "Label", GREEN);

    auto& outer = add(std::make_unique<VBoxContainer>());
    outer.set_theme(outer_theme);
    auto& plain = outer.add_child(std::make_unique<Label>());
    auto& inner = outer.add_child(std::make_unique<VBoxContainer>());
    inner.set_theme(inner_theme);
    // The Control in between has no theme. The search goes from the label through it to inner and
    // finds GREEN there, before outer's RED is reached.
    auto& deep = inner.add_child(std::make_unique<Control>()).add_child(std::make_unique<Label>());

    EXPECT_EQ(plain.get_theme_color("font_color"), RED);
    EXPECT_EQ(deep.get_theme_color("font_color"), GREEN) << "through a plain control, the nearest theme";
    EXPECT_EQ(inner.get_theme_constant("separation"), 11) << "an item the nearer theme lacks comes from further up";
}

TEST_F(ThemeTest, ClassesFallBackToTheirBaseClassesAndThenTheEngineLook) {
    auto theme = std::make_shared<Theme>();
    theme->set_color("font_color", "Button", BLUE);
    auto& root = add(std::make_unique<Control>());
    root.set_theme(theme);
    auto& check = root.add_child(std::make_unique<CheckBox>("x"));
    EXPECT_EQ(check.get_theme_color("font_color"), BLUE) << "CheckBox reads Button's items";
    // Set after the check box has already answered BLUE: a change in a theme must reach controls
    // that have looked the item up before.
    theme->set_color("font_color", "CheckBox", GREEN);
    EXPECT_EQ(check.get_theme_color("font_color"), GREEN) << "its own type comes first";
    EXPECT_FALSE(check.get_theme_stylebox("normal").is_empty()) << "what no theme has, the engine look gives";
}

TEST_F(ThemeTest, TypeVariationsUseTheirOwnItemsThenTheirBase) {
    auto theme = std::make_shared<Theme>();
    theme->set_type_variation("SoftButton", "Button");
    // A chain of two steps, TinySoftButton to SoftButton to Button. For tiny, font_color is
    // missing in the first, found as RED in the second, and Button's BLUE is not reached.
    theme->set_type_variation("TinySoftButton", "SoftButton");
    theme->set_color("font_color", "Button", BLUE);
    theme->set_color("font_hover_color", "Button", GREY);
    theme->set_color("font_color", "SoftButton", RED);
    // The item name matters: font_size is the one get_theme_font_size() reads when it is called
    // without a name.
    theme->set_font_size("font_size", "TinySoftButton", 9);
    auto& root = add(std::make_unique<Control>());
    root.set_theme(theme);
    auto& plain = root.add_child(std::make_unique<Button>());
    auto& soft = root.add_child(std::make_unique<Button>());
    // The object stays an ordinary Button; the variation is a name whose items are tried ahead of
    // those of Button.
    soft.set_theme_type_variation("SoftButton");
    auto& tiny = root.add_child(std::make_unique<Button>());
    tiny.set_theme_type_variation("TinySoftButton");

    EXPECT_EQ(plain.get_theme_color("font_color"), BLUE);
    EXPECT_EQ(soft.get_theme_color("font_color"), RED);
    EXPECT_EQ(soft.get_theme_color("font_hover_color"), GREY) << "missing in the variation: from its base";
    EXPECT_EQ(tiny.get_theme_color("font_color"), RED) << "a variation of a variation";
    EXPECT_EQ(tiny.get_theme_font_size(), 9);
}

TEST_F(ThemeTest, OverridesBeatThemesAndCanBeRemoved) {
    auto theme = std::make_shared<Theme>();
    theme->set_color("font_color", "Label", RED);
    auto& root = add(std::make_unique<Control>());
    root.set_theme(theme);
    auto& label = root.add_child(std::make_unique<Label>());
    label.add_theme_color_override("font_color", GREEN);
    // The theme has no outline_size for Label, so this override stands alone, while the colour
    // override above covers an existing item.
    label.add_theme_constant_override("outline_size", 4);
    EXPECT_EQ(label.get_theme_color("font_color"), GREEN);
    EXPECT_EQ(label.get_theme_constant("outline_size"), 4);
    EXPECT_TRUE(label.has_theme_override(Theme::Kind::Color, "font_color"));
    // An override is identified by kind and name together. Removing it uncovers the theme's value
    // again, so GREEN gives way to RED.
    label.remove_theme_override(Theme::Kind::Color, "font_color");
    EXPECT_FALSE(label.has_theme_override(Theme::Kind::Color, "font_color"));
    EXPECT_EQ(label.get_theme_color("font_color"), RED);
}

// A look no screen shows costs nothing: its icon is made at the first lookup, once.
TEST_F(ThemeTest, AnIconMakerRunsAtTheFirstLookupOnly) {
    auto theme = std::make_shared<Theme>();
    int made = 0;
    // Returns an empty texture, so an empty result has to count as made. If it were taken as not
    // made yet, the second lookup of checked would raise the count to 2.
    auto maker = [&made] {
        ++made;
        return TextureRef{};
    };
    theme->set_icon_maker("checked", "CheckBox", maker);
    theme->set_icon_maker("unchecked", "CheckBox", maker);
    // The three items share one counter, so a count of 1 after the lookup of checked also shows
    // that the makers of the other two were left alone.
    theme->set_icon_maker("arrow", "OptionButton", maker);
    EXPECT_EQ(made, 0);
    auto& root = add(std::make_unique<Control>());
    root.set_theme(theme);
    auto& box = root.add_child(std::make_unique<CheckBox>());
    box.get_theme_icon("checked");
    EXPECT_EQ(made, 1);
    box.get_theme_icon("checked");
    // Asks the theme directly, without a control. The pointer tells whether the item exists, not
    // whether its icon is filled: it is non-null here although the maker gave an empty texture.
    EXPECT_NE(theme->find<Theme::Kind::Icon>("checked", "CheckBox"), nullptr);
    EXPECT_EQ(made, 1);
    // An icon set or cleared in its place means the maker never runs.
    theme->set_icon("unchecked", "CheckBox", nullptr);
    theme->clear<Theme::Kind::Icon>("arrow", "OptionButton");
    box.get_theme_icon("unchecked");
    // A cleared item is gone, so the pointer is null, unlike the one for checked, whose icon is
    // empty but present.
    EXPECT_EQ(theme->find<Theme::Kind::Icon>("arrow", "OptionButton"), nullptr);
    EXPECT_EQ(made, 1);
}

TEST_F(ThemeTest, ProjectDefaultComesAfterTheTreeAndBeforeTheEngineLook) {
    auto project = std::make_shared<Theme>();
    project->set_color("font_color", "Label", GREY);
    project->set_color("font_outline_color", "Label", BLUE);
    Theme::set_project_default(project);
    auto screen_theme = std::make_shared<Theme>();
    screen_theme->set_color("font_color", "Label", RED);
    auto& screen = add(std::make_unique<Control>());
    auto& label = screen.add_child(std::make_unique<Label>());
    // No control in the tree has a theme yet, so the project default answers.
    EXPECT_EQ(label.get_theme_color("font_color"), GREY);
    // Attached after the label has been asked once, so the new theme has to displace the earlier
    // answer. It has no font_outline_color, and that one still comes from the project default.
    screen.set_theme(screen_theme);
    EXPECT_EQ(label.get_theme_color("font_color"), RED);
    EXPECT_EQ(label.get_theme_color("font_outline_color"), BLUE);
}

TEST_F(ThemeTest, DefaultFontAndSizeOfTheNearestThemeThatHasThem) {
    // Either family will do. With neither installed the test stops at the assertion, before the
    // font is dereferenced.
    std::optional<Font> font = Font::first_system({"DejaVu Sans", "Noto Sans"});
    ASSERT_TRUE(font);
    auto outer = std::make_shared<Theme>();
    outer->set_default_font(font);
    outer->set_default_font_size(31);
    auto inner = std::make_shared<Theme>();  // no font of its own
    auto& a = add(std::make_unique<Control>());
    a.set_theme(outer);
    auto& b = a.add_child(std::make_unique<Control>());
    // The theme nearest to the label has neither a default font nor a default size, so the search
    // must go on to outer for both instead of stopping at the first theme it meets.
    b.set_theme(inner);
    auto& label = b.add_child(std::make_unique<Label>());
    ASSERT_TRUE(label.get_theme_font());
    EXPECT_EQ(*label.get_theme_font(), *font);
    EXPECT_EQ(label.get_theme_font_size(), 31);
    Font bold = font->with_weight(700);
    // Goes into the inner theme after the label has already used the default font; the item called
    // font is what get_theme_font() reads without a name.
    inner->set_font("font", "Label", bold);
    EXPECT_EQ(*label.get_theme_font(), bold) << "a type's own font beats any default";
}

TEST_F(ThemeTest, ADropDownTakesTheThemesOfTheControlItBelongsTo) {
    auto theme = std::make_shared<Theme>();
    theme->set_color("font_color", "Label", RED);
    auto& screen = add(std::make_unique<Control>());
    screen.set_theme(theme);
    auto& owner = screen.add_child(std::make_unique<Control>());
    // Hangs directly under the tree's root, so screen is not among its ancestors and screen's
    // theme is out of reach.
    auto& floating = tree.root().add_child(std::make_unique<Label>());
    EXPECT_NE(floating.get_theme_color("font_color"), RED);
    // The lookup now continues at owner, which has no theme itself, and from there at its parent
    // screen, where RED is found. The label's place in the tree does not change.
    floating.set_theme_owner(&owner);
    EXPECT_EQ(floating.get_theme_color("font_color"), RED);
}

}  // namespace
}  // namespace engine::test
