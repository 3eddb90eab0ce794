// The page as the window: its canvas, its size, focus and visibility, fullscreen, and the line
// that a page shows when the collection has closed, since a page cannot close its tab.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>

#include "../backend.h"
#include "../platform.h"
#include "web.h"

// clang-format off
EM_JS(int, pageHasFocus, (), {
    return document.hasFocus() && !document.hidden ? 1 : 0;
});

EM_JS(void, pageSetTitle, (const char *title), {
    document.title = UTF8ToString(title);
});

// The whole page goes fullscreen, so that a touch screen's controls stay beside the canvas.
EM_JS(void, pageToggleFullscreen, (), {
    if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
    } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function() {});
    }
});

EM_JS(void, pageShowClosed, (), {
    var canvas = document.getElementById('screen');
    if (canvas) {
        canvas.style.display = 'none';
    }
    var closed = document.getElementById('closed');
    if (closed) {
        closed.hidden = false;
    }
});
// clang-format on

namespace web
{
bool pageStale = true;

double devicePixelRatio()
{
    const double ratio = emscripten_get_device_pixel_ratio();
    return ratio > 0 ? ratio : 1;
}

bool fitCanvasToPage()
{
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(CanvasSelector, &cssWidth, &cssHeight);
    const int width = static_cast<int>(cssWidth);
    const int height = static_cast<int>(cssHeight);
    const double ratio = devicePixelRatio();
    const int pixelWidth = static_cast<int>(std::lround(cssWidth * ratio));
    const int pixelHeight = static_cast<int>(std::lround(cssHeight * ratio));
    int storeWidth = 0;
    int storeHeight = 0;
    emscripten_get_canvas_element_size(CanvasSelector, &storeWidth, &storeHeight);
    const bool changed = width != compat::window.width || height != compat::window.height || storeWidth != pixelWidth ||
                         storeHeight != pixelHeight;
    if (changed) {
        // Setting the store's size clears the canvas, so the picture is drawn again in whole.
        emscripten_set_canvas_element_size(CanvasSelector, pixelWidth, pixelHeight);
        compat::window.width = width;
        compat::window.height = height;
        pageStale = true;
    }
    return changed;
}
} // namespace web

namespace
{
void refreshFocus()
{
    compat::window.focused = pageHasFocus() != 0;
}

EM_BOOL onFocusChange(int /*type*/, const EmscriptenFocusEvent * /*event*/, void * /*data*/)
{
    refreshFocus();
    return EM_FALSE;
}

EM_BOOL onVisibilityChange(int /*type*/, const EmscriptenVisibilityChangeEvent * /*event*/, void * /*data*/)
{
    refreshFocus();
    web::pageStale = true; // a tab shown again may have lost its canvas's pixels
    return EM_FALSE;
}

EM_BOOL onResize(int /*type*/, const EmscriptenUiEvent * /*event*/, void * /*data*/)
{
    web::fitCanvasToPage();
    return EM_FALSE;
}

EM_BOOL onFullscreenChange(int /*type*/, const EmscriptenFullscreenChangeEvent * /*event*/, void * /*data*/)
{
    web::fitCanvasToPage();
    return EM_FALSE;
}
} // namespace

namespace platform
{

bool openWindow(int /*width*/, int /*height*/, const char *title)
{
    // The page decides the canvas's size: it fills the browser's window.
    pageSetTitle(title);
    web::fitCanvasToPage();
    refreshFocus();
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocusChange);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocusChange);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onFullscreenChange);
    web::listenToInput();

    char line[160];
    std::snprintf(line, sizeof line, "Window: %d x %d opened (browser page, canvas drawn in memory)",
                  compat::window.width, compat::window.height);
    compat::traceLog(line);
    return true;
}

void closeWindow()
{
    web::stopListening();
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    pageShowClosed();
}

void setMinimumSize(int /*width*/, int /*height*/)
{
    // A page is as large as the browser's window; the canvas letterboxes into whatever it is.
}

void toggleBorderless()
{
    pageToggleFullscreen();
}

} // namespace platform
