// What the backend's modules share under raylib.h: pixels in memory, draw lists, texture slots, the
// screen that the program draws outside texture mode and what a platform is handed to present, and
// the core's internal calls between its modules. A platform sees it through platform.h, which also
// lists what a platform reports back; the program never includes it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "raylib.h"

// Two frames' drawing calls compare as values.
constexpr bool operator==(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
constexpr bool operator==(Vector2 a, Vector2 b)
{
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator==(Rectangle a, Rectangle b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace compat
{

// ---- pictures in memory

// One pixel as 0xAARRGGBB: in memory on a little-endian machine the bytes are B, G, R, A. Pictures
// in memory are kept so; what a platform is handed to present comes in the byte order it asks for.
using Pixel = std::uint32_t;

constexpr Pixel pixelOf(Color c)
{
    return Pixel{c.a} << 24 | Pixel{c.r} << 16 | Pixel{c.g} << 8 | Pixel{c.b};
}

// The byte order of a presented pixel in memory: B, G, R, A (X11 and SDL window surfaces, pixman's
// a8r8g8b8, Windows' DIBs) or R, G, B, A (a browser's ImageData).
enum class PixelOrder { Bgra, Rgba };

// A view of rows of pixels, top row first. `pitch` is in pixels. Drawing touches only the rows in
// [clipFirst, clipEnd), so that a few rows of a picture can be drawn again on their own.
struct Surface {
    Pixel *pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int clipFirst = 0;
    int clipEnd = 1 << 30;
    [[nodiscard]] int firstRow() const
    {
        return clipFirst > 0 ? clipFirst : 0;
    }
    [[nodiscard]] int endRow() const
    {
        return clipEnd < height ? clipEnd : height;
    }
};

// Rows [first, end) of a picture.
struct RowRange {
    int first = 0;
    int end = 0;
    [[nodiscard]] bool empty() const
    {
        return end <= first;
    }
};

// The rows changed since a platform last presented a picture, as a few bands in order: a moving
// ball and a status line that counts time are two short bands, not everything between them. Bands
// closer than MergeGap rows are one, and a fifth band joins the nearest pair, so a frame that
// changes everything costs no more than one band.
struct RowBands {
    static constexpr int MaxBands = 4;
    static constexpr int MergeGap = 8;
    std::array<RowRange, MaxBands> bands{};
    int count = 0;
    [[nodiscard]] bool empty() const
    {
        return count == 0;
    }
    [[nodiscard]] const RowRange *begin() const
    {
        return bands.data();
    }
    [[nodiscard]] const RowRange *end() const
    {
        return bands.data() + count;
    }
    void add(int from, int to);
    void add(const RowBands &other);
};

// ---- draw lists: what the program drew into a render target this frame

enum class DrawOp : std::uint32_t { Clear, FillRect, GradientH, Polygon, Blit };

// One drawing call, recorded and rasterised when the target is finished. Every field is four bytes,
// so two lists compare as plain values. Polygons keep their corners in `points` (up to MaxCorners).
struct DrawCommand {
    static constexpr int MaxCorners = 36;
    DrawOp op = DrawOp::Clear;
    Color color{};
    Color color2{};                              // GradientH: the right edge's colour
    float x = 0, y = 0;                          // FillRect, GradientH, Blit: destination corner
    float w = 0, h = 0;                          // its size
    std::int32_t sx = 0, sy = 0, sw = 0, sh = 0; // Blit: source rectangle in texels
    std::uint32_t texture = 0;                   // Blit: source texture id
    std::int32_t corners = 0;                    // Polygon: how many of `points` are used
    std::uint32_t pointsIndex = 0;               // Polygon: first corner in the list's point store
    bool operator==(const DrawCommand &) const = default;
};

// ---- textures

constexpr int TextureSlots = 64;
constexpr int MaxDrawCommands = 4096;
constexpr int MaxDrawPoints = 8192;

struct DrawList {
    std::vector<DrawCommand> commands; // reserved at creation; never grows past MaxDrawCommands
    std::vector<Vector2> points;
    bool overflowed = false; // drawn in parts this frame, so it cannot be compared with the last
    void clear()
    {
        commands.clear();
        points.clear();
        overflowed = false;
    }
    [[nodiscard]] bool sameAs(const DrawList &other) const;
};

struct TextureSlot {
    bool used = false;
    bool renderTarget = false;
    bool bilinear = false;
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    // Render targets only: this frame's list, the list that made `pixels`, a digest per row of the
    // calls that touch it (`rowDigests`; `nextDigests` is where the next frame's are made), and the
    // rows that differ from what was last presented (kept by the screen, screen.cpp).
    DrawList recording;
    DrawList drawn;
    std::vector<std::uint64_t> rowDigests;
    std::vector<std::uint64_t> nextDigests;
    bool digestsValid = false;
    RowBands unpresented;
    std::uint64_t version = 0; // changes whenever `pixels` change
    [[nodiscard]] Surface surface()
    {
        return Surface{pixels.data(), width, height, width};
    }
};

TextureSlot *textureSlot(unsigned id);
void releaseTexture(unsigned id);
void releaseAllTextures();

// Between BeginTextureMode and EndTextureMode drawing calls are recorded into the target's list.
bool drawingToTexture();
void openRenderTarget(unsigned id);
void record(const DrawCommand &command);
void recordPolygon(const Vector2 *corners, int count, Color color);
// Rasterises the open render target's list, if one is open, so that its pixels are current.
void finishRenderTarget();
void resetDrawing(); // the window closed: no target is open

// ---- what is shown in the window: the program clears it and copies its canvas into it

constexpr int MaxScreenCopies = 4;

struct ScreenCopy {
    unsigned texture = 0;
    Rectangle source{}; // in texels; a negative height shows a render target upright
    Rectangle dest{};   // in window pixels
    Color tint{};
    bool operator==(const ScreenCopy &) const = default;
};

// Outside texture mode: ClearBackground sets the screen's colour, DrawTexturePro adds a copy.
void clearScreen(Color color);
void addScreenCopy(const ScreenCopy &copy);
void startScreen(); // a frame starts: the screen keeps its colour, its copies are drawn anew
// Hands the platform what the finished frame changed in the window, if anything.
void presentScreen();
void resetScreen(); // the window closed: nothing is shown

// ---- what a platform is handed to present (platform.h)

// One copy into the window, ready to put: its source picture whole, tinted and in the platform's
// byte order, top row first; which part of it goes where; and which of its rows changed since the
// last present.
struct PresentCopy {
    const Pixel *pixels = nullptr;
    int width = 0; // of the whole picture
    int height = 0;
    bool bilinear = false; // scaled with bilinear filtering, or by the nearest texel
    Rectangle source{};    // in texels, width and height positive
    Rectangle dest{};      // in window pixels
    bool flipX = false;    // shown mirrored; a mirrored copy is only ever presented whole
    bool flipY = false;
    RowBands rows; // source rows to put again: every row when the presentation is whole
    // For each band of `rows`, the source columns [first, end) whose pixels differ from the last
    // present (every column when the presentation is whole; none when only the digest of the band's
    // calls changed), so that a platform may put only those.
    std::array<RowRange, RowBands::MaxBands> columns{};
};

struct Presentation {
    bool whole = false; // clear the window to `clear` and put every copy in full
    Color clear{};
    int copyCount = 0;
    std::array<PresentCopy, MaxScreenCopies> copies{};
};

// The window rows [first, end) whose bilinear samples reach source rows [first, end) of an
// unmirrored copy, one row of margin either side; not clipped to the window.
RowRange windowRowsOf(const PresentCopy &copy, RowRange sourceRows);
// The same for window columns and source columns.
RowRange windowColumnsOf(const PresentCopy &copy, RowRange sourceColumns);

// ---- the window and input (core_window.cpp, core_input.cpp)

constexpr int KeyCount = 512;
constexpr int ButtonCount = 3;
// Pads: as many as raylib numbers, with every GAMEPAD_BUTTON_ and GAMEPAD_AXIS_ value.
constexpr int MaxPads = 4;
constexpr int PadButtonCount = GAMEPAD_BUTTON_RIGHT_THUMB + 1;
constexpr int PadAxisCount = GAMEPAD_AXIS_RIGHT_TRIGGER + 1;

// What the program asked for before the window opened (SetConfigFlags).
struct WindowOptions {
    bool resizable = false;
};

bool windowReady();

void resetInput();      // a new window: no key down, nothing pressed, no pad, the pointer mapped 1:1
void startInputFrame(); // forgets the presses of the frame that ended
bool anyPadConnected();
void releaseAll();    // the window lost the focus: nothing held, the pads at rest, no press
void focusReturned(); // the window has the focus again
void inputPolled();   // the platform's pollEvents has returned
void setExitKey(int key);
bool exitKeyPressed(); // since the window opened

// How GetMousePosition maps the pointer: (position + offset) * scale.
struct PointerMapping {
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
};
PointerMapping pointerMapping();

// The backend's built-in font (text_draw.cpp), made when the window opens.
void loadDefaultFont();
void unloadDefaultFont();

// The frame clock (core_frame.cpp): started when the window opens, stopped when it closes; frames
// per second over the last frames, for DrawFPS.
void startFrameClock();
void resetFrameClock();
int averageFps();

} // namespace compat
