// The Windows window: its class, opening it at the program's size on the monitor's scale, its
// minimum size, borderless fullscreen on the monitor that holds it, closing.
#include "compat/raylib/windows/windows_api.h"

#include <algorithm>
#include <array>

#include "compat/raylib/platform.h"
#include "compat/raylib/windows/resources.h"
#include "compat/raylib/windows/win32.h"

namespace win32
{
WindowState state;

int scaled(int pixelsAt96, UINT dpi)
{
    return MulDiv(pixelsAt96, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}
} // namespace win32

namespace
{
constexpr const wchar_t *ClassName = L"VostrelinWindow";
constexpr DWORD ResizableStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD FixedStyle = WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);

bool registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // The window keeps one device context for its life, so a frame takes none anew.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = win32::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(VOSTRELIN_ICON_ID));
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass) != 0;
}

// The window's outer size for a client area of `width` x `height` pixels at 96 dots per inch, on
// the scale of the monitor it is on, centred in that monitor's work area.
void placeCentred(HWND window, int width, int height)
{
    const UINT dpi = GetDpiForWindow(window);
    RECT frame{0, 0, win32::scaled(width, dpi), win32::scaled(height, dpi)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0, dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &work = monitor.rcWork;
    const int outerWidth = frame.right - frame.left;
    const int outerHeight = frame.bottom - frame.top;
    const int x = work.left + std::max(0L, (work.right - work.left - outerWidth) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - outerHeight) / 2);
    SetWindowPos(window, nullptr, x, y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void reportClientArea()
{
    RECT client{};
    GetClientRect(win32::state.handle, &client);
    win32::state.width = client.right;
    win32::state.height = client.bottom;
    compat::windowResized(client.right, client.bottom);
}
} // namespace

namespace platform
{

bool openWindow(int width, int height, const char *title, const compat::WindowOptions &options)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerClass(instance)) {
        return false;
    }
    std::array<wchar_t, 256> wideTitle{};
    MultiByteToWideChar(CP_UTF8, 0, title, -1, wideTitle.data(), static_cast<int>(wideTitle.size() - 1));
    win32::state.handle =
        CreateWindowExW(0, ClassName, wideTitle.data(), options.resizable ? ResizableStyle : FixedStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, width, height, nullptr, nullptr, instance, nullptr);
    if (win32::state.handle == nullptr) {
        UnregisterClassW(ClassName, instance);
        return false;
    }
    win32::startMessages();
    win32::state.dc = GetDC(win32::state.handle);
    placeCentred(win32::state.handle, width, height);
    ShowWindow(win32::state.handle, SW_SHOWNORMAL);
    SetForegroundWindow(win32::state.handle);
    reportClientArea();
    compat::focusChanged(GetFocus() == win32::state.handle);
    return true;
}

const char *windowSystem()
{
    return "Windows GDI";
}

void closeWindow()
{
    win32::stopMessages(); // first: ending Windows' loop, if it holds the window, paints it again
    win32::releasePresenter();
    win32::releasePacing();
    win32::releasePads();
    if (win32::state.handle != nullptr) {
        ReleaseDC(win32::state.handle, win32::state.dc);
        DestroyWindow(win32::state.handle);
    }
    // The window's last messages (its destruction) are taken here, not by a later window.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        DispatchMessageW(&message);
    }
    UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
    win32::state = win32::WindowState{};
}

void setMinimumSize(int width, int height)
{
    win32::state.minWidth = width;
    win32::state.minHeight = height;
}

// Borderless fullscreen covers the monitor that holds most of the window; the window's style and
// placement before it are kept, so that toggling again puts it back where it was, maximised or not.
void toggleBorderless()
{
    const HWND window = win32::state.handle;
    if (!win32::state.borderless) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        win32::state.windowedPlace.length = sizeof win32::state.windowedPlace;
        if (GetWindowPlacement(window, &win32::state.windowedPlace) == 0 ||
            GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
            return;
        }
        win32::state.windowedStyle = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, (win32::state.windowedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        const RECT &r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
        win32::state.borderless = true;
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, win32::state.windowedStyle);
        SetWindowPlacement(window, &win32::state.windowedPlace);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        win32::state.borderless = false;
    }
    compat::pictureLost();
}

} // namespace platform
