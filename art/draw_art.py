"""Writes every SVG source of the game's art into OUT_DIR and a list of what to render.

    python3 art/draw_art.py OUT_DIR

OUT_DIR/renders.txt holds one line per picture: svg file, output png (relative to the
project root), width, height. Sources the art tools read (names with a leading
underscore) are drawn on the backdrops those tools key out."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cats import SUITS, cat, rainbow_cat  # noqa: E402
from svgkit import (BROWN, CORAL, CORAL_DARK, CREAM, CREAM_BORDER, GOLD, GOLD_DARK, GREEN_DARK, HONEY, INK,  # noqa: E402
                    PINK, RED_OUTLINE, TEXT_BROWN, WOOD, WOOD_DARK, circle, darken, ellipse, lighten, linear,
                    mix, paw, path, radial, rounded_star, rrect, star_points, svg, wood_panel)

RENDERS = []
OUT = sys.argv[1] if len(sys.argv) > 1 else "build/art_svg"


def emit(name, width, height, body, png=None, size=None, defs="", view=None):
    """Writes NAME.svg; png (relative to the project root) is rendered at size."""
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg(width, height, body, view, defs))
    if png:
        w, h = size or (width, height)
        RENDERS.append("%s.svg %s %d %d" % (name, png, w, h))


# ---------------------------------------------------------------- cats
def cats():
    strip = ['<rect width="1450" height="300" fill="#ffffff"/>']
    for i in range(5):
        strip.append('<g transform="translate(%d 34)">%s</g>' % (20 + i * 290, cat(i, "classic", "s%d" % i)))
    emit("cat_strip", 1450, 300, "".join(strip), "assets/cats/_strip_src.png")
    # The retro stickers carry a wide edge, so their view reaches further out.
    for style, folder, view in (("wood", "v2", "-16 -20 272 272"), ("retro", "retro", "-26 -34 292 292")):
        for i in range(5):
            emit("cat_%s_%d" % (style, i), 272, 272, cat(i, style, "%s%d" % (style, i)),
                 "assets/cats/%s/cat_%d.png" % (folder, i), (256, 256), view=view)
    emit("rainbow_src", 300, 300, '<rect width="300" height="300" fill="#fff"/><g transform="translate(30 34)">%s</g>'
         % rainbow_cat(), "assets/cats/_rainbow_src.png")


def fish_shape(cx, cy, s, body="#ff9f43", fin="#ff7d6b"):
    d = ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z"
         % (cx - 0.9 * s, cy, cx - 0.5 * s, cy - 0.75 * s, cx + 0.45 * s, cy - 0.7 * s, cx + 0.62 * s, cy,
            cx + 0.45 * s, cy + 0.7 * s, cx - 0.5 * s, cy + 0.75 * s, cx - 0.9 * s, cy))
    tail = "M%g,%g L%g,%g Q%g,%g %g,%g Z" % (cx + 0.5 * s, cy, cx + 1.0 * s, cy - 0.5 * s, cx + 0.85 * s, cy,
                                             cx + 1.0 * s, cy + 0.5 * s)
    top = "M%g,%g Q%g,%g %g,%g Z" % (cx - 0.3 * s, cy - 0.55 * s, cx, cy - 1.0 * s, cx + 0.3 * s, cy - 0.52 * s)
    g = radial("fishg", [(0, lighten(body, 0.5)), (0.6, body), (1, darken(body, 0.15))], 0.35, 0.3, 0.8)
    return ("<defs>%s</defs>" % g + path(tail, fin, INK, 0.09 * s) + path(top, fin, INK, 0.09 * s)
            + path(d, "url(#fishg)", INK, 0.1 * s)
            + path("M%g,%g Q%g,%g %g,%g" % (cx - 0.2 * s, cy - 0.45 * s, cx - 0.05 * s, cy, cx - 0.2 * s, cy + 0.45 * s),
                   "none", darken(body, 0.25), 0.07 * s)
            + circle(cx - 0.52 * s, cy - 0.12 * s, 0.13 * s, INK) + circle(cx - 0.56 * s, cy - 0.17 * s, 0.05 * s, "#fff")
            + ellipse(cx - 0.3 * s, cy - 0.4 * s, 0.25 * s, 0.1 * s, "url(#gloss)", extra='opacity="0.8"'))


def obstacles():
    emit("fish_src", 300, 300, '<rect width="300" height="300" fill="#fff"/>' + fish_shape(150, 150, 120),
         "assets/_fish_src.png")
    # Ice: a white frame around a pane of glass. The pane is frosted thick at its rim and
    # thin in the middle, so the cat beneath reads through while its colours turn icy; the
    # white frame is keyed out and the glass stays translucent.
    glass = (linear("ice", [(0, "#f6fdff"), (0.5, "#dcf3fd"), (1, "#bfe5f7")], 0, 0, 1, 1)
             + '<radialGradient id="ice_frost" cx="0.5" cy="0.5" r="0.7">'
             '<stop offset="0.42" stop-color="#ffffff" stop-opacity="0"/>'
             '<stop offset="0.8" stop-color="#e6f7ff" stop-opacity="0.75"/>'
             '<stop offset="1" stop-color="#cdeefe" stop-opacity="0.95"/></radialGradient>')
    hole = "M0,0 H300 V300 H0 Z M34,34 V266 H266 V34 Z"
    crystal = ('<g stroke="#ffffff" stroke-width="7" stroke-linecap="round">'
               '<path d="M0,-22 V22 M-19,-11 L19,11 M-19,11 L19,-11"/></g>')
    ice = (path(hole, "#ffffff", extra='fill-rule="evenodd"')
           + rrect(34, 34, 232, 232, 40, "url(#ice)", extra='opacity="0.5"')
           + rrect(34, 34, 232, 232, 40, "url(#ice_frost)")
           + rrect(46, 46, 208, 208, 30, "none", "#f7fdff", 8, 'opacity="0.8"')
           + rrect(34, 34, 232, 232, 40, "none", "#3a8ad0", 8)
           + path("M64,112 L112,64 M66,150 L150,66", "none", "#ffffff", 13, 'opacity="0.85"')
           + path("M196,236 L236,196", "none", "#ffffff", 9, 'opacity="0.7"')
           + '<g transform="translate(226 78)">%s</g>' % crystal
           + '<g transform="translate(78 224) scale(0.7)">%s</g>' % crystal)
    emit("ice_src", 300, 300, ice, "assets/cats/_ice_src.png", defs=glass)
    # The cube: a block of lilac ice in three-quarter view, its top face catching the light,
    # its front shading down and its right side in shadow, in the thick outline; it fills
    # its square, so that it reads as a block at the goal tray's 48 px.
    cube_g = (linear("cube_top", [(0, "#fdfbff"), (1, "#ddd5ff")], 0, 0, 0, 1)
              + linear("cube_front", [(0, "#b6a9ff"), (0.6, "#9583ec"), (1, "#7a66da")], 0, 0, 0, 1)
              + linear("cube_side", [(0, "#7f6cdc"), (1, "#5843b8")], 0, 0, 0, 1))
    front = "M16,70 H186 V236 H16 Z"
    top = "M16,70 L66,20 H240 L186,70 Z"
    side = "M186,70 L240,20 V186 L186,236 Z"
    cube = ('<g filter="url(#softshadow)" stroke-linejoin="round">'
            + path(front, "url(#cube_front)", INK, 10) + path(side, "url(#cube_side)", INK, 10)
            + path(top, "url(#cube_top)", INK, 10)
            # Frost on the front: a glint along its top and left edges, a few bubbles.
            + path("M40,96 H150 M40,96 V190", "none", "#ffffff", 14, 'opacity="0.55"')
            + circle(150, 196, 9, "#ffffff", extra='opacity="0.5"')
            + circle(126, 214, 6, "#ffffff", extra='opacity="0.45"')
            + path("M204,78 L226,58", "none", "#ffffff", 8, 'opacity="0.35"')
            + path("M100,34 H196", "none", "#ffffff", 8, 'opacity="0.8"')
            + "</g>")
    emit("ice_cube", 256, 256, cube, "assets/cats/ice_cube.png", defs=cube_g)
    petals = "".join(ellipse(64, 34, 16, 27, "#fff4fb", "#e887b6", 4, 'transform="rotate(%d 64 64)"' % (i * 72))
                     for i in range(5))
    flower = petals + circle(64, 64, 15, GOLD, GOLD_DARK, 4) + circle(59, 59, 5, "#fff", extra='opacity="0.7"')
    emit("ice_flower", 128, 128, flower)
    # The tile draws the bloom 1.2 x its edge and turned, so its ink stays within a circle
    # of 48 of these 128 units: inside the cell at any turn.
    bloom = "".join(ellipse(64, 34, 10, 17, "#8ec9ff", "#2f6fc0", 3, 'transform="rotate(%d 64 64)"' % (i * 45))
                    for i in range(8))
    bloom += circle(64, 64, 13, "#e6f4ff", "#2f6fc0", 3)
    emit("ice_flower_blue", 128, 128, bloom)


# ---------------------------------------------------------------- avatar
def avatar(color, uid):
    g = radial("av" + uid, [(0, lighten(color, 0.35)), (1, darken(color, 0.1))], 0.35, 0.3, 0.9)
    face = ('<g transform="translate(50 60) scale(0.84)">%s</g>' % cat(0, "classic", "av" + uid)).replace(
        SUITS[0]["color"], "#ffe3c2")
    return ("<defs>%s</defs>" % g + circle(150, 150, 134, "url(#av%s)" % uid, darken(color, 0.45), 9)
            + circle(150, 150, 118, "none", lighten(color, 0.5), 4, 'opacity="0.6"') + face
            + path("M82,246 Q150,276 218,246", "none", darken(color, 0.3), 14))


def avatars():
    emit("avatar_src", 300, 300, avatar("#4a90e2", "b"), "assets/ui/_avatar_src.png")
    emit("avatar_green", 300, 300, avatar("#5cb85c", "g"), "assets/ui/avatar_green.png", (256, 256))


# ---------------------------------------------------------------- frames and panels
def frame():
    w, h = 960, 1000
    body = ['<rect width="1040" height="1080" fill="#e6e6e6"/><g transform="translate(40 40)">',
            wood_panel(0, 0, w, h, 46, "frame"),
            # The rim stroke reaches 4 px outside the panel, so after trimming the cream
            # starts at the nine-patch borders: 49 left, 48 right, 194 top, 64 bottom.
            rrect(45, 190, w - 89, h - 250, 20, CREAM, darken(WOOD, 0.35), 5),
            rrect(45, 190, w - 89, 20, 10, "#000", extra='opacity="0.07"')]
    # The tall top band carries no plank: a card's title stands in its body, and an empty
    # plank reads as a missing text. A cat's trail is carved across it instead, which a
    # popup's title may stand on.
    steps = 10
    for i in range(steps):
        x, y = 110 + i * (w - 220) / (steps - 1), (90 if i % 2 == 0 else 124)
        carve = '<g transform="translate(%g %g) rotate(90)">%%s</g>' % (x, y)
        body.append('<g opacity="0.5">' + carve % paw(0, 2.5, 21, lighten(WOOD, 0.35)) + "</g>")
        body.append('<g opacity="0.6">' + carve % paw(0, 0, 21, darken(WOOD, 0.42)) + "</g>")
    for x in (26, w - 26):
        for y in (26, h - 26):
            body.append(circle(x, y, 9, darken(WOOD, 0.4)) + circle(x - 2, y - 2, 4, lighten(WOOD, 0.5)))
    body.append("</g>")
    emit("intro_frame_src", 1040, 1080, "".join(body), "assets/_intro_frame_src.png")


def topbar():
    body = ('<rect width="1000" height="350" fill="#e9e9e9"/>' + wood_panel(6, 4, 988, 340, 70, "top")
            + rrect(36, 34, 928, 280, 50, "#fff3dd", darken(WOOD, 0.35), 5)
            # The groove the banner's counters sit in (its rectangle, in art pixels), sunk
            # into the cream: dark enough for the white numbers and the secondary "Lv",
            # shading down from its top edge like a trough.
            + rrect(320, 150, 605, 130, 65, "url(#groove)", darken(WOOD, 0.65), 4))
    groove = linear("groove", [(0, "#331f10"), (0.35, "#4a2e1c"), (1, "#573823")])
    emit("topbar_src", 1000, 350, body, "assets/ui/_topbar_src.png", defs=groove)


def trays():
    # The sunk board is centred on the image, where the HUD centres its gold figures; a
    # dark wood inset so that gold reads on it.
    rope = path("M150,0 L150,80 M362,0 L362,80", "none", "#8a6a3a", 12)
    knots = circle(150, 84, 16, GOLD, "#9a5d10", 6) + circle(362, 84, 16, GOLD, "#9a5d10", 6)
    plank = (wood_panel(60, 66, 392, 380, 60, "tray", rim_w=10)
             + rrect(96, 126, 320, 260, 40, darken(WOOD, 0.5), darken(WOOD, 0.65), 6)
             + rrect(112, 136, 288, 16, 8, "#000", extra='opacity="0.18"'))
    emit("step_tray_src", 512, 512, '<rect width="512" height="512" fill="#f0f0f0"/>' + rope + plank + knots,
         "assets/ui/_step_tray_src.png")
    medal_rope = path("M256,0 L256,90", "none", "#8a6a3a", 14)
    medal = (circle(256, 290, 200, WOOD, WOOD_DARK, 12) + '<g clip-path="url(#gt)"><rect width="512" height="512" '
             'fill="#000" filter="url(#grain)" opacity="0.5"/></g>' + circle(256, 290, 150, "#f3d9a8", darken(WOOD, 0.3), 8)
             + rounded_star(256, 96, 34, 16, GOLD, GOLD_DARK, 6))
    emit("goal_tray", 512, 512, medal_rope + medal, "assets/ui/goal_tray.png", (256, 256),
         defs='<clipPath id="gt"><circle cx="256" cy="290" r="194"/></clipPath>')


def input_frame():
    body = (rrect(4, 4, 592, 152, 76, darken(CREAM_BORDER, 0.1)) + rrect(10, 10, 580, 140, 70, "#fffdf8", TEXT_BROWN, 5)
            + path("M60,22 L540,22", "none", "#000", 8, 'opacity="0.05"'))
    emit("input_frame", 600, 160, body, "assets/ui/input_frame.png")


def plank():
    emit("store_pack_plank", 960, 220, '<g filter="url(#softshadow)">' + wood_panel(10, 8, 940, 192, 40, "plank") + "</g>",
         "assets/ui/store_pack_plank.png")


def pill(name, base, rim, png):
    g = linear("p" + name, [(0, lighten(base, 0.25)), (0.55, base), (1, darken(base, 0.15))])
    body = (rrect(6, 12, 388, 142, 71, darken(base, 0.45)) + rrect(6, 4, 388, 142, 71, "url(#p%s)" % name, rim, 6)
            + rrect(30, 14, 340, 52, 26, "url(#gloss)", extra='opacity="0.8"'))
    emit(name, 400, 160, body, png, defs=g)


# ---------------------------------------------------------------- icons
def coin_body(cx, cy, r):
    g = radial("coin", [(0, "#fff1a8"), (0.5, GOLD), (1, GOLD_DARK)], 0.35, 0.3, 0.8)
    return ("<defs>%s</defs>" % g + circle(cx, cy + r * 0.06, r, darken(GOLD_DARK, 0.3)) + circle(cx, cy, r, "url(#coin)", "#9a5d10", r * 0.08)
            + circle(cx, cy, r * 0.72, "none", "#c07a14", r * 0.06) + paw(cx, cy + r * 0.05, r * 0.34, "#d88a1a")
            + ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.3, r * 0.15, "#fff", extra='opacity="0.6"'))


def icons():
    emit("coin", 128, 128, coin_body(64, 60, 54), "assets/ui/coin.png")
    star = (rounded_star(64, 68, 58, 28, GOLD, "#b06a10", 7)
            + '<polygon points="%s" fill="url(#gloss)" opacity="0.7"/>' % star_points(64, 60, 36, 16))
    emit("icon_star", 128, 128, star, "assets/ui/icons/star.png")
    emit("icon_paw", 128, 128, paw(64, 70, 40, CORAL, CORAL_DARK, 5), "assets/ui/icons/paw.png")
    note = (path("M48,92 L48,28 L102,16 L102,80", "none", TEXT_BROWN, 10)
            + ellipse(36, 94, 18, 14, CORAL, TEXT_BROWN, 5) + ellipse(90, 82, 18, 14, CORAL, TEXT_BROWN, 5)
            + path("M48,40 L102,28", "none", TEXT_BROWN, 12))
    emit("icon_music", 128, 128, note, "assets/ui/icons/music_note.png")
    spark = ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
             % (star_points(56, 64, 50, 12, 4), GOLD, GOLD_DARK)
             + '<polygon points="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
             % (star_points(100, 28, 20, 6, 4), "#fff3b0", GOLD_DARK))
    emit("icon_sparkle", 128, 128, spark, "assets/ui/icons/sparkle.png")
    emit("start_paw", 128, 128, paw(64, 68, 42, CREAM, "#a8462f", 5), "assets/ui/start_paw.png")
    div = (path("M20,26 L250,26 M350,26 L580,26", "none", lighten(TEXT_BROWN, 0.35), 5) + circle(20, 26, 6, GOLD)
           + circle(580, 26, 6, GOLD))
    emit("divider_fish", 600, 52, div + '<g transform="translate(0 0)">%s</g>' % fish_shape(300, 26, 34),
         "assets/ui/divider_fish.png")
    plate = (ellipse(64, 78, 58, 30, "#e9f1f7", "#7b8b9a", 5) + ellipse(64, 74, 42, 19, "#ffffff")
             + '<g transform="translate(8 -8) scale(0.87)">%s</g>' % fish_shape(64, 72, 44))
    emit("fish_plate", 128, 128, plate, "assets/ui/fish_plate.png")
    plus = (circle(48, 50, 42, "#4fb536", GREEN_DARK, 6) + ellipse(40, 30, 24, 10, "#fff", extra='opacity="0.5"')
            + path("M48,28 L48,72 M26,50 L70,50", "none", "#fff", 12))
    emit("buy_plus", 96, 96, plus, "assets/ui/buy_plus.png")
    close = (circle(48, 52, 40, darken(CORAL_DARK, 0.35)) + circle(48, 48, 40, CORAL, RED_OUTLINE, 5)
             + ellipse(38, 30, 22, 9, "#fff", extra='opacity="0.5"') + path("M33,33 L63,63 M63,33 L33,63", "none", "#fff", 11))
    emit("close_button", 96, 96, close, "assets/ui/close_button.png")
    tag = (path("M22,10 L130,10 Q146,10 146,26 L146,64 Q146,80 130,80 L22,80 L4,45 Z", GOLD, "#9a5d10", 6)
           + circle(26, 45, 7, "#fff7e8", "#9a5d10", 3) + rrect(44, 18, 92, 16, 8, "#fff", extra='opacity="0.35"'))
    emit("booster_tag", 156, 90, tag, "assets/ui/booster_tag.png")
    arrows = (circle(80, 80, 72, "#4fb536", GREEN_DARK, 7) + ellipse(62, 40, 40, 16, "#fff", extra='opacity="0.45"')
              + path("M44,84 A36,36 0 0 1 106,56", "none", "#fff", 13) + '<polygon points="112,34 122,70 88,66" fill="#fff"/>'
              + path("M116,76 A36,36 0 0 1 54,104", "none", "#fff", 13) + '<polygon points="48,126 38,90 72,94" fill="#fff"/>')
    emit("reroll_icon", 160, 160, arrows, "assets/ui/reroll_icon.png")
    medal = ('<polygon points="40,96 24,150 50,140 62,160 74,106" fill="%s" stroke="%s" stroke-width="4"/>' % (CORAL, RED_OUTLINE)
             + '<polygon points="120,96 136,150 110,140 98,160 86,106" fill="%s" stroke="%s" stroke-width="4"/>' % (CORAL, RED_OUTLINE)
             + circle(80, 70, 58, GOLD, "#9a5d10", 7) + circle(80, 70, 44, "none", "#fff3b0", 4)
             + rounded_star(80, 72, 30, 14, "#fff7e8", "#c07a14", 4))
    emit("popular_badge", 160, 160, medal, "assets/ui/popular_badge.png")
    crown = ('<polygon points="16,96 10,34 40,60 64,18 88,60 118,34 112,96" fill="%s" stroke="#9a5d10" stroke-width="7" '
             'stroke-linejoin="round"/>' % GOLD + rrect(16, 92, 96, 18, 6, GOLD_DARK, "#9a5d10", 5)
             + circle(64, 18, 8, CORAL) + circle(10, 34, 7, CORAL) + circle(118, 34, 7, CORAL) + circle(64, 76, 9, "#58b4ff"))
    emit("crown", 128, 128, crown, "assets/ui/crown.png")
    emit("leader_badge", 128, 128, circle(64, 64, 58, CORAL, RED_OUTLINE, 6)
         + '<g transform="translate(16 14) scale(0.75)">%s</g>' % crown, "assets/ui/leader_badge.png")
    gift = (rrect(20, 52, 88, 64, 10, CORAL, RED_OUTLINE, 6) + rrect(12, 38, 104, 24, 8, lighten(CORAL, 0.2), RED_OUTLINE, 6)
            + rrect(56, 38, 16, 78, 2, GOLD) + path("M64,38 C40,6 20,30 64,38 C88,6 108,30 64,38", GOLD, GOLD_DARK, 5)
            + rounded_star(104, 24, 16, 7, "#fff3b0", GOLD_DARK, 3))
    emit("whats_new", 128, 128, gift, "assets/ui/whats_new.png")
    mail = (rrect(10, 22, 68, 46, 8, CREAM, TEXT_BROWN, 5) + path("M12,26 L44,50 L76,26", "none", TEXT_BROWN, 5))
    emit("icon_email", 88, 88, mail, "assets/ui/icon_email.png")
    emit("icon_lock", 88, 88, lock_shape(44, 48, 0.7), "assets/ui/icon_lock.png")
    emit("lock", 96, 112, lock_shape(48, 60, 1.0), "assets/ui/lock.png")
    # A dark wood plaque: the map's numbers are white, and must read on it.
    pill_g = linear("lp", [(0, "#7a4f2c"), (1, "#563620")])
    emit("level_pill", 140, 68, rrect(4, 4, 132, 60, 30, "url(#lp)", darken(WOOD, 0.6), 5)
         + rrect(18, 9, 104, 10, 5, "#fff", extra='opacity="0.16"'), "assets/ui/level_pill.png", defs=pill_g)


def lock_shape(cx, cy, k):
    return ('<g transform="translate(%g %g) scale(%g)">' % (cx, cy, k)
            + path("M-24,-6 L-24,-24 A24,24 0 0 1 24,-24 L24,-6", "none", "#8c8c99", 12)
            + rrect(-36, -10, 72, 60, 14, GOLD, "#9a5d10", 6) + circle(0, 14, 8, "#9a5d10")
            + path("M0,16 L0,32", "none", "#9a5d10", 7) + rrect(-28, -4, 40, 10, 5, "#fff", extra='opacity="0.45"') + "</g>")


# ---------------------------------------------------------------- map
CENTERLINE = [
    0.5432, 0.5485, 0.5524, 0.544, 0.5531, 0.5439, 0.5652, 0.5639, 0.5926, 0.5777, 0.6064, 0.604, 0.601, 0.5915, 0.5877,
    0.5712, 0.5764, 0.5556, 0.529, 0.4995, 0.4709, 0.4448, 0.4299, 0.4048, 0.3995, 0.3751, 0.367, 0.3776, 0.3834,
    0.4047, 0.3932, 0.4089, 0.4172, 0.445, 0.4777, 0.5118, 0.5487, 0.571, 0.5868, 0.5961, 0.6111, 0.6325, 0.6496, 0.6,
    0.588, 0.6085, 0.5867, 0.587, 0.5688, 0.5284, 0.5282, 0.5085, 0.4841, 0.4714, 0.4535, 0.4511, 0.4318, 0.4329,
    0.4421, 0.4581, 0.4866, 0.4776, 0.4777, 0.5243]


def path_tile():
    w, h = 1080, 2160

    # The traced centre line, lightly smoothed (a 3-tap average, wrapping round the tile)
    # so the path's edges run smooth; it strays from the table by a few pixels only.
    smooth = [(CENTERLINE[(i - 1) % 64] + 2 * CENTERLINE[i] + CENTERLINE[(i + 1) % 64]) / 4 for i in range(64)]

    def pt(i):
        return (smooth[i % 64] * w, i * h / 64.0)
    pts = [pt(i) for i in range(-2, 67)]
    d = "M%g,%g " % pts[0]
    for i in range(1, len(pts) - 2):  # Catmull-Rom through the points, as cubic Beziers
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += "%sC%g,%g %g,%g %g,%g " % ("L%g,%g " % p1 if i == 1 else "", c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    grass = '<rect width="%d" height="%d" fill="#9ab539"/>' % (w, h)
    tufts = []
    for i in range(60):
        x = (i * 397) % w
        y = (i * 733) % h
        if abs(x - CENTERLINE[int(y / h * 64) % 64] * w) < 190:
            continue
        c = "#86a52c" if i % 2 else "#b0c94a"
        for dy in (0, h, -h):
            tufts.append(path("M%g,%g l-10,-26 M%g,%g l0,-32 M%g,%g l10,-26" % (x, y + dy, x + 8, y + dy, x + 16, y + dy),
                              "none", c, 6))
            if i % 7 == 0:
                tufts.append(circle(x + 30, y + dy - 10, 10, ["#fff", "#ffd34d", "#ff9fb2"][i % 3]) + circle(x + 30, y + dy - 10, 4, GOLD))
    bushes = []
    for i in range(9):
        y = (i * 241 + 120) % h
        cx = smooth[int(y / h * 64) % 64] * w
        x = cx - 300 - (i * 37) % 120 if i % 2 else cx + 300 + (i * 53) % 120
        x = min(max(x, 70), w - 70)
        for dy in (0, h, -h):
            bushes.append('<g filter="url(#softshadow)">' + "".join(
                circle(x + bx, y + dy + by, br, "#6f9a2a", "#4e6e1a", 5) for bx, by, br in
                ((-34, 6, 34), (34, 6, 34), (0, -14, 42))) + "</g>"
                + circle(x - 12, y + dy - 26, 12, "#9cc544", extra='opacity="0.7"')
                + "".join(circle(x + fx, y + dy + fy, 7, ["#ff9fb2", "#fff", "#ffd34d"][(i + k) % 3])
                          for k, (fx, fy) in enumerate(((-30, -4), (18, -22), (30, 12)))))
    edge = path(d, "none", "#6f8a22", 236, 'opacity="0.55"')
    dirt = path(d, "none", "#e8c48a", 210) + path(d, "none", "#f3d9a8", 150)
    stones = []
    for i in range(0, 64, 2):
        x, y = pt(i)
        stones.append(ellipse(x + ((i * 37) % 80) - 40, y, 12, 8, "#d4ad72", extra='opacity="0.8"'))
    emit("levels_path_tile", w, h, grass + "".join(tufts) + "".join(bushes) + edge + dirt + "".join(stones), "assets/levels_path_tile.png")


def node(color, rim, uid, star=False):
    g = radial("n" + uid, [(0, lighten(color, 0.45)), (0.6, color), (1, darken(color, 0.15))], 0.35, 0.3, 0.9)
    s = 62
    out = ("<defs>%s</defs>" % g + '<g transform="translate(100 96) scale(1.65 1.45) translate(-100 -90)">'
           + '<g filter="url(#softshadow)">' + paw(100, 90, s, rim)
           + '<g transform="translate(100 90) scale(0.9) translate(-100 -90)">' + paw(100, 90, s, "url(#n%s)" % uid) + "</g>"
           + ellipse(88, 100, 15, 6, "#fff", extra='opacity="0.45"') + "</g>")
    if star:
        out += rounded_star(100, 110, 22, 10, "#fff7e8", rim, 4)
    return out + "</g>"


def map_art():
    path_tile()
    emit("node_red", 200, 180, node("#ff6f5e", RED_OUTLINE, "r", True), "assets/ui/node_red.png")
    emit("node_current", 200, 180, node(GOLD, "#b06a10", "c"), "assets/ui/node_current.png")
    sheet = ['<rect width="1040" height="1160" fill="#ff0000"/>']

    def at(x, y, w, h, body, pw, ph):
        sheet.append('<g transform="translate(%g %g)">%s</g>' % (x + (w - pw) / 2, y + (h - ph) / 2, body))
    home = (circle(75, 75, 68, CORAL, RED_OUTLINE, 7) + path("M40,80 L75,46 L110,80 L110,110 L40,110 Z", CREAM, RED_OUTLINE, 6)
            + rrect(66, 88, 18, 22, 3, TEXT_BROWN))
    at(28, 66, 162, 158, home, 150, 150)
    teeth = "".join(rrect(68, 10, 24, 34, 6, "#8fa0ad", "#4d5b66", 5, 'transform="rotate(%d 80 80)"' % (i * 45)) for i in range(8))
    gear = teeth + circle(80, 80, 54, "#b8c6d1", "#4d5b66", 7) + circle(80, 80, 22, "#eef3f6", "#4d5b66", 6) + ellipse(64, 52, 22, 9, "#fff", extra='opacity="0.6"')
    at(224, 66, 158, 158, '<g transform="scale(0.92)">%s</g>' % gear, 148, 148)
    bar = wood_panel(6, 6, 330, 106, 53, "coinbar") + '<g transform="translate(-4 0)">%s</g>' % coin_body(62, 59, 40)
    at(416, 84, 352, 130, bar, 342, 118)
    sign = (rrect(104, 100, 26, 290, 6, WOOD_DARK) + wood_panel(8, 10, 218, 160, 30, "fsign")
            + '<g transform="translate(-4 -6)">%s</g>' % fish_shape(117, 96, 58))
    at(784, 88, 234, 404, sign, 234, 396)
    for (x, y, w, h), col, uid in (((32, 266, 200, 208), "#62c454", "g"), ((272, 266, 200, 206), "#4ea3ec", "b"),
                                   ((512, 264, 204, 212), HONEY, "o")):
        at(x, y, w, h, node(col, darken(col, 0.45), "s" + uid), 200, 180)
    locked = node("#b9b2c4", "#6c6478", "l")  # the map lays its own lock over it
    at(30, 532, 202, 210, locked, 200, 180)
    at(64, 1016, 112, 112, rounded_star(52, 54, 50, 24, GOLD, "#b06a10", 6), 104, 104)
    at(228, 1016, 114, 114, rounded_star(53, 55, 50, 24, "#a0785a", "#5c3a1f", 6), 106, 106)
    emit("map_ui_src", 1040, 1160, "".join(sheet), "assets/_map_ui_src.png")


# ---------------------------------------------------------------- screens
def backgrounds():
    sky = linear("sky", [(0, "#ffd9c2"), (0.55, "#ffeedd"), (1, "#f7d6b8")])
    dots = "".join(circle((i * 211) % 1080, (i * 379) % 1300, 20 + (i * 13) % 50, "#ffffff", extra='opacity="0.25"')
                   for i in range(30))
    paws = "".join('<g opacity="0.08">%s</g>' % paw((i * 313) % 1000 + 40, (i * 577) % 1300 + 80, 36, TEXT_BROWN)
                   for i in range(10))
    floor = wood_panel(-20, 1500, 1120, 460, 0, "floor", rim_w=0)
    planks = "".join(path("M0,%d L1080,%d" % (1500 + k * 92, 1500 + k * 92), "none", WOOD_DARK, 4) for k in range(1, 5))
    stripes = "".join(rrect(x, 0, 46, 1500, 0, "#ffffff", extra='opacity="0.16"') for x in range(20, 1080, 120))
    flags = []
    for i in range(12):
        x = 20 + i * 92
        y = 18 + 26 * math.sin(i / 11 * math.pi)
        colour = [CORAL, GOLD, "#62c454", "#4ea3ec", "#a974e6"][i % 5]
        flags.append('<polygon points="%g,%g %g,%g %g,%g" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
                     % (x, y, x + 70, y + 4, x + 36, y + 74, colour, darken(colour, 0.35)))
    bunting = path("M0,14 Q540,110 1080,14", "none", TEXT_BROWN, 5) + "".join(flags)
    rail = wood_panel(-20, 1460, 1120, 56, 0, "rail", rim_w=6)
    yarn = (circle(930, 1760, 70, CORAL, darken(CORAL, 0.35), 6)
            + path("M872,1730 Q930,1700 988,1750 M866,1770 Q930,1730 994,1790 M890,1812 Q950,1770 990,1720", "none",
                   darken(CORAL, 0.25), 5) + path("M870,1800 Q820,1850 760,1830", "none", CORAL, 6))
    emit("bg", 1080, 1920, rrect(0, 0, 1080, 1920, 0, "url(#sky)") + stripes + dots + paws + floor + planks + rail
         + bunting + yarn, "assets/bg.png", defs=sky)

    night = linear("night", [(0, "#1a0f3d"), (0.6, "#3b2466"), (1, "#6b3d6e")])
    stars = "".join(circle((i * 277) % 1080, (i * 191) % 1100, 2 + i % 3, "#fff3c4", extra='opacity="%.2f"' % (0.5 + (i % 5) / 10))
                    for i in range(70))
    moon = circle(860, 240, 90, "#fff1c4") + circle(900, 210, 80, "url(#night)")
    roofs = ('<path d="M0,1500 L0,1330 L140,1230 L280,1330 L280,1260 L420,1160 L560,1260 L560,1320 L720,1200 L880,1320 '
             'L880,1250 L1080,1130 L1080,1500 Z" fill="#241640"/>')
    # The houses stay dark: the menu's board and the pages' panels cover their middle, and
    # a lit window cut off at a panel's edge reads as a stray tab.
    ground = wood_panel(-20, 1480, 1120, 460, 0, "sfloor", base="#7a4a2a", rim_w=0)
    emit("start_bg", 1080, 1920, rrect(0, 0, 1080, 1920, 0, "url(#night)") + stars + moon + roofs + ground,
         "assets/start_bg.png", defs=night)

    board = ('<g filter="url(#shadow)">' + wood_panel(20, 20, 957, 1386, 80, "board", rim_w=14)
             + rrect(70, 70, 857, 1286, 54, "none", lighten(WOOD, 0.3), 4, 'opacity="0.6"') + "</g>")
    for x, y in ((60, 60), (937, 60), (60, 1366), (937, 1366)):
        board += circle(x, y, 14, darken(WOOD, 0.45)) + circle(x - 3, y - 3, 6, lighten(WOOD, 0.5))
    emit("start_board", 997, 1426, board, "assets/ui/start_board.png")

    title = ('<g filter="url(#shadow)">'
             '<text x="560" y="400" font-family="Noto Sans" font-weight="900" font-size="330" text-anchor="middle" '
             'fill="%s" stroke="%s" stroke-width="34" stroke-linejoin="round" paint-order="stroke">CATS</text>'
             '<text x="560" y="400" font-family="Noto Sans" font-weight="900" font-size="330" text-anchor="middle" '
             'fill="url(#tg)">CATS</text></g>' % (CORAL, "#7a2e20")
             + paw(180, 130, 46, GOLD, "#9a5d10", 6) + paw(950, 500, 40, GOLD, "#9a5d10", 6)
             + rounded_star(960, 120, 40, 18, "#fff3b0", GOLD_DARK, 5))
    emit("start_title", 1120, 610, title, "assets/start_title.png",
         defs=linear("tg", [(0, "#fff3b0"), (0.45, GOLD), (1, HONEY)]))
    row = "".join('<g transform="translate(%d %d) scale(0.72)">%s</g>' % (8 + i * 174, 100 - (i % 2) * 40, cat(i, "classic", "r%d" % i))
                  for i in range(5))
    emit("start_cats", 880, 327, row, "assets/ui/start_cats.png")


def main():
    os.makedirs(OUT, exist_ok=True)
    cats()
    obstacles()
    avatars()
    frame()
    topbar()
    trays()
    input_frame()
    plank()
    pill("start_btn_red", CORAL, RED_OUTLINE, "assets/ui/start_btn_red.png")
    pill("start_btn_green", "#6cc24a", GREEN_DARK, "assets/ui/start_btn_green.png")
    pill("store_price_button", GOLD, "#9a5d10", "assets/ui/store_price_button.png")
    icons()
    map_art()
    backgrounds()
    with open(os.path.join(OUT, "renders.txt"), "w") as f:
        f.write("\n".join(RENDERS) + "\n")


main()
