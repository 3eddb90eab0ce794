// Presenting on the desktop: the canvas, tinted, is scaled into the window's own surface with
// pixman's vectorised filters and handed to the window system. Only what changed is redone: a
// frame equal to the one shown costs nothing here, a frame that changed some rows of the canvas
// rescales and sends only the window rows that those rows reach, and an exposed window is sent
// again from the surface, which still holds the picture.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <semaphore>
#include <thread>
#include <vector>

#include <pixman.h>

#include "../backend.h"
#include "../platform.h"
#include "desktop.h"

namespace
{
using compat::Pixel;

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

// A copy's tinted pixels: pixman scales from here. One image per thread, as pixman images are not
// shared between threads.
struct TintedSource {
    unsigned texture = 0;
    int width = 0;
    int height = 0;
    Color tint{};
    std::vector<Pixel> pixels;
    std::array<pixman_image_t *, 2> images{};
};

struct Presenter {
    SDL_Surface *surface = nullptr; // the window's, owned by SDL
    std::array<pixman_image_t *, 2> windowImages{};
    std::array<TintedSource, compat::ScreenFrame::MaxCopies> sources{};
    compat::ScreenFrame shown{};
    std::array<std::uint64_t, compat::ScreenFrame::MaxCopies> shownVersions{};
    bool valid = false; // the surface holds `shown`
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

// Multiplies every channel by the tint, as the copy's colour modulation does. Channels are scaled
// by tint * 256 / 255 and shifted, which a compiler turns into 16-bit vector multiplies; a channel
// of 255 keeps its value exactly, the others may differ from an exact division by 255 by one.
void tintRows(const compat::TextureSlot &slot, TintedSource &source, int first, int end)
{
    const Color t = source.tint;
    const std::array<unsigned, 4> factor{(t.b * 256u + 127) / 255, (t.g * 256u + 127) / 255, (t.r * 256u + 127) / 255,
                                         (t.a * 256u + 127) / 255};
    const auto from = static_cast<std::size_t>(first) * static_cast<std::size_t>(slot.width) * 4;
    const auto to = static_cast<std::size_t>(end) * static_cast<std::size_t>(slot.width) * 4;
    const auto *in = reinterpret_cast<const std::uint8_t *>(slot.pixels.data());
    auto *out = reinterpret_cast<std::uint8_t *>(source.pixels.data());
    for (std::size_t i = from; i < to; i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            out[i + c] = static_cast<std::uint8_t>((in[i + c] * factor[c]) >> 8);
        }
    }
}

bool prepareSource(TintedSource &source, const compat::TextureSlot &slot, unsigned texture, Color tint)
{
    const bool same =
        source.texture == texture && source.width == slot.width && source.height == slot.height && source.tint == tint;
    if (same && source.images[0] != nullptr) {
        return false;
    }
    source.texture = texture;
    source.tint = tint;
    if (source.width != slot.width || source.height != slot.height || source.images[0] == nullptr) {
        source.width = slot.width;
        source.height = slot.height;
        source.pixels.assign(static_cast<std::size_t>(slot.width) * static_cast<std::size_t>(slot.height), 0);
        for (pixman_image_t *&image : source.images) {
            unref(image);
            image = pixman_image_create_bits(PIXMAN_a8r8g8b8, slot.width, slot.height, source.pixels.data(),
                                             slot.width * 4);
            pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD); // edges clamp, as a GPU's do
        }
    }
    for (pixman_image_t *image : source.images) {
        pixman_image_set_filter(image, slot.bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    return true;
}

bool refreshSurface()
{
    if (!desktop::surfaceStale && presenter.surface != nullptr) {
        return true;
    }
    for (pixman_image_t *&image : presenter.windowImages) {
        unref(image);
    }
    presenter.valid = false;
    // The window system's own image path; without it (some Wayland set-ups) SDL falls back to a
    // texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    presenter.surface = SDL_GetWindowSurface(desktop::window);
    if (presenter.surface == nullptr) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        presenter.surface = SDL_GetWindowSurface(desktop::window);
    }
    if (presenter.surface == nullptr) {
        return false;
    }
    const Uint32 format = presenter.surface->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
        presenter.surface = nullptr;
        return false;
    }
    for (pixman_image_t *&image : presenter.windowImages) {
        image = pixman_image_create_bits(format == SDL_PIXELFORMAT_ARGB8888 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                         presenter.surface->w, presenter.surface->h,
                                         static_cast<uint32_t *>(presenter.surface->pixels), presenter.surface->pitch);
    }
    desktop::surfaceStale = false;
    return true;
}

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool flipX = false;
    bool flipY = false;
};

Placement place(const compat::ScreenCopy &copy, const compat::TextureSlot &slot)
{
    Placement p;
    p.x = static_cast<int>(std::lround(copy.dest.x));
    p.y = static_cast<int>(std::lround(copy.dest.y));
    p.width = static_cast<int>(std::lround(copy.dest.x + copy.dest.width)) - p.x;
    p.height = static_cast<int>(std::lround(copy.dest.y + copy.dest.height)) - p.y;
    // Render targets keep the convention that a negative source height shows them upright.
    p.flipY = (copy.source.height < 0) != slot.renderTarget;
    p.flipX = copy.source.width < 0;
    return p;
}

// Maps each window pixel of the placement back into the source, mirrored for flips.
void setTransform(const TintedSource &source, const compat::ScreenCopy &copy, const Placement &p)
{
    const double w = std::fabs(copy.source.width);
    const double h = std::fabs(copy.source.height);
    const double sx = w / p.width;
    const double sy = h / p.height;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(p.flipX ? -sx : sx);
    transform.matrix[0][2] = pixman_double_to_fixed(copy.source.x + (p.flipX ? w : 0));
    transform.matrix[1][1] = pixman_double_to_fixed(p.flipY ? -sy : sy);
    transform.matrix[1][2] = pixman_double_to_fixed(copy.source.y + (p.flipY ? h : 0));
    for (pixman_image_t *image : source.images) {
        pixman_image_set_transform(image, &transform);
    }
}

// Scales window rows [first, end) of a placement, clipped to the window.
SDL_Rect scaleRows(const TintedSource &source, const Placement &p, int first, int end)
{
    const int left = std::max(p.x, 0);
    const int right = std::min(p.x + p.width, presenter.surface->w);
    first = std::max({first, p.y, 0});
    end = std::min({end, p.y + p.height, presenter.surface->h});
    if (left >= right || first >= end) {
        return SDL_Rect{0, 0, 0, 0};
    }
    const int rows = end - first;
    int upperRows = rows;
    if (rows >= RowsWorthSharing) {
        upperRows = rows / 2;
        presenter.lowerPart.start(source.images[1], presenter.windowImages[1], left - p.x, first + upperRows - p.y,
                                  left, first + upperRows, right - left, rows - upperRows);
    }
    pixman_image_composite32(PIXMAN_OP_SRC, source.images[0], nullptr, presenter.windowImages[0], left - p.x,
                             first - p.y, 0, 0, left, first, right - left, upperRows);
    if (upperRows < rows) {
        presenter.lowerPart.finish();
    }
    return SDL_Rect{left, first, right - left, rows};
}

void presentWhole(const compat::ScreenFrame &frame)
{
    const Color c = frame.clear;
    SDL_FillRect(presenter.surface, nullptr, SDL_MapRGBA(presenter.surface->format, c.r, c.g, c.b, c.a));
    for (int i = 0; i < frame.copyCount; ++i) {
        const compat::ScreenCopy &copy = frame.copies[static_cast<std::size_t>(i)];
        compat::TextureSlot *slot = compat::textureSlot(copy.texture);
        if (slot == nullptr) {
            continue;
        }
        TintedSource &source = presenter.sources[static_cast<std::size_t>(i)];
        prepareSource(source, *slot, copy.texture, copy.tint);
        tintRows(*slot, source, 0, slot->height);
        const Placement p = place(copy, *slot);
        if (p.width <= 0 || p.height <= 0) {
            continue;
        }
        setTransform(source, copy, p);
        scaleRows(source, p, p.y, p.y + p.height);
        slot->unpresented = compat::RowBands{};
        presenter.shownVersions[static_cast<std::size_t>(i)] = slot->version;
    }
    SDL_UpdateWindowSurface(desktop::window);
}

// The window rows that sample source rows [first, end), for a placement without vertical flip.
std::pair<int, int> windowRowsOf(const compat::ScreenCopy &copy, const Placement &p, int first, int end)
{
    const double scale = p.height / std::fabs(static_cast<double>(copy.source.height));
    const double top = p.y + (first - static_cast<double>(copy.source.y) - 1) * scale - 1;
    const double bottom = p.y + (end - static_cast<double>(copy.source.y) + 1) * scale + 1;
    return {static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(bottom))};
}

// Redoes only the rows that changed; false when that is not possible and all must be redone.
bool presentChangedRows(const compat::ScreenFrame &frame)
{
    std::array<SDL_Rect, std::size_t{compat::ScreenFrame::MaxCopies} * compat::RowBands::MaxBands> rects{};
    int rectCount = 0;
    for (int i = 0; i < frame.copyCount; ++i) {
        const compat::ScreenCopy &copy = frame.copies[static_cast<std::size_t>(i)];
        compat::TextureSlot *slot = compat::textureSlot(copy.texture);
        if (slot == nullptr) {
            return false;
        }
        if (slot->version == presenter.shownVersions[static_cast<std::size_t>(i)] || slot->unpresented.empty()) {
            continue;
        }
        const Placement p = place(copy, *slot);
        if (p.flipX || p.flipY || p.width <= 0 || p.height <= 0) {
            return false;
        }
        TintedSource &source = presenter.sources[static_cast<std::size_t>(i)];
        if (prepareSource(source, *slot, copy.texture, copy.tint)) {
            return false;
        }
        for (const compat::RowRange &band : slot->unpresented) {
            tintRows(*slot, source, band.first, band.end);
            const auto [first, end] = windowRowsOf(copy, p, band.first, band.end);
            const SDL_Rect rect = scaleRows(source, p, first, end);
            if (rect.w > 0 && rect.h > 0) {
                rects[static_cast<std::size_t>(rectCount++)] = rect;
            }
        }
        slot->unpresented = compat::RowBands{};
        presenter.shownVersions[static_cast<std::size_t>(i)] = slot->version;
    }
    if (desktop::exposed) {
        SDL_UpdateWindowSurface(desktop::window);
    } else if (rectCount > 0) {
        SDL_UpdateWindowSurfaceRects(desktop::window, rects.data(), rectCount);
    }
    return true;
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
    for (TintedSource &source : presenter.sources) {
        for (pixman_image_t *&image : source.images) {
            unref(image);
        }
    }
    presenter.surface = nullptr;
    presenter.sources = {};
    presenter.shown = compat::ScreenFrame{};
    presenter.shownVersions = {};
    presenter.valid = false;
    desktop::surfaceStale = true;
}
} // namespace desktop

namespace platform
{

void present(const compat::ScreenFrame &frame)
{
    if (!refreshSurface()) {
        return;
    }
    if (!(presenter.valid && frame == presenter.shown && presentChangedRows(frame))) {
        presentWhole(frame);
    }
    presenter.shown = frame;
    presenter.valid = true;
    desktop::exposed = false;
}

} // namespace platform
