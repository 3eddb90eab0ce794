// Input to the program's window: the keyboard's focus given and taken away, keys and the pointer
// through XTEST, the window's size and its close button, as a user and a window manager give them.
#include <X11/extensions/XTest.h>

#include <thread>

#include "tests/e2e/x11_internal.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{

void Program::focus()
{
    if (!host().windowManager) {
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        // Wine activates a window when a window manager offers it the focus (WM_TAKE_FOCUS), not
        // when the focus merely arrives: with none on the display, the message is sent as a window
        // manager would send it.
        sendProtocol(display_, window_, "WM_TAKE_FOCUS");
        XSync(display_, False);
    } else if (!activate(display_, window_)) {
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
    }
}

// A window manager would give the focus straight back to the program if it went to the root
// window, so another window takes it: a small one in the screen's bottom-right corner, clear of
// every window size and place the tests use.
void Program::unfocus()
{
    if (!host().windowManager) {
        XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
        return;
    }
    if (elsewhere_ == 0) {
        const int screen = DefaultScreen(display_);
        elsewhere_ = createWindow(display_, Rgb{0, 0, 255}, DisplayWidth(display_, screen) - 64,
                                  DisplayHeight(display_, screen) - 64, 32, 32, false);
        XStoreName(display_, elsewhere_, "Another program");
        mapWindow(display_, elsewhere_);
    }
    activate(display_, elsewhere_);
}

void Program::keyDown(const char *keysym)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XSync(display_, False);
}

void Program::keyUp(const char *keysym)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

namespace
{
// A key or button is held down across a few frames, as a person's press is: raylib reads the input
// once a frame (about 60 a second on Mesa's software OpenGL), and a press let go again before the
// program's next reading would never be seen there. The bundled backend counts even a press that
// ends between two frames.
constexpr auto PressTime = 50ms;
} // namespace

// Presses are spaced as a person's are: a release followed within 2 ms by a press of the same key
// reads as the keyboard's auto-repeat.
void Program::tap(const char *keysym)
{
    keyDown(keysym);
    std::this_thread::sleep_for(PressTime);
    keyUp(keysym);
    std::this_thread::sleep_for(10ms);
}

// A press let go again at once, long before the program's next frame: the backend counts it all the
// same, so that no quick tap is lost (a program that reads its input once a frame would miss it).
void Program::tapAtOnce(const char *keysym)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void Program::movePointer(int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void Program::click()
{
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(PressTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void Program::clickAtOnce()
{
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

// The window is also moved to the screen's corner, as a window manager keeps a window on screen:
// a window reaching past the screen's edge cannot be captured whole. The pointer goes to that corner
// first: a window moved under a resting pointer reads to the program as the pointer moving into it
// (the window manager's frame sends it an enter event), and the menu would take the row under it.
void Program::resize(int width, int height)
{
    if (host().wineWindows) {
        // Windows tells a program that the pointer moved when its window moves or grows under the
        // still pointer, Wine takes the pointer to be where it last saw it over one of its windows,
        // and the menu takes the row under a pointer that moved. So the window goes to the corner
        // first and the pointer onto the window's corner, above the menu's rows, where Wine sees it.
        XMoveWindow(display_, window_, 0, 0);
        XSync(display_, False);
    }
    XTestFakeMotionEvent(display_, DefaultScreen(display_), 0, 0, CurrentTime);
    XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void Program::requestClose()
{
    sendProtocol(display_, window_, "WM_DELETE_WINDOW");
    XSync(display_, False);
}

} // namespace e2e
