// Counts every operator new in a test binary, so that tests can show that a frame allocates nothing;
// and refuses large ones when asked, so that tests can show what happens when memory runs out.
#pragma once

#include <cstddef>

namespace testsupport
{
std::size_t allocationCount();
// While `bytes` is not 0, every operator new of at least `bytes` bytes fails as it does when memory
// has run out: std::bad_alloc, or null from the nothrow forms.
void refuseAllocationsFrom(std::size_t bytes);
} // namespace testsupport
