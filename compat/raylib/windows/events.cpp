// Where a key press enters on Windows: the window's messages, taken once per frame, turned into the
// backend's key, pointer, focus, size and close events. Keys are read by their scan codes, so they
// keep their place whatever the keyboard layout.
//
// While the user drags the window by its title bar or by its frame, Windows runs a loop of its own
// inside the dispatch of that message, and gives it back only when the user lets go. So that the
// frames go on meanwhile, the messages are taken on a fiber of their own (a second stack of the
// program's one thread): a frame's poll switches to it, and it switches back once the queue is
// empty, or, inside Windows' loop, at every tick of a timer that the loop keeps dispatching. A
// thread that cannot be made a fiber takes its messages itself, and the loop holds its frames.
#include "compat/raylib/windows/windows_api.h"
#include <windowsx.h>

#include <algorithm>

#include "compat/raylib/key_names.h"
#include "compat/raylib/platform.h"
#include "compat/raylib/windows/scan_codes.h"
#include "compat/raylib/windows/win32.h"

namespace
{
constexpr UINT_PTR FrameTimer = 1; // ticks while Windows' move or size loop holds the messages

struct Messages {
    LPVOID programFiber = nullptr; // where the frames run: the thread's own stack, made a fiber
    LPVOID messageFiber = nullptr; // where the messages are taken, and Windows' loop runs
    LPVOID running = nullptr;      // the one of the two that runs now
    bool held = false;             // Windows' move or size loop holds the message fiber
};
Messages messages; // reset whole when the window closes

void switchTo(LPVOID fiber)
{
    messages.running = fiber;
    SwitchToFiber(fiber);
}

void dispatchQueued()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        // Keys are read from their scan codes: no character messages are made.
        DispatchMessageW(&message);
    }
}

void CALLBACK takeMessages(LPVOID /*unused*/)
{
    for (;;) {
        dispatchQueued();
        switchTo(messages.programFiber);
    }
}

bool onMessageFiber()
{
    return messages.messageFiber != nullptr && messages.running == messages.messageFiber;
}

// Windows' loop takes the window: a frame at every tick of the timer until it lets go. The loop
// itself paces those frames (waitUntil returns at once meanwhile).
void loopEntered(HWND window)
{
    if (onMessageFiber()) {
        messages.held = true;
        SetTimer(window, FrameTimer, USER_TIMER_MINIMUM, nullptr);
    }
}

void loopLeft(HWND window)
{
    if (messages.held) {
        KillTimer(window, FrameTimer);
        messages.held = false;
    }
}

void keyMessage(LPARAM lParam, bool down)
{
    const auto bits = static_cast<unsigned>(lParam);
    compat::keyChanged(win32::keyFromScanCode((bits >> 16) & 0xFFU, ((bits >> 24) & 1U) != 0), down);
}

// The virtual key by which Windows tells whether a key is down now, or 0 for one it cannot tell
// apart. A scan code gives it whatever the layout, with three exceptions: Pause and Num Lock share
// one code there (their virtual keys are the same on every layout); the keypad's digits and point
// give the navigation keys' virtual keys, so they are asked by their Num Lock ones, and are found
// down only while Num Lock is on; the keypad's Enter has the main Enter's, and is not asked.
UINT virtualKeyOf(const compat::KeyName &name)
{
    if (name.key >= KEY_KP_0 && name.key <= KEY_KP_9) {
        return VK_NUMPAD0 + static_cast<UINT>(name.key - KEY_KP_0);
    }
    switch (name.key) {
    case KEY_KP_DECIMAL:
        return VK_DECIMAL;
    case KEY_PAUSE:
        return VK_PAUSE;
    case KEY_NUM_LOCK:
        return VK_NUMLOCK;
    case KEY_KP_ENTER:
        return 0;
    default:
        return name.windows != 0 ? MapVirtualKeyW(name.windows, MAPVK_VSC_TO_VK_EX) : 0;
    }
}

// Keys that were already down when the window got the focus hold without a press, as the core
// asks (compat::keyHeld).
void reportHeldKeys()
{
    for (const compat::KeyName &name : compat::keyNames()) {
        const UINT virtualKey = virtualKeyOf(name);
        if (virtualKey != 0 && (GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0) {
            compat::keyHeld(name.key);
        }
    }
}

int buttonOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        return MOUSE_BUTTON_LEFT;
    case WM_RBUTTONDOWN:
        return MOUSE_BUTTON_RIGHT;
    default:
        return MOUSE_BUTTON_MIDDLE;
    }
}

void pointerAt(LPARAM lParam)
{
    compat::pointerMoved(static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam)));
}

void resized(WPARAM kind, LPARAM lParam)
{
    // A minimised window keeps its size for the program; it is drawn again when restored.
    if (kind == SIZE_MINIMIZED) {
        return;
    }
    win32::state.width = LOWORD(lParam);
    win32::state.height = HIWORD(lParam);
    compat::windowResized(win32::state.width, win32::state.height);
    compat::pictureLost();
}

// The smallest outer size of the window, or 0 x 0 when there is none to keep.
SIZE minimumOuterSize()
{
    if (win32::state.handle == nullptr || win32::state.minWidth <= 0 || win32::state.borderless) {
        return SIZE{0, 0};
    }
    const UINT dpi = GetDpiForWindow(win32::state.handle);
    RECT frame{0, 0, win32::scaled(win32::state.minWidth, dpi), win32::scaled(win32::state.minHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(win32::state.handle, GWL_STYLE)), FALSE, 0,
                             dpi);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// The user's dragging of the frame stops at the minimum.
void limitSize(MINMAXINFO &limits)
{
    const SIZE least = minimumOuterSize();
    limits.ptMinTrackSize.x = std::max(limits.ptMinTrackSize.x, least.cx);
    limits.ptMinTrackSize.y = std::max(limits.ptMinTrackSize.y, least.cy);
}

} // namespace

namespace win32
{

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        compat::closeRequested();
        return 0;
    case WM_SETFOCUS:
        reportHeldKeys();
        compat::focusChanged(true);
        return 0;
    case WM_KILLFOCUS:
        compat::focusChanged(false); // which lets go of every key held
        return 0;
    case WM_SIZE:
        resized(wParam, lParam);
        return 0;
    case WM_GETMINMAXINFO:
        limitSize(*reinterpret_cast<MINMAXINFO *>(lParam));
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests the window's place on the new monitor's scale.
        const RECT &suggested = *reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ENTERSIZEMOVE:
        loopEntered(window);
        return 0;
    case WM_EXITSIZEMOVE:
        loopLeft(window);
        return 0;
    case WM_TIMER:
        // The next frame runs; its poll comes back here, and Windows' loop goes on.
        if (wParam == FrameTimer && messages.held && onMessageFiber()) {
            switchTo(messages.programFiber);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1; // the picture covers the whole client area
    case WM_PAINT:
        paint();
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        keyMessage(lParam, message == WM_KEYDOWN);
        return 0;
    // F10 and keys held with Alt: reported, then left to Windows, which closes the window on Alt+F4.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        keyMessage(lParam, message == WM_SYSKEYDOWN);
        break;
    // Alt or F10 alone would open the window menu and hold every frame until it closes.
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0U) == SC_KEYMENU) {
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        pointerAt(lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        pointerAt(lParam);
        compat::buttonWentDown(buttonOf(message));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void startMessages()
{
    messages.programFiber = ConvertThreadToFiber(nullptr);
    if (messages.programFiber == nullptr) {
        return; // already a fiber of someone else's, or no memory for one
    }
    messages.running = messages.programFiber;
    messages.messageFiber = CreateFiber(0, takeMessages, nullptr);
    if (messages.messageFiber == nullptr) {
        stopMessages();
    }
}

void stopMessages()
{
    // Windows' loop, if it still holds the window (a close asked for inside it), is ended first as
    // Esc ends it, so that nothing of it is left on the message fiber's stack; a loop that Esc does
    // not end within a hundred ticks is left there.
    for (int tick = 0; messages.held && tick < 100; ++tick) {
        if (tick == 0) {
            PostMessageW(state.handle, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        switchTo(messages.messageFiber);
    }
    if (messages.messageFiber != nullptr) {
        DeleteFiber(messages.messageFiber);
    }
    if (messages.programFiber != nullptr) {
        ConvertFiberToThread();
    }
    messages = Messages{};
}

bool messagesHeld()
{
    return messages.held;
}

} // namespace win32

namespace platform
{

void pollEvents()
{
    if (messages.messageFiber != nullptr) {
        switchTo(messages.messageFiber);
    } else {
        dispatchQueued();
    }
}

// Reading the connected slots and looking at an empty one now and then are one pass (pads.cpp),
// which with no pad connected only looks.
void readPads()
{
    win32::pollPads();
}

} // namespace platform
