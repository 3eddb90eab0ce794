# The page: index.html, the program as vostrelin.js and vostrelin.wasm, the icon and the copyright
# notices, in site/.
# Nothing is fetched at run time from anywhere but this folder.
set(VOSTRELIN_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(vostrelin PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VOSTRELIN_SITE})
# A fixed heap keeps the wasm memory's buffer, which the page's image views, in one place.
target_link_options(vostrelin PRIVATE -sENVIRONMENT=web -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=0
                    -sEXIT_RUNTIME=0 -sINCOMING_MODULE_JS_API=[print,printErr,canvas])
target_compile_options(vostrelin_code PRIVATE -fno-exceptions)
add_custom_command(TARGET vostrelin POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/web/index.html ${VOSTRELIN_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/vostrelin.svg ${VOSTRELIN_SITE}/vostrelin.svg
  # The embedded font's licence asks for its notice to travel with every copy.
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/copyright ${VOSTRELIN_SITE}/copyright.txt
  COMMENT "Laying out the page in ${VOSTRELIN_SITE}")
