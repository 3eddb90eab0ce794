// What the browser platform's files share.
#pragma once

namespace web
{
// The page's canvas element, as html5.h selects it.
inline constexpr const char *CanvasSelector = "#screen";

// Device pixels per CSS pixel.
double devicePixelRatio();

// Keyboard, mouse and pad listeners (events.cpp).
void listenToInput();
void stopListening();

// The pads (pads.cpp): listening for them on or off, and their sample of this frame.
void listenToPads(bool on);
void samplePads();
} // namespace web
