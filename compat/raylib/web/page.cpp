// The page as the window: its canvas, its size, focus and visibility, fullscreen, and the line
// that a page shows when the collection has closed, since a page cannot close its tab.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "compat/raylib/platform.h"
#include "compat/raylib/web/web.h"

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

// What the presenter draws with (present.cpp): the canvas's context and an image per copy.
EM_JS(void, pageOpenCanvas, (), {
    var canvas = document.getElementById('screen');
    Module.vostrelinPage = {canvas: canvas, context: canvas.getContext('2d', {alpha: false}), copies: [], direct: null};
});

EM_JS(void, pageShowClosed, (), {
    Module.vostrelinPage = null;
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

namespace
{
struct Page {
    web::PageSize size; // of the canvas element, as last reported to the core
    bool focused = false;
};
Page page; // reset whole when the collection closes

// Reads the canvas element's size in CSS pixels and the device's pixels per CSS pixel: only when
// the page says they may have changed, never in a frame. The presenter sizes the canvas's pixel
// store when it next puts everything.
void fitCanvasToPage()
{
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(web::CanvasSelector, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const web::PageSize size{static_cast<int>(cssWidth), static_cast<int>(cssHeight), ratio > 0 ? ratio : 1};
    if (size.width != page.size.width || size.height != page.size.height || size.ratio != page.size.ratio) {
        page.size = size;
        compat::windowResized(size.width, size.height);
        compat::pictureLost();
    }
}

void refreshFocus()
{
    page.focused = pageHasFocus() != 0;
    compat::focusChanged(page.focused);
}

EM_BOOL onFocusChange(int /*type*/, const EmscriptenFocusEvent * /*event*/, void * /*data*/)
{
    refreshFocus();
    web::wakeUp();
    return EM_FALSE;
}

EM_BOOL onVisibilityChange(int /*type*/, const EmscriptenVisibilityChangeEvent * /*event*/, void * /*data*/)
{
    refreshFocus();
    web::wakeUp();
    compat::pictureLost(); // a tab shown again may have lost its canvas's pixels
    return EM_FALSE;
}

EM_BOOL onResize(int /*type*/, const EmscriptenUiEvent * /*event*/, void * /*data*/)
{
    fitCanvasToPage();
    web::wakeUp();
    return EM_FALSE;
}

EM_BOOL onFullscreenChange(int /*type*/, const EmscriptenFullscreenChangeEvent * /*event*/, void * /*data*/)
{
    fitCanvasToPage();
    web::wakeUp();
    return EM_FALSE;
}
} // namespace

namespace web
{
PageSize pageSize()
{
    return page.size;
}

bool pageFocused()
{
    return page.focused;
}
} // namespace web

namespace platform
{

bool openWindow(int /*width*/, int /*height*/, const char *title, const compat::WindowOptions & /*options*/)
{
    // The page decides the canvas's size: it fills the browser's window.
    pageSetTitle(title);
    pageOpenCanvas();
    fitCanvasToPage();
    refreshFocus();
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocusChange);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocusChange);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onFullscreenChange);
    web::listenToInput();
    web::startPacing();
    return true;
}

const char *windowSystem()
{
    return "browser page";
}

void closeWindow()
{
    web::stopListening();
    web::stopPacing();
    web::dropHeldPicture();
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    pageShowClosed();
    page = Page{};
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
