# The machine protection of stored secrets uses OpenSSL's cipher library.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(app PRIVATE OpenSSL::Crypto)
