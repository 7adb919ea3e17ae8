# The Windows-only tests, run under Wine: the second process the file tests start, which
# document_tests finds beside itself.
add_executable(file_holder windows/file_holder.cpp)
target_include_directories(file_holder PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(file_holder PRIVATE skaldrun_document skaldrun_warnings)
add_dependencies(document_tests file_holder)

# The real skaldrun.exe under Wine on a real X server, with a fresh Wine prefix of its own.
add_executable(control_at windows/control_at.cpp)
target_link_libraries(control_at PRIVATE skaldrun_warnings)
# On a virtual X server each (tools/with-x-server, not xvfb-run, which can wait for ever before
# starting the test).
find_program(XVFB Xvfb REQUIRED)
set(ON_X_SERVER ${CMAKE_CURRENT_SOURCE_DIR}/tools/with-x-server)
add_test(NAME EndToEnd.RangerUnderWine
         COMMAND ${ON_X_SERVER} 1024x768x24 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/ranger_under_wine.sh
                 $<TARGET_FILE:skaldrun> $<TARGET_FILE:control_at> $<TARGET_FILE:make_character>)
set_tests_properties(EndToEnd.RangerUnderWine PROPERTIES TIMEOUT 120)

# The real skaldrun.exe at 96, 144 and 192 dpi: the window inside the work area, no control cut.
add_executable(layout_check windows/layout_check.cpp)
target_link_libraries(layout_check PRIVATE skaldrun_warnings)
add_test(NAME EndToEnd.ScalesUnderWine
         COMMAND ${ON_X_SERVER} 1280x1024x24 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scales_under_wine.sh
                 $<TARGET_FILE:skaldrun> $<TARGET_FILE:layout_check> $<TARGET_FILE:control_at> $<TARGET_FILE:make_character>)
set_tests_properties(EndToEnd.ScalesUnderWine PROPERTIES TIMEOUT 240)

# The show command skaldrun.exe was started with: "start /min" starts it minimised.
add_test(NAME EndToEnd.StartsMinimisedUnderWine
         COMMAND ${ON_X_SERVER} 1024x768x24 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/starts_minimised_under_wine.sh
                 $<TARGET_FILE:skaldrun> $<TARGET_FILE:layout_check> $<TARGET_FILE:make_character>)
set_tests_properties(EndToEnd.StartsMinimisedUnderWine PROPERTIES TIMEOUT 180)

# skaldrun-cli.exe started with a UTF-16 command line, its output read from pipes and a console.
target_sources(cli_tests PRIVATE windows/cli_win32_test.cpp)
add_test(NAME Cli.ConsoleUnderWine
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/cli_console.sh $<TARGET_FILE:skaldrun-cli> $<TARGET_FILE:make_character>)
set_tests_properties(Cli.ConsoleUnderWine PROPERTIES TIMEOUT 120)

# The resources both programs carry, read back from the built files.
include(${CMAKE_CURRENT_LIST_DIR}/program_resources.cmake)

# The Win32 host's mirror on real Windows controls, the way qt_tests tests the Qt host's widgets.
add_executable(win32_host_tests windows/win32_host_test.cpp windows/real_windows.cpp)
target_link_libraries(win32_host_tests PRIVATE skaldrun_page_driver skaldrun_win32 skaldrun_page_host skaldrun_test_support GTest::gtest_main
  skaldrun_warnings)
# Wine makes real windows only on a display: these run on a virtual X server and a Wine desktop
# each (windows/wine-run-on-x), one at a time, since the Wine server they share holds one set of
# display settings.
set_target_properties(win32_host_tests PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-run-on-x)
gtest_discover_tests(win32_host_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# skaldrun.exe answers --version, --help and -h as the Linux editor does (shell/command_line.h),
# before it makes any window.
foreach(case "version|--version|^skaldrun ${PROJECT_VERSION}\r?\n$" "help|--help|Usage: skaldrun \\[FILE\\]"
             "h|-h|-h, --help  show this text")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 option)
  list(GET fields 2 expected)
  add_test(NAME Windows.EditorAnswers.${name} COMMAND skaldrun ${option})
  set_tests_properties(Windows.EditorAnswers.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}" TIMEOUT 60)
endforeach()

# The same answers where a person on Windows sees them: on cmd's console, and in a message box when
# started as Explorer starts a program; in a Wine prefix and on an X server of its own.
add_test(NAME EndToEnd.EditorOptionsUnderWine
         COMMAND ${ON_X_SERVER} 1024x768x24 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/editor_options_under_wine.sh
                 $<TARGET_FILE:skaldrun> ${PROJECT_VERSION})
set_tests_properties(EndToEnd.EditorOptionsUnderWine PROPERTIES TIMEOUT 180)

# Neither program loads a DLL planted in its current folder or beside a character: each is run,
# and a DLL that says when it is loaded is planted where a person's files are.
add_library(skaldrun_planted SHARED windows/planted_dll.cpp)
set_target_properties(skaldrun_planted PROPERTIES PREFIX "" OUTPUT_NAME skaldrun-planted)
target_link_options(skaldrun_planted PRIVATE -static -static-libgcc -static-libstdc++)  # a DLL of one file
add_executable(dll_search_tests windows/dll_search_test.cpp)
target_link_libraries(dll_search_tests PRIVATE skaldrun_test_support GTest::gtest_main skaldrun_warnings)
target_compile_definitions(dll_search_tests PRIVATE SKALDRUN="$<TARGET_FILE:skaldrun>"
                           SKALDRUN_CLI="$<TARGET_FILE:skaldrun-cli>" SKALDRUN_PLANTED_DLL="$<TARGET_FILE:skaldrun_planted>")
add_dependencies(dll_search_tests skaldrun skaldrun-cli skaldrun_planted)
# The editor makes real windows: on a virtual X server and a Wine desktop, as win32_host_tests.
set_target_properties(dll_search_tests PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-run-on-x)
gtest_discover_tests(dll_search_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
