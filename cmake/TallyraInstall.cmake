# What `cmake --install` puts under its prefix: the program in bin/, the layers and the modules they
# load in lib/tallyra/ (found through the program's and their own run path), the desktop entry, the
# icon in the hicolor sizes and the theme fonts.
include(GNUInstallDirs)
set(TALLYRA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tallyra)
get_property(_tallyra_libraries GLOBAL PROPERTY TALLYRA_INSTALLED_LIBRARIES)
set_target_properties(${_tallyra_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(tallyra_beta PROPERTIES INSTALL_RPATH "$ORIGIN/../${TALLYRA_INSTALL_LIBDIR}")
install(TARGETS tallyra_beta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${_tallyra_libraries} LIBRARY DESTINATION ${TALLYRA_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/host/resources/tallyra-beta.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(_size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/host/resources/icons/${_size}x${_size}/tallyra-beta.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
# The program looks for them beside itself first (core/theme/fonts.cpp).
if(TALLYRA_FONT_DIR AND IS_DIRECTORY "${TALLYRA_FONT_DIR}")
  install(DIRECTORY "${TALLYRA_FONT_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tallyra/fonts
          PATTERN ".complete" EXCLUDE)
endif()
