#include "tests/e2e/x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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

// The first value of a window's 32-bit property of type `type`, or -1 when it has none.
long propertyValue(Display *display, Window window, const char *name, Atom type)
{
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return -1;
    }
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1) {
        value = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

long windowPid(Display *display, Window window)
{
    return propertyValue(display, window, "_NET_WM_PID", XA_CARDINAL);
}

// A window manager that follows the desktop conventions (EWMH) names a window of its own on the
// root window, and that window names itself.
bool windowManagerRuns(Display *display)
{
    const long check = propertyValue(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return check > 0 &&
           propertyValue(display, static_cast<Window>(check), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

// The viewable window titled WindowTitle of process `pid` below `parent`: a child of the root
// window on a bare display, inside the frame a window manager put it in otherwise.
Window findProgramWindow(Display *display, Window parent, long pid)
{
    Window root = 0;
    Window grandparent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &grandparent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            XWindowAttributes attributes{};
            if (std::strcmp(name, WindowTitle) == 0 && windowPid(display, children[i]) == pid &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
        if (found == 0) {
            found = findProgramWindow(display, children[i], pid);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Sends a client message about `window` to the root window, where the window manager hears it.
void askWindowManager(Display *display, Window window, const char *message, std::initializer_list<long> data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    int i = 0;
    for (const long value : data) {
        event.xclient.data.l[i++] = value;
    }
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

Window focusedWindow(Display *display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

bool waitForFocus(Display *display, Window window)
{
    for (int i = 0; i < 300 && focusedWindow(display) != window; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    return focusedWindow(display) == window;
}

// Asks the window manager to give `window` the focus, as a click on a taskbar does, and waits
// until it has it.
bool activate(Display *display, Window window)
{
    // Source 2: a pager or taskbar, on the user's behalf, which a window manager does not refuse.
    askWindowManager(display, window, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    return waitForFocus(display, window);
}

bool viewable(Display *display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Whether `window` is inside another window than the root: a window manager's frame.
bool framed(Display *display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return false;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return parent != root;
}

// Maps `window` and waits until it is viewable: a window manager maps it once it has framed it.
void mapWindow(Display *display, Window window)
{
    XMapWindow(display, window);
    XSync(display, False);
    for (int i = 0; i < 500 && !viewable(display, window); ++i) {
        std::this_thread::sleep_for(PollInterval);
    }
}

// An unmapped window of one colour at (x, y). Override-redirect puts it above everything at once,
// without the window manager's say; otherwise the window manager keeps the place given, as it
// keeps one that the user chose.
Window createWindow(Display *display, Rgb colour, int x, int y, int width, int height, bool overrideRedirect)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.background_pixel = (static_cast<unsigned long>(colour.r) << 16) |
                                  (static_cast<unsigned long>(colour.g) << 8) | static_cast<unsigned long>(colour.b);
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    XSizeHints hints{};
    hints.flags = USPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display, window, &hints);
    return window;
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
    // The Windows program's suite runs on the bare display that its cases were written for: Wine
    // frames nothing there, and takes the focus when it is offered (focus()).
#ifndef VOSTRELIN_WINE
    startWindowManager();
#endif
}

// Openbox, as a desktop has a window manager: it frames the program's window, enforces its minimum
// size, makes it fullscreen when asked and moves the focus between windows. The tests go on once it
// has announced itself on the root window.
void XServer::startWindowManager()
{
    char folder[] = "/tmp/vostrelin-e2e-openbox-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    windowManagerFolder_ = folder;
    std::vector<std::string> environment = currentEnvironment();
    setVariable(environment, "DISPLAY=" + display_);
    // Openbox keeps a log and a cache: in the scratch folder, not in the home of whoever runs the tests.
    setVariable(environment, "XDG_CACHE_HOME=" + windowManagerFolder_);
    setVariable(environment, "XDG_CONFIG_HOME=" + windowManagerFolder_);
    const std::string errors = windowManagerFolder_ + "/stderr";
    windowManagerPid_ = spawn({VOSTRELIN_OPENBOX, "--sm-disable", "--config-file", VOSTRELIN_OPENBOX_CONFIG},
                              environment, windowManagerFolder_ + "/stdout", errors);
    Display *display = XOpenDisplay(display_.c_str());
    if (display == nullptr) {
        throw std::runtime_error("cannot open display " + display_);
    }
    XSetErrorHandler(ignoreXErrors);
    // It announces itself before it has read its configuration; a window that it frames shows that
    // it has started handling windows.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    const Window probe = createWindow(display, Rgb{0, 0, 0}, 0, 0, 1, 1, false);
    bool runs = false;
    while (!runs && std::chrono::steady_clock::now() < deadline && waitForProcess(windowManagerPid_, 0ms) < 0) {
        if (windowManagerRuns(display)) {
            XMapWindow(display, probe);
            XSync(display, False);
            runs = viewable(display, probe) && framed(display, probe);
        }
        std::this_thread::sleep_for(PollInterval);
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    if (!runs) {
        throw std::runtime_error("the window manager did not start (install the Debian package openbox): " +
                                 readFile(errors));
    }
}

XServer::~XServer()
{
    for (const int pid : {windowManagerPid_, pid_}) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitForProcess(pid, 5s);
        }
    }
    if (!windowManagerFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(windowManagerFolder_, ignored);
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
    shared_.reset();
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
        window_ = findProgramWindow(display_, DefaultRootWindow(display_), pid_);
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
#ifdef VOSTRELIN_WINE
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    // Wine activates a window when a window manager offers it the focus (WM_TAKE_FOCUS), not when
    // the focus merely arrives: the message is sent as a window manager would send it.
    sendProtocol(display_, window_, "WM_TAKE_FOCUS");
    XSync(display_, False);
#else
    if (!activate(display_, window_)) {
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
    }
#endif
}

// The window manager would give the focus straight back to the program if it went to the root
// window, so another window takes it: a small one in the screen's bottom-right corner, clear of
// every window size and place the tests use.
void Program::unfocus()
{
#ifdef VOSTRELIN_WINE
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
#else
    if (elsewhere_ == 0) {
        const int screen = DefaultScreen(display_);
        elsewhere_ = createWindow(display_, Rgb{0, 0, 255}, DisplayWidth(display_, screen) - 64,
                                  DisplayHeight(display_, screen) - 64, 32, 32, false);
        XStoreName(display_, elsewhere_, "Another program");
        mapWindow(display_, elsewhere_);
    }
    activate(display_, elsewhere_);
#endif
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
// a window reaching past the screen's edge cannot be captured whole. The pointer goes to that corner
// first: a window moved under a resting pointer reads to the program as the pointer moving into it
// (the window manager's frame sends it an enter event), and the menu would take the row under it.
void Program::resize(int width, int height)
{
#ifdef VOSTRELIN_WINE
    // Windows tells a program that the pointer moved when its window moves or grows under the
    // still pointer, Wine takes the pointer to be where it last saw it over one of its windows, and
    // the menu takes the row under a pointer that moved. So the window goes to the corner first and
    // the pointer onto the window's corner, above the menu's rows, where Wine sees it.
    XMoveWindow(display_, window_, 0, 0);
    XSync(display_, False);
#endif
    XTestFakeMotionEvent(display_, DefaultScreen(display_), 0, 0, CurrentTime);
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
    XImage *received = XGetImage(display_, DefaultRootWindow(display_), left, top, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XImage *image = received;
#else
    if (shared_ == nullptr || !shared_->fits(width, height)) {
        shared_.reset();
        shared_ = std::make_unique<SharedImage>(display_, width, height);
    }
    XImage *image = shared_->capture(window_);
    XImage *received = nullptr;
    if (image == nullptr) {
        received = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
        image = received;
    }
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
    // A 32-bit picture in this machine's byte order (what Xvfb at depth 24 gives) is read straight
    // from its rows: XGetPixel, a call per pixel, takes seconds over a fullscreen window.
    const bool direct = image->bits_per_pixel == 32 &&
                        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        const char *row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < width; ++x) {
            std::uint32_t word = 0;
            if (direct) {
                std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
            }
            const unsigned long pixel = direct ? word : XGetPixel(image, x, y);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->red_mask) >> rs);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->green_mask) >> gs);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->blue_mask) >> bs);
        }
    }
    if (received != nullptr) {
        XDestroyImage(received);
    }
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
    mapWindow(display_, window);
}

void OtherClient::move(Window window, int x, int y)
{
    XMoveWindow(display_, window, x, y);
    XSync(display_, False);
}

bool OtherClient::viewable(Window window) const
{
    return e2e::viewable(display_, window);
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
    int width = 0;
    int height = 0;
    screenSize(width, height);
    // Override-redirect: on top of everything at once, without the window manager's say.
    const Window cover = createWindow(display_, colour, 0, 0, width, height, true);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

Window OtherClient::openWindow(Rgb colour, int x, int y, int width, int height)
{
    const Window window = createWindow(display_, colour, x, y, width, height, false);
    XStoreName(display_, window, "Another program");
    mapWindow(display_, window);
    return window;
}

bool OtherClient::activate(Window window)
{
    return e2e::activate(display_, window);
}

bool OtherClient::waitForFocus(Window window) const
{
    return e2e::waitForFocus(display_, window);
}

void OtherClient::requestSize(Window window, int width, int height, SizeRequest how)
{
    if (how == SizeRequest::ResizeWindow) {
        XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display_, False);
    } else {
        // Width and height only (flags bits 10 and 11), from a pager (source 2, bits 12 and 13).
        constexpr long WidthHeightFromPager = (1L << 10) | (1L << 11) | (2L << 12);
        askWindowManager(display_, window, "_NET_MOVERESIZE_WINDOW", {WidthHeightFromPager, 0, 0, width, height});
    }
}

bool OtherClient::framed(Window window) const
{
    return windowManagerRuns(display_) && e2e::framed(display_, window);
}

void OtherClient::screenSize(int &width, int &height) const
{
    width = DisplayWidth(display_, DefaultScreen(display_));
    height = DisplayHeight(display_, DefaultScreen(display_));
}

void OtherClient::destroy(Window window)
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

} // namespace e2e
