# The Windows-only parts, compiled with the mingw-w64 cross compiler: the Windows layer and the
# resources, linked with a plain wWinMain into a check program that nothing runs here. Built when
# the cross compiler is found; an error fails the build.

option(TALLYRA_WINDOWS_CHECK "Build the Windows check program when mingw-w64 is found" ON)
set(TALLYRA_COMPANY_NAME "Tallyra" CACHE STRING "The maker's name in the Windows version resource")
set(TALLYRA_LEGAL_COPYRIGHT "Copyright Tallyra" CACHE STRING "The legal notice in the Windows version resource")
set(TALLYRA_UPDATE_KEY_FILE "" CACHE FILEPATH
    "PEM file of the update feed's DSA public key for the Windows resources; without it the resource is left out")

find_program(TALLYRA_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(TALLYRA_MINGW_WINDRES x86_64-w64-mingw32-windres)
set(TALLYRA_WINDOWS_RESOURCES "" PARENT_SCOPE)
if(NOT TALLYRA_WINDOWS_CHECK)
  return()
endif()
if(NOT TALLYRA_MINGW_CXX OR NOT TALLYRA_MINGW_WINDRES)
  message(STATUS "mingw-w64 not found: the Windows check program is not built (scripts/install-deps installs it)")
  return()
endif()

set(_win ${CMAKE_CURRENT_BINARY_DIR}/windows)
file(MAKE_DIRECTORY ${_win})

# The version resource: the build's version and build number, the deployment's maker and notice.
if(NOT TALLYRA_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "TALLYRA_BUILD_NUMBER must be a number for the Windows version resource: ${TALLYRA_BUILD_NUMBER}")
endif()
set(TALLYRA_RC_VERSION_NUMBERS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${TALLYRA_BUILD_NUMBER}")
set(TALLYRA_RC_VERSION_TEXT "${PROJECT_VERSION}+${TALLYRA_BUILD_NUMBER}")
# A double quote inside a resource text is written twice.
string(REPLACE "\"" "\"\"" TALLYRA_RC_COMPANY_NAME "${TALLYRA_COMPANY_NAME}")
string(REPLACE "\"" "\"\"" TALLYRA_RC_LEGAL_COPYRIGHT "${TALLYRA_LEGAL_COPYRIGHT}")
set(_rc_depends
  ${CMAKE_CURRENT_SOURCE_DIR}/tallyra_beta.rc
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/tallyra_beta.ico
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/tallyra_beta.manifest
  ${_win}/tallyra_beta_version.h)
set(TALLYRA_RC_UPDATE_KEY_LINE "")
if(TALLYRA_UPDATE_KEY_FILE)
  get_filename_component(_key ${TALLYRA_UPDATE_KEY_FILE} ABSOLUTE)
  if(NOT EXISTS ${_key})
    message(FATAL_ERROR "TALLYRA_UPDATE_KEY_FILE names no file: ${TALLYRA_UPDATE_KEY_FILE}")
  endif()
  if(_key MATCHES "[\"\\]")
    message(FATAL_ERROR "TALLYRA_UPDATE_KEY_FILE: a path with quotes or backslashes cannot go into the resources")
  endif()
  set(TALLYRA_RC_UPDATE_KEY_LINE "#define TALLYRA_RC_UPDATE_KEY \"${_key}\"")
  list(APPEND _rc_depends ${_key})
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/resources/tallyra_beta_version.h.in ${_win}/tallyra_beta_version.h @ONLY)

add_custom_command(OUTPUT ${_win}/tallyra_beta_res.o
  COMMAND ${TALLYRA_MINGW_WINDRES} -I ${_win} -I ${CMAKE_CURRENT_SOURCE_DIR}/resources
          --input ${CMAKE_CURRENT_SOURCE_DIR}/tallyra_beta.rc --output ${_win}/tallyra_beta_res.o --output-format=coff
  DEPENDS ${_rc_depends}
  COMMENT "Compiling the Windows resources"
  VERBATIM)

set(_objects "")
foreach(_src win32_platform window_placement win32_check_main)
  add_custom_command(OUTPUT ${_win}/${_src}.o
    COMMAND ${TALLYRA_MINGW_CXX} -std=c++20 -municode -O1 -Wall -Wextra -I ${PROJECT_SOURCE_DIR}
            -MD -MF ${_win}/${_src}.o.d -c ${CMAKE_CURRENT_SOURCE_DIR}/${_src}.cpp -o ${_win}/${_src}.o
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_src}.cpp
    DEPFILE ${_win}/${_src}.o.d
    COMMENT "Compiling ${_src}.cpp for Windows"
    VERBATIM)
  list(APPEND _objects ${_win}/${_src}.o)
endforeach()

add_custom_command(OUTPUT ${_win}/tallyra_beta_check.exe
  COMMAND ${TALLYRA_MINGW_CXX} -municode -mwindows -static -o ${_win}/tallyra_beta_check.exe
          ${_objects} ${_win}/tallyra_beta_res.o -lole32 -lshell32 -luser32
  DEPENDS ${_objects} ${_win}/tallyra_beta_res.o
  COMMENT "Linking the Windows check program"
  VERBATIM)
add_custom_target(tallyra_beta_windows ALL DEPENDS ${_win}/tallyra_beta_check.exe)

# For the resource test.
set(TALLYRA_WINDOWS_RESOURCES ${_win}/tallyra_beta_res.o PARENT_SCOPE)
