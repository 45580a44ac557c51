# A core module is every .cpp file of its folder, compiled into one static library
# named tovanix_<module>. Headers are included as "module/Name.h" from the source root.
function(tovanix_module name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(tovanix_${name} STATIC ${sources})
  target_include_directories(tovanix_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tovanix_${name} PUBLIC ${ARG_LIBS} Threads::Threads)
endfunction()

# One test program per module folder of tests/: every .cpp file there, linked with GoogleTest.
function(tovanix_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE tovanix_test_support ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  # The suite prefix keeps test names unique across programs (ctest needs that).
  gtest_discover_tests(test_${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    # One variable per property: a ";" inside ENVIRONMENT would split the property list.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "TOVANIX_TEST_DATA=set:${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
