// Where a frame is paced on the desktop. The wait sleeps until shortly before the deadline and
// spins the rest: sleeping the whole way would overshoot by the scheduler's wake-up latency. How
// long "shortly" is comes from the wake-ups measured here, so a quiet machine spins for tens of
// microseconds and a busy one for as long as it needs.
#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "../platform.h"

namespace
{
constexpr int Wakeups = 64;              // how many late wake-ups the margin is taken from
constexpr std::size_t MarginRank = 48;   // the 75th percentile of them
constexpr double MinimumMargin = 30e-6;  // seconds
constexpr double MaximumMargin = 1.5e-3; // never spin longer than this
constexpr double Slack = 20e-6;

std::array<double, Wakeups> lateness{};
std::size_t nextLateness = 0;
double margin = 400e-6;
bool timerSlackSet = false;

timespec toTimespec(double seconds)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
    return t;
}

void learnLateness(double late)
{
    lateness[nextLateness] = late;
    nextLateness = (nextLateness + 1) % Wakeups;
    std::array<double, Wakeups> sorted = lateness;
    std::nth_element(sorted.begin(), sorted.begin() + MarginRank, sorted.end());
    margin = std::clamp(sorted[MarginRank] + Slack, MinimumMargin, MaximumMargin);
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
    const double wake = deadline - margin;
    if (now() < wake) {
        const timespec until = toTimespec(wake);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
            // interrupted by a signal: sleep on to the same instant
        }
        learnLateness(now() - wake);
    }
    while (now() < deadline) {
        // spin out the last fraction of a millisecond
    }
}

} // namespace platform
