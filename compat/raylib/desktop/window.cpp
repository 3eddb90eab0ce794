// The desktop window over SDL2: choosing a video driver that can show one, opening it (and the
// pads with it), its minimum size, borderless fullscreen, closing.
#include <SDL.h>

#include <array>
#include <cstdio>
#include <string_view>

#include "compat/raylib/desktop/desktop.h"
#include "compat/raylib/platform.h"

namespace desktop
{
WindowState state;
} // namespace desktop

namespace
{
std::array<char, 64> videoName{}; // windowSystem()'s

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
    if (desktop::state.handle != nullptr) {
        SDL_DestroyWindow(desktop::state.handle);
    }
    desktop::state = desktop::WindowState{};
    SDL_VideoQuit();
    SDL_Quit();
}
} // namespace

namespace platform
{

bool openWindow(int width, int height, const char *title, const compat::WindowOptions &options)
{
    if (!initVideo() || isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        shutDownVideo();
        return false;
    }
    // The canvas is drawn in memory, so the window needs no OpenGL context: its pixels are shown
    // through the window system's own image path (XShm on X11). Multisampling is only a hint, and
    // a picture drawn in memory has nothing to multisample.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    desktop::state.handle =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (desktop::state.handle == nullptr) {
        shutDownVideo();
        return false;
    }
    // Only key codes are read, never text.
    SDL_StopTextInput();
    desktop::state.latin1Converter = SDL_iconv_open("UTF-8", "ISO-8859-1");
    desktop::openPads();
    SDL_ShowWindow(desktop::state.handle);
    int shownWidth = 0;
    int shownHeight = 0;
    SDL_GetWindowSize(desktop::state.handle, &shownWidth, &shownHeight);
    compat::windowResized(shownWidth, shownHeight);
    compat::focusChanged((SDL_GetWindowFlags(desktop::state.handle) & SDL_WINDOW_INPUT_FOCUS) != 0);
    return true;
}

const char *windowSystem()
{
    std::snprintf(videoName.data(), videoName.size(), "SDL %s video", SDL_GetCurrentVideoDriver());
    return videoName.data();
}

void closeWindow()
{
    desktop::releasePresenter();
    desktop::closePads();
    const SDL_iconv_t converter = desktop::state.latin1Converter;
    if (converter != nullptr && converter != reinterpret_cast<SDL_iconv_t>(-1)) {
        SDL_iconv_close(converter);
    }
    shutDownVideo();
}

void setMinimumSize(int width, int height)
{
    SDL_SetWindowMinimumSize(desktop::state.handle, width, height);
}

void toggleBorderless()
{
    const bool fullscreen = (SDL_GetWindowFlags(desktop::state.handle) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(desktop::state.handle, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    desktop::state.surfaceStale = true;
    compat::pictureLost();
}

} // namespace platform
