// The whole collection as the program runs it: the shell's frames over the program's game table,
// every game played from the menu through play, pause and game over and started again. After the
// first frames, which may set up what later ones reuse, no frame may allocate.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shell/canvas.h"
#include "shell/game_module.h"
#include "shell/shell.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/seeded_games.h"

namespace
{

using testsupport::seededGameList;

// What a game shows of its state, so that two can be compared: what it draws, one line a call, and
// its help and status texts.
std::vector<std::string> pictureOf(const GameModule &game)
{
    fake::setRecording(true);
    fake::clearCalls();
    game.draw(game.state);
    std::vector<std::string> picture;
    for (const fake::DrawCall &c : fake::calls()) {
        char line[256];
        std::snprintf(line, sizeof line, "%d (%g %g %g %g) #%02x%02x%02x%02x (%g %g) (%g %g) %g %g %s",
                      static_cast<int>(c.kind), static_cast<double>(c.rect.x), static_cast<double>(c.rect.y),
                      static_cast<double>(c.rect.width), static_cast<double>(c.rect.height), c.color.r, c.color.g,
                      c.color.b, c.color.a, static_cast<double>(c.from.x), static_cast<double>(c.from.y),
                      static_cast<double>(c.to.x), static_cast<double>(c.to.y), static_cast<double>(c.thickness),
                      static_cast<double>(c.size), c.text.c_str());
        picture.emplace_back(line);
    }
    picture.emplace_back(game.helpText(game.state));
    picture.emplace_back(game.statusText(game.state));
    fake::clearCalls();
    fake::setRecording(false);
    return picture;
}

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
        shellFrame(shell, games, canvas);
        seen[static_cast<std::size_t>(shell.state)] = true;
    }

    const GameTable games = seededGameList();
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
    ASSERT_EQ(shell.activeGame, &games[run.row]) << "the frames play the game of the row";

    const auto before = testsupport::allocationCount();
    for (int i = 200; i < 6000; ++i) {
        frame(i);
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
    EXPECT_EQ(shell.activeGame, &games[run.row]);
    EXPECT_TRUE(seen[static_cast<std::size_t>(ShellState::Playing)]);
    EXPECT_TRUE(seen[static_cast<std::size_t>(ShellState::Paused)]);
    EXPECT_TRUE(seen[static_cast<std::size_t>(ShellState::Menu)]);
}

// Pills & Viruses never ends; the others reach their game-over screen, and Enter there and then in
// the menu starts them again: a new game, which draws as the first one drew at its start.
TEST_P(CollectionFrames, GamesThatEndReachGameOverAndStartAgain)
{
    const GameRun &run = GetParam();
    const GameModule &game = games[run.row];
    if (std::string_view(game.name) == "Pills & Viruses") {
        GTEST_SKIP() << "never ends";
    }
    shell.selectedRow = run.row;
    frame(0); // Enter: the game starts
    ASSERT_EQ(shell.state, ShellState::Playing);
    const std::vector<std::string> firstStart = pictureOf(game);

    constexpr int MaxFrames = 6000; // the seeded games end within some 2000 and start again within 100 more
    int i = 1;
    for (; i < MaxFrames && shell.state != ShellState::GameOver; ++i) {
        frame(i);
    }
    ASSERT_EQ(shell.state, ShellState::GameOver) << "after " << i << " frames";
    ASSERT_NE(pictureOf(game), firstStart) << "the game ended as it began";

    bool startedAgain = false;
    for (; i < MaxFrames && !startedAgain; ++i) {
        const ShellState from = shell.state;
        frame(i);
        startedAgain = from == ShellState::Menu && shell.state == ShellState::Playing;
    }
    ASSERT_TRUE(startedAgain) << "after " << i << " frames";
    EXPECT_EQ(shell.activeGame, &game);
    EXPECT_EQ(pictureOf(game), firstStart);
}

// Snake turns only up and left, so that it meets a wall or an obstacle within some 30 steps on any
// board; turning all four ways it could circle an open corner of the board to the end of the run.
INSTANTIATE_TEST_SUITE_P(Games, CollectionFrames,
                         testing::Values(GameRun{"Snake", 0, {KEY_UP, KEY_LEFT}},
                                         GameRun{"TetrominoDrop", 1, {KEY_SPACE, KEY_A, KEY_SPACE, KEY_D}},
                                         GameRun{"PillsViruses", 2, {KEY_SPACE}},
                                         GameRun{"BricksPaddle", 3, {KEY_SPACE, KEY_LEFT}}),
                         testsupport::caseName<GameRun>);

} // namespace
