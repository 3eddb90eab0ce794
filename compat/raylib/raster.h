// Drawing into a picture in memory. These are the pixel rules of the whole backend, the same on
// every platform: rectangles snap to whole pixels by truncation (a rectangle narrower than a pixel
// still covers one), shapes cover the pixels whose centres lie inside them, textures are sampled at
// the nearest texel to a pixel's centre, and a colour that is not opaque blends over what is there.
#pragma once

#include "compat/raylib/backend.h"

namespace raster
{

void clear(compat::Surface target, Color color);

void fillRect(compat::Surface target, float x, float y, float width, float height, Color color);

// Each column takes the colour between `left` and `right` at its centre.
void fillGradientH(compat::Surface target, float x, float y, float width, float height, Color left, Color right);

// A convex polygon, corners in order (either winding).
void fillConvexPolygon(compat::Surface target, const Vector2 *corners, int count, Color color);

// Copies texels (sx, sy, sw, sh) of `source` scaled into (x, y, width, height) of `target`, each
// multiplied by `tint` and blended by its alpha.
void blit(compat::Surface target, compat::Surface source, int sx, int sy, int sw, int sh, float x, float y, float width,
          float height, Color tint);

} // namespace raster
