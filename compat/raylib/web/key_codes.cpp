#include "compat/raylib/web/key_codes.h"

#include <algorithm>
#include <array>

#include "compat/raylib/key_names.h"
#include "raylib.h"

namespace web
{
namespace
{
// The keys that the shell and the games read.
constexpr auto PlayKeys = std::to_array<int>(
    {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER, KEY_SPACE, KEY_ESCAPE, KEY_P, KEY_F, KEY_A, KEY_D, KEY_F11});
} // namespace

int keyFromCode(const char *code)
{
    return code != nullptr ? compat::keyOfBrowserCode(code) : KEY_NULL;
}

bool blocksBrowserAction(int key)
{
    // KEY_NULL, keyFromCode's answer for an unlisted name, gives false, so the browser keeps such
    // keys.
    return key != KEY_NULL && std::find(PlayKeys.begin(), PlayKeys.end(), key) != PlayKeys.end();
}
} // namespace web
