#include "compat/raylib/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
struct Fatal {
    void (*release)() = nullptr;
    compat::Allocator allocator = nullptr;
};
Fatal fatal;
} // namespace

namespace compat
{

void fail(const char *what)
{
    // The lines logged before it come first, whatever each stream's buffering.
    std::fflush(stdout);
    std::fprintf(stderr, "FATAL: %s\n", what);
    std::fflush(stderr);
    // Let go of once: a failure while the window is let go of ends the program at once.
    void (*release)() = fatal.release;
    fatal.release = nullptr;
    if (release != nullptr) {
        release();
    }
    std::exit(EXIT_FAILURE);
}

void outOfMemory(std::size_t bytes, const char *what)
{
    char line[160];
    std::snprintf(line, sizeof line, "cannot allocate %llu bytes for %s", static_cast<unsigned long long>(bytes), what);
    fail(line);
}

void setReleaseOnFailure(void (*release)())
{
    fatal.release = release;
}

void *allocate(std::size_t bytes, const char *what)
{
    // malloc(0) may give null with nothing wrong; a byte more is never missed.
    const std::size_t asked = bytes > 0 ? bytes : 1;
    void *memory = fatal.allocator != nullptr ? fatal.allocator(asked) : std::malloc(asked);
    if (memory == nullptr) {
        outOfMemory(bytes, what);
    }
    return memory;
}

void *allocateZeroed(std::size_t count, std::size_t size, const char *what)
{
    constexpr std::size_t Most = std::numeric_limits<std::size_t>::max();
    const bool fits = size == 0 || count <= Most / size;
    const std::size_t bytes = fits ? count * size : Most;
    void *memory = nullptr;
    if (fatal.allocator == nullptr) {
        // calloc, not malloc and a fill: fresh pages come zeroed and are not touched until used.
        memory = bytes > 0 ? std::calloc(count, size) : std::calloc(1, 1);
    } else if (fits) {
        memory = fatal.allocator(bytes > 0 ? bytes : 1);
        if (memory != nullptr) {
            std::memset(memory, 0, bytes);
        }
    }
    if (memory == nullptr) {
        outOfMemory(bytes, what);
    }
    return memory;
}

void setAllocator(Allocator allocator)
{
    fatal.allocator = allocator;
}

} // namespace compat
