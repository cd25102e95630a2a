#!/usr/bin/env bash
# Builds the interface fonts embedded in the program:
#
#   resources/font/fn.ttf   family "qlfont", Regular
#   resources/font/fb.ttf   family "qlfont", Bold
#   resources/font/ft.ttf   Roboto Thin, copied unchanged
#
# qlfont is Vazirmatn (SIL Open Font License 1.1, taken from the npm package
# "vazirmatn") cut down to the scripts the interface shows (Latin, Arabic,
# Persian, Kurdish Sorani), renamed, and given five pictograms in the Private
# Use Area that the exam page puts in front of its condition texts:
#
#   U+E000 exam time (stopwatch)        U+E003 retake (circling arrows)
#   U+E001 prerequisite (padlock)       U+E004 passed (check mark in a ring)
#   U+E002 minimum percentage (percent sign)
#
# The outputs are committed; the build does not run this script. Run it again
# after changing it (or to move to another Vazirmatn release: change
# VAZIRMATN_VERSION and VAZIRMATN_SHA256 together). The same inputs give the
# same bytes, so a re-run without changes leaves git clean.
#
# Needs: bash, npm (or VAZIRMATN_TGZ pointing at the package tarball),
# /usr/bin/python3 with fontTools (Debian: fonttools), fonts-roboto-unhinted,
# and optionally fc-scan (fontconfig) for the final check.
#
# Usage: tools/make-fonts.sh            (from anywhere inside the repository)
#        VAZIRMATN_TGZ=/path/vazirmatn-33.0.3.tgz tools/make-fonts.sh
set -euo pipefail

VAZIRMATN_VERSION=33.0.3
VAZIRMATN_SHA256=9506e9e6a27e62b353c04a136c27de0cc3aa9e434658b45a6363f7c98c357090
ROBOTO_THIN=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Thin.ttf
APACHE_LICENSE=/usr/share/common-licenses/Apache-2.0
PYTHON=/usr/bin/python3

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/resources/font"
mkdir -p "$out"

die() { echo "make-fonts: $*" >&2; exit 1; }

"$PYTHON" -c 'import fontTools' 2>/dev/null \
  || die "fontTools missing for $PYTHON (apt-get install fonttools)"
[ -f "$ROBOTO_THIN" ] || die "$ROBOTO_THIN missing (apt-get install fonts-roboto-unhinted)"
[ -f "$APACHE_LICENSE" ] || die "$APACHE_LICENSE missing"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# --- source package -------------------------------------------------------
tgz="${VAZIRMATN_TGZ:-}"
if [ -z "$tgz" ]; then
  command -v npm >/dev/null || die "npm missing; install it or set VAZIRMATN_TGZ"
  (cd "$work" && npm pack --silent "vazirmatn@$VAZIRMATN_VERSION" >/dev/null)
  tgz="$work/vazirmatn-$VAZIRMATN_VERSION.tgz"
fi
[ -f "$tgz" ] || die "package tarball $tgz not found"
sum="$(sha256sum "$tgz" | cut -d' ' -f1)"
[ "$sum" = "$VAZIRMATN_SHA256" ] \
  || die "unexpected checksum of $tgz: $sum (expected $VAZIRMATN_SHA256)"
tar -xzf "$tgz" -C "$work" \
  package/fonts/ttf/Vazirmatn-Regular.ttf \
  package/fonts/ttf/Vazirmatn-Bold.ttf \
  package/OFL.txt

# --- qlfont ---------------------------------------------------------------
"$PYTHON" - "$work/package/fonts/ttf" "$out" <<'PYTHON'
import math
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

src_dir, out_dir = sys.argv[1], sys.argv[2]

FAMILY = "qlfont"

# What the interface needs. GSUB closure keeps the contextual forms, ligatures
# and marks that Arabic and Persian shaping reach from these.
UNICODES = []
for lo, hi in [
    (0x0020, 0x007E),  # Basic Latin
    (0x00A0, 0x00FF),  # Latin-1 Supplement
    (0x0300, 0x036F),  # combining diacritics
    (0x0600, 0x06FF),  # Arabic, Persian, Kurdish Sorani
    (0x0750, 0x077F),  # Arabic Supplement
    (0x2000, 0x206F),  # general punctuation, ZWNJ/ZWJ, LRM/RLM, embeddings
    (0x20A0, 0x20CF),  # currency signs
    (0xFB50, 0xFDFF),  # Arabic Presentation Forms-A
    (0xFE70, 0xFEFF),  # Arabic Presentation Forms-B, BOM
]:
    UNICODES.extend(range(lo, hi + 1))
UNICODES += [0x0000, 0x000D, 0x2122, 0x2212, 0x25CC, 0xFFFD]

# ----------------------------------------------------------------------------
# Pictogram drawing. Units are font units (2048 per em). Filled parts wind
# clockwise, holes counter-clockwise; overlapping filled parts are fine
# (non-zero fill).

def signed_area(pts):
    return sum(x0 * y1 - x1 * y0
               for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])) / 2


def polygon(pen, pts, hole=False):
    pts = list(pts)
    ccw = signed_area(pts) > 0
    if ccw != hole:
        pts.reverse()
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def circle(pen, cx, cy, r, hole=False, n=16):
    # A closed contour of off-curve points only; the implied on-curve points
    # in between lie exactly on the circle.
    step = 2 * math.pi / n
    rr = r / math.cos(step / 2)
    sign = 1 if hole else -1
    pts = [(cx + rr * math.cos(sign * (k + 0.5) * step),
            cy + rr * math.sin(sign * (k + 0.5) * step)) for k in range(n)]
    pen.qCurveTo(*pts, None)
    pen.closePath()


def ring(pen, cx, cy, r, w):
    circle(pen, cx, cy, r + w / 2)
    circle(pen, cx, cy, r - w / 2, hole=True)


def _arc(pen, cx, cy, r, a0, a1):
    # Quadratic segments from angle a0 to a1 (the start point is current).
    n = max(1, math.ceil(abs(a1 - a0) / (math.pi / 6)))
    step = (a1 - a0) / n
    for k in range(n):
        m = a0 + (k + 0.5) * step
        e = a0 + (k + 1) * step
        rr = r / math.cos(step / 2)
        pen.qCurveTo((cx + rr * math.cos(m), cy + rr * math.sin(m)),
                     (cx + r * math.cos(e), cy + r * math.sin(e)))


def arc_band(pen, cx, cy, r, w, a0, a1):
    """A stroke of width w along the circle of radius r from angle a0 to
    a1 (radians, a0 < a1, counted anticlockwise from 3 o'clock)."""
    ro, ri = r + w / 2, r - w / 2
    pen.moveTo((cx + ro * math.cos(a1), cy + ro * math.sin(a1)))
    _arc(pen, cx, cy, ro, a1, a0)  # outer edge clockwise
    pen.lineTo((cx + ri * math.cos(a0), cy + ri * math.sin(a0)))
    _arc(pen, cx, cy, ri, a0, a1)
    pen.closePath()


def line(pen, p0, p1, w, caps=True):
    (x0, y0), (x1, y1) = p0, p1
    d = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / d * w / 2, (x1 - x0) / d * w / 2
    polygon(pen, [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                  (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])
    if caps:
        circle(pen, x0, y0, w / 2)
        circle(pen, x1, y1, w / 2)


def rounded_rect(pen, x0, y0, x1, y1, r):
    pen.moveTo((x0 + r, y1))
    pen.lineTo((x1 - r, y1))
    pen.qCurveTo((x1, y1), (x1, y1 - r))
    pen.lineTo((x1, y0 + r))
    pen.qCurveTo((x1, y0), (x1 - r, y0))
    pen.lineTo((x0 + r, y0))
    pen.qCurveTo((x0, y0), (x0, y0 + r))
    pen.lineTo((x0, y1 - r))
    pen.qCurveTo((x0, y1), (x0 + r, y1))
    pen.closePath()


def arrow_head(pen, cx, cy, r, a, size):
    """A solid triangle at angle a on the circle, pointing anticlockwise."""
    tx, ty = -math.sin(a), math.cos(a)
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    ox, oy = math.cos(a), math.sin(a)
    polygon(pen, [(px + ox * size * 0.62, py + oy * size * 0.62),
                  (px + tx * size * 0.78, py + ty * size * 0.78),
                  (px - ox * size * 0.62, py - oy * size * 0.62)])


ADVANCE = 1800
CX = 900  # horizontal centre; the pictograms span about 1450 units
CY = 730  # vertical centre: from just below the baseline to cap height


def stopwatch(pen, w):
    cy, r = 650, 610
    ring(pen, CX, cy, r, w)
    line(pen, (CX, cy + r), (CX, cy + r + 130), w, caps=False)
    line(pen, (CX - 150, cy + r + 150), (CX + 150, cy + r + 150), w)
    a = math.radians(45)
    b0, b1 = r + w / 2 + 40, r + w / 2 + 110
    line(pen, (CX + b0 * math.cos(a), cy + b0 * math.sin(a)),
         (CX + b1 * math.cos(a), cy + b1 * math.sin(a)), 0.7 * w)
    line(pen, (CX, cy), (CX, cy + r - 190), w)
    line(pen, (CX, cy), (CX + r - 260, cy - 0.3 * (r - 260)), w)


def padlock(pen, w):
    body_top = 780
    arc_band(pen, CX, 1020, 330, w, 0, math.pi)
    line(pen, (CX - 330, 1020), (CX - 330, body_top - 20), w, caps=False)
    line(pen, (CX + 330, 1020), (CX + 330, body_top - 20), w, caps=False)
    rounded_rect(pen, CX - 520, -20, CX + 520, body_top, 110)
    circle(pen, CX, 440, 115, hole=True)
    polygon(pen, [(CX - 48, 150), (CX + 48, 150), (CX + 48, 318),
                  (CX - 48, 318)], hole=True)


def percent(pen, w):
    rs = 190
    ring(pen, CX - 370, 1470 - rs - w / 2, rs, w)
    ring(pen, CX + 370, -10 + rs + w / 2, rs, w)
    line(pen, (CX + 460, 1400), (CX - 460, 60), w)


def circling_arrows(pen, w):
    r = 620
    head = 2.6 * w
    gap = 0.16  # radians left open before each arrow head
    for base in (0, math.pi):
        a0 = base + math.radians(25)
        a1 = base + math.radians(165) - gap
        arc_band(pen, CX, CY, r, w, a0, a1)
        arrow_head(pen, CX, CY, r, a1, head)


def passed(pen, w):
    ring(pen, CX, CY, 650, w)
    p0, p1, p2 = (CX - 330, CY + 10), (CX - 90, CY - 240), (CX + 350, CY + 230)
    line(pen, p0, p1, w)
    line(pen, p1, p2, w)


PICTOGRAMS = [
    (0xE000, "uniE000", stopwatch),
    (0xE001, "uniE001", padlock),
    (0xE002, "uniE002", percent),
    (0xE003, "uniE003", circling_arrows),
    (0xE004, "uniE004", passed),
]


def add_pictograms(font, stroke):
    glyf, hmtx = font["glyf"], font["hmtx"]
    order = list(font.getGlyphOrder())
    for cp, name, draw in PICTOGRAMS:
        pen = TTGlyphPen(None)
        draw(pen, stroke)
        glyph = pen.glyph()
        if name not in order:
            order.append(name)
        font.setGlyphOrder(order)
        glyf.setGlyphOrder(order)
        glyf[name] = glyph
        glyph.recalcBounds(glyf)
        hmtx.metrics[name] = (ADVANCE, glyph.xMin)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[cp] = name


def rename(font, style, weight):
    version = font["head"].fontRevision
    ps = f"{FAMILY}-{style}"
    names = {
        1: FAMILY,
        2: style,
        3: f"{version:.3f};{ps}",
        4: f"{FAMILY} {style}",
        5: f"Version {version:.3f}; modified Vazirmatn",
        6: ps,
        16: FAMILY,
        17: style,
    }
    table = font["name"]
    # Drop every name record that would still carry the upstream name;
    # copyright, designer, description and licence records are kept.
    table.names = [n for n in table.names
                   if n.nameID not in names and n.nameID not in (18, 21, 22)]
    for nid, text in names.items():
        table.setName(text, nid, 3, 1, 0x409)
    description = table.getName(10, 3, 1, 0x409)
    if description is not None:
        note = (" This copy is renamed qlfont, reduced to Latin and Arabic "
                "script, and adds five pictograms at U+E000-U+E004.")
        text = description.toUnicode()
        if note not in text:
            table.setName(text + note, 10, 3, 1, 0x409)

    os2 = font["OS/2"]
    os2.usWeightClass = weight
    bold = style == "Bold"
    # fsSelection: keep USE_TYPO_METRICS (bit 7); set BOLD or REGULAR.
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | (0b100000 if bold else 0b1000000)
    font["head"].macStyle = 1 if bold else 0
    os2.recalcUnicodeRanges(font)
    cps = [c for t in font["cmap"].tables if t.isUnicode() for c in t.cmap]
    os2.usFirstCharIndex = min(cps)
    os2.usLastCharIndex = min(max(cps), 0xFFFF)


def build(src, dst, style, weight, stroke):
    opts = subset.Options()
    opts.layout_features = ["*"]
    opts.layout_scripts = ["*"]
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.name_legacy = True
    opts.notdef_outline = True
    opts.glyph_names = True
    opts.legacy_kern = True
    opts.recalc_timestamp = False
    font = subset.load_font(src, opts)
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=UNICODES)
    sub.subset(font)
    add_pictograms(font, stroke)
    rename(font, style, weight)
    # Fixed modification time (the upstream release's), so the output
    # depends only on the inputs.
    font["head"].modified = font["head"].created
    font.recalcTimestamp = False
    font.save(dst)


build(f"{src_dir}/Vazirmatn-Regular.ttf", f"{out_dir}/fn.ttf", "Regular", 400, 165)
build(f"{src_dir}/Vazirmatn-Bold.ttf", f"{out_dir}/fb.ttf", "Bold", 700, 250)
PYTHON

cp "$work/package/OFL.txt" "$out/OFL.txt"

# --- Roboto Thin ------------------------------------------------------------
cp "$ROBOTO_THIN" "$out/ft.ttf"
cp "$APACHE_LICENSE" "$out/LICENSE-Roboto.txt"

# --- check ------------------------------------------------------------------
"$PYTHON" - "$out" <<'PYTHON'
import sys
from fontTools.ttLib import TTFont

out = sys.argv[1]
need = {"Latin A": 0x41, "Arabic alef": 0x627, "Persian yeh": 0x6CC,
        "Kurdish reh with v": 0x695, "Kurdish lam with v": 0x6B5,
        "Kurdish waw with v": 0x6C6, "Kurdish yeh with v": 0x6CE,
        "ae": 0x6D5, "heh doachashmee": 0x6BE, "ZWNJ": 0x200C, "ZWJ": 0x200D,
        "LRM": 0x200E, "RLM": 0x200F}
need.update({f"pictogram {cp:04X}": cp for cp in range(0xE000, 0xE005)})
ok = True
for file, style, weight in (("fn.ttf", "Regular", 400), ("fb.ttf", "Bold", 700)):
    font = TTFont(f"{out}/{file}")
    cmap = font.getBestCmap()
    name = font["name"]
    family = name.getName(1, 3, 1, 0x409).toUnicode()
    sub = name.getName(2, 3, 1, 0x409).toUnicode()
    missing = [k for k, cp in need.items() if cp not in cmap]
    empty = [f"{cp:04X}" for cp in range(0xE000, 0xE005)
             if cp in cmap and font["glyf"][cmap[cp]].numberOfContours <= 0]
    bad = (family != "qlfont" or sub != style or missing or empty
           or font["OS/2"].usWeightClass != weight or "GSUB" not in font)
    ok &= not bad
    print(f"{file}: family {family!r} style {sub!r} weight "
          f"{font['OS/2'].usWeightClass}, {len(cmap)} characters, "
          f"{len(font.getGlyphOrder())} glyphs"
          + (f"; MISSING {missing} EMPTY {empty}" if bad else ""))
sys.exit(0 if ok else 1)
PYTHON
if command -v fc-scan >/dev/null; then
  for f in fn fb ft; do
    fc-scan --format "$f.ttf: %{family} / %{style} / weight %{weight}\n" "$out/$f.ttf"
  done
fi
ls -l "$out"
