/*
 * Pins the random source to exact values, so that a seed keeps giving the same sequence. Seeding
 * fills four state words, and fillBytes and randomRange draw whole words from them through the
 * same steps as nextWord. Several tests therefore step a second source by hand from the same
 * state: if both then give the same next word, the tested call used exactly the expected number of
 * words.
 */
#include <array>
#include <cstdint>
#include <ostream>

#include <gtest/gtest.h>

#include "shell/random.h"

namespace
{

struct RangeCase {
    std::uint64_t lo;
    // Exclusive: the range 1 to 31 gives values from 1 to 30.
    std::uint64_t hi;
    std::array<std::uint64_t, 10> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RangeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RangeCase &c, std::ostream *out)
{
    *out << "randomRange(" << c.lo << ", " << c.hi << ")";
}

class RandomRangeFromSeedZero : public testing::TestWithParam<RangeCase>
{
};

TEST_P(RandomRangeFromSeedZero, GivesTheKnownSequence)
{
    const RangeCase &c = GetParam();
    RandomSource random{};
    seed(random, 0);
    for (std::uint64_t want : c.expected) {
        EXPECT_EQ(randomRange(random, c.lo, c.hi), want);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, RandomRangeFromSeedZero,
                         testing::Values(RangeCase{0, 7, {2, 2, 2, 0, 3, 0, 6, 5, 2, 0}},
                                         RangeCase{1, 31, {10, 12, 11, 1, 15, 1, 26, 26, 9, 3}}));

TEST(RandomSource, SeedZeroMatchesSplitMix64)
{
    RandomSource random{};
    seed(random, 0);
    // The four state words are the first four SplitMix64 outputs for seed 0, in order.
    EXPECT_EQ(random.s0, 0xE220A8397B1DCDAFu);
    EXPECT_EQ(random.s1, 0x6E789E6AA1B965F4u);
    EXPECT_EQ(random.s2, 0x06C45D188009454Fu);
    EXPECT_EQ(random.s3, 0xF88BB8A8724C81ECu);
}

TEST(RandomSource, OneByteFillKeepsTheLowestByteAndUsesAWholeWord)
{
    RandomSource random{};
    seed(random, 0);
    std::uint8_t byte = 0;
    fillBytes(random, &byte, 1);
    EXPECT_EQ(byte, 0xDF);

    RandomSource reference{};
    seed(reference, 0);
    // Skips the word that the one-byte fill took; its seven unused bytes are not kept for the next
    // fill.
    nextWord(reference);
    std::uint8_t next = 0;
    fillBytes(random, &next, 1);
    EXPECT_EQ(next, static_cast<std::uint8_t>(nextWord(reference)));
}

TEST(RandomSource, FillStoresWordsLowestByteFirstAndDropsTheTailsHighBytes)
{
    RandomSource random{};
    seed(random, 42);
    RandomSource reference = random;
    std::array<std::uint8_t, 11> buffer{};
    fillBytes(random, buffer.data(), buffer.size());

    std::uint64_t first = nextWord(reference);
    std::uint64_t second = nextWord(reference);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer[i], static_cast<std::uint8_t>(first >> (8 * i))) << i;
    }
    for (std::size_t i = 8; i < 11; ++i) {
        // The shift starts again at 0 for the second word: bytes 8, 9 and 10 are its bits 0 to 23,
        // and the upper 40 bits are dropped.
        EXPECT_EQ(buffer[i], static_cast<std::uint8_t>(second >> (8 * (i - 8)))) << i;
    }
    // Two words were used, no more.
    EXPECT_EQ(nextWord(random), nextWord(reference));
}

TEST(RandomSource, EmptyFillDrawsNothing)
{
    RandomSource random{};
    seed(random, 7);
    const RandomSource before = random;
    fillBytes(random, nullptr, 0);
    EXPECT_EQ(random.s0, before.s0);
    EXPECT_EQ(random.s3, before.s3);
}

TEST(RandomSource, RangeOfOneValueReturnsLoAndUsesOneDraw)
{
    RandomSource random{};
    seed(random, 99);
    RandomSource reference = random;
    for (std::uint64_t lo : {0u, 5u, 1000u}) {
        EXPECT_EQ(randomRange(random, lo, lo + 1), lo);
        // The answer can only be lo, yet the call still costs one word, so the reference takes one
        // too.
        nextWord(reference);
    }
    EXPECT_EQ(nextWord(random), nextWord(reference));
}

TEST(RandomSource, RangeStaysWithinBoundsAndReachesBothEnds)
{
    RandomSource random{};
    seed(random, clockSeed());
    std::array<int, 30> seen{};
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t v = randomRange(random, 1, 31);
        // These two stop the test at once because v - 1 is used as an index; a v of 0 would wrap
        // around to a huge one.
        ASSERT_GE(v, 1u);
        ASSERT_LT(v, 31u);
        ++seen[v - 1];
    }
    for (int count : seen) {
        // 3000 draws over 30 values average 100 a value, so with a uniform source a count of 0 is
        // practically impossible whatever the clock gave as seed.
        EXPECT_GT(count, 0);
    }
}

TEST(RandomSource, ClockSeedCountsNanosecondsSince1970)
{
    // 2020-01-01 in nanoseconds; any machine running this is later.
    EXPECT_GT(clockSeed(), 1577836800000000000u);
}

} // namespace
