# The phone-number parser (libphonenumber, a Debian package, with protobuf and abseil: 2 MB
# resident) is a module of its own beside the layer, which loads it on the first phone number it
# reads (phone_numbers.cpp); its headers stay in the module's one source file.
find_library(TALLYRA_PHONENUMBER_LIB phonenumber REQUIRED)
find_path(TALLYRA_PHONENUMBER_INCLUDE phonenumbers/phonenumberutil.h REQUIRED)
set(_phone_parser_source ${CMAKE_CURRENT_LIST_DIR}/phone_number_parser.cpp)
get_target_property(_layer_sources ${TALLYRA_LAYER} SOURCES)
list(REMOVE_ITEM _layer_sources ${_phone_parser_source})
set_property(TARGET ${TALLYRA_LAYER} PROPERTY SOURCES ${_layer_sources})

add_library(tallyra_phone_numbers MODULE ${_phone_parser_source})
target_include_directories(tallyra_phone_numbers PRIVATE $<TARGET_PROPERTY:${TALLYRA_LAYER},INTERFACE_INCLUDE_DIRECTORIES>)
target_include_directories(tallyra_phone_numbers SYSTEM PRIVATE ${TALLYRA_PHONENUMBER_INCLUDE})
target_link_libraries(tallyra_phone_numbers PRIVATE Qt6::Gui ${TALLYRA_PHONENUMBER_LIB})
set_target_properties(tallyra_phone_numbers PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(tallyra_phone_numbers PRIVATE -Wl,--no-undefined)
tallyra_warnings(tallyra_phone_numbers)

target_compile_definitions(${TALLYRA_LAYER} PRIVATE TALLYRA_PHONE_PARSER_FILE="$<TARGET_FILE_NAME:tallyra_phone_numbers>")
target_link_libraries(${TALLYRA_LAYER} PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(${TALLYRA_LAYER} tallyra_phone_numbers)
