#include "compat/raylib/windows/scan_codes.h"

#include "compat/raylib/key_names.h"
#include "raylib.h"

namespace win32
{
namespace
{
// Two keys change their codes while a modifier is held, as they did on a PC's first keyboards:
// Print Screen with Alt is SysRq, 0x54; Pause with Control is Break, an extended 0x46. They are
// still those keys.
constexpr unsigned SysRq = 0x54;
constexpr unsigned Break = compat::ExtendedScanCode | 0x46U;
constexpr unsigned PrintScreen = compat::ExtendedScanCode | 0x37U;
constexpr unsigned Pause = 0x45;
} // namespace

int keyFromScanCode(unsigned scanCode, bool extended)
{
    if (scanCode > 0xFFU) {
        return KEY_NULL;
    }
    unsigned code = scanCode | (extended ? compat::ExtendedScanCode : 0U);
    if (code == SysRq) {
        code = PrintScreen;
    } else if (code == Break) {
        code = Pause;
    }
    return compat::keyOfWindowsScanCode(code);
}
} // namespace win32
