// What the SDL2 platform's files share: the window and what its events tell the presenter.
#pragma once

#include <SDL.h>

namespace desktop
{
extern SDL_Window *window;
extern bool surfaceStale; // the window's surface changed size and must be fetched again
extern bool exposed;      // the window system lost what the window showed and needs it again

void releasePresenter();
} // namespace desktop
