#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QDialog;
class QPdfDocument;
class QPrinter;
class QWidget;

namespace tallyra {

// What the PDF viewer and printer need of Qt Pdf, Qt Pdf Widgets and Qt Print Support (about
// 0.9 MB resident at start). It is a module of its own that the widgets load on the first PDF they
// read or print, so a program that shows none never loads them.
class PdfModule {
public:
    virtual ~PdfModule() = default;
    // The bytes as a loaded document with at least one page; null when Qt Pdf cannot open them.
    virtual std::unique_ptr<QPdfDocument> load(const QByteArray& bytes) const = 0;
    // The document's pages one below the other, fitted to the width, named "pdfViewerPages"; the
    // view owns the document.
    virtual QWidget* pagesView(std::unique_ptr<QPdfDocument> document) const = 0;
    // A printer at high resolution for all the document's pages, its job named jobName.
    virtual std::shared_ptr<QPrinter> printer(const QPdfDocument& document, const QString& jobName) const = 0;
    // The system's print dialog for the printer, not yet shown.
    virtual QDialog* printDialog(QPrinter* printer, QWidget* parent) const = 0;
    // Draws the pages of the printer's range (all when it has none), each fitted into the printable
    // area. Throws when the printer refuses the job, a page or its end.
    virtual void renderPages(QPdfDocument& document, QPrinter& printer) const = 0;
};

// The module's one entry, an extern "C" function of this name: its functions, made on the first
// call and kept for the process.
inline constexpr char kPdfModuleEntry[] = "tallyra_pdf_module";
using PdfModuleEntry = const PdfModule* (*)();

// The loaded module, loaded on the first call; null when it cannot be (the reason is logged).
const PdfModule* pdfModule();

} // namespace tallyra
