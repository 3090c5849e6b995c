// Composite screens drawn through the real renderer off-screen: a panel of buttons in
// each state, a form of fields, and a scrolled list. Each is saved to SCREENSHOT_DIR and
// checked at a few pixels whose colour only the right layout and look give.

#include <gtest/gtest.h>

#include "tests/support/render_fixture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/rich_text_label.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/spin_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/tree_renderer.h"

namespace engine::test {
namespace {

const Color CREAM = Color::hex(0xfff7e8), CORAL = Color::hex(0xff7d6b), CORAL_DARK = Color::hex(0xe85f4d);
const Color BROWN = Color::hex(0x6b4a3f), MUTED = Color::hex(0x9c7567), BACKDROP = Color::hex(0xf4e5da);

// Turns a colour of floats into the bytes an image holds, clamping first so that values outside
// 0..1 cannot wrap round. Rounding is to the nearest: 0.35 gives 89.25 and so 89, while 0.5 gives
// 127.5 and so 128.
Rgba8 rgba8(const Color& c) {
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// A button body standing on a darker edge that shows depth units below it. The same depth is added
// to the bottom margin, 12 for depth 4 and 9 for depth 1, so the content is kept clear of that
// edge.
StyleBoxFlat raised(Color fill, float depth) {
    return {.bg_color = fill,
            .corner_radius = Corners::all(14),
            .shadow_color = CORAL_DARK,
            .shadow_size = 0,
            .shadow_offset = {0, depth},
            .content_margin = {20, 8, 20, 8 + depth}};
}

// A candy look like the game's, enough to show every item the controls read.
std::shared_ptr<Theme> candy_theme() {
    auto t = std::make_shared<Theme>();
    // The font is whichever of these the system has, so glyph shapes and widths can differ between
    // machines. The tests therefore look at fills, borders and amounts of ink, not at exact glyph
    // pixels.
    t->set_default_font(Font::first_system({"Noto Sans", "DejaVu Sans"}));
    t->set_default_font_size(18);
    t->set_color("font_color", "Label", BROWN);
    t->set_stylebox("panel", "PanelContainer",
                    StyleBoxFlat{.bg_color = CREAM,
                                 .corner_radius = Corners::all(20),
                                 .border_width = Sides::all(3),
                                 .border_color = Color::hex(0xffe2d6),
                                 .shadow_color = Color::hex(0xf0cbbd),
                                 .shadow_size = 4,
                                 .shadow_offset = {0, 4},
                                 .content_margin = Sides::all(16)});
    t->set_stylebox("normal", "Button", raised(CORAL, 4));
    t->set_stylebox("hover", "Button", raised(Color::hex(0xff8574), 4));
    // The depth falls from 4 to 1 while the button is down, which makes it look pushed in.
    t->set_stylebox("pressed", "Button", raised(Color::hex(0xf07665), 1));
    t->set_stylebox("hover_pressed", "Button", raised(Color::hex(0xf07665), 1));
    t->set_stylebox("disabled", "Button", raised(Color::hex(0xd8c4bc), 4));
    // The fill is fully transparent, so the ring is drawn without hiding the body under it. The
    // button test reads both, the ring at its edge and the coral body further in.
    t->set_stylebox("focus", "Button",
                    StyleBoxFlat{.bg_color = {0, 0, 0, 0},
                                 .corner_radius = Corners::all(14),
                                 .border_width = Sides::all(2),
                                 .border_color = BROWN});
    for (const char* name :
         {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color", "font_focus_color"})
        t->set_color(name, "Button", Color{1, 1, 1, 1});
    t->set_color("font_disabled_color", "Button", MUTED);
    // One margin for every state keeps the check box from changing size or shifting its text as
    // its state changes.
    const StyleBox bare = StyleBox::empty(Sides::all(4));
    for (const char* name : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
        t->set_stylebox(name, "CheckBox", bare);
    for (const char* name :
         {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color", "font_focus_color"})
        t->set_color(name, "CheckBox", BROWN);
    t->set_color("icon_pressed_color", "CheckBox", CORAL);
    t->set_color("icon_hover_pressed_color", "CheckBox", CORAL);
    t->set_constant("check_size", "CheckBox", 22);
    const StyleBoxFlat field{.bg_color = Color{1, 1, 1, 1},
                             .corner_radius = Corners::all(12),
                             .border_width = Sides::all(2),
                             .border_color = Color::hex(0xffe2d6),
                             .content_margin = {14, 8, 14, 8}};
    // Only the border colour differs from the normal box. Margins and border width stay the same,
    // so taking the focus does not move the text.
    StyleBoxFlat focused = field;
    focused.border_color = CORAL;
    t->set_stylebox("normal", "LineEdit", field);
    t->set_stylebox("focus", "LineEdit", focused);
    t->set_color("font_color", "LineEdit", BROWN);
    t->set_color("caret_color", "LineEdit", BROWN);
    t->set_color("font_placeholder_color", "LineEdit", MUTED);
    t->set_color("selection_color", "LineEdit", CORAL.with_alpha(0.35f));
    t->set_stylebox("panel", "PopupMenu",
                    StyleBoxFlat{.bg_color = CREAM,
                                 .corner_radius = Corners::all(12),
                                 .border_width = Sides::all(2),
                                 .border_color = Color::hex(0xffe2d6),
                                 .content_margin = Sides::all(6)});
    // Translucent, so the cream panel shows through. An even blend lowers blue from 232 to about
    // 232 x 0.82 + 107 x 0.18 = 210, the difference the drop-down test looks for.
    t->set_stylebox("hover", "PopupMenu",
                    StyleBoxFlat{.bg_color = CORAL.with_alpha(0.18f), .corner_radius = Corners::all(8)});
    t->set_color("font_color", "PopupMenu", BROWN);
    t->set_color("font_hover_color", "PopupMenu", CORAL_DARK);
    t->set_color("default_color", "RichTextLabel", BROWN);
    t->set_color("link_color", "RichTextLabel", CORAL_DARK);
    // A label takes this look by naming Title as its type variation, as the heading of the button
    // panel does.
    t->set_type_variation("Title", "Label");
    t->set_font_size("font_size", "Title", 28);
    t->set_color("font_color", "Title", Color{1, 1, 1, 1});
    t->set_color("font_outline_color", "Title", BROWN);
    t->set_constant("outline_size", "Title", 6);
    // The track has the backdrop's own colour, so on the bare backdrop only the grabber stands
    // out.
    t->set_stylebox("scroll", "VScrollBar", StyleBoxFlat{.bg_color = BACKDROP, .corner_radius = Corners::all(4)});
    t->set_stylebox("grabber", "VScrollBar",
                    StyleBoxFlat{.bg_color = Color::hex(0xc88854), .corner_radius = Corners::all(4)});
    return t;
}

class ScreenRenderTest : public RenderTest {
protected:
    // The size of the tree and of the rendered image alike, so one unit is one pixel and a
    // control's global position can be used directly to read the image.
    static constexpr int W = 360, H = 480;

    // A full-size backdrop with the candy theme; the screen is built inside it.
    Control& screen() {
        auto& root = tree.root().add_child(std::make_unique<Panel>());
        root.set_theme(candy_theme());
        root.add_theme_stylebox_override("panel", StyleBoxFlat{.bg_color = BACKDROP});
        root.set_anchors_and_offsets_preset(Control::Preset::FullRect);
        return root;
    }
    // Lays the tree out, then renders it into an image of W x H. It advances the tree by two
    // frames, so anything that depends on time moves on by 1/30 s before the picture is taken.
    Image draw(const std::string& name) {
        tree.update(1.0 / 60);
        tree.update(1.0 / 60);  // wrapped texts settle their height in the second layout
        return render("ui_" + name, W, H, [&](Canvas& canvas) { render_tree(tree.root(), canvas); });
    }
    // Button 0 with a Drag is a pointer moving with nothing held, which is how the tests hover
    // over a control.
    void input(PointerEvent::Type type, Vec2 at, int button = 1) {
        tree.input(PointerEvent{.type = type, .position = at, .button = button});
    }

    SceneTree tree{{float(W), float(H)}};
};

// Translation is off so that the text is drawn exactly as given. The minimum leaves the width to
// the parent and makes the height at least 48, and the pixel offsets in the button test count on
// that height.
Button& add_button(Control& parent, const char* text) {
    auto& b = parent.add_child(std::make_unique<Button>(text));
    b.set_auto_translate(false);
    b.set_custom_minimum_size({0, 48});
    return b;
}

TEST_F(ScreenRenderTest, PanelOfButtonsInEveryState) {
    Control& root = screen();
    auto& center = root.add_child(std::make_unique<PanelContainer>());
    center.set_anchors_and_offsets_preset(Control::Preset::FullRect, 20);
    auto& column = center.add_child(std::make_unique<VBoxContainer>());
    column.add_theme_constant_override("separation", 12);
    auto& title = column.add_child(std::make_unique<Label>("Buttons"));
    title.set_theme_type_variation("Title");
    title.set_auto_translate(false);
    title.set_horizontal_alignment(Label::HAlign::Center);
    add_button(column, "Normal");
    Button& hover = add_button(column, "Hover");
    Button& pressed = add_button(column, "Pressed");
    Button& disabled = add_button(column, "Disabled");
    disabled.set_disabled(true);
    Button& focused = add_button(column, "Focused");
    auto& icons = column.add_child(std::make_unique<HBoxContainer>());
    // Twice as wide as high, while the cells below are 60 x 40, so the stretch modes come out
    // differently: keeping its shape, the picture is 60 x 30 when it fits inside and 80 x 40 when
    // it covers. Without filtering the squares keep hard edges.
    TextureRef checker = make_texture(8, 4,
                                      [](int x, int y) {
                                          return (x + y) % 2 ? Rgba8{107, 74, 63, 255} : Rgba8{246, 185, 59, 255};
                                      },
                                      {.filter = false});
    for (auto mode : {TextureRect::Stretch::Scale, TextureRect::Stretch::Tile, TextureRect::Stretch::KeepAspectCentered,
                      TextureRect::Stretch::KeepAspectCovered}) {
        auto& icon = icons.add_child(std::make_unique<TextureRect>(checker));
        icon.set_stretch_mode(mode);
        // The texture's own 8 x 4 is left out of the sizing, so the minimum below decides the
        // cell.
        icon.set_ignore_texture_size(true);
        icon.set_custom_minimum_size({60, 40});
    }
    // The positions read next exist only after a layout; before it the centres would not be where
    // the buttons end up.
    tree.update(1.0 / 60);
    input(PointerEvent::Type::Drag, hover.global_rect().center(), 0);
    // A second pointer does the pressing, so the first can go on hovering over another button and
    // both states appear in one picture. It is not released, which keeps the button down while the
    // image is drawn.
    tree.input(
        PointerEvent{.type = PointerEvent::Type::Press, .position = pressed.global_rect().center(), .pointer = 1});
    // Taken after the press, so that a press that moves the focus cannot leave it on another
    // button.
    focused.grab_focus();
    Image image = draw("panel_buttons");

    // Reads the pixel at an offset from the button's top left corner. The rectangle is read after
    // drawing, so it is the one the image shows.
    auto pixel = [&](Button& b, Vec2 offset) {
        Vec2 p = b.global_rect().position + offset;
        return image.pixel(int(p.x), int(p.y));
    };
    // Six units in is past the 2-unit ring and short of the text, which starts after a margin of
    // 20; 24 down is half of the minimum height.
    EXPECT_TRUE(near_pixel(pixel(focused, {6, 24}), rgba8(CORAL), 6)) << "focused: the normal body under a brown ring";
    // Twenty down is below the corner's radius of 14, so the pixel six units in lies on the plain
    // fill and the tolerance can be small.
    EXPECT_TRUE(near_pixel(pixel(hover, {6, 20}), rgba8(Color::hex(0xff8574)), 4));
    EXPECT_TRUE(near_pixel(pixel(pressed, {6, 20}), rgba8(Color::hex(0xf07665)), 4));
    EXPECT_TRUE(near_pixel(pixel(disabled, {6, 20}), rgba8(Color::hex(0xd8c4bc)), 4));
    // One unit in falls within the 2-unit ring. The wide tolerance allows for smoothing at its
    // edge.
    EXPECT_TRUE(near_pixel(pixel(focused, {1, 24}), rgba8(BROWN), 40)) << "the focus ring";
}

TEST_F(ScreenRenderTest, FormWithFieldsChecksAndADropDown) {
    Control& root = screen();
    auto& panel = root.add_child(std::make_unique<PanelContainer>());
    panel.set_anchors_and_offsets_preset(Control::Preset::FullRect, 16);
    auto& column = panel.add_child(std::make_unique<VBoxContainer>());
    column.add_theme_constant_override("separation", 10);
    auto& email = column.add_child(std::make_unique<LineEdit>());
    email.set_text("kitty@example.com");
    auto& password = column.add_child(std::make_unique<LineEdit>());
    password.set_secret(true);
    password.set_text("secret");
    auto& empty = column.add_child(std::make_unique<LineEdit>());
    empty.set_placeholder("Your name");
    auto& on = column.add_child(std::make_unique<CheckBox>("Sound on"));
    on.set_pressed(true);
    column.add_child(std::make_unique<CheckBox>("Music on"));
    auto& spin = column.add_child(std::make_unique<SpinBox>());
    spin.set_range(1, 99);
    spin.set_value(42);
    auto& rich = column.add_child(std::make_unique<RichTextLabel>());
    // Two links, which link_rects() below numbers 0 and 1 in the order they stand in the text.
    rich.set_text("I accept the [url=terms]terms[/url] and the [url=privacy]privacy policy[/url].");
    auto& option = column.add_child(std::make_unique<OptionButton>());
    for (const char* name : {"English", "Deutsch", "Español"}) option.add_item(name);
    tree.update(1.0 / 60);
    // The field needs the focus for its coral border and a selection for the tint; both are
    // checked in the image.
    email.grab_focus();
    email.select_all();
    Image image = draw("form");

    // Eighteen is the left margin of 14 and four units into the selected text, at half the height.
    Vec2 sel = email.global_rect().position + Vec2{18, email.size().y / 2};
    Rgba8 selected = image.pixel(int(sel.x), int(sel.y));
    // White under coral at 0.35 keeps red at 255 and brings blue to about 203, a gap of 52. An
    // unselected white field has no gap at all.
    EXPECT_GT(selected.r, selected.b + 40) << "the selection tints the focused field coral";
    // Halfway along the top edge and one unit down, inside the 2-unit border and far from the
    // rounded corners.
    Vec2 edge = email.global_rect().position + Vec2{email.size().x / 2, 1};
    EXPECT_TRUE(near_pixel(image.pixel(int(edge.x), int(edge.y)), rgba8(CORAL), 40)) << "the focus border";
    for (int link = 0; link < 2; ++link) {
        std::vector<Rect2> rects = rich.link_rects(link);
        // A link may have several rectangles and the last is used below; back() on an empty vector
        // is undefined, so the test must stop here if there are none.
        ASSERT_FALSE(rects.empty());
        // The link's rectangle is in the label's own coordinates and has to be made global before
        // it can index the image.
        Rect2 box{rich.to_global(rects.back().position), rects.back().size};
        int coral_ink = 0;
        for (int y = int(box.position.y); y < int(box.end().y); ++y)
            for (int x = int(box.position.x); x < int(box.end().x); ++x) {
                Rgba8 p = image.pixel(x, y);
                // Passes the link colour (232, 95, 77) and its stronger edge pixels. The brown
                // text fails on red, at 107, and the cream panel fails on green, at 247.
                coral_ink += p.r > 200 && p.g < 140 && p.b < 120 ? 1 : 0;
            }
        EXPECT_GT(coral_ink, 20) << "link " << link << " is drawn in the link colour";
    }

    input(PointerEvent::Type::Press, option.global_rect().center());
    input(PointerEvent::Type::Release, option.global_rect().center());
    // The popup needs a layout before its item rectangles can be used to aim the pointer.
    tree.update(1.0 / 60);
    // The next line dereferences the popup, so a missing one has to end the test here.
    ASSERT_TRUE(option.popup());
    PopupMenu& menu = *option.popup();
    input(PointerEvent::Type::Drag, menu.to_global(menu.item_rect(1).center()), 0);
    Image open = draw("form_menu");
    // Three units in from the corner is clear of the text yet still inside the rounded highlight:
    // the point is about 7.1 from the centre of the corner's arc, whose radius is 8.
    Vec2 hovered = menu.to_global(menu.item_rect(1).position + Vec2{3, 3});
    Vec2 plain = menu.to_global(menu.item_rect(0).position + Vec2{3, 3});
    EXPECT_LT(open.pixel(int(hovered.x), int(hovered.y)).b, open.pixel(int(plain.x), int(plain.y)).b)
        << "the hovered item is tinted coral over the cream panel";
}

TEST_F(ScreenRenderTest, ScrolledListIsClippedToItsView) {
    Control& root = screen();
    auto& margin = root.add_child(std::make_unique<MarginContainer>());
    margin.set_anchors_and_offsets_preset(Control::Preset::FullRect);
    // Leaves a strip of 40 units of bare backdrop on every side. A row that escaped the clipping
    // would show up there.
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        margin.add_theme_constant_override(side, 40);
    auto& scroll = margin.add_child(std::make_unique<ScrollContainer>());
    scroll.set_horizontal_scroll_mode(ScrollContainer::ScrollMode::Disabled);
    auto& list = scroll.add_child(std::make_unique<VBoxContainer>());
    list.set_size_flags_horizontal(Control::SIZE_EXPAND_FILL);
    list.add_theme_constant_override("separation", 8);
    // Twelve rows of 48 with eleven gaps of 8 make 664 units against a view of 400, so there are
    // 264 to scroll. The temporary string lives to the end of the statement, which keeps c_str()
    // valid through the call.
    for (int i = 0; i < 12; ++i) add_button(list, ("Level " + std::to_string(i + 1)).c_str()).set_auto_translate(false);
    // The list has to get its height first, for that is what gives the scroll position a range in
    // which 100 is valid.
    tree.update(1.0 / 60);
    scroll.set_scroll_vertical(100);
    Image image = draw("scroll_list");

    // Scrolled by 100, the second row would span y -4 to 44 and so cover y 20 if it were not
    // clipped.
    EXPECT_TRUE(near_pixel(image.pixel(W / 2, 20), rgba8(BACKDROP), 2)) << "rows scrolled above the view are clipped";
    // Here y 460 is 520 in the content, within the tenth row (504..552), so this too would show a
    // row if the view did not clip.
    EXPECT_TRUE(near_pixel(image.pixel(W / 2, H - 20), rgba8(BACKDROP), 2)) << "and so are rows below it";
    Rect2 bar = scroll.v_scroll_bar().global_rect();
    EXPECT_GT(bar.size.x, 0);
    Rect2 grab = scroll.v_scroll_bar().grabber_rect();
    // The grabber's rectangle is relative to the bar, so its centre is converted before the image
    // is read.
    Vec2 g = scroll.v_scroll_bar().to_global(grab.center());
    EXPECT_TRUE(near_pixel(image.pixel(int(g.x), int(g.y)), rgba8(Color::hex(0xc88854)), 3)) << "the grabber";
}

TEST_F(ScreenRenderTest, AlignedLabelsOnANinePatchPanelAndATextureButton) {
    Control& root = screen();
    // A 24 x 24 frame: an 8-unit brown border around a gold middle.
    TextureRef frame = make_texture(24, 24,
                                    [](int x, int y) {
                                        bool border = x < 8 || y < 8 || x >= 16 || y >= 16;
                                        return border ? Rgba8{107, 74, 63, 255} : Rgba8{246, 185, 59, 255};
                                    },
                                    {.filter = false});
    auto& panel = root.add_child(std::make_unique<PanelContainer>());
    // The outer 8 units of the texture form the frame, and the content margin of 12 puts the
    // label's box at x 32..328 and y 32..208, with its centre at (180, 120).
    panel.add_theme_stylebox_override(
        "panel",
        StyleBoxTexture{.patch = {.texture = frame, .margin = Sides::all(8), .content_margin = Sides::all(12)}});
    panel.set_position({20, 20});
    panel.set_size({320, 200});
    auto& label = panel.add_child(std::make_unique<Label>("Centred"));
    label.set_auto_translate(false);
    label.set_horizontal_alignment(Label::HAlign::Center);
    label.set_vertical_alignment(Label::VAlign::Center);
    label.add_theme_color_override("font_color", Color{1, 1, 1, 1});
    label.add_theme_color_override("font_outline_color", BROWN);
    label.add_theme_constant_override("outline_size", 4);
    label.add_theme_font_size_override("font_size", 32);
    auto& right = root.add_child(std::make_unique<Label>("Right"));
    right.set_auto_translate(false);
    right.set_horizontal_alignment(Label::HAlign::Right);
    right.set_position({20, 240});
    right.set_size({320, 40});
    // Two plain colours found nowhere else on this screen, so a single pixel tells which texture
    // is drawn.
    TextureRef up = make_texture(4, 4, [](int, int) { return Rgba8{0, 160, 0, 255}; });
    TextureRef over = make_texture(4, 4, [](int, int) { return Rgba8{0, 0, 200, 255}; });
    auto& tb = root.add_child(std::make_unique<TextureButton>());
    tb.set_texture_normal(up);
    tb.set_texture_hover(over);
    // Otherwise the 4 x 4 textures would count towards the button's size; here it is the 80 x 80
    // set below.
    tb.set_ignore_texture_size(true);
    tb.set_position({20, 300});
    tb.set_size({80, 80});
    tree.update(1.0 / 60);
    EXPECT_EQ(tb.current_texture(), up);
    // The centre of the button, (20 + 40, 300 + 40), with no button held. The pointer stays there,
    // so the image shows the hover texture as well.
    input(PointerEvent::Type::Drag, {60, 340}, 0);
    EXPECT_EQ(tb.current_texture(), over);
    Image image = draw("labels_nine_patch");

    EXPECT_TRUE(near_pixel(image.pixel(22, 22), {107, 74, 63, 255})) << "the frame's corner, kept at its size";
    // Ten units in from the left: past the 8-unit border and before the label's box at 32, so no
    // text can cover it.
    EXPECT_TRUE(near_pixel(image.pixel(30, 120), {246, 185, 59, 255})) << "the middle stretched";
    EXPECT_TRUE(near_pixel(image.pixel(60, 340), {0, 0, 200, 255})) << "the hover texture";
    // The white text's ink is centred in the panel's content box both ways.
    int x0 = W, x1 = 0, y0 = H, y1 = 0;
    for (int y = 20; y < 220; ++y)
        for (int x = 20; x < 340; ++x) {
            Rgba8 p = image.pixel(x, y);
            // Only nearly pure white counts. The gold middle fails on green and blue, and the
            // brown frame and outline fail on all three.
            if (p.r > 240 && p.g > 240 && p.b > 240) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    ASSERT_LT(x0, x1);
    EXPECT_NEAR((x0 + x1) / 2.0, 180, 4);
    // The vertical tolerance is wider because the word has tall letters but none that reach below
    // the baseline, so its ink is not centred on its line.
    EXPECT_NEAR((y0 + y1) / 2.0, 120, 6);
    int right_ink = 0;
    // The label spans x 20..340, so its left half ends at 180. The cutoff of 150 lies between the
    // backdrop's red of 244 and the brown text's 107.
    for (int x = 20; x < 180; ++x)
        for (int y = 240; y < 280; ++y) right_ink += image.pixel(x, y).r < 150 ? 1 : 0;
    EXPECT_EQ(right_ink, 0) << "a right-aligned label leaves its left half empty";
}

}  // namespace
}  // namespace engine::test
