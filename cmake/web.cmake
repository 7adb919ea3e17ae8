# The editor in a web browser, built with emscripten: the web host (platform/web/) under the same
# program, linked as a module that the page (platform/web/site/) loads. scripts/build-web builds it
# and puts the site together in build/web/.
add_library(skaldrun_web STATIC
  platform/web/web_host.cpp
)
target_link_libraries(skaldrun_web PUBLIC skaldrun_platform PRIVATE skaldrun_warnings)

# ASYNCIFY: the program's loop and its modal prompts wait for the page as they wait for a person
# elsewhere (platform/web/web_host.cpp), each wait unwinding into one buffer kept for all of them
# (platform/web/asyncify_data.js). The module is made by a factory the page calls, for the web only,
# with the in-memory file system the page puts a person's files into.
set(skaldrun_web_link_options
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_IMPORTS=PageWaitForEvent
  -sMODULARIZE
  -sEXPORT_NAME=SkaldrunModule
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  -sFILESYSTEM
  -sEXPORTED_RUNTIME_METHODS=FS
  -sDYNAMIC_EXECUTION=0
  "--post-js=${CMAKE_SOURCE_DIR}/platform/web/asyncify_data.js"
)
function(skaldrun_web_module target)
  add_executable(${target} shell/main_web.cpp ${ARGN})
  target_link_libraries(${target} PRIVATE skaldrun_shell skaldrun_web skaldrun_warnings)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/asyncify_data.js")
  target_link_options(${target} PRIVATE ${skaldrun_web_link_options})
endfunction()
skaldrun_web_module(skaldrun)

# The file seam's own tests, run under node by tests/web/run.sh, on GoogleTest built from Debian's
# sources (package googletest), as the Windows build does.
option(SKALDRUN_WEB_TESTS "Build the web file seam's tests, to run under node" OFF)
if(SKALDRUN_WEB_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(file_access_web_test tests/web/file_access_web_test.cpp)
  target_link_libraries(file_access_web_test PRIVATE skaldrun_document GTest::gtest_main)
  target_link_options(file_access_web_test PRIVATE -sASYNCIFY -sENVIRONMENT=node -sEXIT_RUNTIME)
  # The page's module with every heap allocation counted (tests/web/malloc_counter_web.cpp), which
  # the browser tests load in its place to count what the About box's animation allocates.
  skaldrun_web_module(skaldrun_counting tests/web/malloc_counter_web.cpp)
endif()
