// What the end-to-end harness's files share (x_server.cpp, program.cpp, input.cpp, pictures.cpp):
// starting and waiting for processes, and the X requests that the program's window, the window
// manager and other clients need. Not for the tests themselves: they use x11_session.h.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/x11_session.h"

namespace e2e
{

constexpr const char *WindowTitle = "Vostrelin Game Collection I";
constexpr auto PollInterval = 15ms;

// ---- processes (program.cpp)

std::vector<std::string> currentEnvironment();
// Sets "NAME=value" in `environment`, replacing the variable's earlier value.
void setVariable(std::vector<std::string> &environment, const std::string &entry);
// A fresh path in /tmp, unique to this test binary.
std::string temporaryPath(const char *stem);
// Starts `command` (an executable and its arguments) with the environment given and its output
// sent to files; returns its process id.
int spawn(const std::vector<std::string> &command, const std::vector<std::string> &environment,
          const std::string &stdoutPath, const std::string &stderrPath);
std::string readFile(const std::string &path);
// Returns the exit code, or -1 if the process is still running after `timeout`.
int waitForProcess(int pid, std::chrono::milliseconds timeout);

// ---- windows (x_server.cpp)

bool windowManagerRuns(Display *display);
Window findProgramWindow(Display *display, Window parent, long pid);
bool waitForFocus(Display *display, Window window);
bool activate(Display *display, Window window);
bool viewable(Display *display, Window window);
bool framed(Display *display, Window window);
void mapWindow(Display *display, Window window);
Window createWindow(Display *display, Rgb colour, int x, int y, int width, int height, bool overrideRedirect);
void sendProtocol(Display *display, Window window, const char *protocol);
int ignoreXErrors(Display *, XErrorEvent *);

// ---- SharedImage

// A picture buffer in memory shared with the X server (MIT-SHM), which writes a window's pixels
// straight into it: XGetImage sends them through the socket instead, which takes seconds for a
// window the size of the screen on a loaded machine.
class SharedImage
{
  public:
    SharedImage(Display *display, int width, int height) : display_(display)
    {
        if (XShmQueryExtension(display) == False) {
            return;
        }
        const int screen = DefaultScreen(display);
        image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                                 static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr, &segment_,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image_ == nullptr) {
            return;
        }
        segment_.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height),
                   IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            return;
        }
        segment_.shmaddr = static_cast<char *>(shmat(segment_.shmid, nullptr, 0));
        // Marked for removal at once: it goes when the last process detaches, however the tests end.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (segment_.shmaddr == reinterpret_cast<char *>(-1)) {
            segment_.shmaddr = nullptr;
            return;
        }
        image_->data = segment_.shmaddr;
        segment_.readOnly = False;
        attached_ = XShmAttach(display, &segment_) != False;
        XSync(display, False);
    }

    ~SharedImage()
    {
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
        }
        if (segment_.shmaddr != nullptr) {
            shmdt(segment_.shmaddr);
        }
        if (image_ != nullptr) {
            image_->data = nullptr;
            XDestroyImage(image_);
        }
    }

    SharedImage(const SharedImage &) = delete;
    SharedImage &operator=(const SharedImage &) = delete;

    bool fits(int width, int height) const
    {
        return image_ != nullptr && image_->width == width && image_->height == height;
    }

    // The window's pixels, or nullptr when the server shares no memory or the capture failed.
    XImage *capture(Window window)
    {
        return attached_ && XShmGetImage(display_, window, image_, 0, 0, AllPlanes) != False ? image_ : nullptr;
    }

  private:
    Display *display_;
    XImage *image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};

} // namespace e2e
