// soak: plays the games and the shell for many frames with random keys, holds and frame times,
// restarting every game that ends, and checks each one's invariants after every frame. The same
// seed plays the same frames, so a reported frame can be replayed.
//
//   soak <snake|tetromino|bricks|shell|all> <frames per game> <seed>...
//
// CTest runs 10^4 frames per game with one seed, plain and sanitized. The long run, before a
// release or after a change to a game's rules (two or more seeds):
//
//   build/tests/soak snake 1000000 1 2 && build/tests/soak tetromino 1000000 1 2 &&
//   build/tests/soak bricks 1000000 1 2 && build/tests/soak shell 100000 1 2
//
// It exits with 1 and names the game, seed, frame and broken invariant on the first violation.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/soak/driver.h"

namespace
{
struct Target {
    const char *name;
    SoakReport (*run)(std::uint64_t seed, std::uint64_t frames);
};

constexpr Target Targets[] = {
    {"snake", soakSnake},
    {"tetromino", soakTetromino},
    {"bricks", soakBricks},
    {"shell", soakShell},
};

bool parseNumber(const char *text, std::uint64_t &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return text[0] != '\0' && text[0] != '-' && *end == '\0' && errno == 0;
}

int usage()
{
    std::fputs("usage: soak <snake|tetromino|bricks|shell|all> <frames per game> <seed>...\n", stderr);
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        return usage();
    }
    const std::string game = argv[1];
    bool known = game == "all";
    for (const Target &target : Targets) {
        known = known || game == target.name;
    }
    std::uint64_t frames = 0;
    if (!known || !parseNumber(argv[2], frames) || frames == 0) {
        return usage();
    }
    for (int i = 3; i < argc; ++i) {
        std::uint64_t seed = 0;
        if (!parseNumber(argv[i], seed)) {
            return usage();
        }
    }

    for (int i = 3; i < argc; ++i) {
        std::uint64_t seed = 0;
        parseNumber(argv[i], seed);
        for (const Target &target : Targets) {
            if (game != "all" && game != target.name) {
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            const SoakReport report = target.run(seed, frames);
            const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
            if (!report.problem.empty()) {
                std::fprintf(
                    stderr, "soak: %s, seed %llu, frame %llu (game %llu, its frame %llu): invariant broken: %s\n",
                    target.name, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(report.frames),
                    static_cast<unsigned long long>(report.games), static_cast<unsigned long long>(report.gameFrame),
                    report.problem.c_str());
                return 1;
            }
            std::printf("%-9s seed %llu: %llu frames, %llu games, %.2f s (%s)\n", target.name,
                        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(report.frames),
                        static_cast<unsigned long long>(report.games), taken.count(), report.stats.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
