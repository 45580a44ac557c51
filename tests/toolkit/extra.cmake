# The Qt application every suite drawing with the toolkit needs, built once and linked by
# this suite and the skin suite. An object library: its only content registers itself, so
# nothing would pull it out of a static archive.
add_library(tovanix_qt_test_environment OBJECT
  ${CMAKE_CURRENT_SOURCE_DIR}/toolkit/environment/QtApplicationEnvironment.cpp)
target_link_libraries(tovanix_qt_test_environment PUBLIC Qt6::Widgets GTest::gtest)

# The toolkit tests make zips themselves and run the packer and skin-render.
if(TARGET test_toolkit)
  target_link_libraries(test_toolkit PRIVATE tovanix_qt_test_environment PkgConfig::LIBZIP)
  target_compile_definitions(test_toolkit PRIVATE
    TOVANIX_SKIN_PACKER="$<TARGET_FILE:tovanix_skin_pack>"
    TOVANIX_SKIN_RENDER="$<TARGET_FILE:skin-render>"
    TOVANIX_TOOLKIT_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/toolkit/fixtures/")
  add_dependencies(test_toolkit tovanix_skin_pack skin-render)
endif()
