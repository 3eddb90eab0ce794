#include "shell/input.h"

#include <array>
#include <cstddef>

#include "raylib.h"

namespace input
{
namespace
{
constexpr int MaxPads = 4; // raylib's pads 0 to 3

enum class Stick : std::uint8_t { None, Left, Right, Up, Down };
constexpr std::size_t StickDirections = 4;

// The pad inputs that stand for one key. Unused button places hold GAMEPAD_BUTTON_UNKNOWN.
struct PadKey {
    int key;
    std::array<int, 2> buttons;
    Stick stick;
    Screen screen; // Any: everywhere; otherwise only where asked with that screen
};

constexpr std::array<PadKey, 11> PadKeys{{
    {KEY_UP, {GAMEPAD_BUTTON_LEFT_FACE_UP}, Stick::Up, Screen::Any},
    {KEY_DOWN, {GAMEPAD_BUTTON_LEFT_FACE_DOWN}, Stick::Down, Screen::Any},
    {KEY_LEFT, {GAMEPAD_BUTTON_LEFT_FACE_LEFT}, Stick::Left, Screen::Any},
    {KEY_RIGHT, {GAMEPAD_BUTTON_LEFT_FACE_RIGHT}, Stick::Right, Screen::Any},
    {KEY_ENTER, {GAMEPAD_BUTTON_RIGHT_FACE_DOWN}, Stick::None, Screen::Any},
    {KEY_SPACE, {GAMEPAD_BUTTON_RIGHT_FACE_DOWN}, Stick::None, Screen::Any},
    {KEY_P, {GAMEPAD_BUTTON_MIDDLE_RIGHT}, Stick::None, Screen::Any},
    {KEY_ESCAPE, {GAMEPAD_BUTTON_MIDDLE_LEFT}, Stick::None, Screen::Any},
    {KEY_ESCAPE, {GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}, Stick::None, Screen::Pause},
    {KEY_A, {GAMEPAD_BUTTON_RIGHT_FACE_LEFT, GAMEPAD_BUTTON_LEFT_TRIGGER_1}, Stick::None, Screen::Any},
    {KEY_D, {GAMEPAD_BUTTON_RIGHT_FACE_UP, GAMEPAD_BUTTON_RIGHT_TRIGGER_1}, Stick::None, Screen::Any},
}};

// One direction of a stick: Unarmed until it has rested inside StickRest (a pad may come with its
// stick already pushed), Armed while it may press, Held from a press until it rests again.
enum class Lean : std::uint8_t { Unarmed, Armed, Held };

struct PadSticks {
    bool available = false;
    std::array<Lean, StickDirections> leans{};
    std::array<bool, StickDirections> pressedNow{};
};

struct Pads {
    std::array<PadSticks, MaxPads> pads{};
    bool unplugged = false;
};
Pads pads; // what the last frame read of the pads

std::size_t directionIndex(Stick stick)
{
    return static_cast<std::size_t>(stick) - 1;
}

// How far the stick leans towards `stick`, from its x and y.
float towards(Stick stick, float x, float y)
{
    switch (stick) {
    case Stick::Left:
        return -x;
    case Stick::Right:
        return x;
    case Stick::Up:
        return -y;
    case Stick::Down:
        return y;
    case Stick::None:
        break;
    }
    return 0;
}

// Moves one direction on by this frame's reading; true when it presses.
bool lean(Lean &state, float amount)
{
    if (amount <= StickRest) {
        state = Lean::Armed;
        return false;
    }
    if (state == Lean::Armed && amount >= StickPress) {
        state = Lean::Held;
        return true;
    }
    return false;
}

bool applies(const PadKey &entry, int key, Screen screen)
{
    return entry.key == key && (entry.screen == Screen::Any || entry.screen == screen);
}

// Whether any pad has `entry`'s input: a button asked with `button`, or its stick direction in the
// state that `stick` tells.
template <typename ButtonTest, typename StickTest> bool anyPad(const PadKey &entry, ButtonTest button, StickTest stick)
{
    for (int pad = 0; pad < MaxPads; ++pad) {
        const PadSticks &sticks = pads.pads[static_cast<std::size_t>(pad)];
        for (const int b : entry.buttons) {
            if (b != GAMEPAD_BUTTON_UNKNOWN && button(pad, b)) {
                return true;
            }
        }
        if (entry.stick != Stick::None && stick(sticks, directionIndex(entry.stick))) {
            return true;
        }
    }
    return false;
}
} // namespace

void reset()
{
    pads = Pads{};
}

void startFrame()
{
    pads.unplugged = false;
    for (int pad = 0; pad < MaxPads; ++pad) {
        PadSticks &sticks = pads.pads[static_cast<std::size_t>(pad)];
        if (!IsGamepadAvailable(pad)) {
            pads.unplugged = pads.unplugged || sticks.available;
            sticks = PadSticks{};
            continue;
        }
        sticks.available = true;
        const float x = GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_X);
        const float y = GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_Y);
        for (const Stick stick : {Stick::Left, Stick::Right, Stick::Up, Stick::Down}) {
            const std::size_t i = directionIndex(stick);
            sticks.pressedNow[i] = lean(sticks.leans[i], towards(stick, x, y));
        }
    }
}

bool pressed(int key, Screen screen)
{
    if (IsKeyPressed(key)) {
        return true;
    }
    for (const PadKey &entry : PadKeys) {
        if (applies(entry, key, screen) &&
            anyPad(entry, IsGamepadButtonPressed,
                   [](const PadSticks &sticks, std::size_t direction) { return sticks.pressedNow[direction]; })) {
            return true;
        }
    }
    return false;
}

bool down(int key)
{
    if (IsKeyDown(key)) {
        return true;
    }
    for (const PadKey &entry : PadKeys) {
        if (applies(entry, key, Screen::Any) &&
            anyPad(entry, IsGamepadButtonDown, [](const PadSticks &sticks, std::size_t direction) {
                return sticks.leans[direction] == Lean::Held;
            })) {
            return true;
        }
    }
    return false;
}

bool padUnplugged()
{
    return pads.unplugged;
}

} // namespace input
