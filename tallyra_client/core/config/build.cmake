# The build number the program shows and sends in its user agent; CI sets it per build.
set(TALLYRA_BUILD_NUMBER "1" CACHE STRING "Build number of the program")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_number.h.in ${TALLYRA_LAYER_GEN}/core/config/build_number.h @ONLY)
