// Pictures: the colours that the tests compare, screenshots of the program's window, and waiting
// until one shows what a test expects.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/e2e/x11_internal.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{

// Scales each channel by 245/255 in integer arithmetic that drops the fraction: 255 becomes 245,
// 80 becomes 76, and 0 stays 0.
Rgb tinted(int r, int g, int b)
{
    return Rgb{r * 245 / 255, g * 245 / 255, b * 245 / 255};
}

// Each channel is compared on its own and the tolerance is inclusive, so a tolerance of 0 asks for
// the exact colour.
bool near(Rgb actual, Rgb expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string describe(Rgb c)
{
    // Formatted in a buffer: GCC 12 at -O3 warns wrongly about chains of string concatenation.
    char text[48];
    // Three ints of at most 11 characters, six of punctuation and the final zero need 40 bytes, so
    // the text always fits.
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

Rgb Screenshot::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        // Far outside the range of a byte, so a point off the picture matches no real colour under
        // the small tolerances that near() is given.
        return Rgb{-1000, -1000, -1000};
    }
    // Rows follow each other without padding, three bytes a pixel: in a picture 768 wide, (2, 1)
    // starts at (768 + 2) * 3 = 2310.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The rectangle is clipped to the picture and excludes x1 and y1, so the whole picture is (0, 0,
// width, height); an empty or reversed one counts 0.
int Screenshot::count(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            n += near(at(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return n;
}

void Screenshot::savePpm(const std::string &path) const
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

void Program::windowSize(int &width, int &height) const
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    width = attributes.width;
    height = attributes.height;
}

void Program::windowPosition(int &x, int &y) const
{
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
}

Screenshot Program::screenshot() const
{
    Screenshot shot;
    int width = 0;
    int height = 0;
    windowSize(width, height);
    // `image` is the picture read below; `received` is set only when XGetImage allocated it, since
    // the shared image stays with `shared_` for the next capture.
    XImage *image = nullptr;
    XImage *received = nullptr;
    if (host().wineWindows) {
        // Wine may draw a window's picture into a child window of its own, so the picture is cut
        // from the screen at the window's place, as a player sees it.
        int left = 0;
        int top = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &left, &top, &child);
        received = XGetImage(display_, DefaultRootWindow(display_), left, top, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
        image = received;
    } else {
        if (shared_ == nullptr || !shared_->fits(width, height)) {
            // Released first, because the assignment alone would make the new image while the old
            // one still existed.
            shared_.reset();
            shared_ = std::make_unique<SharedImage>(display_, width, height);
        }
        image = shared_->capture(window_);
        if (image == nullptr) {
            received = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                 AllPlanes, ZPixmap);
            image = received;
        }
    }
    if (image == nullptr) {
        // An empty picture, which waitFor takes as "not yet" and tries again.
        return shot;
    }
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Counts the zero bits below a channel's mask: 0xff0000 gives 16. The test for 0 keeps an
    // empty mask from looping forever.
    const auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    const int rs = shift(image->red_mask);
    const int gs = shift(image->green_mask);
    const int bs = shift(image->blue_mask);
    // A 32-bit picture in this machine's byte order (what Xvfb at depth 24 gives) is read straight
    // from its rows: XGetPixel, a call per pixel, takes seconds over a fullscreen window.
    const bool direct = image->bits_per_pixel == 32 &&
                        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        // Rows may be padded, so their start comes from bytes_per_line, not from the width.
        const char *row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < width; ++x) {
            std::uint32_t word = 0;
            if (direct) {
                std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
            }
            const unsigned long pixel = direct ? word : XGetPixel(image, x, y);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->red_mask) >> rs);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->green_mask) >> gs);
            shot.rgb[i++] = static_cast<std::uint8_t>((pixel & image->blue_mask) >> bs);
        }
    }
    if (received != nullptr) {
        XDestroyImage(received);
    }
    return shot;
}

// At least one picture is taken, even when the timeout is zero or already negative. `last`
// receives the final picture on failure too.
bool Program::waitFor(const std::function<bool(const Screenshot &)> &condition, std::chrono::milliseconds timeout,
                      Screenshot *last) const
{
    timeout *= host().slowdown;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        Screenshot shot = screenshot();
        const bool ok = shot.width > 0 && condition(shot);
        // The time is checked after the condition, so a picture that arrives late but satisfies it
        // still counts.
        if (ok || std::chrono::steady_clock::now() > deadline) {
            if (last != nullptr) {
                *last = std::move(shot);
            }
            return ok;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

} // namespace e2e
