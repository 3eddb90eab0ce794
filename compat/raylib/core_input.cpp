// Keyboard, mouse and pad state: the rules by which a platform's events become what the program reads.
// A platform reports what happened between two frames; the program reads it through raylib.h for
// the whole of the next frame. The unit tests' stand-in for raylib links this file too, so that the
// program is tested against these very rules.
#include <cmath>

#include "compat/raylib/backend.h"
#include "compat/raylib/platform.h"

namespace
{
// One pad: the buttons as the keys are kept, and where each axis stands.
struct Pad {
    bool connected = false;
    std::array<bool, compat::PadButtonCount> down{};
    std::array<bool, compat::PadButtonCount> pressed{};
    // Held when the focus went, and up since only because of that: the pad has not said so.
    std::array<bool, compat::PadButtonCount> letGo{};
    std::array<float, compat::PadAxisCount> axes{};
};

struct Input {
    std::array<bool, compat::KeyCount> down{};
    std::array<bool, compat::KeyCount> pressed{};
    std::array<bool, compat::ButtonCount> buttonPressed{};
    std::array<Pad, compat::MaxPads> pads{};
    Vector2 pointer{0, 0};
    compat::PointerMapping mapping{};
    int exitKey = KEY_ESCAPE;
    bool exitPressed = false;
    bool focusBack = false; // the focus came back, and no poll has ended since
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

bool inRange(int value, int count)
{
    return value >= 0 && value < count;
}

std::size_t index(int value)
{
    return static_cast<std::size_t>(value);
}

// The pad in slot `pad` when one is there.
Pad *connectedPad(int pad)
{
    if (!inRange(pad, compat::MaxPads)) {
        return nullptr;
    }
    Pad &p = input.pads[index(pad)];
    return p.connected ? &p : nullptr;
}

// A released trigger stands at -1, a centred stick at 0.
float restingAxis(int axis)
{
    return axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER ? -1.0f : 0.0f;
}

// A pad as it comes: no button down, its sticks centred, its triggers released.
void rest(Pad &pad)
{
    pad.down.fill(false);
    for (int axis = 0; axis < compat::PadAxisCount; ++axis) {
        pad.axes[index(axis)] = restingAxis(axis);
    }
}

// The button that a trigger axis works, or -1 for a stick's axis.
int triggerButtonOf(int axis)
{
    switch (axis) {
    case GAMEPAD_AXIS_LEFT_TRIGGER:
        return GAMEPAD_BUTTON_LEFT_TRIGGER_2;
    case GAMEPAD_AXIS_RIGHT_TRIGGER:
        return GAMEPAD_BUTTON_RIGHT_TRIGGER_2;
    default:
        return -1;
    }
}

// A button that the focus loss let go of and that the pad reports down again, with no report of it
// going up between, was held all along: it is down again without a press, as a key found held is.
void buttonChanged(Pad &pad, int button, bool down)
{
    if (pad.letGo[index(button)]) {
        pad.letGo[index(button)] = false;
        pad.down[index(button)] = down;
        return;
    }
    if (down && !pad.down[index(button)]) {
        pad.pressed[index(button)] = true;
    }
    pad.down[index(button)] = down;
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
    for (Pad &pad : input.pads) {
        pad.pressed.fill(false);
    }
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
// Windows (and a browser on it) keeps Print Screen's going down for its own screenshot and tells
// only of its going up, so that key is pressed when it goes up, on every platform, and never held.
void keyChanged(int key, bool down)
{
    if (!validKey(key)) {
        return;
    }
    const bool press = key == KEY_PRINT_SCREEN ? !down : down && !input.down[keyIndex(key)];
    if (press) {
        input.pressed[keyIndex(key)] = true;
        if (key == input.exitKey) {
            input.exitPressed = true;
        }
    }
    input.down[keyIndex(key)] = down && key != KEY_PRINT_SCREEN;
}

void keyHeld(int key)
{
    if (validKey(key) && key != KEY_PRINT_SCREEN) {
        input.down[keyIndex(key)] = true;
    }
}

void pointerMoved(float x, float y)
{
    input.pointer = Vector2{x, y};
}

void buttonWentDown(int button)
{
    if (inRange(button, ButtonCount)) {
        input.buttonPressed[index(button)] = true;
    }
}

void padConnected(int pad)
{
    if (!inRange(pad, MaxPads)) {
        return;
    }
    Pad &p = input.pads[index(pad)];
    p = Pad{};
    p.connected = true;
    rest(p);
}

// A pad that goes takes its buttons with it: none of them is down any more, or pressed.
void padDisconnected(int pad)
{
    if (inRange(pad, MaxPads)) {
        input.pads[index(pad)] = Pad{};
    }
}

// The trigger buttons are the core's own, worked by the trigger axes: a platform's report of one is
// dropped, so that they are the same on every platform.
void padButtonChanged(int pad, int button, bool down)
{
    Pad *p = connectedPad(pad);
    if (p == nullptr || !inRange(button, PadButtonCount) || button == GAMEPAD_BUTTON_LEFT_TRIGGER_2 ||
        button == GAMEPAD_BUTTON_RIGHT_TRIGGER_2) {
        return;
    }
    buttonChanged(*p, button, down);
}

// A trigger's button goes down when its axis reaches TriggerPressedAt and up only when it falls
// back below TriggerReleasedAt, so that a trigger held near either point does not chatter.
void padAxisMoved(int pad, int axis, float value)
{
    Pad *p = connectedPad(pad);
    if (p == nullptr || !inRange(axis, PadAxisCount)) {
        return;
    }
    const float v = std::isnan(value) ? restingAxis(axis) : std::fmax(-1.0f, std::fmin(1.0f, value));
    p->axes[index(axis)] = v;
    const int button = triggerButtonOf(axis);
    if (button < 0) {
        return;
    }
    if (v >= platform::TriggerPressedAt) {
        buttonChanged(*p, button, true);
    } else if (v < platform::TriggerReleasedAt) {
        buttonChanged(*p, button, false);
    }
}

// What goes up while the window has no focus is never reported, so everything held is let go when
// it goes: keys and pad buttons are up, sticks centred and triggers released. Nothing is pressed.
// A pad that is sampled reports a button still held as down again, at its next sample; the
// buttons let go of are kept for that (buttonChanged).
void releaseAll()
{
    input.down.fill(false);
    for (Pad &pad : input.pads) {
        if (!pad.connected) {
            continue;
        }
        for (std::size_t b = 0; b < pad.letGo.size(); ++b) {
            pad.letGo[b] = pad.letGo[b] || pad.down[b];
        }
        rest(pad);
    }
}

void focusReturned()
{
    input.focusBack = true;
}

// The first poll since the focus came back has reported every sampled pad as it stands: a button
// let go of that it did not report down again is up, and its next going down is a press.
void inputPolled()
{
    if (!input.focusBack) {
        return;
    }
    input.focusBack = false;
    for (Pad &pad : input.pads) {
        pad.letGo.fill(false);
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
    return inRange(button, compat::ButtonCount) && input.buttonPressed[index(button)];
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

bool IsGamepadAvailable(int gamepad)
{
    return connectedPad(gamepad) != nullptr;
}

bool IsGamepadButtonPressed(int gamepad, int button)
{
    const Pad *p = connectedPad(gamepad);
    return p != nullptr && inRange(button, compat::PadButtonCount) && p->pressed[index(button)];
}

bool IsGamepadButtonDown(int gamepad, int button)
{
    const Pad *p = connectedPad(gamepad);
    return p != nullptr && inRange(button, compat::PadButtonCount) && p->down[index(button)];
}

float GetGamepadAxisMovement(int gamepad, int axis)
{
    const Pad *p = connectedPad(gamepad);
    if (!inRange(axis, compat::PadAxisCount)) {
        return 0.0f;
    }
    return p != nullptr ? p->axes[index(axis)] : restingAxis(axis);
}
