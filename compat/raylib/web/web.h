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

// Presenting (present.cpp). The presentation held for an animation frame is dropped: the window
// closed. Frames run inside an animation frame of `time` (the browser's time of that frame): what
// they present is put when they have run, in that animation frame.
void dropHeldPicture();
void enterAnimationFrame(double time);
void leaveAnimationFrame();

// Pacing (timing.cpp): the page showed something new, or took input or a change of focus, size or
// visibility; the frames run at the program's own rate again (while the page has the focus).
void wakeUp();
// The listeners that report input to the pacing, and the pacing reset: the window opened or closed.
void startPacing();
void stopPacing();
// At the end of every frame (pollEvents): the main loop is scheduled by the page from the first
// frame on, and the pace of the frames to come is chosen from how long the page has shown nothing
// new and whether it has the focus.
void endFrame();

// The pads (pads.cpp): listening for them on or off, their sample of this frame, and whether one is
// plugged in.
void listenToPads(bool on);
void samplePads();
bool padsPluggedIn();
} // namespace web
