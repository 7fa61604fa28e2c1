# The program's own pictures, built in as resources under ":/assets/…".
qt_add_resources(${TALLYRA_LAYER} "tallyra_assets"
  PREFIX "/"
  BASE ${CMAKE_CURRENT_LIST_DIR}/..
  FILES ${CMAKE_CURRENT_LIST_DIR}/svg/service_type_guitar.svg
        ${CMAKE_CURRENT_LIST_DIR}/svg/tallyra-logo-mark.svg
        ${CMAKE_CURRENT_LIST_DIR}/svg/tallyra-logo-horizontal.svg
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_username.json
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_password.json
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_knocking.json
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_watch.json)
