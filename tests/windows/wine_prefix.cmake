cmake_minimum_required(VERSION 3.22)
# The Wine prefix of one test run: made anew (MODE=make) with Mono's and Gecko's installers turned
# off, its server then kept running until MODE=stop, so that every program of the run starts
# without waiting for Wine's own services again. Prints how long the prefix took to make.
#   cmake -DWINE=<wine64> -DWINESERVER=<wineserver> -DPREFIX=<folder> -DMODE=make|stop -P wine_prefix.cmake
foreach(variable WINE WINESERVER PREFIX MODE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "wine_prefix.cmake needs -D${variable}=...")
  endif()
endforeach()
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")

# A server left by an earlier run that was stopped holds the prefix: it goes first.
execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
if(MODE STREQUAL "stop")
  return()
endif()

file(REMOVE_RECURSE ${PREFIX})
string(TIMESTAMP start "%s")
execute_process(COMMAND ${WINE} wineboot -u RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
# wineboot returns before its server has written the prefix out.
execute_process(COMMAND ${WINESERVER} -w)
string(TIMESTAMP end "%s")
if(failed OR NOT EXISTS ${PREFIX}/system.reg)
  message(FATAL_ERROR "wineboot -u failed (${failed}): ${errors}")
endif()
math(EXPR seconds "${end} - ${start}")
message(STATUS "Wine prefix made in ${PREFIX} in ${seconds} s")
# Persistent until MODE=stop (a CTest fixture's clean-up). The server goes on in the background
# and keeps what it was given as its output, so it writes to a file rather than to a pipe that this
# script would wait on.
execute_process(COMMAND ${WINESERVER} -p OUTPUT_FILE ${PREFIX}/wineserver.log ERROR_FILE ${PREFIX}/wineserver.log
                COMMAND_ERROR_IS_FATAL ANY)
