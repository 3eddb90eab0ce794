// Keyboard and mouse state: the rules by which a platform's events become what the program reads.
// A platform reports what happened between two frames; the program reads it through raylib.h for
// the whole of the next frame. The unit tests' stand-in for raylib links this file too, so that the
// program is tested against these very rules.
#include "compat/raylib/backend.h"
#include "compat/raylib/platform.h"

namespace
{
struct Input {
    std::array<bool, compat::KeyCount> down{};
    std::array<bool, compat::KeyCount> pressed{};
    std::array<bool, compat::ButtonCount> buttonPressed{};
    Vector2 pointer{0, 0};
    compat::PointerMapping mapping{};
    int exitKey = KEY_ESCAPE;
    bool exitPressed = false;
};
Input input;

bool validKey(int key)
{
    return key > 0 && key < compat::KeyCount;
}

std::size_t keyIndex(int key)
{
    return static_cast<std::size_t>(key);
}
} // namespace

namespace compat
{

void resetInput()
{
    input = Input{};
}

void startInputFrame()
{
    input.pressed.fill(false);
    input.buttonPressed.fill(false);
}

void setExitKey(int key)
{
    input.exitKey = key;
}

bool exitKeyPressed()
{
    return input.exitPressed;
}

PointerMapping pointerMapping()
{
    return input.mapping;
}

// A press is a key going down that was up. A key that went down and up again since the last
// frame is still pressed once, so a quick tap is never lost; an auto-repeat is no new press.
void keyChanged(int key, bool down)
{
    if (!validKey(key)) {
        return;
    }
    if (down && !input.down[keyIndex(key)]) {
        input.pressed[keyIndex(key)] = true;
        if (key == input.exitKey) {
            input.exitPressed = true;
        }
    }
    input.down[keyIndex(key)] = down;
}

void keyHeld(int key)
{
    if (validKey(key)) {
        input.down[keyIndex(key)] = true;
    }
}

void pointerMoved(float x, float y)
{
    input.pointer = Vector2{x, y};
}

void buttonWentDown(int button)
{
    if (button >= 0 && button < ButtonCount) {
        input.buttonPressed[static_cast<std::size_t>(button)] = true;
    }
}

} // namespace compat

bool IsKeyPressed(int key)
{
    return validKey(key) && input.pressed[keyIndex(key)];
}

bool IsKeyDown(int key)
{
    return validKey(key) && input.down[keyIndex(key)];
}

bool IsMouseButtonPressed(int button)
{
    return button >= 0 && button < compat::ButtonCount && input.buttonPressed[static_cast<std::size_t>(button)];
}

Vector2 GetMousePosition(void)
{
    const compat::PointerMapping &m = input.mapping;
    return Vector2{(input.pointer.x + m.offset.x) * m.scale.x, (input.pointer.y + m.offset.y) * m.scale.y};
}

void SetMouseOffset(int offsetX, int offsetY)
{
    input.mapping.offset = Vector2{static_cast<float>(offsetX), static_cast<float>(offsetY)};
}

void SetMouseScale(float scaleX, float scaleY)
{
    input.mapping.scale = Vector2{scaleX, scaleY};
}
