// Where a frame waits on Windows: on a waitable timer until its deadline, on the performance
// counter's clock. A high-resolution timer wakes within a fraction of a millisecond where Windows
// has one (Windows 10 1803 and later); elsewhere the system timer runs at 1 ms while the window
// is open. There is no spin: frames are due at fixed steps from one another (core_frame.cpp), so a
// late wake-up shortens the next wait instead of lengthening every frame.
#include "compat/raylib/windows/windows_api.h"

#include "compat/raylib/platform.h"
#include "compat/raylib/windows/win32.h"

namespace
{
// Not named in every SDK's headers.
constexpr DWORD HighResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr double HundredNanosecondsPerSecond = 1e7;

struct Pacing {
    HANDLE timer = nullptr;
    bool periodRaised = false; // timeBeginPeriod(1) is in force
    double ticksPerSecond = 0;
};
Pacing pacing; // reset whole when the window closes

bool makeTimer()
{
    pacing.timer = CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimer, TIMER_ALL_ACCESS);
    if (pacing.timer == nullptr) {
        pacing.periodRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
        pacing.timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return pacing.timer != nullptr;
}
} // namespace

namespace win32
{
void releasePacing()
{
    if (pacing.timer != nullptr) {
        CloseHandle(pacing.timer);
    }
    if (pacing.periodRaised) {
        timeEndPeriod(1);
    }
    pacing = Pacing{};
}
} // namespace win32

namespace platform
{

double now()
{
    if (pacing.ticksPerSecond == 0) {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        pacing.ticksPerSecond = static_cast<double>(frequency.QuadPart);
    }
    LARGE_INTEGER ticks{};
    QueryPerformanceCounter(&ticks);
    return static_cast<double>(ticks.QuadPart) / pacing.ticksPerSecond;
}

void waitUntil(double deadline)
{
    // Windows' move or size loop paces the frames while it holds the window (events.cpp).
    if (win32::messagesHeld()) {
        return;
    }
    const double remaining = deadline - now();
    if (remaining <= 0 || (pacing.timer == nullptr && !makeTimer())) {
        return;
    }
    // A negative due time is relative, in units of 100 ns.
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(remaining * HundredNanosecondsPerSecond);
    if (SetWaitableTimer(pacing.timer, &due, 0, nullptr, nullptr, FALSE) != 0) {
        WaitForSingleObject(pacing.timer, INFINITE);
    }
}

} // namespace platform
