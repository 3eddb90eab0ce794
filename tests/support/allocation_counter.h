// Counts every operator new in a test binary, so that tests can show that a frame allocates nothing.
#pragma once

#include <cstddef>

namespace testsupport
{
std::size_t allocationCount();
} // namespace testsupport
