#The QR code of a payment is drawn from qrencode.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
    target_link_libraries(${TALLYRA_LAYER} PRIVATE PkgConfig::QRENCODE)
