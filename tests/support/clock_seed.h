// The seed a game's plain init took from the wall clock, found again, so that a test can show that
// the plain init is the init with a seed, fed with the clock's reading.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/random.h"

namespace testsupport
{

inline bool sameRandomSource(const RandomSource &a, const RandomSource &b)
{
    return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3;
}

// Runs `init` (which reads clockSeed once) between two readings of the clock, then replays
// `initWithSeed` on each reading in between, from the first on, until `same` finds the state it
// lays out equal to the one `init` laid out. Gives that reading; nothing when none matches, or
// when the next reading matches too, for then `same` cannot tell two games apart and the match
// proves nothing. The clock is read on this thread, so the reading that `init` took lies between
// the two; the search starts at the first because `init` reads the clock right after it is entered.
template <typename State, typename Same>
std::optional<std::uint64_t> clockSeedTakenBy(void (*init)(State &), void (*initWithSeed)(State &, std::uint64_t),
                                              Same same)
{
    State plain{};
    State seeded{};
    const std::uint64_t before = clockSeed();
    init(plain);
    const std::uint64_t after = clockSeed();
    for (std::uint64_t reading = before; reading <= after; ++reading) {
        initWithSeed(seeded, reading);
        if (same(plain, seeded)) {
            initWithSeed(seeded, reading + 1);
            return same(plain, seeded) ? std::nullopt : std::optional<std::uint64_t>(reading);
        }
    }
    return std::nullopt;
}

} // namespace testsupport
