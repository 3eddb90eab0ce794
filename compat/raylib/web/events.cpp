// Where a key press enters in the browser: the page's keyboard and mouse events, as they come
// between two frames, and the pads' sample (pads.cpp). Every key of the backend is reported; the
// browser's own action is stopped only for the keys the program plays with (key_codes.h), so arrows
// and Space do not scroll the page and every other key keeps working.
#include <emscripten/html5.h>

#include "compat/raylib/platform.h"
#include "compat/raylib/web/key_codes.h"
#include "compat/raylib/web/web.h"

namespace
{
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent *event, void * /*data*/)
{
    const int key = web::keyFromCode(event->code);
    if (key == KEY_NULL) {
        return EM_FALSE;
    }
    compat::keyChanged(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return web::blocksBrowserAction(key) ? EM_TRUE : EM_FALSE;
}

int buttonFromBrowser(unsigned short button)
{
    switch (button) {
    case 0:
        return MOUSE_BUTTON_LEFT;
    case 1:
        return MOUSE_BUTTON_MIDDLE;
    case 2:
        return MOUSE_BUTTON_RIGHT;
    default:
        return -1;
    }
}

// Positions are in CSS pixels from the canvas's corner, the units of the window's size.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent *event, void * /*data*/)
{
    compat::pointerMoved(static_cast<float>(event->targetX), static_cast<float>(event->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        compat::buttonWentDown(buttonFromBrowser(event->button));
    }
    return EM_FALSE;
}

void setListeners(em_key_callback_func key, em_mouse_callback_func mouse)
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key);
    emscripten_set_mousemove_callback(web::CanvasSelector, nullptr, EM_FALSE, mouse);
    emscripten_set_mousedown_callback(web::CanvasSelector, nullptr, EM_FALSE, mouse);
}
} // namespace

namespace web
{
void listenToInput()
{
    setListeners(onKey, onMouse);
    listenToPads(true);
}

void stopListening()
{
    setListeners(nullptr, nullptr);
    listenToPads(false);
}
} // namespace web

namespace platform
{
// The browser has already delivered this frame's events to the listeners above; the pace of the
// frames to come is chosen.
void pollEvents()
{
    web::endFrame();
}

// The browser tells of a pad plugged in through its listener (pads.cpp), and sampling starts then:
// until it does, a sample is one check of a flag.
void readPads()
{
    web::samplePads();
}
} // namespace platform
