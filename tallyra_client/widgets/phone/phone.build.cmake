# The phone-number parser (libphonenumber, a Debian package, with protobuf and abseil: 2 MB
# resident) is a module of its own beside the layer, which loads it on the first phone number it
# reads (phone_numbers.cpp); its headers stay in the module's one source file.
find_library(TALLYRA_PHONENUMBER_LIB phonenumber REQUIRED)
find_path(TALLYRA_PHONENUMBER_INCLUDE phonenumbers/phonenumberutil.h REQUIRED)
tallyra_layer_module(tallyra_phone_numbers SOURCE ${CMAKE_CURRENT_LIST_DIR}/phone_number_parser.cpp
                     DEFINE TALLYRA_PHONE_PARSER_FILE LINKS Qt6::Gui ${TALLYRA_PHONENUMBER_LIB})
target_include_directories(tallyra_phone_numbers SYSTEM PRIVATE ${TALLYRA_PHONENUMBER_INCLUDE})
