// Windows names a key by its place on the keyboard, a scan code, whatever the layout; this maps
// those to the backend's keys. It needs no Windows, so the unit tests check it on any machine.
#pragma once

namespace win32
{
// The key for a scan code (bits 16 to 23 of a key message's lParam) and its extended flag (bit 24):
// arrows and the keypad's Enter are extended codes, the keypad's digits are the same codes without
// it. KEY_NULL for a key the program does not use.
int keyFromScanCode(unsigned scanCode, bool extended);
} // namespace win32
