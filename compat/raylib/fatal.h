// What the backend cannot go on without. A failure that only the backend can see (memory for a
// font or a picture that is not to be had, a window whose picture cannot be shown) ends the
// program as raylib's fatal log ends it: one line on the standard error, "FATAL: " and what failed,
// and the exit status EXIT_FAILURE. What the backend holds of the window is let go of first.
#pragma once

#include <cstddef>

namespace compat
{

[[noreturn]] void fail(const char *what);
// fail() with "cannot allocate <bytes> bytes for <what>".
[[noreturn]] void outOfMemory(std::size_t bytes, const char *what);

// What fail() lets go of before the end: the open window (set while one is open, else nothing).
void setReleaseOnFailure(void (*release)());

// Memory from malloc, as raylib's images and font tables are (freed with std::free), never null:
// when none is to be had, outOfMemory() names `what`. allocateZeroed's is zeroed, as calloc's.
void *allocate(std::size_t bytes, const char *what);
void *allocateZeroed(std::size_t count, std::size_t size, const char *what);

// For tests: where allocate() and allocateZeroed() take their memory (nullptr: malloc). What an
// allocator gives must be freed by std::free; an allocator that gives nothing makes the allocation
// fail.
using Allocator = void *(*)(std::size_t bytes);
void setAllocator(Allocator allocator);

} // namespace compat
