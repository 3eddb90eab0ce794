// The seam between the backend's shared code and the platform under it. A platform opens the
// window (or takes the page's canvas), turns its events into the calls of backend.h, keeps time,
// waits out a frame and presents the finished screen. desktop/ implements it over SDL2, web/ over
// the browser. Nothing here is seen by the program.
#pragma once

#include "backend.h"

namespace platform
{

// Opens the window and fills in compat::window's size and focus. False when no window can be shown.
bool openWindow(int width, int height, const char *title);
void closeWindow();
void setMinimumSize(int width, int height);
void toggleBorderless();

// Reports every event that arrived since the last call through compat::keyChanged and the rest.
void pollEvents();

// Shows a finished screen. A platform may skip what it already shows: `frame` and the versions of
// the textures it copies tell whether anything changed since the last call.
void present(const compat::ScreenFrame &frame);

// A monotonic clock in seconds, and a wait until one of its readings. A platform whose frames are
// paced by someone else (a browser) returns at once.
double now();
void waitUntil(double deadline);

} // namespace platform
