# The page, in site/: index.html with its style sheet page.css and its scripts start.js (the
# program's start) and page.js, the program as vostrelin.js and vostrelin.wasm, the web app manifest
# with the icon as SVG and as PNGs rendered from it (plain and maskable) and its two screenshots, the
# copyright notices, and the service worker that keeps the page's files for offline play, its cache
# named after a digest of them.
# Nothing is fetched at run time from anywhere but this folder, and nothing in it is inline script
# or style, so that the page runs under its own Content-Security-Policy (index.html) or a host's.
set(VOSTRELIN_SITE ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${VOSTRELIN_SITE})
set_target_properties(vostrelin PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VOSTRELIN_SITE})
# A fixed heap keeps the wasm memory's buffer, which the page's image views, in one place. Of the
# Module object's settings the runtime reads only those listed: the page's print, printErr and
# canvas; instantiateWasm, through which the page hands over the WebAssembly that it has compiled
# while it loaded; noExitRuntime, which keeps the runtime alive between the main loop's frames
# (emscripten 3.1.69 lets it exit after the first one without it); and preMainLoop, the main loop's
# hook that the web tests and benchmark count frames with. The runtime makes no code from text (no
# eval, no new Function), which the page's policy forbids. web_runtime_check.cmake checks the script
# for the last three settings and for code from text after the link.
target_link_options(
  vostrelin PRIVATE -sENVIRONMENT=web -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=0 -sEXIT_RUNTIME=0
  -sINCOMING_MODULE_JS_API=[print,printErr,canvas,instantiateWasm,noExitRuntime,preMainLoop] -sDYNAMIC_EXECUTION=0)
add_custom_command(TARGET vostrelin POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -DSCRIPT=${VOSTRELIN_SITE}/vostrelin.js
                           -P ${PROJECT_SOURCE_DIR}/cmake/web_runtime_check.cmake
                   VERBATIM)
target_compile_options(vostrelin_code PRIVATE -fno-exceptions)

find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "the web build renders its icons with rsvg-convert: install librsvg2-bin (tools/install-packages.sh --web)")
endif()

set(site_files ${VOSTRELIN_SITE}/vostrelin.js)
# SOURCE (from the source tree) copied into the page as NAME.
function(site_copy source name)
  add_custom_command(
    OUTPUT ${VOSTRELIN_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${VOSTRELIN_SITE}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  set(site_files ${site_files} ${VOSTRELIN_SITE}/${name} PARENT_SCOPE)
endfunction()
site_copy(packaging/web/index.html index.html)
site_copy(packaging/web/page.css page.css)
site_copy(packaging/web/start.js start.js)
# page.js lays the touch controls out around the program's canvas, whose size the build writes in.
file(READ ${PROJECT_SOURCE_DIR}/shell/canvas.h canvas_header)
if(NOT canvas_header MATCHES "CanvasWidth = ([0-9]+);")
  message(FATAL_ERROR "the canvas's width was not found in shell/canvas.h")
endif()
set(VOSTRELIN_CANVAS_WIDTH ${CMAKE_MATCH_1})
if(NOT canvas_header MATCHES "CanvasHeight = ([0-9]+);")
  message(FATAL_ERROR "the canvas's height was not found in shell/canvas.h")
endif()
set(VOSTRELIN_CANVAS_HEIGHT ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shell/canvas.h)
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/page.js ${VOSTRELIN_SITE}/page.js @ONLY)
list(APPEND site_files ${VOSTRELIN_SITE}/page.js)
site_copy(packaging/web/manifest.webmanifest manifest.webmanifest)
site_copy(packaging/vostrelin.svg vostrelin.svg)
# The embedded font's licence asks for its notice to travel with every copy.
site_copy(packaging/copyright copyright.txt)

# SVG (from the source tree) rendered into the page as NAME, SIZE x SIZE pixels.
function(site_render svg size name)
  add_custom_command(
    OUTPUT ${VOSTRELIN_SITE}/${name}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${VOSTRELIN_SITE}/${name}
            ${PROJECT_SOURCE_DIR}/${svg}
    DEPENDS ${PROJECT_SOURCE_DIR}/${svg}
    COMMENT "Rendering the page's ${name}")
  set(site_files ${site_files} ${VOSTRELIN_SITE}/${name} PARENT_SCOPE)
endfunction()
# The home screen's icons: the sizes that browsers ask of an installable page; the same artwork
# inside the safe zone of a full square, for launchers that mask the icon to a shape of their own
# (the apple-touch-icon too, as iOS rounds its corners and puts black behind what is transparent).
site_render(packaging/vostrelin.svg 192 icon-192.png)
site_render(packaging/vostrelin.svg 512 icon-512.png)
site_render(packaging/web/icon-maskable.svg 512 icon-maskable-512.png)
site_render(packaging/web/icon-maskable.svg 180 apple-touch-icon.png)
# The pictures that an install dialog or a store shows: the phone pictures that the web tests take
# for the README (tests/web/touch.test.mjs). The service worker does not keep them
# (web_service_worker.cmake): the page never shows them.
site_copy(docs/images/phone-portrait.png screenshot-portrait.png)
site_copy(docs/images/phone-landscape.png screenshot-landscape.png)

add_custom_command(
  OUTPUT ${VOSTRELIN_SITE}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VOSTRELIN_SITE} -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/web/service-worker.js.in
          -P ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${site_files} vostrelin ${PROJECT_SOURCE_DIR}/packaging/web/service-worker.js.in
          ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  COMMENT "Writing the page's service worker, its cache named after the page's files")
add_custom_target(site ALL DEPENDS ${VOSTRELIN_SITE}/service-worker.js)
