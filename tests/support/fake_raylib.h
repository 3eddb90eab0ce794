// A scripted stand-in for the window, input and drawing functions of raylib.h, for unit tests.
// Tests say which keys are pressed or held, how long the frame took, where the mouse is, how big
// the window is and whether it has focus; every drawing call is recorded for assertions.
#pragma once

#include <string>
#include <vector>

#include "raylib.h"

namespace fake
{

enum class Call {
    ClearBackground,    // color
    Rectangle,          // DrawRectangle / DrawRectangleRec: rect, color
    RectangleGradientH, // rect, color (left), color2 (right)
    RectangleLines,     // rect, thickness, color
    Line,               // from, to, thickness, color
    Circle,             // from (centre), thickness (radius), color
    Text,               // text, from (position), size, color
    Texture,            // textureId, source, rect (destination), from (origin), color (tint)
    Fps,                // from (position)
    BeginTextureMode,   // textureId
    EndTextureMode,
    BeginDrawing,
    EndDrawing,
};

struct DrawCall {
    Call kind = Call::Rectangle;
    Rectangle rect{};
    Color color{};
    Color color2{};
    Vector2 from{};
    Vector2 to{};
    float thickness = 0;
    float size = 0;
    std::string text;
    Rectangle source{};
    unsigned textureId = 0;
};

// Back to a fresh machine: no keys down, no pads, frame time 1/144 s, a focused 768 x 816 window, the mouse
// at (0, 0), nothing recorded, no window open.
void reset();

// Key input for the current frame. A press is seen by IsKeyPressed until endFrame().
void press(int key); // goes down now and stays down until release()
void tap(int key);   // goes down now and comes back up at endFrame()
void hold(int key);  // is down from now on, without a new press (held since an earlier frame)
void release(int key);

// Pads 0 to 3, reported as a platform reports them, so the backend's pad rules apply. Buttons are
// GAMEPAD_BUTTON_ values, axes GAMEPAD_AXIS_ values; presses are seen until endFrame() as a key's.
void connectPad(int pad);
void disconnectPad(int pad);
void pressPad(int pad, int button); // goes down now and stays down until releasePad()
void tapPad(int pad, int button);   // goes down now and comes back up at endFrame()
void releasePad(int pad, int button);
void movePadAxis(int pad, int axis, float value);

void setFrameTime(float seconds);

// What EndDrawing does at the end of every frame: this frame's presses and taps are over.
void endFrame();

// The pointer in window pixels; GetMousePosition maps it with the offset and scale set by the shell.
void moveMouse(float windowX, float windowY);
void clickMouse(int button = MOUSE_BUTTON_LEFT);

void setWindowSize(int width, int height);
void setFocused(bool focused);
void requestClose();
void failWindowCreation(bool fail); // while on, InitWindow leaves IsWindowReady false
// While on, LoadRenderTexture (LoadTextureFromImage) gives a texture that is not valid, as raylib
// does when the graphics driver cannot make one; the call is still an event.
void failRenderTextureLoad(bool fail);
void failTextureLoad(bool fail);

// Recording is on after reset(); switched off, drawing calls are still accepted but not kept, so
// that a test can count the allocations of a frame without counting the recorder's own.
void setRecording(bool on);

const std::vector<DrawCall> &calls();
std::vector<DrawCall> callsOf(Call kind);
void clearCalls();

// Names and arguments of the window, texture and font calls in the order made, e.g.
// "SetConfigFlags(36)", "InitWindow(768,816,Vostrelin Game Collection I)", "UnloadFont".
const std::vector<std::string> &events();

int liveTextures(); // textures loaded and not yet unloaded
int targetFps();
Vector2 mouseOffset();
Vector2 mouseScale();

} // namespace fake
