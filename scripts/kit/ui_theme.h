#pragma once
// The game's look in one place: the palette, the packaged font with its fallbacks, the
// shared theme of the standard controls, the wood frames, the image pills, the busy state
// and small drawing and formatting helpers. Static only; never instantiated.
//
//   screen.set_theme(UITheme::build());                        // once, at the top control
//   auto play = UITheme::primary_button("MENU_PLAY");          // red pill with its paw
//   if (!UITheme::begin_busy(&button)) return;                 // a second press does nothing
//   ...; UITheme::end_busy(ref.get());                         // tolerates a freed button
//
// [SECTION] Palette and constants
// [SECTION] Fonts and the shared theme
// [SECTION] Frames, icons and small controls
// [SECTION] Numbers, dates, fitting and cover drawing
// [SECTION] Pills, wood text button, busy state and spinner
//
// Everything here is made while a screen builds, never per frame: textures are loaded
// and resampled on each call, so ask once and keep the result. Whatever makes a texture
// (the theme's glyphs, frames, pills, icons) needs the window's GL context, so call it
// once the MainLoop is open.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/render/canvas.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/scroll_bar.h"
#include "engine/render/style_box.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"

class UITheme {
public:
    UITheme() = delete;

    // --- Palette (opaque unless an alpha is given)
    static constexpr engine::Color CORAL = engine::Color::hex(0xff7d6b);
    static constexpr engine::Color CORAL_DARK = engine::Color::hex(0xe85f4d);
    static constexpr engine::Color PINK = engine::Color::hex(0xe0507f);
    static constexpr engine::Color GOLD = engine::Color::hex(0xf6b93b);
    static constexpr engine::Color GOLD_DARK = engine::Color::hex(0xe0941a);
    static constexpr engine::Color CREAM = engine::Color::hex(0xfff7e8);
    static constexpr engine::Color CREAM_BORDER = engine::Color::hex(0xffe2d6);
    static constexpr engine::Color CREAM_SUNK = engine::Color::hex(0xf4e5da);
    static constexpr engine::Color TRACK_OFF = engine::Color::hex(0xecd7ca);
    static constexpr engine::Color TEXT_BROWN = engine::Color::hex(0x6b4a3f);
    static constexpr engine::Color CHIP_MUTED = engine::Color::hex(0x9c7567);
    static constexpr engine::Color TEXT_SECONDARY = engine::Color::hex(0xc88854);
    static constexpr engine::Color PANEL_SHADOW = engine::Color::hex(0xf0cbbd);
    static constexpr engine::Color WIN_BORDER = engine::Color::hex(0xffe6ad);
    static constexpr engine::Color HONEY = engine::Color::hex(0xf59b2e);
    static constexpr engine::Color GREEN_DARK = engine::Color::hex(0x47661f);
    static constexpr engine::Color RED_OUTLINE = engine::Color::hex(0xb23c28);
    static constexpr engine::Color BROWN = engine::Color::hex(0x5c3a1f);
    static constexpr engine::Color WOOD_LIP{1, 1, 1, 0.35f};
    // Link text on cream: CORAL darkened by 0.35 (5:1); the underline stays CORAL.
    static constexpr engine::Color LINK_INK = engine::Color::hex(0xa65146);

    static constexpr int JELLY = 4;           // px, drop shadow under raised items
    static constexpr int BOLD_WEIGHT = 1000;  // the weight the font is used at everywhere
    static constexpr int PILL_H = 80;         // px, default pill height

    // Packaged files, relative to the data root.
    static constexpr const char* FONT_PATH = "assets/fonts/Nunito[wght].ttf";
    static constexpr const char* CJK_FONT_PATH = "assets/fonts/NotoSansSC-Black.ttf";
    // Where Japanese and Chinese texts may wrap (made by setup/phrase_models.sh).
    static constexpr const char* JA_PHRASES_PATH = "assets/phrases/ja.tsv";
    static constexpr const char* ZH_PHRASES_PATH = "assets/phrases/zh-hans.tsv";
    static constexpr const char* INTRO_FRAME_PATH = "assets/ui/intro_frame.png";
    static constexpr const char* INPUT_FRAME_PATH = "assets/ui/input_frame.png";
    static constexpr const char* PACK_CARD_PATH = "assets/ui/store_pack_plank.png";
    static constexpr const char* COIN_PATH = "assets/ui/coin.png";
    static constexpr const char* BOOSTER_TAG_PATH = "assets/ui/booster_tag.png";
    static constexpr const char* REROLL_ICON_PATH = "assets/ui/reroll_icon.png";
    static constexpr const char* ICON_PAW = "assets/ui/icons/paw.png";
    static constexpr const char* ICON_MUSIC = "assets/ui/icons/music_note.png";
    static constexpr const char* ICON_STAR = "assets/ui/icons/star.png";
    static constexpr const char* ICON_SPARKLE = "assets/ui/icons/sparkle.png";
    static constexpr const char* DIVIDER_PATH = "assets/ui/divider_fish.png";

    // Pills and spinners.
    static constexpr const char* BTN_RED_PATH = "assets/ui/start_btn_red.png";
    static constexpr const char* BTN_GREEN_PATH = "assets/ui/start_btn_green.png";
    static constexpr const char* BTN_PRICE_PATH = "assets/ui/store_price_button.png";
    static constexpr const char* PAW_PATH = "assets/ui/start_paw.png";
    static constexpr const char* BTN_BUSY_PAW_PATH = "assets/ui/start_paw.png";
    static constexpr engine::Color BUSY_DIM{0.45f, 0.45f, 0.45f, 1};  // multiplies a busy button's tints
    static constexpr double BUSY_SPIN_SECS = 1.2;                     // seconds per turn of a spinner
    static constexpr int SPINNER_PX = 64;                             // px, paw of the loading spinner
    static constexpr int SPINNER_PAD = 20;                            // px above and below that paw
    static constexpr float WOOD_TEXT_FONT_FRAC = 0.46f;
    static constexpr float WOOD_CARVE_LIP = 1.0f;  // px, lip offset and press depth
    static constexpr float WOOD_RULE_H = 2.0f;     // px, carved underline
    static constexpr float WOOD_RULE_ALPHA = 0.35f;
    static constexpr engine::Color WOOD_RULE_LIP{1, 1, 1, 0.06f};
    static constexpr float WOOD_RULE_GAP = 4.0f;  // px, text's lower edge to the underline

    // Each channel moved the fraction a towards full intensity; alpha kept.
    static engine::Color lightened(const engine::Color& c, float a);
    // Each channel scaled by (1 - a); alpha kept.
    static engine::Color darkened(const engine::Color& c, float a);

    // --- Fonts and the shared theme
    // FONT and CJK_FONT, loaded once for the process; nullopt when the file is missing.
    static const std::optional<engine::Font>& font();
    static const std::optional<engine::Font>& cjk_font();
    // A new theme: default font, labels, panels, buttons, option buttons, menus, check
    // boxes and the type variations. Attaches the fallback chain to FONT and installs the
    // phrase models the first time.
    static std::shared_ptr<engine::Theme> build();
    // FONT at weight 1000; nullopt without the font.
    static std::optional<engine::Font> bold_font();
    // An inline vector glyph (24 x 24 view box, round stroke of width 3.4) as a px x px
    // texture, drawn at twice the size and resampled down.
    static engine::TextureRef glyph_tex(std::string_view path_d, const engine::Color& color, int px);

    // --- Frames, icons and small controls
    // The wood frame of popups and cards: a nine-patch scaled to 480 px wide.
    static engine::StyleBox intro_frame_style();
    // The rounded frame of a text field of that height; icon_clearance (px) is kept free
    // inside its right end.
    static engine::StyleBox input_frame_style(float height, float icon_clearance = 0);
    // Dresses a text field in that frame (normal, focused and read-only alike), its text and
    // caret brown, its placeholder muted; at least `height` px high.
    static void style_input_field(engine::LineEdit& field, float height, float icon_clearance = 0);
    // A web address the player can select and copy but not edit, shown from its beginning:
    // for when no browser could be opened on it.
    static std::unique_ptr<engine::LineEdit> address_field(const std::string& url);
    // The plank behind a store pack row, stretched whole.
    static engine::StyleBox pack_card_style();
    // The kit's bold font (when it loaded) at `size` in `color`.
    static void style_bold_text(engine::Label& label, int size, const engine::Color& color);
    // Level numbers: white text with a grey outline, ignoring the mouse.
    static void style_level_label(engine::Label& label, const engine::Font& font, int size, int outline);
    // The image at path in a px x px box, aspect kept and centred, ignoring the mouse.
    static std::unique_ptr<engine::TextureRect> icon(const std::string& path, int px);
    // The image at path resampled to height px, width in proportion; nullptr when missing.
    static engine::TextureRef icon_tex(const std::string& path, int px);
    // The image at path as it stands, one texture shared by every holder while any lives
    // (a list of strips loads its art once); nullptr when missing.
    static engine::TextureRef shared_tex(const std::string& path);
    // The cream track and brown grabber of a vertical scroll bar.
    static void style_scrollbar(engine::ScrollBar& bar);
    // The fish divider, filling its row's width.
    static std::unique_ptr<engine::TextureRect> divider();
    // Anchors the control at its parent's middle so that, at its minimum size, it is centred.
    static void center_overlay(engine::Control& control);
    // The small round "✕" button.
    static std::unique_ptr<engine::Button> close_button();

    // --- Numbers, dates, fitting and cover drawing
    // "1,327"; "-1,327" for a negative number.
    static std::string group_thousands(int64_t n);
    // The UTC month and day as "06/28"; "" for unix <= 0.
    static std::string format_month_day(int64_t unix_seconds);
    // The part of a texture (texture pixels) that covers dst_size with no empty bands.
    static engine::Rect2 cover_src(engine::Vec2 tex_size, engine::Vec2 dst_size);
    // Draws that part of the texture stretched into rect.
    static void draw_cover(engine::Canvas& canvas, const engine::Texture& texture, const engine::Rect2& rect);
    // Lowers the label's font size from base_size towards min_size until its shown text,
    // with its outline, fits max_width px on one line.
    static void fit_label_font(engine::Label& label, float max_width, int base_size, int min_size);

    // --- Pills, wood text button, busy state and spinner
    // Red pill, text outlined in RED_OUTLINE, a paw at its left end when with_paw.
    static std::unique_ptr<engine::Button> primary_button(std::string_view text, int height = PILL_H,
                                                          bool with_paw = true);
    // Green pill, text outlined in GREEN_DARK.
    static std::unique_ptr<engine::Button> secondary_button(std::string_view text, int height = PILL_H);
    // Price-tag pill, text outlined in RED_OUTLINE.
    static std::unique_ptr<engine::Button> price_button(std::string_view text, int height = 56);
    // Sets the text of the pill's "Label" child (nothing without one); re-fitted at the next resize.
    static void set_pill_text(engine::Button& button, std::string_view text);
    // Brown text carved into the wood behind it, translated once now.
    static std::unique_ptr<engine::Button> wood_text_button(std::string_view text_key, int height);
    // Disables and dims the button and turns a paw at its right end. False, changing
    // nothing, for nullptr or a button already busy.
    static bool begin_busy(engine::BaseButton* button);
    // Undoes begin_busy and enables the button; nothing for nullptr or an idle button.
    static void end_busy(engine::BaseButton* button);
    static bool is_busy(const engine::BaseButton& button);
    // A free-standing loading spinner named "PawSpinner"; the owner frees it.
    static std::unique_ptr<engine::CenterContainer> paw_spinner(int px = SPINNER_PX);

private:
    // The image at path resampled (Lanczos) to width x height; nullopt when missing.
    static std::optional<engine::Image> load_resized(const std::string& path, float scale);
};
