# Writes the README of the Windows zip from its template, with the table of keys (packaging/keys.tsv)
# as its list of keys, in Windows' line endings.
#   cmake -DTEMPLATE=README.txt.in -DKEYS_TABLE=keys.tsv -DVERSION=<x.y.z> -DOUTPUT=README.txt -P readme.cmake
cmake_minimum_required(VERSION 3.22)
foreach(variable TEMPLATE KEYS_TABLE VERSION OUTPUT)
  if(NOT ${variable})
    message(FATAL_ERROR "readme.cmake needs -D${variable}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/../keys_table.cmake)
vostrelin_keys_table("${KEYS_TABLE}" all_where all_keys)
set(KEYS "")
foreach(where keys IN ZIP_LISTS all_where all_keys)
  string(APPEND KEYS "${where}:\n    ${keys}\n")
endforeach()
string(REGEX REPLACE "\n$" "" KEYS "${KEYS}")
string(REPLACE "<semicolon>" ";" KEYS "${KEYS}")

file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
