// Pads on the desktop: SDL's game controllers, which give every pad that SDL's mapping database
// (or SDL_GAMECONTROLLERCONFIG) knows the layout of a standard pad. A pad plugged in while the
// program runs is opened at once, and one pulled out frees its slot.
//
// SDL would otherwise update its joysticks at every pump of its event queue; the core says instead
// when they are updated, once a frame (readPads), and with no pad open SDL's update does nothing but
// look for devices added.
#include <SDL.h>

#include <array>
#include <cstddef>

#include "compat/raylib/desktop/desktop.h"
#include "compat/raylib/platform.h"

namespace
{
struct Slot {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID instance = -1;
};

struct Pads {
    bool ready = false; // SDL's game controllers started
    std::array<Slot, compat::MaxPads> slots{};
};
Pads pads; // reset whole when the window closes

int slotOf(SDL_JoystickID instance)
{
    for (std::size_t i = 0; i < pads.slots.size(); ++i) {
        if (pads.slots[i].controller != nullptr && pads.slots[i].instance == instance) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int freeSlot()
{
    for (std::size_t i = 0; i < pads.slots.size(); ++i) {
        if (pads.slots[i].controller == nullptr) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int buttonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
    case SDL_CONTROLLER_BUTTON_B:
        return GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;
    case SDL_CONTROLLER_BUTTON_X:
        return GAMEPAD_BUTTON_RIGHT_FACE_LEFT;
    case SDL_CONTROLLER_BUTTON_Y:
        return GAMEPAD_BUTTON_RIGHT_FACE_UP;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GAMEPAD_BUTTON_MIDDLE_LEFT;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return GAMEPAD_BUTTON_MIDDLE;
    case SDL_CONTROLLER_BUTTON_START:
        return GAMEPAD_BUTTON_MIDDLE_RIGHT;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return GAMEPAD_BUTTON_LEFT_THUMB;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return GAMEPAD_BUTTON_RIGHT_THUMB;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GAMEPAD_BUTTON_LEFT_TRIGGER_1;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GAMEPAD_BUTTON_RIGHT_TRIGGER_1;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GAMEPAD_BUTTON_LEFT_FACE_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GAMEPAD_BUTTON_LEFT_FACE_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GAMEPAD_BUTTON_LEFT_FACE_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GAMEPAD_BUTTON_LEFT_FACE_RIGHT;
    default:
        return GAMEPAD_BUTTON_UNKNOWN;
    }
}

int axisFromSdl(Uint8 axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return GAMEPAD_AXIS_LEFT_X;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return GAMEPAD_AXIS_LEFT_Y;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return GAMEPAD_AXIS_RIGHT_X;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return GAMEPAD_AXIS_RIGHT_Y;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return GAMEPAD_AXIS_LEFT_TRIGGER;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return GAMEPAD_AXIS_RIGHT_TRIGGER;
    default:
        return -1;
    }
}

// SDL's sticks run from -32768 to 32767, its triggers from 0 (released) to 32767; raylib's axes
// run from -1 to 1 both.
float axisValue(Uint8 axis, Sint16 value)
{
    const float v = static_cast<float>(value) / SDL_JOYSTICK_AXIS_MAX;
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return trigger ? v * 2 - 1 : v;
}

void reportAxis(int slot, Uint8 axis, Sint16 value)
{
    compat::padAxisMoved(slot, axisFromSdl(axis), axisValue(axis, value));
}

// A pad that SDL found, at start-up or since. A fifth pad, or one that SDL cannot open, is left out.
void opened(int deviceIndex)
{
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    const int slot = freeSlot();
    if (instance < 0 || slotOf(instance) >= 0 || slot < 0) {
        return;
    }
    SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    pads.slots[static_cast<std::size_t>(slot)] = Slot{controller, instance};
    compat::padConnected(slot);
    // Its buttons are taken as up until they change; its sticks as they stand.
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        const auto a = static_cast<SDL_GameControllerAxis>(axis);
        reportAxis(slot, static_cast<Uint8>(axis), SDL_GameControllerGetAxis(controller, a));
    }
}

void closed(SDL_JoystickID instance)
{
    const int slot = slotOf(instance);
    if (slot < 0) {
        return;
    }
    SDL_GameControllerClose(pads.slots[static_cast<std::size_t>(slot)].controller);
    pads.slots[static_cast<std::size_t>(slot)] = Slot{};
    compat::padDisconnected(slot);
}
} // namespace

namespace desktop
{

// Without game controllers the program still runs, with the keyboard and the mouse. The pads that
// are already plugged in come as SDL_CONTROLLERDEVICEADDED events, like those plugged in later.
// raylib names the face buttons by their place, so SDL is asked for places rather than the labels
// of Nintendo's pads, where A is on the right (unless the environment says otherwise).
void openPads()
{
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    pads.ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void closePads()
{
    for (const Slot &slot : pads.slots) {
        if (slot.controller != nullptr) {
            SDL_GameControllerClose(slot.controller);
        }
    }
    if (pads.ready) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    pads = Pads{};
}

void handlePadEvent(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        opened(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closed(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        compat::padButtonChanged(slotOf(event.cbutton.which), buttonFromSdl(event.cbutton.button),
                                 event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        reportAxis(slotOf(event.caxis.which), event.caxis.axis, event.caxis.value);
        break;
    default:
        break;
    }
}

} // namespace desktop

namespace platform
{

// The pads' events are queued by SDL here and reported by pollEvents, in the same frame. SDL's
// controller update is its joystick update: it reads the controllers open, then looks for devices
// added, so with none open a frame only looks.
void readPads()
{
    if (pads.ready) {
        SDL_GameControllerUpdate();
    }
}

} // namespace platform
