// The theme's palette, fonts, control looks and helpers.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "tests/support/kit_fixture.h"

namespace {

using kit_test::KitTest;

// Rounds each channel to the nearest of 256 steps, so 0.5 becomes 127.5 and then 128. Comparing
// bytes keeps tiny float differences out of the shade tests. Channels must lie between 0 and 1 to
// fit a byte.
engine::Rgba8 to8(const engine::Color& c) {
    auto q = [](float v) { return uint8_t(std::lround(v * 255)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

TEST(UIThemeFormat, GroupThousands) {
    // The cases sit on the edges of grouping: three digits take no comma, four take one, and the
    // sign does not count as a digit. INT64_MIN has no positive counterpart in 64 bits, so simply
    // negating the number would overflow.
    struct Case {
        int64_t n;
        const char* text;
    } cases[] = {{0, "0"},          {42, "42"},          {999, "999"},
                 {1327, "1,327"},   {105630, "105,630"}, {1000000, "1,000,000"},
                 {-1327, "-1,327"}, {-5, "-5"},          {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) EXPECT_EQ(UITheme::group_thousands(c.n), c.text) << c.n;
}

TEST(UIThemeFormat, MonthDayIsTheUtcDate) {
    // Zero and negative times count as no date and give an empty text.
    EXPECT_EQ(UITheme::format_month_day(0), "");
    EXPECT_EQ(UITheme::format_month_day(-86400), "");
    EXPECT_EQ(UITheme::format_month_day(1782648000), "06/28");  // 2026-06-28 12:00 UTC
    // 23:30 UTC on 31 December is already the next day east of UTC: the UTC date counts.
    setenv("TZ", "Pacific/Kiritimati", 1);
    // The C library reads TZ again only when told to. In this zone, 14 hours ahead, the clock
    // already shows 13:30 on 1 January, so a local date would come out as 01/01.
    tzset();
    EXPECT_EQ(UITheme::format_month_day(1798759800), "12/31");
    // The zone is removed and read again so that later tests in this process do not run on it.
    unsetenv("TZ");
    tzset();
}

// cover_src returns the part of the source that fills the target without distortion: one side is
// used whole, and the other is cut equally at both ends.
TEST(UIThemeFormat, CoverSource) {
    using engine::Rect2;
    EXPECT_EQ(UITheme::cover_src({1080, 1920}, {540, 960}), (Rect2{{0, 0}, {1080, 1920}}));
    // The target is narrower in shape than the source, so the full height stays. The width becomes
    // 540 * 1920 / 1170 = 886.2, with 96.9 cut from each side.
    Rect2 tall = UITheme::cover_src({1080, 1920}, {540, 1170});
    EXPECT_FLOAT_EQ(tall.size.y, 1920);
    EXPECT_NEAR(tall.position.x, (1080 - tall.size.x) / 2, 1e-3);
    EXPECT_NEAR(tall.size.x, 540 * 1920 / 1170.0, 1e-2);
    // Here the full width stays and the height becomes 1080 * 540 / 960 = 607.5, starting at
    // 656.25.
    Rect2 wide = UITheme::cover_src({1080, 1920}, {960, 540});
    EXPECT_FLOAT_EQ(wide.size.x, 1080);
    EXPECT_NEAR(wide.position.y, (1920 - wide.size.y) / 2, 1e-3);
    // A target without width has no shape to match, so the whole source is returned.
    EXPECT_EQ(UITheme::cover_src({1080, 1920}, {0, 960}), (Rect2{{0, 0}, {1080, 1920}}));
}

TEST(UIThemePalette, DerivedShades) {
    EXPECT_EQ(to8(UITheme::lightened(UITheme::CORAL, 0.06f)), (engine::Rgba8{0xff, 0x85, 0x74, 0xff}));
    // Darkening by 0.06 scales each channel by 0.94: a full red of 255 gives 239.7, which rounds
    // to f0.
    EXPECT_EQ(to8(UITheme::darkened(UITheme::CORAL, 0.06f)), (engine::Rgba8{0xf0, 0x76, 0x65, 0xff}));
    // Darkening changes the colour but leaves the transparency alone, so the alpha stays at 0.35
    // even when darkened by half.
    EXPECT_FLOAT_EQ(UITheme::darkened(UITheme::WOOD_LIP, 0.5f).a, 0.35f);
}

TEST_F(KitTest, ThemeFontsAreTheHeavyWeight) {
    auto theme = UITheme::build();
    ASSERT_TRUE(theme->default_font());
    EXPECT_EQ(theme->default_font()->weight(), 1000);
    EXPECT_EQ(theme->default_font_size(), 20);
    auto& chip_name = add(std::make_unique<engine::Label>("X"));
    chip_name.set_theme_type_variation("ChipName");
    auto& button = add(std::make_unique<engine::Button>("Go"));
    // The label gets its font through a type variation and the button through its own type, so
    // both ways of looking it up must reach the heavy weight.
    for (const engine::Control* c :
         {static_cast<engine::Control*>(&chip_name), static_cast<engine::Control*>(&button)}) {
        auto font = c->get_theme_font();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->weight(), 1000);
    }
    EXPECT_EQ(chip_name.get_theme_font_size(), 12);
    EXPECT_EQ(chip_name.get_theme_color("font_color"), UITheme::CHIP_MUTED);
    EXPECT_EQ(UITheme::bold_font()->weight(), 1000);
}

TEST_F(KitTest, ThemeLooks) {
    auto& panel = add(std::make_unique<engine::PanelContainer>());
    // flat() gives nothing for a box of another kind, so it is asserted before its colour is read.
    ASSERT_TRUE(panel.get_theme_stylebox("panel").flat());
    EXPECT_EQ(panel.get_theme_stylebox("panel").flat()->bg_color, UITheme::CREAM);
    auto& button = add(std::make_unique<engine::Button>("Go"));
    ASSERT_TRUE(button.get_theme_stylebox("normal").flat());
    EXPECT_EQ(button.get_theme_stylebox("normal").flat()->bg_color, UITheme::CORAL);
    EXPECT_EQ(button.get_theme_color("font_color"), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(button.get_theme_font_size(), 22);
    // A pressed button's shadow shrinks from 4 pixels to 1.
    EXPECT_EQ(button.get_theme_stylebox("normal").flat()->shadow_offset.y, 4);
    EXPECT_EQ(button.get_theme_stylebox("pressed").flat()->shadow_offset.y, 1);
    // The same button changes its look through the variation alone, so a style cached from before
    // the change would show up here as coral.
    button.set_theme_type_variation("SoftButton");
    EXPECT_EQ(button.get_theme_stylebox("normal").flat()->bg_color, UITheme::CREAM);
    EXPECT_EQ(button.get_theme_color("font_color"), UITheme::CORAL_DARK);

    auto& check = add(std::make_unique<engine::CheckBox>("Agree"));
    // Each state is looked up separately, so all six are tried. The box draws nothing but still
    // has a margin of 4, which the tick test further down relies on to find the icon.
    for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"}) {
        const engine::StyleBox& box = check.get_theme_stylebox(state);
        EXPECT_TRUE(box.is_empty()) << state;  // never the coral button body
        EXPECT_EQ(box.content_margin(), engine::Sides::all(4)) << state;
    }
    EXPECT_EQ(check.get_theme_color("icon_normal_color"), UITheme::CORAL);
    EXPECT_EQ(check.get_theme_color("font_disabled_color"), UITheme::CHIP_MUTED);
}

// Texts on a flat ground, from the theme's colours: 4.5:1, or 3:1 for large text.
TEST(UIThemePalette, TextsReadOnTheirFlatGrounds) {
    struct Case {
        const char* what;
        engine::Color text, ground;
        double floor;
    };
    // Each pair brings its own floor, because large bold names are allowed a lower contrast than
    // running text. The name is printed when a pair fails.
    for (const Case& c : {Case{"links", UITheme::LINK_INK, UITheme::CREAM, contrast::TEXT},
                          Case{"brown text", UITheme::TEXT_BROWN, UITheme::CREAM, contrast::TEXT},
                          Case{"muted names (24 bold)", UITheme::CHIP_MUTED, UITheme::CREAM, contrast::LARGE_TEXT}})
        EXPECT_GE(contrast::ratio(c.text, c.ground), c.floor) << c.what;
}

// A ticked box shows a tick: inside the box, ink that stands out from the coral fill,
// besides the fill itself; an unticked box shows neither.
TEST_F(KitTest, TickedCheckBoxShowsItsTick) {
    auto& check = add(std::make_unique<engine::CheckBox>(), {100, 100});
    const engine::Rect2 box = check.global_rect().grow(-4);  // the box icon inside the margins
    // Sets the state, lets a frame pass, draws the window and returns two whole percentages:
    // pixels like the coral fill and pixels that stand out from it.
    auto census = [&](bool ticked) {
        check.set_pressed(ticked);
        frame();
        const engine::Image picture = render({540, 960});
        const double fill = contrast::luminance(UITheme::CORAL);
        int filled = 0, tick = 0, total = 0;
        // The picture has two pixels for each layout unit, so positions are doubled. A further 8
        // pixels are left off each side to skip the icon's border. With the box at 104, sampling
        // starts at 216.
        for (int y = int(box.position.y * 2) + 8; y < int(box.end().y * 2) - 8; ++y)
            for (int x = int(box.position.x * 2) + 8; x < int(box.end().x * 2) - 8; ++x, ++total) {
                // Pixels are stored row by row with four bytes each, and the fourth is not needed
                // for luminance.
                const uint8_t* p = picture.data() + (size_t(y) * size_t(picture.width()) + size_t(x)) * 4;
                const double l = contrast::luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
                // Fill and tick are told apart by luminance and not by hue. A pixel between the
                // two limits, such as a blended edge, counts for neither but still counts in the
                // total.
                filled += contrast::ratio_of(l, fill) < 1.1;
                tick += contrast::ratio_of(l, fill) >= contrast::LARGE_TEXT;
            }
        // Whole-number division rounds down, so 9.9 percent is reported as 9 and misses a floor of
        // 10.
        return std::tuple{filled * 100 / total, tick * 100 / total};
    };
    auto [filled, tick] = census(true);
    EXPECT_GE(filled, 30) << "the coral fill";
    EXPECT_GE(tick, 10) << "the tick";
    // The same box unticked serves as the counter-check: it shows that the counts above come from
    // the tick and its fill, not from the frame or the backdrop.
    auto [unticked_fill, unticked_tick] = census(false);
    EXPECT_LT(unticked_fill, 5);
    EXPECT_LT(unticked_tick, 5);
}

TEST_F(KitTest, FitLabelFont) {
    auto& label = add(std::make_unique<engine::Label>("Hello there"));
    label.add_theme_constant_override("outline_size", 4);
    // The arguments after the label are the width to fit, the largest size and the smallest. With
    // ample room the largest is taken.
    UITheme::fit_label_font(label, 1000, 36, 24);
    EXPECT_EQ(label.get_theme_font_size(), 36);
    // Nothing fits into 10, yet the size stops at the smallest allowed, so the text may still be
    // wider than asked.
    UITheme::fit_label_font(label, 10, 36, 24);
    EXPECT_EQ(label.get_theme_font_size(), 24);
    // The largest size whose text plus outline fits.
    auto font = label.get_theme_font();
    // The outline of 4 adds to both sides, hence 8. This width is exactly what size 30 needs, so
    // any larger size would be too wide.
    float width = font->measure(30, "Hello there").x + 8;
    UITheme::fit_label_font(label, width, 36, 24);
    EXPECT_EQ(label.get_theme_font_size(), 30);
    UITheme::fit_label_font(label, 0, 36, 24);  // no width: untouched
    EXPECT_EQ(label.get_theme_font_size(), 30);
}

TEST_F(KitTest, CenterOverlayCentresOnTheParent) {
    auto& parent = add(std::make_unique<engine::Control>(), {0, 0}, {540, 960});
    auto& child = parent.add_child(std::make_unique<engine::Control>());
    child.set_custom_minimum_size({388, 245});
    // The child is 388 by 245, so centring puts its left edge at 76 and its top at 357.5. The
    // tolerance of half a unit allows for rounding to whole positions.
    UITheme::center_overlay(child);
    frame();
    EXPECT_NEAR(child.rect().center().x, 270, 0.5);
    EXPECT_NEAR(child.rect().center().y, 480, 0.5);
}

TEST_F(KitTest, FrameStylesScaleTheirArt) {
    engine::StyleBox frame = UITheme::intro_frame_style();
    ASSERT_TRUE(frame.texture());
    const engine::NinePatch& patch = frame.texture()->patch;
    EXPECT_EQ(patch.texture->width(), 480);
    // The art is shrunk to 480 wide, and margins measured on the source shrink by the same factor.
    // The extra 8 of content padding is added afterwards and is not scaled.
    float k = 480.0f / engine::Image::load(UITheme::INTRO_FRAME_PATH)->width();
    EXPECT_NEAR(patch.margin.top, 194 * k, 1e-3);
    EXPECT_NEAR(patch.content_margin.top, 194 * k + 8, 1e-3);
    EXPECT_NEAR(patch.content_margin.right, 48 * k + 8, 1e-3);

    engine::StyleBox field = UITheme::input_frame_style(60, 40);
    ASSERT_TRUE(field.texture());
    EXPECT_EQ(field.texture()->patch.texture->height(), 60);
    // Only the left and right ends are kept from stretching, each half the field's height of 60.
    // Top and bottom need no margin because the art already has the field's height.
    EXPECT_EQ(field.texture()->patch.margin, (engine::Sides{30, 0, 30, 0}));
    float kf = 60.0f / engine::Image::load(UITheme::INPUT_FRAME_PATH)->height();
    // The right side has the scaled art margin, a fixed 10 and the 40 passed in as extra room.
    // Only the first part depends on the art.
    EXPECT_NEAR(field.content_margin().right, 58 * kf + 10 + 40, 1e-3);
}

TEST_F(KitTest, IconsKeepTheirAspect) {
    auto coin = UITheme::icon_tex(UITheme::COIN_PATH, 40);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->height(), 40);
    auto source = engine::Image::load(UITheme::COIN_PATH);
    // Whole-number division rounds the width down: a source of 100 by 300 becomes 13 by 40. The
    // lower limit of 1 keeps very narrow art from vanishing.
    EXPECT_EQ(coin->width(), std::max(1, source->width() * 40 / source->height()));
    // A file that cannot be found gives a null texture, so callers have to check before using it.
    EXPECT_EQ(UITheme::icon_tex("assets/ui/missing.png", 40), nullptr);
    auto icon = UITheme::icon(UITheme::ICON_STAR, 32);
    EXPECT_EQ(icon->custom_minimum_size(), (engine::Vec2{32, 32}));
    // An icon lets the pointer through, so a tap on it reaches the control it decorates.
    EXPECT_EQ(icon->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
}

TEST_F(KitTest, ChineseTextUsesThePackagedSubset) {
    auto bold = UITheme::bold_font();
    ASSERT_TRUE(bold);
    engine::TextLayout layout = bold->layout(24, "开始");
    // With no glyphs the loop below would pass without checking anything.
    ASSERT_FALSE(layout.glyphs.empty());
    for (const engine::PlacedGlyph& g : layout.glyphs) {
        // Each glyph names its font by an index into the layout's own list. Glyph 0 is the one a
        // font draws for a missing character, so it must not occur.
        const engine::Font& used = layout.fonts[size_t(g.font)];
        EXPECT_NE(g.glyph, 0u);
        EXPECT_EQ(used.family(), UITheme::cjk_font()->family());
    }
}

}  // namespace

namespace {

TEST_F(KitTest, SmallControlsAndGlyphs) {
    auto close = UITheme::close_button();
    EXPECT_EQ(close->text(), "✕");
    EXPECT_EQ(close->custom_minimum_size(), (engine::Vec2{30, 30}));
    // The close button takes no keyboard focus, so pressing it does not move the focus away from
    // another control.
    EXPECT_EQ(close->focus_mode(), engine::Control::FocusMode::None);
    EXPECT_EQ(close->get_theme_color("font_color"), UITheme::CORAL);
    EXPECT_EQ(close->get_theme_color("font_hover_color"), UITheme::CORAL_DARK);
    EXPECT_EQ(close->get_theme_stylebox("hover").flat()->bg_color, UITheme::CREAM);

    engine::ScrollBar bar(true);
    UITheme::style_scrollbar(bar);
    EXPECT_EQ(bar.get_theme_stylebox("scroll").flat()->bg_color, UITheme::CREAM_SUNK);
    EXPECT_EQ(bar.get_theme_stylebox("grabber_pressed").flat()->bg_color, UITheme::TEXT_SECONDARY);

    auto divider = UITheme::divider();
    ASSERT_TRUE(divider->texture());
    EXPECT_EQ(divider->custom_minimum_size().y, 26);

    auto theme = UITheme::build();
    const engine::TextureRef* arrow = theme->find<engine::Theme::Kind::Icon>("arrow", "OptionButton");
    // Two things can be absent: the theme's entry, and the texture the entry refers to. Both are
    // checked before the double dereference.
    ASSERT_TRUE(arrow && *arrow);
    EXPECT_EQ((*arrow)->width(), 20);
    const engine::TextureRef* check = theme->find<engine::Theme::Kind::Icon>("radio_checked", "PopupMenu");
    ASSERT_TRUE(check && *check);
    EXPECT_EQ((*check)->width(), 22);
}

}  // namespace
