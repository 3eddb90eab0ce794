/*
 * Keeps every command sent so far in memory and rewrites the whole list to a file on each send, so
 * a reader can find its place by counting lines.
 */
#include "tests/e2e/virtual_pad.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace e2e
{

VirtualPad::VirtualPad()
{
    static int count = 0;
    path_ = "/tmp/vostrelin-e2e-pad-" + std::to_string(getpid()) + "-" + std::to_string(count++);
    // A leftover file under a reused process id would otherwise be played as this pad's commands.
    std::remove(path_.c_str());
}

VirtualPad::~VirtualPad()
{
    std::remove(path_.c_str());
}

std::string VirtualPad::environment() const
{
    return "VOSTRELIN_VIRTUAL_PAD=" + path_;
}

void VirtualPad::attach()
{
    send("attach");
}

void VirtualPad::detach()
{
    send("detach");
}

void VirtualPad::press(const char *button)
{
    send(std::string("press ") + button);
}

void VirtualPad::release(const char *button)
{
    send(std::string("release ") + button);
}

void VirtualPad::tap(const char *button)
{
    press(button);
    release(button);
}

void VirtualPad::stick(float x, float y)
{
    char line[64];
    std::snprintf(line, sizeof line, "stick %.3f %.3f", static_cast<double>(x), static_cast<double>(y));
    send(line);
}

// The file is written anew and renamed into place, so that the program never reads it half
// written.
void VirtualPad::send(const std::string &line)
{
    // Earlier lines must stay: after two played commands, the hook skips two lines and plays the
    // third.
    commands_ += line + "\n";
    const std::string next = path_ + ".new";
    {
        // The inner scope closes the stream, flushing it before the rename.
        std::ofstream file(next, std::ios::binary | std::ios::trunc);
        file << commands_;
    }
    // After a failed rename the line stays in commands_, so the next send carries it too.
    if (std::rename(next.c_str(), path_.c_str()) != 0) {
        std::fprintf(stderr, "virtual pad: could not send \"%s\"\n", line.c_str());
    }
}

} // namespace e2e
