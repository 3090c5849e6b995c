"""The five cat characters, each told apart by colour and by shape, in three
renderings: classic (glossy candy), wood (painted carved tokens) and retro (flat
inked stickers with halftone shading). A cat is drawn in a 240 x 240 box."""

from svgkit import (INK, WOOD, circle, darken, ellipse, lighten, linear, mix, path, radial, rounded_star,
                    star_points)

# Suit colours and the shape detail that marks each one.
SUITS = [
    {"name": "coral", "color": "#ff6f5e", "ears": "pointed", "mark": "stripes"},
    {"name": "gold", "color": "#f7b52c", "ears": "round", "mark": "blush"},
    {"name": "mint", "color": "#62c454", "ears": "folded", "mark": "happy"},
    {"name": "blue", "color": "#4ea3ec", "ears": "notched", "mark": "patch"},
    {"name": "plum", "color": "#b86ee0", "ears": "tufted", "mark": "tuxedo"},
]

CX, CY, RX, RY = 120, 136, 98, 82   # head

# The wood set: how much timber shows through the paint, and how strong its grain and rings are.
WOOD_TINT = 0.1
WOOD_GRAIN = 0.3
WOOD_RING = 0.34


def _fluff(kind, fill, stroke, sw):
    """Silhouette extras drawn behind the head: cheek tufts beside the notched ear, a
    curl of fur between the folded ears."""
    if kind == "notched":
        out = []
        for side in (-1, 1):
            pts = []
            for i, (dx, y) in enumerate(((-20, 118), (12, 128), (-2, 146), (14, 158), (0, 176), (10, 192), (-30, 196))):
                pts.append("%g,%g" % (CX + side * (RX + dx), y))
            out.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
                       % (" ".join(pts), fill, stroke, sw))
        return "".join(out)
    if kind == "folded":
        return path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z"
                    % (CX - 26, CY - RY + 14, CX - 30, CY - RY - 34, CX + 14, CY - RY - 50, CX + 22, CY - RY - 22,
                       CX + 6, CY - RY - 36, CX - 6, CY - RY - 12, CX + 26, CY - RY + 14), fill, stroke, sw)
    return ""


def _ears(kind, fill, stroke, sw):
    out = [_fluff(kind, fill, stroke, sw)]
    for side in (-1, 1):
        def p(x, y):
            return "%g,%g" % (CX + side * x, y)
        if kind == "round":
            out.append(circle(CX + side * 66, 70, 32, fill, stroke, sw))
            out.append(circle(CX + side * 66, 72, 17, "#ffb7b0", None))
        elif kind == "folded":
            out.append(path("M%s L%s Q%s %s L%s Z" % (p(30, 92), p(52, 44), p(64, 34), p(80, 40), p(104, 66)),
                            fill, stroke, sw))
            out.append(path("M%s Q%s %s L%s Z" % (p(52, 44), p(84, 40), p(94, 60), p(70, 86)),
                            darken(fill, 0.22), stroke, sw * 0.7))
        elif kind == "tufted":
            out.append(path("M%s L%s L%s Z" % (p(34, 98), p(70, 8), p(100, 70)), fill, stroke, sw))
            out.append(path("M%s L%s L%s Z" % (p(50, 86), p(69, 34), p(84, 72)), "#ffb7b0"))
            out.append(path("M%s L%s M%s L%s" % (p(70, 10), p(74, -8), p(70, 10), p(62, -4)), "none", stroke, 5))
        else:  # pointed, or notched on the right ear
            if kind == "notched" and side == 1:
                out.append(path("M%s L%s L%s L%s L%s Z" % (p(30, 94), p(42, 24), p(56, 38), p(64, 18), p(92, 64)),
                                fill, stroke, sw))
            else:
                out.append(path("M%s L%s L%s Z" % (p(30, 94), p(50, 14), p(92, 64)), fill, stroke, sw))
            out.append(path("M%s L%s L%s Z" % (p(46, 84), p(52, 38), p(78, 68)), "#ffb7b0"))
    return "".join(out)


def _eyes(mark, ink, style):
    if mark == "happy":
        return "".join(path("M%g,130 Q%g,112 %g,130" % (CX + s * 32 - 15, CX + s * 32, CX + s * 32 + 15),
                            "none", ink, 7) for s in (-1, 1))
    out = []
    for s in (-1, 1):
        ex = CX + s * 33
        out.append(ellipse(ex, 128, 15, 19, ink))
        if style != "retro":
            out.append(circle(ex - 5, 120, 6, "#ffffff"))
            out.append(circle(ex + 5, 136, 2.6, "#ffffff", extra='opacity="0.8"'))
        else:
            out.append(path("M%g,118 L%g,118 L%g,128 Z" % (ex - 8, ex - 1, ex - 8), "#ffffff"))
    return "".join(out)


def _face(mark, ink, fill, style, uid):
    out = []
    if mark == "tuxedo":
        out.append('<g clip-path="url(#c%s)">' % uid + path("M%g,228 Q%g,150 %g,146 Q%g,150 %g,228 Z"
                   % (CX - 50, CX - 30, CX, CX + 30, CX + 50), "#fffaf2") + "</g>")
    if mark == "patch":
        out.append(ellipse(CX - 33, 126, 30, 28, darken(fill, 0.35), extra='transform="rotate(-15 %g 126)"' % (CX - 33)))
    if mark == "stripes":
        for dx, h in ((-20, 26), (0, 32), (20, 26)):
            out.append(path("M%g,%g L%g,%g" % (CX + dx, 58, CX + dx * 0.8, 58 + h), "none", darken(fill, 0.3), 8))
        for s in (-1, 1):
            out.append(path("M%g,150 L%g,146 M%g,164 L%g,162" % (CX + s * 98, CX + s * 78, CX + s * 97, CX + s * 80),
                            "none", darken(fill, 0.3), 7))
    if mark == "blush":
        for s in (-1, 1):
            out.append(ellipse(CX + s * 58, 160, 16, 10, "#ff8f8f", extra='opacity="0.75"'))
        out.append(rounded_star(CX, 78, 15, 7, lighten(fill, 0.55), darken(fill, 0.2), 3))
    out.append(_eyes(mark, ink, style))
    out.append(path("M%g,150 Q%g,146 %g,150 Q%g,160 %g,164 Q%g,160 %g,150 Z"
                    % (CX - 11, CX, CX + 11, CX + 8, CX, CX - 8, CX - 11), "#ff8f9e", ink, 3))
    out.append(path("M%g,166 Q%g,180 %g,172 Q%g,180 %g,166" % (CX - 18, CX - 9, CX, CX + 9, CX + 18), "none", ink, 5))
    if mark == "tuxedo":
        out.append(path("M%g,172 L%g,182 L%g,174 Z" % (CX + 5, CX + 9, CX + 13), "#ffffff", ink, 2))
    for s in (-1, 1):
        out.append(path("M%g,160 L%g,154 M%g,170 L%g,172" % (CX + s * 42, CX + s * 84, CX + s * 42, CX + s * 82),
                        "none", ink, 3.5, extra='opacity="0.7"'))
    return "".join(out)


def _head_path():
    return ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z"
            % (CX - RX, CY,
               CX - RX, CY - RY * 0.78, CX - RX * 0.55, CY - RY, CX, CY - RY,
               CX + RX * 0.55, CY - RY, CX + RX, CY - RY * 0.78, CX + RX, CY,
               CX + RX, CY + RY * 0.62, CX + RX * 0.6, CY + RY, CX, CY + RY,
               CX - RX * 0.6, CY + RY, CX - RX, CY + RY * 0.62, CX - RX, CY))


def cat(suit, style, uid):
    """One cat as an SVG group in a 240 x 240 box."""
    s = SUITS[suit]
    base = s["color"]
    ink = {"classic": INK, "wood": "#3e2412", "retro": "#1d1412"}[style]
    sw = 7 if style != "retro" else 9
    defs = []
    if style == "classic":
        defs.append(radial("h" + uid, [(0, lighten(base, 0.45)), (0.55, base), (1, darken(base, 0.18))], 0.38, 0.3, 0.85))
        fill = "url(#h%s)" % uid
        ear_fill = mix(base, "#ffffff", 0.12)
    elif style == "wood":
        # Painted wood: the suit's own paint with only a touch of the timber under it, so
        # the five colours stay as far apart as in the classic set.
        wood = mix(base, WOOD, WOOD_TINT)
        defs.append(radial("h" + uid, [(0, lighten(wood, 0.3)), (0.6, wood), (1, darken(wood, 0.2))], 0.38, 0.3, 0.85))
        fill = "url(#h%s)" % uid
        ear_fill = wood
    else:
        fill = base
        ear_fill = base
    head = path(_head_path(), fill, ink, sw)
    body = ['<g id="cat%s">' % uid]
    if style == "retro":
        for colour, width in ((ink, 34), ("#fff4dc", 28)):
            body.append(_ears(s["ears"], colour, colour, width) + path(_head_path(), colour, colour, width))
    body += [_ears(s["ears"], ear_fill, ink, sw), head]
    clip = '<clipPath id="c%s"><path d="%s"/></clipPath>' % (uid, _head_path())
    defs.append(clip)
    if style == "wood":
        rings = "".join(ellipse(196, 196, 26 + 22 * k, 14 + 13 * k, "none", darken(wood, 0.35), 3,
                                'opacity="%.2f"' % (WOOD_RING - 0.06 * k)) for k in range(5))
        body.append('<g clip-path="url(#c%s)"><rect x="0" y="40" width="240" height="200" fill="#000" '
                    'filter="url(#grain)" opacity="%g"/>%s%s</g>'
                    % (uid, WOOD_GRAIN, rings, ellipse(196, 196, 10, 6, darken(wood, 0.45))))
        body.append(path(_head_path(), "none", "#000", 5, 'transform="translate(120 138) scale(0.9) translate(-120 -136)" opacity="0.18"'))
        body.append(path(_head_path(), "none", lighten(wood, 0.55), 3, 'transform="translate(120 135) scale(0.9) translate(-120 -136)" opacity="0.55"'))
    if style == "retro":
        defs.append('<pattern id="dots%s" width="9" height="9" patternUnits="userSpaceOnUse">'
                    '<circle cx="4.5" cy="4.5" r="2.3" fill="%s"/></pattern>' % (uid, darken(base, 0.35)))
        body.append('<g clip-path="url(#c%s)"><ellipse cx="150" cy="190" rx="110" ry="70" fill="url(#dots%s)"/></g>'
                    % (uid, uid))
    body.append(_face(s["mark"], ink, base, style, uid))
    body.append(path(_head_path(), "none", ink, sw))
    if style == "classic":
        body.append(ellipse(CX - 40, CY - 50, 34, 18, "url(#gloss)", extra='transform="rotate(-20 80 86)" opacity="0.8"'))
    if style == "wood":
        body.append(ellipse(CX - 40, CY - 52, 30, 14, "#fff", extra='transform="rotate(-20 80 84)" opacity="0.25"'))
    body.append("</g>")
    return "<defs>%s</defs>%s" % ("".join(defs), "".join(body))


def rainbow_cat(uid="rb"):
    """The rainbow cat: a cat whose head carries rainbow bands, with star eyes."""
    bands = ["#ff5a5a", "#ff9f3a", "#ffd83a", "#5fd35a", "#4aa8ff", "#a66bff"]
    defs = '<clipPath id="c%s"><path d="%s"/></clipPath>' % (uid, _head_path())
    stripes = "".join('<rect x="0" y="%g" width="240" height="%g" fill="%s"/>' % (50 + i * 30, 31, c)
                      for i, c in enumerate(bands))
    ears = _ears("pointed", "#ff7ab0", INK, 7)
    face = []
    for s in (-1, 1):
        face.append('<polygon points="%s" fill="#fffdf0" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
                    % (star_points(CX + s * 33, 126, 22, 10), INK))
    face.append(path("M%g,150 Q%g,146 %g,150 Q%g,160 %g,164 Q%g,160 %g,150 Z"
                     % (CX - 11, CX, CX + 11, CX + 8, CX, CX - 8, CX - 11), "#ff8f9e", INK, 3))
    face.append(path("M%g,166 Q%g,184 %g,172 Q%g,184 %g,166" % (CX - 20, CX - 10, CX, CX + 10, CX + 20), "none", INK, 5))
    return ("<defs>%s</defs><g>%s<g clip-path=\"url(#c%s)\">%s"
            "<ellipse cx=\"120\" cy=\"110\" rx=\"120\" ry=\"80\" fill=\"url(#gloss)\" opacity=\"0.45\"/></g>"
            "%s%s</g>" % (defs, ears, uid, stripes, path(_head_path(), "none", INK, 7), "".join(face)))


def cat_svg_group(suit, style, x, y, scale=1.0, uid=None):
    uid = uid or "%s%d_%g_%g" % (style[0], suit, x, y)
    uid = uid.replace(".", "_")
    return '<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, scale, cat(suit, style, uid))
