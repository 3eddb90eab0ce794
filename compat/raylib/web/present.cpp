// Presenting in the browser: the canvas, tinted and turned into the page's RGBA byte order, is
// put into an image the size of the canvas, which the page's 2D context scales into place with
// its bilinear smoothing. Only changed rows are converted, put and drawn again; a frame that shows
// nothing new makes no call into the page at all. The page's size is read only when the browser
// says that it changed (page.cpp).
#include <emscripten/emscripten.h>

#include <cmath>
#include <vector>

#include "../backend.h"
#include "../platform.h"
#include "web.h"

// clang-format off
// Rows [firstRow, endRow) of the RGBA copy into the page's image of the canvas. The image data is a
// view of the program's memory, made once: putting rows copies nothing else.
EM_JS(void, pagePut, (const unsigned char *rgba, int width, int height, int firstRow, int endRow), {
    var page = Module.vostrelinPage;
    if (!page) {
        var canvas = document.getElementById('screen');
        var image = document.createElement('canvas');
        page = Module.vostrelinPage = {
            canvas: canvas, context: canvas.getContext('2d', {alpha: false}),
            image: image, imageContext: image.getContext('2d'), pixels: null, buffer: null
        };
    }
    if (!page.pixels || page.buffer !== HEAPU8.buffer || page.pixels.width !== width ||
        page.pixels.height !== height || page.address !== rgba) {
        page.pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        page.buffer = HEAPU8.buffer;
        page.address = rgba;
        page.image.width = width;
        page.image.height = height;
    }
    page.imageContext.putImageData(page.pixels, 0, 0, 0, firstRow, width, endRow - firstRow);
});

// The bars in the clear colour and the image scaled into place, bilinearly.
EM_JS(void, pageDrawWhole, (double x, double y, double w, double h, int red, int green, int blue), {
    var page = Module.vostrelinPage;
    var context = page.context;
    context.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    context.fillRect(0, 0, page.canvas.width, page.canvas.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(page.image, x, y, w, h);
});

// Only the page rows that image rows [firstRow, endRow) reach. The image is drawn from two rows
// beyond the band on either side, so that every page row inside the clip is smoothed from the same
// neighbours as in a whole drawing.
EM_JS(void, pageDrawRows, (double x, double y, double w, double h, int firstRow, int endRow), {
    var page = Module.vostrelinPage;
    var context = page.context;
    var rows = page.image.height;
    var scale = h / rows;
    var top = Math.floor(y + firstRow * scale);
    var bottom = Math.ceil(y + endRow * scale);
    var from = Math.max(0, firstRow - 2);
    var to = Math.min(rows, endRow + 2);
    context.save();
    context.beginPath();
    context.rect(x, top, w, bottom - top);
    context.clip();
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(page.image, 0, from, page.image.width, to - from, x, y + from * scale, w, (to - from) * scale);
    context.restore();
});
// clang-format on

namespace
{
struct Presenter {
    std::vector<unsigned char> rgba; // the page's copy of the canvas, tinted
    unsigned texture = 0;
    int width = 0;
    int height = 0;
    Color tint{};
    compat::ScreenFrame shown{};
    std::uint64_t shownVersion = 0;
    bool valid = false;
};
Presenter presenter;

// Multiplies by the tint as the desktop's copy does, and reorders to R, G, B, A.
void convertRows(const compat::TextureSlot &slot, Color tint, int first, int end)
{
    for (int y = first; y < end; ++y) {
        const compat::Pixel *in = slot.pixels.data() + static_cast<std::ptrdiff_t>(y) * slot.width;
        unsigned char *out = presenter.rgba.data() + static_cast<std::ptrdiff_t>(y) * slot.width * 4;
        for (int x = 0; x < slot.width; ++x, out += 4) {
            const compat::Pixel p = in[x];
            out[0] = static_cast<unsigned char>(((p >> 16) & 0xFF) * tint.r / 255);
            out[1] = static_cast<unsigned char>(((p >> 8) & 0xFF) * tint.g / 255);
            out[2] = static_cast<unsigned char>((p & 0xFF) * tint.b / 255);
            out[3] = static_cast<unsigned char>((p >> 24) * tint.a / 255);
        }
    }
}
} // namespace

namespace platform
{

// The program shows one copy, its canvas; a second copy would be drawn by the same path.
void present(const compat::ScreenFrame &frame)
{
    if (frame.copyCount == 0) {
        return;
    }
    const compat::ScreenCopy &copy = frame.copies[0];
    compat::TextureSlot *slot = compat::textureSlot(copy.texture);
    if (slot == nullptr) {
        return;
    }
    const bool sameFrame = presenter.valid && !web::pageStale && frame == presenter.shown;
    if (sameFrame && slot->version == presenter.shownVersion) {
        return;
    }
    const bool sameSource = presenter.texture == copy.texture && presenter.width == slot->width &&
                            presenter.height == slot->height && presenter.tint == copy.tint;
    compat::RowBands rows = slot->unpresented;
    if (!sameSource) {
        presenter.rgba.assign(static_cast<std::size_t>(slot->width) * static_cast<std::size_t>(slot->height) * 4, 0);
        presenter.texture = copy.texture;
        presenter.width = slot->width;
        presenter.height = slot->height;
        presenter.tint = copy.tint;
        rows = compat::RowBands{};
        rows.add(0, slot->height);
    }
    for (const compat::RowRange &band : rows) {
        convertRows(*slot, copy.tint, band.first, band.end);
        pagePut(presenter.rgba.data(), slot->width, slot->height, band.first, band.end);
    }

    // Device pixels; the page's own letterbox is the shell's, computed in CSS pixels.
    const double ratio = web::devicePixelRatio();
    const Rectangle d = copy.dest;
    const Color c = frame.clear;
    if (sameFrame && sameSource) {
        for (const compat::RowRange &band : rows) {
            pageDrawRows(d.x * ratio, d.y * ratio, d.width * ratio, d.height * ratio, band.first, band.end);
        }
    } else {
        pageDrawWhole(d.x * ratio, d.y * ratio, d.width * ratio, d.height * ratio, c.r, c.g, c.b);
    }
    slot->unpresented = compat::RowBands{};
    presenter.shown = frame;
    presenter.shownVersion = slot->version;
    presenter.valid = true;
    web::pageStale = false;
}

} // namespace platform
