// The Windows window reads keys by their scan codes, so they keep their place whatever the layout.
// The extended flag tells the navigation keys from the keypad's and the right Control and Alt from
// the left ones; Pause, Print Screen and Num Lock have codes of their own making.
#include <string>

#include <gtest/gtest.h>

#include "compat/raylib/windows/scan_codes.h"
#include "raylib.h"
#include "tests/support/named_cases.h"

namespace
{

struct ScanCase : testsupport::NamedCase {
    unsigned code;
    bool extended;
    int key;
};

class WindowsScanCodes : public testing::TestWithParam<ScanCase>
{
};

TEST_P(WindowsScanCodes, MapToTheKeysAtTheirPlace)
{
    EXPECT_EQ(win32::keyFromScanCode(GetParam().code, GetParam().extended), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowsScanCodes,
    testing::Values(
        // Letters by their place in the rows of a US layout: Q, A and Z start the rows.
        ScanCase{"Q", 0x10, false, KEY_Q}, ScanCase{"P", 0x19, false, KEY_P}, ScanCase{"A", 0x1E, false, KEY_A},
        ScanCase{"D", 0x20, false, KEY_D}, ScanCase{"F", 0x21, false, KEY_F}, ScanCase{"Z", 0x2C, false, KEY_Z},
        ScanCase{"M", 0x32, false, KEY_M}, ScanCase{"Digit1", 0x02, false, KEY_ONE},
        ScanCase{"Digit0", 0x0B, false, KEY_ZERO}, ScanCase{"Grave", 0x29, false, KEY_GRAVE},
        ScanCase{"Minus", 0x0C, false, KEY_MINUS}, ScanCase{"Backslash", 0x2B, false, KEY_BACKSLASH},
        ScanCase{"Semicolon", 0x27, false, KEY_SEMICOLON}, ScanCase{"Slash", 0x35, false, KEY_SLASH},
        ScanCase{"Space", 0x39, false, KEY_SPACE}, ScanCase{"Escape", 0x01, false, KEY_ESCAPE},
        ScanCase{"Tab", 0x0F, false, KEY_TAB}, ScanCase{"Backspace", 0x0E, false, KEY_BACKSPACE},
        ScanCase{"F1", 0x3B, false, KEY_F1}, ScanCase{"F10", 0x44, false, KEY_F10},
        ScanCase{"F11", 0x57, false, KEY_F11}, ScanCase{"F12", 0x58, false, KEY_F12},
        // The same code with and without the flag: a navigation key and a keypad key, the main
        // block's Enter and slash and the keypad's.
        ScanCase{"Up", 0x48, true, KEY_UP}, ScanCase{"Keypad8", 0x48, false, KEY_KP_8},
        ScanCase{"Left", 0x4B, true, KEY_LEFT}, ScanCase{"Keypad4", 0x4B, false, KEY_KP_4},
        ScanCase{"Home", 0x47, true, KEY_HOME}, ScanCase{"Keypad7", 0x47, false, KEY_KP_7},
        ScanCase{"PageDown", 0x51, true, KEY_PAGE_DOWN}, ScanCase{"Keypad3", 0x51, false, KEY_KP_3},
        ScanCase{"Insert", 0x52, true, KEY_INSERT}, ScanCase{"Keypad0", 0x52, false, KEY_KP_0},
        ScanCase{"Delete", 0x53, true, KEY_DELETE}, ScanCase{"KeypadDecimal", 0x53, false, KEY_KP_DECIMAL},
        ScanCase{"Enter", 0x1C, false, KEY_ENTER}, ScanCase{"KeypadEnter", 0x1C, true, KEY_KP_ENTER},
        ScanCase{"KeypadDivide", 0x35, true, KEY_KP_DIVIDE}, ScanCase{"KeypadMultiply", 0x37, false, KEY_KP_MULTIPLY},
        ScanCase{"KeypadEqual", 0x59, false, KEY_KP_EQUAL},
        // Modifiers: the right Shift is no extended key; the right Control and Alt and both Windows
        // keys are.
        ScanCase{"LeftShift", 0x2A, false, KEY_LEFT_SHIFT}, ScanCase{"RightShift", 0x36, false, KEY_RIGHT_SHIFT},
        ScanCase{"LeftControl", 0x1D, false, KEY_LEFT_CONTROL}, ScanCase{"RightControl", 0x1D, true, KEY_RIGHT_CONTROL},
        ScanCase{"LeftAlt", 0x38, false, KEY_LEFT_ALT}, ScanCase{"RightAlt", 0x38, true, KEY_RIGHT_ALT},
        ScanCase{"LeftWindows", 0x5B, true, KEY_LEFT_SUPER}, ScanCase{"RightWindows", 0x5C, true, KEY_RIGHT_SUPER},
        ScanCase{"Menu", 0x5D, true, KEY_KB_MENU},
        // Pause is 0x45 without the flag, Num Lock with it; Break (Control and Pause) is still Pause,
        // SysRq (Alt and Print Screen) still Print Screen.
        ScanCase{"Pause", 0x45, false, KEY_PAUSE}, ScanCase{"NumLock", 0x45, true, KEY_NUM_LOCK},
        ScanCase{"Break", 0x46, true, KEY_PAUSE}, ScanCase{"ScrollLock", 0x46, false, KEY_SCROLL_LOCK},
        ScanCase{"PrintScreen", 0x37, true, KEY_PRINT_SCREEN}, ScanCase{"SysRq", 0x54, false, KEY_PRINT_SCREEN},
        ScanCase{"CapsLock", 0x3A, false, KEY_CAPS_LOCK}, ScanCase{"VolumeUp", 0x30, true, KEY_VOLUME_UP},
        ScanCase{"BrowserBack", 0x6A, true, KEY_BACK}),
    testsupport::caseName<ScanCase>);

INSTANTIATE_TEST_SUITE_P(NoKey, WindowsScanCodes,
                         testing::Values(
                             // The Shift that a keyboard sends around a navigation key while Num Lock is on is no key.
                             ScanCase{"FakeLeftShift", 0x2A, true, KEY_NULL},
                             ScanCase{"FakeRightShift", 0x36, true, KEY_NULL},
                             // The key left of Z on a European keyboard, F13, a letter's code with the flag.
                             ScanCase{"IsoBackslash", 0x56, false, KEY_NULL}, ScanCase{"F13", 0x64, false, KEY_NULL},
                             ScanCase{"ExtendedA", 0x1E, true, KEY_NULL}, ScanCase{"Zero", 0x00, false, KEY_NULL},
                             ScanCase{"ExtendedZero", 0x00, true, KEY_NULL},
                             ScanCase{"BeyondAByte", 0x148, false, KEY_NULL}),
                         testsupport::caseName<ScanCase>);

} // namespace
