# The skin tests draw with the toolkit: they share its Qt application environment.
if(TARGET test_skin)
  target_link_libraries(test_skin PRIVATE tovanix_qt_test_environment)
endif()
