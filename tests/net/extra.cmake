# The loopback test servers use Debian's cpp-httplib, which ships a compiled library.
if(TARGET test_net)
  if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  target_link_libraries(test_net PRIVATE PkgConfig::HTTPLIB)
endif()
