// The host of the Windows program's end-to-end tests: the exe under Wine, in the prefix that its
// suite makes once per run, on a bare display (Wine frames nothing there, and takes the focus when
// it is offered).
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/x11_internal.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{
// The value of variable `name` in an environment whose every entry follows a null.
std::string variable(const std::string &environment, const std::string &name)
{
    const std::string key = '\0' + name + '=';
    const std::size_t at = environment.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + key.size();
    return environment.substr(start, environment.find('\0', start) - start);
}

// Whether Wine's desktop runs for this prefix on a display other than `display`, in a process that
// is not yet a zombie.
bool desktopRunsElsewhere(const std::string &display)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string folder = entry.path().string();
        const std::string stat = readFile(folder + "/stat");
        const std::size_t end = stat.rfind(") ");
        if (end == std::string::npos || stat.compare(end + 2, 1, "Z") == 0) {
            continue;
        }
        const std::string commandLine = readFile(folder + "/cmdline");
        if (!commandLine.substr(0, commandLine.find('\0')).ends_with("explorer.exe")) {
            continue;
        }
        const std::string environment = '\0' + readFile(folder + "/environ");
        if (variable(environment, "WINEPREFIX") == VOSTRELIN_WINEPREFIX &&
            variable(environment, "DISPLAY") != display) {
            return true;
        }
    }
    return false;
}

// Wine's desktop process belongs to the display of the program that started it, and ends once
// that display has gone. A program that starts on the next case's display while the last case's
// is still ending may find Wine's desktop going away under its first window.
void waitForEarlierDesktops(const std::string &display)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (desktopRunsElsewhere(display) && std::chrono::steady_clock::now() < deadline) {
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
