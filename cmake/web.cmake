# The editor in a web browser, built with emscripten: the web host (platform/web/) under the same
# program, linked as a module that the page (platform/web/site/) loads. scripts/build-web builds it
# and puts the site together in build/web/.
add_library(skaldrun_web STATIC
  platform/web/web_host.cpp
)
target_link_libraries(skaldrun_web PUBLIC skaldrun_platform PRIVATE skaldrun_warnings)

add_executable(skaldrun shell/main_web.cpp)
target_link_libraries(skaldrun PRIVATE skaldrun_shell skaldrun_web skaldrun_warnings)
set_target_properties(skaldrun PROPERTIES SUFFIX ".js")
# ASYNCIFY: the program's loop and its modal prompts wait for the page as they wait for a person
# elsewhere (platform/web/web_host.cpp). The module is made by a factory the page calls, for the
# web only, with the in-memory file system the page puts a person's files into.
target_link_options(skaldrun PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE
  -sEXPORT_NAME=SkaldrunModule
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  -sFILESYSTEM
  -sEXPORTED_RUNTIME_METHODS=FS
  -sDYNAMIC_EXECUTION=0
)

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
endif()
