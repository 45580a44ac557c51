# `cmake --install` lays out an installed copy: the programs in bin/, the shipped data/
# and lang/ in share/tovanix/ (app/ProgramLayout.h finds them from bin/), and the files
# the desktop reads (desktop entry, icons, AppStream metadata) where it looks for them.
include(GNUInstallDirs)

foreach(program tovanix tovanix-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# vendor.ini is written into a developer's build/dist/ by the local site; an installed copy
# talks to the real vendor site.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tovanix/data
        PATTERN vendor.ini EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/lang/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tovanix/lang)

if(EXISTS ${PROJECT_SOURCE_DIR}/desktop/CMakeLists.txt)
  add_subdirectory(${PROJECT_SOURCE_DIR}/desktop ${CMAKE_BINARY_DIR}/desktop)
endif()
