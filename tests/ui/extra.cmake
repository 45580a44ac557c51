# The window tests drive the real windows on Qt's offscreen platform, with the toolkit
# tests' event helpers and the conversion tests' generated media.
if(TARGET test_ui)
  find_package(X11 REQUIRED)
  target_sources(test_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/toolkit/ToolkitTestSupport.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/convert/ConvertTestSupport.cpp)
  target_link_libraries(test_ui PRIVATE tovanix_qt_test_environment tovanix_program_folder X11::xcb)
  target_compile_definitions(test_ui PRIVATE TOVANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(TARGET tovanix)
    add_dependencies(test_ui tovanix)
    target_compile_definitions(test_ui PRIVATE TOVANIX_PROGRAM_PATH="$<TARGET_FILE:tovanix>")
  endif()
endif()

# A screen reader's view of the program through the real accessibility bus.
if(TARGET tovanix)
  add_test(NAME ui.AccessibilityBus
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/AccessibilityBusTest.sh $<TARGET_FILE:tovanix> ${PROJECT_SOURCE_DIR})
  set_tests_properties(ui.AccessibilityBus PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
