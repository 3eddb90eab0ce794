// Pads on Windows: XInput's four slots, read once per frame. XInput is loaded at the first frame,
// from xinput1_4.dll (Windows 8 and later) or xinput9_1_0.dll (Windows 7), so that the program
// imports nothing of it and still runs, without pads, where neither is present.
//
// XInput tells of a pad only by answering for its slot, and asking about an empty slot is slow (it
// looks for the device each time). So connected slots are read every frame, and the empty ones
// are looked at in turn, one at a time, each about once a second: a pad plugged in is found within
// a second, and no frame pays for more than one empty slot.
#include "compat/raylib/windows/windows_api.h"
#include <xinput.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "compat/raylib/platform.h"
#include "compat/raylib/windows/win32.h"

namespace
{
using GetStateFunction = DWORD(WINAPI *)(DWORD, XINPUT_STATE *);

constexpr std::array<const wchar_t *, 2> Libraries{L"xinput1_4.dll", L"xinput9_1_0.dll"};
constexpr double ProbeInterval = 1.0 / compat::MaxPads; // seconds between two looks at empty slots

struct ButtonBit {
    WORD bit;
    int button;
};
// XInput's buttons, which are those of a standard pad (the guide button is not among them).
constexpr std::array<ButtonBit, 14> Buttons{{
    {XINPUT_GAMEPAD_A, GAMEPAD_BUTTON_RIGHT_FACE_DOWN},
    {XINPUT_GAMEPAD_B, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
    {XINPUT_GAMEPAD_X, GAMEPAD_BUTTON_RIGHT_FACE_LEFT},
    {XINPUT_GAMEPAD_Y, GAMEPAD_BUTTON_RIGHT_FACE_UP},
    {XINPUT_GAMEPAD_BACK, GAMEPAD_BUTTON_MIDDLE_LEFT},
    {XINPUT_GAMEPAD_START, GAMEPAD_BUTTON_MIDDLE_RIGHT},
    {XINPUT_GAMEPAD_LEFT_THUMB, GAMEPAD_BUTTON_LEFT_THUMB},
    {XINPUT_GAMEPAD_RIGHT_THUMB, GAMEPAD_BUTTON_RIGHT_THUMB},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, GAMEPAD_BUTTON_LEFT_TRIGGER_1},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, GAMEPAD_BUTTON_RIGHT_TRIGGER_1},
    {XINPUT_GAMEPAD_DPAD_UP, GAMEPAD_BUTTON_LEFT_FACE_UP},
    {XINPUT_GAMEPAD_DPAD_DOWN, GAMEPAD_BUTTON_LEFT_FACE_DOWN},
    {XINPUT_GAMEPAD_DPAD_LEFT, GAMEPAD_BUTTON_LEFT_FACE_LEFT},
    {XINPUT_GAMEPAD_DPAD_RIGHT, GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
}};

struct Pads {
    bool loaded = false; // XInput was looked for
    HMODULE library = nullptr;
    GetStateFunction getState = nullptr;
    std::array<bool, compat::MaxPads> connected{};
    int nextProbe = 0;  // the slot to look at next, when it is empty
    double probeAt = 0; // when, on platform::now()'s clock
};
Pads pads; // reset whole when the window closes

void load()
{
    pads.loaded = true;
    for (const wchar_t *name : Libraries) {
        pads.library = LoadLibraryW(name);
        if (pads.library != nullptr) {
            break;
        }
    }
    if (pads.library == nullptr) {
        return;
    }
    // GetProcAddress returns every function as one type; this one is XInputGetState's.
    const FARPROC found = GetProcAddress(pads.library, "XInputGetState");
    pads.getState = reinterpret_cast<GetStateFunction>(reinterpret_cast<void (*)()>(found));
}

// XInput's sticks run from -32768 to 32767 with y upwards, its triggers from 0 (released) to 255;
// raylib's axes run from -1 to 1, with y downwards.
float stick(SHORT value)
{
    return std::max(-1.0F, static_cast<float>(value) / 32767.0F);
}

float trigger(BYTE value)
{
    return static_cast<float>(value) / 255.0F * 2 - 1;
}

// The whole state of the pad in `slot`: a report that repeats the last changes nothing.
void report(int slot, const XINPUT_GAMEPAD &pad)
{
    for (const ButtonBit &b : Buttons) {
        compat::padButtonChanged(slot, b.button, (pad.wButtons & b.bit) != 0);
    }
    compat::padAxisMoved(slot, GAMEPAD_AXIS_LEFT_X, stick(pad.sThumbLX));
    compat::padAxisMoved(slot, GAMEPAD_AXIS_LEFT_Y, -stick(pad.sThumbLY));
    compat::padAxisMoved(slot, GAMEPAD_AXIS_RIGHT_X, stick(pad.sThumbRX));
    compat::padAxisMoved(slot, GAMEPAD_AXIS_RIGHT_Y, -stick(pad.sThumbRY));
    compat::padAxisMoved(slot, GAMEPAD_AXIS_LEFT_TRIGGER, trigger(pad.bLeftTrigger));
    compat::padAxisMoved(slot, GAMEPAD_AXIS_RIGHT_TRIGGER, trigger(pad.bRightTrigger));
}

// Reads the pad in `slot`, and reports it coming, going or as it stands.
void read(int slot)
{
    XINPUT_STATE state{};
    const bool present = pads.getState(static_cast<DWORD>(slot), &state) == ERROR_SUCCESS;
    bool &connected = pads.connected[static_cast<std::size_t>(slot)];
    if (present && !connected) {
        compat::padConnected(slot);
    } else if (!present && connected) {
        compat::padDisconnected(slot);
    }
    connected = present;
    if (present) {
        report(slot, state.Gamepad);
    }
}
} // namespace

namespace win32
{

void pollPads()
{
    if (!pads.loaded) {
        load();
    }
    if (pads.getState == nullptr) {
        return;
    }
    for (int slot = 0; slot < compat::MaxPads; ++slot) {
        if (pads.connected[static_cast<std::size_t>(slot)]) {
            read(slot);
        }
    }
    const double time = platform::now();
    if (time >= pads.probeAt) {
        const int slot = pads.nextProbe;
        pads.nextProbe = (slot + 1) % compat::MaxPads;
        pads.probeAt = time + ProbeInterval;
        if (!pads.connected[static_cast<std::size_t>(slot)]) {
            read(slot);
        }
    }
}

void releasePads()
{
    if (pads.library != nullptr) {
        FreeLibrary(pads.library);
    }
    pads = Pads{};
}

} // namespace win32
