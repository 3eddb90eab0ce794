// Every key of raylib.h once, with the name that each platform gives the key at that place on the
// keyboard. A platform's map reads its own column, so a key added here works on every platform.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace compat
{

// One key and its names. A name that is 0 or empty: that platform has no such key.
struct KeyName {
    int key;
    // The desktop (SDL): its scancode, which for a keyboard's keys is the USB HID usage id.
    std::uint16_t desktop;
    // Windows: the PC keyboard's scan code (set 1), with 0xE000 added for an extended key (bit 24
    // of a key message's lParam). The keypad's digits are the navigation keys' codes without the
    // flag; Pause is 0x45 without it and Num Lock 0x45 with it.
    std::uint16_t windows;
    // The browser: KeyboardEvent.code.
    std::string_view browser;
};

// Windows' flag of an extended scan code in a KeyName.
constexpr std::uint16_t ExtendedScanCode = 0xE000;

std::span<const KeyName> keyNames();

// The key of a platform's name, or KEY_NULL for a name that is no key of raylib.h.
int keyOfDesktopScancode(unsigned scancode);
int keyOfWindowsScanCode(unsigned scanCode); // with ExtendedScanCode for an extended key
int keyOfBrowserCode(std::string_view code);

} // namespace compat
