// What the backend's core and a platform hand each other (platform.h): the window options asked
// for, how many pads a platform keeps, pixels and their byte order, and a presentation with its
// copies and the bands of rows that changed. A platform sees only these of the core's types; the
// draw lists, texture slots and digests behind them stay in the core (backend.h).
#pragma once

#include <array>
#include <cstdint>

#include "raylib.h"

namespace compat
{

// ---- the window and its pads

// What the program asked for before the window opened (SetConfigFlags).
struct WindowOptions {
    bool resizable = false;
};

// Pads: as many as raylib numbers, each in a slot that a platform keeps (platform.h).
constexpr int MaxPads = 4;

// ---- pictures in memory

// One pixel as 0xAARRGGBB: in memory on a little-endian machine the bytes are B, G, R, A. Pictures
// in memory are kept so; what a platform is handed to present comes in the byte order it asks for.
using Pixel = std::uint32_t;

constexpr Pixel pixelOf(Color c)
{
    return Pixel{c.a} << 24 | Pixel{c.r} << 16 | Pixel{c.g} << 8 | Pixel{c.b};
}

// The byte order of a presented pixel in memory: B, G, R, A (X11 and SDL window surfaces, pixman's
// a8r8g8b8, Windows' DIBs) or R, G, B, A (a browser's ImageData).
enum class PixelOrder { Bgra, Rgba };

// A view of rows of pixels, top row first. `pitch` is in pixels. Drawing touches only the rows in
// [clipFirst, clipEnd), so that a few rows of a picture can be drawn again on their own.
struct Surface {
    Pixel *pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int clipFirst = 0;
    int clipEnd = 1 << 30;
    [[nodiscard]] int firstRow() const
    {
        return clipFirst > 0 ? clipFirst : 0;
    }
    [[nodiscard]] int endRow() const
    {
        return clipEnd < height ? clipEnd : height;
    }
};

// Rows [first, end) of a picture.
struct RowRange {
    int first = 0;
    int end = 0;
    [[nodiscard]] bool empty() const
    {
        return end <= first;
    }
};

// The rows changed since a platform last presented a picture, as a few bands in order: a moving
// ball and a status line that counts time are two short bands, not everything between them. Bands
// closer than MergeGap rows are one, and a fifth band joins the nearest pair, so a frame that
// changes everything costs no more than one band.
struct RowBands {
    static constexpr int MaxBands = 4;
    static constexpr int MergeGap = 8;
    std::array<RowRange, MaxBands> bands{};
    int count = 0;
    [[nodiscard]] bool empty() const
    {
        return count == 0;
    }
    [[nodiscard]] const RowRange *begin() const
    {
        return bands.data();
    }
    [[nodiscard]] const RowRange *end() const
    {
        return bands.data() + count;
    }
    void add(int from, int to);
    void add(const RowBands &other);
};

// ---- what a platform is handed to present

constexpr int MaxScreenCopies = 4;

// One copy into the window, ready to put: its source picture whole, tinted and in the platform's
// byte order, top row first; which part of it goes where; and which of its rows changed since the
// last present.
struct PresentCopy {
    const Pixel *pixels = nullptr;
    int width = 0; // of the whole picture
    int height = 0;
    bool bilinear = false; // scaled with bilinear filtering, or by the nearest texel
    Rectangle source{};    // in texels, width and height positive
    Rectangle dest{};      // in window pixels
    bool flipX = false;    // shown mirrored; a mirrored copy is only ever presented whole
    bool flipY = false;
    RowBands rows; // source rows to put again: every row when the presentation is whole
    // For each band of `rows`, the source columns [first, end) whose pixels differ from the last
    // present (every column when the presentation is whole; none when only the digest of the band's
    // calls changed), so that a platform may put only those.
    std::array<RowRange, RowBands::MaxBands> columns{};
};

struct Presentation {
    bool whole = false; // clear the window to `clear` and put every copy in full
    Color clear{};
    int copyCount = 0;
    std::array<PresentCopy, MaxScreenCopies> copies{};
};

} // namespace compat
