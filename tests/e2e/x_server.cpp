// The test's X server (Xvfb) and its window manager (Openbox), the X requests about windows that
// the harness makes, and OtherClient: another program's connection to the same display.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <thread>

#include "tests/e2e/x11_internal.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{

namespace
{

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

} // namespace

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

// ---- XServer

namespace
{
// Starts Xvfb with one screen (`screen`: its size and depth, e.g. "3200x3200x24") on a display
// number that it picks itself; returns its process id and sets `display` to ":<number>".
int startXvfb(const char *screen, std::string &display)
{
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const int pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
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
    display = ":" + number;
    return pid;
}
} // namespace

XServer &XServer::instance()
{
    static XServer server;
    return server;
}

XServer::XServer()
{
    // Large enough for the biggest window the tests ask for.
    pid_ = startXvfb("3200x3200x24", display_);
    // The Windows program's suite runs on the bare display that its cases were written for: Wine
    // frames nothing there, and takes the focus when it is offered (focus()).
    if (host().windowManager) {
        startWindowManager();
    }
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

// ---- OtherXServer

OtherXServer::OtherXServer(const char *screen)
{
    pid_ = startXvfb(screen, display_);
}

OtherXServer::~OtherXServer()
{
    kill(pid_, SIGTERM);
    waitForProcess(pid_, 5s);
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
