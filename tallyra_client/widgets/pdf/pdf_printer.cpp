#include "widgets/pdf/pdf_printer.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

#include "core/files/dialog_finished.h"

namespace tallyra {

namespace {
QtPdfPrinter g_qtPdfPrinter;
PdfPrinter* g_pdfPrinter = nullptr;

// Pages are drawn as pictures at this resolution at most, whatever the printer's.
constexpr int kPdfPrintDpi = 300;
} // namespace

void setPdfPrinter(PdfPrinter* printer) { g_pdfPrinter = printer; }

PdfPrinter& pdfPrinter() { return g_pdfPrinter ? *g_pdfPrinter : g_qtPdfPrinter; }

std::unique_ptr<QPdfDocument> loadPdfDocument(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    auto document = std::make_unique<QPdfDocument>();
    auto* buffer = new QBuffer(document.get());
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    document->load(buffer);
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() < 1)
        return nullptr;
    return document;
}

void QtPdfPrinter::renderPages(QPdfDocument& document, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer did not start the job");
    const int dpi = std::min(printer.resolution(), kPdfPrintDpi);
    // The pages the user chose in the dialog, else all.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last =
        printer.toPage() > 0 ? std::min(printer.toPage(), document.pageCount()) - 1 : document.pageCount() - 1;
    for (int i = first; i <= last; ++i) {
        if (i > first && !printer.newPage())
            throw std::runtime_error("The printer refused a new page");
        const QSizeF points = document.pagePointSize(i);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = document.render(i, pixels);
        if (image.isNull())
            throw std::runtime_error("A page of the document could not be drawn");
        const QRect area = painter.viewport();
        QSize target = pixels.scaled(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), target), image);
    }
    if (!painter.end())
        throw std::runtime_error("The printer did not finish the job");
}

QCoro::Task<bool> QtPdfPrinter::printPdf(QByteArray bytes, QString jobName)
{
    auto document = loadPdfDocument(bytes);
    if (!document)
        throw std::runtime_error("The file is no PDF document");
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFromTo(1, document->pageCount());
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setObjectName(QStringLiteral("pdfPrintDialog"));
    dialog->open();
    DialogFinished finished{dialog.data()}; // a named awaiter: no temporary in the co_await
    const int result = co_await finished;
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    renderPages(*document, *printer);
    co_return true;
}

} // namespace tallyra
