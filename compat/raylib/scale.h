// Scaling a presented copy into a window's pixels in memory, for a platform that has no scaler of
// its own to hand the work to (SDL2's desktop has pixman, a page has its 2D context; Windows' GDI
// smooths differently on every version, and not at all under some settings).
#pragma once

#include "compat/raylib/platform_types.h"

namespace compat
{

// A rectangle of window pixels.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// Where a copy goes, in whole window pixels: its destination with each edge rounded.
PixelArea placementOf(const PresentCopy &copy);

// Puts window rows [rows.first, rows.end) of `copy` into `target`, clipped to the copy's placement
// and to the target, and returns the rows that were put. Bilinear copies are sampled as pixman's
// bilinear filter samples them (pixel centres, 7-bit weights, edges clamped to the picture), so
// that every platform shows the same picture; the others take the nearest texel.
RowRange scaleCopy(const PresentCopy &copy, const Surface &target, RowRange rows);

// Sets every pixel of `target`'s rows [rows.first, rows.end) to `pixel`.
void fillRows(const Surface &target, RowRange rows, Pixel pixel);

} // namespace compat
