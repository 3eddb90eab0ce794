// The window, input, timing and drawing half of the raylib-compatible backend, over SDL2's
// window, event queue and 2D renderer (render-target textures and SDL_RenderGeometry).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <semaphore>
#include <string_view>
#include <thread>
#include <vector>

#include "compat_internal.h"
#include "raylib.h"

#include <pixman.h>
#include <stb_easy_font.h>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int KeyCount = 512;
constexpr int ButtonCount = 3;
constexpr int TextureSlots = 64;
constexpr int CircleSegments = 36;
constexpr int FpsAverageFrames = 30;
// The window's own pixel layout on the usual displays, so that copies need no conversion.
constexpr Uint32 TexturePixelFormat = SDL_PIXELFORMAT_ARGB8888;
// The pacing loop sleeps until this much of the frame is left, then spins: sleeping the whole way
// would overshoot by the scheduler's wake-up latency and lose the rate.
constexpr auto SpinMargin = std::chrono::microseconds(400);

struct TextureSlot {
    SDL_Texture *texture = nullptr;
    // Render targets keep raylib's bottom-up convention, so a negative source height shows them
    // upright; SDL stores them top-down, so the flip is inverted for them.
    bool renderTarget = false;
    bool bilinear = false;
};

// Scratch space for bilinear copies of render targets on the software renderer, kept between
// frames so that a steady frame allocates nothing; it grows only when the sizes change.
struct ScaledCopy {
    // The source as last read back, untinted; a picture equal to it needs no new scaling.
    std::vector<Uint32> readBack;
    std::vector<Uint32> lastReadBack;
    Color lastTint{};
    int lastFlip = -1;
    bool scaledValid = false; // the streaming texture holds the scaled lastReadBack
    SDL_BlendMode sourceBlend = SDL_BLENDMODE_BLEND;
    std::vector<Uint32> source;
    // One source and one target image per thread: pixman images are not shared between threads.
    std::array<pixman_image_t *, 2> sourceImages{};
    std::array<pixman_image_t *, 2> scaledImages{}; // over the streaming texture's locked pixels
    void *scaledPixels = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int scaledWidth = 0;
    int scaledHeight = 0;
    SDL_Texture *stream = nullptr;
};

// Scales the lower half of a picture on a second thread while the caller scales the upper half,
// so that the bilinear copy, the largest cost of a frame on the software renderer, is shared
// between two cores. The thread only ever runs between start() and finish() of one copy.
class LowerHalfScaler
{
  public:
    void start(pixman_image_t *source, pixman_image_t *scaled, int firstRow, int width, int rows)
    {
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { work(); });
        }
        job_ = Job{source, scaled, firstRow, width, rows};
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
        pixman_image_t *scaled = nullptr;
        int firstRow = 0;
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
            pixman_image_composite32(PIXMAN_OP_SRC, job_.source, nullptr, job_.scaled, 0, job_.firstRow, 0, 0, 0,
                                     job_.firstRow, job_.width, job_.rows);
            jobDone_.release();
        }
    }

    std::thread thread_;
    Job job_;
    std::binary_semaphore jobReady_{0};
    std::binary_semaphore jobDone_{0};
};

struct Backend {
    unsigned configFlags = 0;
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    bool ready = false;
    bool closeRequested = false;
    bool focused = false;
    int width = 0;
    int height = 0;
    int exitKey = KEY_ESCAPE;

    std::array<bool, KeyCount> keyDown{};
    std::array<bool, KeyCount> keyPressed{};
    std::array<bool, ButtonCount> buttonPressed{};
    Vector2 mouse{0, 0};
    Vector2 mouseOffset{0, 0};
    Vector2 mouseScale{1, 1};

    Clock::duration targetFrame{0};
    Clock::time_point frameStart{};
    float frameTime = 0;
    std::array<float, FpsAverageFrames> recentFrames{};
    int recentIndex = 0;

    std::array<TextureSlot, TextureSlots> textures{};
    Font defaultFont{};
    bool softwareRenderer = false;
    SDL_iconv_t latin1Converter = nullptr;
    ScaledCopy scaledCopy;
    LowerHalfScaler lowerHalf;
};

Backend backend;

// Frame times for the benchmarks (bench/): only a build configured with VOSTRELIN_BENCH records
// them, and only when VOSTRELIN_FRAME_LOG names a file. It keeps the steady-clock time of the first
// presented frame and of the end of every frame, in memory reserved at start-up so that frames stay
// free of allocations, and writes them to that file when the window closes.
#ifdef VOSTRELIN_FRAME_LOG
struct FrameLog {
    static constexpr std::size_t Capacity = 144 * 600; // ten minutes
    const char *path = nullptr;
    long long firstPresent = 0;
    std::vector<long long> frameEnds;
};
FrameLog frameLog;

long long nanoseconds(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

void frameLogStart()
{
    frameLog.path = std::getenv("VOSTRELIN_FRAME_LOG");
    if (frameLog.path != nullptr) {
        frameLog.frameEnds.reserve(FrameLog::Capacity);
    }
}

void frameLogPresented()
{
    if (frameLog.path != nullptr && frameLog.firstPresent == 0) {
        frameLog.firstPresent = nanoseconds(Clock::now());
    }
}

void frameLogFrameEnd(Clock::time_point end)
{
    if (frameLog.path != nullptr && frameLog.frameEnds.size() < FrameLog::Capacity) {
        frameLog.frameEnds.push_back(nanoseconds(end));
    }
}

void frameLogWrite()
{
    if (frameLog.path == nullptr) {
        return;
    }
    if (std::FILE *file = std::fopen(frameLog.path, "w")) {
        std::fprintf(file, "present %lld\n", frameLog.firstPresent);
        for (const long long end : frameLog.frameEnds) {
            std::fprintf(file, "frame %lld\n", end);
        }
        std::fclose(file);
    }
}
#else
void frameLogStart() {}
void frameLogPresented() {}
void frameLogFrameEnd(Clock::time_point) {}
void frameLogWrite() {}
#endif

void traceLog(const char *message)
{
    std::printf("INFO: %s\n", message);
}

// ---- textures

SDL_Texture *textureOf(unsigned id)
{
    if (id == 0 || id > TextureSlots) {
        return nullptr;
    }
    return backend.textures[id - 1].texture;
}

unsigned storeTexture(SDL_Texture *texture, bool renderTarget)
{
    for (unsigned i = 0; i < TextureSlots; ++i) {
        if (backend.textures[i].texture == nullptr) {
            backend.textures[i] = TextureSlot{texture, renderTarget, false};
            return i + 1;
        }
    }
    SDL_DestroyTexture(texture);
    return 0;
}

void releaseTexture(unsigned id)
{
    if (SDL_Texture *texture = textureOf(id)) {
        SDL_DestroyTexture(texture);
        backend.textures[id - 1] = TextureSlot{};
    }
}

// ---- input

int keyFromScancode(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return KEY_A + (code - SDL_SCANCODE_A);
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return '1' + (code - SDL_SCANCODE_1);
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return 290 + (code - SDL_SCANCODE_F1);
    }
    switch (code) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_SPACE:
        return KEY_SPACE;
    case SDL_SCANCODE_ESCAPE:
        return KEY_ESCAPE;
    case SDL_SCANCODE_RETURN:
        return KEY_ENTER;
    case SDL_SCANCODE_TAB:
        return 258;
    case SDL_SCANCODE_BACKSPACE:
        return 259;
    case SDL_SCANCODE_RIGHT:
        return KEY_RIGHT;
    case SDL_SCANCODE_LEFT:
        return KEY_LEFT;
    case SDL_SCANCODE_DOWN:
        return KEY_DOWN;
    case SDL_SCANCODE_UP:
        return KEY_UP;
    case SDL_SCANCODE_KP_ENTER:
        return 335;
    default:
        return KEY_NULL;
    }
}

int buttonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_BUTTON_MIDDLE;
    default:
        return -1;
    }
}

void handleWindowEvent(const SDL_WindowEvent &event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        backend.closeRequested = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        backend.focused = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        backend.focused = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        backend.width = event.data1;
        backend.height = event.data2;
        break;
    default:
        break;
    }
}

// Reads every event queued since the previous frame. A key that went down and up again in that
// time still counts as pressed once, so quick taps are never lost.
void pollInput()
{
    backend.keyPressed.fill(false);
    backend.buttonPressed.fill(false);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            backend.closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN: {
            const int key = keyFromScancode(event.key.keysym.scancode);
            if (key == KEY_NULL) {
                break;
            }
            // A press is a key going down that was up; SDL's own repeat flag is not trusted for
            // this, since it also marks the first press of a key whose state SDL already knew.
            if (!backend.keyDown[key]) {
                backend.keyPressed[key] = true;
            }
            backend.keyDown[key] = true;
            if (key == backend.exitKey) {
                backend.closeRequested = true;
            }
            break;
        }
        case SDL_KEYUP: {
            const int key = keyFromScancode(event.key.keysym.scancode);
            if (key != KEY_NULL) {
                backend.keyDown[key] = false;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            backend.mouse = Vector2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN: {
            backend.mouse = Vector2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            const int button = buttonFromSdl(event.button.button);
            if (button >= 0) {
                backend.buttonPressed[button] = true;
            }
            break;
        }
        default:
            break;
        }
    }
}

// ---- drawing helpers

SDL_Color sdlColor(Color c)
{
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// Opaque colours are written without blending: same pixels, and the software renderer fills
// them as plain memory instead of blending pixel by pixel.
void setDrawColor(Color c)
{
    SDL_SetRenderDrawColor(backend.renderer, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(backend.renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void fillRect(float x, float y, float w, float h, Color c)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    setDrawColor(c);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(backend.renderer, &rect);
}

SDL_Vertex vertex(float x, float y, Color c)
{
    return SDL_Vertex{SDL_FPoint{x, y}, sdlColor(c), SDL_FPoint{0, 0}};
}

void fillQuad(const std::array<SDL_Vertex, 4> &corners)
{
    const bool opaque =
        std::all_of(corners.begin(), corners.end(), [](const SDL_Vertex &v) { return v.color.a == 255; });
    SDL_SetRenderDrawBlendMode(backend.renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Corners in order: two of one edge, then the two of the opposite edge.
    static constexpr std::array<int, 6> indices{0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(backend.renderer, nullptr, corners.data(), 4, indices.data(), 6);
}

void drawTextureRegion(unsigned id, SDL_FRect source, SDL_FRect dest, Color tint, SDL_RendererFlip flip,
                       double angle = 0, SDL_FPoint centre = SDL_FPoint{0, 0})
{
    SDL_Texture *texture = textureOf(id);
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const SDL_Rect whole{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.w),
                         static_cast<int>(source.h)};
    if (angle == 0 && flip == SDL_FLIP_NONE) {
        // The software renderer turns every "Ex" copy into a rotation through a temporary surface.
        SDL_RenderCopyF(backend.renderer, texture, &whole, &dest);
    } else {
        SDL_RenderCopyExF(backend.renderer, texture, &whole, &dest, angle, &centre, flip);
    }
}

// The backend's own font, from the quads of stb_easy_font: 12 px high, every pixel on or off.
Font buildDefaultFont()
{
    constexpr int First = 32;
    constexpr int Count = 95;
    constexpr int Height = 12;
    Font font{};
    font.baseSize = Height;
    font.glyphCount = Count;
    font.glyphPadding = 1;
    font.glyphs = static_cast<GlyphInfo *>(std::calloc(Count, sizeof(GlyphInfo)));
    static std::array<char, 4000> quads;
    for (int i = 0; i < Count; ++i) {
        char text[2] = {static_cast<char>(First + i), '\0'};
        const int width = std::max(1, stb_easy_font_width(text));
        auto *pixels = static_cast<unsigned char *>(std::calloc(static_cast<std::size_t>(width) * Height, 1));
        const int quadCount = stb_easy_font_print(0, 0, text, nullptr, quads.data(), static_cast<int>(quads.size()));
        for (int q = 0; q < quadCount; ++q) {
            // Each vertex is x, y, z (floats) and a colour: 16 bytes; corners 0 and 2 span the quad.
            float corner0[2];
            float corner2[2];
            std::memcpy(corner0, quads.data() + static_cast<std::ptrdiff_t>(q * 64), sizeof corner0);
            std::memcpy(corner2, quads.data() + static_cast<std::ptrdiff_t>(q * 64 + 32), sizeof corner2);
            for (int y = static_cast<int>(corner0[1]); y < static_cast<int>(corner2[1]) && y < Height; ++y) {
                for (int x = static_cast<int>(corner0[0]); x < static_cast<int>(corner2[0]) && x < width; ++x) {
                    if (x >= 0 && y >= 0) {
                        pixels[y * width + x] = 255;
                    }
                }
            }
        }
        GlyphInfo &glyph = font.glyphs[i];
        glyph.value = First + i;
        glyph.advanceX = width;
        glyph.image = Image{pixels, width, Height, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
    }
    Image atlas = GenImageFontAtlas(font.glyphs, &font.recs, Count, Height, font.glyphPadding, 0);
    font.texture = LoadTextureFromImage(atlas);
    for (int i = 0; i < Count; ++i) {
        UnloadImage(font.glyphs[i].image);
        font.glyphs[i].image = ImageFromImage(atlas, font.recs[i]);
    }
    UnloadImage(atlas);
    return font;
}

void unref(pixman_image_t *&image)
{
    if (image != nullptr) {
        pixman_image_unref(image);
        image = nullptr;
    }
}

void releaseScaledCopy()
{
    backend.lowerHalf.stop();
    ScaledCopy &copy = backend.scaledCopy;
    for (pixman_image_t *&image : copy.sourceImages) {
        unref(image);
    }
    for (pixman_image_t *&image : copy.scaledImages) {
        unref(image);
    }
    if (copy.stream != nullptr) {
        SDL_DestroyTexture(copy.stream);
    }
    backend.scaledCopy = ScaledCopy{};
}

// Multiplies every channel by the tint, as the copy's colour modulation would, and tells whether
// every pixel is opaque. Channels are scaled by tint * 256 / 255 and shifted, which a compiler
// turns into 16-bit vector multiplies; a channel of 255 keeps its value exactly, the others may
// differ from an exact division by 255 by one.
bool tintAndCheckOpaque(const std::vector<Uint32> &from, std::vector<Uint32> &to, Color tint)
{
    // Byte order of ARGB8888 in memory on a little-endian machine: blue, green, red, alpha.
    const std::array<Uint16, 4> factor{
        static_cast<Uint16>((tint.b * 256u + 127) / 255), static_cast<Uint16>((tint.g * 256u + 127) / 255),
        static_cast<Uint16>((tint.r * 256u + 127) / 255), static_cast<Uint16>((tint.a * 256u + 127) / 255)};
    const auto *in = reinterpret_cast<const Uint8 *>(from.data());
    auto *out = reinterpret_cast<Uint8 *>(to.data());
    const std::size_t count = from.size() * 4;
    for (std::size_t i = 0; i < count; i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            out[i + c] = static_cast<Uint8>((in[i + c] * factor[c]) >> 8);
        }
    }
    Uint8 alphas = 0xFF;
    for (std::size_t i = 3; i < count; i += 4) {
        alphas &= out[i];
    }
    return alphas == 0xFF;
}

void scaleReadBack(ScaledCopy &copy, Color tint, int flip, int width, int height);

// A bilinear, scaled copy of a render target on the software renderer. SDL's own path for this
// stretches through a temporary surface and blends pixel by pixel, which alone costs more than a
// frame at 144 frames per second here; instead the pixels are read back once, scaled by pixman's
// vectorised bilinear filter on two threads straight into a streaming texture, and copied 1:1.
void copyScaledBilinear(const TextureSlot &slot, SDL_FRect from, SDL_FRect to, Color tint, int flip)
{
    ScaledCopy &copy = backend.scaledCopy;
    const int sourceWidth = static_cast<int>(from.w);
    const int sourceHeight = static_cast<int>(from.h);
    const int x0 = static_cast<int>(std::lround(to.x));
    const int y0 = static_cast<int>(std::lround(to.y));
    const int width = static_cast<int>(std::lround(to.x + to.w)) - x0;
    const int height = static_cast<int>(std::lround(to.y + to.h)) - y0;
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) {
        return;
    }

    if (sourceWidth != copy.sourceWidth || sourceHeight != copy.sourceHeight) {
        const std::size_t count = static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(sourceHeight);
        copy.readBack.assign(count, 0);
        copy.lastReadBack.assign(count, 0);
        copy.scaledValid = false;
        copy.source.assign(count, 0);
        for (pixman_image_t *&image : copy.sourceImages) {
            unref(image);
            image = pixman_image_create_bits(PIXMAN_a8r8g8b8, sourceWidth, sourceHeight, copy.source.data(),
                                             sourceWidth * 4);
            pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD); // edges clamp, as GL's do
        }
        copy.sourceWidth = sourceWidth;
        copy.sourceHeight = sourceHeight;
    }
    if (width != copy.scaledWidth || height != copy.scaledHeight) {
        for (pixman_image_t *&image : copy.scaledImages) {
            unref(image);
        }
        copy.scaledPixels = nullptr;
        if (copy.stream != nullptr) {
            SDL_DestroyTexture(copy.stream);
        }
        copy.stream =
            SDL_CreateTexture(backend.renderer, TexturePixelFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
        copy.scaledWidth = width;
        copy.scaledHeight = height;
        copy.scaledValid = false;
    }
    if (copy.sourceImages[0] == nullptr || copy.stream == nullptr) {
        return;
    }

    SDL_Texture *target = SDL_GetRenderTarget(backend.renderer);
    SDL_SetRenderTarget(backend.renderer, slot.texture);
    const SDL_Rect area{static_cast<int>(from.x), static_cast<int>(from.y), sourceWidth, sourceHeight};
    SDL_RenderReadPixels(backend.renderer, &area, TexturePixelFormat, copy.readBack.data(), sourceWidth * 4);
    SDL_SetRenderTarget(backend.renderer, target);

    // A still picture (a menu, a pause screen) is scaled once: comparing costs a fraction of scaling.
    const bool unchanged = copy.scaledValid && flip == copy.lastFlip && tint.r == copy.lastTint.r &&
                           tint.g == copy.lastTint.g && tint.b == copy.lastTint.b && tint.a == copy.lastTint.a &&
                           copy.readBack == copy.lastReadBack;
    if (!unchanged) {
        SDL_GetTextureBlendMode(slot.texture, &copy.sourceBlend);
        scaleReadBack(copy, tint, flip, width, height);
    }
    const SDL_Rect placed{x0, y0, width, height};
    SDL_RenderCopy(backend.renderer, copy.stream, nullptr, &placed);
}

// Tints the new read-back into the source and scales it into the streaming texture.
void scaleReadBack(ScaledCopy &copy, Color tint, int flip, int width, int height)
{
    std::swap(copy.readBack, copy.lastReadBack);
    copy.lastTint = tint;
    copy.lastFlip = flip;
    copy.scaledValid = false;
    const int sourceWidth = copy.sourceWidth;
    const int sourceHeight = copy.sourceHeight;
    const bool opaque = tintAndCheckOpaque(copy.lastReadBack, copy.source, tint);

    // The transform maps each scaled pixel back into the source, mirrored for flips.
    const double sx = static_cast<double>(sourceWidth) / width;
    const double sy = static_cast<double>(sourceHeight) / height;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed((flip & SDL_FLIP_HORIZONTAL) != 0 ? -sx : sx);
    transform.matrix[0][2] = (flip & SDL_FLIP_HORIZONTAL) != 0 ? pixman_int_to_fixed(sourceWidth) : 0;
    transform.matrix[1][1] = pixman_double_to_fixed((flip & SDL_FLIP_VERTICAL) != 0 ? -sy : sy);
    transform.matrix[1][2] = (flip & SDL_FLIP_VERTICAL) != 0 ? pixman_int_to_fixed(sourceHeight) : 0;
    for (pixman_image_t *image : copy.sourceImages) {
        pixman_image_set_transform(image, &transform);
    }

    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy.stream, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    if (pixels != copy.scaledPixels) {
        for (pixman_image_t *&image : copy.scaledImages) {
            unref(image);
            image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, static_cast<uint32_t *>(pixels), pitch);
        }
        copy.scaledPixels = pixels;
    }
    const int upperRows = height / 2;
    backend.lowerHalf.start(copy.sourceImages[1], copy.scaledImages[1], upperRows, width, height - upperRows);
    pixman_image_composite32(PIXMAN_OP_SRC, copy.sourceImages[0], nullptr, copy.scaledImages[0], 0, 0, 0, 0, 0, 0,
                             width, upperRows);
    backend.lowerHalf.finish();
    SDL_UnlockTexture(copy.stream);
    copy.scaledValid = true;

    // Blending an opaque picture changes nothing, and a plain copy is several times faster.
    SDL_SetTextureBlendMode(copy.stream, opaque ? SDL_BLENDMODE_NONE : copy.sourceBlend);
}

bool isInvisibleDriver(const char *driver)
{
    const std::string_view name = driver != nullptr ? driver : "";
    return name.empty() || name == "dummy" || name == "offscreen" || name == "evdev";
}

// Tries the video drivers SDL offers, in its order, skipping those that cannot show a window here.
// Wayland without a runtime directory cannot connect, and its client library would print an error
// of its own while trying.
bool initVideo()
{
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    const auto set = [](const char *name) {
        const char *value = SDL_getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    const bool waylandReachable = set("WAYLAND_DISPLAY") || set("XDG_RUNTIME_DIR");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char *name = SDL_GetVideoDriver(i);
        if (isInvisibleDriver(name) || (std::string_view(name) == "wayland" && !waylandReachable)) {
            continue;
        }
        if (SDL_VideoInit(name) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the renderer just created is OpenGL rasterised on the CPU (Mesa's llvmpipe or softpipe).
bool rasterisesOnTheCpu()
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend.renderer, &info);
    if (std::string_view(info.name).rfind("opengl", 0) != 0) {
        return false;
    }
    using GetString = const unsigned char *(*)(unsigned);
    GetString getString = nullptr;
    void *address = SDL_GL_GetProcAddress("glGetString");
    if (address == nullptr) {
        return false;
    }
    std::memcpy(&getString, &address, sizeof getString);
    constexpr unsigned GlRenderer = 0x1F01;
    const auto *name = reinterpret_cast<const char *>(getString(GlRenderer));
    if (name == nullptr) {
        return false;
    }
    const std::string_view renderer(name);
    return renderer.find("llvmpipe") != std::string_view::npos || renderer.find("softpipe") != std::string_view::npos ||
           renderer.find("Software") != std::string_view::npos;
}

// Without a GPU render node, OpenGL would be emulated on the CPU, which draws each textured quad
// through a general pipeline; SDL's software renderer with native window updates is several times
// cheaper per frame there, and needs no OpenGL set-up at start.
bool expectGpu()
{
    if (const char *driver = SDL_getenv("SDL_RENDER_DRIVER")) {
        return std::string_view(driver) != "software";
    }
    std::error_code error;
    return std::ranges::any_of(std::filesystem::directory_iterator("/dev/dri", error), [](const auto &entry) {
        return entry.path().filename().string().rfind("renderD", 0) == 0;
    });
}

bool createWindow(int width, int height, const char *title)
{
    const bool gpu = expectGpu();
    Uint32 windowFlags = SDL_WINDOW_HIDDEN;
    if ((backend.configFlags & FLAG_WINDOW_RESIZABLE) != 0) {
        windowFlags |= SDL_WINDOW_RESIZABLE;
    }
    if (gpu && (backend.configFlags & FLAG_MSAA_4X_HINT) != 0) {
        // A hint only: a display without multisampled visuals gets a plain window instead.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        backend.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          windowFlags | SDL_WINDOW_OPENGL);
        if (backend.window == nullptr) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        }
    }
    if (backend.window == nullptr) {
        backend.window =
            SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, windowFlags);
    }
    if (backend.window == nullptr) {
        return false;
    }
    if (gpu) {
        backend.renderer =
            SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (backend.renderer != nullptr && SDL_getenv("SDL_RENDER_DRIVER") == nullptr && rasterisesOnTheCpu()) {
            // A render node, but no driver for it: the same emulation, so the same choice.
            SDL_DestroyRenderer(backend.renderer);
            backend.renderer = nullptr;
        }
    }
    if (backend.renderer == nullptr) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (backend.renderer == nullptr) {
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend.renderer, &info);
    backend.softwareRenderer = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return true;
}

void destroyWindow()
{
    if (backend.renderer != nullptr) {
        SDL_DestroyRenderer(backend.renderer);
        backend.renderer = nullptr;
    }
    if (backend.window != nullptr) {
        SDL_DestroyWindow(backend.window);
        backend.window = nullptr;
    }
}

} // namespace

// ---- window and timing

void SetConfigFlags(unsigned int flags)
{
    backend.configFlags = flags;
}

void InitWindow(int width, int height, const char *title)
{
    if (backend.ready) {
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Without a real display there is no window to show; an invisible stand-in would hide that.
    if (!initVideo() || isInvisibleDriver(SDL_GetCurrentVideoDriver()) || !createWindow(width, height, title)) {
        destroyWindow();
        SDL_VideoQuit();
        SDL_Quit();
        return;
    }
    SDL_SetRenderDrawBlendMode(backend.renderer, SDL_BLENDMODE_BLEND);
    // Only key codes are read, never text.
    SDL_StopTextInput();
    // SDL converts key names from Latin-1 when the keyboard mapping changes, which would load the C
    // library's converter from disk in the middle of play; holding one open keeps it loaded.
    backend.latin1Converter = SDL_iconv_open("UTF-8", "ISO-8859-1");
    SDL_ShowWindow(backend.window);
    SDL_GetWindowSize(backend.window, &backend.width, &backend.height);
    backend.focused = (SDL_GetWindowFlags(backend.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    backend.ready = true;
    backend.closeRequested = false;
    backend.defaultFont = buildDefaultFont();
    backend.frameStart = Clock::now();
    frameLogStart();

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend.renderer, &info);
    char line[160];
    std::snprintf(line, sizeof line, "Window: %d x %d opened (SDL %s video, %s renderer)", backend.width,
                  backend.height, SDL_GetCurrentVideoDriver(), info.name);
    traceLog(line);
}

bool IsWindowReady(void)
{
    return backend.ready;
}

void SetWindowMinSize(int width, int height)
{
    if (backend.window != nullptr) {
        SDL_SetWindowMinimumSize(backend.window, width, height);
    }
}

void SetExitKey(int key)
{
    backend.exitKey = key;
}

void SetTargetFPS(int fps)
{
    backend.targetFrame = fps > 0
                              ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                              : Clock::duration{0};
}

bool WindowShouldClose(void)
{
    return !backend.ready || backend.closeRequested;
}

bool IsWindowFocused(void)
{
    return backend.focused;
}

int GetScreenWidth(void)
{
    return backend.width;
}

int GetScreenHeight(void)
{
    return backend.height;
}

float GetFrameTime(void)
{
    return backend.frameTime;
}

void CloseWindow(void)
{
    if (!backend.ready) {
        return;
    }
    releaseTexture(backend.defaultFont.texture.id);
    compat::releaseFontMemory(backend.defaultFont);
    backend.defaultFont = Font{};
    for (unsigned id = 1; id <= TextureSlots; ++id) {
        releaseTexture(id);
    }
    releaseScaledCopy();
    if (backend.latin1Converter != nullptr && backend.latin1Converter != reinterpret_cast<SDL_iconv_t>(-1)) {
        SDL_iconv_close(backend.latin1Converter);
    }
    backend.latin1Converter = nullptr;
    destroyWindow();
    SDL_VideoQuit();
    SDL_Quit();
    backend.ready = false;
    frameLogWrite();
    traceLog("Window closed");
}

// ---- input

bool IsKeyPressed(int key)
{
    return key > 0 && key < KeyCount && backend.keyPressed[key];
}

bool IsKeyDown(int key)
{
    return key > 0 && key < KeyCount && backend.keyDown[key];
}

bool IsMouseButtonPressed(int button)
{
    return button >= 0 && button < ButtonCount && backend.buttonPressed[button];
}

Vector2 GetMousePosition(void)
{
    return Vector2{(backend.mouse.x + backend.mouseOffset.x) * backend.mouseScale.x,
                   (backend.mouse.y + backend.mouseOffset.y) * backend.mouseScale.y};
}

void SetMouseOffset(int offsetX, int offsetY)
{
    backend.mouseOffset = Vector2{static_cast<float>(offsetX), static_cast<float>(offsetY)};
}

void SetMouseScale(float scaleX, float scaleY)
{
    backend.mouseScale = Vector2{scaleX, scaleY};
}

// ---- frames

void BeginDrawing(void)
{
    if (backend.ready) {
        SDL_SetRenderTarget(backend.renderer, nullptr);
    }
}

void EndDrawing(void)
{
    if (!backend.ready) {
        return;
    }
    SDL_RenderPresent(backend.renderer);
    frameLogPresented();

    const Clock::time_point due = backend.frameStart + backend.targetFrame;
    if (Clock::now() + SpinMargin < due) {
        std::this_thread::sleep_until(due - SpinMargin);
    }
    while (Clock::now() < due) {
        // spin out the last fraction of a millisecond
    }
    const Clock::time_point now = Clock::now();
    backend.frameTime = std::chrono::duration<float>(now - backend.frameStart).count();
    backend.frameStart = now;
    frameLogFrameEnd(now);
    backend.recentFrames[static_cast<std::size_t>(backend.recentIndex)] = backend.frameTime;
    backend.recentIndex = (backend.recentIndex + 1) % FpsAverageFrames;

    pollInput();
}

void ClearBackground(Color color)
{
    if (!backend.ready) {
        return;
    }
    setDrawColor(color);
    SDL_RenderClear(backend.renderer);
}

RenderTexture2D LoadRenderTexture(int width, int height)
{
    RenderTexture2D target{};
    if (!backend.ready) {
        return target;
    }
    SDL_Texture *texture =
        SDL_CreateTexture(backend.renderer, TexturePixelFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) {
        return target;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const unsigned id = storeTexture(texture, true);
    target.id = id;
    target.texture = Texture2D{id, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return target;
}

void UnloadRenderTexture(RenderTexture2D target)
{
    releaseTexture(target.texture.id);
}

void SetTextureFilter(Texture2D texture, int filter)
{
    if (SDL_Texture *t = textureOf(texture.id)) {
        SDL_SetTextureScaleMode(t, filter == TEXTURE_FILTER_POINT ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        backend.textures[texture.id - 1].bilinear = filter != TEXTURE_FILTER_POINT;
    }
}

void BeginTextureMode(RenderTexture2D target)
{
    if (SDL_Texture *texture = textureOf(target.texture.id)) {
        SDL_SetRenderTarget(backend.renderer, texture);
    }
}

void EndTextureMode(void)
{
    if (backend.ready) {
        SDL_SetRenderTarget(backend.renderer, nullptr);
    }
}

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint)
{
    if (texture.id == 0 || texture.id > TextureSlots) {
        return;
    }
    const bool renderTarget = backend.textures[texture.id - 1].renderTarget;
    int flip = SDL_FLIP_NONE;
    if ((source.height < 0) != renderTarget) {
        flip |= SDL_FLIP_VERTICAL;
    }
    if (source.width < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    const SDL_FRect from{source.x, source.y, std::fabs(source.width), std::fabs(source.height)};
    const SDL_FRect to{dest.x - origin.x, dest.y - origin.y, dest.width, dest.height};
    const TextureSlot &slot = backend.textures[texture.id - 1];
    if (backend.softwareRenderer && slot.renderTarget && slot.bilinear && rotation == 0 &&
        (to.w != from.w || to.h != from.h)) {
        copyScaledBilinear(slot, from, to, tint, flip);
        return;
    }
    drawTextureRegion(texture.id, from, to, tint, static_cast<SDL_RendererFlip>(flip), rotation,
                      SDL_FPoint{origin.x, origin.y});
}

void DrawRectangle(int posX, int posY, int width, int height, Color color)
{
    fillRect(static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width), static_cast<float>(height),
             color);
}

void DrawRectangleRec(Rectangle rec, Color color)
{
    fillRect(rec.x, rec.y, rec.width, rec.height, color);
}

void DrawRectangleGradientH(int posX, int posY, int width, int height, Color left, Color right)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    const auto x0 = static_cast<float>(posX);
    const auto y0 = static_cast<float>(posY);
    const auto x1 = static_cast<float>(posX + width);
    const auto y1 = static_cast<float>(posY + height);
    fillQuad({vertex(x0, y0, left), vertex(x1, y0, right), vertex(x0, y1, left), vertex(x1, y1, right)});
}

void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color)
{
    // The frame lies inside the rectangle; a frame thicker than half the box fills it.
    const float t = std::min({lineThick, rec.width * 0.5f, rec.height * 0.5f});
    fillRect(rec.x, rec.y, rec.width, t, color);
    fillRect(rec.x, rec.y + rec.height - t, rec.width, t, color);
    fillRect(rec.x, rec.y + t, t, rec.height - 2 * t, color);
    fillRect(rec.x + rec.width - t, rec.y + t, t, rec.height - 2 * t, color);
}

void DrawLineEx(Vector2 startPos, Vector2 endPos, float thick, Color color)
{
    const float dx = endPos.x - startPos.x;
    const float dy = endPos.y - startPos.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0 || thick <= 0) {
        return;
    }
    const float nx = -dy / length * thick * 0.5f;
    const float ny = dx / length * thick * 0.5f;
    fillQuad({vertex(startPos.x + nx, startPos.y + ny, color), vertex(startPos.x - nx, startPos.y - ny, color),
              vertex(endPos.x + nx, endPos.y + ny, color), vertex(endPos.x - nx, endPos.y - ny, color)});
}

void DrawCircleV(Vector2 center, float radius, Color color)
{
    if (radius <= 0) {
        return;
    }
    std::array<SDL_Vertex, CircleSegments + 1> points{};
    std::array<int, std::size_t{CircleSegments} * 3> indices{};
    points[0] = vertex(center.x, center.y, color);
    for (int i = 0; i < CircleSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / CircleSegments;
        points[static_cast<std::size_t>(i) + 1] =
            vertex(center.x + radius * std::cos(a), center.y + radius * std::sin(a), color);
        indices[static_cast<std::size_t>(i) * 3] = 0;
        indices[static_cast<std::size_t>(i) * 3 + 1] = i + 1;
        indices[static_cast<std::size_t>(i) * 3 + 2] = (i + 1) % CircleSegments + 1;
    }
    SDL_SetRenderDrawBlendMode(backend.renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(backend.renderer, nullptr, points.data(), static_cast<int>(points.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void DrawFPS(int posX, int posY)
{
    float total = 0;
    for (float t : backend.recentFrames) {
        total += t;
    }
    const int fps = total > 0 ? static_cast<int>(std::lround(FpsAverageFrames / total)) : 0;
    Color color = LIME;
    if (fps < 15) {
        color = RED;
    } else if (fps < 30) {
        color = Color{255, 161, 0, 255};
    }
    DrawTextEx(backend.defaultFont, TextFormat("%2i FPS", fps),
               Vector2{static_cast<float>(posX), static_cast<float>(posY)}, 20, 2, color);
}

// ---- textures and fonts

Texture2D LoadTextureFromImage(Image image)
{
    Texture2D result{};
    if (!backend.ready || image.data == nullptr || image.width <= 0 || image.height <= 0) {
        return result;
    }
    SDL_Texture *texture =
        SDL_CreateTexture(backend.renderer, TexturePixelFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (texture == nullptr) {
        return result;
    }
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    auto *pixels = static_cast<Uint32 *>(std::malloc(count * sizeof(Uint32)));
    const auto *source = static_cast<const unsigned char *>(image.data);
    const auto argb = [](Uint32 r, Uint32 g, Uint32 b, Uint32 a) { return a << 24 | r << 16 | g << 8 | b; };
    for (std::size_t i = 0; i < count; ++i) {
        switch (image.format) {
        case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
            pixels[i] = argb(source[i], source[i], source[i], 255);
            break;
        case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
            pixels[i] = argb(source[i * 2], source[i * 2], source[i * 2], source[i * 2 + 1]);
            break;
        default:
            pixels[i] = argb(source[i * 4], source[i * 4 + 1], source[i * 4 + 2], source[i * 4 + 3]);
            break;
        }
    }
    SDL_UpdateTexture(texture, nullptr, pixels, image.width * static_cast<int>(sizeof(Uint32)));
    std::free(pixels);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const unsigned id = storeTexture(texture, false);
    result = Texture2D{id, image.width, image.height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return result;
}

Font GetFontDefault(void)
{
    return backend.defaultFont;
}

void UnloadFont(Font font)
{
    if (font.texture.id == backend.defaultFont.texture.id) {
        return; // the built-in font belongs to the window and goes with it
    }
    releaseTexture(font.texture.id);
    compat::releaseFontMemory(font);
}

void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint)
{
    if (text == nullptr || font.glyphs == nullptr || font.recs == nullptr) {
        return;
    }
    const float scale = fontSize / static_cast<float>(font.baseSize);
    const auto padding = static_cast<float>(font.glyphPadding);
    float x = 0;
    float y = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            x = 0;
            y += fontSize + compat::TextLineSpacing;
            continue;
        }
        const int index = compat::glyphIndex(font, static_cast<unsigned char>(*c));
        if (*c != ' ' && *c != '\t') {
            const Rectangle &rec = font.recs[index];
            const GlyphInfo &glyph = font.glyphs[index];
            const SDL_FRect source{rec.x - padding, rec.y - padding, rec.width + 2 * padding, rec.height + 2 * padding};
            const SDL_FRect dest{position.x + x + (static_cast<float>(glyph.offsetX) - padding) * scale,
                                 position.y + y + (static_cast<float>(glyph.offsetY) - padding) * scale,
                                 source.w * scale, source.h * scale};
            drawTextureRegion(font.texture.id, source, dest, tint, SDL_FLIP_NONE);
        }
        x += compat::glyphAdvance(font, index) * scale + spacing;
    }
}
