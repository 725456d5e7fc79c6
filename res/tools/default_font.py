#!/usr/bin/python3
"""Writes the program's default font: the first font of the CJK collection, where a sign that the
collection maps to an empty glyph gets its outline from a Latin font.

Usage: default_font.py CJK_COLLECTION LATIN_FONT OUT_TTF

The CJK collection maps U+2103 (degree Celsius, in every temperature label) to a glyph without a
single contour, so the sign painted blank. Only such empty glyphs are filled; every other glyph,
advance and metric stays the collection's, so text is laid out exactly as before.
"""
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.roundingPen import RoundingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

# Signs the program shows that the collection leaves empty.
BORROWED_SIGNS = (0x2103,)


def is_empty(font, glyph_name):
    glyph = font["glyf"][glyph_name]
    return glyph.numberOfContours == 0


def borrowed_glyph(font, latin, code, advance):
    latin_name = latin.getBestCmap()[code]
    recorded = DecomposingRecordingPen(latin.getGlyphSet())
    latin.getGlyphSet()[latin_name].draw(recorded)
    # Same em, then narrowed to the collection's advance when wider, and centred in it.
    scale = font["head"].unitsPerEm / latin["head"].unitsPerEm
    latin_advance = latin["hmtx"][latin_name][0] * scale
    if latin_advance > advance:
        scale *= advance / latin_advance
        latin_advance = advance
    dx = (advance - latin_advance) / 2
    pen = TTGlyphPen(None)
    recorded.replay(TransformPen(RoundingPen(pen), (scale, 0, 0, scale, dx, 0)))
    return pen.glyph()


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    # Glyphs left alone are copied as they were read, not decompiled and compiled again; the
    # font-wide boxes and the time stamp stay, so each build writes the same bytes.
    font = TTFont(argv[1], fontNumber=0, recalcBBoxes=False, recalcTimestamp=False)
    latin = TTFont(argv[2])
    cmap = font.getBestCmap()
    latin_cmap = latin.getBestCmap()
    for code in BORROWED_SIGNS:
        name = cmap.get(code)
        if name is None or not is_empty(font, name) or code not in latin_cmap:
            continue
        advance = font["hmtx"][name][0]
        glyph = borrowed_glyph(font, latin, code, advance)
        glyph.recalcBounds(font["glyf"])
        font["glyf"][name] = glyph
        font["hmtx"][name] = (advance, glyph.xMin)
    font.save(argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
