// Keys, pads and the pointer go through the backend's own input rules (core_input.cpp, linked here), so
// that the program is tested against the rules it runs with; the rest is scripted.
#include "tests/support/fake_raylib.h"

#include <array>
#include <cstdlib>
#include <set>

#include "compat/raylib/backend.h"
#include "compat/raylib/platform.h"
#include "compat/raylib/text.h"

namespace
{
// Not 0, because IsTextureValid takes id 0 for no texture. UnloadFont recognises the built-in font
// by this id.
constexpr unsigned DefaultFontTexture = 1; // textures of the tests start above it

// What the tests script and what the program's calls leave behind. Keys, pads and the pointer are
// kept by the backend; only the releases still owed to it at the end of the frame are kept here.
// reset() sets each member by hand, so a new member needs a line there too, or its value leaks
// from one test into the next.
struct Machine {
    std::array<bool, compat::KeyCount> releaseAtEndOfFrame{};
    std::array<std::array<bool, compat::PadButtonCount>, compat::MaxPads> padReleaseAtEndOfFrame{};
    float frameTime = 1.0f / 144;
    int width = 768;
    int height = 816;
    bool focused = true;
    bool closeRequested = false;
    bool failWindow = false;
    bool failRenderTexture = false;
    bool failTexture = false;
    bool windowReady = false;
    bool recording = true;
    int fps = 0;
    // Ids only count up between resets, so the id of an unloaded texture does not come back and a
    // recorded textureId stays unambiguous.
    unsigned nextTexture = DefaultFontTexture + 1;
    std::set<unsigned> textures;
    std::vector<fake::DrawCall> calls;
    std::vector<std::string> events;
};

Machine machine;

// Guards the index into releaseAtEndOfFrame. Key 0 is refused as well as negative and too large
// ones.
bool validKey(int key)
{
    return key > 0 && key < compat::KeyCount;
}

// The flag is tested after the caller has built its call, so a caller that fills in a text must
// test it first, as DrawTextEx does.
void record(fake::DrawCall call)
{
    if (!machine.recording) {
        return;
    }
    machine.calls.push_back(std::move(call));
}

fake::DrawCall drawCall(fake::Call kind)
{
    fake::DrawCall call;
    call.kind = kind;
    return call;
}

// Events are kept even while recording is off, so a frame whose allocations are counted must not
// make a call that ends up here.
void event(std::string text)
{
    machine.events.push_back(std::move(text));
}

// A plain monospaced font of the backend's own: every glyph advances 5 px at base size 10.
Font makeDefaultFont()
{
    // The code points 32 to 126, the printable ASCII characters: glyph 0 is the space and glyph 94
    // is the tilde.
    constexpr int Count = 95;
    Font font{};
    font.baseSize = 10;
    font.glyphCount = Count;
    font.texture = Texture2D{DefaultFontTexture, 128, 64, 1, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA};
    // calloc leaves the glyph fields that are not set below, such as the offsets and the image, at
    // zero.
    font.glyphs = static_cast<GlyphInfo *>(std::calloc(Count, sizeof(GlyphInfo)));
    font.recs = static_cast<Rectangle *>(std::calloc(Count, sizeof(Rectangle)));
    for (int i = 0; i < Count; ++i) {
        font.glyphs[i].value = 32 + i;
        font.glyphs[i].advanceX = 5;
        // Every glyph has the same rectangle, since no pixels are kept: only the sizes matter for
        // measuring and laying out text.
        font.recs[i] = Rectangle{0, 0, 5, 10};
    }
    return font;
}
} // namespace

namespace fake
{

void reset()
{
    // The backend holds its input state outside Machine, so it has to be reset separately.
    compat::resetInput();
    machine.releaseAtEndOfFrame.fill(false);
    machine.padReleaseAtEndOfFrame = {};
    machine.frameTime = 1.0f / 144;
    machine.width = 768;
    machine.height = 816;
    machine.focused = true;
    machine.closeRequested = false;
    machine.failWindow = false;
    machine.failRenderTexture = false;
    machine.failTexture = false;
    machine.windowReady = false;
    machine.recording = true;
    machine.fps = 0;
    // Ids start again at 2, so a texture kept from before a reset can share its id with a new one.
    machine.nextTexture = DefaultFontTexture + 1;
    machine.textures.clear();
    machine.calls.clear();
    machine.events.clear();
}

void press(int key)
{
    compat::keyChanged(key, true);
}

void tap(int key)
{
    press(key);
    // The backend gets every key, but only a key that fits the array is marked for release. The
    // mark stays even if release() or press() follows in the same frame, so the key still comes up
    // at endFrame().
    if (validKey(key)) {
        machine.releaseAtEndOfFrame[static_cast<std::size_t>(key)] = true;
    }
}

void hold(int key)
{
    compat::keyHeld(key);
}

void release(int key)
{
    compat::keyChanged(key, false);
}

void connectPad(int pad)
{
    compat::padConnected(pad);
}

void disconnectPad(int pad)
{
    compat::padDisconnected(pad);
}

void pressPad(int pad, int button)
{
    compat::padButtonChanged(pad, button, true);
}

void tapPad(int pad, int button)
{
    pressPad(pad, button);
    // Both indexes are checked before the mark is set. Unlike key 0, button 0 is accepted here.
    if (pad >= 0 && pad < compat::MaxPads && button >= 0 && button < compat::PadButtonCount) {
        machine.padReleaseAtEndOfFrame[static_cast<std::size_t>(pad)][static_cast<std::size_t>(button)] = true;
    }
}

void releasePad(int pad, int button)
{
    compat::padButtonChanged(pad, button, false);
}

void movePadAxis(int pad, int axis, float value)
{
    compat::padAxisMoved(pad, axis, value);
}

void setFrameTime(float seconds)
{
    machine.frameTime = seconds;
}

// EndDrawing calls this, so a test that runs whole drawn frames must not call it as well, or two
// input frames pass for one drawn frame.
void endFrame()
{
    for (int key = 0; key < compat::KeyCount; ++key) {
        if (machine.releaseAtEndOfFrame[static_cast<std::size_t>(key)]) {
            compat::keyChanged(key, false);
        }
    }
    // Without this, a key tapped once would be released at the end of every later frame, even
    // while a test holds it down with press().
    machine.releaseAtEndOfFrame.fill(false);
    for (int pad = 0; pad < compat::MaxPads; ++pad) {
        for (int button = 0; button < compat::PadButtonCount; ++button) {
            if (machine.padReleaseAtEndOfFrame[static_cast<std::size_t>(pad)][static_cast<std::size_t>(button)]) {
                releasePad(pad, button);
            }
        }
    }
    machine.padReleaseAtEndOfFrame = {};
    // Comes after the releases, so that the backend gets them as part of the frame that ends and
    // not of the next one.
    compat::startInputFrame();
}

void moveMouse(float windowX, float windowY)
{
    compat::pointerMoved(windowX, windowY);
}

void clickMouse(int button)
{
    compat::buttonWentDown(button);
}

// A successful InitWindow overwrites this size, so a test that wants another one sets it after the
// window is open.
void setWindowSize(int width, int height)
{
    machine.width = width;
    machine.height = height;
}

void setFocused(bool focused)
{
    machine.focused = focused;
}

// Stays in force until reset(): WindowShouldClose answers true on every call from here on.
void requestClose()
{
    machine.closeRequested = true;
}

void failWindowCreation(bool fail)
{
    machine.failWindow = fail;
}

void failRenderTextureLoad(bool fail)
{
    machine.failRenderTexture = fail;
}

void failTextureLoad(bool fail)
{
    machine.failTexture = fail;
}

void setRecording(bool on)
{
    machine.recording = on;
}

// This is the live list: a later drawing call may move its elements, and clearCalls() or reset()
// empties it. callsOf() gives copies instead.
const std::vector<DrawCall> &calls()
{
    return machine.calls;
}

std::vector<DrawCall> callsOf(Call kind)
{
    std::vector<DrawCall> result;
    for (const DrawCall &call : machine.calls) {
        if (call.kind == kind) {
            result.push_back(call);
        }
    }
    return result;
}

// Leaves the events alone; only reset() clears those.
void clearCalls()
{
    machine.calls.clear();
}

const std::vector<std::string> &events()
{
    return machine.events;
}

// Render textures count too; the built-in font's texture does not, as it is never entered in the
// set.
int liveTextures()
{
    return static_cast<int>(machine.textures.size());
}

int targetFps()
{
    return machine.fps;
}

Vector2 mouseOffset()
{
    return compat::pointerMapping().offset;
}

Vector2 mouseScale()
{
    return compat::pointerMapping().scale;
}

} // namespace fake

// ---- raylib.h, window and timing

void SetConfigFlags(unsigned int flags)
{
    event("SetConfigFlags(" + std::to_string(flags) + ")");
}

void InitWindow(int width, int height, const char *title)
{
    event("InitWindow(" + std::to_string(width) + "," + std::to_string(height) + "," + title + ")");
    // The event is kept even when creation fails; the size then stays as it was.
    machine.windowReady = !machine.failWindow;
    if (machine.windowReady) {
        machine.width = width;
        machine.height = height;
    }
}

bool IsWindowReady(void)
{
    return machine.windowReady;
}

void SetWindowMinSize(int width, int height)
{
    event("SetWindowMinSize(" + std::to_string(width) + "," + std::to_string(height) + ")");
}

// Only noted: WindowShouldClose looks at closeRequested alone, so pressing the exit key does not
// close this window.
void SetExitKey(int key)
{
    event("SetExitKey(" + std::to_string(key) + ")");
}

// The window size does not change; a test that needs the new size calls setWindowSize().
void ToggleBorderlessWindowed(void)
{
    event("ToggleBorderlessWindowed");
}

void SetTargetFPS(int fps)
{
    event("SetTargetFPS(" + std::to_string(fps) + ")");
    machine.fps = fps;
}

bool WindowShouldClose(void)
{
    return machine.closeRequested;
}

bool IsWindowFocused(void)
{
    return machine.focused;
}

int GetScreenWidth(void)
{
    return machine.width;
}

int GetScreenHeight(void)
{
    return machine.height;
}

float GetFrameTime(void)
{
    return machine.frameTime;
}

void CloseWindow(void)
{
    event("CloseWindow");
    // Textures are not dropped with the window, so liveTextures() still shows afterwards what the
    // program did not unload.
    machine.windowReady = false;
}

// ---- input: IsKeyPressed, IsKeyDown, IsMouseButtonPressed, GetMousePosition, SetMouseOffset and
// SetMouseScale are the backend's own (core_input.cpp)

// ---- drawing

void BeginDrawing(void)
{
    record(drawCall(fake::Call::BeginDrawing));
}

void EndDrawing(void)
{
    record(drawCall(fake::Call::EndDrawing));
    // Input moves on only here, so every query between two EndDrawing calls sees the same frame.
    fake::endFrame();
}

void ClearBackground(Color color)
{
    fake::DrawCall call = drawCall(fake::Call::ClearBackground);
    call.color = color;
    record(call);
}

RenderTexture2D LoadRenderTexture(int width, int height)
{
    event("LoadRenderTexture(" + std::to_string(width) + "," + std::to_string(height) + ")");
    if (machine.failRenderTexture) {
        // All zero, so IsRenderTextureValid says false. No id is used up and liveTextures() does
        // not change.
        return RenderTexture2D{};
    }
    const unsigned id = machine.nextTexture++;
    machine.textures.insert(id);
    RenderTexture2D target{};
    // The target and its colour texture share one id, so a BeginTextureMode call and the Texture
    // call that later draws the result carry the same textureId: 2 for the first one loaded after
    // reset().
    target.id = id;
    target.texture = Texture2D{id, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return target;
}

void UnloadRenderTexture(RenderTexture2D target)
{
    event("UnloadRenderTexture");
    // Erasing an id that is not in the set does nothing, so unloading a failed target leaves the
    // count as it was.
    machine.textures.erase(target.texture.id);
}

// As the backend decides them: raylib's rule, with no depth buffer to check.
bool IsRenderTextureValid(RenderTexture2D target)
{
    return target.id > 0 && IsTextureValid(target.texture);
}

bool IsTextureValid(Texture2D texture)
{
    return texture.id > 0 && texture.width > 0 && texture.height > 0 && texture.format > 0 && texture.mipmaps > 0;
}

void SetTextureFilter(Texture2D texture, int filter)
{
    event("SetTextureFilter(" + std::to_string(texture.id) + "," + std::to_string(filter) + ")");
}

void BeginTextureMode(RenderTexture2D target)
{
    fake::DrawCall call = drawCall(fake::Call::BeginTextureMode);
    call.textureId = target.texture.id;
    record(call);
}

void EndTextureMode(void)
{
    record(drawCall(fake::Call::EndTextureMode));
}

// The rotation is not recorded, so a test cannot see it.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float /*rotation*/, Color tint)
{
    fake::DrawCall call = drawCall(fake::Call::Texture);
    call.textureId = texture.id;
    call.source = source;
    call.rect = dest;
    call.from = origin;
    call.color = tint;
    record(call);
}

void DrawRectangle(int posX, int posY, int width, int height, Color color)
{
    // Forwarded, so that both functions leave exactly one call of the same kind and tests need not
    // care which was used.
    DrawRectangleRec(Rectangle{static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
                               static_cast<float>(height)},
                     color);
}

void DrawRectangleRec(Rectangle rec, Color color)
{
    fake::DrawCall call = drawCall(fake::Call::Rectangle);
    call.rect = rec;
    call.color = color;
    record(call);
}

void DrawRectangleGradientH(int posX, int posY, int width, int height, Color left, Color right)
{
    fake::DrawCall call = drawCall(fake::Call::RectangleGradientH);
    call.rect = Rectangle{static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
                          static_cast<float>(height)};
    call.color = left;
    call.color2 = right;
    record(call);
}

void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color)
{
    fake::DrawCall call = drawCall(fake::Call::RectangleLines);
    call.rect = rec;
    call.thickness = lineThick;
    call.color = color;
    record(call);
}

void DrawLineEx(Vector2 startPos, Vector2 endPos, float thick, Color color)
{
    fake::DrawCall call = drawCall(fake::Call::Line);
    call.from = startPos;
    call.to = endPos;
    call.thickness = thick;
    call.color = color;
    record(call);
}

void DrawCircleV(Vector2 center, float radius, Color color)
{
    fake::DrawCall call = drawCall(fake::Call::Circle);
    call.from = center;
    call.thickness = radius;
    call.color = color;
    record(call);
}

void DrawFPS(int posX, int posY)
{
    fake::DrawCall call = drawCall(fake::Call::Fps);
    call.from = Vector2{static_cast<float>(posX), static_cast<float>(posY)};
    record(call);
}

// ---- textures and fonts that need the graphics side

Texture2D LoadTextureFromImage(Image image)
{
    event("LoadTextureFromImage");
    if (machine.failTexture) {
        return Texture2D{};
    }
    const unsigned id = machine.nextTexture++;
    machine.textures.insert(id);
    // The image's size and format are passed on as they are: an image of width 0 gives a texture
    // that counts as live but that IsTextureValid rejects.
    return Texture2D{id, image.width, image.height, 1, image.format};
}

Font GetFontDefault(void)
{
    // Built on the first call and kept across reset(). Each caller gets a copy of the struct that
    // points to the same glyph arrays.
    static const Font font = makeDefaultFont();
    return font;
}

void UnloadFont(Font font)
{
    // Noted before the check, so unloading the built-in font shows up as an event too.
    event("UnloadFont");
    if (font.texture.id == DefaultFontTexture) {
        return; // the built-in font lives as long as the program
    }
    machine.textures.erase(font.texture.id);
    compat::releaseFontMemory(font);
}

void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float /*spacing*/, Color tint)
{
    // record() tests the flag as well, but only after the text has been copied into the call.
    if (!machine.recording) {
        return; // keeping the text would allocate
    }
    fake::DrawCall call = drawCall(fake::Call::Text);
    call.text = text;
    call.from = position;
    call.size = fontSize;
    call.color = tint;
    // Tells which font was used: 1 is the built-in one. The spacing is not recorded.
    call.textureId = font.texture.id;
    record(call);
}
