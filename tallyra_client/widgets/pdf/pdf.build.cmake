# Qt Pdf, Qt Pdf Widgets and Qt Print Support (about 0.9 MB resident at start) are behind a module
# of their own beside the layer, which loads it on the first PDF it reads or prints
# (pdf_printer.cpp). The layer still has their headers, for the types it passes on.
tallyra_layer_module(tallyra_pdf SOURCE ${CMAKE_CURRENT_LIST_DIR}/pdf_module.cpp DEFINE TALLYRA_PDF_MODULE_FILE
                     LINKS Qt6::PdfWidgets Qt6::Pdf Qt6::PrintSupport Qt6::Widgets)
