// The frame loop and its four states: menu, playing, game over, paused.
#pragma once

#include <cstdint>

#include "raylib.h"
#include "shell/canvas.h"
#include "shell/game_module.h"

enum class ShellState : std::uint8_t { Menu = 0, Playing = 1, GameOver = 2, Paused = 3 };

// What the loop keeps from one frame to the next.
struct Shell {
    ShellState state = ShellState::Menu;
    unsigned selectedRow = 0;
    const GameModule *activeGame = nullptr;
    Vector2 lastMenuMouse{0, 0};
    bool showFps = false;
    bool quit = false;
};

// Runs one whole frame: mouse mapping, the current state's step drawn on the canvas, presentation.
void shellFrame(Shell &shell, const GameTable &games, const Canvas &canvas);

// Start-up, the frame loop until a quit request, shutdown. Returns the process exit code.
int runShell(const GameTable &games);
