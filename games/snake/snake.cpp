#include "games/snake/snake.h"

#include <cmath>

#include "raylib.h"
#include "shell/canvas.h"
#include "shell/input.h"

using namespace snake;

namespace
{

constexpr std::uint16_t LastCell = SnakeBoardSize - 1; // the border row and column at the far side
constexpr std::uint64_t RingSize = SnakeInteriorCells;

// The pace law: the step interval falls from 0.15 s toward 0.05 s as the time played grows.
constexpr float FirstInterval = 0.15f;
constexpr float FastestInterval = 0.05f;
constexpr float IntervalRange = 0.15f - 0.05f; // a hair above 0.1f, which the pace is tuned to
constexpr float IntervalDecay = 0.0018f;       // per second of play

// The order in which a frame's arrow keys are looked at; the first pressed one is taken.
constexpr std::array<int, 4> TurnKeys{KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};

Heading headingOf(std::uint32_t key)
{
    switch (key) {
    case KEY_RIGHT:
        return Heading{1, 0};
    case KEY_LEFT:
        return Heading{-1, 0};
    case KEY_DOWN:
        return Heading{0, 1};
    default:
        return Heading{0, -1};
    }
}

bool opposite(Heading a, Heading b)
{
    return a.dx == -b.dx && a.dy == -b.dy;
}

// Unsigned 16-bit arithmetic, so that a step off the left or top edge lands beyond 31.
CellPos ahead(CellPos cell, Heading direction)
{
    return CellPos{static_cast<std::uint16_t>(cell.x + direction.dx),
                   static_cast<std::uint16_t>(cell.y + direction.dy)};
}

bool onBoard(CellPos cell)
{
    return cell.x <= LastCell && cell.y <= LastCell;
}

SnakeCell cellAt(const SnakeState &state, CellPos cell)
{
    return static_cast<SnakeCell>(static_cast<std::uint8_t>(state.grid[cell.x][cell.y]) & 3u);
}

void setCell(SnakeState &state, CellPos cell, SnakeCell code)
{
    state.grid[cell.x][cell.y] = code;
}

// The ring slot `back` segments behind the head. Unsigned wrap-around of headIndex - back would not
// be a multiple of 900, so the ring size is added before the subtraction.
std::uint64_t behindHead(const SnakeState &state, std::uint64_t back)
{
    return (state.headIndex + RingSize - back) % RingSize;
}

std::uint64_t tailIndex(const SnakeState &state)
{
    return behindHead(state, state.length - 1);
}

void drawCell(CellPos cell, Color color)
{
    DrawRectangle(CellSize * cell.x, CellSize * cell.y, CellSize, CellSize, color);
}

// A uniformly random Empty interior cell; there must be one (emptyCells > 0).
CellPos randomFreeCell(SnakeState &state)
{
    for (;;) {
        const auto x = static_cast<std::uint16_t>(randomRange(state.random, 1, LastCell));
        const auto y = static_cast<std::uint16_t>(randomRange(state.random, 1, LastCell));
        if (cellAt(state, CellPos{x, y}) == SnakeCell::Empty) {
            return CellPos{x, y};
        }
    }
}

void placeFood(SnakeState &state)
{
    setCell(state, randomFreeCell(state), SnakeCell::Food);
    --state.emptyCells;
}

// The head on `cell`, lengthened by `stretch` pixels in the direction of motion.
void drawHead(const SnakeState &state, CellPos cell, int stretch)
{
    const int x = CellSize * cell.x;
    const int y = CellSize * cell.y;
    const Heading d = state.direction;
    if (d.dx > 0) {
        DrawRectangle(x, y, CellSize + stretch, CellSize, DARKPURPLE);
    } else if (d.dx < 0) {
        DrawRectangle(x - stretch, y, CellSize + stretch, CellSize, DARKPURPLE);
    } else if (d.dy > 0) {
        DrawRectangle(x, y, CellSize, CellSize + stretch, DARKPURPLE);
    } else if (d.dy < 0) {
        DrawRectangle(x, y - stretch, CellSize, CellSize + stretch, DARKPURPLE);
    } else {
        DrawRectangle(x, y, CellSize, CellSize, DARKPURPLE);
    }
}

// The tail, shortened by `stretch` pixels toward the next segment.
void drawTail(const SnakeState &state, int stretch)
{
    const std::uint64_t t = tailIndex(state);
    const CellPos tail = state.body[t];
    const int x = CellSize * tail.x;
    const int y = CellSize * tail.y;
    // The tail will not move at the coming step, or has just stayed behind after a meal.
    if (state.ateFood || checkNextCell(state) == StepOutcome::Eat) {
        DrawRectangle(x, y, CellSize, CellSize, DARKPURPLE);
        return;
    }
    const CellPos next = state.body[(t + 1) % RingSize];
    if (next.x > tail.x) {
        DrawRectangle(x + stretch, y, CellSize - stretch, CellSize, DARKPURPLE);
    } else if (next.x < tail.x) {
        DrawRectangle(x, y, CellSize - stretch, CellSize, DARKPURPLE);
    } else if (next.y > tail.y) {
        DrawRectangle(x, y + stretch, CellSize, CellSize - stretch, DARKPURPLE);
    } else if (next.y < tail.y) {
        DrawRectangle(x, y, CellSize, CellSize - stretch, DARKPURPLE);
    } else {
        DrawRectangle(x, y, CellSize, CellSize, DARKPURPLE);
    }
}

} // namespace

namespace snake
{
void pushTurn(TurnQueue &turns, std::uint32_t key)
{
    if (turns.count < SnakeTurnQueueSize) {
        turns.keys[turns.count] = key;
        ++turns.count;
        return;
    }
    turns.keys[0] = turns.keys[1];
    turns.keys[1] = turns.keys[2];
    turns.keys[2] = key;
}

std::uint32_t popTurn(TurnQueue &turns)
{
    if (turns.count == 0) {
        return KEY_NULL;
    }
    const std::uint32_t key = turns.keys[0];
    turns.keys[0] = turns.keys[1];
    turns.keys[1] = turns.keys[2];
    --turns.count;
    return key;
}

StepOutcome checkNextCell(const SnakeState &state)
{
    const CellPos target = ahead(state.head, state.direction);
    if (!onBoard(target)) {
        return StepOutcome::Blocked;
    }
    switch (cellAt(state, target)) {
    case SnakeCell::Empty:
        return StepOutcome::Free;
    case SnakeCell::Food:
        return StepOutcome::Eat;
    default:
        return StepOutcome::Blocked;
    }
}
} // namespace snake

void snakeInit(SnakeState &state)
{
    snakeInitWithSeed(state, clockSeed());
}

void snakeInitWithSeed(SnakeState &state, std::uint64_t seedValue)
{
    state.turns.count = 0;
    state.points = 0;
    state.time = 0;
    state.stepProgress = 0;
    state.stepInterval = FirstInterval;
    state.stepSpeed = CellSize / FirstInterval;
    state.headOffset = Vector2{0, 0};
    state.length = 1;
    state.headIndex = 0;
    state.head = StartCell;
    state.body[0] = StartCell;
    state.ateFood = false;
    state.started = false;

    for (std::uint16_t x = 0; x <= LastCell; ++x) {
        for (std::uint16_t y = 0; y <= LastCell; ++y) {
            const bool border = x == 0 || x == LastCell || y == 0 || y == LastCell;
            setCell(state, CellPos{x, y}, border ? SnakeCell::Wall : SnakeCell::Empty);
        }
    }
    state.emptyCells = SnakeInteriorCells;

    seed(state.random, seedValue);

    // The snake's cell is not marked yet, so an obstacle may fall on it; the snake then replaces it.
    for (int i = 0; i < ObstacleCount; ++i) {
        setCell(state, randomFreeCell(state), SnakeCell::Wall);
        --state.emptyCells;
    }
    if (cellAt(state, StartCell) == SnakeCell::Empty) {
        --state.emptyCells;
    }
    setCell(state, StartCell, SnakeCell::Body);

    placeFood(state);
}

bool snakeUpdate(SnakeState &state)
{
    const float dt = GetFrameTime();

    for (const int key : TurnKeys) {
        if (input::pressed(key)) {
            pushTurn(state.turns, static_cast<std::uint32_t>(key));
            break;
        }
    }

    if (!state.started) {
        const std::uint32_t key = popTurn(state.turns);
        if (key != KEY_NULL) {
            state.direction = headingOf(key);
            state.started = true;
        }
        return false;
    }

    state.time += dt;
    state.stepProgress += dt;

    if (checkNextCell(state) == StepOutcome::Blocked) {
        state.headOffset = Vector2{0, 0};
    } else {
        state.headOffset.x += dt * state.stepSpeed * static_cast<float>(state.direction.dx);
        state.headOffset.y += dt * state.stepSpeed * static_cast<float>(state.direction.dy);
    }

    while (state.stepProgress > state.stepInterval) {
        state.stepProgress -= state.stepInterval;
        state.stepInterval = FastestInterval + IntervalRange * std::exp(-IntervalDecay * state.time);
        state.stepSpeed = CellSize / state.stepInterval;

        // The step goes where the snake was heading; a key taken now governs the next step.
        const CellPos target = ahead(state.head, state.direction);
        state.headOffset = Vector2{0, 0};

        const std::uint32_t key = popTurn(state.turns);
        if (key != KEY_NULL && !opposite(headingOf(key), state.direction)) {
            state.direction = headingOf(key);
        }

        // The tail has not moved yet, so running into its cell is running into the body.
        if (!onBoard(target)) {
            return true;
        }
        const SnakeCell met = cellAt(state, target);
        if (met == SnakeCell::Wall || met == SnakeCell::Body) {
            return true;
        }

        const bool eats = met == SnakeCell::Food;
        if (eats) {
            ++state.points;
        } else {
            // The head takes one Empty cell and the tail frees one: emptyCells stays the same.
            setCell(state, state.body[tailIndex(state)], SnakeCell::Empty);
        }

        state.headIndex = (state.headIndex + 1) % RingSize;
        state.body[state.headIndex] = target;
        state.head = target;
        state.ateFood = eats;
        setCell(state, target, SnakeCell::Body);

        if (eats) {
            ++state.length;
            // The snake fills the whole board: there is nowhere left for food, and nothing to win.
            if (state.emptyCells == 0) {
                return true;
            }
            placeFood(state); // after the head's cell became Body, so never under the head
        }
    }
    return false;
}

void snakeDraw(const SnakeState &state)
{
    const float along = state.direction.dx != 0 ? state.headOffset.x : state.headOffset.y;
    const int s = static_cast<int>(std::fabs(along));

    for (std::uint16_t x = 0; x <= LastCell; ++x) {
        for (std::uint16_t y = 0; y <= LastCell; ++y) {
            const SnakeCell code = cellAt(state, CellPos{x, y});
            if (code == SnakeCell::Wall) {
                drawCell(CellPos{x, y}, DARKGRAY);
            } else if (code == SnakeCell::Food) {
                drawCell(CellPos{x, y}, RED);
            }
        }
    }

    if (state.length == 1) {
        if (checkNextCell(state) == StepOutcome::Eat) {
            drawHead(state, state.head, s); // it grows into the food rather than leaving its cell
        } else {
            const int ox = static_cast<int>(state.headOffset.x);
            const int oy = static_cast<int>(state.headOffset.y);
            DrawRectangle(CellSize * state.head.x + ox, CellSize * state.head.y + oy, CellSize, CellSize, DARKPURPLE);
        }
    } else {
        drawTail(state, s);
        for (std::uint64_t k = 1; k + 1 < state.length; ++k) {
            drawCell(state.body[behindHead(state, k)], DARKPURPLE);
        }
        drawHead(state, state.body[state.headIndex], s);
    }

    drawCentredText(snakeStatusText(state), StatusLineY, StatusLineSize, RAYWHITE);
}

const char *snakeStatusText(const SnakeState &state)
{
    return TextFormat("Time: %.1f   Points: %i ", static_cast<double>(state.time), static_cast<int>(state.points));
}
