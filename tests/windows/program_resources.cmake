# The resources of both Windows programs, read back from the built files (no Wine needed).
find_program(WRESTOOL wrestool REQUIRED)
add_test(NAME Windows.ProgramResources
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/program_resources.py ${PROJECT_VERSION}
                 ${PROJECT_SOURCE_DIR}/resources/art/draw_art.py
                 $<TARGET_FILE:skaldrun> $<TARGET_FILE:skaldrun-cli>)
