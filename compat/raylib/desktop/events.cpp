// Where a key press enters on the desktop: SDL's events, read once per frame, turned into the
// backend's key, pointer, focus, size and close events; the pads' events go to pads.cpp. Keys are read
// by their scancodes, the names of their places, through the desktop column of key_names.h.
#include <SDL.h>

#include "compat/raylib/desktop/desktop.h"
#include "compat/raylib/key_names.h"
#include "compat/raylib/platform.h"

namespace
{

int buttonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_BUTTON_MIDDLE;
    default:
        return -1;
    }
}

void handleWindowEvent(const SDL_WindowEvent &event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        compat::closeRequested();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        compat::focusChanged(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        compat::focusChanged(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        compat::windowResized(event.data1, event.data2);
        desktop::state.surfaceStale = true;
        compat::pictureLost();
        break;
    // The window system asks for the picture again: uncovered, mapped again, restored.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        compat::pictureLost();
        break;
    default:
        break;
    }
}

} // namespace

namespace platform
{

// SDL's own repeat flag is not trusted for presses: it also marks the first press of a key whose
// state SDL already knew. The backend tells a press from a repeat by the key's state.
// The queue is pumped once and then emptied: SDL_PollEvent would pump the window system again for
// every event taken, and once more to find the queue empty.
void pollEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
        case SDL_QUIT:
            compat::closeRequested();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            compat::keyChanged(compat::keyOfDesktopScancode(static_cast<unsigned>(event.key.keysym.scancode)),
                               event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            compat::pointerMoved(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            compat::pointerMoved(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            compat::buttonWentDown(buttonFromSdl(event.button.button));
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            desktop::handlePadEvent(event);
            break;
        default:
            break;
        }
    }
}

} // namespace platform
