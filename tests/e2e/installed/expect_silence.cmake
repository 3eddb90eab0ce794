# Runs a checker that reports its findings as text and fails only when any are printed, whatever its
# exit status: a checker whose warnings leave the exit status at 0 still fails the test.
#   cmake -P expect_silence.cmake -- <command> [<argument>...]
cmake_minimum_required(VERSION 3.22)
set(command "")
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "usage: cmake -P expect_silence.cmake -- <command> [<argument>...]")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  list(JOIN command " " shown)
  message(FATAL_ERROR "${shown}\nexit status ${result}, output:\n${output}")
endif()
