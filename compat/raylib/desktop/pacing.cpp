// Where a frame waits on the desktop: a sleep until its deadline, on the monotonic clock. There
// is no spin: frames are due at fixed steps from one another (core_frame.cpp), so a late wake-up
// shortens the next wait instead of lengthening every frame, and the median frame keeps the
// target exactly whatever the scheduler's latency.
#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

#include "compat/raylib/platform.h"

namespace
{
bool timerSlackSet = false;

timespec toTimespec(double seconds)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
    return t;
}
} // namespace

namespace platform
{

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void waitUntil(double deadline)
{
    if (!timerSlackSet) {
        // The kernel otherwise lets a sleeper wake up to 50 microseconds late to batch wake-ups.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        timerSlackSet = true;
    }
    const timespec until = toTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        // interrupted by a signal: sleep on to the same instant
    }
}

} // namespace platform
