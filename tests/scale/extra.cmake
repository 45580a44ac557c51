# The scale tests run the real main window on a screen at twice the layout's pixels. Their
# Qt application is their own (the screen is fixed before it starts); the window fixture,
# event helpers and generated media are those of the window tests.
if(TARGET test_scale)
  target_sources(test_scale PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/scale/environment/ScaledScreenEnvironment.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/MainWindowFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/toolkit/ToolkitTestSupport.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/convert/ConvertTestSupport.cpp)
  target_link_libraries(test_scale PRIVATE tovanix_program_folder Qt6::Widgets)
  target_compile_definitions(test_scale PRIVATE TOVANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOVANIX_SKIN_GENERATED="${CMAKE_BINARY_DIR}/skin-generated/")
  add_dependencies(test_scale skin_images)
endif()
