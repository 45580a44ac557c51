# The toolkit tests make zips themselves and run the packer and skin-render.
if(TARGET test_toolkit)
  target_link_libraries(test_toolkit PRIVATE PkgConfig::LIBZIP)
  target_compile_definitions(test_toolkit PRIVATE
    TOVANIX_SKIN_PACKER="$<TARGET_FILE:tovanix_skin_pack>"
    TOVANIX_SKIN_RENDER="$<TARGET_FILE:skin-render>"
    TOVANIX_TOOLKIT_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/toolkit/fixtures/")
  add_dependencies(test_toolkit tovanix_skin_pack skin-render)
endif()
