// Where a frame is paced in the browser: nowhere here. A page cannot block, so the browser calls
// each frame (the shell hands its frame to emscripten's main loop at the target rate) and the
// backend only reads the clock.
#include <emscripten/emscripten.h>

#include "compat/raylib/platform.h"

namespace platform
{
double now()
{
    return emscripten_get_now() * 1e-3;
}

void waitUntil(double /*deadline*/) {}
} // namespace platform
