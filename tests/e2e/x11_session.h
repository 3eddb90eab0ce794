// End-to-end driving of the real program: a private Xvfb display, the program started on it, real
// key presses and pointer events through XTEST, and screenshots of its window.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e
{

using namespace std::chrono_literals;

// Where the program under test runs, chosen once for a test binary by the host file it is built
// with: the Linux program natively under Openbox (host_native.cpp), or the Windows program under
// Wine on the bare display that its cases were written for (host_wine.cpp).
struct Host {
    std::string program; // the program's path
    // The build that a VirtualPad plays, empty where there is none, and what its environment adds.
    std::string padProgram;
    std::vector<std::string> padEnvironment;
    std::vector<std::string> launcher;       // the words before a program's path in its command
    std::vector<std::string> environment;    // added to the program's environment
    std::chrono::milliseconds windowTimeout; // how long the program may take to show its window
    std::chrono::milliseconds exitTimeout;   // how long it may take to end once asked to
    int slowdown;                            // how many times longer a changed picture may take to show
    bool windowManager;                      // whether Openbox runs on the display, to frame windows and move the focus
    // Whether the window is one of Wine's, which may draw into a child window of its own and tells
    // the program that the pointer moved when the window moves under it.
    bool wineWindows;
    // Waits, before a program starts, until what an earlier case left on the host has gone (under
    // Wine, the desktop process of that case's display); null where nothing is left.
    void (*settle)();
};
const Host &host();

// The command that starts `program` on the host, and the environment that it is given there with
// `environment` added.
std::vector<std::string> hostCommand(const std::string &program);
std::vector<std::string> hostEnvironment(std::vector<std::string> environment);

struct Rgb {
    int r;
    int g;
    int b;
};

// What a canvas colour looks like in the window: every channel times 245/255 (the canvas is drawn
// into the window with a RAYWHITE tint).
Rgb tinted(int r, int g, int b);

bool near(Rgb actual, Rgb expected, int tolerance = 6);

std::string describe(Rgb c);

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Rgb at(int x, int y) const;
    // Pixels within the window rectangle [x0, x1) x [y0, y1) whose colour is near `colour`.
    int count(int x0, int y0, int x1, int y1, Rgb colour, int tolerance = 6) const;
    void savePpm(const std::string &path) const;
};

// One Xvfb server for the whole test binary, on a display number it picks itself, with a window
// manager (Openbox) running on it.
class XServer
{
  public:
    static XServer &instance();
    const std::string &display() const
    {
        return display_;
    }
    ~XServer();

  private:
    XServer();
    void startWindowManager();
    int pid_ = -1;
    std::string display_;
    int windowManagerPid_ = -1;
    std::string windowManagerFolder_;
};

// A display of its own for a case that needs a screen unlike the tests' (another colour depth): an
// Xvfb with one screen (`screen`, Xvfb's size and depth, e.g. "1024x1024x16") and no window
// manager, ended with the object.
class OtherXServer
{
  public:
    explicit OtherXServer(const char *screen);
    ~OtherXServer();
    OtherXServer(const OtherXServer &) = delete;
    OtherXServer &operator=(const OtherXServer &) = delete;
    const std::string &display() const
    {
        return display_;
    }

  private:
    int pid_ = -1;
    std::string display_;
};

class SharedImage;

// The program under test, running on the shared Xvfb display.
class Program
{
  public:
    // Starts the program; `environment` entries ("NAME=value") are added to the program's own.
    explicit Program(std::vector<std::string> environment = {});
    // Starts `command` instead: an executable (found on PATH or by path) and its arguments, e.g. a
    // checker such as valgrind followed by programPath(), or an installed copy of the program.
    Program(std::vector<std::string> command, std::vector<std::string> environment);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Waits until the program's window is mapped and shows its first frame.
    bool waitForWindow(std::chrono::milliseconds timeout = host().windowTimeout);
    // Moves the keyboard focus, and waits until it has moved: to the program's window, or away from
    // it to another program's window (under Wine, to the root window).
    void focus();
    void unfocus();

    void tap(const char *keysym);
    void keyDown(const char *keysym);
    void keyUp(const char *keysym);
    // Down and up again at once, between two of the program's frames.
    void tapAtOnce(const char *keysym);

    // Pointer position relative to the window's top-left corner.
    void movePointer(int x, int y);
    void click();
    void clickAtOnce();

    void resize(int width, int height);
    // Asks the window to close, as a window manager's close button does.
    void requestClose();

    Screenshot screenshot() const;
    // Takes screenshots until `condition` holds or the time is up; returns the last one taken.
    bool waitFor(const std::function<bool(const Screenshot &)> &condition, std::chrono::milliseconds timeout = 5s,
                 Screenshot *last = nullptr) const;

    // Waits for the program to end; -1 on timeout (the program is then killed).
    int waitForExit(std::chrono::milliseconds timeout = host().exitTimeout);
    bool running();
    std::string standardError() const;
    std::string standardOutput() const;
    int pid() const
    {
        return pid_;
    }
    Window window() const
    {
        return window_;
    }
    void windowSize(int &width, int &height) const;
    // Where the window's top-left corner is on the screen.
    void windowPosition(int &x, int &y) const;

  private:
    void start();

    std::vector<std::string> command_;
    std::vector<std::string> environment_;
    bool startedAgain_ = false;
    Display *display_ = nullptr;
    Window window_ = 0;
    // Where screenshots are taken into, kept while the window keeps its size.
    mutable std::unique_ptr<SharedImage> shared_;
    Window elsewhere_ = 0; // the window that unfocus() gives the focus to
    int pid_ = -1;
    int exitCode_ = -1;
    bool exited_ = false;
    std::string stdoutPath_;
    std::string stderrPath_;
};

// Runs the program with the given environment, without the X server, and waits for its end.
struct RunResult {
    int exitCode = -1;
    std::string standardError;
    std::chrono::milliseconds duration{0};
};
RunResult runWithoutWindow(const std::vector<std::string> &environment, std::chrono::milliseconds timeout = 10s);

std::string programPath();

// Runs another program of the host beside the program (a helper exe, under Wine for the Windows
// program) on the test's display, with the host's environment and `arguments`, and waits for its
// end: its exit code, or -1 if it ran past `timeout` (it is then killed).
int runBeside(const std::string &program, const std::vector<std::string> &arguments,
              std::chrono::milliseconds timeout = 30s);

// How another client asks for a window's size: as the window's own program would (a configure
// request, which the window manager intercepts), or in a message to the window manager as a pager
// or taskbar sends it (_NET_MOVERESIZE_WINDOW).
enum class SizeRequest { ResizeWindow, MoveResizeMessage };

// Another client of the test's X server, doing to the program's window what a window manager or
// another program's window does to it: hiding and showing it, covering it, moving it, asking the
// window manager for its size or for the focus.
class OtherClient
{
  public:
    OtherClient();
    ~OtherClient();
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    void unmap(Window window);
    void map(Window window);
    void move(Window window, int x, int y);
    bool viewable(Window window) const;
    // What the screen shows at (x, y), whichever window is on top there.
    Rgb screenPixel(int x, int y) const;
    // Maps a window of one colour over the whole screen, above every other, and returns it.
    Window coverScreen(Rgb colour);
    // Opens a window of one colour at (x, y) as another program would: framed and mapped by the
    // window manager; returns it once it is viewable.
    Window openWindow(Rgb colour, int x, int y, int width, int height);
    void destroy(Window window);

    // Asks the window manager to give `window` the focus, as a click on a taskbar does; true once
    // it has it.
    bool activate(Window window);
    // Waits a few seconds at most until `window` has the focus; whether it has.
    bool waitForFocus(Window window) const;
    void requestSize(Window window, int width, int height, SizeRequest how);
    // Whether a window manager runs and has put `window` in a frame of its own.
    bool framed(Window window) const;
    void screenSize(int &width, int &height) const;

  private:
    Display *display_ = nullptr;
};

} // namespace e2e
