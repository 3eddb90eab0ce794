// Presenting on the desktop: the window's own surface is the picture in memory that the core puts
// a presentation into (memory_picture.h); each copy, already tinted, is scaled into it with pixman's
// vectorised filters, and the rows put are handed to the window system.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <semaphore>
#include <thread>

#include <pixman.h>

#include "compat/raylib/desktop/desktop.h"
#include "compat/raylib/fatal.h"
#include "compat/raylib/memory_picture.h"
#include "compat/raylib/platform.h"
#include "compat/raylib/scale.h"

namespace
{

// Bands shorter than this are scaled on one thread: handing work over costs more than it saves.
constexpr int RowsWorthSharing = 96;

// Scales the lower part of a band on a second thread while the caller scales the upper part. The
// thread only ever runs between start() and finish() of one band.
class LowerPartScaler
{
  public:
    void start(pixman_image_t *source, pixman_image_t *target, int sourceX, int sourceY, int x, int y, int width,
               int rows)
    {
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { work(); });
        }
        job_ = Job{source, target, sourceX, sourceY, x, y, width, rows};
        jobReady_.release();
    }

    void finish()
    {
        jobDone_.acquire();
    }

    void stop()
    {
        if (thread_.joinable()) {
            job_ = Job{};
            jobReady_.release();
            thread_.join();
        }
    }

  private:
    struct Job {
        pixman_image_t *source = nullptr;
        pixman_image_t *target = nullptr;
        int sourceX = 0;
        int sourceY = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int rows = 0;
    };

    void work()
    {
        while (true) {
            jobReady_.acquire();
            if (job_.source == nullptr) {
                return;
            }
            pixman_image_composite32(PIXMAN_OP_SRC, job_.source, nullptr, job_.target, job_.sourceX, job_.sourceY, 0, 0,
                                     job_.x, job_.y, job_.width, job_.rows);
            jobDone_.release();
        }
    }

    std::thread thread_;
    Job job_;
    std::binary_semaphore jobReady_{0};
    std::binary_semaphore jobDone_{0};
};

// Pixman images over one copy's pixels, one per thread, as pixman images are not shared between
// threads. They are made again when the core hands over other pixels.
struct CopyImages {
    const compat::Pixel *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::array<pixman_image_t *, 2> images{};
};

struct Presenter {
    SDL_Surface *surface = nullptr; // the window's, owned by SDL
    std::array<pixman_image_t *, 2> windowImages{};
    std::array<CopyImages, compat::MaxScreenCopies> copies{};
    LowerPartScaler lowerPart;
};
Presenter presenter;

void unref(pixman_image_t *&image)
{
    if (image != nullptr) {
        pixman_image_unref(image);
        image = nullptr;
    }
}

// The pixel layout is the window surface's own (B, G, R, A in memory), so scaling needs no swizzle.
const CopyImages &imagesOf(CopyImages &images, const compat::PresentCopy &copy)
{
    if (images.pixels != copy.pixels || images.width != copy.width || images.height != copy.height) {
        images.pixels = copy.pixels;
        images.width = copy.width;
        images.height = copy.height;
        // pixman takes a writable pointer but only reads a source image.
        auto *bits = const_cast<compat::Pixel *>(copy.pixels);
        for (pixman_image_t *&image : images.images) {
            unref(image);
            image = pixman_image_create_bits(PIXMAN_a8r8g8b8, copy.width, copy.height, bits, copy.width * 4);
            pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD); // edges clamp, as a GPU's do
        }
    }
    for (pixman_image_t *image : images.images) {
        pixman_image_set_filter(image, copy.bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    return images;
}

// A window surface that no picture can be put in: the window would stay black.
[[noreturn]] void unusableSurface(const char *why)
{
    char line[256];
    std::snprintf(line, sizeof line, "cannot show the picture in the window: %s", why);
    compat::fail(line);
}

// Fetches the window's surface when it changed; true when a new one was fetched, whose pixels are
// not the picture.
bool refreshSurface()
{
    if (!desktop::state.surfaceStale && presenter.surface != nullptr) {
        return false;
    }
    for (pixman_image_t *&image : presenter.windowImages) {
        unref(image);
    }
    // The window system's own image path; without it (some Wayland set-ups) SDL falls back to a
    // texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    presenter.surface = SDL_GetWindowSurface(desktop::state.handle);
    if (presenter.surface == nullptr) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        presenter.surface = SDL_GetWindowSurface(desktop::state.handle);
    }
    if (presenter.surface == nullptr) {
        unusableSurface(SDL_GetError());
    }
    // The copies come as 32-bit B, G, R, A pixels, which only these two take as they are.
    const Uint32 format = presenter.surface->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
        char why[160];
        std::snprintf(why, sizeof why, "its surface is %s, and only SDL_PIXELFORMAT_RGB888 and ARGB8888 can be shown",
                      SDL_GetPixelFormatName(format));
        unusableSurface(why);
    }
    for (pixman_image_t *&image : presenter.windowImages) {
        image = pixman_image_create_bits(format == SDL_PIXELFORMAT_ARGB8888 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                         presenter.surface->w, presenter.surface->h,
                                         static_cast<uint32_t *>(presenter.surface->pixels), presenter.surface->pitch);
    }
    desktop::state.surfaceStale = false;
    return true;
}

// Maps each window pixel of the placement back into the source, mirrored for flips.
void setTransform(const CopyImages &images, const compat::PresentCopy &copy, const compat::PixelArea &p)
{
    const double w = copy.source.width;
    const double h = copy.source.height;
    const double sx = w / p.width;
    const double sy = h / p.height;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(copy.flipX ? -sx : sx);
    transform.matrix[0][2] = pixman_double_to_fixed(copy.source.x + (copy.flipX ? w : 0));
    transform.matrix[1][1] = pixman_double_to_fixed(copy.flipY ? -sy : sy);
    transform.matrix[1][2] = pixman_double_to_fixed(copy.source.y + (copy.flipY ? h : 0));
    for (pixman_image_t *image : images.images) {
        pixman_image_set_transform(image, &transform);
    }
}

// The window surface as the core's outline puts into it (memory_picture.h).

void fill(Color c)
{
    SDL_FillRect(presenter.surface, nullptr, SDL_MapRGBA(presenter.surface->format, c.r, c.g, c.b, c.a));
}

void startCopy(int index, const compat::PresentCopy &copy, const compat::PixelArea &p)
{
    setTransform(imagesOf(presenter.copies[static_cast<std::size_t>(index)], copy), copy, p);
}

void scale(int index, const compat::PresentCopy & /*copy*/, const compat::PixelArea &p, const compat::PixelArea &area)
{
    const CopyImages &images = presenter.copies[static_cast<std::size_t>(index)];
    int upperRows = area.height;
    if (area.height >= RowsWorthSharing) {
        upperRows = area.height / 2;
        presenter.lowerPart.start(images.images[1], presenter.windowImages[1], area.x - p.x, area.y + upperRows - p.y,
                                  area.x, area.y + upperRows, area.width, area.height - upperRows);
    }
    pixman_image_composite32(PIXMAN_OP_SRC, images.images[0], nullptr, presenter.windowImages[0], area.x - p.x,
                             area.y - p.y, 0, 0, area.x, area.y, area.width, upperRows);
    if (upperRows < area.height) {
        presenter.lowerPart.finish();
    }
}

void put(const compat::PixelArea *areas, int count)
{
    std::array<SDL_Rect, std::size_t{compat::MaxScreenCopies} * compat::RowBands::MaxBands> rects{};
    const int n = std::min(count, static_cast<int>(rects.size()));
    for (int i = 0; i < n; ++i) {
        const compat::PixelArea &a = areas[i];
        rects[static_cast<std::size_t>(i)] = SDL_Rect{a.x, a.y, a.width, a.height};
    }
    SDL_UpdateWindowSurfaceRects(desktop::state.handle, rects.data(), n);
}

} // namespace

namespace desktop
{
void releasePresenter()
{
    presenter.lowerPart.stop();
    for (pixman_image_t *&image : presenter.windowImages) {
        unref(image);
    }
    for (CopyImages &copy : presenter.copies) {
        for (pixman_image_t *&image : copy.images) {
            unref(image);
        }
    }
    presenter.surface = nullptr;
    presenter.copies = {};
}
} // namespace desktop

namespace platform
{

compat::PixelOrder pixelOrder()
{
    return compat::PixelOrder::Bgra;
}

// A new surface holds no picture yet, so whatever the core hands over is put whole: the copies'
// pixels are always whole pictures.
void present(const compat::Presentation &frame)
{
    const bool fresh = refreshSurface();
    compat::putPresentation(
        frame, compat::MemoryPicture{presenter.surface->w, presenter.surface->h, fresh, fill, startCopy, scale, put});
}

} // namespace platform
