// The window's picture: what the program draws outside texture mode (a clear colour and copies of
// its textures into the window), and the one decision, made here for every platform, of what a
// present must put again. A frame that changed nothing is not presented at all; a frame whose
// canvas changed some rows hands over only those rows; anything else (the first frame, a moved or
// resized copy, a new tint, a picture the platform lost) is presented whole.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "compat/raylib/backend.h"
#include "compat/raylib/fatal.h"
#include "compat/raylib/platform.h"

namespace compat
{
namespace
{
struct ScreenFrame {
    Color clear{};
    int copyCount = 0;
    std::array<ScreenCopy, MaxScreenCopies> copies{};
    bool operator==(const ScreenFrame &) const = default;
};

// What a copy's texture was when it was last presented.
struct SourceState {
    int width = 0;
    int height = 0;
    bool bilinear = false;
    std::uint64_t version = 0;
};

struct Screen {
    ScreenFrame drawn; // by the program, this frame
    ScreenFrame shown; // by the platform
    std::array<SourceState, MaxScreenCopies> sources{};
    // Each copy's picture as the platform is handed it: tinted, in its byte order. Sized when a
    // copy's texture first shows or changes size, so that frames allocate nothing.
    std::array<std::vector<Pixel>, MaxScreenCopies> tinted;
    bool showing = false; // the platform shows `shown`
    Presentation presentation;
    std::array<TextureSlot *, MaxScreenCopies> slots{}; // of the presentation's copies
    std::array<int, MaxScreenCopies> copyIndex{};       // of the presentation's copies in `drawn`
};
Screen screen;

// Multiplies every channel by the tint, as the copy's colour modulation does, and puts the bytes in
// the platform's order. Channels are scaled by tint * 256 / 255 and shifted, which a compiler turns
// into 16-bit vector multiplies; a channel of 255 keeps its value exactly, the others may differ
// from an exact division by 255 by one.
// Tints rows `rows` of the slot into `out` and returns the columns [first, end) where what it wrote
// differs from what `out` held: the part of the band that the last present does not show already.
template <PixelOrder Order> RowRange tintRows(const TextureSlot &slot, Color tint, Pixel *out, RowRange rows)
{
    // Output byte c comes from input byte from[c]; the input is B, G, R, A.
    constexpr std::array<std::size_t, 4> from =
        Order == PixelOrder::Bgra ? std::array<std::size_t, 4>{0, 1, 2, 3} : std::array<std::size_t, 4>{2, 1, 0, 3};
    const auto scaled = [](unsigned char t) { return (t * 256u + 127) / 255; };
    const std::array<unsigned, 4> inputFactor{scaled(tint.b), scaled(tint.g), scaled(tint.r), scaled(tint.a)};
    const std::array<unsigned, 4> factor{inputFactor[from[0]], inputFactor[from[1]], inputFactor[from[2]],
                                         inputFactor[from[3]]};
    const auto *in = reinterpret_cast<const std::uint8_t *>(slot.pixels.data());
    RowRange changed{slot.width, 0};
    for (int y = rows.first; y < rows.end; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(slot.width);
        for (int x = 0; x < slot.width; ++x) {
            const std::size_t i = rowStart + static_cast<std::size_t>(x);
            std::array<std::uint8_t, 4> bytes{};
            for (std::size_t c = 0; c < 4; ++c) {
                bytes[c] = static_cast<std::uint8_t>((in[i * 4 + from[c]] * factor[c]) >> 8);
            }
            Pixel pixel = 0;
            std::memcpy(&pixel, bytes.data(), sizeof pixel);
            if (pixel != out[i]) {
                out[i] = pixel;
                changed.first = std::min(changed.first, x);
                changed.end = std::max(changed.end, x + 1);
            }
        }
    }
    return changed;
}

// Tints the rows of every band and finds which of their columns changed; a whole presentation
// puts every column whatever changed.
void tint(const TextureSlot &slot, Color tint, std::vector<Pixel> &out, const RowBands &rows, bool whole,
          std::array<RowRange, RowBands::MaxBands> &columns)
{
    const PixelOrder order = platform::pixelOrder();
    for (int b = 0; b < rows.count; ++b) {
        const RowRange band = rows.bands[static_cast<std::size_t>(b)];
        const RowRange changed = order == PixelOrder::Bgra ? tintRows<PixelOrder::Bgra>(slot, tint, out.data(), band)
                                                           : tintRows<PixelOrder::Rgba>(slot, tint, out.data(), band);
        columns[static_cast<std::size_t>(b)] = whole ? RowRange{0, slot.width} : changed;
    }
}

RowBands allRows(int height)
{
    RowBands rows;
    rows.add(0, height);
    return rows;
}

// Where and how a copy goes; true when it can be presented by rows (same texture size and filter
// as last time, not mirrored).
bool placeCopy(const ScreenCopy &copy, const TextureSlot &slot, const SourceState &last, PresentCopy &out)
{
    out.width = slot.width;
    out.height = slot.height;
    out.bilinear = slot.bilinear;
    out.source = Rectangle{copy.source.x, copy.source.y, std::fabs(copy.source.width), std::fabs(copy.source.height)};
    out.dest = copy.dest;
    out.flipX = copy.source.width < 0;
    // Render targets keep the convention that a negative source height shows them upright.
    out.flipY = (copy.source.height < 0) != slot.renderTarget;
    out.rows = RowBands{};
    return slot.width == last.width && slot.height == last.height && slot.bilinear == last.bilinear && !out.flipX &&
           !out.flipY;
}
} // namespace

void startScreen()
{
    screen.drawn.copyCount = 0;
    screen.drawn.copies = {};
}

void clearScreen(Color color)
{
    screen.drawn.clear = color;
    startScreen();
}

void addScreenCopy(const ScreenCopy &copy)
{
    if (screen.drawn.copyCount < MaxScreenCopies) {
        screen.drawn.copies[static_cast<std::size_t>(screen.drawn.copyCount++)] = copy;
    }
}

void resetScreen()
{
    screen = Screen{};
}

void pictureLost()
{
    screen.showing = false;
}

void presentScreen()
{
    Presentation &p = screen.presentation;
    p.whole = !screen.showing || !(screen.drawn == screen.shown);
    p.clear = screen.drawn.clear;
    p.copyCount = 0;
    for (int i = 0; i < screen.drawn.copyCount; ++i) {
        const ScreenCopy &copy = screen.drawn.copies[static_cast<std::size_t>(i)];
        TextureSlot *slot = textureSlot(copy.texture);
        if (slot == nullptr) {
            continue;
        }
        const auto k = static_cast<std::size_t>(p.copyCount++);
        screen.slots[k] = slot;
        screen.copyIndex[k] = i;
        if (!placeCopy(copy, *slot, screen.sources[static_cast<std::size_t>(i)], p.copies[k])) {
            p.whole = true;
        }
    }

    bool changed = p.whole;
    for (std::size_t k = 0; k < static_cast<std::size_t>(p.copyCount); ++k) {
        const auto i = static_cast<std::size_t>(screen.copyIndex[k]);
        TextureSlot &slot = *screen.slots[k];
        PresentCopy &out = p.copies[k];
        std::vector<Pixel> &tinted = screen.tinted[i];
        if (p.whole) {
            try {
                tinted.resize(slot.pixels.size());
            } catch (const std::bad_alloc &) {
                outOfMemory(slot.pixels.size() * sizeof(Pixel), "the window's copy of a texture");
            }
            out.rows = allRows(slot.height);
        } else if (slot.version != screen.sources[i].version) {
            out.rows = slot.unpresented.empty() ? allRows(slot.height) : slot.unpresented;
            changed = true;
        }
        tint(slot, screen.drawn.copies[i].tint, tinted, out.rows, p.whole, out.columns);
        out.pixels = tinted.data();
        screen.sources[i] = SourceState{slot.width, slot.height, slot.bilinear, slot.version};
    }
    if (!changed) {
        return;
    }
    platform::present(p);
    for (std::size_t k = 0; k < static_cast<std::size_t>(p.copyCount); ++k) {
        screen.slots[k]->unpresented = RowBands{};
    }
    screen.shown = screen.drawn;
    screen.showing = true;
}

RowRange windowColumnsOf(const PresentCopy &copy, RowRange sourceColumns)
{
    const double scale = copy.dest.width / static_cast<double>(copy.source.width);
    const double left = copy.dest.x + (sourceColumns.first - static_cast<double>(copy.source.x) - 1) * scale - 1;
    const double right = copy.dest.x + (sourceColumns.end - static_cast<double>(copy.source.x) + 1) * scale + 1;
    return RowRange{static_cast<int>(std::floor(left)), static_cast<int>(std::ceil(right))};
}

RowRange windowRowsOf(const PresentCopy &copy, RowRange sourceRows)
{
    const double scale = copy.dest.height / static_cast<double>(copy.source.height);
    const double top = copy.dest.y + (sourceRows.first - static_cast<double>(copy.source.y) - 1) * scale - 1;
    const double bottom = copy.dest.y + (sourceRows.end - static_cast<double>(copy.source.y) + 1) * scale + 1;
    return RowRange{static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(bottom))};
}

} // namespace compat
