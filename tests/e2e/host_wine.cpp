// The host of the Windows program's end-to-end tests: the exe under Wine, in the prefix that its
// suite makes once per run, on a bare display (Wine frames nothing there, and takes the focus when
// it is offered).
#include "tests/e2e/x11_session.h"

namespace e2e
{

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
    };
    return wine;
}

} // namespace e2e
