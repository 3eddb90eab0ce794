// The shell played with a pad alone: each button in each state, the menu's selection by the d-pad
// and the stick, and a pad pulled out during play pausing the game as a loss of focus does.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/spy_games.h"
#include "tests/support/spy_shell.h"

namespace
{

using testsupport::caseName;

// Not index 0, so the tests also need the shell to read pads beyond the first one.
constexpr int Pad = 1;

class PadShell : public testsupport::SpyShell
{
  protected:
    PadShell()
    {
        fake::connectPad(Pad);
    }

    // The press is set up first and the frame then reads it, so the new state can be checked as
    // soon as this returns.
    void tap(int button)
    {
        fake::tapPad(Pad, button);
        frame();
    }

    // Brings the shell into `state` with the pad, game 1 being the active one in every state but
    // the menu.
    void reach(ShellState state)
    {
        // The shell is taken to be in the menu already, so nothing is pressed and the closing
        // check is not reached.
        if (state == ShellState::Menu) {
            return;
        }
        // Row 1 starts the game whose counters are in blocks[1], the block the tests below read.
        shell.selectedRow = 1;
        tap(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
        // ASSERT_ macros return from the function they stand in, which is why this helper has to
        // return void.
        ASSERT_EQ(shell.state, ShellState::Playing);
        if (state == ShellState::GameOver) {
            // The game reports its end from its update, so a further frame is needed before the
            // state changes.
            blocks[1].endsOnUpdate = true;
            frame();
        } else if (state == ShellState::Paused) {
            tap(GAMEPAD_BUTTON_MIDDLE_RIGHT);
        }
        ASSERT_EQ(shell.state, state);
    }
};

// ---- each button in each state

struct ButtonCase : testsupport::NamedCase {
    ShellState from;
    int button;
    ShellState next;
    // Expected shell.quit after the press; true only for Back in the menu.
    bool quits;
};

class PadButtonInState : public PadShell, public testing::WithParamInterface<ButtonCase>
{
};

TEST_P(PadButtonInState, MovesTheShellAsItsKeyDoes)
{
    const ButtonCase &c = GetParam();
    reach(c.from);
    // Counted after reach, which itself starts game 1 in every state but the menu, so that only an
    // init caused by the tested button shows.
    const int inits = blocks[1].calls.inits;
    tap(c.button);
    EXPECT_EQ(shell.state, c.next);
    EXPECT_EQ(shell.quit, c.quits);
    if (c.from != ShellState::Menu) {
        EXPECT_EQ(blocks[1].calls.inits, inits) << "no state but the menu starts a game";
    }
}

// Back depends on the state: it quits from the menu, leaves a game in play, resumes a paused one
// and does nothing on the game-over screen.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PadButtonInState,
    testing::Values(
        ButtonCase{"MenuAStarts", ShellState::Menu, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, ShellState::Playing, false},
        ButtonCase{"MenuBackQuits", ShellState::Menu, GAMEPAD_BUTTON_MIDDLE_LEFT, ShellState::Menu, true},
        ButtonCase{"MenuBDoesNothing", ShellState::Menu, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, ShellState::Menu, false},
        ButtonCase{"PlayingStartPauses", ShellState::Playing, GAMEPAD_BUTTON_MIDDLE_RIGHT, ShellState::Paused, false},
        ButtonCase{"PlayingBackLeaves", ShellState::Playing, GAMEPAD_BUTTON_MIDDLE_LEFT, ShellState::Menu, false},
        ButtonCase{"PlayingBDoesNothing", ShellState::Playing, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, ShellState::Playing,
                   false},
        ButtonCase{"PausedStartResumes", ShellState::Paused, GAMEPAD_BUTTON_MIDDLE_RIGHT, ShellState::Playing, false},
        ButtonCase{"PausedBackResumes", ShellState::Paused, GAMEPAD_BUTTON_MIDDLE_LEFT, ShellState::Playing, false},
        ButtonCase{"PausedBResumes", ShellState::Paused, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, ShellState::Playing, false},
        ButtonCase{"PausedADoesNothing", ShellState::Paused, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, ShellState::Paused, false},
        ButtonCase{"GameOverAReturns", ShellState::GameOver, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, ShellState::Menu, false},
        ButtonCase{"GameOverBackDoesNothing", ShellState::GameOver, GAMEPAD_BUTTON_MIDDLE_LEFT, ShellState::GameOver,
                   false},
        ButtonCase{"GameOverBDoesNothing", ShellState::GameOver, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, ShellState::GameOver,
                   false}),
    caseName<ButtonCase>);

TEST_F(PadShell, TheAThatStartsAGameIsNotAPressInItsFirstUpdate)
{
    shell.selectedRow = 2;
    fake::pressPad(Pad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN); // and held from here on
    frame();
    ASSERT_EQ(shell.state, ShellState::Playing);
    // The frame before only started the game. This one runs its first update with the button still
    // down, but no longer newly pressed.
    frame();
    EXPECT_EQ(blocks[2].calls.updates, 1);
    EXPECT_FALSE(blocks[2].startKeySeen);
}

// ---- the menu's selection

TEST_F(PadShell, TheDpadAndTheStickMoveTheSelectionOneRowAPress)
{
    tap(GAMEPAD_BUTTON_LEFT_FACE_UP);
    EXPECT_EQ(shell.selectedRow, 3u) << "up from the first row wraps to the last";
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    // Down from row 3, the last, wraps to row 0.
    EXPECT_EQ(shell.selectedRow, 0u);

    fake::pressPad(Pad, GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    // Five frames with the button down move the selection once, from 0 to 1.
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(shell.selectedRow, 1u) << "a held button is one press";
    fake::releasePad(Pad, GAMEPAD_BUTTON_LEFT_FACE_DOWN);

    frame(); // the stick rests
    // Positive Y is down. At 0.9 the stick counts as pushed, and five frames of it take the
    // selection from 1 to 2.
    fake::movePadAxis(Pad, GAMEPAD_AXIS_LEFT_Y, 0.9f);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(shell.selectedRow, 2u) << "a stick held down is one press";
    // At 0.1 the stick counts as at rest. That one frame ends the first push, so the swing to -0.9
    // is a new press and moves the selection up from 2 to 1.
    fake::movePadAxis(Pad, GAMEPAD_AXIS_LEFT_Y, 0.1f);
    frame();
    fake::movePadAxis(Pad, GAMEPAD_AXIS_LEFT_Y, -0.9f);
    frame();
    EXPECT_EQ(shell.selectedRow, 1u);
}

// ---- a pad pulled out

struct UnplugCase : testsupport::NamedCase {
    ShellState from;
    ShellState next;
};

class PadPulledOut : public PadShell, public testing::WithParamInterface<UnplugCase>
{
};

TEST_P(PadPulledOut, PausesAGameInPlayAndNothingElse)
{
    const UnplugCase &c = GetParam();
    reach(c.from);
    // Taken before the unplugging, so the difference is what that single frame drew.
    const int draws = blocks[1].calls.draws;
    fake::disconnectPad(Pad);
    frame();
    EXPECT_EQ(shell.state, c.next);
    EXPECT_FALSE(shell.quit);
    if (c.from == ShellState::Playing) {
        EXPECT_EQ(blocks[1].calls.draws, draws + 1) << "the game's last frame is drawn";
    }
    // Plugged in again, it does not resume: the player does, as after a loss of focus.
    fake::connectPad(Pad);
    // Two frames, so that a resume coming one frame late would show too.
    frame();
    frame();
    EXPECT_EQ(shell.state, c.next);
}

// Only the game in play changes state; the other three rows expect the state they began in.
INSTANTIATE_TEST_SUITE_P(States, PadPulledOut,
                         testing::Values(UnplugCase{"Playing", ShellState::Playing, ShellState::Paused},
                                         UnplugCase{"Menu", ShellState::Menu, ShellState::Menu},
                                         UnplugCase{"Paused", ShellState::Paused, ShellState::Paused},
                                         UnplugCase{"GameOver", ShellState::GameOver, ShellState::GameOver}),
                         caseName<UnplugCase>);

// One pad of two pulled out pauses too; the other goes on playing.
TEST_F(PadShell, OnePadOfTwoPulledOutPausesAndTheOtherResumes)
{
    fake::connectPad(3);
    reach(ShellState::Playing);
    fake::disconnectPad(Pad);
    frame();
    ASSERT_EQ(shell.state, ShellState::Paused);
    // Start comes from pad 3 although pad 1 started the game: control is not tied to the pad that
    // began it.
    fake::tapPad(3, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    frame();
    EXPECT_EQ(shell.state, ShellState::Playing);
}

} // namespace
