#include "compat/raylib/memory_picture.h"

#include <algorithm>
#include <array>

#include "compat/raylib/backend.h"

namespace compat
{
namespace
{
// Scales window rows `rows` and columns `columns` of a copy, clipped to its placement and to the
// picture; the area that was scaled, empty when none was.
PixelArea scaleArea(const MemoryPicture &picture, int index, const PresentCopy &copy, const PixelArea &p, RowRange rows,
                    RowRange columns)
{
    const int left = std::max({columns.first, p.x, 0});
    const int right = std::min({columns.end, p.x + p.width, picture.width});
    const int first = std::max({rows.first, p.y, 0});
    const int end = std::min({rows.end, p.y + p.height, picture.height});
    if (left >= right || first >= end) {
        return PixelArea{};
    }
    const PixelArea area{left, first, right - left, end - first};
    picture.scale(index, copy, p, area);
    return area;
}
} // namespace

void putPresentation(const Presentation &frame, const MemoryPicture &picture)
{
    const bool whole = picture.fresh || frame.whole;
    if (whole) {
        picture.fill(frame.clear);
    }
    std::array<PixelArea, std::size_t{MaxScreenCopies} * RowBands::MaxBands> changed{};
    int count = 0;
    for (int i = 0; i < frame.copyCount; ++i) {
        const PresentCopy &copy = frame.copies[static_cast<std::size_t>(i)];
        const PixelArea p = placementOf(copy);
        if (p.width <= 0 || p.height <= 0 || (!whole && copy.rows.empty())) {
            continue;
        }
        if (picture.startCopy != nullptr) {
            picture.startCopy(i, copy, p);
        }
        if (whole) {
            scaleArea(picture, i, copy, p, RowRange{p.y, p.y + p.height}, RowRange{p.x, p.x + p.width});
            continue;
        }
        // Only the part of each band whose pixels changed: a moving ball changes a few columns of
        // its rows, and scaling and putting whole rows was most of a frame of play.
        for (int b = 0; b < copy.rows.count; ++b) {
            const RowRange columns = copy.columns[static_cast<std::size_t>(b)];
            if (columns.empty()) {
                continue;
            }
            const PixelArea area =
                scaleArea(picture, i, copy, p, windowRowsOf(copy, copy.rows.bands[static_cast<std::size_t>(b)]),
                          windowColumnsOf(copy, columns));
            if (area.width > 0) {
                changed[static_cast<std::size_t>(count++)] = area;
            }
        }
    }
    if (whole) {
        const PixelArea all{0, 0, picture.width, picture.height};
        picture.put(&all, 1);
    } else if (count > 0) {
        picture.put(changed.data(), count);
    }
}

} // namespace compat
