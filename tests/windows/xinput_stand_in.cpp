// A stand-in for xinput1_4.dll, for the Windows program's pad tests under Wine: built by the test
// build with MinGW into the tests' own folder beside a copy of the program, never into the zip, and
// loaded by Wine in place of its own when WINEDLLOVERRIDES says xinput1_4=n. Through it the
// program's real XInput path sees one pad, in slot 0, played by the test (tests/e2e/virtual_pad.h).
//
// The test writes its commands, one a line, into the file that VOSTRELIN_VIRTUAL_PAD names (a Unix
// path: Wine shows the root as Z:), rewriting it whole and renaming it into place, so that the file
// read is never half written. Each time the program asks for slot 0 the next command not yet played
// is played: one a frame while the pad is plugged in, so that every state a test sets is seen.
// Commands: "attach", "detach", "press <button>", "release <button>" with SDL's names of a game
// controller's buttons ("a", "b", "start", "dpup", ...), and "stick <x> <y>" for the left stick
// from -1 to 1, y downwards.
#include <windows.h>
#include <xinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct Name {
    const char *name;
    WORD bit;
};
constexpr Name Buttons[] = {
    {"a", XINPUT_GAMEPAD_A},
    {"b", XINPUT_GAMEPAD_B},
    {"x", XINPUT_GAMEPAD_X},
    {"y", XINPUT_GAMEPAD_Y},
    {"back", XINPUT_GAMEPAD_BACK},
    {"start", XINPUT_GAMEPAD_START},
    {"leftstick", XINPUT_GAMEPAD_LEFT_THUMB},
    {"rightstick", XINPUT_GAMEPAD_RIGHT_THUMB},
    {"leftshoulder", XINPUT_GAMEPAD_LEFT_SHOULDER},
    {"rightshoulder", XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {"dpup", XINPUT_GAMEPAD_DPAD_UP},
    {"dpdown", XINPUT_GAMEPAD_DPAD_DOWN},
    {"dpleft", XINPUT_GAMEPAD_DPAD_LEFT},
    {"dpright", XINPUT_GAMEPAD_DPAD_RIGHT},
};

constexpr DWORD MaxCommands = 64 * 1024; // bytes of commands that one test sends at most

struct Pad {
    bool attached = false;
    XINPUT_GAMEPAD state{};
    DWORD packet = 0;
    int played = 0; // lines of the file played
    char text[MaxCommands + 1]{};
};
Pad pad;

SHORT axis(float value)
{
    const float clamped = value < -1 ? -1 : (value > 1 ? 1 : value);
    return static_cast<SHORT>(clamped * 32767);
}

void play(const char *line)
{
    char word[32] = {};
    char name[32] = {};
    float x = 0;
    float y = 0;
    if (std::sscanf(line, "%31s", word) != 1) {
        return;
    }
    if (std::strcmp(word, "attach") == 0) {
        pad.attached = true;
        pad.state = XINPUT_GAMEPAD{};
    } else if (std::strcmp(word, "detach") == 0) {
        pad.attached = false;
    } else if ((std::strcmp(word, "press") == 0 || std::strcmp(word, "release") == 0) &&
               std::sscanf(line, "%*s %31s", name) == 1) {
        for (const Name &button : Buttons) {
            if (std::strcmp(button.name, name) == 0) {
                const bool down = word[0] == 'p';
                pad.state.wButtons =
                    static_cast<WORD>(down ? pad.state.wButtons | button.bit : pad.state.wButtons & ~button.bit);
            }
        }
    } else if (std::strcmp(word, "stick") == 0 && std::sscanf(line, "%*s %f %f", &x, &y) == 2) {
        pad.state.sThumbLX = axis(x);
        pad.state.sThumbLY = axis(-y); // XInput's y runs upwards
    }
    ++pad.packet;
}

// The file's whole text, or an empty one while there is none.
void readCommands()
{
    pad.text[0] = '\0';
    const char *path = std::getenv("VOSTRELIN_VIRTUAL_PAD");
    if (path == nullptr) {
        return;
    }
    char windowsPath[MAX_PATH];
    std::snprintf(windowsPath, sizeof windowsPath, "%s%s", path[0] == '/' ? "Z:" : "", path);
    const HANDLE file = CreateFileA(windowsPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD got = 0;
    if (ReadFile(file, pad.text, MaxCommands, &got, nullptr) != 0) {
        pad.text[got] = '\0';
    }
    CloseHandle(file);
}

// Plays the first whole line not yet played, if there is one.
void playNextCommand()
{
    readCommands();
    const char *line = pad.text;
    for (int i = 0; i < pad.played && line != nullptr; ++i) {
        line = std::strchr(line, '\n');
        line = line != nullptr ? line + 1 : nullptr;
    }
    if (line == nullptr || std::strchr(line, '\n') == nullptr) {
        return;
    }
    ++pad.played;
    play(line);
}
} // namespace

extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD index, XINPUT_STATE *state)
{
    if (index != 0 || state == nullptr) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    playNextCommand();
    if (!pad.attached) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    state->dwPacketNumber = pad.packet;
    state->Gamepad = pad.state;
    return ERROR_SUCCESS;
}
