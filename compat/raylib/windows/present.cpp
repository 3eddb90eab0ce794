// Presenting on Windows: a DIB section the size of the client area is the picture in memory that
// the core puts a presentation into (memory_picture.h); the copies, already tinted and in the DIB's
// B, G, R order, are scaled into it by the backend's own scaler (scale.h), and GDI puts the parts
// that changed in the window. The DIB keeps the picture, so an uncovered window is painted again
// from it at once.
#include "compat/raylib/windows/windows_api.h"

#include <algorithm>
#include <cstdio>

#include "compat/raylib/fatal.h"
#include "compat/raylib/memory_picture.h"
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
// whose pixels are not the picture yet. Without one the window would stay black.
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
        const DWORD error = GetLastError();
        releaseBitmap();
        char line[128];
        std::snprintf(line, sizeof line, "cannot make the window's picture, a bitmap of %d x %d pixels (error %lu)",
                      width, height, static_cast<unsigned long>(error));
        compat::fail(line);
    }
    presenter.previousBitmap = SelectObject(presenter.memory, presenter.bitmap);
    presenter.pixels = compat::Surface{static_cast<compat::Pixel *>(bits), width, height, width};
    return true;
}

// The DIB as the core's outline puts into it.

void fill(Color clear)
{
    compat::fillRows(presenter.pixels, compat::RowRange{0, presenter.pixels.height}, compat::pixelOf(clear));
}

void scale(int /*index*/, const compat::PresentCopy &copy, const compat::PixelArea & /*placement*/,
           const compat::PixelArea &area)
{
    compat::scaleCopy(copy, presenter.pixels, compat::RowRange{area.y, area.y + area.height});
}

void put(const compat::PixelArea *areas, int count)
{
    for (int i = 0; i < count; ++i) {
        const compat::PixelArea &a = areas[i];
        BitBlt(win32::state.dc, a.x, a.y, a.width, a.height, presenter.memory, a.x, a.y, SRCCOPY);
    }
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
    const bool fresh = fitBitmap();
    // GDI may still be reading the bitmap for the last frame.
    GdiFlush();
    compat::putPresentation(frame, compat::MemoryPicture{presenter.pixels.width, presenter.pixels.height, fresh, fill,
                                                         nullptr, scale, put});
    presenter.holdsPicture = true;
}

} // namespace platform
