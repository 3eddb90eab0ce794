# Writes the page's service worker, SITE/service-worker.js, from TEMPLATE: the list of the files in
# SITE and a digest of their names and contents, which names the worker's cache. Any change to any
# file of the page makes a new digest, and so a new cache that replaces the old one whole. The
# manifest's screenshots (screenshot-*.png) are left out of both: the page never shows them, and only
# an install dialog, online, does.
# Run with cmake -P after every other file of the page is in place (the build does; so can a test,
# on a copy of the page).
foreach(variable SITE TEMPLATE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_service_worker.cmake needs -D${variable}=...")
  endif()
endforeach()

set(worker service-worker.js)
file(GLOB files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files ${worker})
list(FILTER files EXCLUDE REGEX "^screenshot-.*[.]png$")
list(SORT files)
set(summary "")
set(VOSTRELIN_SITE_FILES "'./'")
foreach(file ${files})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND summary "${file} ${hash}\n")
  string(APPEND VOSTRELIN_SITE_FILES ", '${file}'")
endforeach()
string(SHA256 digest "${summary}")
string(SUBSTRING ${digest} 0 16 VOSTRELIN_SITE_DIGEST)
configure_file(${TEMPLATE} ${SITE}/${worker} @ONLY)
# Newer than every file it lists, even when its text did not change, so the build finds it current.
file(TOUCH ${SITE}/${worker})
