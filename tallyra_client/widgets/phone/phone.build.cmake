# The phone-number parser (libphonenumber, a Debian package) for the phone field; its headers
# (with protobuf's) stay in the one source file that reads numbers.
find_library(TALLYRA_PHONENUMBER_LIB phonenumber REQUIRED)
find_path(TALLYRA_PHONENUMBER_INCLUDE phonenumbers/phonenumberutil.h REQUIRED)
target_link_libraries(${TALLYRA_LAYER} PRIVATE ${TALLYRA_PHONENUMBER_LIB})
target_include_directories(${TALLYRA_LAYER} SYSTEM PRIVATE ${TALLYRA_PHONENUMBER_INCLUDE})
