// What the SDL2 platform's files share: the window, what its events tell the presenter, and the
// pads.
#pragma once

#include <SDL.h>

namespace desktop
{
struct WindowState {
    SDL_Window *handle = nullptr;
    // SDL converts key names from Latin-1 when the keyboard mapping changes, which would load the C
    // library's converter from disk in the middle of play; holding one open keeps it loaded.
    SDL_iconv_t latin1Converter = nullptr;
    bool surfaceStale = true; // the window's surface changed size and must be fetched again
};
extern WindowState state; // reset whole when the window closes

void releasePresenter();

// SDL's game controllers (pads.cpp): started with the window, stopped with it.
void openPads();
void closePads();
void handlePadEvent(const SDL_Event &event);
} // namespace desktop
