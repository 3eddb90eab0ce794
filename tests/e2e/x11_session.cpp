#include "x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace e2e
{

namespace
{

constexpr const char *WindowTitle = "Vostrelin Game Collection I";
constexpr auto PollInterval = 15ms;

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> result;
    for (char **e = environ; *e != nullptr; ++e) {
        result.emplace_back(*e);
    }
    return result;
}

void setVariable(std::vector<std::string> &environment, const std::string &entry)
{
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (std::string &existing : environment) {
        if (existing.rfind(name, 0) == 0) {
            existing = entry;
            return;
        }
    }
    environment.push_back(entry);
}

std::string temporaryPath(const char *stem)
{
    static int counter = 0;
    return "/tmp/vostrelin-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + stem;
}

// Starts `command` (an executable and its arguments) with the environment given and its output
// sent to files.
int spawn(const std::vector<std::string> &command, const std::vector<std::string> &environment,
          const std::string &stdoutPath, const std::string &stderrPath)
{
    std::vector<char *> argv;
    for (const std::string &word : command) {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &entry : environment) {
        envp.push_back(const_cast<char *>(entry.c_str()));
    }
    envp.push_back(nullptr);
    const int pid = fork();
    if (pid == 0) {
        const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the exit code, or -1 if the process is still running after `timeout`.
int waitForProcess(int pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const int done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(5ms);
    }
}

long windowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return -1;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// A message of the window manager's protocols (WM_PROTOCOLS) to a window.
void sendProtocol(Display *display, Window window, const char *protocol)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

// A failed request (a window that vanished while the tree was walked, a capture off screen) must
// fail the check that made it, not end the test binary, which is Xlib's default.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

Rgb tinted(int r, int g, int b)
{
    return Rgb{r * 245 / 255, g * 245 / 255, b * 245 / 255};
}

bool near(Rgb actual, Rgb expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string describe(Rgb c)
{
    // Formatted in a buffer: GCC 12 at -O3 warns wrongly about chains of string concatenation.
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

Rgb Screenshot::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Rgb{-1000, -1000, -1000};
    }
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

int Screenshot::count(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            n += near(at(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return n;
}

void Screenshot::savePpm(const std::string &path) const
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

// ---- XServer

XServer &XServer::instance()
{
    static XServer server;
    return server;
}

XServer::XServer()
{
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        // Large enough for the biggest window the tests ask for.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "3200x3200x24", "-nolisten", "tcp", "-noreset",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start (install the Debian package xvfb)");
    }
    display_ = ":" + number;
}

XServer::~XServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitForProcess(pid_, 5s);
    }
}

std::string programPath()
{
    return VOSTRELIN_PROGRAM;
}

namespace
{
// The Windows build runs under Wine, in the prefix that its suite makes once per run.
#ifdef VOSTRELIN_WINE
std::vector<std::string> programCommand()
{
    return {VOSTRELIN_WINE, programPath()};
}

std::vector<std::string> programEnvironment(std::vector<std::string> environment)
{
    environment.insert(environment.begin(),
                       {"WINEPREFIX=" VOSTRELIN_WINEPREFIX, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="});
    return environment;
}
#else
std::vector<std::string> programCommand()
{
    return {programPath()};
}

std::vector<std::string> programEnvironment(std::vector<std::string> environment)
{
    return environment;
}
#endif
} // namespace

// ---- Program

Program::Program(std::vector<std::string> environment)
    : Program(programCommand(), programEnvironment(std::move(environment)))
{
}

Program::Program(std::vector<std::string> command, std::vector<std::string> environment)
{
    const std::string &displayName = XServer::instance().display();
    std::vector<std::string> env = currentEnvironment();
    setVariable(env, "DISPLAY=" + displayName);
    for (const std::string &entry : environment) {
        setVariable(env, entry);
    }
    stdoutPath_ = temporaryPath("stdout");
    stderrPath_ = temporaryPath("stderr");
    pid_ = spawn(command, env, stdoutPath_, stderrPath_);
    display_ = XOpenDisplay(displayName.c_str());
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open display " + displayName);
    }
    XSetErrorHandler(ignoreXErrors);
}

Program::~Program()
{
    // Asked to end as a desktop session would ask it, the program closes its window itself; one
    // that does not is killed.
    if (running()) {
        kill(pid_, SIGTERM);
        if (waitForProcess(pid_, 5s) < 0) {
            kill(pid_, SIGKILL);
            waitForProcess(pid_, 5s);
        }
    }
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    std::remove(stdoutPath_.c_str());
    std::remove(stderrPath_.c_str());
}

bool Program::waitForWindow(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && window_ == 0; ++i) {
                char *name = nullptr;
                if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                    XWindowAttributes attributes{};
                    if (std::strcmp(name, WindowTitle) == 0 && windowPid(display_, children[i]) == pid_ &&
                        XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable) {
                        window_ = children[i];
                    }
                    XFree(name);
                }
            }
            if (children != nullptr) {
                XFree(children);
            }
        }
        if (window_ != 0) {
            // The first frame has been drawn once the window shows anything but black.
            return waitFor(
                [](const Screenshot &s) {
                    return s.count(0, 0, s.width, s.height, Rgb{0, 0, 0}, 0) < s.width * s.height;
                },
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        }
        if (!running()) {
            return false;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    return false;
}

void Program::focus()
{
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
#ifdef VOSTRELIN_WINE
    // Wine activates a window when a window manager offers it the focus (WM_TAKE_FOCUS), not when
    // the focus merely arrives: the message is sent as a window manager would send it.
    sendProtocol(display_, window_, "WM_TAKE_FOCUS");
#endif
    XSync(display_, False);
}

void Program::unfocus()
{
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

void Program::keyDown(const char *keysym)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XSync(display_, False);
}

void Program::keyUp(const char *keysym)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

// Presses are spaced as a person's are: a release followed within 2 ms by a press of the same key
// reads as the keyboard's auto-repeat.
void Program::tap(const char *keysym)
{
    keyDown(keysym);
    std::this_thread::sleep_for(10ms);
    keyUp(keysym);
    std::this_thread::sleep_for(10ms);
}

void Program::movePointer(int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void Program::click()
{
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

// The window is also moved to the screen's corner, as a window manager keeps a window on screen:
// a window reaching past the screen's edge cannot be captured whole.
void Program::resize(int width, int height)
{
#ifdef VOSTRELIN_WINE
    // Windows tells a program that the pointer moved when its window moves or grows under the
    // still pointer, Wine takes the pointer to be where it last saw it over one of its windows, and
    // the menu takes the row under a pointer that moved. So the window goes to the corner first and
    // the pointer onto the window's corner, above the menu's rows, where Wine sees it.
    XMoveWindow(display_, window_, 0, 0);
    XSync(display_, False);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), 0, 0, CurrentTime);
#endif
    XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void Program::requestClose()
{
    sendProtocol(display_, window_, "WM_DELETE_WINDOW");
    XSync(display_, False);
}

void Program::windowSize(int &width, int &height) const
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    width = attributes.width;
    height = attributes.height;
}

Screenshot Program::screenshot() const
{
    Screenshot shot;
    int width = 0;
    int height = 0;
    windowSize(width, height);
#ifdef VOSTRELIN_WINE
    // Wine may draw a window's picture into a child window of its own, so the picture is cut from
    // the screen at the window's place, as a player sees it.
    int left = 0;
    int top = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &left, &top, &child);
    XImage *image = XGetImage(display_, DefaultRootWindow(display_), left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
#else
    XImage *image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
#endif
    if (image == nullptr) {
        return shot;
    }
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    const int rs = shift(image->red_mask);
    const int gs = shift(image->green_mask);
    const int bs = shift(image->blue_mask);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->red_mask) >> rs);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->green_mask) >> gs);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->blue_mask) >> bs);
        }
    }
    XDestroyImage(image);
    return shot;
}

bool Program::waitFor(const std::function<bool(const Screenshot &)> &condition, std::chrono::milliseconds timeout,
                      Screenshot *last) const
{
#ifdef VOSTRELIN_WINE
    // A window that changed size is put again by Wine's GDI and its X11 driver, several times
    // slower than by SDL on a loaded machine: a picture of 3000 x 3000 pixels can take seconds.
    timeout *= 3;
#endif
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        Screenshot shot = screenshot();
        const bool ok = shot.width > 0 && condition(shot);
        if (ok || std::chrono::steady_clock::now() > deadline) {
            if (last != nullptr) {
                *last = std::move(shot);
            }
            return ok;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

bool Program::running()
{
    if (exited_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int Program::waitForExit(std::chrono::milliseconds timeout)
{
    if (exited_) {
        return exitCode_;
    }
    const int code = waitForProcess(pid_, timeout);
    if (code < 0) {
        kill(pid_, SIGKILL);
        waitForProcess(pid_, 5s);
        exited_ = true;
        exitCode_ = -1;
        return -1;
    }
    exited_ = true;
    exitCode_ = code;
    return code;
}

std::string Program::standardError() const
{
    return readFile(stderrPath_);
}

std::string Program::standardOutput() const
{
    return readFile(stdoutPath_);
}

RunResult runWithoutWindow(const std::vector<std::string> &environment, std::chrono::milliseconds timeout)
{
    std::vector<std::string> env = currentEnvironment();
    for (const std::string &entry : environment) {
        setVariable(env, entry);
    }
    const std::string out = temporaryPath("stdout");
    const std::string err = temporaryPath("stderr");
    const auto start = std::chrono::steady_clock::now();
    const int pid = spawn(programCommand(), programEnvironment(env), out, err);
    RunResult result;
    result.exitCode = waitForProcess(pid, timeout);
    result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (result.exitCode < 0) {
        kill(pid, SIGKILL);
        waitForProcess(pid, 5s);
    }
    result.standardError = readFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

// ---- OtherClient

OtherClient::OtherClient() : display_(XOpenDisplay(XServer::instance().display().c_str()))
{
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open display " + XServer::instance().display());
    }
    XSetErrorHandler(ignoreXErrors);
}

OtherClient::~OtherClient()
{
    XCloseDisplay(display_);
}

void OtherClient::unmap(Window window)
{
    XUnmapWindow(display_, window);
    XSync(display_, False);
}

void OtherClient::map(Window window)
{
    XMapWindow(display_, window);
    XSync(display_, False);
}

void OtherClient::move(Window window, int x, int y)
{
    XMoveWindow(display_, window, x, y);
    XSync(display_, False);
}

bool OtherClient::viewable(Window window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

Rgb OtherClient::screenPixel(int x, int y) const
{
    XImage *image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return Rgb{-1000, -1000, -1000};
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF)};
}

Window OtherClient::coverScreen(Rgb colour)
{
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = (static_cast<unsigned long>(colour.r) << 16) |
                                  (static_cast<unsigned long>(colour.g) << 8) | static_cast<unsigned long>(colour.b);
    const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0,
                                       static_cast<unsigned>(DisplayWidth(display_, screen)),
                                       static_cast<unsigned>(DisplayHeight(display_, screen)), 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

void OtherClient::destroy(Window window)
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

} // namespace e2e
