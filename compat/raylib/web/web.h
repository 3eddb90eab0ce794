// What the browser platform's files share.
#pragma once

namespace web
{
// The page's canvas element, as html5.h selects it.
inline constexpr const char *CanvasSelector = "#screen";

// Reads the canvas's size in CSS pixels into the window state and sizes its pixel store to match
// the device's pixels; true when the size changed.
bool fitCanvasToPage();
// Device pixels per CSS pixel.
double devicePixelRatio();
// The picture must be drawn again in whole (the page's canvas was resized or cleared).
extern bool pageStale;

// Keyboard and mouse listeners (events.cpp).
void listenToInput();
void stopListening();
} // namespace web
