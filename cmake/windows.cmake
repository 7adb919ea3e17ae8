# The Windows build (mingw-w64, see the toolchain files beside this one): what Debian has no
# cross-built package of comes from its sources and headers, and the editor is built on the Win32
# host.

enable_language(RC)
include(GNUInstallDirs)

# CLI11 and nlohmann-json are header-only. Their Debian include folders are offered to the cross
# compiler through a folder of their own, so that no other Linux header can ever be picked up.
set(SKALDRUN_HEADER_ONLY ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${SKALDRUN_HEADER_ONLY})
foreach(folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: scripts/install-deps installs it")
  endif()
  if(NOT EXISTS ${SKALDRUN_HEADER_ONLY}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${SKALDRUN_HEADER_ONLY}/${folder} SYMBOLIC)
  endif()
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${SKALDRUN_HEADER_ONLY})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SKALDRUN_HEADER_ONLY})

# GoogleTest from Debian's sources, built by the cross compiler; its targets come as GTest::gtest
# and GTest::gtest_main, the names the Linux build finds.
set(SKALDRUN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SKALDRUN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Tests are listed when ctest starts rather than after each build: listing runs every test program
# under Wine, and ctest does that one program at a time, so the Wine prefix is made only once.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# GCC 12 reports std::string copies and compares it inlined at -O2 and above as overlapping or
# reading too far (GCC bugs 105329, 105651)
# in the cross compiler's own C++ library; nothing of ours is involved.
add_compile_options(-Wno-restrict -Wno-stringop-overread)

# Wide file names and the Unicode calls wherever a header offers both.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# Makes skaldrun.exe: the program on the Win32 host.
function(add_skaldrun_for_windows)
  add_library(skaldrun_win32 STATIC
    platform/win32/win32_host.cpp
    platform/win32/native.cpp
  )
  target_link_libraries(skaldrun_win32 PUBLIC skaldrun_platform comctl32 comdlg32 gdi32 PRIVATE skaldrun_warnings)

  add_executable(skaldrun WIN32 shell/main_win32.cpp)
  target_link_libraries(skaldrun PRIVATE skaldrun_shell skaldrun_win32 skaldrun_warnings)
  install(TARGETS skaldrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
