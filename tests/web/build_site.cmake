# Builds the web version of the program into BUILD_DIR with emscripten: emcmake configures the
# source tree SOURCE_DIR for the emscripten toolchain, then the build makes BUILD_DIR/site, the
# folder of static files that a web server serves. Run with cmake -P; fails on the first error.
foreach(variable SOURCE_DIR BUILD_DIR EMCMAKE GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "build_site.cmake needs -D${variable}=...")
  endif()
endforeach()

# emscripten's tools run on Node and find its Debian-packaged modules (acorn) through NODE_PATH.
set(ENV{NODE_PATH} /usr/share/nodejs)

execute_process(
  COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
  COMMAND_ECHO STDOUT
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j 2
  COMMAND_ECHO STDOUT
  COMMAND_ERROR_IS_FATAL ANY)

foreach(file index.html vostrelin.js vostrelin.wasm vostrelin.svg)
  if(NOT EXISTS ${BUILD_DIR}/site/${file})
    message(FATAL_ERROR "the web build made no site/${file} in ${BUILD_DIR}")
  endif()
endforeach()
message(STATUS "web site built in ${BUILD_DIR}/site")
