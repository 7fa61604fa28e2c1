# The program's own pictures, built in as resources under ":/assets/…".
qt_add_resources(${TALLYRA_LAYER} "tallyra_assets"
  PREFIX "/"
  BASE ${CMAKE_CURRENT_LIST_DIR}/..
  FILES ${CMAKE_CURRENT_LIST_DIR}/svg/service_type_guitar.svg
        ${CMAKE_CURRENT_LIST_DIR}/svg/tallyra-logo-mark.svg
        ${CMAKE_CURRENT_LIST_DIR}/svg/tallyra-logo-horizontal.svg)
