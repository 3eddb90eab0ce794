// Presenting in the browser: each copy that the core hands over, already tinted and in the page's
// R, G, B, A order, is put into an image of its own the size of its picture, which the page's 2D
// context scales into place with its own smoothing. Only the rows the core lists are put and drawn
// again; the core makes no call here at all for a frame that shows nothing new.
#include <emscripten/emscripten.h>

#include "compat/raylib/backend.h"
#include "compat/raylib/platform.h"
#include "compat/raylib/web/web.h"

// clang-format off
// Rows [firstRow, endRow) of a copy's pixels into the page's image of it. The image data is a view
// of the program's memory, made again only when the pixels move: putting rows copies nothing else.
EM_JS(void, pagePut, (int copy, const unsigned char *rgba, int width, int height, int firstRow, int endRow), {
    var page = Module.vostrelinPage;
    var image = page.copies[copy];
    if (!image) {
        var element = document.createElement('canvas');
        image = page.copies[copy] = {element: element, context: element.getContext('2d'), pixels: null};
    }
    if (!image.pixels || image.buffer !== HEAPU8.buffer || image.address !== rgba || image.pixels.width !== width ||
        image.pixels.height !== height) {
        image.pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        image.buffer = HEAPU8.buffer;
        image.address = rgba;
        image.element.width = width;
        image.element.height = height;
    }
    image.context.putImageData(image.pixels, 0, 0, 0, firstRow, width, endRow - firstRow);
});

EM_JS(void, pageClear, (int red, int green, int blue), {
    var page = Module.vostrelinPage;
    page.context.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    page.context.fillRect(0, 0, page.canvas.width, page.canvas.height);
});

// Source rows [firstRow, endRow) of a copy drawn into their place, clipped to the page rows they
// reach; the rows of the whole picture for a whole drawing. The image is drawn from two rows beyond
// the band on either side, so that every page row inside the clip is smoothed from the same
// neighbours as in a whole drawing. A mirrored copy is only ever drawn whole.
EM_JS(void, pageDraw, (int copy, double sx, double sy, double sw, double sh, double x, double y, double w, double h,
                       int flipX, int flipY, int smooth, int firstRow, int endRow, int whole), {
    var page = Module.vostrelinPage;
    var image = page.copies[copy].element;
    var context = page.context;
    context.save();
    context.imageSmoothingEnabled = smooth !== 0;
    context.imageSmoothingQuality = 'low';
    if (whole) {
        context.translate(flipX ? x + w : x, flipY ? y + h : y);
        context.scale(flipX ? -1 : 1, flipY ? -1 : 1);
        context.drawImage(image, sx, sy, sw, sh, 0, 0, w, h);
    } else {
        var scale = h / sh;
        var top = Math.floor(y + (firstRow - sy) * scale);
        var bottom = Math.ceil(y + (endRow - sy) * scale);
        var from = Math.max(sy, firstRow - 2);
        var to = Math.min(sy + sh, endRow + 2);
        context.beginPath();
        context.rect(x, top, w, bottom - top);
        context.clip();
        context.drawImage(image, sx, from, sw, to - from, x, y + (from - sy) * scale, w, (to - from) * scale);
    }
    context.restore();
});
// clang-format on

namespace platform
{

compat::PixelOrder pixelOrder()
{
    return compat::PixelOrder::Rgba;
}

void present(const compat::Presentation &frame)
{
    // Device pixels; the letterbox is the shell's, computed in CSS pixels.
    const double ratio = web::devicePixelRatio();
    for (int i = 0; i < frame.copyCount; ++i) {
        const compat::PresentCopy &copy = frame.copies[static_cast<std::size_t>(i)];
        const auto *rgba = reinterpret_cast<const unsigned char *>(copy.pixels);
        for (const compat::RowRange &band : copy.rows) {
            pagePut(i, rgba, copy.width, copy.height, band.first, band.end);
        }
    }
    if (frame.whole) {
        pageClear(frame.clear.r, frame.clear.g, frame.clear.b);
    }
    for (int i = 0; i < frame.copyCount; ++i) {
        const compat::PresentCopy &copy = frame.copies[static_cast<std::size_t>(i)];
        const Rectangle s = copy.source;
        const Rectangle d = copy.dest;
        const auto draw = [&](compat::RowRange rows, bool whole) {
            pageDraw(i, s.x, s.y, s.width, s.height, d.x * ratio, d.y * ratio, d.width * ratio, d.height * ratio,
                     copy.flipX ? 1 : 0, copy.flipY ? 1 : 0, copy.bilinear ? 1 : 0, rows.first, rows.end,
                     whole ? 1 : 0);
        };
        if (frame.whole) {
            draw(compat::RowRange{0, copy.height}, true);
            continue;
        }
        for (const compat::RowRange &band : copy.rows) {
            draw(band, false);
        }
    }
}

} // namespace platform
