#pragma once
// A theme: the colours, constants, fonts, font sizes, style boxes and icons of the
// controls, each filed under a type name ("Button") and an item name ("font_color").
// A type variation ("SoftButton") is a type of its own with a base type it falls back to.
// Controls find an item through their overrides, then the theme of the nearest ancestor
// control that has one, then the project default, then the engine's built-in look.
//
//   auto theme = std::make_shared<engine::Theme>();
//   theme->set_default_font(font);  theme->set_default_font_size(20);
//   theme->set_color("font_color", "Label", TEXT_BROWN);
//   theme->set_stylebox("normal", "Button", StyleBoxFlat{.bg_color = CORAL});
//   theme->set_type_variation("SoftButton", "Button");
//   screen.set_theme(theme);                 // every control below inherits it
//   button.set_theme_type_variation("SoftButton");
//
// Themes are made while a screen builds, never per frame; lookups do not allocate.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/font.h"
#include "engine/base/geometry.h"
#include "engine/render/style_box.h"
#include "engine/render/texture.h"

namespace engine {

class Theme {
public:
    enum class Kind { Color, Constant, Font, FontSize, StyleBox, Icon };
    template <Kind K>
    struct ItemOf;

    // --- Items (set_* replaces; name first, then type, as Godot has it)
    void set_color(std::string_view name, std::string_view type, const Color& value);
    void set_constant(std::string_view name, std::string_view type, int value);
    void set_font(std::string_view name, std::string_view type, const Font& value);
    void set_font_size(std::string_view name, std::string_view type, int px);
    void set_stylebox(std::string_view name, std::string_view type, const engine::StyleBox& value);
    void set_icon(std::string_view name, std::string_view type, const TextureRef& value);
    // An icon made at its first lookup: a look that no screen shows yet costs nothing (an
    // SVG icon would otherwise be rasterised, and its library's code read in, at start).
    void set_icon_maker(std::string_view name, std::string_view type, std::function<TextureRef()> make);

    // The item filed under exactly that type, or nullptr (no fallback to base types).
    template <Kind K>
    const typename ItemOf<K>::Type* find(std::string_view name, std::string_view type) const;
    template <Kind K>
    void set(std::string_view name, std::string_view type, typename ItemOf<K>::Type value);
    template <Kind K>
    void clear(std::string_view name, std::string_view type);

    // --- Type variations
    void set_type_variation(std::string_view variation, std::string_view base_type);
    // The base type of a variation this theme declares; empty when it declares none.
    std::string_view type_variation_base(std::string_view variation) const;

    // --- Defaults for controls whose types have no font or size of their own
    const std::optional<Font>& default_font() const { return _default_font; }
    void set_default_font(std::optional<Font> font) {
        _default_font = std::move(font);
        changed();
    }
    int default_font_size() const { return _default_font_size; }  // 0: not set
    void set_default_font_size(int px) {
        _default_font_size = px;
        changed();
    }

    // --- Process-wide themes
    // The theme consulted after the controls' own ones; nullptr for none.
    static const std::shared_ptr<Theme>& project_default();
    static void set_project_default(std::shared_ptr<Theme> theme);
    // The engine's plain look, consulted last: every item a control reads exists here.
    static const Theme& engine_default();

private:
    // Every control may read a theme: the current tree draws again.
    static void changed();

    template <class T>
    using Table = std::map<std::string, std::map<std::string, T, std::less<>>, std::less<>>;
    template <Kind K>
    Table<typename ItemOf<K>::Type>& table();
    template <Kind K>
    const Table<typename ItemOf<K>::Type>& table() const {
        return const_cast<Theme*>(this)->table<K>();
    }

    Table<Color> _colors;
    Table<int> _constants;
    Table<Font> _fonts;
    Table<int> _font_sizes;
    Table<engine::StyleBox> _styleboxes;
    const TextureRef* made_icon(std::string_view name, std::string_view type) const;
    void forget_icon_maker(std::string_view name, std::string_view type);

    mutable Table<TextureRef> _icons;  // a maker's icon joins them at its first lookup
    mutable Table<std::function<TextureRef()>> _icon_makers;
    std::map<std::string, std::string, std::less<>> _variations;
    std::optional<Font> _default_font;
    int _default_font_size = 0;
};

template <>
struct Theme::ItemOf<Theme::Kind::Color> {
    using Type = Color;
};
template <>
struct Theme::ItemOf<Theme::Kind::Constant> {
    using Type = int;
};
template <>
struct Theme::ItemOf<Theme::Kind::Font> {
    using Type = Font;
};
template <>
struct Theme::ItemOf<Theme::Kind::FontSize> {
    using Type = int;
};
template <>
struct Theme::ItemOf<Theme::Kind::StyleBox> {
    using Type = engine::StyleBox;
};
template <>
struct Theme::ItemOf<Theme::Kind::Icon> {
    using Type = TextureRef;
};

template <>
inline Theme::Table<Color>& Theme::table<Theme::Kind::Color>() {
    return _colors;
}
template <>
inline Theme::Table<int>& Theme::table<Theme::Kind::Constant>() {
    return _constants;
}
template <>
inline Theme::Table<Font>& Theme::table<Theme::Kind::Font>() {
    return _fonts;
}
template <>
inline Theme::Table<int>& Theme::table<Theme::Kind::FontSize>() {
    return _font_sizes;
}
template <>
inline Theme::Table<engine::StyleBox>& Theme::table<Theme::Kind::StyleBox>() {
    return _styleboxes;
}
template <>
inline Theme::Table<TextureRef>& Theme::table<Theme::Kind::Icon>() {
    return _icons;
}

template <Theme::Kind K>
const typename Theme::ItemOf<K>::Type* Theme::find(std::string_view name, std::string_view type) const {
    const auto& t = table<K>();
    if (auto of_type = t.find(type); of_type != t.end())
        if (auto item = of_type->second.find(name); item != of_type->second.end()) return &item->second;
    if constexpr (K == Kind::Icon) return made_icon(name, type);
    else return nullptr;
}

template <Theme::Kind K>
void Theme::set(std::string_view name, std::string_view type, typename ItemOf<K>::Type value) {
    auto& t = table<K>();
    auto of_type = t.find(type);
    if (of_type == t.end())
        of_type = t.emplace(std::string(type), typename Table<typename ItemOf<K>::Type>::mapped_type{}).first;
    of_type->second.insert_or_assign(std::string(name), std::move(value));
    if constexpr (K == Kind::Icon) forget_icon_maker(name, type);
    changed();
}

template <Theme::Kind K>
void Theme::clear(std::string_view name, std::string_view type) {
    if constexpr (K == Kind::Icon) forget_icon_maker(name, type);
    auto& t = table<K>();
    auto of_type = t.find(type);
    if (of_type == t.end()) return;
    if (auto item = of_type->second.find(name); item != of_type->second.end()) of_type->second.erase(item);
    changed();
}

inline void Theme::set_color(std::string_view name, std::string_view type, const Color& value) {
    set<Kind::Color>(name, type, value);
}
inline void Theme::set_constant(std::string_view name, std::string_view type, int value) {
    set<Kind::Constant>(name, type, value);
}
inline void Theme::set_font(std::string_view name, std::string_view type, const Font& value) {
    set<Kind::Font>(name, type, value);
}
inline void Theme::set_font_size(std::string_view name, std::string_view type, int px) {
    set<Kind::FontSize>(name, type, px);
}
inline void Theme::set_stylebox(std::string_view name, std::string_view type, const engine::StyleBox& value) {
    set<Kind::StyleBox>(name, type, value);
}
inline void Theme::set_icon(std::string_view name, std::string_view type, const TextureRef& value) {
    set<Kind::Icon>(name, type, value);
}

}  // namespace engine
