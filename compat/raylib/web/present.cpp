// Presenting in the browser: what the core hands over is held and put in the browser's next
// animation frame, at most one picture per animation frame, so that the page puts no more pictures
// than the display shows however often the program's frames run. The first picture since the window
// opened is put at once: nothing shows yet, and waiting for an animation frame only delays the
// page's first picture. The rows of every presentation
// held meanwhile are put together; the pixels are the core's own (already tinted, in the page's R,
// G, B, A order), which keeps them current until they are put.
//
// A presentation of one copy that fills the window's letterbox, the program's every frame, is put
// as it is into a canvas the size of its picture: the page's CSS (object-fit: contain) letterboxes
// that canvas into its element and the browser's compositor scales it with its own filter, so only
// the changed rows are put and nothing is drawn. Anything else is drawn as the core describes it
// into a canvas the size of the element in device pixels.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "compat/raylib/platform.h"
#include "compat/raylib/web/web.h"

// clang-format off
// Rows [firstRow, endRow) of a copy's pixels into an image of their own: the page's canvas itself
// (copy -1) or a canvas kept for the copy. The image data is a view of the program's memory, made
// again only when the pixels move: putting rows copies nothing else.
EM_JS(void, pagePut, (int copy, const unsigned char *rgba, int width, int height, int firstRow, int endRow), {
    var page = Module.vostrelinPage;
    var image = copy < 0 ? page.direct : page.copies[copy];
    if (!image) {
        var element = copy < 0 ? page.canvas : document.createElement('canvas');
        image = {element: element, context: copy < 0 ? page.context : element.getContext('2d'), pixels: null};
        if (copy < 0) {
            page.direct = image;
        } else {
            page.copies[copy] = image;
        }
    }
    if (!image.pixels || image.buffer !== HEAPU8.buffer || image.address !== rgba || image.pixels.width !== width ||
        image.pixels.height !== height) {
        image.pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        image.buffer = HEAPU8.buffer;
        image.address = rgba;
    }
    if (copy >= 0 && (image.element.width !== width || image.element.height !== height)) {
        image.element.width = width;
        image.element.height = height;
    }
    image.context.putImageData(image.pixels, 0, 0, 0, firstRow, width, endRow - firstRow);
});

// The page's canvas for what comes: its pixel store, how the browser scales it into its element
// (smooth or by the nearest pixel) and the colour around it.
EM_JS(void, pageShape, (int width, int height, int smooth, int red, int green, int blue), {
    var page = Module.vostrelinPage;
    if (page.canvas.width !== width || page.canvas.height !== height) {
        page.canvas.width = width;
        page.canvas.height = height;
    }
    page.canvas.style.imageRendering = smooth ? 'auto' : 'pixelated';
    page.canvas.style.backgroundColor = 'rgb(' + red + ',' + green + ',' + blue + ')';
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

namespace
{
// How far (CSS pixels) a copy may lie from the letterbox that the page's CSS gives its picture.
constexpr double LetterboxSlack = 0.5;

struct Held {
    compat::Presentation frame; // the last presentation, with the rows of all those held before it
    bool holding = false;
    long animationFrame = 0; // the browser's id of the frame requested, 0 when none is
    bool direct = false;     // the page's canvas is the picture of the one copy, scaled by the browser
    bool shown = false;      // a picture has been put since the window opened
};
Held held; // reset when the window closes

// Whether the one copy of a presentation is its whole picture, upright, where the page's CSS puts a
// picture of its shape: scaled to fit the window and centred, as object-fit: contain does.
bool fillsLetterbox(const compat::Presentation &frame, web::PageSize page)
{
    if (frame.copyCount != 1) {
        return false;
    }
    const compat::PresentCopy &copy = frame.copies[0];
    const Rectangle s = copy.source;
    const Rectangle d = copy.dest;
    if (copy.flipX || copy.flipY || s.x != 0 || s.y != 0 || static_cast<int>(s.width) != copy.width ||
        static_cast<int>(s.height) != copy.height) {
        return false;
    }
    const double scale =
        std::fmin(static_cast<float>(page.width) / s.width, static_cast<float>(page.height) / s.height);
    const double width = s.width * scale;
    const double height = s.height * scale;
    return std::fabs(d.width - width) <= LetterboxSlack && std::fabs(d.height - height) <= LetterboxSlack &&
           std::fabs(d.x - (page.width - width) * 0.5) <= LetterboxSlack &&
           std::fabs(d.y - (page.height - height) * 0.5) <= LetterboxSlack;
}

void drawCopies(const compat::Presentation &frame)
{
    // Device pixels; the letterbox is the program's, computed in CSS pixels.
    const double ratio = web::pageSize().ratio;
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

void put(const compat::Presentation &frame)
{
    if (frame.whole) {
        const web::PageSize page = web::pageSize();
        held.direct = fillsLetterbox(frame, page);
        const compat::PresentCopy &first = frame.copies[0];
        if (held.direct) {
            pageShape(first.width, first.height, first.bilinear ? 1 : 0, frame.clear.r, frame.clear.g, frame.clear.b);
        } else {
            pageShape(static_cast<int>(std::lround(page.width * page.ratio)),
                      static_cast<int>(std::lround(page.height * page.ratio)), 1, frame.clear.r, frame.clear.g,
                      frame.clear.b);
        }
    }
    if (!held.direct) {
        drawCopies(frame);
        return;
    }
    const compat::PresentCopy &copy = frame.copies[0];
    for (const compat::RowRange &band : copy.rows) {
        pagePut(-1, reinterpret_cast<const unsigned char *>(copy.pixels), copy.width, copy.height, band.first,
                band.end);
    }
}

// Puts what is held: one animation frame, one picture.
EM_BOOL onAnimationFrame(double /*time*/, void * /*data*/)
{
    held.animationFrame = 0;
    if (held.holding) {
        held.holding = false;
        put(held.frame);
    }
    return EM_FALSE;
}

// The rows of `earlier`, still to be put, joined to those of `later`. A whole presentation puts
// every row; otherwise the two have the same copies in the same places (the core presents by rows
// only then).
void join(compat::Presentation &later, const compat::Presentation &earlier)
{
    if (later.whole) {
        return;
    }
    later.whole = earlier.whole;
    for (int i = 0; i < later.copyCount; ++i) {
        compat::PresentCopy &copy = later.copies[static_cast<std::size_t>(i)];
        if (earlier.whole) {
            copy.rows = compat::RowBands{};
            copy.rows.add(0, copy.height);
        } else {
            copy.rows.add(earlier.copies[static_cast<std::size_t>(i)].rows);
        }
    }
}
} // namespace

namespace web
{
void dropHeldPicture()
{
    if (held.animationFrame != 0) {
        emscripten_cancel_animation_frame(held.animationFrame);
    }
    held = Held{};
}
} // namespace web

namespace platform
{

compat::PixelOrder pixelOrder()
{
    return compat::PixelOrder::Rgba;
}

void present(const compat::Presentation &frame)
{
    web::newPicture();
    if (!held.shown) {
        held.shown = true;
        put(frame);
        web::pictureShown();
        return;
    }
    compat::Presentation next = frame;
    if (held.holding) {
        join(next, held.frame);
    }
    held.frame = next;
    held.holding = true;
    if (held.animationFrame == 0) {
        held.animationFrame = emscripten_request_animation_frame(onAnimationFrame, nullptr);
    }
}

} // namespace platform
