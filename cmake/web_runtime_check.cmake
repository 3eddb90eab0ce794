# Checks the program's script, SCRIPT (vostrelin.js, as emscripten wrote it), for what the page needs
# of emscripten's runtime and differs between its versions, so that a build that would stop in the
# player's browser stops here instead. Run with cmake -P after the link.
#
# - The runtime stays alive after main() has handed its frames to the main loop and after every
#   frame: with EXIT_RUNTIME=0, emscripten 3.1.6 keeps it alive by itself, while emscripten 3.1.69
#   does only when noExitRuntime is among INCOMING_MODULE_JS_API; without it, the runtime exits after
#   the first frame and the page stops, with no error, on its first picture.
# - The main loop hands each frame to Module.preMainLoop, through which the web tests and the web
#   benchmark count the program's frames: emscripten 3.1.69 reads it only when preMainLoop is among
#   INCOMING_MODULE_JS_API.
# - The page hands over the WebAssembly that it compiled while it loaded through
#   Module.instantiateWasm, which both read only when instantiateWasm is among INCOMING_MODULE_JS_API;
#   without it, the script fetches and compiles the WebAssembly a second time, after the page.
# - The script makes no code from text (eval, new Function), which the page's Content-Security-Policy
#   forbids: with -sDYNAMIC_EXECUTION=0 emscripten writes none, and a runtime that did anyway would
#   stop under the policy in the player's browser.
if(NOT DEFINED SCRIPT)
  message(FATAL_ERROR "web_runtime_check.cmake needs -DSCRIPT=...")
endif()
file(READ ${SCRIPT} script)
set(problems "")
if(NOT script MATCHES "noExitRuntime *=")
  string(APPEND problems "\n  - it defines no noExitRuntime: the runtime would exit after the first frame, and the page stop "
                         "on its first picture (list noExitRuntime in -sINCOMING_MODULE_JS_API)")
endif()
if(NOT script MATCHES "Module\\[[\"']preMainLoop[\"']\\]")
  string(APPEND problems "\n  - it reads no Module.preMainLoop: the web tests could not count the program's frames (list "
                         "preMainLoop in -sINCOMING_MODULE_JS_API)")
endif()
if(NOT script MATCHES "Module\\[[\"']instantiateWasm[\"']\\]")
  string(APPEND problems "\n  - it reads no Module.instantiateWasm: it would fetch and compile the WebAssembly again rather "
                         "than take the page's (list instantiateWasm in -sINCOMING_MODULE_JS_API)")
endif()
if(script MATCHES "(^|[^A-Za-z0-9_$.])(eval|Function)\\(")
  string(APPEND problems "\n  - it makes code from text (eval or new Function), which the page's Content-Security-Policy "
                         "forbids (-sDYNAMIC_EXECUTION=0)")
endif()
if(problems)
  file(REMOVE ${SCRIPT})
  message(FATAL_ERROR "${SCRIPT}, built by this emscripten, would not run the page as it must:${problems}")
endif()
