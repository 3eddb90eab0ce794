#include "tests/soak/driver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>

#include "games/bricks/bricks.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "shell/canvas.h"
#include "shell/game_module.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/soak/invariants.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/spy_games.h"

using namespace bricks;
using namespace snake;
using namespace tetromino;

namespace
{
// ---- the driver's own randomness

// Each game draws from a stream of its own, so that one game's run does not depend on which
// other games ran before it in the same process.
RandomSource driverRandom(std::uint64_t seedValue, std::uint64_t stream)
{
    RandomSource random{};
    seed(random, seedValue ^ (0x9E3779B97F4A7C15ull * stream));
    return random;
}

bool chance(RandomSource &random, unsigned percent)
{
    return randomRange(random, 0, 100) < percent;
}

// Mostly 1 to 20 ms, now and then a frozen frame or a hitch; in a rough game also a stall of a
// second or a machine that slept for ten seconds. Steady games let a piloted player live long.
float frameTime(RandomSource &random, bool rough)
{
    const std::uint64_t roll = randomRange(random, 0, 1000);
    if (roll < 20) {
        return 0;
    }
    if (roll < 40) {
        return 0.1f;
    }
    if (rough && roll < 45) {
        return 1;
    }
    if (rough && roll < 47) {
        return 10;
    }
    return 0.001f + static_cast<float>(randomRange(random, 0, 19001)) * 1e-6f;
}

// How busy the fingers are in one game: each key is tapped, pressed, held or released in about
// `percent` of the frames.
unsigned pickActivity(RandomSource &random)
{
    constexpr std::array<unsigned, 3> levels{1, 4, 12};
    return levels[randomRange(random, 0, levels.size())];
}

void scriptKeys(RandomSource &random, std::span<const int> keys, unsigned percent)
{
    for (const int key : keys) {
        const std::uint64_t roll = randomRange(random, 0, 100);
        if (roll < percent) {
            fake::tap(key);
        } else if (roll < 2 * percent) {
            fake::press(key);
        } else if (roll < 3 * percent) {
            fake::hold(key);
        } else if (roll < 5 * percent) {
            fake::release(key);
        }
    }
}

void releaseAll(std::span<const int> keys)
{
    for (const int key : keys) {
        fake::release(key);
    }
    fake::endFrame();
}

// Drawing goes nowhere: the recorder would keep every call of a million frames.
struct QuietStage {
    QuietStage()
    {
        fake::reset();
        fake::setRecording(false);
        buildUiFont();
    }
    ~QuietStage()
    {
        unloadUiFont();
        fake::reset();
    }
    QuietStage(const QuietStage &) = delete;
    QuietStage &operator=(const QuietStage &) = delete;
};

// How the game being played is played, drawn anew at each start.
struct Round {
    std::uint64_t frame = 0; // of this game, counted from its start
    unsigned activity = 0;
    bool piloted = false;
    bool rough = true;
};

// Starts a round: the last game's keys come up, and the new game's seed is drawn, then how it is
// played. Gives the seed.
std::uint64_t startRound(Round &round, SoakReport &report, RandomSource &random, std::span<const int> keys)
{
    releaseAll(keys);
    const std::uint64_t gameSeed = nextWord(random);
    ++report.games;
    round.frame = 0;
    round.activity = pickActivity(random);
    round.piloted = chance(random, 50);
    round.rough = chance(random, 50);
    return gameSeed;
}

// The next frame's length, and the keys of a scripted game. True when the game is piloted, so
// that its pilot chooses the keys instead.
bool nextFrame(Round &round, RandomSource &random, std::span<const int> keys)
{
    ++round.frame;
    fake::setFrameTime(frameTime(random, round.rough));
    if (!round.piloted) {
        scriptKeys(random, keys, round.activity);
    }
    return round.piloted;
}

bool broken(SoakReport &report, std::uint64_t gameFrame, std::string problem)
{
    if (problem.empty()) {
        return false;
    }
    report.problem = std::move(problem);
    report.gameFrame = gameFrame;
    return true;
}

std::string statsLine(const char *format, unsigned long long a, unsigned long long b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// ---- Snake

constexpr std::array<int, 4> ArrowKeys{KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};

bool snakeMayEnter(const SnakeState &state, int x, int y)
{
    if (x < 0 || y < 0 || x >= static_cast<int>(SnakeBoardSize) || y >= static_cast<int>(SnakeBoardSize)) {
        return false;
    }
    const auto code = static_cast<SnakeCell>(static_cast<unsigned>(state.grid[x][y]) & 3u);
    return code == SnakeCell::Empty || code == SnakeCell::Food;
}

int arrowFor(int dx, int dy)
{
    if (dx > 0) {
        return KEY_RIGHT;
    }
    if (dx < 0) {
        return KEY_LEFT;
    }
    return dy > 0 ? KEY_DOWN : KEY_UP;
}

// Steers so that the snake lives long enough to grow and to wrap its ring: a key taken at the
// next step governs the step after it, so the pilot looks two cells ahead, and it drifts toward
// the food when that is safe.
void pilotSnake(const SnakeState &state, RandomSource &random)
{
    if (!state.started) {
        fake::tap(ArrowKeys[randomRange(random, 0, ArrowKeys.size())]);
        return;
    }
    if (state.turns.count != 0) {
        return;
    }
    const int dx = state.direction.dx;
    const int dy = state.direction.dy;
    const int x1 = state.head.x + dx;
    const int y1 = state.head.y + dy;
    if (!snakeMayEnter(state, x1, y1)) {
        return; // too late to turn
    }
    int foodX = x1;
    int foodY = y1;
    for (int x = 1; x + 1 < static_cast<int>(SnakeBoardSize); ++x) {
        for (int y = 1; y + 1 < static_cast<int>(SnakeBoardSize); ++y) {
            if ((static_cast<unsigned>(state.grid[x][y]) & 3u) == static_cast<unsigned>(SnakeCell::Food)) {
                foodX = x;
                foodY = y;
            }
        }
    }
    // The two sides, the one toward the food first.
    std::array<std::array<int, 2>, 2> sides{};
    if (dx != 0) {
        const int towardFood = foodY < y1 ? -1 : 1;
        sides = {{{0, towardFood}, {0, -towardFood}}};
    } else {
        const int towardFood = foodX < x1 ? -1 : 1;
        sides = {{{towardFood, 0}, {-towardFood, 0}}};
    }
    const bool foodAside = dx != 0 ? foodY != y1 : foodX != x1;
    const bool aheadFree = snakeMayEnter(state, x1 + dx, y1 + dy);
    if (aheadFree && !(foodAside && chance(random, 30))) {
        return;
    }
    for (const auto &side : sides) {
        if (snakeMayEnter(state, x1 + side[0], y1 + side[1])) {
            fake::tap(arrowFor(side[0], side[1]));
            return;
        }
    }
}

// ---- Tetromino Drop

constexpr std::array<int, 6> TetrominoKeys{KEY_SPACE, KEY_A, KEY_D, KEY_LEFT, KEY_RIGHT, KEY_DOWN};

struct Placement {
    std::uint64_t rotation = 0;
    std::int16_t x = 0;
};

// The usual weighing of a stack: removed rows are good; height, holes and bumps are bad.
double rateWell(const tetromino::Well &well, unsigned removed)
{
    std::array<int, WellColumns> heights{};
    int holes = 0;
    for (int k = 0; k < WellColumns; ++k) {
        bool roof = false;
        for (int r = 0; r < WellRows; ++r) {
            const bool filled = (well[r] >> k & 1u) != 0;
            if (filled && !roof) {
                roof = true;
                heights[k] = WellRows - r;
            } else if (!filled && roof) {
                ++holes;
            }
        }
    }
    int total = 0;
    int bumps = 0;
    for (int k = 0; k < WellColumns; ++k) {
        total += heights[k];
        if (k > 0) {
            bumps += std::abs(heights[k] - heights[k - 1]);
        }
    }
    return 0.76 * removed - 0.51 * total - 0.36 * holes - 0.18 * bumps;
}

// Tries every rotation and column on copies of the state, through the game's own well operations.
Placement planPlacement(const TetrominoState &state)
{
    Placement best{state.rotation, state.x};
    double bestRating = -1e9;
    for (std::uint64_t rotation = 0; rotation < RotationCount; ++rotation) {
        for (std::int16_t x = WellLeftColumn - BoxSize; x <= WellRightColumn; ++x) {
            TetrominoState trial = state;
            trial.rotation = rotation;
            trial.x = x;
            computeBounds(trial);
            if (sideOverflow(trial) != 0 || collides(trial, trial.well)) {
                continue;
            }
            while (!fallBlocked(trial, trial.well)) {
                ++trial.y;
            }
            lockPiece(trial);
            const std::uint32_t rowsBefore = trial.rows;
            clearFullRows(trial);
            const double rating = rateWell(trial.well, trial.rows - rowsBefore);
            if (rating > bestRating) {
                bestRating = rating;
                best = Placement{rotation, x};
            }
        }
    }
    return best;
}

struct TetrominoPilot {
    bool planned = false;
    std::uint8_t pieceId = 0;
    Placement target;
    bool dropHard = true;
};

// Turns and moves the piece toward a planned place, then drops it; now and then the plan is a
// random place instead, so that stacks also grow and games end.
void pilotTetromino(const TetrominoState &state, TetrominoPilot &pilot, RandomSource &random)
{
    if (!state.started) {
        fake::tap(KEY_SPACE);
        return;
    }
    if (!pilot.planned || pilot.pieceId != state.piece.id) {
        pilot.planned = true;
        pilot.pieceId = state.piece.id;
        if (chance(random, 10)) {
            pilot.target = Placement{randomRange(random, 0, tetromino::RotationCount),
                                     static_cast<std::int16_t>(randomRange(random, 8, 21))};
        } else {
            pilot.target = planPlacement(state);
        }
        pilot.dropHard = chance(random, 70);
    }
    if (state.rotation != pilot.target.rotation) {
        fake::tap(KEY_D);
    } else if (state.x < pilot.target.x) {
        fake::tap(KEY_RIGHT);
    } else if (state.x > pilot.target.x) {
        fake::tap(KEY_LEFT);
    } else if (pilot.dropHard) {
        fake::tap(KEY_SPACE);
    } else {
        fake::hold(KEY_DOWN);
    }
}

// ---- Bricks & Paddle

constexpr std::array<int, 3> BricksKeys{KEY_LEFT, KEY_RIGHT, KEY_SPACE};

// Keeps the paddle under the ball, so that the ball stays in play long enough to reach the wall,
// meeting it off centre by an amount drawn at each bounce, so that the ball goes up at varied angles.
struct BricksPilot {
    float offset = 0;
    bool rising = false;
};

void pilotBricks(const BricksState &state, BricksPilot &pilot, RandomSource &random)
{
    if (!state.launched && chance(random, 5)) {
        fake::tap(KEY_SPACE);
    }
    const bool rising = std::sin(state.ball.angle) < 0;
    if (rising != pilot.rising) {
        pilot.rising = rising;
        pilot.offset = static_cast<float>(randomRange(random, 0, 57)) - 28;
    }
    const float paddleCentre = state.paddle.rect.x + state.paddle.rect.width * 0.5f + pilot.offset;
    const float ballCentre = state.ball.rect.x + state.ball.rect.width * 0.5f;
    fake::release(KEY_LEFT);
    fake::release(KEY_RIGHT);
    if (paddleCentre > ballCentre + 4) {
        fake::hold(KEY_LEFT);
    } else if (paddleCentre < ballCentre - 4) {
        fake::hold(KEY_RIGHT);
    }
}

// ---- the shell over spy games

constexpr std::array<int, 7> ShellKeys{KEY_UP, KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_ESCAPE, KEY_P, KEY_F};

} // namespace

SoakReport soakSnake(std::uint64_t seedValue, std::uint64_t frames)
{
    QuietStage stage;
    RandomSource random = driverRandom(seedValue, 1);
    SnakeState state{};
    SoakReport report;
    bool over = true;
    Round round;
    std::uint64_t longest = 0;
    std::uint64_t longestGame = 0;
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        report.frames = frame;
        if (over) {
            snakeInitWithSeed(state, startRound(round, report, random, ArrowKeys));
            if (broken(report, 0, snakeProblem(state, true))) {
                return report;
            }
        }
        if (nextFrame(round, random, ArrowKeys)) {
            pilotSnake(state, random);
        }
        over = snakeUpdate(state);
        snakeDraw(state);
        if (broken(report, round.frame, snakeProblem(state, !over))) {
            return report;
        }
        longest = std::max<std::uint64_t>(longest, state.length);
        longestGame = std::max(longestGame, round.frame);
        fake::endFrame();
    }
    report.stats = statsLine("longest snake %llu, longest game %llu frames", longest, longestGame);
    return report;
}

SoakReport soakTetromino(std::uint64_t seedValue, std::uint64_t frames)
{
    QuietStage stage;
    RandomSource random = driverRandom(seedValue, 2);
    TetrominoState state{};
    SoakReport report;
    bool over = true;
    Round round;
    TetrominoPilot pilot;
    std::uint64_t rows = 0;
    std::uint64_t mostRows = 0;
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        report.frames = frame;
        if (over) {
            tetrominoInitWithSeed(state, startRound(round, report, random, TetrominoKeys));
            pilot = TetrominoPilot{};
            if (broken(report, 0, tetrominoProblem(state))) {
                return report;
            }
        }
        if (nextFrame(round, random, TetrominoKeys)) {
            fake::release(KEY_DOWN);
            pilotTetromino(state, pilot, random);
        }
        const std::uint32_t rowsBefore = state.rows;
        over = tetrominoUpdate(state);
        tetrominoDraw(state);
        if (broken(report, round.frame, tetrominoProblem(state))) {
            return report;
        }
        rows += state.rows - rowsBefore;
        mostRows = std::max<std::uint64_t>(mostRows, state.rows);
        fake::endFrame();
    }
    report.stats = statsLine("%llu rows removed, at most %llu in one game", rows, mostRows);
    return report;
}

SoakReport soakBricks(std::uint64_t seedValue, std::uint64_t frames)
{
    QuietStage stage;
    RandomSource random = driverRandom(seedValue, 3);
    BricksState state{};
    SoakReport report;
    bool over = true;
    Round round;
    BricksPilot bricksPilot;
    std::uint64_t hits = 0;
    std::uint64_t cleared = 0;
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        report.frames = frame;
        if (over) {
            bricksInitWithSeed(state, startRound(round, report, random, BricksKeys));
        }
        if (nextFrame(round, random, BricksKeys)) {
            pilotBricks(state, bricksPilot, random);
        }
        const BricksBefore before = bricksBefore(state);
        over = bricksUpdate(state);
        bricksDraw(state);
        if (broken(report, round.frame, bricksProblem(state, before, over))) {
            return report;
        }
        for (std::size_t i = 0; i < BrickCount; ++i) {
            hits += before.hitPoints[i] - state.bricks[i].hitPoints;
        }
        if (over && state.lives > 0) {
            ++cleared;
        }
        fake::endFrame();
    }
    report.stats = statsLine("%llu brick hits, %llu walls cleared", hits, cleared);
    return report;
}

SoakReport soakShell(std::uint64_t seedValue, std::uint64_t frames)
{
    QuietStage stage;
    RandomSource random = driverRandom(seedValue, 5);
    // Lives of up to 30, endless, up to 3000 and up to 300 updates.
    testsupport::SpyGames spies;
    constexpr std::array<std::uint64_t, GameCount> LongestLives{30, 0, 3000, 300};
    for (std::size_t i = 0; i < GameCount; ++i) {
        spies.blocks[i].longestLife = LongestLives[i];
        spies.blocks[i].lives = &random;
    }
    std::array<testsupport::SpyGame, GameCount> &blocks = spies.blocks;
    const GameTable &games = spies.games;
    Canvas canvas = loadCanvas();
    Shell shell;
    SoakReport report;
    std::uint64_t quits = 0;
    std::uint64_t pauses = 0;
    int width = 768;
    int height = 816;
    unsigned keyPercent = 5;
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        report.frames = frame;
        if (chance(random, 1)) {
            keyPercent = static_cast<unsigned>(randomRange(random, 1, 16));
        }
        ShellInputs in{};
        for (const int key : ShellKeys) {
            if (chance(random, keyPercent)) {
                fake::tap(key);
                in.enter = in.enter || key == KEY_ENTER;
                in.space = in.space || key == KEY_SPACE;
                in.escape = in.escape || key == KEY_ESCAPE;
                in.p = in.p || key == KEY_P;
            }
        }
        if (randomRange(random, 0, 1000) < 5) {
            width = static_cast<int>(randomRange(random, 512, 4097));
            height = static_cast<int>(randomRange(random, 544, 4097));
            fake::setWindowSize(width, height);
        }
        if (chance(random, 10)) {
            fake::moveMouse(static_cast<float>(randomRange(random, 0, static_cast<std::uint64_t>(width) + 40)) - 20,
                            static_cast<float>(randomRange(random, 0, static_cast<std::uint64_t>(height) + 40)) - 20);
        }
        if (chance(random, 3)) {
            fake::clickMouse();
            in.click = true;
        }
        if (randomRange(random, 0, 1000) < 5) {
            fake::setFocused(false);
        } else if (chance(random, 5)) {
            fake::setFocused(true);
        }
        in.focused = IsWindowFocused();
        for (testsupport::SpyGame &block : blocks) {
            block.calls = {};
        }

        const ShellState from = shell.state;
        const GameModule *activeBefore = shell.activeGame;
        shellFrame(shell, games, canvas);

        const auto activeIndex = [&](const GameModule *module) {
            return module == nullptr ? GameCount : static_cast<std::size_t>(module - games.data());
        };
        const std::size_t active = activeIndex(from == ShellState::Menu ? shell.activeGame : activeBefore);
        in.gameEnded = active < GameCount && blocks[active].calls.updates != 0 && blocks[active].lastUpdateEnded;
        if (broken(report, frame, shellStateProblem(from, shell.state, in))) {
            return report;
        }
        std::string problem;
        for (std::size_t i = 0; i < GameCount && problem.empty(); ++i) {
            const testsupport::SpyCalls &calls = blocks[i].calls;
            const bool playing = from == ShellState::Playing && i == active;
            if (blocks[i].updatedAfterEnd) {
                problem = "a game was updated after it had ended";
            } else if (calls.updates != (playing ? 1 : 0) || calls.draws != calls.updates) {
                problem = "a game was updated or drawn outside its one Playing frame";
            } else if (calls.helpTexts != (from == ShellState::Paused && i == active ? 1 : 0)) {
                problem = "a help text was asked for outside the pause screen";
            } else if (calls.statusTexts != (from == ShellState::GameOver && i == active ? 1 : 0)) {
                problem = "a status text was asked for outside the game-over screen";
            } else if (calls.inits != 0 && from != ShellState::Menu) {
                problem = "a game was started outside the menu";
            }
        }
        if (problem.empty() && from == ShellState::Menu && shell.state == ShellState::Playing &&
            (active >= GameCount || blocks[active].calls.inits == 0)) {
            problem = "the shell went to Playing without starting the active game";
        }
        if (problem.empty() && shell.selectedRow >= GameCount) {
            problem = "the selected row is outside the menu";
        }
        if (problem.empty() && shell.quit != (from == ShellState::Menu && in.escape)) {
            problem = in.escape ? "Esc in the menu did not quit" : "the shell quit without Esc in the menu";
        }
        if (broken(report, frame, std::move(problem))) {
            return report;
        }
        if (from == ShellState::Menu && shell.state == ShellState::Playing) {
            ++report.games;
        }
        if (from == ShellState::Playing && shell.state == ShellState::Paused) {
            ++pauses;
        }
        if (shell.quit) {
            ++quits;
            shell = Shell{};
        }
    }
    unloadCanvas(canvas);
    report.stats = statsLine("%llu quits, %llu pauses", quits, pauses);
    return report;
}
