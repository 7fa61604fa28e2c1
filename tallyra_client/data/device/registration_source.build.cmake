# The build number in the user agent (build configuration).
set(TALLYRA_BUILD_NUMBER "1" CACHE STRING "Build number sent in the user agent")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/data/device/registration_source.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "TALLYRA_BUILD_NUMBER=\"${TALLYRA_BUILD_NUMBER}\"")
