"""Shared pieces of the game's vector art: the theme palette, filters and gradients,
and small shape helpers. Every drawing is plain SVG text rendered by librsvg."""

import math

# The interface theme's palette, so art and controls belong together.
CORAL = "#ff7d6b"
CORAL_DARK = "#e85f4d"
PINK = "#e0507f"
GOLD = "#f6b93b"
GOLD_DARK = "#e0941a"
CREAM = "#fff7e8"
CREAM_BORDER = "#ffe2d6"
CREAM_SUNK = "#f4e5da"
TEXT_BROWN = "#6b4a3f"
CHIP_MUTED = "#9c7567"
TEXT_SECONDARY = "#c88854"
PANEL_SHADOW = "#f0cbbd"
WIN_BORDER = "#ffe6ad"
HONEY = "#f59b2e"
GREEN_DARK = "#47661f"
RED_OUTLINE = "#b23c28"
BROWN = "#5c3a1f"
INK = "#4a2c22"          # the thick friendly outline
WOOD = "#c98a4b"
WOOD_LIGHT = "#e3ab6a"
WOOD_DARK = "#8a5428"


def mix(a, b, t):
    """Blend two #rrggbb colours."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


DEFS = """
<filter id="shadow" x="-20%" y="-20%" width="140%" height="150%">
  <feGaussianBlur in="SourceAlpha" stdDeviation="5"/>
  <feOffset dx="3" dy="7" result="blur"/>
  <feComponentTransfer><feFuncA type="linear" slope="0.35"/></feComponentTransfer>
  <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>
<filter id="softshadow" x="-20%" y="-20%" width="140%" height="150%">
  <feGaussianBlur in="SourceAlpha" stdDeviation="3"/>
  <feOffset dx="2" dy="4" result="blur"/>
  <feComponentTransfer><feFuncA type="linear" slope="0.3"/></feComponentTransfer>
  <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>
<filter id="blur4"><feGaussianBlur stdDeviation="4"/></filter>
<filter id="blur2"><feGaussianBlur stdDeviation="2"/></filter>
<filter id="grain" x="0" y="0" width="100%" height="100%">
  <feTurbulence type="fractalNoise" baseFrequency="0.012 0.16" numOctaves="3" seed="4"/>
  <feColorMatrix type="matrix" values="0 0 0 0 0.30  0 0 0 0 0.17  0 0 0 0 0.06  4.0 0 0 0 -1.8"/>
  <feComposite in2="SourceGraphic" operator="in"/>
</filter>
<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff" stop-opacity="0.75"/>
  <stop offset="1" stop-color="#fff" stop-opacity="0"/>
</linearGradient>
"""


def svg(width, height, body, view=None, defs=""):
    vb = view or "0 0 %g %g" % (width, height)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="%s">'
            '<defs>%s%s</defs>%s</svg>\n' % (width, height, vb, DEFS, defs, body))


def radial(gid, stops, cx=0.35, cy=0.3, r=0.8):
    s = "".join('<stop offset="%g" stop-color="%s"/>' % (o, c) for o, c in stops)
    return '<radialGradient id="%s" cx="%g" cy="%g" r="%g">%s</radialGradient>' % (gid, cx, cy, r, s)


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%g" stop-color="%s"/>' % (o, c) for o, c in stops)
    return ('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>'
            % (gid, x1, y1, x2, y2, s))


def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    st = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s %s/>' % (x, y, w, h, r, fill, st, extra)


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    st = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<circle cx="%g" cy="%g" r="%g" fill="%s"%s %s/>' % (cx, cy, r, fill, st, extra)


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=0, extra=""):
    st = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"%s %s/>' % (cx, cy, rx, ry, fill, st, extra)


def path(d, fill="none", stroke=None, sw=0, extra=""):
    st = ' stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"' % (stroke, sw) if stroke else ""
    return '<path d="%s" fill="%s"%s %s/>' % (d, fill, st, extra)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def rounded_star(cx, cy, r_out, r_in, fill, stroke, sw, n=5):
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (
        star_points(cx, cy, r_out, r_in, n), fill, stroke, sw)


def grain_lines(x, y, w, h, uid, colour):
    """A few long wavy strokes, the cartoon grain of a plank; placed by the uid."""
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(uid))
    lines = []
    count = max(2, int(h / 38))
    for k in range(count):
        yy = y + h * (k + 0.6) / (count + 0.4)
        amp = 3 + (seed + k * 7) % 6
        phase = (seed * 13 + k * 29) % 100 / 100.0
        pts = ["M%g,%g" % (x - 10, yy)]
        steps = max(4, int(w / 60))
        for i in range(1, steps + 1):
            px = x - 10 + (w + 20) * i / steps
            py = yy + amp * math.sin(i * 1.7 + phase * 6.28)
            pts.append("L%g,%g" % (px, py))
        lines.append(path(" ".join(pts), "none", colour, 2.5 + (k % 2), 'opacity="%.2f"' % (0.22 + 0.1 * (k % 3))))
    return "".join(lines)


def wood_panel(x, y, w, h, r, uid, base=WOOD, rim=WOOD_DARK, rim_w=8):
    """A plank of wood: warm gradient, grain, dark rim, light top lip."""
    g = linear("wood_" + uid, [(0, lighten(base, 0.18)), (1, darken(base, 0.12))])
    return (
        '<defs>%s<clipPath id="clip_%s"><rect x="%g" y="%g" width="%g" height="%g" rx="%g"/></clipPath></defs>'
        % (g, uid, x, y, w, h, r)
        + rrect(x, y, w, h, r, "url(#wood_%s)" % uid)
        + '<g clip-path="url(#clip_%s)"><rect x="%g" y="%g" width="%g" height="%g" fill="#000" filter="url(#grain)" opacity="0.55"/>%s</g>'
        % (uid, x, y, w, h, grain_lines(x, y, w, h, uid, darken(base, 0.4)))
        + rrect(x + rim_w * 0.9, y + rim_w * 0.7, w - rim_w * 1.8, h * 0.18, min(r, h * 0.09), "url(#gloss)", extra='opacity="0.35"')
        + rrect(x, y, w, h, r, "none", rim, rim_w)
    )


def paw(cx, cy, s, fill, stroke=None, sw=0):
    """A cat paw print centred at (cx, cy), about 2 s wide."""
    parts = [ellipse(cx, cy + 0.28 * s, 0.52 * s, 0.44 * s, fill, stroke, sw)]
    for dx, dy, rx, ry in ((-0.62, -0.28, 0.2, 0.25), (-0.22, -0.62, 0.21, 0.27),
                           (0.22, -0.62, 0.21, 0.27), (0.62, -0.28, 0.2, 0.25)):
        parts.append(ellipse(cx + dx * s, cy + dy * s, rx * s, ry * s, fill, stroke, sw))
    return "".join(parts)
