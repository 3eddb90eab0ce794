# Writes the manual page from its template, with the table of keys (keys.tsv) as its KEYS list.
#   cmake -DTEMPLATE=vostrelin.6.in -DKEYS_TABLE=keys.tsv -DVERSION=<x.y.z> -DOUTPUT=vostrelin.6
#         -P manual_page.cmake
cmake_minimum_required(VERSION 3.22)
foreach(variable TEMPLATE KEYS_TABLE VERSION OUTPUT)
  if(NOT ${variable})
    message(FATAL_ERROR "manual_page.cmake needs -D${variable}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/keys_table.cmake)
vostrelin_keys_table("${KEYS_TABLE}" all_where all_keys)
set(KEYS "")
foreach(where keys IN ZIP_LISTS all_where all_keys)
  # A backslash is roff's escape, and a word that looks like a manual macro on the .It line is kept
  # as text.
  foreach(cell where keys)
    string(REPLACE "\\" "\\e" ${cell} "${${cell}}")
  endforeach()
  string(REGEX REPLACE "(^| )([A-Z][a-z]?[a-z]?)( |$)" "\\1\\\\&\\2\\3" where "${where}")
  if(keys MATCHES "^[.']")
    string(PREPEND keys "\\&")
  endif()
  # One clause a line: the page's source stays short, roff joins the lines again.
  string(REPLACE "<semicolon> " "<semicolon>\n" keys "${keys}")
  string(APPEND KEYS ".It ${where}\n${keys}\n")
endforeach()
string(REGEX REPLACE "\n$" "" KEYS "${KEYS}")
string(REPLACE "<semicolon>" ";" KEYS "${KEYS}")

configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
