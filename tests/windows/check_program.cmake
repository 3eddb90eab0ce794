cmake_minimum_required(VERSION 3.22)
# What Windows finds in vostrelin.exe, read with MinGW's objdump: it imports only Windows' own DLLs
# (the C++ and C runtimes and winpthreads are linked in), it is a windowed program, and it carries
# its icon, its version and its manifest, which asks for per-monitor scale awareness.
#   cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DPROGRAM=<vostrelin.exe> -DVERSION=<x.y.z> -P check_program.cmake
foreach(variable OBJDUMP PROGRAM VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_program.cmake needs -D${variable}=...")
  endif()
endforeach()
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

# DLLs that every Windows has in System32; msvcrt is the C runtime that MinGW-w64 builds on.
set(system_dlls KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll WINMM.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM}: no imports found")
endif()
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" dll "${import}")
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} imports ${dll}, which is not one of Windows' own DLLs")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
if(NOT headers MATCHES "Subsystem[\t ]+00000002")
  message(FATAL_ERROR "${PROGRAM} is not a windowed (GUI) program")
endif()

# The resource types at the top of the resource tree: 3 icon, 14 icon group, 16 version, 24 manifest.
string(REGEX MATCHALL "\n[0-9a-f]+   Entry: ID: 0x0000[0-9a-f][0-9a-f]" types "${headers}")
foreach(type 03 0e 10 18)
  if(NOT types MATCHES "ID: 0x0000${type}")
    message(FATAL_ERROR "${PROGRAM} has no resource of type 0x${type} (resource types found: ${types})")
  endif()
endforeach()
file(STRINGS ${PROGRAM} version_strings ENCODING UTF-16LE REGEX "^${VERSION}$")
if(NOT version_strings)
  message(FATAL_ERROR "${PROGRAM}: its version resource does not give ${VERSION}")
endif()
file(STRINGS ${PROGRAM} awareness REGEX "PerMonitorV2")
if(NOT awareness)
  message(FATAL_ERROR "${PROGRAM}: its manifest does not ask for per-monitor scale awareness")
endif()
