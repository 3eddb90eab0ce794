// Keyboard and mouse state. A platform reports what happened between two frames; the program
// reads it through raylib.h for the whole of the next frame.
#include "backend.h"

namespace
{
std::array<bool, compat::KeyCount> keyDown{};
std::array<bool, compat::KeyCount> keyPressed{};
std::array<bool, compat::ButtonCount> buttonPressed{};
Vector2 pointer{0, 0};
Vector2 pointerOffset{0, 0};
Vector2 pointerScale{1, 1};

bool validKey(int key)
{
    return key > 0 && key < compat::KeyCount;
}
} // namespace

namespace compat
{

void resetInput()
{
    keyDown.fill(false);
    startInputFrame();
    pointer = Vector2{0, 0};
}

void startInputFrame()
{
    keyPressed.fill(false);
    buttonPressed.fill(false);
}

// A press is a key going down that was up. A key that went down and up again since the last
// frame is still pressed once, so a quick tap is never lost; an auto-repeat is no new press.
void keyChanged(int key, bool down)
{
    if (!validKey(key)) {
        return;
    }
    if (down && !keyDown[static_cast<std::size_t>(key)]) {
        keyPressed[static_cast<std::size_t>(key)] = true;
        if (key == window.exitKey) {
            window.closeRequested = true;
        }
    }
    keyDown[static_cast<std::size_t>(key)] = down;
}

void pointerMoved(float x, float y)
{
    pointer = Vector2{x, y};
}

void buttonWentDown(int button)
{
    if (button >= 0 && button < ButtonCount) {
        buttonPressed[static_cast<std::size_t>(button)] = true;
    }
}

} // namespace compat

bool IsKeyPressed(int key)
{
    return validKey(key) && keyPressed[static_cast<std::size_t>(key)];
}

bool IsKeyDown(int key)
{
    return validKey(key) && keyDown[static_cast<std::size_t>(key)];
}

bool IsMouseButtonPressed(int button)
{
    return button >= 0 && button < compat::ButtonCount && buttonPressed[static_cast<std::size_t>(button)];
}

Vector2 GetMousePosition(void)
{
    return Vector2{(pointer.x + pointerOffset.x) * pointerScale.x, (pointer.y + pointerOffset.y) * pointerScale.y};
}

void SetMouseOffset(int offsetX, int offsetY)
{
    pointerOffset = Vector2{static_cast<float>(offsetX), static_cast<float>(offsetY)};
}

void SetMouseScale(float scaleX, float scaleY)
{
    pointerScale = Vector2{scaleX, scaleY};
}
