// The one loop that plays a game for the soak runs (driver.cpp) and for the fuzzers
// (fuzz/game_fuzzer.cpp): each game starts from a seed that the player gives, is updated and drawn
// once a frame with the keys and frame length that the player sets, is checked against its
// invariants (invariants.h) after its start and after every frame, and starts again whenever it
// ends. The loop stops at the first broken invariant.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "games/bricks/bricks.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "raylib.h"
#include "tests/soak/invariants.h"
#include "tests/support/fake_raylib.h"

// One game as the loop plays it: its seeded start, its frame, the keys it reads, and its
// invariants. `before` takes what the checks of a frame compare with, before the update; `over`
// says that the update ended the game.
template <typename State, typename Before> struct PlayedGame {
    const char *name;
    std::span<const int> keys;
    void (*start)(State &state, std::uint64_t seed);
    bool (*update)(State &state);
    void (*draw)(const State &state);
    Before (*before)(const State &state);
    std::string (*problem)(const State &state, const Before &before, bool over);
};

// For the games whose checks need nothing from before the update.
struct NothingBefore {
};
template <typename State> NothingBefore nothingBefore(const State & /*state*/)
{
    return {};
}

inline constexpr std::array<int, 4> SnakeKeys{KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
inline constexpr std::array<int, 6> TetrominoKeys{KEY_SPACE, KEY_A, KEY_D, KEY_LEFT, KEY_RIGHT, KEY_DOWN};
inline constexpr std::array<int, 3> BricksKeys{KEY_LEFT, KEY_RIGHT, KEY_SPACE};

inline constexpr PlayedGame<SnakeState, NothingBefore> SnakeGame{
    "snake",
    SnakeKeys,
    snakeInitWithSeed,
    snakeUpdate,
    snakeDraw,
    nothingBefore<SnakeState>,
    [](const SnakeState &state, const NothingBefore & /*before*/, bool over) { return snakeProblem(state, !over); }};

inline constexpr PlayedGame<TetrominoState, NothingBefore> TetrominoGame{
    "tetromino",
    TetrominoKeys,
    tetrominoInitWithSeed,
    tetrominoUpdate,
    tetrominoDraw,
    nothingBefore<TetrominoState>,
    [](const TetrominoState &state, const NothingBefore & /*before*/, bool /*over*/) {
        return tetrominoProblem(state);
    }};

inline constexpr PlayedGame<BricksState, BricksBefore> BricksGame{
    "bricks", BricksKeys, bricksInitWithSeed, bricksUpdate, bricksDraw, bricksBefore, bricksProblem};

// How far a loop went, and the first broken invariant.
struct PlayReport {
    std::uint64_t frames = 0;    // frames run, the failing one included
    std::uint64_t games = 0;     // games started
    std::string problem;         // empty when every frame kept the invariants
    std::uint64_t gameFrame = 0; // frame of the failing game, counted from its start (0: the start)

    // Keeps a check's finding and where it was made; true when there is one.
    bool broken(std::uint64_t frameOfGame, std::string found)
    {
        if (found.empty()) {
            return false;
        }
        problem = std::move(found);
        gameFrame = frameOfGame;
        return true;
    }
};

// Plays `frames` frames of `game` on `state`. The player gives each game's seed (startGame()), sets
// the keys and the length of each frame before its update (playFrame(state)), and is shown each
// frame that kept the invariants (frameDone(state, before, over, frame of the game)).
template <typename State, typename Before, typename Player>
PlayReport playGames(const PlayedGame<State, Before> &game, State &state, std::uint64_t frames, Player &player)
{
    PlayReport report;
    bool over = true;
    std::uint64_t gameFrame = 0;
    while (report.frames < frames) {
        ++report.frames;
        if (over) {
            game.start(state, player.startGame());
            ++report.games;
            gameFrame = 0;
            if (report.broken(0, game.problem(state, game.before(state), false))) {
                return report;
            }
        }
        ++gameFrame;
        player.playFrame(state);
        const Before before = game.before(state);
        over = game.update(state);
        game.draw(state);
        if (report.broken(gameFrame, game.problem(state, before, over))) {
            return report;
        }
        player.frameDone(state, before, over, gameFrame);
        fake::endFrame();
    }
    return report;
}
