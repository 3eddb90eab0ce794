#include "shell/random.h"

#include <chrono>

namespace
{
__extension__ using Product = unsigned __int128; // the full 128-bit product of two words

constexpr std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}
} // namespace

std::uint64_t clockSeed()
{
    // system_clock counts UTC since 1970; the cast keeps the low 64 bits of the nanoseconds.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void seed(RandomSource &random, std::uint64_t value)
{
    std::uint64_t z = value;
    std::uint64_t *words[] = {&random.s0, &random.s1, &random.s2, &random.s3};
    for (std::uint64_t *word : words) {
        z += 0x9E3779B97F4A7C15u;
        std::uint64_t r = z;
        r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9u;
        r = (r ^ (r >> 27)) * 0x94D049BB133111EBu;
        *word = r ^ (r >> 31);
    }
}

std::uint64_t nextWord(RandomSource &random)
{
    const std::uint64_t result = rotl(random.s0 + random.s3, 23) + random.s0;
    const std::uint64_t t = random.s1 << 17;
    random.s2 ^= random.s0;
    random.s3 ^= random.s1;
    random.s1 ^= random.s2;
    random.s0 ^= random.s3;
    random.s2 ^= t;
    random.s3 = rotl(random.s3, 45);
    return result;
}

void fillBytes(RandomSource &random, std::uint8_t *buffer, std::size_t length)
{
    std::size_t i = 0;
    // Whole words first, then one more word for the tail; its unused high bytes are dropped.
    while (i < length) {
        std::uint64_t word = nextWord(random);
        for (int b = 0; b < 8 && i < length; ++b, ++i) {
            buffer[i] = static_cast<std::uint8_t>(word);
            word >>= 8;
        }
    }
}

std::uint64_t randomRange(RandomSource &random, std::uint64_t lo, std::uint64_t hi)
{
    // Lemire's multiply-high: the high word of x * n is uniform once the few biased low words
    // below the threshold are redrawn. The division runs only in the rare case l < n.
    const std::uint64_t n = hi - lo;
    // Each try takes one whole word, straight from the generator: what an 8-byte fill read back
    // little-endian would give, without the bytes.
    std::uint64_t x = nextWord(random);
    Product m = static_cast<Product>(x) * n;
    auto l = static_cast<std::uint64_t>(m);
    if (l < n) {
        const std::uint64_t t = (0 - 2 * n) % n;
        while (l < t) {
            x = nextWord(random);
            m = static_cast<Product>(x) * n;
            l = static_cast<std::uint64_t>(m);
        }
    }
    return lo + static_cast<std::uint64_t>(m >> 64);
}
