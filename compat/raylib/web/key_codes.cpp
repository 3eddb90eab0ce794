#include "compat/raylib/web/key_codes.h"

#include <array>
#include <string_view>

#include "raylib.h"

namespace web
{
namespace
{
struct CodeKey {
    std::string_view code;
    int key;
};

// Only the keys that the shell and the games read: every other key keeps its meaning in the page.
constexpr std::array<CodeKey, 12> ProgramKeys{{
    {"ArrowUp", KEY_UP},
    {"ArrowDown", KEY_DOWN},
    {"ArrowLeft", KEY_LEFT},
    {"ArrowRight", KEY_RIGHT},
    {"Enter", KEY_ENTER},
    {"Space", KEY_SPACE},
    {"Escape", KEY_ESCAPE},
    {"KeyP", KEY_P},
    {"KeyF", KEY_F},
    {"KeyA", KEY_A},
    {"KeyD", KEY_D},
    {"F11", KEY_F11},
}};
} // namespace

int keyFromCode(const char *code)
{
    if (code == nullptr) {
        return KEY_NULL;
    }
    const std::string_view name(code);
    for (const CodeKey &entry : ProgramKeys) {
        if (entry.code == name) {
            return entry.key;
        }
    }
    return KEY_NULL;
}
} // namespace web
