// Scaling in memory: one source coordinate per window column and row, stepped in 16.16 fixed
// point. A bilinear copy is blended in two passes per window row: the two source rows it falls
// between into one, then that row across, from a table of the columns' texels and weights made once
// per call. A picture wider than the scratch row falls back to weighing four texels per pixel.
#include "compat/raylib/scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{

constexpr int FractionBits = 16;
constexpr std::int64_t One = std::int64_t{1} << FractionBits;
// pixman weighs neighbours with 7 bits of the fraction, widened to 8.
constexpr int WeightBits = 7;
// The scratch space of the two-pass blend: window columns per pass, and the widest source row.
constexpr int ChunkColumns = 2048;
constexpr int MaxSourceWidth = 4096;
constexpr compat::Pixel EvenChannels = 0x00FF00FFU;

// Where a placement's window pixel i (0 at its edge) samples the source along one axis, as a 16.16
// texel coordinate from the picture's edge, for `count` window pixels over `length` texels from
// `start`. Sampling is at pixel centres; a mirrored axis runs from the far end.
struct Axis {
    std::int64_t first = 0; // the coordinate of window pixel 0
    std::int64_t step = 0;  // from one window pixel to the next
};

Axis axisOf(double start, double length, int count, bool mirrored, bool bilinear)
{
    const double step = length / count;
    // Nearest sampling takes the texel under a pixel's centre; bilinear sampling weighs the texels
    // whose centres surround it, so it counts from texel centres.
    const double centreShift = bilinear ? 0.5 : 0.0;
    double first = start + 0.5 * step - centreShift;
    if (mirrored) {
        first = start + length - 0.5 * step - centreShift;
    }
    return Axis{static_cast<std::int64_t>(std::floor(first * static_cast<double>(One))),
                static_cast<std::int64_t>(std::llround((mirrored ? -step : step) * static_cast<double>(One)))};
}

int clampIndex(std::int64_t index, int size)
{
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, size - 1));
}

int weightOf(std::int64_t coordinate)
{
    return static_cast<int>((coordinate >> (FractionBits - WeightBits)) & ((1 << WeightBits) - 1)) << (8 - WeightBits);
}

unsigned channel(compat::Pixel p, int shift)
{
    return (p >> shift) & 0xFFU;
}

// pixman's bilinear blend of four texels, with weights out of 256 along x and y.
compat::Pixel blend(compat::Pixel tl, compat::Pixel tr, compat::Pixel bl, compat::Pixel br, int wx, int wy)
{
    const auto x = static_cast<unsigned>(wx);
    const auto y = static_cast<unsigned>(wy);
    const unsigned wbr = x * y;
    const unsigned wtr = (x << 8) - wbr;
    const unsigned wbl = (y << 8) - wbr;
    const unsigned wtl = (256U << 8) - (y << 8) - (x << 8) + wbr;
    compat::Pixel out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned sum =
            channel(tl, shift) * wtl + channel(tr, shift) * wtr + channel(bl, shift) * wbl + channel(br, shift) * wbr;
        out |= (sum >> 16) << shift;
    }
    return out;
}

// Window pixels [from, to) of one row of a placement into out[0], out[1], ...
struct Column {
    int x0 = 0;
    int x1 = 0;
    unsigned weight = 0; // of x1, out of 256
};

struct Scratch {
    std::array<Column, ChunkColumns> columns{};
    std::array<compat::Pixel, MaxSourceWidth> row{};
};
Scratch scratch; // no allocation per frame

// a + (b - a) * weight / 256 in each channel, two channels at a time.
compat::Pixel lerp(compat::Pixel a, compat::Pixel b, unsigned weight)
{
    const unsigned keep = 256U - weight;
    const compat::Pixel even = ((a & EvenChannels) * keep + (b & EvenChannels) * weight) >> 8;
    const compat::Pixel odd = ((a >> 8 & EvenChannels) * keep + (b >> 8 & EvenChannels) * weight) >> 8;
    return (even & EvenChannels) | ((odd & EvenChannels) << 8);
}

// Window rows [first, end) of a placement, its columns [from, to) into rows starting at `out`
// (`pitch` pixels apart), in passes of ChunkColumns columns.
void scaleBilinearTwoPass(const compat::PresentCopy &copy, const Axis &across, const Axis &down, int rowOffset,
                          int first, int end, int from, int to, compat::Pixel *out, int pitch)
{
    for (int chunk = from; chunk < to; chunk += ChunkColumns) {
        const int count = std::min(ChunkColumns, to - chunk);
        int lowest = copy.width - 1;
        int highest = 0;
        std::int64_t u = across.first + across.step * chunk;
        for (int i = 0; i < count; ++i, u += across.step) {
            Column &c = scratch.columns[static_cast<std::size_t>(i)];
            c.x0 = clampIndex(u >> FractionBits, copy.width);
            c.x1 = clampIndex((u >> FractionBits) + 1, copy.width);
            c.weight = static_cast<unsigned>(weightOf(u));
            lowest = std::min(lowest, c.x0);
            highest = std::max(highest, c.x1);
        }
        for (int y = first; y < end; ++y) {
            const std::int64_t v = down.first + down.step * (y - rowOffset);
            const compat::Pixel *upper =
                copy.pixels + static_cast<std::ptrdiff_t>(clampIndex(v >> FractionBits, copy.height)) * copy.width;
            const compat::Pixel *lower =
                copy.pixels +
                static_cast<std::ptrdiff_t>(clampIndex((v >> FractionBits) + 1, copy.height)) * copy.width;
            const auto wy = static_cast<unsigned>(weightOf(v));
            for (int x = lowest; x <= highest; ++x) {
                scratch.row[static_cast<std::size_t>(x)] = lerp(upper[x], lower[x], wy);
            }
            compat::Pixel *row = out + static_cast<std::ptrdiff_t>(y - first) * pitch + (chunk - from);
            for (int i = 0; i < count; ++i) {
                const Column &c = scratch.columns[static_cast<std::size_t>(i)];
                row[i] = lerp(scratch.row[static_cast<std::size_t>(c.x0)], scratch.row[static_cast<std::size_t>(c.x1)],
                              c.weight);
            }
        }
    }
}

void scaleRowBilinear(const compat::PresentCopy &copy, const Axis &across, std::int64_t v, compat::Pixel *out, int from,
                      int to)
{
    const int y0 = clampIndex(v >> FractionBits, copy.height);
    const int y1 = clampIndex((v >> FractionBits) + 1, copy.height);
    const int wy = weightOf(v);
    const compat::Pixel *upper = copy.pixels + static_cast<std::ptrdiff_t>(y0) * copy.width;
    const compat::Pixel *lower = copy.pixels + static_cast<std::ptrdiff_t>(y1) * copy.width;
    std::int64_t u = across.first + across.step * from;
    for (int i = from; i < to; ++i, u += across.step, ++out) {
        const int x0 = clampIndex(u >> FractionBits, copy.width);
        const int x1 = clampIndex((u >> FractionBits) + 1, copy.width);
        *out = blend(upper[x0], upper[x1], lower[x0], lower[x1], weightOf(u), wy);
    }
}

void scaleRowNearest(const compat::PresentCopy &copy, const Axis &across, std::int64_t v, compat::Pixel *out, int from,
                     int to)
{
    const compat::Pixel *row =
        copy.pixels + static_cast<std::ptrdiff_t>(clampIndex(v >> FractionBits, copy.height)) * copy.width;
    std::int64_t u = across.first + across.step * from;
    for (int i = from; i < to; ++i, u += across.step, ++out) {
        *out = row[clampIndex(u >> FractionBits, copy.width)];
    }
}

} // namespace

namespace compat
{

PixelArea placementOf(const PresentCopy &copy)
{
    PixelArea p;
    p.x = static_cast<int>(std::lround(copy.dest.x));
    p.y = static_cast<int>(std::lround(copy.dest.y));
    p.width = static_cast<int>(std::lround(copy.dest.x + copy.dest.width)) - p.x;
    p.height = static_cast<int>(std::lround(copy.dest.y + copy.dest.height)) - p.y;
    return p;
}

RowRange scaleCopy(const PresentCopy &copy, const Surface &target, RowRange rows)
{
    const PixelArea p = placementOf(copy);
    const int left = std::max(p.x, 0);
    const int right = std::min(p.x + p.width, target.width);
    const int first = std::max({rows.first, p.y, target.firstRow()});
    const int end = std::min({rows.end, p.y + p.height, target.endRow()});
    if (p.width <= 0 || p.height <= 0 || left >= right || first >= end || copy.pixels == nullptr) {
        return RowRange{};
    }
    const Axis across = axisOf(copy.source.x, copy.source.width, p.width, copy.flipX, copy.bilinear);
    const Axis down = axisOf(copy.source.y, copy.source.height, p.height, copy.flipY, copy.bilinear);
    if (copy.bilinear && copy.width <= MaxSourceWidth) {
        scaleBilinearTwoPass(copy, across, down, p.y, first, end, left - p.x, right - p.x,
                             target.pixels + static_cast<std::ptrdiff_t>(first) * target.pitch + left, target.pitch);
        return RowRange{first, end};
    }
    for (int y = first; y < end; ++y) {
        Pixel *out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + left;
        const std::int64_t v = down.first + down.step * (y - p.y);
        if (copy.bilinear) {
            scaleRowBilinear(copy, across, v, out, left - p.x, right - p.x);
        } else {
            scaleRowNearest(copy, across, v, out, left - p.x, right - p.x);
        }
    }
    return RowRange{first, end};
}

void fillRows(const Surface &target, RowRange rows, Pixel pixel)
{
    for (int y = std::max(rows.first, target.firstRow()); y < std::min(rows.end, target.endRow()); ++y) {
        Pixel *row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        std::fill(row, row + target.width, pixel);
    }
}

} // namespace compat
