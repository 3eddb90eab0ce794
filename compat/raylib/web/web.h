// What the browser platform's files share.
#pragma once

namespace web
{
// The page's canvas element, as html5.h selects it.
inline constexpr const char *CanvasSelector = "#screen";

// Device pixels per CSS pixel.
double devicePixelRatio();

// Keyboard and mouse listeners (events.cpp).
void listenToInput();
void stopListening();
} // namespace web
