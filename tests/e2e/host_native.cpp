// The host of the desktop's end-to-end tests: the Linux program, started as it is, in a desktop
// with a window manager (Openbox).
#include "tests/e2e/x11_session.h"

namespace e2e
{

const Host &host()
{
    static const Host native{
        .program = VOSTRELIN_PROGRAM,
        .launcher = {},
        .environment = {},
        .windowTimeout = 10s,
        .slowdown = 1,
        .windowManager = true,
        .wineWindows = false,
    };
    return native;
}

} // namespace e2e
