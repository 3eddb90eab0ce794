// Writes the canvas's and the games' geometry (tests/e2e/game_layout.h, taken from the program's
// own headers) as JSON to the file named on the command line, for the readers of the web suite's
// pictures (support/games.mjs), which find it through VOSTRELIN_GAME_LAYOUT.
#include <cstdio>

#include "tests/e2e/game_layout.h"

namespace
{
using namespace e2e::layout;

// Writes one box as a member of the "bricks" object. The caller passes the text that follows the
// closing brace, a comma or nothing, because JSON allows no comma after the last member.
void box(std::FILE *out, const char *name, const Box &b, const char *after)
{
    std::fprintf(out, "    \"%s\": {\"x\": %g, \"y\": %g, \"width\": %g, \"height\": %g}%s\n", name,
                 static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.width),
                 static_cast<double>(b.height), after);
}

// Makes explicit the widening to double that a float undergoes as a variadic argument; %g then
// prints whole values without a fraction, 512.0 as 512.
double d(float value)
{
    return static_cast<double>(value);
}
} // namespace

// Exits with 2 on a wrong number of arguments and with 1 when the file cannot be opened or closed
// properly. An existing file is overwritten.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.json>\n", argv[0]);
        return 2;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::fprintf(out, "{\n");
    std::fprintf(out,
                 "  \"canvas\": {\"width\": %d, \"height\": %d, \"playArea\": %d, \"statusLineY\": %g, "
                 "\"statusLineSize\": %g},\n",
                 CanvasWidth, CanvasHeight, PlayAreaSize, d(StatusLineY), d(StatusLineSize));
    std::fprintf(out, "  \"cellSize\": %d,\n", CellSize);
    std::fprintf(out, "  \"snake\": {\"boardCells\": %d, \"obstacles\": %d, \"startColumn\": %d, \"startRow\": %d},\n",
                 SnakeBoardCells, SnakeObstacles, SnakeStartColumn, SnakeStartRow);
    // Arguments are matched to the names in the format by position alone, so a new member needs
    // its value at the same place in both.
    std::fprintf(
        out,
        "  \"tetromino\": {\"wellLeftColumn\": %d, \"wellTopRow\": %d, \"wellColumns\": %d, \"wellRows\": %d, "
        "\"boxSize\": %d, \"spawnColumn\": %d, \"spawnRow\": %d, \"nextBoxColumn\": %d, \"nextBoxRow\": %d},\n",
        WellLeftColumn, WellTopRow, WellColumns, WellRows, PieceBoxSize, SpawnColumn, SpawnRow, NextBoxColumn,
        NextBoxRow);
    std::fprintf(out, "  \"bricks\": {\n");
    std::fprintf(out,
                 "    \"ceiling\": %g, \"brickColumns\": %d, \"brickRows\": %d, \"wallLeft\": %g, \"wallTop\": %g,\n",
                 d(Ceiling), BrickColumns, BrickRows, d(WallLeft), d(WallTop));
    std::fprintf(out,
                 "    \"brickPitchX\": %g, \"brickPitchY\": %g, \"brickWidth\": %g, \"brickHeight\": %g, "
                 "\"aimMinX\": %g, \"aimMaxX\": %g,\n",
                 d(BrickPitchX), d(BrickPitchY), d(BrickWidth), d(BrickHeight), d(AimMinX), d(AimMaxX));
    box(out, "paddleStart", PaddleStart, ",");
    // Last member of "bricks", hence the empty ending.
    box(out, "ballRest", BallRest, "");
    std::fprintf(out, "  }\n}\n");
    // Output is buffered, so a full disk may show up only when fclose writes out the rest; its
    // result therefore decides the exit code.
    return std::fclose(out) == 0 ? 0 : 1;
}
