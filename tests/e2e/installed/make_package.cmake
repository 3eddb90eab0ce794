# Builds the Debian package from the build tree, or takes the one in a folder, and unpacks it into
# a scratch root, as dpkg would lay it out on a system, for the tests of the installed program.
#   cmake -DCPACK=<cpack> -DBUILD_DIR=<build tree> -DOUTPUT=<folder> -P make_package.cmake
#   cmake -DDEB_DIR=<folder with one .deb> -DOUTPUT=<folder> -P make_package.cmake
# leaves <folder>/vostrelin.deb and <folder>/root/.
if(DEB_DIR)
  set(required OUTPUT)
else()
  set(required CPACK BUILD_DIR OUTPUT)
endif()
foreach(variable ${required})
  if(NOT ${variable})
    message(FATAL_ERROR "make_package.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
set(output "")
if(DEB_DIR)
  set(deb_dir ${DEB_DIR})
else()
  set(deb_dir ${OUTPUT}/cpack)
  execute_process(
    COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${deb_dir}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
  endif()
endif()

file(GLOB debs ${deb_dir}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${deb_dir}, found: ${debs}\n${output}")
endif()
file(COPY_FILE ${debs} ${OUTPUT}/vostrelin.deb)

execute_process(COMMAND dpkg -x ${OUTPUT}/vostrelin.deb ${OUTPUT}/root RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg -x failed: ${error}")
endif()
message(STATUS "Unpacked ${debs} into ${OUTPUT}/root")
