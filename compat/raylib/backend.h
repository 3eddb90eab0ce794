// What the backend's modules share under raylib.h: draw lists, texture slots, the screen that the
// program draws outside texture mode, and the core's internal calls between its modules. A platform
// sees none of it: platform.h gives it only what the core and a platform hand each other
// (platform_types.h, which this header includes for the core); the program never includes it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compat/raylib/platform_types.h"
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

// The window rows [first, end) whose bilinear samples reach source rows [first, end) of an
// unmirrored copy, one row of margin either side; not clipped to the window.
RowRange windowRowsOf(const PresentCopy &copy, RowRange sourceRows);
// The same for window columns and source columns.
RowRange windowColumnsOf(const PresentCopy &copy, RowRange sourceColumns);

// ---- the window and input (core_window.cpp, core_input.cpp)

constexpr int KeyCount = 512;
constexpr int ButtonCount = 3;
// Every GAMEPAD_BUTTON_ and GAMEPAD_AXIS_ value of a pad (MaxPads of them, platform_types.h).
constexpr int PadButtonCount = GAMEPAD_BUTTON_RIGHT_THUMB + 1;
constexpr int PadAxisCount = GAMEPAD_AXIS_RIGHT_TRIGGER + 1;

bool windowReady();

void resetInput();      // a new window: no key down, nothing pressed, no pad, the pointer mapped 1:1
void startInputFrame(); // forgets the presses of the frame that ended
void releaseAll();      // the window lost the focus: nothing held, the pads at rest, no press
void focusReturned();   // the window has the focus again
void inputPolled();     // the platform's pollEvents has returned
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
