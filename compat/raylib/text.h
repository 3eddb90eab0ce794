// The text library (text.cpp): fonts, the atlas, measuring and formatting, which need no window.
// The backend's drawing of text and the unit tests' stand-in for raylib both build on it, so that
// text is laid out by the same rules in both.
#pragma once

#include "raylib.h"

namespace compat
{

inline constexpr int TextLineSpacing = 2; // extra pixels between lines of a multi-line text

// Index into font.glyphs for a character; characters the font lacks fall back to '?', then glyph 0.
int glyphIndex(const Font &font, int codepoint);

// Horizontal advance of a glyph at the font's base size.
float glyphAdvance(const Font &font, int index);

// Frees the glyph table and rectangles of a font built by LoadFontData/GenImageFontAtlas.
void releaseFontMemory(Font &font);

// Bytes per pixel of the uncompressed formats this backend produces.
int bytesPerPixel(int format);

} // namespace compat
