// The window's life: opening, its size and focus, fullscreen, closing. Closing resets every
// module's state whole, so that a second InitWindow in the same process starts exactly like the
// first.
#include <cstdio>

#include "compat/raylib/backend.h"
#include "compat/raylib/fatal.h"
#include "compat/raylib/frame_log.h"
#include "compat/raylib/platform.h"

namespace
{
struct Window {
    bool ready = false;
    bool closeRequested = false;
    bool focused = false;
    int width = 0; // in the units of pointer positions: window pixels, or CSS pixels on a page
    int height = 0;
    unsigned configFlags = 0; // kept from SetConfigFlags until the window opens
};
Window window;

// The backend's one line of log per window opened or closed.
void traceLog(const char *message)
{
    std::printf("INFO: %s\n", message);
}

// Everything the core keeps for an open window, back to how a process starts.
void resetCore()
{
    compat::resetFrameClock();
    compat::resetScreen();
    compat::resetDrawing();
    compat::releaseAllTextures();
    compat::resetInput();
    window = Window{};
}
} // namespace

namespace compat
{

bool windowReady()
{
    return window.ready;
}

void windowResized(int width, int height)
{
    window.width = width;
    window.height = height;
}

void focusChanged(bool focused)
{
    window.focused = focused;
    if (focused) {
        compat::focusReturned();
    } else {
        compat::releaseAll();
    }
}

void closeRequested()
{
    window.closeRequested = true;
}

} // namespace compat

void SetConfigFlags(unsigned int flags)
{
    window.configFlags = flags;
}

void InitWindow(int width, int height, const char *title)
{
    if (window.ready) {
        return;
    }
    const unsigned flags = window.configFlags;
    resetCore();
    window.configFlags = flags;
    compat::WindowOptions options;
    options.resizable = (flags & FLAG_WINDOW_RESIZABLE) != 0;
    if (!platform::openWindow(width, height, title, options)) {
        return;
    }
    window.ready = true;
    // A failure that ends the program lets the platform close the window first: what it holds (a
    // presenter's thread, the window system's resources) must not outlive it.
    compat::setReleaseOnFailure(platform::closeWindow);
    char line[160];
    std::snprintf(line, sizeof line, "Window: %d x %d opened (%s, canvas drawn in memory)", window.width, window.height,
                  platform::windowSystem());
    traceLog(line);
    compat::loadDefaultFont();
    compat::startFrameClock();
    frameLog::start();
}

bool IsWindowReady(void)
{
    return window.ready;
}

void SetWindowMinSize(int width, int height)
{
    if (window.ready) {
        platform::setMinimumSize(width, height);
    }
}

void SetExitKey(int key)
{
    compat::setExitKey(key);
}

void ToggleBorderlessWindowed(void)
{
    if (window.ready) {
        platform::toggleBorderless();
    }
}

bool WindowShouldClose(void)
{
    return !window.ready || window.closeRequested || compat::exitKeyPressed();
}

bool IsWindowFocused(void)
{
    return window.focused;
}

int GetScreenWidth(void)
{
    return window.width;
}

int GetScreenHeight(void)
{
    return window.height;
}

void CloseWindow(void)
{
    if (!window.ready) {
        return;
    }
    compat::setReleaseOnFailure(nullptr);
    compat::unloadDefaultFont();
    platform::closeWindow();
    frameLog::write();
    resetCore();
    traceLog("Window closed");
}
