#include "compat/raylib/windows/scan_codes.h"

#include <array>

#include "raylib.h"

namespace win32
{
namespace
{
struct CodeKey {
    unsigned code;
    int key;
};

// The keys of a PC keyboard's main block by their scan codes (set 1): letters in the rows of a US
// layout, digits, the function keys and the few others that SDL's desktop maps too.
constexpr auto MainBlock = std::to_array<CodeKey>({
    {0x01, KEY_ESCAPE}, {0x02, '1'},           {0x03, '2'},         {0x04, '3'},        {0x05, '4'},
    {0x06, '5'},        {0x07, '6'},           {0x08, '7'},         {0x09, '8'},        {0x0A, '9'},
    {0x0B, '0'},        {0x0E, KEY_BACKSPACE}, {0x0F, KEY_TAB},     {0x10, 'Q'},        {0x11, 'W'},
    {0x12, 'E'},        {0x13, 'R'},           {0x14, 'T'},         {0x15, 'Y'},        {0x16, 'U'},
    {0x17, 'I'},        {0x18, 'O'},           {0x19, 'P'},         {0x1C, KEY_ENTER},  {0x1E, 'A'},
    {0x1F, 'S'},        {0x20, 'D'},           {0x21, 'F'},         {0x22, 'G'},        {0x23, 'H'},
    {0x24, 'J'},        {0x25, 'K'},           {0x26, 'L'},         {0x2C, 'Z'},        {0x2D, 'X'},
    {0x2E, 'C'},        {0x2F, 'V'},           {0x30, 'B'},         {0x31, 'N'},        {0x32, 'M'},
    {0x39, KEY_SPACE},  {0x3B, KEY_F1},        {0x3C, KEY_F1 + 1},  {0x3D, KEY_F1 + 2}, {0x3E, KEY_F1 + 3},
    {0x3F, KEY_F1 + 4}, {0x40, KEY_F1 + 5},    {0x41, KEY_F1 + 6},  {0x42, KEY_F1 + 7}, {0x43, KEY_F1 + 8},
    {0x44, KEY_F1 + 9}, {0x57, KEY_F11},       {0x58, KEY_F11 + 1},
});

// Extended codes: the arrow block and the keypad's Enter.
constexpr auto ExtendedKeys = std::to_array<CodeKey>({
    {0x48, KEY_UP},
    {0x50, KEY_DOWN},
    {0x4B, KEY_LEFT},
    {0x4D, KEY_RIGHT},
    {0x1C, KEY_KP_ENTER},
});

template <std::size_t N> int find(const std::array<CodeKey, N> &table, unsigned code)
{
    for (const CodeKey &entry : table) {
        if (entry.code == code) {
            return entry.key;
        }
    }
    return KEY_NULL;
}
} // namespace

int keyFromScanCode(unsigned scanCode, bool extended)
{
    if (extended) {
        return find(ExtendedKeys, scanCode);
    }
    return find(MainBlock, scanCode);
}
} // namespace win32
