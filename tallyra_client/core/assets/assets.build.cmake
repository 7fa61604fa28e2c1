# The program's own pictures, built in as resources under ":/assets/…".
qt_add_resources(${TALLYRA_LAYER} "tallyra_assets"
  PREFIX "/"
  BASE ${CMAKE_CURRENT_LIST_DIR}/..
  FILES ${CMAKE_CURRENT_LIST_DIR}/svg/service_type_guitar.svg
        ${CMAKE_CURRENT_LIST_DIR}/svg/variants-icon.svg
        ${CMAKE_CURRENT_LIST_DIR}/svg/tallyra-logo-mark.svg
        ${CMAKE_CURRENT_LIST_DIR}/svg/tallyra-logo-horizontal.svg
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_username.json
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_password.json
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_knocking.json
        ${CMAKE_CURRENT_LIST_DIR}/lottie/mossbit_watch.json
        ${CMAKE_CURRENT_LIST_DIR}/lottie/phone_notification_animation.json
        ${CMAKE_CURRENT_LIST_DIR}/images/bg--woman-in-messy-store.jpg
        ${CMAKE_CURRENT_LIST_DIR}/images/bg--fancy-appleish-store.jpg
        ${CMAKE_CURRENT_LIST_DIR}/images/bg--modern-appleish-store-seaview.jpg
        ${CMAKE_CURRENT_LIST_DIR}/images/bg--wooden-store-alternate.jpg
        ${CMAKE_CURRENT_LIST_DIR}/images/bg--wooden-store.jpg
        ${CMAKE_CURRENT_LIST_DIR}/images/vikmo_rip.png)
