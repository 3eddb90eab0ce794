// The seam between the backend's shared core and the platform under it: the whole contract.
//
// A platform does only what its platform must: it opens the window (or takes the page's canvas),
// turns its events into the core's reports below, keeps time, waits out a frame, and puts the
// pixels that the core hands it. What changed in a frame, and what to present, is decided by the
// core (screen.cpp), once for every platform. There are three: desktop/ over SDL2, web/ over the
// browser's page (through emscripten), windows/ over Win32 itself. A platform sees only the types
// of platform_types.h, none of the core's own, and nothing here is seen by the program.
//
// The order of one frame, driven by the core (core_frame.cpp): the program draws; the core
// finishes the canvas and calls present() when there is something new to show; then waitUntil()
// the frame's deadline; then readPads(), and pollEvents() takes in what happened meanwhile, for the
// next frame.
// Every call comes from the program's one thread.
//
// The reports below come on that thread too, but not only from pollEvents: from openWindow, and
// from whatever callback the platform's system calls when it will, outside the program's drawing
// (a page's event listeners between two frames, a window procedure that Windows calls from the
// message loop or from inside another call into it, such as a change of the window's size). A
// report takes effect for the frame that follows; the core keeps every rule of what it means.
//
// A window system may hold the thread in a loop of its own for as long as the user does something
// to the window (Windows' loop while the window is dragged by its title bar or its frame). The
// frames go on inside it: such a platform takes its events on a second stack of the one thread (a
// fiber), and pollEvents() returns while the loop still holds that stack, with the events the loop
// has handed on so far; the next pollEvents() goes back into the loop. Meanwhile the loop paces the
// frames, as a browser does: waitUntil() returns at once. Nothing else of the core or the program
// changes: every call and every report is still made on the one thread, one at a time.
#pragma once

#include "compat/raylib/platform_types.h"

namespace platform
{

// ---- what a platform implements

// Opens the window and reports its size and focus (compat::windowResized, compat::focusChanged)
// before it returns. False when no window can be shown; the core then stays closed.
bool openWindow(int width, int height, const char *title, const compat::WindowOptions &options);
// What shows the window, for the core's line of log when it opens ("SDL x11 video", "browser
// page"); valid while the window is open.
const char *windowSystem();
// Closes the window and releases all that the platform holds, so that a later openWindow starts
// exactly like the first. Also called when a failure ends the program (fatal.h), from wherever it
// came: from inside present(), say, for a window surface that cannot be used.
void closeWindow();
void setMinimumSize(int width, int height);
// Borderless fullscreen on and off; the new size comes back through compat::windowResized.
void toggleBorderless();

// Reports every event since the last call through the compat:: reports below; inside a loop of the
// window system's own (above), those that the loop has handed on since.
void pollEvents();

// Pads, once per frame before pollEvents(): reports the pads' changes and any pad that comes or
// goes (at once or through pollEvents). With no pad plugged in it does no more than the platform
// must to notice one: SDL's update then has no controller open to read and only looks for a device
// added; Windows looks at one empty XInput slot about every quarter of a second; a page samples
// nothing until the browser has announced a pad. No platform needs a second call for the frames
// without a pad: each knows what it holds, and SDL's controller update is its joystick update,
// which reads only the devices it has open. A platform without pads does nothing.
void readPads();

// The byte order of the pixels that present() is handed.
compat::PixelOrder pixelOrder();

// Puts what `frame` says: when `frame.whole`, the window is cleared to `frame.clear` and every copy
// is put in full; otherwise only the rows that each copy lists changed, and everything else in the
// window is as the last present left it. Called only when something is to be put. The pixels that
// the copies point to are the core's: they stay where they are and as they are until the next
// present() or closeWindow(), so a platform may put them later (a page, in its next animation
// frame), but only those of the last presentation it was handed.
void present(const compat::Presentation &frame);

// A clock in seconds, read by the frames: it never goes back from one frame to the next. waitUntil()
// waits until one of its readings; a platform whose frames are paced by someone else (a browser)
// returns at once, runs the next frame when it is due, and may give a frame run late the time at
// which it was due, so that frames keep their even steps.
double now();
void waitUntil(double deadline);

// ---- what the core decides from the reports below

// Where a trigger's axis (-1 released, 1 pulled all the way) puts its button down, and where it lets
// it up again (compat::padAxisMoved).
constexpr float TriggerPressedAt = 0.0f;
constexpr float TriggerReleasedAt = -0.5f;

} // namespace platform

namespace compat
{

// ---- what a platform reports to the core

// Keys are raylib's KEY_ values, buttons its MOUSE_BUTTON_ values; a platform finds a key by its own
// name for that place on the keyboard in key_names.h, whose table names every key once. A press is
// a key going down that was up: a key that goes down and up again between two frames still counts
// once. Print Screen is pressed when it is reported going up and is never down, on every platform,
// because Windows tells a window only of its going up.
void keyChanged(int key, bool down);
// A key found down whose going down was not seen (held since before the window had the focus):
// down, without a press.
void keyHeld(int key);
void pointerMoved(float x, float y); // in the units of windowResized
void buttonWentDown(int button);

// Pads, in slots 0 to MaxPads - 1 that the platform keeps for them (a pad that comes takes a free
// slot, and keeps it until it goes). Buttons are raylib's GAMEPAD_BUTTON_ values, axes its
// GAMEPAD_AXIS_ values from -1 to 1. A pad's buttons follow the keys' rule: a press is a button
// going down that was up, and one that goes down and up again between two frames counts once.
// Reporting a button or an axis as it already is changes nothing, so a platform that samples its
// pads (a browser) may report every one at every sample. Reports for a slot with no pad are
// dropped. A platform without pads reports none of these.
//
// A trigger is reported as its axis only. The core works its button (GAMEPAD_BUTTON_LEFT_TRIGGER_2,
// RIGHT_TRIGGER_2) from it, the same on every platform: the button goes down when the axis reaches
// TriggerPressedAt (half way in) and up when it falls below TriggerReleasedAt (a quarter of the way
// in), so that a trigger held near one point does not chatter. A report of a trigger button is
// dropped.
void padConnected(int pad); // no button down, the sticks centred, the triggers released
void padDisconnected(int pad);
void padButtonChanged(int pad, int button, bool down);
void padAxisMoved(int pad, int axis, float value);

// The size in the units of pointer positions (window pixels, or CSS pixels on a page), and the
// focus (a window without it, or a hidden page, pauses a game). Losing the focus lets go of every key
// and pad button held, without a press, and puts the pads' sticks and triggers at rest: what goes up
// elsewhere is never reported, so a platform keeps no key or button state of its own for this.
// A pad button let go of so, that the platform then reports down with no report of it going up
// between, was held all along and is down again without a press (as keyHeld makes a key): so a
// platform that samples its pads reports them as they stand, focus or not. This lasts until the end
// of the frame's poll (readPads, then pollEvents) that brings the focus back, or that follows a
// return reported between two frames; after it, a button that was not reported down again is up as
// any other, and its next going down is a press.
void windowResized(int width, int height);
void focusChanged(bool focused);
// The user asked to close the window.
void closeRequested();
// The window lost what it showed (a new surface, a cleared page canvas, an uncovered window whose
// contents the window system did not keep): the next present puts everything again.
void pictureLost();

} // namespace compat
