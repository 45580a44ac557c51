# A program that installs the crash handlers and then fails in the way it is told.
add_executable(crash_child ${CMAKE_CURRENT_SOURCE_DIR}/platform/helpers/crash_child.cpp)
target_link_libraries(crash_child PRIVATE tovanix_platform)
add_dependencies(test_platform crash_child)
target_compile_definitions(test_platform PRIVATE CRASH_CHILD_PATH="$<TARGET_FILE:crash_child>")

# A stand-in for logind on a private D-Bus (the sleep inhibitor's test starts both).
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_executable(logind_stand_in ${CMAKE_CURRENT_SOURCE_DIR}/platform/helpers/logind_stand_in.cpp)
target_link_libraries(logind_stand_in PRIVATE Qt6::DBus)
add_dependencies(test_platform logind_stand_in)
target_compile_definitions(test_platform PRIVATE LOGIND_STAND_IN_PATH="$<TARGET_FILE:logind_stand_in>")
