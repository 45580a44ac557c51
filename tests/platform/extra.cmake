# A program that installs the crash handlers and then fails in the way it is told.
add_executable(crash_child ${CMAKE_CURRENT_SOURCE_DIR}/platform/helpers/crash_child.cpp)
target_link_libraries(crash_child PRIVATE tovanix_platform)
add_dependencies(test_platform crash_child)
target_compile_definitions(test_platform PRIVATE CRASH_CHILD_PATH="$<TARGET_FILE:crash_child>")
