// The test's side of a virtual pad that the program sees as a real one: the Linux program's test
// build plays it on a virtual joystick that SDL sees (virtual_pad/hook.cpp), the Windows program
// reads it through XInput from a stand-in for xinput1_4.dll (tests/windows/xinput_stand_in.cpp).
// Both play, one a frame, the commands that the test writes into a file. Buttons are named as SDL
// names a game controller's: "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder",
// "dpup", "dpdown", "dpleft", "dpright".
#pragma once

#include <string>

namespace e2e
{

class VirtualPad
{
  public:
    VirtualPad(); // with no command yet
    ~VirtualPad();
    VirtualPad(const VirtualPad &) = delete;
    VirtualPad &operator=(const VirtualPad &) = delete;

    // The entry of the program's environment that names the file of commands.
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
    std::string commands_; // every one sent, which the file holds
};

} // namespace e2e
