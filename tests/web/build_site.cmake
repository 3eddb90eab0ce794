# Builds the web version of the program into BUILD_DIR with the project's own script,
# tools/build-web.sh (emcmake configures the source tree SOURCE_DIR for the emscripten toolchain,
# then the build makes BUILD_DIR/site, the folder of static files that a web server serves), and
# checks that the folder holds the page. Run with cmake -P; fails on the first error. WERROR, as
# the desktop build has it, makes the web build's warnings errors too.
foreach(variable SOURCE_DIR BUILD_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "build_site.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT WERROR)
  set(WERROR OFF)
endif()

execute_process(
  COMMAND ${SOURCE_DIR}/tools/build-web.sh ${BUILD_DIR} -DVOSTRELIN_WERROR=${WERROR}
  WORKING_DIRECTORY ${SOURCE_DIR}
  COMMAND_ECHO STDOUT
  COMMAND_ERROR_IS_FATAL ANY)

foreach(file index.html page.css start.js page.js vostrelin.js vostrelin.wasm vostrelin.svg manifest.webmanifest
             icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png screenshot-portrait.png
             screenshot-landscape.png
             service-worker.js)
  if(NOT EXISTS ${BUILD_DIR}/site/${file})
    message(FATAL_ERROR "the web build made no site/${file} in ${BUILD_DIR}")
  endif()
endforeach()
message(STATUS "web site built in ${BUILD_DIR}/site")
