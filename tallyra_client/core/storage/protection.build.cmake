# The machine protection of stored secrets uses Nettle's AES-GCM.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TALLYRA_NETTLE REQUIRED IMPORTED_TARGET nettle)
target_link_libraries(${TALLYRA_LAYER} PRIVATE PkgConfig::TALLYRA_NETTLE)
