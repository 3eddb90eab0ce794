// A helper of the Windows end-to-end tests, run under Wine beside the program: it sends the
// program's window a system command as its title bar and frame send one when the user drags them,
// so that Windows' own move or size loop takes the window, until a Return or Esc ends it.
//   window_command.exe move|size
// Exits 0 once the command is posted, 1 when the program has no window, 2 on a wrong argument.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t **argv)
{
    WPARAM command = 0;
    if (argc == 2 && std::wcscmp(argv[1], L"move") == 0) {
        command = SC_MOVE | HTCAPTION; // dragging the title bar
    } else if (argc == 2 && std::wcscmp(argv[1], L"size") == 0) {
        command = SC_SIZE | WMSZ_BOTTOMRIGHT; // dragging the bottom right corner
    } else {
        return 2;
    }
    const HWND window = FindWindowW(L"VostrelinWindow", nullptr);
    if (window == nullptr) {
        return 1;
    }
    // Posted, not sent: the loop runs inside the program's handling of it, and ends only when the
    // tests let it.
    return PostMessageW(window, WM_SYSCOMMAND, command, 0) != 0 ? 0 : 1;
}
