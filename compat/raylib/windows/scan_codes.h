// Windows names a key by its place on the keyboard, a scan code, whatever the layout; this maps
// those to the backend's keys through the Windows column of key_names.h. It needs no Windows, so the
// unit tests check it on any machine.
#pragma once

namespace win32
{
// The key for a scan code (bits 16 to 23 of a key message's lParam) and its extended flag (bit 24),
// or KEY_NULL for a code that is no key of raylib.h.
int keyFromScanCode(unsigned scanCode, bool extended);
} // namespace win32
