// libFuzzer targets over each game's input stream. The fuzzer's bytes become a seed and then,
// two bytes a frame, the keys that go down or come up and the frame's length. The game is played by
// the soak's loop (tests/soak/game_loop.h): its invariants must hold after its start and after
// every frame, and a game that ends starts again, with the seed plus the frames played.
//
// Build and run (clang with libFuzzer, from Debian's clang and libclang-rt-14-dev):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DVOSTRELIN_FUZZ=ON -DVOSTRELIN_TESTS=OFF
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo
//   cmake --build build/fuzz -j2 --target fuzzers
//   build/fuzz/fuzz/fuzz_snake -max_total_time=300 build/fuzz/corpus-snake
// and likewise fuzz_tetromino and fuzz_bricks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "tests/soak/game_loop.h"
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

    std::size_t left() const
    {
        return size_ - at_;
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
void flipKeys(std::uint8_t bits, std::span<const int> keys)
{
    for (std::size_t i = 0; i < keys.size() && i < 8; ++i) {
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

// The loop's player: the first eight bytes are the seed, then two bytes a frame (a last odd byte
// makes a frame too, its length read as 0).
class FuzzPlayer
{
  public:
    FuzzPlayer(Input &input, std::span<const int> keys) : input_(input), keys_(keys), seed_(input.word()) {}

    std::uint64_t frames() const
    {
        return std::min<std::uint64_t>(MaxFrames, (input_.left() + 1) / 2);
    }

    std::uint64_t startGame() const
    {
        return seed_ + played_;
    }

    void playFrame(const auto & /*state*/)
    {
        ++played_;
        flipKeys(input_.byte(), keys_);
        fake::setFrameTime(frameTime(input_.byte()));
    }

    void frameDone(const auto & /*state*/, const auto & /*before*/, bool /*over*/, std::uint64_t /*gameFrame*/) {}

  private:
    Input &input_;
    std::span<const int> keys_;
    std::uint64_t seed_;
    std::uint64_t played_ = 0;
};

template <typename State, typename Before> void fuzz(const PlayedGame<State, Before> &game, Input &input)
{
    static State state;
    fake::reset();
    fake::setRecording(false); // the games still draw every frame; nothing is kept
    FuzzPlayer player(input, game.keys);
    const PlayReport report = playGames(game, state, player.frames(), player);
    if (!report.problem.empty()) {
        std::fprintf(stderr, "%s, frame %llu: invariant broken: %s\n", game.name,
                     static_cast<unsigned long long>(report.frames), report.problem.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
#if defined(FUZZ_SNAKE)
    fuzz(SnakeGame, input);
#elif defined(FUZZ_TETROMINO)
    fuzz(TetrominoGame, input);
#elif defined(FUZZ_BRICKS)
    fuzz(BricksGame, input);
#else
#error "choose the game with FUZZ_SNAKE, FUZZ_TETROMINO or FUZZ_BRICKS"
#endif
    return 0;
}
