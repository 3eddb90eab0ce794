// The page reads keys by their place on the keyboard, every key that the other platforms report, and
// stops the browser's own action only for the keys that the collection plays with.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "compat/raylib/web/key_codes.h"
#include "compat/raylib/windows/scan_codes.h"
#include "raylib.h"
#include "tests/support/named_cases.h"

namespace
{

struct CodeCase : testsupport::NamedCase {
    int key; // the name is the code
};

class WebKeyCodes : public testing::TestWithParam<CodeCase>
{
};

TEST_P(WebKeyCodes, MapToTheBackendsKeys)
{
    EXPECT_EQ(web::keyFromCode(GetParam().name), GetParam().key);
}

// Every key of the backend with the code that names it: the letters and digits by their place, the
// function keys, and the others.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeyCodes,
    testing::Values(CodeCase{"KeyA", KEY_A}, CodeCase{"KeyB", 'B'}, CodeCase{"KeyC", 'C'}, CodeCase{"KeyD", KEY_D},
                    CodeCase{"KeyE", 'E'}, CodeCase{"KeyF", KEY_F}, CodeCase{"KeyG", 'G'}, CodeCase{"KeyH", 'H'},
                    CodeCase{"KeyI", 'I'}, CodeCase{"KeyJ", 'J'}, CodeCase{"KeyK", 'K'}, CodeCase{"KeyL", 'L'},
                    CodeCase{"KeyM", 'M'}, CodeCase{"KeyN", 'N'}, CodeCase{"KeyO", 'O'}, CodeCase{"KeyP", KEY_P},
                    CodeCase{"KeyQ", 'Q'}, CodeCase{"KeyR", 'R'}, CodeCase{"KeyS", 'S'}, CodeCase{"KeyT", 'T'},
                    CodeCase{"KeyU", 'U'}, CodeCase{"KeyV", 'V'}, CodeCase{"KeyW", 'W'}, CodeCase{"KeyX", 'X'},
                    CodeCase{"KeyY", 'Y'}, CodeCase{"KeyZ", 'Z'}, CodeCase{"Digit0", '0'}, CodeCase{"Digit1", '1'},
                    CodeCase{"Digit2", '2'}, CodeCase{"Digit3", '3'}, CodeCase{"Digit4", '4'}, CodeCase{"Digit5", '5'},
                    CodeCase{"Digit6", '6'}, CodeCase{"Digit7", '7'}, CodeCase{"Digit8", '8'}, CodeCase{"Digit9", '9'},
                    CodeCase{"F1", KEY_F1}, CodeCase{"F2", KEY_F1 + 1}, CodeCase{"F3", KEY_F1 + 2},
                    CodeCase{"F4", KEY_F1 + 3}, CodeCase{"F5", KEY_F1 + 4}, CodeCase{"F6", KEY_F1 + 5},
                    CodeCase{"F7", KEY_F1 + 6}, CodeCase{"F8", KEY_F1 + 7}, CodeCase{"F9", KEY_F1 + 8},
                    CodeCase{"F10", KEY_F1 + 9}, CodeCase{"F11", KEY_F11}, CodeCase{"F12", KEY_F11 + 1},
                    CodeCase{"Space", KEY_SPACE}, CodeCase{"Escape", KEY_ESCAPE}, CodeCase{"Enter", KEY_ENTER},
                    CodeCase{"Tab", KEY_TAB}, CodeCase{"Backspace", KEY_BACKSPACE}, CodeCase{"ArrowRight", KEY_RIGHT},
                    CodeCase{"ArrowLeft", KEY_LEFT}, CodeCase{"ArrowDown", KEY_DOWN}, CodeCase{"ArrowUp", KEY_UP},
                    CodeCase{"NumpadEnter", KEY_KP_ENTER}),
    testsupport::caseName<CodeCase>);

// Codes of keys that the backend has not, and near misses.
INSTANTIATE_TEST_SUITE_P(NoKey, WebKeyCodes,
                         testing::Values(CodeCase{"ShiftLeft", KEY_NULL}, CodeCase{"Numpad8", KEY_NULL},
                                         CodeCase{"F13", KEY_NULL}, CodeCase{"keyp", KEY_NULL},
                                         CodeCase{"Key", KEY_NULL}, CodeCase{"", KEY_NULL}),
                         [](const testing::TestParamInfo<CodeCase> &row) {
                             const std::string code = row.param.name;
                             return code.empty() ? std::string("Empty") : code;
                         });

TEST(WebKeyMap, NoCodeIsNoKey)
{
    EXPECT_EQ(web::keyFromCode(nullptr), KEY_NULL);
}

// The table is the whole map: each of its codes once, and no two codes for one key.
TEST(WebKeyMap, EachKeyHasOneCode)
{
    std::set<std::string_view> codes;
    std::map<int, std::string_view> codeOfKey;
    for (const web::CodeKey &entry : web::codeKeys()) {
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code << " twice";
        const auto [place, fresh] = codeOfKey.emplace(entry.key, entry.code);
        EXPECT_TRUE(fresh) << entry.code << " and " << place->second << " give one key";
        EXPECT_EQ(web::keyFromCode(std::string(entry.code).c_str()), entry.key) << entry.code;
    }
    EXPECT_EQ(codes.size(), 58U) << "the keys of the table above";
}

// A key that a game reads works in the browser as on Windows: every key that the Windows platform
// reports (any scan code, extended or not), a browser's code names too.
TEST(WebKeyMap, HasEveryKeyThatWindowsReports)
{
    std::set<int> webKeys;
    for (const web::CodeKey &entry : web::codeKeys()) {
        webKeys.insert(entry.key);
    }
    for (unsigned code = 0; code <= 0xFF; ++code) {
        for (const bool extended : {false, true}) {
            const int key = win32::keyFromScanCode(code, extended);
            if (key != KEY_NULL) {
                EXPECT_TRUE(webKeys.contains(key)) << "key " << key << " of scan code " << code;
            }
        }
    }
}

struct ActionCase : testsupport::NamedCase {
    int key;
    bool blocked;
};

class WebBrowserActions : public testing::TestWithParam<ActionCase>
{
};

TEST_P(WebBrowserActions, AreStoppedOnlyForTheKeysOfPlay)
{
    EXPECT_EQ(web::blocksBrowserAction(GetParam().key), GetParam().blocked);
}

INSTANTIATE_TEST_SUITE_P(Keys, WebBrowserActions,
                         testing::Values(
                             // Arrows and Space would scroll the page, F11 would take the browser fullscreen around it.
                             ActionCase{"Up", KEY_UP, true}, ActionCase{"Down", KEY_DOWN, true},
                             ActionCase{"Left", KEY_LEFT, true}, ActionCase{"Right", KEY_RIGHT, true},
                             ActionCase{"Space", KEY_SPACE, true}, ActionCase{"Enter", KEY_ENTER, true},
                             ActionCase{"Escape", KEY_ESCAPE, true}, ActionCase{"P", KEY_P, true},
                             ActionCase{"F", KEY_F, true}, ActionCase{"A", KEY_A, true}, ActionCase{"D", KEY_D, true},
                             ActionCase{"F11", KEY_F11, true},
                             // Reported to the program, and left to the browser: focus moves, reloads, typing.
                             ActionCase{"Tab", KEY_TAB, false}, ActionCase{"F5", KEY_F1 + 4, false},
                             ActionCase{"W", 'W', false}, ActionCase{"Digit1", '1', false},
                             ActionCase{"Backspace", KEY_BACKSPACE, false},
                             ActionCase{"KeypadEnter", KEY_KP_ENTER, false}, ActionCase{"NoKey", KEY_NULL, false}),
                         testsupport::caseName<ActionCase>);

} // namespace
