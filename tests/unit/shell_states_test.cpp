/*
 * Runs the shell one frame at a time against a fake raylib and spy games, then checks the state it
 * reaches, the calls the games received and the order of what was drawn. A typical test brings the
 * shell into a state, sets keys, focus or a close request and runs a frame, so input has to be set
 * before the frame that is to read it. The call counts in blocks add up over a whole test, while
 * draw calls count from the last clearing. The RunShell tests go through the complete run instead
 * and compare window and texture events.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/canvas.h"
#include "shell/game_module.h"
#include "shell/shell.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/draw_calls.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/spy_games.h"
#include "tests/support/spy_shell.h"

namespace
{

using testsupport::caseName;
using testsupport::drawnLines;
using testsupport::Line;
using testsupport::sameColour;

// Adds two ways into a state to the spy shell: start goes through a real key press in the menu,
// and reach builds on start. A fatal assertion in either helper returns from that helper alone, so
// the calling test goes on and may report further failures.
class ShellFrames : public testsupport::SpyShell
{
  protected:
    // Starts a game with Enter from the menu; its first update comes with the next frame.
    void start(unsigned row)
    {
        // The row is set directly, so a selection left by earlier frames does not matter. The
        // shell must be in the menu at this point: on the game-over screen, for example, the same
        // Enter would only lead back to the menu.
        shell.selectedRow = row;
        fake::tap(KEY_ENTER);
        frame();
        ASSERT_EQ(shell.state, ShellState::Playing);
    }

    // Brings the shell into `state`, game 1 being the active one in every state but the menu.
    void reach(ShellState state)
    {
        if (state == ShellState::Menu) {
            return;
        }
        // Playing needs no further step, so in that state game 1 has had its init but no update
        // yet. The other two branches spend one more frame, which gives the game one update before
        // the screen changes.
        start(1);
        if (state == ShellState::GameOver) {
            blocks[1].endsOnUpdate = true;
            frame();
        } else if (state == ShellState::Paused) {
            fake::tap(KEY_P);
            frame();
        }
        ASSERT_EQ(shell.state, state);
    }
};

// Index of the first call recorded that satisfies `match`, or -1.
template <typename Match> long indexOf(Match match)
{
    // Positions count from the last clearCalls, so a test that asks about one frame clears the
    // record just before it. Comparing two positions tells which call was drawn first.
    const std::vector<fake::DrawCall> &calls = fake::calls();
    const auto found = std::find_if(calls.begin(), calls.end(), match);
    return found == calls.end() ? -1 : found - calls.begin();
}

// Tells a spy game's drawing from the shell's own by colour: the shell's strip is a black
// rectangle, the game's square a red one. A shell that drew red rectangles itself would make these
// checks meaningless.
bool isGameSquare(const fake::DrawCall &call)
{
    return call.kind == fake::Call::Rectangle && sameColour(call.color, RED);
}

// ---- starting a game from the menu

struct StartCase : testsupport::NamedCase {
    // The cases below fill these structs by position, the name of the base first and then the
    // fields as declared: StartCase{"Space", KEY_SPACE, 2} is key Space on row 2. Reordering
    // fields means reordering the cases too.
    int key;
    unsigned row;
};

class StartKey : public ShellFrames, public testing::WithParamInterface<StartCase>
{
};

TEST_P(StartKey, StartsTheSelectedGameWhoseFirstUpdateComesNextFrameWithoutThePress)
{
    const StartCase &c = GetParam();
    shell.selectedRow = c.row;
    frame();
    frame();
    EXPECT_EQ(gameCalls(), 0) << "menu frames call no game function";

    fake::press(c.key); // and held down from here on
    frame();
    EXPECT_EQ(shell.state, ShellState::Playing);
    EXPECT_EQ(shell.activeGame, &games[c.row]);
    EXPECT_EQ(blocks[c.row].calls.inits, 1);
    EXPECT_EQ(gameCalls(), 1) << "only init runs in the frame of the start";

    // This second frame brings the first update and draw. The key is still down, but its press
    // belonged to the frame before, so startKeySeen stays false; otherwise a game that acts on
    // Enter or Space would react to its own start.
    frame();
    EXPECT_EQ(blocks[c.row].calls.updates, 1);
    EXPECT_EQ(blocks[c.row].calls.draws, 1);
    EXPECT_FALSE(blocks[c.row].startKeySeen);
    EXPECT_EQ(blocks[c.row].calls.inits, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, StartKey,
                         testing::Values(StartCase{"Enter", KEY_ENTER, 0}, StartCase{"Space", KEY_SPACE, 2}),
                         caseName<StartCase>);

// ---- leaving the playing state: game over beats P, P beats focus loss, focus loss beats Esc

struct PlayingCase : testsupport::NamedCase {
    // The four inputs act in the same frame, so a case that sets several shows which one wins.
    // Note that focused is neutral when true, the others when false: OverWins has everything
    // against it and still expects GameOver.
    bool over;
    bool p;
    bool focused;
    bool esc;
    ShellState next;
};

class PlayingFrame : public ShellFrames, public testing::WithParamInterface<PlayingCase>
{
};

TEST_P(PlayingFrame, ChoosesTheNextStateAndStillDrawsTheGame)
{
    const PlayingCase &c = GetParam();
    start(1);
    // A first playing frame without input brings updates and draws to 1. The frame under test must
    // bring both to 2 whichever state follows, so leaving the game does not cut its last frame
    // short.
    frame();

    blocks[1].endsOnUpdate = c.over;
    if (c.p) {
        fake::tap(KEY_P);
    }
    if (c.esc) {
        fake::tap(KEY_ESCAPE);
    }
    fake::setFocused(c.focused);
    // Without this the square drawn by the previous frame would satisfy the check for the last
    // one.
    fake::clearCalls();
    frame();

    EXPECT_EQ(shell.state, c.next);
    EXPECT_FALSE(shell.quit);
    EXPECT_EQ(blocks[1].calls.updates, 2);
    EXPECT_EQ(blocks[1].calls.draws, 2);
    EXPECT_NE(indexOf(isGameSquare), -1) << "the game's last frame is drawn";
    EXPECT_EQ(blocks[1].calls.inits, 1);
    // Help and status texts belong to the next state's screen, which first shows one frame later.
    // A count above 0 here would mean that the shell switched screens in the middle of a frame.
    EXPECT_EQ(blocks[1].calls.helpTexts + blocks[1].calls.statusTexts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PlayingFrame,
    testing::Values(PlayingCase{"NothingKeepsPlaying", false, false, true, false, ShellState::Playing},
                    PlayingCase{"OverWins", true, true, false, true, ShellState::GameOver},
                    PlayingCase{"PBeatsFocusLossAndEsc", false, true, false, true, ShellState::Paused},
                    PlayingCase{"FocusLossBeatsEsc", false, false, false, true, ShellState::Paused},
                    PlayingCase{"PBeatsEsc", false, true, true, true, ShellState::Paused},
                    PlayingCase{"EscLeavesForTheMenu", false, false, true, true, ShellState::Menu}),
    caseName<PlayingCase>);

TEST_F(ShellFrames, EscLeavesTheGameWithoutQuittingAndTheNextStartIsFresh)
{
    start(3);
    fake::press(KEY_ESCAPE); // held down through the following frames
    frame();
    EXPECT_EQ(shell.state, ShellState::Menu);
    // Taken after the frame that left the game, so that frame's update and draw are already in it.
    // An equal count two frames later shows that the menu did not call into the game.
    const int callsWhenLeft = gameCalls();

    frame();
    frame();
    EXPECT_FALSE(shell.quit) << "the press that left the game is not new in the menu";
    EXPECT_EQ(shell.state, ShellState::Menu);
    EXPECT_EQ(gameCalls(), callsWhenLeft) << "leaving calls nothing in the game";

    fake::release(KEY_ESCAPE);
    start(3);
    // Starting the same game again runs init a second time, unlike resuming from the pause screen,
    // which keeps the count at 1.
    EXPECT_EQ(blocks[3].calls.inits, 2);
}

// ---- the game-over screen

struct GameOverCase : testsupport::NamedCase {
    int key;
    ShellState next;
};

class GameOverKey : public ShellFrames, public testing::WithParamInterface<GameOverCase>
{
};

// The frame in which the game ends still counts as play and gives the single update and draw. The
// three frames after it give three status texts, and the frame that reads the key shows the screen
// once more before the state changes, which makes four.
TEST_P(GameOverKey, ShowsOnlyTheStatusTextUntilEnterOrSpace)
{
    const GameOverCase &c = GetParam();
    start(2);
    blocks[2].endsOnUpdate = true;
    frame();
    ASSERT_EQ(shell.state, ShellState::GameOver);

    for (int i = 0; i < 3; ++i) {
        frame();
    }
    EXPECT_EQ(blocks[2].calls.statusTexts, 3);
    EXPECT_EQ(blocks[2].calls.updates, 1);
    EXPECT_EQ(blocks[2].calls.draws, 1);
    EXPECT_EQ(blocks[2].calls.helpTexts, 0);

    fake::press(c.key);
    frame();
    EXPECT_EQ(shell.state, c.next);
    EXPECT_FALSE(shell.quit);
    EXPECT_EQ(blocks[2].calls.statusTexts, 4);

    // The key is still down, but its press is over: back in the menu it starts nothing.
    frame();
    EXPECT_EQ(shell.state, c.next);
    // After Esc the game-over screen is still showing, so the number of status texts differs
    // between the cases by now. Inits and updates must stay at 1 in all of them.
    EXPECT_EQ(blocks[2].calls.inits, 1);
    EXPECT_EQ(blocks[2].calls.updates, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, GameOverKey,
                         testing::Values(GameOverCase{"Enter", KEY_ENTER, ShellState::Menu},
                                         GameOverCase{"Space", KEY_SPACE, ShellState::Menu},
                                         GameOverCase{"EscDoesNothing", KEY_ESCAPE, ShellState::GameOver}),
                         caseName<GameOverCase>);

// ---- the pause screen

struct ResumeCase : testsupport::NamedCase {
    int key;
};

class ResumeKey : public ShellFrames, public testing::WithParamInterface<ResumeCase>
{
};

// The first playing frame gives one update and the frame that reads P gives the second. The five
// paused frames then add five help texts, but no update or draw.
TEST_P(ResumeKey, PauseShowsOnlyTheHelpTextAndResumesWithoutInit)
{
    start(0);
    frame();
    fake::tap(KEY_P);
    frame();
    ASSERT_EQ(shell.state, ShellState::Paused);

    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(blocks[0].calls.helpTexts, 5);
    EXPECT_EQ(blocks[0].calls.updates, 2);
    EXPECT_EQ(blocks[0].calls.draws, 2);
    EXPECT_EQ(blocks[0].calls.statusTexts, 0);

    // The frame that reads the key only changes the state; the third update comes with the frame
    // after it. Esc must resume here and neither quit the program nor leave the game.
    fake::tap(GetParam().key);
    frame();
    EXPECT_EQ(shell.state, ShellState::Playing);
    EXPECT_FALSE(shell.quit);
    frame();
    EXPECT_EQ(blocks[0].calls.updates, 3);
    EXPECT_EQ(blocks[0].calls.draws, 3);
    EXPECT_EQ(blocks[0].calls.inits, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ResumeKey, testing::Values(ResumeCase{"P", KEY_P}, ResumeCase{"Esc", KEY_ESCAPE}),
                         caseName<ResumeCase>);

TEST_F(ShellFrames, FocusLossPausesAndRegainingItDoesNotResume)
{
    start(1);
    // Focus is gone before the game's first update, yet that frame still updates and draws once.
    // The pause screen takes over from the next frame.
    fake::setFocused(false);
    frame();
    EXPECT_EQ(shell.state, ShellState::Paused);
    EXPECT_EQ(blocks[1].calls.draws, 1);

    fake::setFocused(true);
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    EXPECT_EQ(shell.state, ShellState::Paused);
    EXPECT_EQ(blocks[1].calls.updates, 1);

    // Resumed in a window that has no focus, the game plays one frame and pauses again.
    fake::setFocused(false);
    fake::tap(KEY_P);
    // The frame that leaves the pause screen does not look at the focus, the playing frame after
    // it does. That one frame of play takes updates from 1 to 2.
    frame();
    EXPECT_EQ(shell.state, ShellState::Playing);
    frame();
    EXPECT_EQ(shell.state, ShellState::Paused);
    EXPECT_EQ(blocks[1].calls.updates, 2);
    EXPECT_EQ(blocks[1].calls.draws, 2);
}

// ---- what the game screens draw

TEST_F(ShellFrames, PlayingDrawsTheKeyHintBeforeTheGame)
{
    start(2);
    fake::clearCalls();
    frame();
    EXPECT_EQ(drawnLines(), (std::vector<Line>{{"[P] Pause & Help - [ESC] Main Menu", 527, 16, RAYWHITE}}));
    // A missing hint would give -1 and still be less than the game's position, so the order check
    // relies on the exact comparison of the drawn lines above.
    const long hint = indexOf([](const fake::DrawCall &call) { return call.kind == fake::Call::Text; });
    const long game = indexOf(isGameSquare);
    // This has to stop the test: the position is cast to an unsigned type below, where -1 would
    // become an index far past the end.
    ASSERT_NE(game, -1);
    EXPECT_LT(hint, game);
    EXPECT_EQ(fake::calls()[static_cast<std::size_t>(game)].rect.x, 2.0f) << "the active game's own drawing";
}

TEST_F(ShellFrames, GameOverScreenShowsTheStatusTextWithoutTheGame)
{
    start(3);
    blocks[3].endsOnUpdate = true;
    frame();
    // The frame that ended the game still drew its square, so the record is emptied before the
    // frame whose drawing is checked.
    fake::clearCalls();
    frame();
    // Each line starts where the one above it ends: 154 + 32 = 186, then 186 + 16 = 202. Changing
    // the size of one line moves the lines below it.
    EXPECT_EQ(drawnLines(), (std::vector<Line>{{"GAME OVER", 154, 32, BLACK},
                                               {"Delta: 40 points", 186, 16, BLACK},
                                               {"Press Enter to Continue", 202, 16, BLACK}}));
    EXPECT_EQ(indexOf(isGameSquare), -1);
}

TEST_F(ShellFrames, PauseScreenIsGreyWithTheStripOnTopAndTheHelpAsOneBlock)
{
    start(1);
    fake::tap(KEY_P);
    frame();
    fake::clearCalls();
    frame();

    // The help text is one entry with its line breaks inside, not one entry per line. It starts at
    // 202 + 16 = 218, directly under the resume hint.
    EXPECT_EQ(drawnLines(),
              (std::vector<Line>{{"PAUSED", 170, 32, RAYWHITE},
                                 {"[P] or [ESC] Resume", 202, 16, RAYWHITE},
                                 {"Bravo help\n[Left] Turn left\n[Right] Turn right", 218, 16, RAYWHITE}}));
    EXPECT_EQ(indexOf(isGameSquare), -1);

    const long grey = indexOf([](const fake::DrawCall &call) {
        return call.kind == fake::Call::ClearBackground && sameColour(call.color, DARKGRAY);
    });
    ASSERT_NE(grey, -1);
    const std::vector<fake::DrawCall> &calls = fake::calls();
    // The search starts at the grey clear, because a strip is already painted near the start of
    // the frame and the grey covers it. Finding that earlier one would prove nothing. The
    // rectangle spans y 512 to 544, the bottom of the canvas.
    const auto stripAfterGrey = std::find_if(calls.begin() + grey, calls.end(), [](const fake::DrawCall &call) {
        return call.kind == fake::Call::Rectangle && sameColour(call.color, BLACK) && call.rect.x == 0 &&
               call.rect.y == 512 && call.rect.width == 512 && call.rect.height == 32;
    });
    EXPECT_NE(stripAfterGrey, calls.end()) << "the black status strip stays visible over the grey";
    const long endOfCanvas =
        indexOf([](const fake::DrawCall &call) { return call.kind == fake::Call::EndTextureMode; });
    // The strip must come before the canvas is closed, or it would be drawn straight to the
    // window, outside the canvas and its scaling.
    EXPECT_LT(stripAfterGrey - calls.begin(), endOfCanvas);
}

// ---- what every state shares

struct StateCase : testsupport::NamedCase {
    ShellState state;
};

class EveryState : public ShellFrames, public testing::WithParamInterface<StateCase>
{
};

TEST_P(EveryState, FrameClearsTheCanvasPaintsTheStripAndPresentsIt)
{
    reach(GetParam().state);
    fake::clearCalls();
    frame();

    const std::vector<fake::DrawCall> &calls = fake::calls();
    // Guards the indexing from both ends: n is unsigned, so with fewer than five calls n - 5 would
    // wrap round to a huge index.
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(calls[0].kind, fake::Call::BeginTextureMode);
    EXPECT_EQ(calls[0].textureId, canvas.target.texture.id);
    EXPECT_EQ(calls[1].kind, fake::Call::ClearBackground);
    EXPECT_TRUE(sameColour(calls[1].color, RAYWHITE));
    EXPECT_EQ(calls[2].kind, fake::Call::Rectangle);
    EXPECT_TRUE(sameColour(calls[2].color, BLACK));
    EXPECT_EQ(calls[2].rect.y, 512.0f);
    EXPECT_EQ(calls[2].rect.height, 32.0f);

    const std::size_t n = calls.size();
    // The tail is counted from the end because the number of calls a screen makes in between
    // differs from state to state. The call at n - 3 is left open.
    EXPECT_EQ(calls[n - 5].kind, fake::Call::EndTextureMode);
    EXPECT_EQ(calls[n - 4].kind, fake::Call::BeginDrawing);
    EXPECT_EQ(calls[n - 2].kind, fake::Call::Texture);
    EXPECT_EQ(calls[n - 2].textureId, canvas.target.texture.id);
    EXPECT_EQ(calls[n - 1].kind, fake::Call::EndDrawing);
}

TEST_P(EveryState, CloseRequestQuitsAfterTheFrameIsShown)
{
    reach(GetParam().state);
    // Remembered because the states differ: reach leaves Playing with no update yet, while the
    // paused and finished games have had one. In Playing the closing frame must still add its
    // update and draw.
    const int updates = blocks[1].calls.updates;
    fake::requestClose();
    fake::clearCalls();
    frame();

    EXPECT_TRUE(shell.quit);
    EXPECT_EQ(shell.state, GetParam().state);
    ASSERT_FALSE(fake::calls().empty());
    EXPECT_EQ(fake::calls().back().kind, fake::Call::EndDrawing);
    if (GetParam().state == ShellState::Playing) {
        EXPECT_EQ(blocks[1].calls.updates, updates + 1);
        EXPECT_NE(indexOf(isGameSquare), -1);
    }
}

TEST_P(EveryState, FTogglesTheFrameCounterInTheCanvasCorner)
{
    reach(GetParam().state);
    // These are functions and not stored positions, since the record changes with each clearing
    // and frame; every call searches it afresh.
    const auto counter = [] {
        return indexOf([](const fake::DrawCall &call) { return call.kind == fake::Call::Fps; });
    };
    const auto endOfCanvas = [] {
        return indexOf([](const fake::DrawCall &call) { return call.kind == fake::Call::EndTextureMode; });
    };

    fake::clearCalls();
    frame();
    EXPECT_EQ(counter(), -1);

    fake::tap(KEY_F);
    fake::clearCalls();
    frame();
    ASSERT_NE(counter(), -1);
    const fake::DrawCall fps = fake::calls()[static_cast<std::size_t>(counter())];
    EXPECT_EQ(fps.from.x, 16.0f);
    EXPECT_EQ(fps.from.y, 0.0f);
    EXPECT_LT(counter(), endOfCanvas()) << "drawn on the canvas, so it scales with it";
    const std::vector<fake::DrawCall> &calls = fake::calls();
    // Searches backwards for the last clear that is not black. On the pause screen this is the
    // grey one that follows the first light clear, so a counter drawn between the two would be
    // caught as hidden.
    const auto lastClear = std::find_if(calls.rbegin(), calls.rend(), [](const fake::DrawCall &call) {
        return call.kind == fake::Call::ClearBackground && !sameColour(call.color, BLACK);
    });
    ASSERT_NE(lastClear, calls.rend());
    // Turns the reverse iterator into a forward position. With 10 calls and the clear at index 1,
    // rend() - lastClear is 2, and subtracting 1 gives 1.
    EXPECT_GT(counter(), calls.rend() - lastClear - 1) << "not hidden under the screen's background";
    EXPECT_EQ(fake::callsOf(fake::Call::Fps).size(), 1u);

    fake::clearCalls();
    frame();
    EXPECT_NE(counter(), -1) << "stays on without F";

    fake::tap(KEY_F);
    fake::clearCalls();
    frame();
    EXPECT_EQ(counter(), -1);
}

TEST_P(EveryState, F11TogglesFullscreenOncePerPressAndLeavesTheStateAlone)
{
    reach(GetParam().state);
    const auto toggles = [] {
        return std::count(fake::events().begin(), fake::events().end(), std::string("ToggleBorderlessWindowed"));
    };
    const auto before = toggles();
    // The held key comes first, to show that being down is not enough. It is released again so
    // that the tap below counts as a new press.
    fake::hold(KEY_F11);
    frame();
    EXPECT_EQ(toggles(), before) << "a key held since an earlier frame is no new press";
    fake::release(KEY_F11);

    fake::tap(KEY_F11);
    frame();
    EXPECT_EQ(toggles(), before + 1);
    EXPECT_EQ(shell.state, GetParam().state) << "no state reads F11";
    EXPECT_FALSE(shell.quit);
}

INSTANTIATE_TEST_SUITE_P(States, EveryState,
                         testing::Values(StateCase{"Menu", ShellState::Menu}, StateCase{"Playing", ShellState::Playing},
                                         StateCase{"GameOver", ShellState::GameOver},
                                         StateCase{"Paused", ShellState::Paused}),
                         caseName<StateCase>);

// ---- frames allocate nothing

TEST_F(ShellFrames, FramesAllocateNothing)
{
    // Recording draw calls appends to a growing list, whose own allocations would be counted
    // against the shell.
    fake::setRecording(false);
    frame(); // the first frame may set up what the later ones reuse

    const auto menuBefore = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i) {
        // The pointer sweeps over the rows; the keys move the selection.
        fake::moveMouse(384, static_cast<float>(150 + 2 * i));
        fake::tap(i % 2 == 0 ? KEY_DOWN : KEY_UP);
        frame();
    }
    EXPECT_EQ(testsupport::allocationCount(), menuBefore) << "menu";

    // Changes of state happen between the measured loops, and each count is read anew after them.
    // What a transition allocates is therefore not held against the frames.
    start(2);
    const auto playingBefore = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_EQ(testsupport::allocationCount(), playingBefore) << "playing";

    fake::tap(KEY_P);
    frame();
    const auto pausedBefore = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_EQ(testsupport::allocationCount(), pausedBefore) << "paused";

    // P resumes the game, since a paused game gets no update and could not end. The following
    // frame delivers the update that ends it.
    fake::tap(KEY_P);
    frame();
    blocks[2].endsOnUpdate = true;
    frame();
    const auto overBefore = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_EQ(testsupport::allocationCount(), overBefore) << "game over";
    // Confirms that the last loop really measured the game-over screen and that no frame left it.
    EXPECT_EQ(shell.state, ShellState::GameOver);
}

// ---- start-up and shutdown

// The whole run over the spy games: start-up, the frame loop, shutdown.
class RunShell : public testing::Test, protected testsupport::SpyGames
{
};

TEST_F(RunShell, OpensTheWindowRunsUntilCloseAndReleasesEverythingInReverse)
{
    fake::requestClose(); // read at the start of the first frame: one frame, then shutdown
    EXPECT_EQ(runShell(games), 0);

    const std::vector<fake::DrawCall> textures = fake::callsOf(fake::Call::Texture);
    ASSERT_EQ(textures.size(), 1u) << "exactly one frame shown";
    // The id is given out while the program runs, so it is read from the texture the frame showed
    // and put into the expected events.
    const std::string canvasId = std::to_string(textures[0].textureId);
    // The window opens at one and a half times the canvas: 512 x 1.5 = 768 and 544 x 1.5 = 816. An
    // exit key of 0 turns off raylib's own closing on Esc, a key the shell reads itself. The last
    // three events undo font, canvas and window in the reverse of the order they were made.
    EXPECT_EQ(fake::events(), (std::vector<std::string>{
                                  "SetConfigFlags(36)",
                                  "InitWindow(768,816,Vostrelin Game Collection I)",
                                  "SetWindowMinSize(512,544)",
                                  "SetExitKey(0)",
                                  "LoadRenderTexture(512,544)",
                                  "SetTextureFilter(" + canvasId + ",1)",
                                  "LoadTextureFromImage", // the font's atlas
                                  "SetTargetFPS(144)",
                                  "UnloadFont",
                                  "UnloadRenderTexture",
                                  "CloseWindow",
                              }));
    EXPECT_EQ(fake::targetFps(), 144);
    EXPECT_EQ(fake::liveTextures(), 0);
    EXPECT_EQ(gameCalls(), 0);
}

TEST_F(RunShell, AGameInPlayWhenTheWindowClosesGetsNoCallAtShutdown)
{
    fake::press(KEY_ENTER); // starts "Alpha" in the first frame
    blocks[0].requestsCloseOnUpdate = true;
    EXPECT_EQ(runShell(games), 0);

    // Frame 1 starts the game, frame 2 plays it and the window is asked to close, frame 3 is the
    // last one played; then nothing more.
    EXPECT_EQ(blocks[0].calls.inits, 1);
    EXPECT_EQ(blocks[0].calls.updates, 2);
    EXPECT_EQ(blocks[0].calls.draws, 2);
    // One init, two updates and two draws make five, so there is no room for a help text, a status
    // text or a call during shutdown.
    EXPECT_EQ(gameCalls(), 5);
    EXPECT_EQ(fake::callsOf(fake::Call::EndDrawing).size(), 3u);
    const std::vector<std::string> &events = fake::events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"UnloadFont", "UnloadRenderTexture", "CloseWindow"}));
    EXPECT_EQ(fake::liveTextures(), 0);
}

// What the start-up cannot do without: the program stops before its first frame with exit code 1
// and one line naming what failed, having released what it had made, in reverse.
struct StartUpFailure : testsupport::NamedCase {
    // Called with true to switch on one failure in the fake before the run starts.
    void (*fail)(bool);
    std::vector<std::string> events; // after InitWindow's
    const char *line;                // on the standard error, as a regular expression
};

class RunShellFailing : public RunShell, public testing::WithParamInterface<StartUpFailure>
{
};

TEST_P(RunShellFailing, StopsWithExitCodeOneAndOneLineNamingWhatFailed)
{
    const StartUpFailure &c = GetParam();
    c.fail(true);
    // Should a failure go unnoticed, the run would reach its frame loop; the close request then
    // ends it after one frame instead of leaving the test hanging.
    fake::requestClose();
    // The exit code and the error line are checked in a child process, which leaves this process's
    // event record untouched. The run is therefore repeated below to check its events.
    EXPECT_EXIT(std::exit(runShell(games)), testing::ExitedWithCode(1), c.line);

    EXPECT_EQ(runShell(games), 1);
    // Each case gets at least as far as InitWindow. NoWindow adds nothing to these two, not even
    // CloseWindow, as there is no window to close.
    std::vector<std::string> events{"SetConfigFlags(36)", "InitWindow(768,816,Vostrelin Game Collection I)"};
    events.insert(events.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(fake::events(), events);
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_EQ(fake::liveTextures(), 0);
    EXPECT_EQ(gameCalls(), 0);
}

// The patterns are anchored at both ends, so any additional output on the standard error fails the
// case. In NoCanvas the texture id is 0 and no UnloadRenderTexture follows, whereas NoFontTexture
// has a canvas, with id 2, and must release it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunShellFailing,
    testing::Values(
        StartUpFailure{
            "NoWindow",
            fake::failWindowCreation,
            {},
            "^Vostrelin Game Collection I: cannot open a window \\(no display or no usable video driver\\)\n$"},
        StartUpFailure{
            "NoCanvas",
            fake::failRenderTextureLoad,
            {"SetWindowMinSize(512,544)", "SetExitKey(0)", "LoadRenderTexture(512,544)", "SetTextureFilter(0,1)",
             "CloseWindow"},
            "^Vostrelin Game Collection I: cannot make the canvas \\(a render texture of 512 x 544 pixels\\)\n$"},
        StartUpFailure{"NoFontTexture",
                       fake::failTextureLoad,
                       {"SetWindowMinSize(512,544)", "SetExitKey(0)", "LoadRenderTexture(512,544)",
                        "SetTextureFilter(2,1)", "LoadTextureFromImage", "UnloadFont", "UnloadRenderTexture",
                        "CloseWindow"},
                       "^Vostrelin Game Collection I: cannot make the font's atlas into a texture\n$"}),
    caseName<StartUpFailure>);

} // namespace
