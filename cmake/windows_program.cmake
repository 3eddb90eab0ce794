# The Windows program, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake): one vostrelin.exe
# that needs nothing beside it, with its icon, version and manifest, and the zip that a Windows
# user unzips: vostrelin-<version>-windows-x86_64.zip.
# The C++ library, libgcc and winpthreads are linked in, so that the program imports only Windows'
# own DLLs; -mwindows makes it a windowed program, which opens no console; -s leaves out the symbols.
# The linker's time stamp in the file's header would make every build of the same source differ.
target_link_options(vostrelin PRIVATE -static -mwindows -s -Wl,--no-insert-timestamp)

# The icon, drawn from the project's SVG at the sizes Windows shows (title bar, taskbar, Explorer).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(windows_dir ${CMAKE_BINARY_DIR}/packaging/windows)
set(VOSTRELIN_ICON ${windows_dir}/vostrelin.ico)
set(icon_pictures "")
foreach(size 16 20 24 32 40 48 64 256)
  set(picture ${windows_dir}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_dir}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${picture} ${PROJECT_SOURCE_DIR}/packaging/vostrelin.svg
    DEPENDS packaging/vostrelin.svg
    COMMENT "Drawing the icon at ${size} x ${size}")
  list(APPEND icon_pictures ${picture})
endforeach()
add_custom_command(
  OUTPUT ${VOSTRELIN_ICON}
  COMMAND ${VOSTRELIN_PYTHON} ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py ${VOSTRELIN_ICON} ${icon_pictures}
  DEPENDS ${icon_pictures} packaging/windows/make_ico.py
  COMMENT "Packing the icon into vostrelin.ico")

# The resource script names the icon and the manifest by their paths in the build folder.
set(VOSTRELIN_FILE_VERSION ${PROJECT_VERSION}.0)
set(VOSTRELIN_MANIFEST ${windows_dir}/vostrelin.manifest)
configure_file(packaging/windows/vostrelin.manifest ${VOSTRELIN_MANIFEST} @ONLY)
configure_file(packaging/windows/vostrelin.rc.in ${windows_dir}/vostrelin.rc @ONLY)
target_sources(vostrelin PRIVATE ${windows_dir}/vostrelin.rc)
target_include_directories(vostrelin PRIVATE ${PROJECT_SOURCE_DIR})
set_source_files_properties(${windows_dir}/vostrelin.rc PROPERTIES OBJECT_DEPENDS "${VOSTRELIN_ICON};${VOSTRELIN_MANIFEST}")

# The zip: one folder with the program, the licence, the copyright notices of all that the program
# contains (the project's, and those of the MinGW-w64 runtime as Debian gives them) and a README
# with the keys. packaging/make_zip.py packs it the same way every time (sorted entries, the time
# SOURCE_DATE_EPOCH, fixed modes), as it does the web page's zip of a release.
set(VOSTRELIN_ZIP_NAME vostrelin-${PROJECT_VERSION}-windows-x86_64)
set(VOSTRELIN_ZIP ${CMAKE_BINARY_DIR}/${VOSTRELIN_ZIP_NAME}.zip)
set(zip_folder ${CMAKE_BINARY_DIR}/zip/${VOSTRELIN_ZIP_NAME})
set(zip_readme ${windows_dir}/README.txt)
add_custom_command(
  OUTPUT ${zip_readme}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
          -DKEYS_TABLE=${PROJECT_SOURCE_DIR}/packaging/keys.tsv -DVERSION=${PROJECT_VERSION} -DOUTPUT=${zip_readme}
          -P ${PROJECT_SOURCE_DIR}/packaging/windows/readme.cmake
  DEPENDS packaging/windows/README.txt.in packaging/keys.tsv packaging/windows/readme.cmake packaging/keys_table.cmake
  COMMENT "Writing the zip's README")
set(runtime_notices /usr/share/doc/mingw-w64-common/copyright /usr/share/doc/gcc-mingw-w64-base/copyright)
foreach(notice ${runtime_notices})
  if(NOT EXISTS ${notice})
    message(FATAL_ERROR "${notice} not found: install the Debian package g++-mingw-w64-x86-64-posix")
  endif()
endforeach()
add_custom_command(
  OUTPUT ${VOSTRELIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_folder} ${VOSTRELIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vostrelin> ${zip_folder}/vostrelin.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_folder}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/copyright ${zip_folder}/copyright.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-common/copyright ${zip_folder}/copyright-mingw-w64.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-base/copyright ${zip_folder}/copyright-gcc.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_readme} ${zip_folder}/README.txt
  COMMAND ${VOSTRELIN_PYTHON} ${PROJECT_SOURCE_DIR}/packaging/make_zip.py ${VOSTRELIN_ZIP} ${zip_folder}
  DEPENDS vostrelin ${zip_readme} LICENSE packaging/copyright ${runtime_notices} packaging/make_zip.py
  COMMENT "Packing ${VOSTRELIN_ZIP_NAME}.zip")
add_custom_target(windows_zip ALL DEPENDS ${VOSTRELIN_ZIP})
