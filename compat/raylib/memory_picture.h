// Presenting into a window's picture kept in memory (the desktop's SDL window surface, Windows' DIB
// section): the outline that every such platform shares, written once. A whole presentation clears
// the picture, scales every copy in full and puts all of it; any other puts again only the window
// pixels that each copy's changed rows and, within them, its changed columns reach, clipped to its
// placement and to the picture. The
// platform gives only its picture: its size, how it fills, scales into and puts it.
#pragma once

#include "compat/raylib/platform_types.h"
#include "compat/raylib/scale.h"

namespace compat
{

// A window's picture in memory, as a platform gives it for one present.
struct MemoryPicture {
    int width = 0;
    int height = 0;
    bool fresh = false; // it holds no picture yet (new, or of a new size): the present is put whole
    // Fills the whole picture.
    void (*fill)(Color clear) = nullptr;
    // Copy `index` of the presentation, placed at `placement`, is about to be scaled (may be none).
    void (*startCopy)(int index, const PresentCopy &copy, const PixelArea &placement) = nullptr;
    // Scales the copy into `area`, which lies within its placement and the picture.
    void (*scale)(int index, const PresentCopy &copy, const PixelArea &placement, const PixelArea &area) = nullptr;
    // Hands these areas of the picture to the window system: the whole picture, or the bands scaled.
    void (*put)(const PixelArea *areas, int count) = nullptr;
};

void putPresentation(const Presentation &frame, const MemoryPicture &picture);

} // namespace compat
