// What the Windows platform's files share: the window and its state, the window procedure, and
// what the presenter does for a repaint.
#pragma once

#include "compat/raylib/windows/windows_api.h"

namespace win32
{
struct WindowState {
    HWND handle = nullptr;
    HDC dc = nullptr; // the window's own device context (CS_OWNDC), kept for its life
    int width = 0;    // the client area in pixels, as last reported to the core
    int height = 0;
    int minWidth = 0; // the smallest client area, in pixels at 96 dots per inch
    int minHeight = 0;
    bool borderless = false;
    LONG_PTR windowedStyle = 0; // what borderless fullscreen replaced
    WINDOWPLACEMENT windowedPlace{};
};
extern WindowState state; // reset whole when the window closes

// Windows' scale for the window's monitor: pixels per pixel at 96 dots per inch.
int scaled(int pixelsAt96, UINT dpi);

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam); // events.cpp
// events.cpp: the fiber that takes the window's messages, made when the window opens and deleted
// when it closes; whether Windows' move or size loop holds it now.
void startMessages();
void stopMessages();
bool messagesHeld();

void paint();            // present.cpp: puts the last picture again where the window asks
void releasePresenter(); // present.cpp
void releasePacing();    // pacing.cpp
void pollPads();         // pads.cpp: reports the pads' changes, once per frame
void releasePads();      // pads.cpp
} // namespace win32
