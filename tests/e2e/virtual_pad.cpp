#include "tests/e2e/virtual_pad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace e2e
{

std::string virtualPadProgramPath()
{
#ifdef VOSTRELIN_VIRTUAL_PAD_PROGRAM
    return VOSTRELIN_VIRTUAL_PAD_PROGRAM;
#else
    return "";
#endif
}

VirtualPad::VirtualPad()
{
    static int count = 0;
    path_ = "/tmp/vostrelin-e2e-pad-" + std::to_string(getpid()) + "-" + std::to_string(count++);
    std::remove(path_.c_str());
    mkfifo(path_.c_str(), 0600);
    // A program that has ended closes its end; a command sent after it must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
}

VirtualPad::~VirtualPad()
{
    if (fd_ >= 0) {
        close(fd_);
    }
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

// The program opens its end of the FIFO at its first frame; until then there is no reader.
void VirtualPad::send(const std::string &line)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (fd_ < 0 && std::chrono::steady_clock::now() < deadline) {
        fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd_ < 0 && errno == ENXIO) {
            std::this_thread::sleep_for(10ms);
        } else if (fd_ < 0) {
            break;
        }
    }
    const std::string whole = line + "\n";
    if (fd_ < 0 || write(fd_, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size())) {
        std::fprintf(stderr, "virtual pad: could not send \"%s\"\n", line.c_str());
    }
}

} // namespace e2e
