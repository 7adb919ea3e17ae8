# The Windows-only tests, run under Wine: the second process the file tests start, which
# document_tests finds beside itself.
add_executable(file_holder windows/file_holder.cpp)
target_include_directories(file_holder PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(file_holder PRIVATE skaldrun_document skaldrun_warnings)
add_dependencies(document_tests file_holder)
