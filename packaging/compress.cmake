# Compresses one file as Debian ships manual pages and changelogs: gzip -9n, the best compression and
# no file name or time stamp in the header, so that the same input always gives the same bytes.
#   cmake -DGZIP=<gzip> -DINPUT=<file> -DOUTPUT=<file.gz> -P compress.cmake
cmake_minimum_required(VERSION 3.22)
foreach(variable GZIP INPUT OUTPUT)
  if(NOT ${variable})
    message(FATAL_ERROR "compress.cmake needs -D${variable}=...")
  endif()
endforeach()
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
