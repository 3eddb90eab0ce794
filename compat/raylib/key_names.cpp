#include "compat/raylib/key_names.h"

#include <algorithm>
#include <array>

#include "raylib.h"

namespace compat
{
namespace
{
constexpr std::uint16_t E0 = ExtendedScanCode;

constexpr auto Keys = std::to_array<KeyName>({
    // Letters and digits, by their place on a US layout.
    {KEY_A, 4, 0x1E, "KeyA"},
    {KEY_B, 5, 0x30, "KeyB"},
    {KEY_C, 6, 0x2E, "KeyC"},
    {KEY_D, 7, 0x20, "KeyD"},
    {KEY_E, 8, 0x12, "KeyE"},
    {KEY_F, 9, 0x21, "KeyF"},
    {KEY_G, 10, 0x22, "KeyG"},
    {KEY_H, 11, 0x23, "KeyH"},
    {KEY_I, 12, 0x17, "KeyI"},
    {KEY_J, 13, 0x24, "KeyJ"},
    {KEY_K, 14, 0x25, "KeyK"},
    {KEY_L, 15, 0x26, "KeyL"},
    {KEY_M, 16, 0x32, "KeyM"},
    {KEY_N, 17, 0x31, "KeyN"},
    {KEY_O, 18, 0x18, "KeyO"},
    {KEY_P, 19, 0x19, "KeyP"},
    {KEY_Q, 20, 0x10, "KeyQ"},
    {KEY_R, 21, 0x13, "KeyR"},
    {KEY_S, 22, 0x1F, "KeyS"},
    {KEY_T, 23, 0x14, "KeyT"},
    {KEY_U, 24, 0x16, "KeyU"},
    {KEY_V, 25, 0x2F, "KeyV"},
    {KEY_W, 26, 0x11, "KeyW"},
    {KEY_X, 27, 0x2D, "KeyX"},
    {KEY_Y, 28, 0x15, "KeyY"},
    {KEY_Z, 29, 0x2C, "KeyZ"},
    {KEY_ZERO, 39, 0x0B, "Digit0"},
    {KEY_ONE, 30, 0x02, "Digit1"},
    {KEY_TWO, 31, 0x03, "Digit2"},
    {KEY_THREE, 32, 0x04, "Digit3"},
    {KEY_FOUR, 33, 0x05, "Digit4"},
    {KEY_FIVE, 34, 0x06, "Digit5"},
    {KEY_SIX, 35, 0x07, "Digit6"},
    {KEY_SEVEN, 36, 0x08, "Digit7"},
    {KEY_EIGHT, 37, 0x09, "Digit8"},
    {KEY_NINE, 38, 0x0A, "Digit9"},
    // The rest of the main block.
    {KEY_SPACE, 44, 0x39, "Space"},
    {KEY_ESCAPE, 41, 0x01, "Escape"},
    {KEY_ENTER, 40, 0x1C, "Enter"},
    {KEY_TAB, 43, 0x0F, "Tab"},
    {KEY_BACKSPACE, 42, 0x0E, "Backspace"},
    {KEY_GRAVE, 53, 0x29, "Backquote"},
    {KEY_MINUS, 45, 0x0C, "Minus"},
    {KEY_EQUAL, 46, 0x0D, "Equal"},
    {KEY_LEFT_BRACKET, 47, 0x1A, "BracketLeft"},
    {KEY_RIGHT_BRACKET, 48, 0x1B, "BracketRight"},
    {KEY_BACKSLASH, 49, 0x2B, "Backslash"},
    {KEY_SEMICOLON, 51, 0x27, "Semicolon"},
    {KEY_APOSTROPHE, 52, 0x28, "Quote"},
    {KEY_COMMA, 54, 0x33, "Comma"},
    {KEY_PERIOD, 55, 0x34, "Period"},
    {KEY_SLASH, 56, 0x35, "Slash"},
    {KEY_CAPS_LOCK, 57, 0x3A, "CapsLock"},
    // Modifiers: the right Shift is no extended key, the right Control and Alt are.
    {KEY_LEFT_SHIFT, 225, 0x2A, "ShiftLeft"},
    {KEY_LEFT_CONTROL, 224, 0x1D, "ControlLeft"},
    {KEY_LEFT_ALT, 226, 0x38, "AltLeft"},
    {KEY_LEFT_SUPER, 227, E0 | 0x5B, "MetaLeft"},
    {KEY_RIGHT_SHIFT, 229, 0x36, "ShiftRight"},
    {KEY_RIGHT_CONTROL, 228, E0 | 0x1D, "ControlRight"},
    {KEY_RIGHT_ALT, 230, E0 | 0x38, "AltRight"},
    {KEY_RIGHT_SUPER, 231, E0 | 0x5C, "MetaRight"},
    {KEY_KB_MENU, 101, E0 | 0x5D, "ContextMenu"},
    // The function keys (raylib.h has none past F12).
    {KEY_F1, 58, 0x3B, "F1"},
    {KEY_F2, 59, 0x3C, "F2"},
    {KEY_F3, 60, 0x3D, "F3"},
    {KEY_F4, 61, 0x3E, "F4"},
    {KEY_F5, 62, 0x3F, "F5"},
    {KEY_F6, 63, 0x40, "F6"},
    {KEY_F7, 64, 0x41, "F7"},
    {KEY_F8, 65, 0x42, "F8"},
    {KEY_F9, 66, 0x43, "F9"},
    {KEY_F10, 67, 0x44, "F10"},
    {KEY_F11, 68, 0x57, "F11"},
    {KEY_F12, 69, 0x58, "F12"},
    // Above the arrows; Pause and Num Lock share 0x45, told apart by the extended flag.
    {KEY_PRINT_SCREEN, 70, E0 | 0x37, "PrintScreen"},
    {KEY_SCROLL_LOCK, 71, 0x46, "ScrollLock"},
    {KEY_PAUSE, 72, 0x45, "Pause"},
    {KEY_INSERT, 73, E0 | 0x52, "Insert"},
    {KEY_HOME, 74, E0 | 0x47, "Home"},
    {KEY_PAGE_UP, 75, E0 | 0x49, "PageUp"},
    {KEY_DELETE, 76, E0 | 0x53, "Delete"},
    {KEY_END, 77, E0 | 0x4F, "End"},
    {KEY_PAGE_DOWN, 78, E0 | 0x51, "PageDown"},
    {KEY_RIGHT, 79, E0 | 0x4D, "ArrowRight"},
    {KEY_LEFT, 80, E0 | 0x4B, "ArrowLeft"},
    {KEY_DOWN, 81, E0 | 0x50, "ArrowDown"},
    {KEY_UP, 82, E0 | 0x48, "ArrowUp"},
    // The keypad: its digits and its point are the navigation keys' scan codes without the flag,
    // whether Num Lock is on or not; its Enter and its slash are the main block's with it.
    {KEY_NUM_LOCK, 83, E0 | 0x45, "NumLock"},
    {KEY_KP_DIVIDE, 84, E0 | 0x35, "NumpadDivide"},
    {KEY_KP_MULTIPLY, 85, 0x37, "NumpadMultiply"},
    {KEY_KP_SUBTRACT, 86, 0x4A, "NumpadSubtract"},
    {KEY_KP_ADD, 87, 0x4E, "NumpadAdd"},
    {KEY_KP_ENTER, 88, E0 | 0x1C, "NumpadEnter"},
    {KEY_KP_1, 89, 0x4F, "Numpad1"},
    {KEY_KP_2, 90, 0x50, "Numpad2"},
    {KEY_KP_3, 91, 0x51, "Numpad3"},
    {KEY_KP_4, 92, 0x4B, "Numpad4"},
    {KEY_KP_5, 93, 0x4C, "Numpad5"},
    {KEY_KP_6, 94, 0x4D, "Numpad6"},
    {KEY_KP_7, 95, 0x47, "Numpad7"},
    {KEY_KP_8, 96, 0x48, "Numpad8"},
    {KEY_KP_9, 97, 0x49, "Numpad9"},
    {KEY_KP_0, 98, 0x52, "Numpad0"},
    {KEY_KP_DECIMAL, 99, 0x53, "NumpadDecimal"},
    {KEY_KP_EQUAL, 103, 0x59, "NumpadEqual"},
    // A phone's buttons: Back and the volume are on some keyboards too; the menu button on none.
    {KEY_BACK, 270, E0 | 0x6A, "BrowserBack"},
    {KEY_MENU, 0, 0, ""},
    {KEY_VOLUME_UP, 128, E0 | 0x30, "AudioVolumeUp"},
    {KEY_VOLUME_DOWN, 129, E0 | 0x2E, "AudioVolumeDown"},
});

template <typename Name> int keyOf(Name KeyName::*column, Name name)
{
    if (name == Name{}) {
        return KEY_NULL;
    }
    const auto *entry = std::find_if(Keys.begin(), Keys.end(), [&](const KeyName &k) { return k.*column == name; });
    return entry != Keys.end() ? entry->key : KEY_NULL;
}
} // namespace

std::span<const KeyName> keyNames()
{
    return Keys;
}

int keyOfDesktopScancode(unsigned scancode)
{
    return scancode <= 0xFFFFU ? keyOf(&KeyName::desktop, static_cast<std::uint16_t>(scancode)) : KEY_NULL;
}

int keyOfWindowsScanCode(unsigned scanCode)
{
    return scanCode <= 0xFFFFU ? keyOf(&KeyName::windows, static_cast<std::uint16_t>(scanCode)) : KEY_NULL;
}

int keyOfBrowserCode(std::string_view code)
{
    return keyOf(&KeyName::browser, code);
}

} // namespace compat
