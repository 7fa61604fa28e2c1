#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

class QPdfDocument;
class QPrinter;

namespace tallyra {

// Turns bytes into a loaded document; null when the bytes are no document Qt Pdf can open.
std::unique_ptr<QPdfDocument> loadPdfDocument(const QByteArray& bytes);

// Prints PDFs through the system's print dialog.
class PdfPrinter {
public:
    virtual ~PdfPrinter() = default;
    // Shows the print dialog for the document; true when it was printed, false when the user
    // cancelled. Fails when the bytes are no document or the printer refuses the job.
    virtual QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName) = 0;
};

// The print dialog of Qt Print Support, opened non-modally; each page is drawn onto the printer.
class QtPdfPrinter final : public PdfPrinter {
public:
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName) override;
    // Draws the pages of document in the printer's range (all when it has none) onto printer, each
    // fitted into the printable area.
    static void renderPages(QPdfDocument& document, QPrinter& printer);
};

// The printer the views use: the Qt one unless another is installed (tests install fakes). The
// caller keeps ownership; nullptr restores the Qt one.
void setPdfPrinter(PdfPrinter* printer);
PdfPrinter& pdfPrinter();

} // namespace tallyra
