cmake_minimum_required(VERSION 3.22)
# Cross-builds the Windows program into BUILD_DIR with the project's own script,
# tools/build-windows.sh, as a developer builds it, and checks that it made the program and the zip.
# Run with cmake -P; fails on the first error.
foreach(variable SOURCE_DIR BUILD_DIR ZIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "build_program.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(
  COMMAND ${SOURCE_DIR}/tools/build-windows.sh ${BUILD_DIR}
  WORKING_DIRECTORY ${SOURCE_DIR}
  COMMAND_ECHO STDOUT
  COMMAND_ERROR_IS_FATAL ANY)

foreach(file ${BUILD_DIR}/vostrelin.exe ${ZIP})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "the Windows build made no ${file}")
  endif()
endforeach()
