// windows.h for the Windows platform's files, without the names that raylib.h also declares: GDI's
// Rectangle and USER's CloseWindow and ShowCursor are renamed while it is read, and the macros that
// would rename raylib's functions (DrawText, DrawTextEx, LoadImage, PlaySound) are taken away.
#pragma once

#define Rectangle Win32Rectangle
#define CloseWindow Win32CloseWindow
#define ShowCursor Win32ShowCursor
#include <windows.h>
#undef Rectangle
#undef CloseWindow
#undef ShowCursor
#undef DrawText
#undef DrawTextEx
#undef LoadImage
#undef PlaySound
