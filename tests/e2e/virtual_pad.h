// The test's side of the virtual pad of the program's test build (virtual_pad/hook.cpp): a FIFO
// that the program reads one command a frame from, and the pad's buttons and stick played through
// it. Buttons are named as SDL names a game controller's: "a", "b", "x", "y", "back", "start",
// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
#pragma once

#include <string>

namespace e2e
{

// The test build of the program, or an empty path where there is none (a build over a system
// raylib has no SDL of its own to give a pad to).
std::string virtualPadProgramPath();

class VirtualPad
{
  public:
    VirtualPad(); // makes the FIFO
    ~VirtualPad();
    VirtualPad(const VirtualPad &) = delete;
    VirtualPad &operator=(const VirtualPad &) = delete;

    // The entry of the program's environment that names the FIFO.
    std::string environment() const;

    // Plugs the pad in, or pulls it out, while the program runs.
    void attach();
    void detach();

    void press(const char *button);
    void release(const char *button);
    // Down for one frame of the program's, then up.
    void tap(const char *button);
    // The left stick, each axis from -1 to 1 (y downwards).
    void stick(float x, float y);

  private:
    void send(const std::string &line);

    std::string path_;
    int fd_ = -1;
};

} // namespace e2e
