// libFuzzer targets over each game's input stream. The fuzzer's bytes become a seed and then,
// two bytes a frame, the keys that go down or come up and the frame's length; after every frame
// the game's invariants (the soak test's checks) must hold. A game that ends starts again.
//
// Build and run (clang with libFuzzer, from Debian's clang and libclang-rt-14-dev):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DVOSTRELIN_FUZZ=ON -DVOSTRELIN_TESTS=OFF
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo
//   cmake --build build/fuzz -j2 --target fuzzers
//   build/fuzz/fuzz/fuzz_snake -max_total_time=300 build/fuzz/corpus-snake
// and likewise fuzz_tetromino and fuzz_bricks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/soak/invariants.h"
#include "tests/support/fake_raylib.h"

namespace
{

constexpr std::size_t MaxFrames = 4096; // longer inputs add nothing but time

// Reads the fuzzer's bytes in order; past the end every read gives 0.
class Input
{
  public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte()
    {
        return at_ < size_ ? data_[at_++] : 0;
    }

    std::uint64_t word()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = value << 8 | byte();
        }
        return value;
    }

    bool empty() const
    {
        return at_ >= size_;
    }

  private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Mostly ordinary frames of 1 to 20 ms, with the rare empty, slow, stalled and frozen ones.
float frameTime(std::uint8_t code)
{
    if (code < 240) {
        return static_cast<float>(1 + code % 20) / 1000.0f;
    }
    if (code < 248) {
        return 0.0f;
    }
    if (code < 252) {
        return 0.1f;
    }
    if (code < 255) {
        return 1.0f;
    }
    return 10.0f;
}

// Each set bit flips its key: up keys go down (a press), down keys come up.
template <std::size_t N> void flipKeys(std::uint8_t bits, const std::array<int, N> &keys)
{
    for (std::size_t i = 0; i < N && i < 8; ++i) {
        if ((bits >> i & 1u) == 0) {
            continue;
        }
        if (IsKeyDown(keys[i])) {
            fake::release(keys[i]);
        } else {
            fake::press(keys[i]);
        }
    }
}

[[noreturn]] void broken(const char *game, std::size_t frame, const std::string &problem)
{
    std::fprintf(stderr, "%s, frame %zu: invariant broken: %s\n", game, frame, problem.c_str());
    std::abort();
}

void freshMachine()
{
    fake::reset();
    fake::setRecording(false); // the games still draw every frame; nothing is kept
}

[[maybe_unused]] void fuzzSnake(Input &input)
{
    static SnakeState state;
    constexpr std::array<int, 4> keys{KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
    const std::uint64_t seedValue = input.word();
    snakeInitWithSeed(state, seedValue);
    for (std::size_t frame = 1; frame <= MaxFrames && !input.empty(); ++frame) {
        flipKeys(input.byte(), keys);
        fake::setFrameTime(frameTime(input.byte()));
        const bool over = snakeUpdate(state);
        snakeDraw(state);
        if (const std::string problem = snakeProblem(state, !over); !problem.empty()) {
            broken("snake", frame, problem);
        }
        fake::endFrame();
        if (over) {
            snakeInitWithSeed(state, seedValue + frame);
        }
    }
}

[[maybe_unused]] void fuzzTetromino(Input &input)
{
    static TetrominoState state;
    constexpr std::array<int, 6> keys{KEY_SPACE, KEY_A, KEY_D, KEY_LEFT, KEY_RIGHT, KEY_DOWN};
    const std::uint64_t seedValue = input.word();
    tetrominoInitWithSeed(state, seedValue);
    for (std::size_t frame = 1; frame <= MaxFrames && !input.empty(); ++frame) {
        flipKeys(input.byte(), keys);
        fake::setFrameTime(frameTime(input.byte()));
        const bool over = tetrominoUpdate(state);
        tetrominoDraw(state);
        if (const std::string problem = tetrominoProblem(state); !problem.empty()) {
            broken("tetromino", frame, problem);
        }
        fake::endFrame();
        if (over) {
            tetrominoInitWithSeed(state, seedValue + frame);
        }
    }
}

[[maybe_unused]] void fuzzBricks(Input &input)
{
    static BricksState state;
    constexpr std::array<int, 3> keys{KEY_LEFT, KEY_RIGHT, KEY_SPACE};
    const std::uint64_t seedValue = input.word();
    bricksInitWithSeed(state, seedValue);
    for (std::size_t frame = 1; frame <= MaxFrames && !input.empty(); ++frame) {
        flipKeys(input.byte(), keys);
        fake::setFrameTime(frameTime(input.byte()));
        const BricksBefore before = bricksBefore(state);
        const bool over = bricksUpdate(state);
        bricksDraw(state);
        if (const std::string problem = bricksProblem(state, before, over); !problem.empty()) {
            broken("bricks", frame, problem);
        }
        fake::endFrame();
        if (over) {
            bricksInitWithSeed(state, seedValue + frame);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    freshMachine();
    Input input(data, size);
#if defined(FUZZ_SNAKE)
    fuzzSnake(input);
#elif defined(FUZZ_TETROMINO)
    fuzzTetromino(input);
#elif defined(FUZZ_BRICKS)
    fuzzBricks(input);
#else
#error "choose the game with FUZZ_SNAKE, FUZZ_TETROMINO or FUZZ_BRICKS"
#endif
    return 0;
}
