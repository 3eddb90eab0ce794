# Checks that the package's copyright file has a Files paragraph for every work of others that the
# program compiles in: the embedded font and each stb header that a source includes.
#   cmake -DCOPYRIGHT=<copyright> -DFONT=<embedded font> -DSOURCE_DIR=<project> -P copyright_covers.cmake
cmake_minimum_required(VERSION 3.22)
foreach(variable COPYRIGHT FONT SOURCE_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "copyright_covers.cmake needs -D${variable}=...")
  endif()
endforeach()

# The names of the Files fields, with their continuation lines.
file(READ "${COPYRIGHT}" text)
string(REGEX MATCHALL "\nFiles:[^\n]*(\n[ \t][^\n]*)*" fields "\n${text}")
string(REGEX REPLACE "Files:|[ \t\n]+" ";" covered "${fields}")
list(REMOVE_ITEM covered "")
if(NOT covered)
  message(FATAL_ERROR "${COPYRIGHT}: no Files paragraphs")
endif()

get_filename_component(font "${FONT}" NAME)
set(compiled_in ${font})
file(GLOB_RECURSE sources ${SOURCE_DIR}/shell/*.cpp ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/games/*.cpp
     ${SOURCE_DIR}/games/*.h ${SOURCE_DIR}/compat/*.cpp ${SOURCE_DIR}/compat/*.h)
foreach(source ${sources})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](stb/)?stb_[a-z_]+\\.h[>\"]")
  foreach(line ${includes})
    string(REGEX REPLACE ".*(stb_[a-z_]+\\.h).*" "\\1" header "${line}")
    list(APPEND compiled_in ${header})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES compiled_in)

set(missing "")
foreach(work ${compiled_in})
  if(NOT work IN_LIST covered)
    list(APPEND missing ${work})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${COPYRIGHT} has no Files paragraph for: ${missing} (Files fields: ${covered})")
endif()
message(STATUS "${COPYRIGHT} covers: ${compiled_in}")
