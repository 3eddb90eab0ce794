// A pad that SDL itself sees, for the end-to-end tests: linked only into the test build of the
// program (vostrelin_virtual_pad), never into the program that ships. The build wraps SDL_PumpEvents
// (the linker's --wrap), which the program calls once a frame: before it pumps, the hook takes one
// command from the file named by VOSTRELIN_VIRTUAL_PAD and plays it on a virtual joystick with a
// game controller's layout, which SDL then reports through its game-controller events like any
// pad, its hot plug included. One command a frame, so that every state a test sets is seen.
//
// Commands, one a line: "attach", "detach", "press <button>", "release <button>" with SDL's button
// names ("a", "b", "start", "dpup", ...), and "stick <x> <y>" for the left stick, from -1 to 1.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
struct Hook {
    int played = 0;  // lines of the file played
    int device = -1; // the virtual joystick's device index while attached
    SDL_Joystick *joystick = nullptr;
};
Hook hook;

Sint16 axisValue(float value)
{
    const float clamped = value < -1 ? -1 : (value > 1 ? 1 : value);
    return static_cast<Sint16>(clamped * SDL_JOYSTICK_AXIS_MAX);
}

void attach()
{
    if (hook.joystick != nullptr) {
        return;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual test pad";
    hook.device = SDL_JoystickAttachVirtualEx(&desc);
    hook.joystick = hook.device >= 0 ? SDL_JoystickOpen(hook.device) : nullptr;
    if (hook.joystick == nullptr) {
        std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
        return;
    }
    // The triggers released, as a pad's are at rest.
    SDL_JoystickSetVirtualAxis(hook.joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(hook.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
}

void detach()
{
    if (hook.joystick == nullptr) {
        return;
    }
    SDL_JoystickClose(hook.joystick);
    SDL_JoystickDetachVirtual(hook.device);
    hook.joystick = nullptr;
    hook.device = -1;
}

void play(const std::string &line)
{
    char word[32] = {};
    char name[32] = {};
    float x = 0;
    float y = 0;
    if (std::sscanf(line.c_str(), "%31s", word) != 1) {
        return;
    }
    const std::string command = word;
    if (command == "attach") {
        attach();
    } else if (command == "detach") {
        detach();
    } else if ((command == "press" || command == "release") && hook.joystick != nullptr &&
               std::sscanf(line.c_str(), "%*s %31s", name) == 1) {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
        SDL_JoystickSetVirtualButton(hook.joystick, button, command == "press" ? SDL_PRESSED : SDL_RELEASED);
    } else if (command == "stick" && hook.joystick != nullptr && std::sscanf(line.c_str(), "%*s %f %f", &x, &y) == 2) {
        SDL_JoystickSetVirtualAxis(hook.joystick, SDL_CONTROLLER_AXIS_LEFTX, axisValue(x));
        SDL_JoystickSetVirtualAxis(hook.joystick, SDL_CONTROLLER_AXIS_LEFTY, axisValue(y));
    } else {
        std::fprintf(stderr, "virtual pad: cannot play \"%s\"\n", line.c_str());
    }
}

// Plays the first whole line of the file that is not played yet, if there is one. The test
// renames each new version of the file into place, so that it is never read half written.
void playNextCommand()
{
    const char *path = std::getenv("VOSTRELIN_VIRTUAL_PAD");
    std::ifstream file(path != nullptr ? path : "");
    std::string line;
    for (int i = 0; i <= hook.played; ++i) {
        if (!std::getline(file, line) || file.eof()) {
            return; // no further line, or one without its end yet
        }
    }
    ++hook.played;
    play(line);
}
} // namespace

extern "C" void __real_SDL_PumpEvents(void);

extern "C" void __wrap_SDL_PumpEvents(void)
{
    playNextCommand();
    __real_SDL_PumpEvents();
}
