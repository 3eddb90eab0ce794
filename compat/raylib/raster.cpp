/*
 * Draws shapes and textures into 32-bit pixels in memory, and keeps the ordered bands of changed
 * rows. Each drawing function clips to the target's width and to its firstRow() and endRow(), but
 * works out colours, edges and texels from the unclipped shape. A list can therefore be run again
 * for a few rows and give them the same pixels as a full run. Shapes end in fillSpan, which blends
 * when it must, while blit blends pixel by pixel.
 */
#include "compat/raylib/raster.h"

#include <algorithm>
#include <cmath>

namespace
{

using compat::Pixel;
using compat::Surface;

// The shifts in use are 24 for alpha, 16 for red, 8 for green and 0 for blue, the layout that
// blend packs.
constexpr int channel(Pixel p, int shift)
{
    return static_cast<int>((p >> shift) & 0xFF);
}

// Source over destination, straight (not premultiplied) alpha, in whole 8-bit steps.
Pixel blend(Pixel dst, int r, int g, int b, int a)
{
    if (a == 255) {
        return 0xFF000000u | static_cast<Pixel>(r) << 16 | static_cast<Pixel>(g) << 8 | static_cast<Pixel>(b);
    }
    const int keep = 255 - a;
    // As a + keep is 255, every result stays within 0 to 255 and cannot spill into the next
    // channel. White at alpha 128 over opaque black gives alpha 128 + 127 = 255 and channels 255 *
    // 128 / 255 = 128.
    const int outA = a + channel(dst, 24) * keep / 255;
    const int outR = (r * a + channel(dst, 16) * keep) / 255;
    const int outG = (g * a + channel(dst, 8) * keep) / 255;
    const int outB = (b * a + channel(dst, 0) * keep) / 255;
    return static_cast<Pixel>(outA) << 24 | static_cast<Pixel>(outR) << 16 | static_cast<Pixel>(outG) << 8 |
           static_cast<Pixel>(outB);
}

// Fills columns [from, to) without any clipping: the caller must have brought both ends inside the
// row.
void fillSpan(Pixel *row, int from, int to, Color c)
{
    if (c.a == 255) {
        std::fill(row + from, row + to, compat::pixelOf(c));
        return;
    }
    if (c.a == 0) {
        return;
    }
    for (int x = from; x < to; ++x) {
        row[x] = blend(row[x], c.r, c.g, c.b, c.a);
    }
}

} // namespace

// Adds rows [from, to), ignoring an empty range. The bands stay sorted, more than MergeGap rows
// apart and at most MaxBands in number; to keep that limit they may come to cover rows that nobody
// added, but they never lose one.
void compat::RowBands::add(int from, int to)
{
    if (to <= from) {
        return;
    }
    // Insert in order, with room for one band too many.
    std::array<RowRange, MaxBands + 1> all{};
    int n = 0;
    bool placed = false;
    for (const RowRange &band : *this) {
        if (!placed && from < band.first) {
            all[static_cast<std::size_t>(n++)] = RowRange{from, to};
            placed = true;
        }
        all[static_cast<std::size_t>(n++)] = band;
    }
    if (!placed) {
        all[static_cast<std::size_t>(n++)] = RowRange{from, to};
    }
    // Join bands that overlap or lie close.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const RowRange band = all[static_cast<std::size_t>(i)];
        if (kept > 0 && band.first <= all[static_cast<std::size_t>(kept - 1)].end + MergeGap) {
            RowRange &last = all[static_cast<std::size_t>(kept - 1)];
            // The later band may lie inside the earlier one: 10 to 50 followed by 20 to 30 must
            // still end at 50.
            last.end = std::max(last.end, band.end);
        } else {
            all[static_cast<std::size_t>(kept++)] = band;
        }
    }
    // Too many: the pair with the smallest gap becomes one.
    if (kept > MaxBands) {
        // One band was added, so there is at most one too many and a single join is enough. With
        // gaps of 40, 20 and 30 rows, the second and third bands join, and the 20 rows between
        // them count as changed.
        const auto gapAfter = [&](std::size_t j) { return all[j + 1].first - all[j].end; };
        std::size_t nearest = 0;
        for (std::size_t i = 1; i + 1 < static_cast<std::size_t>(kept); ++i) {
            if (gapAfter(i) < gapAfter(nearest)) {
                nearest = i;
            }
        }
        all[nearest].end = all[nearest + 1].end;
        for (std::size_t i = nearest + 1; i + 1 < static_cast<std::size_t>(kept); ++i) {
            all[i] = all[i + 1];
        }
        --kept;
    }
    std::copy_n(all.begin(), kept, bands.begin());
    count = kept;
}

void compat::RowBands::add(const RowBands &other)
{
    for (const RowRange &band : other) {
        add(band.first, band.end);
    }
}

namespace raster
{

// Overwrites instead of blending, so the colour's alpha is stored as it is.
void clear(Surface target, Color color)
{
    const Pixel p = compat::pixelOf(color);
    for (int y = target.firstRow(); y < target.endRow(); ++y) {
        std::fill_n(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch, target.width, p);
    }
}

void fillRect(Surface target, float x, float y, float width, float height, Color color)
{
    // Written as a negated test so that a NaN size is turned away too.
    if (!(width > 0) || !(height > 0)) {
        return;
    }
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    // Position and size are truncated separately: x = 10.7 with width 2.9 covers columns 10 and
    // 11, and a width of 0.4 still covers one.
    const int x1 = x0 + std::max(static_cast<int>(width), 1);
    const int y1 = y0 + std::max(static_cast<int>(height), 1);
    const int left = std::max(x0, 0);
    const int right = std::min(x1, target.width);
    for (int row = std::max(y0, target.firstRow()); row < std::min(y1, target.endRow()) && left < right; ++row) {
        fillSpan(target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch, left, right, color);
    }
}

void fillGradientH(Surface target, float x, float y, float width, float height, Color left, Color right)
{
    if (!(width > 0) || !(height > 0)) {
        return;
    }
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const int columns = std::max(static_cast<int>(width), 1);
    const int y1 = y0 + std::max(static_cast<int>(height), 1);
    const auto mix = [](unsigned char a, unsigned char b, float t) {
        return static_cast<unsigned char>(
            std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
    };
    for (int column = 0; column < columns; ++column) {
        const int px = x0 + column;
        if (px < 0 || px >= target.width) {
            continue;
        }
        // Counted over all columns, even those clipped away, so a gradient partly off the target
        // keeps its colours. Four columns take t = 0.125, 0.375, 0.625 and 0.875, so neither end
        // colour is reached exactly.
        const float t = (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
        const Color c{mix(left.r, right.r, t), mix(left.g, right.g, t), mix(left.b, right.b, t),
                      mix(left.a, right.a, t)};
        for (int row = std::max(y0, target.firstRow()); row < std::min(y1, target.endRow()); ++row) {
            fillSpan(target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch, px, px + 1, c);
        }
    }
}

void fillConvexPolygon(Surface target, const Vector2 *corners, int count, Color color)
{
    if (count < 3) {
        return;
    }
    float top = corners[0].y;
    float bottom = corners[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, corners[i].y);
        bottom = std::max(bottom, corners[i].y);
    }
    // Rows whose centre lies in [top, bottom).
    const int firstRow = std::max(static_cast<int>(std::ceil(top - 0.5f)), target.firstRow());
    // With top 2.3 and bottom 5.5 this gives rows 2 to 4; the centre of row 5 lies on the bottom
    // edge and is left out.
    const int endRow = std::min(static_cast<int>(std::ceil(bottom - 0.5f)), target.endRow());
    for (int row = firstRow; row < endRow; ++row) {
        const float yc = static_cast<float>(row) + 0.5f;
        float xl = 0;
        float xr = 0;
        bool found = false;
        for (int i = 0; i < count; ++i) {
            const Vector2 a = corners[i];
            const Vector2 b = corners[(i + 1) % count];
            // Level edges are skipped, which also avoids dividing by zero below. The half-open
            // test keeps a corner lying exactly on a row's centre from being counted for both the
            // edge above it and the edge below.
            if (a.y == b.y || yc < std::min(a.y, b.y) || yc >= std::max(a.y, b.y)) {
                continue;
            }
            // Where the edge crosses the row's centre line: from (0, 0) to (10, 4) at yc = 1.5 it
            // is x = 3.75. Keeping the least and greatest crossing makes the winding irrelevant.
            const float xi = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            xl = found ? std::min(xl, xi) : xi;
            xr = found ? std::max(xr, xi) : xi;
            found = true;
        }
        if (!found) {
            continue;
        }
        // Pixels whose centre lies in [xl, xr).
        const int from = std::max(static_cast<int>(std::ceil(xl - 0.5f)), 0);
        // Half-open as well, so two polygons that share an edge do not both blend the pixels along
        // it.
        const int to = std::min(static_cast<int>(std::ceil(xr - 0.5f)), target.width);
        if (from < to) {
            fillSpan(target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch, from, to, color);
        }
    }
}

void blit(Surface target, Surface source, int sx, int sy, int sw, int sh, float x, float y, float width, float height,
          Color tint)
{
    const int dx = static_cast<int>(x);
    const int dy = static_cast<int>(y);
    const int dw = static_cast<int>(width);
    const int dh = static_cast<int>(height);
    // Unlike fillRect, a destination narrower or lower than one pixel draws nothing.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || source.pixels == nullptr) {
        return;
    }
    // Rows and columns are counted from the destination's corner, so clipping skips some without
    // shifting the texels of the rest: dy = -3 on an unclipped target starts at j = 3.
    const int firstRow = std::max(0, target.firstRow() - dy);
    const int endRow = std::min(dh, target.endRow() - dy);
    const int firstColumn = std::max(0, -dx);
    const int endColumn = std::min(dw, target.width - dx);
    for (int j = firstRow; j < endRow; ++j) {
        // The texel under the pixel's centre.
        const int ty = sy + static_cast<int>((static_cast<long long>(2 * j + 1) * sh) / (2LL * dh));
        // A source rectangle may reach past the texture; pixels that fall there keep what the
        // target holds.
        if (ty < 0 || ty >= source.height) {
            continue;
        }
        const Pixel *texels = source.pixels + static_cast<std::ptrdiff_t>(ty) * source.pitch;
        Pixel *row = target.pixels + static_cast<std::ptrdiff_t>(dy + j) * target.pitch + dx;
        for (int i = firstColumn; i < endColumn; ++i) {
            // This is floor((i + 0.5) * sw / dw) in whole numbers, widened to 64 bits for the
            // product. Two texels over four pixels give 0, 0, 1, 1.
            const int tx = sx + static_cast<int>((static_cast<long long>(2 * i + 1) * sw) / (2LL * dw));
            if (tx < 0 || tx >= source.width) {
                continue;
            }
            const Pixel t = texels[tx];
            const int a = channel(t, 24) * tint.a / 255;
            // Blending at alpha 0 would give back the same pixel, so it is skipped.
            if (a == 0) {
                continue;
            }
            row[i] = blend(row[i], channel(t, 16) * tint.r / 255, channel(t, 8) * tint.g / 255,
                           channel(t, 0) * tint.b / 255, a);
        }
    }
}

} // namespace raster
