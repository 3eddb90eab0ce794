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

std::string statsLine(const char *format, unsigned long long a, unsigned long long b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// ---- Snake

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
        fake::tap(SnakeKeys[randomRange(random, 0, SnakeKeys.size())]);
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

// ---- the soak's player, over the one loop of game_loop.h

// How the soak plays a game: at each start the last game's keys come up, and the new game's seed is
// drawn, then how busy the fingers are, whether a pilot steers and whether the frames are rough.
// `Soak` is the game's pilot and tally.
template <typename Soak> class SoakPlayer
{
  public:
    SoakPlayer(std::span<const int> keys, RandomSource random, Soak &soak) : keys_(keys), random_(random), soak_(soak)
    {
    }

    std::uint64_t startGame()
    {
        releaseAll(keys_);
        const std::uint64_t gameSeed = nextWord(random_);
        activity_ = pickActivity(random_);
        piloted_ = chance(random_, 50);
        rough_ = chance(random_, 50);
        soak_.start();
        return gameSeed;
    }

    template <typename State> void playFrame(const State &state)
    {
        fake::setFrameTime(frameTime(random_, rough_));
        if (piloted_) {
            soak_.steer(state, random_);
        } else {
            scriptKeys(random_, keys_, activity_);
        }
    }

    template <typename State, typename Before>
    void frameDone(const State &state, const Before &before, bool over, std::uint64_t gameFrame)
    {
        soak_.count(state, before, over, gameFrame);
    }

  private:
    std::span<const int> keys_;
    RandomSource random_;
    Soak &soak_;
    unsigned activity_ = 0;
    bool piloted_ = false;
    bool rough_ = true;
};

// One game's soak run; `stream` keeps its randomness apart from the other games'.
template <typename State, typename Before, typename Soak>
SoakReport soakGame(const PlayedGame<State, Before> &game, std::uint64_t seedValue, std::uint64_t stream,
                    std::uint64_t frames, Soak soak)
{
    QuietStage stage;
    State state{};
    SoakPlayer<Soak> player(game.keys, driverRandom(seedValue, stream), soak);
    SoakReport report{playGames(game, state, frames, player), {}};
    report.stats = soak.stats();
    return report;
}

// Snake in the soak: its pilot, and its tally of the longest snake and the longest game.
struct SnakeSoak {
    void start() {}
    void steer(const SnakeState &state, RandomSource &random)
    {
        pilotSnake(state, random);
    }
    void count(const SnakeState &state, NothingBefore /*before*/, bool /*over*/, std::uint64_t gameFrame)
    {
        longest = std::max<std::uint64_t>(longest, state.length);
        longestGame = std::max(longestGame, gameFrame);
    }
    std::string stats() const
    {
        return statsLine("longest snake %llu, longest game %llu frames", longest, longestGame);
    }

    std::uint64_t longest = 0;
    std::uint64_t longestGame = 0;
};

// Tetromino Drop in the soak: its pilot, new for every game, and its tally of the rows removed in
// all and in the best game.
struct TetrominoSoak {
    void start()
    {
        pilot = TetrominoPilot{};
        gameRows = 0;
    }
    void steer(const TetrominoState &state, RandomSource &random)
    {
        fake::release(KEY_DOWN);
        pilotTetromino(state, pilot, random);
    }
    void count(const TetrominoState &state, NothingBefore /*before*/, bool /*over*/, std::uint64_t /*gameFrame*/)
    {
        rows += state.rows - gameRows;
        gameRows = state.rows;
        mostRows = std::max<std::uint64_t>(mostRows, state.rows);
    }
    std::string stats() const
    {
        return statsLine("%llu rows removed, at most %llu in one game", rows, mostRows);
    }

    TetrominoPilot pilot;
    std::uint64_t rows = 0;
    std::uint64_t mostRows = 0;
    std::uint32_t gameRows = 0; // of the game being played, so far
};

// Bricks & Paddle in the soak: its pilot, whose aim carries over from one game to the next, and its
// tally of the hit points knocked off and the walls cleared.
struct BricksSoak {
    void start() {}
    void steer(const BricksState &state, RandomSource &random)
    {
        pilotBricks(state, pilot, random);
    }
    void count(const BricksState &state, const BricksBefore &before, bool over, std::uint64_t /*gameFrame*/)
    {
        for (std::size_t i = 0; i < BrickCount; ++i) {
            hits += before.hitPoints[i] - state.bricks[i].hitPoints;
        }
        cleared += over && state.lives > 0 ? 1 : 0;
    }
    std::string stats() const
    {
        return statsLine("%llu brick hits, %llu walls cleared", hits, cleared);
    }

    BricksPilot pilot;
    std::uint64_t hits = 0;
    std::uint64_t cleared = 0;
};

// ---- the shell over spy games

constexpr std::array<int, 7> ShellKeys{KEY_UP, KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_ESCAPE, KEY_P, KEY_F};

// The hands on the keyboard, the mouse and the window's edges: how busy they are, and the size they
// last gave the window.
struct ShellHands {
    unsigned keyPercent = 5;
    int width = 768;
    int height = 816;
};

// Scripts one frame's keys, window size, mouse and focus; gives what the shell's state table will
// see of them, but for `gameEnded`, which only the frame tells.
ShellInputs scriptShellFrame(ShellHands &hands, RandomSource &random)
{
    if (chance(random, 1)) {
        hands.keyPercent = static_cast<unsigned>(randomRange(random, 1, 16));
    }
    ShellInputs in{};
    for (const int key : ShellKeys) {
        if (chance(random, hands.keyPercent)) {
            fake::tap(key);
            in.enter = in.enter || key == KEY_ENTER;
            in.space = in.space || key == KEY_SPACE;
            in.escape = in.escape || key == KEY_ESCAPE;
            in.p = in.p || key == KEY_P;
        }
    }
    if (randomRange(random, 0, 1000) < 5) {
        hands.width = static_cast<int>(randomRange(random, 512, 4097));
        hands.height = static_cast<int>(randomRange(random, 544, 4097));
        fake::setWindowSize(hands.width, hands.height);
    }
    if (chance(random, 10)) {
        const auto x = static_cast<float>(randomRange(random, 0, static_cast<std::uint64_t>(hands.width) + 40));
        const auto y = static_cast<float>(randomRange(random, 0, static_cast<std::uint64_t>(hands.height) + 40));
        fake::moveMouse(x - 20, y - 20);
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
    return in;
}

// The menu row of the game that a frame begun in `from` was about: the one it started from the
// menu, or the one it went on with; GameCount for none.
std::size_t activeRow(ShellState from, const GameModule *activeBefore, const Shell &shell, const GameTable &games)
{
    const GameModule *module = from == ShellState::Menu ? shell.activeGame : activeBefore;
    return module == nullptr ? GameCount : static_cast<std::size_t>(module - games.data());
}

} // namespace

SoakReport soakSnake(std::uint64_t seedValue, std::uint64_t frames)
{
    return soakGame(SnakeGame, seedValue, 1, frames, SnakeSoak{});
}

SoakReport soakTetromino(std::uint64_t seedValue, std::uint64_t frames)
{
    return soakGame(TetrominoGame, seedValue, 2, frames, TetrominoSoak{});
}

SoakReport soakBricks(std::uint64_t seedValue, std::uint64_t frames)
{
    return soakGame(BricksGame, seedValue, 3, frames, BricksSoak{});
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
    Canvas canvas = loadCanvas();
    Shell shell;
    ShellHands hands;
    SoakReport report;
    std::uint64_t quits = 0;
    std::uint64_t pauses = 0;
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        report.frames = frame;
        ShellInputs in = scriptShellFrame(hands, random);
        for (testsupport::SpyGame &block : spies.blocks) {
            block.calls = {};
        }
        const ShellState from = shell.state;
        const GameModule *activeBefore = shell.activeGame;
        shellFrame(shell, spies.games, canvas);

        const std::size_t active = activeRow(from, activeBefore, shell, spies.games);
        in.gameEnded =
            active < GameCount && spies.blocks[active].calls.updates != 0 && spies.blocks[active].lastUpdateEnded;
        if (report.broken(frame, shellFrameProblem(from, shell, in, active, spies.blocks))) {
            break;
        }
        report.games += from == ShellState::Menu && shell.state == ShellState::Playing ? 1 : 0;
        pauses += from == ShellState::Playing && shell.state == ShellState::Paused ? 1 : 0;
        if (shell.quit) {
            ++quits;
            shell = Shell{};
        }
    }
    unloadCanvas(canvas);
    report.stats = statsLine("%llu quits, %llu pauses", quits, pauses);
    return report;
}
