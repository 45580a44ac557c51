# The network functions are tested against the loopback servers of the net suite.
if(TARGET test_script)
  if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  target_sources(test_script PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/net/LoopbackHttpServer.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/net/Compression.cpp)
  target_link_libraries(test_script PRIVATE PkgConfig::HTTPLIB)
endif()
