// The backend's default font: a bitmap glyph of the backend's own design for each printable
// ASCII character, drawn below as a sheet, made into the font that GetFontDefault gives and that
// DrawFPS draws with. It needs no window: the atlas it makes is turned into a texture by the caller.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compat/raylib/fatal.h"
#include "compat/raylib/text.h"
#include "raylib.h"

namespace
{
constexpr int FirstCharacter = 32;
constexpr int GlyphCount = compat::DefaultFontGlyphCount;
constexpr int CellHeight = compat::DefaultFontSize;
constexpr int GlyphsPerBand = 16;
constexpr int BandCount = (GlyphCount + GlyphsPerBand - 1) / GlyphsPerBand;
constexpr int MaxGlyphWidth = 8; // a row of a glyph is kept in one byte
constexpr int AtlasPadding = 1;  // clear texels around each glyph, so that a scaled copy takes none of its neighbour's

// The glyphs in code order, 16 to a band; each line of a band is one pixel row of the cell, '#' a
// pixel on and '.' one off, and '|' ends a glyph. Capitals and digits stand on rows 1 to 7, the
// small letters' bodies on rows 3 to 7, and descenders reach down to row 9; the digits are all one
// width, so that a changing number does not shift the text after it. Strokes are one pixel, as is
// the gap after every glyph: at size 20, where the frame-rate counter is drawn, both are 2 pixels.
constexpr std::array<std::string_view, static_cast<std::size_t>(BandCount) * CellHeight> Sheet{
    //     ! "   #     $     %     &     ' (   )   *     +     ,  -    . /
    "...|.|...|.....|.....|.....|.....|.|...|...|.....|.....|..|....|.|.....",
    "...|#|#.#|.#.#.|..#..|##...|.##..|#|..#|#..|.....|.....|..|....|.|....#",
    "...|#|#.#|.#.#.|.####|##..#|#..#.|#|.#.|.#.|..#..|..#..|..|....|.|....#",
    "...|#|...|#####|#.#..|...#.|#.#..|.|#..|..#|#.#.#|..#..|..|....|.|...#.",
    "...|#|...|.#.#.|.###.|..#..|.#...|.|#..|..#|.###.|#####|..|####|.|..#..",
    "...|#|...|#####|..#.#|.#...|#.#.#|.|#..|..#|#.#.#|..#..|..|....|.|.#...",
    "...|.|...|.#.#.|####.|#..##|#..#.|.|.#.|.#.|..#..|..#..|.#|....|.|#....",
    "...|#|...|.#.#.|..#..|...##|.##.#|.|..#|#..|.....|.....|.#|....|#|#....",
    "...|.|...|.....|.....|.....|.....|.|...|...|.....|.....|#.|....|.|.....",
    "...|.|...|.....|.....|.....|.....|.|...|...|.....|.....|..|....|.|.....",
    // 0     1     2     3     4     5     6     7     8     9     : ;  <    =    >    ?
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|.....|.|..|....|....|....|.....",
    ".###.|..#..|.###.|.###.|...#.|#####|..##.|#####|.###.|.###.|.|..|...#|....|#...|.###.",
    "#...#|.##..|#...#|#...#|..##.|#....|.#...|....#|#...#|#...#|.|..|..#.|....|.#..|#...#",
    "#..##|..#..|....#|....#|.#.#.|####.|#....|...#.|#...#|#...#|#|.#|.#..|####|..#.|....#",
    "#.#.#|..#..|...#.|..##.|#..#.|....#|####.|..#..|.###.|.####|.|..|#...|....|...#|...#.",
    "##..#|..#..|..#..|....#|#####|....#|#...#|.#...|#...#|....#|.|..|.#..|####|..#.|..#..",
    "#...#|..#..|.#...|#...#|...#.|#...#|#...#|.#...|#...#|...#.|#|.#|..#.|....|.#..|.....",
    ".###.|.###.|#####|.###.|...#.|.###.|.###.|.#...|.###.|.##..|.|.#|...#|....|#...|..#..",
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|.....|.|#.|....|....|....|.....",
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|.....|.|..|....|....|....|.....",
    // @     A     B     C     D     E     F     G     H     I   J     K     L     M     N     O
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|...|.....|.....|.....|.....|.....|.....",
    ".###.|.###.|####.|.###.|###..|#####|#####|.###.|#...#|###|..###|#...#|#....|#...#|#...#|.###.",
    "#...#|#...#|#...#|#...#|#..#.|#....|#....|#...#|#...#|.#.|...#.|#..#.|#....|##.##|#...#|#...#",
    "#.###|#...#|#...#|#....|#...#|#....|#....|#....|#...#|.#.|...#.|#.#..|#....|#.#.#|##..#|#...#",
    "#.#.#|#####|####.|#....|#...#|####.|####.|#.###|#####|.#.|...#.|##...|#....|#.#.#|#.#.#|#...#",
    "#.###|#...#|#...#|#....|#...#|#....|#....|#...#|#...#|.#.|...#.|#.#..|#....|#...#|#..##|#...#",
    "#....|#...#|#...#|#...#|#..#.|#....|#....|#...#|#...#|.#.|#..#.|#..#.|#....|#...#|#...#|#...#",
    ".###.|#...#|####.|.###.|###..|#####|#....|.####|#...#|###|.##..|#...#|#####|#...#|#...#|.###.",
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|...|.....|.....|.....|.....|.....|.....",
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|...|.....|.....|.....|.....|.....|.....",
    // P     Q     R     S     T     U     V     W     X     Y     Z     [   \     ]   ^     _
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|.....|.....|...|.....|...|.....|.....",
    "####.|.###.|####.|.####|#####|#...#|#...#|#...#|#...#|#...#|#####|###|#....|###|..#..|.....",
    "#...#|#...#|#...#|#....|..#..|#...#|#...#|#...#|#...#|#...#|....#|#..|#....|..#|.#.#.|.....",
    "#...#|#...#|#...#|#....|..#..|#...#|#...#|#...#|.#.#.|.#.#.|...#.|#..|.#...|..#|#...#|.....",
    "####.|#...#|####.|.###.|..#..|#...#|#...#|#.#.#|..#..|..#..|..#..|#..|..#..|..#|.....|.....",
    "#....|#.#.#|#.#..|....#|..#..|#...#|#...#|#.#.#|.#.#.|..#..|.#...|#..|...#.|..#|.....|.....",
    "#....|#..#.|#..#.|....#|..#..|#...#|.#.#.|#.#.#|#...#|..#..|#....|#..|....#|..#|.....|.....",
    "#....|.##.#|#...#|####.|..#..|.###.|..#..|.#.#.|#...#|..#..|#####|###|....#|###|.....|.....",
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|.....|.....|...|.....|...|.....|#####",
    ".....|.....|.....|.....|.....|.....|.....|.....|.....|.....|.....|...|.....|...|.....|.....",
    // `  a    b    c    d    e    f   g    h    i j   k    l  m     n    o
    "..|....|....|....|....|....|...|....|....|.|...|....|..|.....|....|....",
    "#.|....|#...|....|...#|....|.##|....|#...|#|..#|#...|#.|.....|....|....",
    ".#|....|#...|....|...#|....|#..|....|#...|.|...|#...|#.|.....|....|....",
    "..|.##.|###.|.###|.###|.##.|###|.###|###.|#|..#|#..#|#.|####.|###.|.##.",
    "..|...#|#..#|#...|#..#|#..#|#..|#..#|#..#|#|..#|#.#.|#.|#.#.#|#..#|#..#",
    "..|.###|#..#|#...|#..#|####|#..|#..#|#..#|#|..#|##..|#.|#.#.#|#..#|#..#",
    "..|#..#|#..#|#...|#..#|#...|#..|#..#|#..#|#|..#|#.#.|#.|#.#.#|#..#|#..#",
    "..|.###|###.|.###|.###|.###|#..|.###|#..#|#|..#|#..#|.#|#.#.#|#..#|.##.",
    "..|....|....|....|....|....|...|...#|....|.|..#|....|..|.....|....|....",
    "..|....|....|....|....|....|...|.##.|....|.|##.|....|..|.....|....|....",
    // p    q    r    s    t   u    v     w     x     y    z    {    | }    ~
    "....|....|....|....|...|....|.....|.....|.....|....|....|....|.|....|.....",
    "....|....|....|....|...|....|.....|.....|.....|....|....|..##|#|##..|.....",
    "....|....|....|....|.#.|....|.....|.....|.....|....|....|.#..|#|..#.|.....",
    "###.|.###|#.##|.###|###|#..#|#...#|#...#|#...#|#..#|####|.#..|#|..#.|.##.#",
    "#..#|#..#|##..|#...|.#.|#..#|#...#|#...#|.#.#.|#..#|...#|#...|#|...#|#.##.",
    "#..#|#..#|#...|.##.|.#.|#..#|.#.#.|#.#.#|..#..|#..#|.##.|.#..|#|..#.|.....",
    "#..#|#..#|#...|...#|.#.|#..#|.#.#.|#.#.#|.#.#.|#..#|#...|.#..|#|..#.|.....",
    "###.|.###|#...|###.|..#|.###|..#..|.#.#.|#...#|.###|####|..##|#|##..|.....",
    "#...|...#|....|....|...|....|.....|.....|.....|...#|....|....|#|....|.....",
    "#...|...#|....|....|...|....|.....|.....|.....|.##.|....|....|#|....|.....",
};

constexpr std::string_view sheetLine(int band, int row)
{
    return Sheet[static_cast<std::size_t>(band) * CellHeight + static_cast<std::size_t>(row)];
}

struct Glyph {
    int width = 0;
    std::array<std::uint8_t, CellHeight> rows{}; // bit x is column x, from the left
};

// The widths of the glyphs of one line of the sheet, in order, and how many there are; 0 glyphs
// when the line holds anything but '#', '.' and '|' or a glyph wider than MaxGlyphWidth.
struct LineWidths {
    std::array<int, GlyphsPerBand> widths{};
    int count = 0;
};

constexpr LineWidths widthsOf(std::string_view line)
{
    LineWidths result;
    int width = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '|') {
            if (width == 0 || width > MaxGlyphWidth || result.count == GlyphsPerBand) {
                return LineWidths{};
            }
            result.widths[static_cast<std::size_t>(result.count++)] = width;
            width = 0;
        } else if (line[i] == '#' || line[i] == '.') {
            ++width;
        } else {
            return LineWidths{};
        }
    }
    return result;
}

// Every band holds its characters, and each glyph keeps one width down its band's lines.
constexpr bool sheetIsWellFormed()
{
    for (int band = 0; band < BandCount; ++band) {
        const int expected = band + 1 < BandCount ? GlyphsPerBand : GlyphCount - band * GlyphsPerBand;
        const LineWidths first = widthsOf(sheetLine(band, 0));
        if (first.count != expected) {
            return false;
        }
        for (int row = 1; row < CellHeight; ++row) {
            const LineWidths line = widthsOf(sheetLine(band, row));
            if (line.count != first.count || line.widths != first.widths) {
                return false;
            }
        }
    }
    return true;
}
static_assert(sheetIsWellFormed(), "every band of the sheet holds its glyphs, each one width down all its lines");

constexpr std::array<Glyph, GlyphCount> readSheet()
{
    std::array<Glyph, GlyphCount> glyphs{};
    for (int band = 0; band < BandCount; ++band) {
        for (int row = 0; row < CellHeight; ++row) {
            const std::string_view line = sheetLine(band, row);
            std::size_t index = static_cast<std::size_t>(band) * GlyphsPerBand;
            int column = 0;
            for (const char c : line) {
                if (c == '|') {
                    glyphs[index++].width = column;
                    column = 0;
                    continue;
                }
                if (c == '#') {
                    glyphs[index].rows[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(1U << column);
                }
                ++column;
            }
            glyphs[index].width = column;
        }
    }
    return glyphs;
}
constexpr std::array<Glyph, GlyphCount> Glyphs = readSheet();

} // namespace

namespace compat
{

Image buildDefaultFont(Font &font)
{
    font = Font{};
    font.baseSize = CellHeight;
    font.glyphCount = GlyphCount;
    font.glyphPadding = AtlasPadding;
    font.glyphs = static_cast<GlyphInfo *>(allocateZeroed(GlyphCount, sizeof(GlyphInfo), "the default font's glyphs"));
    for (int i = 0; i < GlyphCount; ++i) {
        const Glyph &glyph = Glyphs[static_cast<std::size_t>(i)];
        GlyphInfo &info = font.glyphs[i];
        info.value = FirstCharacter + i;
        info.advanceX = glyph.width + 1; // the gap after the glyph
        auto *pixels = static_cast<unsigned char *>(
            allocateZeroed(static_cast<std::size_t>(glyph.width) * CellHeight, 1, "a glyph of the default font"));
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                if ((glyph.rows[static_cast<std::size_t>(y)] >> x & 1U) != 0) {
                    pixels[y * glyph.width + x] = 255;
                }
            }
        }
        info.image = Image{pixels, glyph.width, CellHeight, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
    }
    return GenImageFontAtlas(font.glyphs, &font.recs, GlyphCount, CellHeight, AtlasPadding, 0);
}

} // namespace compat
