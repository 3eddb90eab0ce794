// What the shell and the games read of the player: a key of the keyboard, or any pad button or
// stick direction that stands for it, on any of the four pads. Every key that the program reads is
// read here, with raylib's key codes, as a press (went down this frame) or as held.
//
// The pads stand in for the keys so:
//   arrows        the d-pad, and the left stick pushed that way
//   Enter, Space  A (Cross)
//   P             Start
//   Esc           Back (Select); on the pause screen B (Circle) too
//   A / D         X / Y, and the left / right shoulder button
//
// The left stick presses a direction when it crosses StickPress outward, holds it while it stays
// beyond StickRest, and presses it again only after it has come back inside StickRest, so that a
// stick wavering at the edge does not chatter and one resting a little off centre presses nothing.
// raylib reports where a stick stands, not such presses, so they are made here from one reading of
// each stick per frame (startFrame), and a program over any raylib gets the same rule.
#pragma once

#include <cstdint>

namespace input
{

inline constexpr float StickPress = 0.5f;
inline constexpr float StickRest = 0.3f;

// Where a key is asked, when a pad's meaning for it depends on that.
enum class Screen : std::uint8_t {
    Any,
    Pause, // B also means Esc
};

// Back to how a run starts: no pad seen yet. The shell calls it before its first frame.
void reset();

// Reads the pads once for the frame about to run: which are there and where their sticks stand.
// Called at the start of every frame, before any key is asked.
void startFrame();

// The key, or a pad input that stands for it, went down this frame.
bool pressed(int key, Screen screen = Screen::Any);
// The key, or a pad input that stands for it, is held.
bool down(int key);

// A pad that was there in the last frame is gone in this one.
bool padUnplugged();

} // namespace input
