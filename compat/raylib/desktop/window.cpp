// The desktop window over SDL2: choosing a video driver that can show one, opening it, its
// minimum size, borderless fullscreen, closing.
#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "../backend.h"
#include "../platform.h"
#include "desktop.h"

namespace desktop
{
SDL_Window *window = nullptr;
bool surfaceStale = true;
bool exposed = false;
} // namespace desktop

namespace
{
SDL_iconv_t latin1Converter = nullptr;

// Drivers that run without showing anything; a window there would hide that none can be seen.
bool isInvisibleDriver(const char *driver)
{
    const std::string_view name = driver != nullptr ? driver : "";
    return name.empty() || name == "dummy" || name == "offscreen" || name == "evdev";
}

// Tries the video drivers SDL offers, in its order, skipping those that cannot show a window here.
// Wayland without a runtime directory cannot connect, and its client library would print an error
// of its own while trying.
bool initVideo()
{
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    const auto set = [](const char *name) {
        const char *value = SDL_getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    const bool waylandReachable = set("WAYLAND_DISPLAY") || set("XDG_RUNTIME_DIR");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char *name = SDL_GetVideoDriver(i);
        if (isInvisibleDriver(name) || (std::string_view(name) == "wayland" && !waylandReachable)) {
            continue;
        }
        if (SDL_VideoInit(name) == 0) {
            return true;
        }
    }
    return false;
}

void shutDownVideo()
{
    if (desktop::window != nullptr) {
        SDL_DestroyWindow(desktop::window);
        desktop::window = nullptr;
    }
    SDL_VideoQuit();
    SDL_Quit();
}
} // namespace

namespace platform
{

bool openWindow(int width, int height, const char *title)
{
    if (!initVideo() || isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        shutDownVideo();
        return false;
    }
    // The canvas is drawn in memory, so the window needs no OpenGL context: its pixels are shown
    // through the window system's own image path (XShm on X11). Multisampling is only a hint, and
    // a picture drawn in memory has nothing to multisample.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((compat::window.configFlags & FLAG_WINDOW_RESIZABLE) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    desktop::window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (desktop::window == nullptr) {
        shutDownVideo();
        return false;
    }
    // Only key codes are read, never text.
    SDL_StopTextInput();
    // SDL converts key names from Latin-1 when the keyboard mapping changes, which would load the C
    // library's converter from disk in the middle of play; holding one open keeps it loaded.
    latin1Converter = SDL_iconv_open("UTF-8", "ISO-8859-1");
    SDL_ShowWindow(desktop::window);
    SDL_GetWindowSize(desktop::window, &compat::window.width, &compat::window.height);
    compat::window.focused = (SDL_GetWindowFlags(desktop::window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    desktop::surfaceStale = true;

    char line[160];
    std::snprintf(line, sizeof line, "Window: %d x %d opened (SDL %s video, canvas drawn in memory)",
                  compat::window.width, compat::window.height, SDL_GetCurrentVideoDriver());
    compat::traceLog(line);
    return true;
}

void closeWindow()
{
    desktop::releasePresenter();
    if (latin1Converter != nullptr && latin1Converter != reinterpret_cast<SDL_iconv_t>(-1)) {
        SDL_iconv_close(latin1Converter);
    }
    latin1Converter = nullptr;
    shutDownVideo();
}

void setMinimumSize(int width, int height)
{
    SDL_SetWindowMinimumSize(desktop::window, width, height);
}

void toggleBorderless()
{
    const bool fullscreen = (SDL_GetWindowFlags(desktop::window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(desktop::window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    desktop::surfaceStale = true;
}

} // namespace platform
