// The host of the desktop's end-to-end tests: the Linux program, started as it is, in a desktop
// with a window manager (Openbox).
#include "tests/e2e/x11_session.h"

namespace e2e
{

const Host &host()
{
#ifdef VOSTRELIN_VIRTUAL_PAD_PROGRAM
    static const std::string padProgram = VOSTRELIN_VIRTUAL_PAD_PROGRAM;
#else
    static const std::string padProgram; // a build over a system raylib has no SDL of its own to give a pad to
#endif
    static const Host native{
        .program = VOSTRELIN_PROGRAM,
        .padProgram = padProgram,
        .padEnvironment = {},
        .launcher = {},
        .environment = {},
        .windowTimeout = 10s,
        .exitTimeout = 5s,
        .slowdown = 1,
        .windowManager = true,
        .wineWindows = false,
        .settle = nullptr,
    };
    return native;
}

} // namespace e2e
