// The whole collection as the program runs it: the shell's frames over the real game table, every
// game played from the menu through play, pause and game over and started again. After the first
// frames, which may set up what later ones reuse, no frame may allocate.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shell/canvas.h"
#include "shell/game_module.h"
#include "shell/shell.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

namespace
{

struct GameRun : testsupport::NamedCase {
    unsigned row;
    std::vector<int> keys; // tapped in turn, one every few frames, outside the menu
};

class CollectionFrames : public testing::TestWithParam<GameRun>
{
  protected:
    CollectionFrames()
    {
        InitWindow(768, 816, "Vostrelin Game Collection I");
        canvas = loadCanvas();
        buildUiFont();
        fake::setRecording(false);
    }
    ~CollectionFrames() override
    {
        unloadUiFont();
        unloadCanvas(canvas);
        CloseWindow();
    }

    // One frame as the program runs it, with this frame's keys: Enter now and then (which starts
    // the game from the menu and leaves the game-over screen), Esc less often (back to the menu),
    // P twice in a row now and then (a pause and its end), and otherwise the game's own keys.
    void frame(int index)
    {
        const GameRun &run = GetParam();
        if (index % 97 == 0) {
            fake::tap(KEY_ENTER);
        } else if (index % 1009 == 500) {
            fake::tap(KEY_ESCAPE);
        } else if (index % 251 == 0 || index % 251 == 40) {
            fake::tap(KEY_P);
        } else if (index % 5 == 0 && shell.state != ShellState::Menu) {
            fake::tap(run.keys[static_cast<std::size_t>(index / 5) % run.keys.size()]);
        }
        shellFrame(shell, GameList, canvas);
        seen[static_cast<std::size_t>(shell.state)] = true;
    }

    Canvas canvas{};
    Shell shell;
    std::array<bool, 4> seen{}; // by ShellState; a set would allocate while counting
};

TEST_P(CollectionFrames, FramesAllocateNothingInAnyState)
{
    const GameRun &run = GetParam();
    shell.selectedRow = run.row;
    for (int i = 0; i < 200; ++i) {
        frame(i);
    }
    ASSERT_EQ(shell.activeGame, &GameList[run.row]) << "the frames play the game of the row";

    const auto before = testsupport::allocationCount();
    for (int i = 200; i < 6000; ++i) {
        frame(i);
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
    EXPECT_EQ(shell.activeGame, &GameList[run.row]);
    EXPECT_TRUE(seen[static_cast<std::size_t>(ShellState::Playing)]);
    EXPECT_TRUE(seen[static_cast<std::size_t>(ShellState::Paused)]);
    EXPECT_TRUE(seen[static_cast<std::size_t>(ShellState::Menu)]);
}

// Pills & Viruses never ends; the others reach their game-over screen. The run goes on past its
// usual length until they do: the clock lays out each game, and now and then a Bricks & Paddle
// ball keeps finding the paddle for several times the usual length.
TEST_P(CollectionFrames, GamesThatEndReachGameOverAndStartAgain)
{
    const GameRun &run = GetParam();
    if (std::string_view(GameList[run.row].name) == "Pills & Viruses") {
        GTEST_SKIP() << "never ends";
    }
    shell.selectedRow = run.row;
    const bool &over = seen[static_cast<std::size_t>(ShellState::GameOver)];
    for (int i = 0; i < 6000 || (!over && i < 120000); ++i) {
        frame(i);
    }
    EXPECT_TRUE(over);
}

// Snake turns only up and left, so that it meets a wall or an obstacle within some 30 steps whatever
// board the clock lays out; turning all four ways it could circle an open corner of the board to
// the end of the run.
INSTANTIATE_TEST_SUITE_P(Games, CollectionFrames,
                         testing::Values(GameRun{"Snake", 0, {KEY_UP, KEY_LEFT}},
                                         GameRun{"TetrominoDrop", 1, {KEY_SPACE, KEY_A, KEY_SPACE, KEY_D}},
                                         GameRun{"PillsViruses", 2, {KEY_SPACE}},
                                         GameRun{"BricksPaddle", 3, {KEY_SPACE, KEY_LEFT}}),
                         testsupport::caseName<GameRun>);

} // namespace
