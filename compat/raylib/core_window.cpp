// The window's life: opening, its size and focus, fullscreen, closing.
#include <cstdio>

#include "backend.h"
#include "frame_log.h"
#include "platform.h"

namespace compat
{
WindowState window;

void traceLog(const char *message)
{
    std::printf("INFO: %s\n", message);
}
} // namespace compat

void SetConfigFlags(unsigned int flags)
{
    compat::window.configFlags = flags;
}

void InitWindow(int width, int height, const char *title)
{
    if (compat::window.ready) {
        return;
    }
    compat::resetInput();
    if (!platform::openWindow(width, height, title)) {
        return;
    }
    compat::window.ready = true;
    compat::window.closeRequested = false;
    compat::loadDefaultFont();
    compat::startFrameClock();
    frameLog::start();
}

bool IsWindowReady(void)
{
    return compat::window.ready;
}

void SetWindowMinSize(int width, int height)
{
    if (compat::window.ready) {
        platform::setMinimumSize(width, height);
    }
}

void SetExitKey(int key)
{
    compat::window.exitKey = key;
}

void ToggleBorderlessWindowed(void)
{
    if (compat::window.ready) {
        platform::toggleBorderless();
    }
}

bool WindowShouldClose(void)
{
    return !compat::window.ready || compat::window.closeRequested;
}

bool IsWindowFocused(void)
{
    return compat::window.focused;
}

int GetScreenWidth(void)
{
    return compat::window.width;
}

int GetScreenHeight(void)
{
    return compat::window.height;
}

void CloseWindow(void)
{
    if (!compat::window.ready) {
        return;
    }
    compat::unloadDefaultFont();
    compat::releaseAllTextures();
    platform::closeWindow();
    compat::window.ready = false;
    frameLog::write();
    compat::traceLog("Window closed");
}
