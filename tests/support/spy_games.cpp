/*
 * Gives four scripted games the functions that a game table needs. A call made through the table
 * reaches its own block, where it is counted before the block's settings decide the result, while
 * starts are numbered by one counter that the blocks share.
 */
#include "tests/support/spy_games.h"

#include "raylib.h"
#include "shell/input.h"
#include "tests/support/fake_raylib.h"

namespace testsupport
{
namespace
{

void spyInit(SpyGame &game)
{
    ++game.calls.inits;
    game.startedAs = ++*game.startCount;
    game.ended = false;
    // Without a longest life the source is not touched, so lives may then stay null.
    game.updatesLeft = game.longestLife == 0 ? 0 : randomRange(*game.lives, 1, game.longestLife + 1);
}

bool spyUpdate(SpyGame &game)
{
    ++game.calls.updates;
    game.updatedAfterEnd = game.updatedAfterEnd || game.ended;
    game.startKeySeen = game.startKeySeen || input::pressed(KEY_ENTER) || input::pressed(KEY_SPACE);
    if (game.requestsCloseOnUpdate) {
        fake::requestClose();
    }
    // The test of ended stops the countdown at 0, where one more decrement would wrap the unsigned
    // count.
    const bool lifeOver = game.longestLife != 0 && !game.ended && --game.updatesLeft == 0;
    game.lastUpdateEnded = game.endsOnUpdate || lifeOver;
    game.ended = game.ended || game.lastUpdateEnded;
    return game.lastUpdateEnded;
}

// Its x names the game, so that its place among the frame's calls shows whose it is.
void spyDraw(SpyGame &game)
{
    ++game.calls.draws;
    DrawRectangle(static_cast<int>(game.row), 0, 8, 8, RED);
}

const char *spyHelpText(SpyGame &game)
{
    ++game.calls.helpTexts;
    return SpyHelpTexts[game.row];
}

const char *spyStatusText(SpyGame &game)
{
    ++game.calls.statusTexts;
    return SpyStatusTexts[game.row];
}

GameModule spyModule(SpyGame &game)
{
    return makeGameModule<spyInit, spyUpdate, spyDraw, spyHelpText, spyStatusText>(SpyNames[game.row], game);
}

} // namespace

SpyGames::SpyGames()
    : blocks{SpyGame{0}, SpyGame{1}, SpyGame{2}, SpyGame{3}}, games{spyModule(blocks[0]), spyModule(blocks[1]),
                                                                    spyModule(blocks[2]), spyModule(blocks[3])}
{
    // Starting a game goes through this pointer, so it has to be set before the table is used.
    for (SpyGame &block : blocks) {
        block.startCount = &startCount;
    }
}

int SpyGames::gameCalls() const
{
    int total = 0;
    for (const SpyGame &block : blocks) {
        total += block.calls.total();
    }
    return total;
}

} // namespace testsupport
