// The whole collection played with a pad alone, over the program's game table: each game chosen in
// the menu with the d-pad or the stick, started with A, paused with Start and resumed with B, played
// with the pad to its game-over screen (Pills & Viruses, which never ends, left with Back), back to
// the menu with A and started again.
#include <cstddef>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shell/canvas.h"
#include "shell/game_module.h"
#include "shell/shell.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/seeded_games.h"

namespace
{

constexpr int Pad = 0;

// One frame's input: a button tapped, or the left stick pushed for one frame and let go after it.
struct PadInput {
    int button = GAMEPAD_BUTTON_UNKNOWN;
    float x = 0;
    float y = 0;
};

constexpr PadInput tapOf(int button)
{
    return PadInput{button, 0, 0};
}

constexpr PadInput A = tapOf(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
constexpr PadInput B = tapOf(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
constexpr PadInput X = tapOf(GAMEPAD_BUTTON_RIGHT_FACE_LEFT);
constexpr PadInput Y = tapOf(GAMEPAD_BUTTON_RIGHT_FACE_UP);
constexpr PadInput Start = tapOf(GAMEPAD_BUTTON_MIDDLE_RIGHT);
constexpr PadInput Back = tapOf(GAMEPAD_BUTTON_MIDDLE_LEFT);
constexpr PadInput StickUp{GAMEPAD_BUTTON_UNKNOWN, 0, -1};
constexpr PadInput StickDown{GAMEPAD_BUTTON_UNKNOWN, 0, 1};

struct PadRun : testsupport::NamedCase {
    unsigned row;
    std::vector<PadInput> toRow; // from the first row of the menu to the game's
    std::vector<PadInput> play;  // in turn, one every few frames
};

class CollectionPad : public testing::TestWithParam<PadRun>
{
  protected:
    CollectionPad()
    {
        InitWindow(768, 816, "Vostrelin Game Collection I");
        canvas = loadCanvas();
        buildUiFont();
        fake::setRecording(false);
        fake::connectPad(Pad);
    }
    ~CollectionPad() override
    {
        unloadUiFont();
        unloadCanvas(canvas);
        CloseWindow();
    }

    void frame(PadInput in = {})
    {
        if (in.button != GAMEPAD_BUTTON_UNKNOWN) {
            fake::tapPad(Pad, in.button);
        }
        fake::movePadAxis(Pad, GAMEPAD_AXIS_LEFT_X, in.x);
        fake::movePadAxis(Pad, GAMEPAD_AXIS_LEFT_Y, in.y);
        shellFrame(shell, games, canvas);
    }

    // Each input, with a frame at rest after it so that the stick comes back before its next push.
    void inputs(const std::vector<PadInput> &sequence)
    {
        for (const PadInput &in : sequence) {
            frame(in);
            frame();
        }
    }

    const GameTable games = testsupport::seededGameList();
    Canvas canvas{};
    Shell shell;
};

TEST_P(CollectionPad, PlaysFromTheMenuToGameOverAndBack)
{
    const PadRun &run = GetParam();
    const GameModule &game = games[run.row];
    frame(); // the stick is seen at rest before its first push
    inputs(run.toRow);
    ASSERT_EQ(shell.selectedRow, run.row);
    frame(A);
    ASSERT_EQ(shell.state, ShellState::Playing);
    ASSERT_EQ(shell.activeGame, &game);

    inputs({Start});
    EXPECT_EQ(shell.state, ShellState::Paused);
    inputs({B});
    EXPECT_EQ(shell.state, ShellState::Playing);

    const bool endless = std::string_view(game.name) == "Pills & Viruses";
    const int maxFrames = endless ? 1000 : 20000;
    int i = 0;
    for (; i < maxFrames && shell.state == ShellState::Playing; ++i) {
        frame(i % 5 == 0 ? run.play[static_cast<std::size_t>(i / 5) % run.play.size()] : PadInput{});
    }
    if (endless) {
        EXPECT_EQ(shell.state, ShellState::Playing) << "it never ends";
        inputs({Back});
        EXPECT_EQ(shell.state, ShellState::Menu);
        EXPECT_FALSE(shell.quit);
        return;
    }
    ASSERT_EQ(shell.state, ShellState::GameOver) << "after " << i << " frames";

    inputs({A});
    EXPECT_EQ(shell.state, ShellState::Menu);
    EXPECT_EQ(shell.selectedRow, run.row);
    inputs({A});
    EXPECT_EQ(shell.state, ShellState::Playing);
    EXPECT_EQ(shell.activeGame, &game);
}

// Snake turns only up and left, so that it meets a wall or an obstacle on any board; the Bricks
// paddle, moved only left, misses the ball.
INSTANTIATE_TEST_SUITE_P(Games, CollectionPad,
                         testing::Values(PadRun{"Snake", 0, {}, {StickUp, tapOf(GAMEPAD_BUTTON_LEFT_FACE_LEFT)}},
                                         PadRun{"TetrominoDrop",
                                                1,
                                                {tapOf(GAMEPAD_BUTTON_LEFT_FACE_DOWN)},
                                                {A, X, A, Y, A, tapOf(GAMEPAD_BUTTON_LEFT_TRIGGER_1), A,
                                                 tapOf(GAMEPAD_BUTTON_RIGHT_TRIGGER_1)}},
                                         PadRun{"PillsViruses", 2, {StickDown, StickDown}, {A, X}},
                                         PadRun{
                                             "BricksPaddle", 3, {StickUp}, {A, tapOf(GAMEPAD_BUTTON_LEFT_FACE_LEFT)}}),
                         testsupport::caseName<PadRun>);

} // namespace
