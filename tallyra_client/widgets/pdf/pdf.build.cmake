# Qt Pdf, Qt Pdf Widgets and Qt Print Support (about 0.9 MB resident at start) are behind a module
# of their own beside the layer, which loads it on the first PDF it reads or prints
# (pdf_printer.cpp). The layer still has their headers, for the types it passes on.
set(_pdf_module_source ${CMAKE_CURRENT_LIST_DIR}/pdf_module.cpp)
get_target_property(_layer_sources ${TALLYRA_LAYER} SOURCES)
list(REMOVE_ITEM _layer_sources ${_pdf_module_source})
set_property(TARGET ${TALLYRA_LAYER} PROPERTY SOURCES ${_layer_sources})

add_library(tallyra_pdf MODULE ${_pdf_module_source})
target_include_directories(tallyra_pdf PRIVATE $<TARGET_PROPERTY:${TALLYRA_LAYER},INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(tallyra_pdf PRIVATE Qt6::PdfWidgets Qt6::Pdf Qt6::PrintSupport Qt6::Widgets)
set_target_properties(tallyra_pdf PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(tallyra_pdf PRIVATE -Wl,--no-undefined)
tallyra_warnings(tallyra_pdf)

target_compile_definitions(${TALLYRA_LAYER} PRIVATE TALLYRA_PDF_MODULE_FILE="$<TARGET_FILE_NAME:tallyra_pdf>")
target_link_libraries(${TALLYRA_LAYER} PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(${TALLYRA_LAYER} tallyra_pdf)
