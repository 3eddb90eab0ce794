// The canvas's and the games' geometry, as the program's own headers give it, for the harnesses'
// readers of the pictures (e2e_canvas.h and the games' cases; the web suite's copy is written from
// these by tests/web/game_layout_json.cpp). The headers themselves cannot be included beside
// Xlib's, as both name a type Font: game_layout.cpp includes them and hands their values on.
#pragma once

namespace e2e::layout
{

// The canvas (shell/canvas.h): its size, the square play area at its top, and the line where
// every game writes its status.
extern const int CanvasWidth;
extern const int CanvasHeight;
extern const int PlayAreaSize;
extern const float StatusLineY;
extern const float StatusLineSize;

// The board games' cells: Snake's board and Tetromino Drop's well lie on one grid of canvas cells,
// column 0 and row 0 at the top left of the play area.
extern const int CellSize;

// Snake (games/snake/snake.h): the board's cells across and down, its obstacles, and where the
// snake waits for the first arrow key.
extern const int SnakeBoardCells;
extern const int SnakeObstacles;
extern const int SnakeStartColumn;
extern const int SnakeStartRow;

// Tetromino Drop (games/tetromino/tetromino.h), in canvas cells: the well, a piece's box, where a
// piece comes in and where the next one is shown.
extern const int WellLeftColumn;
extern const int WellTopRow;
extern const int WellColumns;
extern const int WellRows;
extern const int PieceBoxSize;
extern const int SpawnColumn;
extern const int SpawnRow;
extern const int NextBoxColumn;
extern const int NextBoxRow;

// Bricks & Paddle (games/bricks/bricks.h), in canvas pixels.
struct Box {
    float x;
    float y;
    float width;
    float height;
};
extern const float Ceiling;
extern const int BrickColumns;
extern const int BrickRows;
extern const float WallLeft;
extern const float WallTop;
extern const float BrickPitchX;
extern const float BrickPitchY;
extern const float BrickWidth;
extern const float BrickHeight;
extern const Box PaddleStart;
extern const float AimMinX;
extern const float AimMaxX;
extern const Box BallRest;

} // namespace e2e::layout
