/*
 * Two constant tables do the work: one pairs browser key names with backend key numbers, the other
 * lists the keys withheld from the browser. A search of the first turns a name into a number,
 * which can then be tested against the second. Nothing is written at run time, so the calls need
 * no order.
 */
#include "compat/raylib/web/key_codes.h"

#include <algorithm>
#include <array>

#include "raylib.h"

namespace web
{
namespace
{
// The letters and digits by their place (a US layout's), the function keys, and the few others that
// the desktop and Windows report too.
constexpr auto Keys = std::to_array<CodeKey>({
    {"KeyA", 'A'},
    {"KeyB", 'B'},
    {"KeyC", 'C'},
    {"KeyD", 'D'},
    {"KeyE", 'E'},
    {"KeyF", 'F'},
    {"KeyG", 'G'},
    {"KeyH", 'H'},
    {"KeyI", 'I'},
    {"KeyJ", 'J'},
    {"KeyK", 'K'},
    {"KeyL", 'L'},
    {"KeyM", 'M'},
    {"KeyN", 'N'},
    {"KeyO", 'O'},
    {"KeyP", 'P'},
    {"KeyQ", 'Q'},
    {"KeyR", 'R'},
    {"KeyS", 'S'},
    {"KeyT", 'T'},
    {"KeyU", 'U'},
    {"KeyV", 'V'},
    {"KeyW", 'W'},
    {"KeyX", 'X'},
    {"KeyY", 'Y'},
    {"KeyZ", 'Z'},
    {"Digit0", '0'},
    {"Digit1", '1'},
    {"Digit2", '2'},
    {"Digit3", '3'},
    {"Digit4", '4'},
    {"Digit5", '5'},
    {"Digit6", '6'},
    {"Digit7", '7'},
    {"Digit8", '8'},
    {"Digit9", '9'},
    {"F1", KEY_F1},
    {"F2", KEY_F1 + 1},
    {"F3", KEY_F1 + 2},
    {"F4", KEY_F1 + 3},
    {"F5", KEY_F1 + 4},
    {"F6", KEY_F1 + 5},
    {"F7", KEY_F1 + 6},
    {"F8", KEY_F1 + 7},
    {"F9", KEY_F1 + 8},
    {"F10", KEY_F1 + 9},
    {"F11", KEY_F11},
    {"F12", KEY_F11 + 1},
    {"Space", KEY_SPACE},
    {"Escape", KEY_ESCAPE},
    {"Enter", KEY_ENTER},
    {"Tab", KEY_TAB},
    {"Backspace", KEY_BACKSPACE},
    {"ArrowRight", KEY_RIGHT},
    {"ArrowLeft", KEY_LEFT},
    {"ArrowDown", KEY_DOWN},
    {"ArrowUp", KEY_UP},
    {"NumpadEnter", KEY_KP_ENTER},
});

// The keys that the shell and the games read.
constexpr auto PlayKeys = std::to_array<int>(
    {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER, KEY_SPACE, KEY_ESCAPE, KEY_P, KEY_F, KEY_A, KEY_D, KEY_F11});
} // namespace

// The span views a table with static storage, so it stays valid after the call and the caller
// frees nothing.
std::span<const CodeKey> codeKeys()
{
    return Keys;
}

int keyFromCode(const char *code)
{
    // A string_view must not be built from a null pointer, so null is answered before that.
    if (code == nullptr) {
        return KEY_NULL;
    }
    const std::string_view name(code);
    // The match is exact and case-sensitive: "F5" gives KEY_F1 + 4, while "f5" reaches the end and
    // gives KEY_NULL.
    const auto *entry = std::find_if(Keys.begin(), Keys.end(), [name](const CodeKey &k) { return k.code == name; });
    return entry != Keys.end() ? entry->key : KEY_NULL;
}

bool blocksBrowserAction(int key)
{
    // KEY_NULL, keyFromCode's answer for an unlisted name, gives false, so the browser keeps such
    // keys.
    return key != KEY_NULL && std::find(PlayKeys.begin(), PlayKeys.end(), key) != PlayKeys.end();
}
} // namespace web
