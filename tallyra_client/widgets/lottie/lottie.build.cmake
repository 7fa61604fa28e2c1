# The vector animations of the kit (rlottie, a Debian package); its header stays in the one source
# file that draws them.
target_link_libraries(${TALLYRA_LAYER} PRIVATE PkgConfig::RLOTTIE)
