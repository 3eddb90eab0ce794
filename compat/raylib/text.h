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

// The backend's default font (default_font.cpp): a bitmap glyph of its own for each of the 95
// printable characters from 32 (space) to 126 (tilde), every pixel on or off, on a cell
// DefaultFontSize pixels high. Each glyph advances its width and one pixel more, so that text
// drawn with no extra spacing keeps a gap of a tenth of its size between letters.
inline constexpr int DefaultFontSize = 10;
inline constexpr int DefaultFontGlyphCount = 95;

// Fills `font` with the default font's glyphs, their images and rectangles, and returns its atlas
// (white texels, the glyphs' pixels in alpha) for the caller to make a texture of and unload.
Image buildDefaultFont(Font &font);

} // namespace compat
