// One table names every key of raylib.h once, with what the desktop (SDL's scancodes), Windows
// (scan codes and their extended flag) and the browser (KeyboardEvent.code) call the key at that
// place; each platform's map reads its own column.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "compat/raylib/key_names.h"
#include "raylib.h"
#include "tests/support/named_cases.h"

namespace
{

// The KEY_ names of raylib.h's KeyboardKey and their values, read from the header itself, so that a
// key added there and not to the table is found.
std::map<std::string, int> keysOfTheApi()
{
    std::ifstream in(VOSTRELIN_RAYLIB_HEADER);
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    const std::size_t begin = header.find("typedef enum {\n    KEY_NULL");
    const std::size_t end = header.find("} KeyboardKey;", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return {};
    }
    // One "    KEY_NAME = value," a line.
    std::istringstream block(header.substr(begin, end - begin));
    std::map<std::string, int> keys;
    for (std::string line; std::getline(block, line);) {
        std::istringstream words(line);
        std::string name;
        std::string equals;
        int value = 0;
        if (words >> name >> equals >> value && name.starts_with("KEY_") && equals == "=") {
            keys.emplace(name, value);
        }
    }
    keys.erase("KEY_NULL");
    return keys;
}

TEST(KeyTable, NamesEveryKeyOfTheApiOnce)
{
    const std::map<std::string, int> api = keysOfTheApi();
    ASSERT_GT(api.size(), 100U) << "raylib.h's keys were read";
    std::map<int, int> rows;
    for (const compat::KeyName &name : compat::keyNames()) {
        ++rows[name.key];
    }
    std::set<int> values;
    for (const auto &[apiName, value] : api) {
        values.insert(value);
        EXPECT_EQ(rows[value], 1) << apiName;
    }
    for (const auto &[key, count] : rows) {
        EXPECT_TRUE(values.contains(key)) << "key " << key << " is no key of raylib.h";
    }
}

// A platform's name finds one key, the one whose row has it; and every key that a keyboard has is
// named on all three (raylib.h's one exception is a phone's menu button).
TEST(KeyTable, EachNameFindsItsKeyOnItsPlatform)
{
    std::set<unsigned> desktop;
    std::set<unsigned> windows;
    std::set<std::string_view> browser;
    for (const compat::KeyName &name : compat::keyNames()) {
        if (name.key == KEY_MENU) {
            EXPECT_EQ(name.desktop, 0);
            EXPECT_EQ(name.windows, 0);
            EXPECT_TRUE(name.browser.empty());
            continue;
        }
        EXPECT_TRUE(desktop.insert(name.desktop).second) << "desktop scancode " << name.desktop << " twice";
        EXPECT_TRUE(windows.insert(name.windows).second) << "Windows scan code " << name.windows << " twice";
        EXPECT_TRUE(browser.insert(name.browser).second) << name.browser << " twice";
        EXPECT_EQ(compat::keyOfDesktopScancode(name.desktop), name.key) << name.desktop;
        EXPECT_EQ(compat::keyOfWindowsScanCode(name.windows), name.key) << name.windows;
        EXPECT_EQ(compat::keyOfBrowserCode(name.browser), name.key) << name.browser;
    }
    EXPECT_FALSE(desktop.contains(0)) << "every key has a desktop name";
    EXPECT_FALSE(windows.contains(0)) << "every key has a Windows name";
    EXPECT_FALSE(browser.contains("")) << "every key has a browser name";
}

struct DesktopCase : testsupport::NamedCase {
    unsigned scancode;
    int key;
};

class DesktopScancodes : public testing::TestWithParam<DesktopCase>
{
};

TEST_P(DesktopScancodes, MapToTheKeysAtTheirPlace)
{
    EXPECT_EQ(compat::keyOfDesktopScancode(GetParam().scancode), GetParam().key);
}

// SDL's own names, so that the table's numbers are checked against SDL's.
INSTANTIATE_TEST_SUITE_P(
    Keys, DesktopScancodes,
    testing::Values(
        DesktopCase{"A", SDL_SCANCODE_A, KEY_A}, DesktopCase{"Z", SDL_SCANCODE_Z, KEY_Z},
        DesktopCase{"Digit1", SDL_SCANCODE_1, KEY_ONE}, DesktopCase{"Digit0", SDL_SCANCODE_0, KEY_ZERO},
        DesktopCase{"Return", SDL_SCANCODE_RETURN, KEY_ENTER}, DesktopCase{"Escape", SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
        DesktopCase{"Grave", SDL_SCANCODE_GRAVE, KEY_GRAVE},
        DesktopCase{"Apostrophe", SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
        DesktopCase{"Backslash", SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
        DesktopCase{"RightBracket", SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHT_BRACKET},
        DesktopCase{"Slash", SDL_SCANCODE_SLASH, KEY_SLASH},
        DesktopCase{"CapsLock", SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK}, DesktopCase{"F12", SDL_SCANCODE_F12, KEY_F12},
        DesktopCase{"PrintScreen", SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCREEN},
        DesktopCase{"ScrollLock", SDL_SCANCODE_SCROLLLOCK, KEY_SCROLL_LOCK},
        DesktopCase{"Pause", SDL_SCANCODE_PAUSE, KEY_PAUSE}, DesktopCase{"Insert", SDL_SCANCODE_INSERT, KEY_INSERT},
        DesktopCase{"PageDown", SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN}, DesktopCase{"Up", SDL_SCANCODE_UP, KEY_UP},
        DesktopCase{"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUM_LOCK},
        DesktopCase{"KeypadDivide", SDL_SCANCODE_KP_DIVIDE, KEY_KP_DIVIDE},
        DesktopCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, KEY_KP_ENTER},
        DesktopCase{"Keypad1", SDL_SCANCODE_KP_1, KEY_KP_1}, DesktopCase{"Keypad0", SDL_SCANCODE_KP_0, KEY_KP_0},
        DesktopCase{"KeypadPeriod", SDL_SCANCODE_KP_PERIOD, KEY_KP_DECIMAL},
        DesktopCase{"KeypadEquals", SDL_SCANCODE_KP_EQUALS, KEY_KP_EQUAL},
        // The key that opens a context menu is SDL's Application key.
        DesktopCase{"Application", SDL_SCANCODE_APPLICATION, KEY_KB_MENU},
        DesktopCase{"LeftControl", SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL},
        DesktopCase{"LeftShift", SDL_SCANCODE_LSHIFT, KEY_LEFT_SHIFT},
        DesktopCase{"RightShift", SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
        DesktopCase{"RightAlt", SDL_SCANCODE_RALT, KEY_RIGHT_ALT},
        DesktopCase{"RightGui", SDL_SCANCODE_RGUI, KEY_RIGHT_SUPER},
        DesktopCase{"VolumeUp", SDL_SCANCODE_VOLUMEUP, KEY_VOLUME_UP},
        DesktopCase{"AppControlBack", SDL_SCANCODE_AC_BACK, KEY_BACK},
        // Keys that raylib.h has not.
        DesktopCase{"Unknown", SDL_SCANCODE_UNKNOWN, KEY_NULL}, DesktopCase{"F13", SDL_SCANCODE_F13, KEY_NULL},
        DesktopCase{"NonUsBackslash", SDL_SCANCODE_NONUSBACKSLASH, KEY_NULL},
        DesktopCase{"Menu", SDL_SCANCODE_MENU, KEY_NULL}, DesktopCase{"BeyondTheTable", 0x10000, KEY_NULL}),
    testsupport::caseName<DesktopCase>);

} // namespace
