// The Windows window reads keys by their scan codes, so they keep their place whatever the layout;
// the arrows are the extended codes, the keypad's digits the same codes without the flag.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "compat/raylib/windows/scan_codes.h"
#include "raylib.h"

namespace
{

struct ScanCase {
    const char *name;
    unsigned code;
    bool extended;
    int key;
};

void PrintTo(const ScanCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowsScanCodes : public testing::TestWithParam<ScanCase>
{
};

TEST_P(WindowsScanCodes, MapToTheProgramsKeys)
{
    EXPECT_EQ(win32::keyFromScanCode(GetParam().code, GetParam().extended), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowsScanCodes,
    testing::Values(ScanCase{"Up", 0x48, true, KEY_UP}, ScanCase{"Down", 0x50, true, KEY_DOWN},
                    ScanCase{"Left", 0x4B, true, KEY_LEFT}, ScanCase{"Right", 0x4D, true, KEY_RIGHT},
                    ScanCase{"Enter", 0x1C, false, KEY_ENTER}, ScanCase{"KeypadEnter", 0x1C, true, KEY_KP_ENTER},
                    ScanCase{"Space", 0x39, false, KEY_SPACE}, ScanCase{"Escape", 0x01, false, KEY_ESCAPE},
                    // Letters by their place in the rows of a US layout: Q, A and Z start the rows.
                    ScanCase{"Q", 0x10, false, 'Q'}, ScanCase{"P", 0x19, false, KEY_P},
                    ScanCase{"A", 0x1E, false, KEY_A}, ScanCase{"D", 0x20, false, KEY_D},
                    ScanCase{"F", 0x21, false, KEY_F}, ScanCase{"L", 0x26, false, 'L'}, ScanCase{"Z", 0x2C, false, 'Z'},
                    ScanCase{"M", 0x32, false, 'M'}, ScanCase{"Digit1", 0x02, false, '1'},
                    ScanCase{"Digit0", 0x0B, false, '0'}, ScanCase{"F1", 0x3B, false, KEY_F1},
                    ScanCase{"F10", 0x44, false, KEY_F1 + 9}, ScanCase{"F11", 0x57, false, KEY_F11},
                    ScanCase{"F12", 0x58, false, KEY_F11 + 1}, ScanCase{"Tab", 0x0F, false, KEY_TAB},
                    ScanCase{"Backspace", 0x0E, false, KEY_BACKSPACE},
                    // The keypad's 8 and 2 without Num Lock are no arrows; other keys are none of the program's.
                    ScanCase{"Keypad8", 0x48, false, KEY_NULL}, ScanCase{"Keypad2", 0x50, false, KEY_NULL},
                    ScanCase{"LeftShift", 0x2A, false, KEY_NULL}, ScanCase{"RightControl", 0x1D, true, KEY_NULL},
                    ScanCase{"ExtendedA", 0x1E, true, KEY_NULL}, ScanCase{"Zero", 0x00, false, KEY_NULL},
                    ScanCase{"BeyondTheTable", 0xFF, false, KEY_NULL}),
    [](const testing::TestParamInfo<ScanCase> &row) { return std::string(row.param.name); });

} // namespace
