// Games for the shell's tests and its soak: each does only what its test sets and counts what the
// shell asks of it, so that a test can tell which game was called, when and how often.
#pragma once

#include <array>
#include <cstdint>

#include "shell/game_module.h"
#include "shell/random.h"

namespace testsupport
{

// By menu row: each game's title, help text and status text.
inline constexpr std::array<const char *, GameCount> SpyNames = {"Alpha", "Bravo", "Charlie", "Delta"};
inline constexpr std::array<const char *, GameCount> SpyHelpTexts = {
    "Alpha help\n[Up] Jump\n[Down] Duck", "Bravo help\n[Left] Turn left\n[Right] Turn right",
    "Charlie help\n[Space] Fire", "Delta help\n[A] Rotate"};
inline constexpr std::array<const char *, GameCount> SpyStatusTexts = {"Alpha: 10 points", "Bravo: 20 points",
                                                                       "Charlie: 30 points", "Delta: 40 points"};

// The shell's calls of one game's functions.
struct SpyCalls {
    int inits = 0;
    int updates = 0;
    int draws = 0;
    int helpTexts = 0;
    int statusTexts = 0;

    int total() const
    {
        return inits + updates + draws + helpTexts + statusTexts;
    }
};

struct SpyGame {
    unsigned row = 0; // its menu row; its draw is a RED 8 x 8 square at x = row, y = 0

    // What it does, set by the test.
    bool endsOnUpdate = false;          // every update reports the game over
    bool requestsCloseOnUpdate = false; // update asks the window to close, as a click on its close button would
    std::uint64_t longestLife = 0;      // when not 0, each start draws from `lives` how many updates it lasts,
    RandomSource *lives = nullptr;      // 1 to longestLife, and the last of them reports the game over

    // What the shell did.
    SpyCalls calls{};
    int startedAs = 0;             // 1 for the first start of any game of its table, 2 for the second, ...
    bool startKeySeen = false;     // an update was told that Enter or Space (or A) had just gone down
    bool lastUpdateEnded = false;  // what the last update returned
    bool updatedAfterEnd = false;  // an update came after one that had ended the game, without a start between
    bool ended = false;            // an update since the last start reported the game over
    std::uint64_t updatesLeft = 0; // of the life drawn at the last start
    int *startCount = nullptr;     // of its table
};

// Four spy games in a table, as the program's own list holds its four games. The table points at
// the blocks, so it is built in place and never copied.
struct SpyGames {
    SpyGames();
    SpyGames(const SpyGames &) = delete;
    SpyGames &operator=(const SpyGames &) = delete;

    int gameCalls() const; // of all four

    std::array<SpyGame, GameCount> blocks;
    GameTable games;
    int startCount = 0; // games started so far
};

} // namespace testsupport
