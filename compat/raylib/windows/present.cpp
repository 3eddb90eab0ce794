// Presenting on Windows: the copies that the core hands over, already tinted and in the DIB's
// B, G, R order, are scaled by the backend's own scaler (scale.h) into a DIB section the size of
// the client area, which GDI then puts in the window: all of it for a whole presentation, else only
// the window rows that the changed rows reach. The DIB keeps the picture, so an uncovered window is
// painted again from it at once.
#include "compat/raylib/windows/windows_api.h"

#include <algorithm>

#include "compat/raylib/backend.h"
#include "compat/raylib/platform.h"
#include "compat/raylib/scale.h"
#include "compat/raylib/windows/win32.h"

namespace
{
struct Presenter {
    HDC memory = nullptr; // holds `bitmap`, for putting it into the window
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    compat::Surface pixels{}; // the bitmap's own pixels
    bool holdsPicture = false;
};
Presenter presenter; // reset whole when the window closes

void releaseBitmap()
{
    if (presenter.memory != nullptr) {
        SelectObject(presenter.memory, presenter.previousBitmap);
        DeleteDC(presenter.memory);
    }
    if (presenter.bitmap != nullptr) {
        DeleteObject(presenter.bitmap);
    }
    presenter = Presenter{};
}

// Makes a bitmap the size of the client area when it has another size; true when it made one,
// whose pixels are not the picture yet.
bool fitBitmap()
{
    const int width = std::max(win32::state.width, 1);
    const int height = std::max(win32::state.height, 1);
    if (presenter.bitmap != nullptr && presenter.pixels.width == width && presenter.pixels.height == height) {
        return false;
    }
    releaseBitmap();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first, as the core's pictures are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    presenter.bitmap = CreateDIBSection(win32::state.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    presenter.memory = CreateCompatibleDC(win32::state.dc);
    if (presenter.bitmap == nullptr || presenter.memory == nullptr || bits == nullptr) {
        releaseBitmap();
        return true;
    }
    presenter.previousBitmap = SelectObject(presenter.memory, presenter.bitmap);
    presenter.pixels = compat::Surface{static_cast<compat::Pixel *>(bits), width, height, width};
    return true;
}

void put(HDC target, int y, int rows)
{
    BitBlt(target, 0, y, presenter.pixels.width, rows, presenter.memory, 0, y, SRCCOPY);
}
} // namespace

namespace win32
{
void paint()
{
    PAINTSTRUCT paint{};
    const HDC target = BeginPaint(state.handle, &paint);
    const bool current =
        presenter.holdsPicture && presenter.pixels.width == state.width && presenter.pixels.height == state.height;
    if (current) {
        const RECT &r = paint.rcPaint;
        BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, presenter.memory, r.left, r.top, SRCCOPY);
    } else {
        FillRect(target, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        compat::pictureLost();
    }
    EndPaint(state.handle, &paint);
}

void releasePresenter()
{
    releaseBitmap();
}
} // namespace win32

namespace platform
{

compat::PixelOrder pixelOrder()
{
    return compat::PixelOrder::Bgra;
}

// A new bitmap holds no picture yet, so whatever the core hands over is put whole: the copies'
// pixels are always whole pictures.
void present(const compat::Presentation &frame)
{
    const bool whole = fitBitmap() || frame.whole;
    if (presenter.bitmap == nullptr) {
        return;
    }
    // GDI may still be reading the bitmap for the last frame.
    GdiFlush();
    const compat::Surface &target = presenter.pixels;
    if (whole) {
        compat::fillRows(target, compat::RowRange{0, target.height}, compat::pixelOf(frame.clear));
    }
    for (int i = 0; i < frame.copyCount; ++i) {
        const compat::PresentCopy &copy = frame.copies[static_cast<std::size_t>(i)];
        if (whole) {
            compat::scaleCopy(copy, target, compat::RowRange{0, target.height});
            continue;
        }
        for (const compat::RowRange &band : copy.rows) {
            const compat::RowRange rows = compat::scaleCopy(copy, target, compat::windowRowsOf(copy, band));
            if (!rows.empty()) {
                put(win32::state.dc, rows.first, rows.end - rows.first);
            }
        }
    }
    if (whole) {
        put(win32::state.dc, 0, target.height);
    }
    presenter.holdsPicture = true;
}

} // namespace platform
