// The page reads keys by their place on the keyboard, every key of raylib.h that a browser's code
// names, and stops the browser's own action only for the keys that the collection plays with.
#include <string>

#include <gtest/gtest.h>

#include "compat/raylib/web/key_codes.h"
#include "raylib.h"
#include "tests/support/named_cases.h"

namespace
{

// One row of the code table. The inherited name does two jobs: it is the string handed to the
// lookup and it labels the test, so an odd code needs a label of its own.
struct CodeCase : testsupport::NamedCase {
    int key; // the name is the code
};

// Holds no state. The suites Keys and NoKey both run through it, so a code that must give no key
// is checked by the same comparison, with KEY_NULL as the expected key.
class WebKeyCodes : public testing::TestWithParam<CodeCase>
{
};

TEST_P(WebKeyCodes, MapToTheKeysAtTheirPlace)
{
    // The match has to be exact: "ArrowUp" gives KEY_UP, but "ArrowUp " with a trailing space
    // gives KEY_NULL, as do "keyp" in lower case and the bare prefix "Key".
    EXPECT_EQ(web::keyFromCode(GetParam().name), GetParam().key);
}

// GoogleTest takes only letters, digits and underscores in a row's name, and no name twice within
// a suite. The codes here meet that as they are.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeyCodes,
    testing::Values(CodeCase{"KeyA", KEY_A}, CodeCase{"KeyZ", KEY_Z}, CodeCase{"Digit0", KEY_ZERO},
                    CodeCase{"Digit9", KEY_NINE}, CodeCase{"Backquote", KEY_GRAVE}, CodeCase{"Quote", KEY_APOSTROPHE},
                    CodeCase{"BracketLeft", KEY_LEFT_BRACKET}, CodeCase{"Backslash", KEY_BACKSLASH},
                    CodeCase{"Equal", KEY_EQUAL}, CodeCase{"Period", KEY_PERIOD}, CodeCase{"Enter", KEY_ENTER},
                    CodeCase{"Escape", KEY_ESCAPE}, CodeCase{"Space", KEY_SPACE}, CodeCase{"F11", KEY_F11},
                    CodeCase{"F12", KEY_F12}, CodeCase{"ArrowUp", KEY_UP}, CodeCase{"ArrowLeft", KEY_LEFT},
                    CodeCase{"Insert", KEY_INSERT}, CodeCase{"Delete", KEY_DELETE}, CodeCase{"Home", KEY_HOME},
                    CodeCase{"End", KEY_END}, CodeCase{"PageUp", KEY_PAGE_UP}, CodeCase{"PageDown", KEY_PAGE_DOWN},
                    CodeCase{"ShiftLeft", KEY_LEFT_SHIFT}, CodeCase{"ShiftRight", KEY_RIGHT_SHIFT},
                    CodeCase{"ControlRight", KEY_RIGHT_CONTROL}, CodeCase{"AltLeft", KEY_LEFT_ALT},
                    CodeCase{"MetaLeft", KEY_LEFT_SUPER}, CodeCase{"MetaRight", KEY_RIGHT_SUPER},
                    CodeCase{"ContextMenu", KEY_KB_MENU}, CodeCase{"CapsLock", KEY_CAPS_LOCK},
                    CodeCase{"NumLock", KEY_NUM_LOCK}, CodeCase{"ScrollLock", KEY_SCROLL_LOCK},
                    CodeCase{"PrintScreen", KEY_PRINT_SCREEN}, CodeCase{"Pause", KEY_PAUSE},
                    CodeCase{"Numpad0", KEY_KP_0}, CodeCase{"Numpad8", KEY_KP_8},
                    CodeCase{"NumpadDecimal", KEY_KP_DECIMAL}, CodeCase{"NumpadDivide", KEY_KP_DIVIDE},
                    CodeCase{"NumpadEnter", KEY_KP_ENTER}, CodeCase{"NumpadEqual", KEY_KP_EQUAL},
                    CodeCase{"BrowserBack", KEY_BACK}, CodeCase{"AudioVolumeDown", KEY_VOLUME_DOWN}),
    testsupport::caseName<CodeCase>);

// Codes of keys that raylib.h has not, and near misses.
INSTANTIATE_TEST_SUITE_P(NoKey, WebKeyCodes,
                         testing::Values(CodeCase{"F13", KEY_NULL}, CodeCase{"IntlBackslash", KEY_NULL},
                                         CodeCase{"Fn", KEY_NULL}, CodeCase{"keyp", KEY_NULL},
                                         CodeCase{"Key", KEY_NULL}, CodeCase{"ArrowUp ", KEY_NULL},
                                         CodeCase{"", KEY_NULL}),
                         [](const testing::TestParamInfo<CodeCase> &row) {
                             // Two codes of this suite cannot be test names as they stand, the
                             // empty one and the one ending in a space, so the label is built
                             // here.
                             std::string code = row.param.name;
                             // This has to come before the look at the last character, since
                             // back() on an empty string is undefined.
                             if (code.empty()) {
                                 return std::string("Empty");
                             }
                             // "ArrowUp " has 8 characters: the first 7 are kept and the label
                             // becomes "ArrowUpWithASpace". Only a space at the end is replaced;
                             // one elsewhere would reach GoogleTest unchanged.
                             return code.back() == ' ' ? code.substr(0, code.size() - 1) + "WithASpace" : code;
                         });

// Kept out of the table because a null name could not be turned into a std::string for the label.
TEST(WebKeyMap, NoCodeIsNoKey)
{
    EXPECT_EQ(web::keyFromCode(nullptr), KEY_NULL);
}

// Unlike in CodeCase, the name is only a label here, and the key is the input.
struct ActionCase : testsupport::NamedCase {
    int key;
    bool blocked;
};

class WebBrowserActions : public testing::TestWithParam<ActionCase>
{
};

TEST_P(WebBrowserActions, AreStoppedOnlyForTheKeysOfPlay)
{
    // The question is put by raylib key, not by browser code. KEY_NULL must answer false, so a
    // press that maps to no key stays with the browser.
    EXPECT_EQ(web::blocksBrowserAction(GetParam().key), GetParam().blocked);
}

// Keys that look alike are decided apart: Enter is stopped but the keypad's Enter is not, Up is
// stopped but the keypad's 8 is not.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebBrowserActions,
    testing::Values(
        // Arrows and Space would scroll the page, F11 would take the browser fullscreen around it.
        ActionCase{"Up", KEY_UP, true}, ActionCase{"Down", KEY_DOWN, true}, ActionCase{"Left", KEY_LEFT, true},
        ActionCase{"Right", KEY_RIGHT, true}, ActionCase{"Space", KEY_SPACE, true},
        ActionCase{"Enter", KEY_ENTER, true}, ActionCase{"Escape", KEY_ESCAPE, true}, ActionCase{"P", KEY_P, true},
        ActionCase{"F", KEY_F, true}, ActionCase{"A", KEY_A, true}, ActionCase{"D", KEY_D, true},
        ActionCase{"F11", KEY_F11, true},
        // Reported to the program, and left to the browser: focus moves, reloads,
        // typing, shortcuts, scrolling by page.
        ActionCase{"Tab", KEY_TAB, false}, ActionCase{"F5", KEY_F5, false}, ActionCase{"W", KEY_W, false},
        ActionCase{"Digit1", KEY_ONE, false}, ActionCase{"Backspace", KEY_BACKSPACE, false},
        ActionCase{"KeypadEnter", KEY_KP_ENTER, false}, ActionCase{"LeftControl", KEY_LEFT_CONTROL, false},
        ActionCase{"LeftAlt", KEY_LEFT_ALT, false}, ActionCase{"PageDown", KEY_PAGE_DOWN, false},
        ActionCase{"Keypad8", KEY_KP_8, false}, ActionCase{"NoKey", KEY_NULL, false}),
    testsupport::caseName<ActionCase>);

} // namespace
