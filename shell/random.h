// The games' random source: xoshiro256++ seeded through SplitMix64, bit for bit reproducible.
#pragma once

#include <cstddef>
#include <cstdint>

struct RandomSource {
    std::uint64_t s0;
    std::uint64_t s1;
    std::uint64_t s2;
    std::uint64_t s3;
};

// UTC wall-clock time in nanoseconds since 1970, low 64 bits.
std::uint64_t clockSeed();

void seed(RandomSource &random, std::uint64_t value);
std::uint64_t nextWord(RandomSource &random);
void fillBytes(RandomSource &random, std::uint8_t *buffer, std::size_t length);

// Uniform in [lo, hi); the caller guarantees lo < hi.
std::uint64_t randomRange(RandomSource &random, std::uint64_t lo, std::uint64_t hi);
