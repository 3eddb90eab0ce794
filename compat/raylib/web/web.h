// What the browser platform's files share.
#pragma once

namespace web
{
// The page's canvas element, as html5.h selects it.
inline constexpr const char *CanvasSelector = "#screen";

// The canvas element's size in CSS pixels, as last reported to the core, and device pixels per CSS
// pixel (page.cpp).
struct PageSize {
    int width = 0;
    int height = 0;
    double ratio = 1;
};
PageSize pageSize();
// Whether the page has the keyboard's focus and is shown.
bool pageFocused();

// Keyboard, mouse and pad listeners (events.cpp).
void listenToInput();
void stopListening();

// Presenting (present.cpp): the presentation held for the next animation frame is dropped (the
// window closed).
void dropHeldPicture();

// Pacing (timing.cpp). Input, or a change of focus, size or visibility, came between frames: the
// frames run at the program's own rate again (while the page has the focus), and a frame waiting
// for a slower pace is called at once.
void wakeUp();
// The frame that runs presented something new: the same, from inside a frame.
void newPicture();
// The listeners that report input to the pacing, and the pacing reset: the window opened or closed.
void startPacing();
void stopPacing();
// At the end of every frame (pollEvents): the pace of the frames to come is chosen from how long
// the page has shown nothing new and whether it has the focus, and emscripten's main loop is told
// when to call the next one.
void endFrame();

// The pads (pads.cpp): listening for them on or off (on: from just after the first picture that
// the page shows, pictureShown), their sample of this frame, and whether one is plugged in.
void listenToPads(bool on);
void pictureShown();
void samplePads();
bool padsPluggedIn();
} // namespace web
