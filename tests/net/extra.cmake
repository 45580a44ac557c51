# The loopback test servers use Debian's cpp-httplib, which ships a compiled library;
# the HTTPS case makes its own certificate with OpenSSL.
if(TARGET test_net)
  if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  target_link_libraries(test_net PRIVATE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
endif()
