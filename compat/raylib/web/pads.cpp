// Pads in the browser: the page's Gamepad API, sampled once per frame, for the pads that the
// browser lays out in its standard mapping (the layout of a standard pad, which every common pad
// gets). The browser shows pads to a page only from their first use, which it announces with a
// gamepadconnected event; until one comes the page asks for none.
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "compat/raylib/platform.h"
#include "compat/raylib/web/web.h"

namespace
{
// The standard mapping's buttons, by their index in Gamepad.buttons. The triggers, 6 and 7, are
// reported as their axes only (-1 here): the core works their buttons from them.
constexpr int TriggerOnly = -1;
constexpr std::array<int, 17> StandardButtons{
    GAMEPAD_BUTTON_RIGHT_FACE_DOWN,
    GAMEPAD_BUTTON_RIGHT_FACE_RIGHT,
    GAMEPAD_BUTTON_RIGHT_FACE_LEFT,
    GAMEPAD_BUTTON_RIGHT_FACE_UP,
    GAMEPAD_BUTTON_LEFT_TRIGGER_1,
    GAMEPAD_BUTTON_RIGHT_TRIGGER_1,
    TriggerOnly,
    TriggerOnly,
    GAMEPAD_BUTTON_MIDDLE_LEFT,
    GAMEPAD_BUTTON_MIDDLE_RIGHT,
    GAMEPAD_BUTTON_LEFT_THUMB,
    GAMEPAD_BUTTON_RIGHT_THUMB,
    GAMEPAD_BUTTON_LEFT_FACE_UP,
    GAMEPAD_BUTTON_LEFT_FACE_DOWN,
    GAMEPAD_BUTTON_LEFT_FACE_LEFT,
    GAMEPAD_BUTTON_LEFT_FACE_RIGHT,
    GAMEPAD_BUTTON_MIDDLE,
};
// Its axes: the left stick's x and y, the right stick's; its triggers are the buttons 6 and 7,
// from 0 (released) to 1.
constexpr int StandardAxes = 4;
constexpr int LeftTriggerButton = 6;
constexpr int RightTriggerButton = 7;

struct Pads {
    bool wanted = false;   // the window is open: the page is to listen for pads
    long timer = 0;        // the browser's id of the timeout that starts listening, 0 until it is set
    bool sampling = false; // a gamepadconnected event has come
    std::array<bool, compat::MaxPads> connected{};
    std::array<double, compat::MaxPads> timestamps{}; // of each pad's last sample
    EmscriptenGamepadEvent sample{};                  // large, so kept here rather than on the stack
};
Pads pads; // reset whole when the collection closes

EM_BOOL onGamepadConnected(int /*type*/, const EmscriptenGamepadEvent * /*event*/, void * /*data*/)
{
    pads.sampling = true;
    return EM_FALSE;
}

// Listening for pads starts the browser's pad service, which holds the page up for 10 ms and more
// when it starts: longer than the rest of the program's start-up. The page listens from the task
// after its first picture, which the browser shows first; nobody presses a pad's button before it
// has seen the page.
void startListening(void * /*data*/)
{
    emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, onGamepadConnected);
}

// The pad at the browser's index `index`, if it has one there in the standard mapping.
bool sampled(int index, int count)
{
    return index < count && emscripten_get_gamepad_status(index, &pads.sample) == EMSCRIPTEN_RESULT_SUCCESS &&
           pads.sample.connected != 0 && std::string_view(pads.sample.mapping) == "standard";
}

void reportSample(int slot)
{
    const EmscriptenGamepadEvent &s = pads.sample;
    // A pad sends the page no event when it is used, but its timestamp moves whenever its buttons
    // or axes change: that is input, which brings the program's frame rate back as a key does.
    double &timestamp = pads.timestamps[static_cast<std::size_t>(slot)];
    if (s.timestamp != timestamp) {
        timestamp = s.timestamp;
        web::wakeUp();
    }
    const int buttons = std::min(s.numButtons, static_cast<int>(StandardButtons.size()));
    for (int b = 0; b < buttons; ++b) {
        const int button = StandardButtons[static_cast<std::size_t>(b)];
        if (button != TriggerOnly) {
            compat::padButtonChanged(slot, button, s.digitalButton[b] != 0);
        }
    }
    for (int a = 0; a < std::min(s.numAxes, StandardAxes); ++a) {
        compat::padAxisMoved(slot, a, static_cast<float>(s.axis[a]));
    }
    if (s.numButtons > RightTriggerButton) {
        compat::padAxisMoved(slot, GAMEPAD_AXIS_LEFT_TRIGGER,
                             static_cast<float>(s.analogButton[LeftTriggerButton] * 2 - 1));
        compat::padAxisMoved(slot, GAMEPAD_AXIS_RIGHT_TRIGGER,
                             static_cast<float>(s.analogButton[RightTriggerButton] * 2 - 1));
    }
}
} // namespace

namespace web
{

void listenToPads(bool on)
{
    if (on) {
        pads.wanted = true;
        return;
    }
    if (pads.timer != 0) {
        emscripten_clear_timeout(pads.timer);
    }
    emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, nullptr);
    pads = Pads{};
}

void pictureShown()
{
    if (pads.wanted && pads.timer == 0) {
        pads.timer = emscripten_set_timeout(startListening, 0, nullptr);
    }
}

bool padsPluggedIn()
{
    return std::any_of(pads.connected.begin(), pads.connected.end(), [](bool connected) { return connected; });
}

// The browser keeps a pad at its index while it is plugged in; the first four indexes are the
// four slots.
void samplePads()
{
    if (!pads.sampling || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    const int count = emscripten_get_num_gamepads();
    for (int slot = 0; slot < compat::MaxPads; ++slot) {
        bool &connected = pads.connected[static_cast<std::size_t>(slot)];
        if (!sampled(slot, count)) {
            if (connected) {
                compat::padDisconnected(slot);
                connected = false;
                web::wakeUp();
            }
            continue;
        }
        if (!connected) {
            compat::padConnected(slot);
            connected = true;
            web::wakeUp();
        }
        reportSample(slot);
    }
}

} // namespace web
