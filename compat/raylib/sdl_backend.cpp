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
#include <numbers>
#include <string_view>
#include <thread>

#include "compat_internal.h"
#include "raylib.h"

#include <stb_easy_font.h>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int KeyCount = 512;
constexpr int ButtonCount = 3;
constexpr int TextureSlots = 64;
constexpr int CircleSegments = 36;
constexpr int FpsAverageFrames = 30;
// The pacing loop sleeps until this much of the frame is left, then spins: sleeping the whole way
// would overshoot by the scheduler's wake-up latency and lose the rate.
constexpr auto SpinMargin = std::chrono::microseconds(400);

struct TextureSlot {
    SDL_Texture *texture = nullptr;
    // Render targets keep raylib's bottom-up convention, so a negative source height shows them
    // upright; SDL stores them top-down, so the flip is inverted for them.
    bool renderTarget = false;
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
};

Backend backend;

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
            backend.textures[i] = TextureSlot{texture, renderTarget};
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

void setDrawColor(Color c)
{
    SDL_SetRenderDrawColor(backend.renderer, c.r, c.g, c.b, c.a);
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
    SDL_RenderCopyExF(backend.renderer, texture, &whole, &dest, angle, &centre, flip);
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
        auto *pixels = static_cast<unsigned char *>(std::calloc(static_cast<std::size_t>(width * Height), 1));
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

bool createWindow(int width, int height, const char *title)
{
    const bool multisample = (backend.configFlags & FLAG_MSAA_4X_HINT) != 0;
    Uint32 windowFlags = SDL_WINDOW_HIDDEN;
    if ((backend.configFlags & FLAG_WINDOW_RESIZABLE) != 0) {
        windowFlags |= SDL_WINDOW_RESIZABLE;
    }
    if (multisample) {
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
    backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (backend.renderer == nullptr) {
        backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    return backend.renderer != nullptr;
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
    SDL_ShowWindow(backend.window);
    SDL_GetWindowSize(backend.window, &backend.width, &backend.height);
    backend.focused = (SDL_GetWindowFlags(backend.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    backend.ready = true;
    backend.closeRequested = false;
    backend.defaultFont = buildDefaultFont();
    backend.frameStart = Clock::now();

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
    destroyWindow();
    SDL_VideoQuit();
    SDL_Quit();
    backend.ready = false;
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
        SDL_CreateTexture(backend.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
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
    std::array<int, CircleSegments * 3> indices{};
    points[0] = vertex(center.x, center.y, color);
    for (int i = 0; i < CircleSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / CircleSegments;
        points[static_cast<std::size_t>(i) + 1] =
            vertex(center.x + radius * std::cos(a), center.y + radius * std::sin(a), color);
        indices[static_cast<std::size_t>(i) * 3] = 0;
        indices[static_cast<std::size_t>(i) * 3 + 1] = i + 1;
        indices[static_cast<std::size_t>(i) * 3 + 2] = (i + 1) % CircleSegments + 1;
    }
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
    SDL_Texture *texture = SDL_CreateTexture(backend.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (texture == nullptr) {
        return result;
    }
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    auto *rgba = static_cast<unsigned char *>(std::malloc(count * 4));
    const auto *source = static_cast<const unsigned char *>(image.data);
    for (std::size_t i = 0; i < count; ++i) {
        switch (image.format) {
        case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
            std::memset(rgba + i * 4, source[i], 3);
            rgba[i * 4 + 3] = 255;
            break;
        case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
            std::memset(rgba + i * 4, source[i * 2], 3);
            rgba[i * 4 + 3] = source[i * 2 + 1];
            break;
        default:
            std::memcpy(rgba + i * 4, source + i * 4, 4);
            break;
        }
    }
    SDL_UpdateTexture(texture, nullptr, rgba, image.width * 4);
    std::free(rgba);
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
