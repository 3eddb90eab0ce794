# Builds the Debian package from the build tree and unpacks it into a scratch root, as dpkg would
# lay it out on a system, for the tests of the installed program.
#   cmake -DCPACK=<cpack> -DBUILD_DIR=<build tree> -DOUTPUT=<folder> -P make_package.cmake
# leaves <folder>/vostrelin.deb and <folder>/root/.
foreach(variable CPACK BUILD_DIR OUTPUT)
  if(NOT ${variable})
    message(FATAL_ERROR "make_package.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(
  COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUTPUT}/cpack
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()

file(GLOB debs ${OUTPUT}/cpack/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb from cpack, found: ${debs}\n${output}")
endif()
file(COPY_FILE ${debs} ${OUTPUT}/vostrelin.deb)

execute_process(COMMAND dpkg -x ${OUTPUT}/vostrelin.deb ${OUTPUT}/root RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg -x failed: ${error}")
endif()
message(STATUS "Unpacked ${debs} into ${OUTPUT}/root")
