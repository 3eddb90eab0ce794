// The record through which the shell drives a game, and the table of the four games.
#pragma once

#include <array>
#include <cstddef>

// A game is five free functions over one state block that the shell owns. The slots take the
// block untyped so that one table can hold every game; makeGameModule wraps the typed functions.
struct GameModule {
    const char *name;
    void *state;
    void (*init)(void *state);
    bool (*update)(void *state);
    void (*draw)(void *state);
    const char *(*helpText)(void *state);
    const char *(*statusText)(void *state);
};

inline constexpr std::size_t GameCount = 4;
using GameTable = std::array<GameModule, GameCount>;

// The four games in menu order; the index is the menu row.
extern const GameTable GameList;

// Builds a module record from a game's typed functions, e.g.
// makeGameModule<snakeInit, snakeUpdate, snakeDraw, snakeStatusText, snakeStatusText>("Snake", block).
template <auto Init, auto Update, auto Draw, auto HelpText, auto StatusText, typename State>
constexpr GameModule makeGameModule(const char *name, State &state)
{
    return GameModule{
        name,
        &state,
        [](void *s) { Init(*static_cast<State *>(s)); },
        [](void *s) -> bool { return Update(*static_cast<State *>(s)); },
        [](void *s) { Draw(*static_cast<State *>(s)); },
        [](void *s) -> const char * { return HelpText(*static_cast<State *>(s)); },
        [](void *s) -> const char * { return StatusText(*static_cast<State *>(s)); },
    };
}
