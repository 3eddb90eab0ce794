// The host of the Windows program's end-to-end tests: the exe under Wine, in the prefix that its
// suite makes once per run, on a bare display (Wine frames nothing there, and takes the focus when
// it is offered).
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/x11_internal.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{
// A process's state and start (clock ticks since boot), from its stat line; '?' for one that has gone.
struct ProcessStat {
    char state = '?';
    unsigned long long started = 0;
};

ProcessStat processStat(const std::string &folder)
{
    const std::string stat = readFile(folder + "/stat");
    // The fields after the command's name, which is in parentheses and may hold anything.
    const std::size_t end = stat.rfind(") ");
    if (end == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(end + 2));
    ProcessStat result;
    fields >> result.state;
    std::string skipped;
    for (int field = 4; field < 22; ++field) { // state is field 3 of the line, the start field 22
        fields >> skipped;
    }
    fields >> result.started;
    return fields ? result : ProcessStat{};
}

// Whether Wine's desktop of this prefix runs in a process that an earlier case started: one that
// began before this test process and is not yet a zombie.
bool earlierDesktopRuns()
{
    const ProcessStat self = processStat("/proc/self");
    const std::string prefix = "WINEPREFIX=" VOSTRELIN_WINEPREFIX;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string folder = entry.path().string();
        const std::string commandLine = readFile(folder + "/cmdline");
        if (!commandLine.substr(0, commandLine.find('\0')).ends_with("explorer.exe")) {
            continue;
        }
        const ProcessStat stat = processStat(folder);
        if (stat.state == '?' || stat.state == 'Z' || stat.started > self.started) {
            continue;
        }
        // Every entry of an environment ends with a null: one put before the first makes every
        // entry follow one.
        const std::string environment = '\0' + readFile(folder + "/environ");
        if (environment.find('\0' + prefix + '\0') != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Wine's desktop process belongs to the display of the program that started it, and ends once
// that display has gone. A program that starts on the next case's display (often under the same
// display number) while the last case's is still ending may find Wine's desktop going away under
// its first window.
void waitForEarlierDesktops()
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (earlierDesktopRuns() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(PollInterval);
    }
}
} // namespace

const Host &host()
{
    static const Host wine{
        .program = VOSTRELIN_PROGRAM,
        // A copy of the exe beside the stand-in for xinput1_4.dll, which Wine loads instead of its own.
        .padProgram = VOSTRELIN_PAD_PROGRAM,
        .padEnvironment = {"WINEDLLOVERRIDES=mscoree,mshtml=;xinput1_4=n"},
        .launcher = {VOSTRELIN_WINE},
        .environment = {"WINEPREFIX=" VOSTRELIN_WINEPREFIX, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="},
        // Wine starts its own services first.
        .windowTimeout = 30s,
        // Ending the exe ends Wine's own processes too, which a loaded machine can make take seconds.
        .exitTimeout = 15s,
        // A window that changed size is put again by Wine's GDI and its X11 driver, several times
        // slower than by SDL on a loaded machine: a picture of 3000 x 3000 pixels can take seconds.
        .slowdown = 3,
        .windowManager = false,
        .wineWindows = true,
        .settle = waitForEarlierDesktops,
    };
    return wine;
}

} // namespace e2e
