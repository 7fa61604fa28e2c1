# The machine protection of stored secrets uses OpenSSL's cipher library.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(${TALLYRA_LAYER} PRIVATE OpenSSL::Crypto)
