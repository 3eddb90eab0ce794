// Reading a screenshot in canvas coordinates, whatever the window size: the canvas is found where
// the letterbox puts it, and canvas pixels are looked up at their centres. The canvas's size and
// the games' cells are the program's own (game_layout.h).
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_layout.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{

class CanvasView
{
  public:
    explicit CanvasView(const Screenshot &shot) : shot_(shot)
    {
        scale_ = std::min(static_cast<float>(shot.width) / layout::CanvasWidth,
                          static_cast<float>(shot.height) / layout::CanvasHeight);
        x0_ = (static_cast<float>(shot.width) - layout::CanvasWidth * scale_) * 0.5f;
        y0_ = (static_cast<float>(shot.height) - layout::CanvasHeight * scale_) * 0.5f;
    }

    Rgb at(float x, float y) const
    {
        return shot_.at(static_cast<int>(x0_ + (x + 0.5f) * scale_), static_cast<int>(y0_ + (y + 0.5f) * scale_));
    }

    // Window pixels near `colour` inside the canvas rectangle [x0, x1) x [y0, y1).
    int count(float x0, float y0, float x1, float y1, Rgb colour, int tolerance = 6) const
    {
        return shot_.count(static_cast<int>(x0_ + x0 * scale_), static_cast<int>(y0_ + y0 * scale_),
                           static_cast<int>(x0_ + x1 * scale_), static_cast<int>(y0_ + y1 * scale_), colour, tolerance);
    }

    // How many of a 16 x 16 grid of sample points over the play area are near `colour`.
    int playAreaSamples(Rgb colour, int tolerance = 6) const
    {
        int n = 0;
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                n += near(at(static_cast<float>(16 + 32 * i), static_cast<float>(16 + 32 * j)), colour, tolerance) ? 1
                                                                                                                   : 0;
            }
        }
        return n;
    }

  private:
    const Screenshot &shot_;
    float scale_ = 1;
    float x0_ = 0;
    float y0_ = 0;
};

// Where the letterbox puts the canvas in a window of this size: its scale, and the window pixel of
// its top-left corner.
struct Letterbox {
    float scale;
    int left;
    int top;
};

inline Letterbox letterboxOf(int width, int height)
{
    const float scale =
        std::min(static_cast<float>(width) / layout::CanvasWidth, static_cast<float>(height) / layout::CanvasHeight);
    return Letterbox{scale, static_cast<int>((static_cast<float>(width) - layout::CanvasWidth * scale) / 2),
                     static_cast<int>((static_cast<float>(height) - layout::CanvasHeight * scale) / 2)};
}

// ---- the board games' cells (layout::CellSize), one grid over the play area

using Cells = std::vector<std::pair<int, int>>; // (column, row) of canvas cells, in reading order

// Whether canvas cell (column, row) shows `colour`, read at its centre, far from the smoothed edges.
inline bool cellShows(const CanvasView &view, int column, int row, Rgb colour)
{
    const int size = layout::CellSize;
    return near(view.at(static_cast<float>(size * column + size / 2), static_cast<float>(size * row + size / 2)),
                colour, 12);
}

// The cells of the block of `columns` x `rows` cells from (left, top) that show `colour`; the whole
// play area by default.
inline Cells cellsShowing(const Screenshot &shot, Rgb colour, int left = 0, int top = 0,
                          int columns = layout::PlayAreaSize / layout::CellSize,
                          int rows = layout::PlayAreaSize / layout::CellSize)
{
    const CanvasView view(shot);
    Cells cells;
    for (int r = top; r < top + rows; ++r) {
        for (int c = left; c < left + columns; ++c) {
            if (cellShows(view, c, r, colour)) {
                cells.emplace_back(c, r);
            }
        }
    }
    return cells;
}

// The text line that a game writes in the status strip, as drawn: which of its pixels are light.
// It changes from a game's prompt to its running status, and whenever the status does.
inline std::vector<bool> statusLine(const Screenshot &shot)
{
    const CanvasView view(shot);
    std::vector<bool> lit;
    const auto top = static_cast<int>(layout::StatusLineY);
    for (int y = top; y < top + static_cast<int>(layout::StatusLineSize); ++y) {
        for (int x = 0; x < layout::CanvasWidth; ++x) {
            lit.push_back(near(view.at(static_cast<float>(x), static_cast<float>(y)), tinted(245, 245, 245), 60));
        }
    }
    return lit;
}

// What is wrong with the place of a light canvas (the menu's, say) in `shot`, or nothing: across
// canvas row 300 the canvas's first and last columns are light, and black bars lie beside them
// where the window is wider than the canvas.
inline std::string letterboxProblems(const Screenshot &shot)
{
    const Letterbox box = letterboxOf(shot.width, shot.height);
    const int y = box.top + static_cast<int>(300 * box.scale);
    std::ostringstream problems;
    const auto expect = [&](int x, Rgb colour, const char *what) {
        if (!near(shot.at(x, y), colour)) {
            problems << what << " at (" << x << ", " << y << ") is " << describe(shot.at(x, y)) << "; ";
        }
    };
    expect(box.left + 2, tinted(245, 245, 245), "the canvas's left edge");
    expect(shot.width - box.left - 3, tinted(245, 245, 245), "the canvas's right edge");
    if (box.left > 2) {
        expect(box.left - 2, Rgb{0, 0, 0}, "the left bar");
        expect(shot.width - box.left + 1, Rgb{0, 0, 0}, "the right bar");
    }
    return problems.str();
}

// The menu row drawn in DARKPURPLE, or -1 when none is. Descenders of a row reach into the band
// of the row below, so the row with the most purple wins.
inline int selectedRow(const Screenshot &shot)
{
    const CanvasView view(shot);
    int selected = -1;
    int most = 50;
    for (int row = 0; row < 4; ++row) {
        const auto top = static_cast<float>(128 + 32 * row);
        const int purple = view.count(0, top, 512, top + 32, tinted(112, 31, 126), 12);
        if (purple > most) {
            most = purple;
            selected = row;
        }
    }
    return selected;
}

// Walks the menu highlight to `row` with the arrow keys, each press waiting for its effect. The
// pointer is first parked above the rows: a test before may have left it resting over one, and
// the menu takes the row under a pointer that moved since its last frame.
inline bool selectMenuRow(Program &program, int row)
{
    program.movePointer(0, 0);
    Screenshot shot;
    if (!program.waitFor([](const Screenshot &s) { return selectedRow(s) >= 0; }, 5s, &shot)) {
        return false;
    }
    int current = selectedRow(shot);
    const bool down = (row - current + 4) % 4 <= 2;
    while (current != row) {
        current = (current + (down ? 1 : 3)) % 4;
        program.tap(down ? "Down" : "Up");
        if (!program.waitFor([current](const Screenshot &s) { return selectedRow(s) == current; })) {
            return false;
        }
    }
    return true;
}

// What each game shows from its first frame, told apart from the others' first pictures.

// Snake: dark grey walls at the board's corners around a board that is mostly free, where
// Tetromino Drop's dark grey surrounds a narrow light well.
inline bool showsSnakeBoard(const Screenshot &shot)
{
    const CanvasView view(shot);
    const Rgb wall = tinted(80, 80, 80);
    const float near0 = static_cast<float>(layout::CellSize) / 2;
    const float far0 = static_cast<float>(layout::SnakeBoardCells * layout::CellSize) - near0;
    return near(view.at(near0, near0), wall) && near(view.at(far0, near0), wall) && near(view.at(near0, far0), wall) &&
           near(view.at(far0, far0), wall) && view.playAreaSamples(tinted(245, 245, 245)) > 150;
}

// Tetromino Drop: the light well on dark grey.
inline bool showsWell(const Screenshot &shot)
{
    const CanvasView view(shot);
    const Rgb background = tinted(80, 80, 80);
    const Rgb well = tinted(245, 245, 245);
    const auto left = static_cast<float>(layout::WellLeftColumn * layout::CellSize);
    const auto right = static_cast<float>((layout::WellLeftColumn + layout::WellColumns) * layout::CellSize);
    const auto top = static_cast<float>(layout::WellTopRow * layout::CellSize);
    const auto bottom = static_cast<float>((layout::WellTopRow + layout::WellRows) * layout::CellSize);
    const float middleY = (top + bottom) / 2;
    const float someX = left + 24;
    const auto last = static_cast<float>(layout::PlayAreaSize - 5);
    // Inside the well's four corner cells, and just outside its four sides.
    return near(view.at(left + 4, top + 4), well) && near(view.at(right - 5, top + 4), well) &&
           near(view.at(left + 4, bottom - 5), well) && near(view.at(right - 5, bottom - 5), well) &&
           near(view.at(left - 5, middleY), background) && near(view.at(right + 4, middleY), background) &&
           near(view.at(someX, top - 5), background) && near(view.at(someX, bottom + 4), background) &&
           near(view.at(4, 4), background) && near(view.at(last, last), background);
}

// A game that draws nothing on the play area: Pills & Viruses.
inline bool showsEmptyPlayArea(const Screenshot &shot)
{
    return CanvasView(shot).playAreaSamples(tinted(245, 245, 245)) == 256;
}

// Bricks & Paddle: the black wall area above the light field, and the paddle's middle at its start.
inline bool showsBricksField(const Screenshot &shot)
{
    const CanvasView view(shot);
    const layout::Box paddle = layout::PaddleStart;
    const float restX = layout::BallRest.x + layout::BallRest.width / 2;
    return near(view.at(4, 4), Rgb{0, 0, 0}) &&
           near(view.at(static_cast<float>(layout::CanvasWidth - 5), layout::Ceiling - 4), Rgb{0, 0, 0}) &&
           near(view.at(4, layout::Ceiling + 4), tinted(245, 245, 245)) &&
           near(view.at(restX, paddle.y + paddle.height / 2), tinted(220, 180, 255), 12);
}

inline bool showsPauseScreen(const Screenshot &shot)
{
    return CanvasView(shot).playAreaSamples(tinted(80, 80, 80)) > 230;
}

// The shell's game-over screen: black "GAME OVER" over the game's status line on a plain RAYWHITE
// canvas, with none of the game's picture left at the corners of the play area.
inline bool showsGameOverScreen(const Screenshot &shot)
{
    const CanvasView view(shot);
    const Rgb white = tinted(245, 245, 245);
    const Rgb black{0, 0, 0};
    return view.count(0, 154, 512, 186, black, 30) > 300 && view.count(0, 188, 512, 202, black, 30) > 50 &&
           near(view.at(4, 4), white) && near(view.at(507, 4), white) && near(view.at(4, 507), white) &&
           near(view.at(507, 507), white) && view.playAreaSamples(white) > 230;
}

} // namespace e2e
