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
    platform/win32/native_windows.cpp
    platform/win32/native_controls.cpp
    platform/win32/native_prompts.cpp
    platform/win32/native_loop.cpp
    platform/win32/dll_search.cpp
  )
  target_link_libraries(skaldrun_win32 PUBLIC skaldrun_platform comctl32 gdi32 PRIVATE skaldrun_warnings)

  add_executable(skaldrun WIN32 shell/main_win32.cpp)
  target_link_libraries(skaldrun PRIVATE skaldrun_shell skaldrun_win32 skaldrun_warnings)
  install(TARGETS skaldrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The shell's view of the two programs: icons, version and manifest, compiled by windres into each
# .exe. The icons are drawn at build time from the program's own art, as the Linux icons are
# (packaging/CMakeLists.txt): the 16 and 32 pixel program icons are its very pixels, every other
# size is rendered from the SVGs; icotool gathers each set into one .ico, the 256 pixel image as PNG.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(SKALDRUN_WINDOWS_ART ${CMAKE_BINARY_DIR}/windows-art)
set(SKALDRUN_ICON_SIZES 16 24 32 48 256)
function(add_windows_icons)
  set(art ${SKALDRUN_WINDOWS_ART})
  set(draw_art ${PROJECT_SOURCE_DIR}/resources/art/draw_art.py)
  add_custom_command(OUTPUT ${art}/icon.svg ${art}/character.svg ${art}/icon_16.png ${art}/icon_32.png
                     COMMAND ${Python3_EXECUTABLE} ${draw_art} --icons ${art}
                     DEPENDS ${draw_art} VERBATIM)
  foreach(icon skaldrun character)
    set(svg ${art}/character.svg)
    set(png ${art}/character)
    if(icon STREQUAL skaldrun)
      set(svg ${art}/icon.svg)
      set(png ${art}/icon)
    endif()
    set(images)
    set(pngs)
    foreach(size ${SKALDRUN_ICON_SIZES})
      if(NOT (icon STREQUAL skaldrun AND (size EQUAL 16 OR size EQUAL 32)))
        add_custom_command(OUTPUT ${png}_${size}.png
                           COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png}_${size}.png ${svg}
                           DEPENDS ${svg} VERBATIM)
      endif()
      if(size EQUAL 256)
        list(APPEND images --raw=${png}_${size}.png)
      else()
        list(APPEND images ${png}_${size}.png)
      endif()
      list(APPEND pngs ${png}_${size}.png)
    endforeach()
    add_custom_command(OUTPUT ${art}/${icon}.ico
                       COMMAND ${ICOTOOL} -c -o ${art}/${icon}.ico ${images}
                       DEPENDS ${pngs} VERBATIM)
  endforeach()
endfunction()

# Gives TARGET, which makes FILE_NAME, its resources; DPI is what its manifest declares of the
# screen's resolution, nothing when empty.
function(add_windows_resources target file_name description dpi)
  set(SKALDRUN_RC_NAME ${target})
  set(SKALDRUN_RC_FILE_NAME ${file_name})
  set(SKALDRUN_RC_DESCRIPTION ${description})
  set(SKALDRUN_RC_ART ${SKALDRUN_WINDOWS_ART})
  set(SKALDRUN_RC_MANIFEST ${CMAKE_BINARY_DIR}/${target}.manifest)
  # Four numbers, the ones the project's version leaves out being 0.
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  list(APPEND numbers 0 0 0 0)
  list(SUBLIST numbers 0 4 numbers)
  list(JOIN numbers "," SKALDRUN_RC_VERSION_COMMAS)
  list(JOIN numbers "." SKALDRUN_RC_VERSION_DOTS)
  set(SKALDRUN_RC_DPI_NOTE "")
  set(SKALDRUN_RC_DPI "")
  if(dpi)
    set(SKALDRUN_RC_DPI_NOTE " Per-monitor DPI awareness (v2): the program draws at each screen's own resolution, so Windows scales nothing.")
    set(SKALDRUN_RC_DPI "\n      ${dpi}")
  endif()
  set(windows ${PROJECT_SOURCE_DIR}/resources/windows)
  configure_file(${windows}/skaldrun.manifest.in ${SKALDRUN_RC_MANIFEST} @ONLY)
  configure_file(${windows}/skaldrun.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${SKALDRUN_WINDOWS_ART}/skaldrun.ico;${SKALDRUN_WINDOWS_ART}/character.ico;${SKALDRUN_RC_MANIFEST}")
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
  # The downloads carry the programs without their symbol tables, more than half of each file.
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()

# skaldrun-cli is made after this file is read, so both programs get their resources once the
# top folder is done.
function(add_windows_program_resources)
  add_windows_icons()
  # The editor lays its windows out at the resolution of the screen they are on (platform/win32).
  set(per_monitor "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>\n      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>")
  add_windows_resources(skaldrun skaldrun.exe "Skaldrun, the character editor" "${per_monitor}")
  add_windows_resources(skaldrun-cli skaldrun-cli.exe "Skaldrun's command line: reads, reports and edits characters"
    "${per_monitor}")
endfunction()
cmake_language(DEFER CALL add_windows_program_resources)
