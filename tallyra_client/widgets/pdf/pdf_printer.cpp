#include "widgets/pdf/pdf_printer.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QPdfDocument>
#include <QPointer>
#include <stdexcept>

#include "core/files/dialog_finished.h"
#include "widgets/module_beside.h"
#include "widgets/pdf/pdf_module.h"

namespace tallyra {

namespace {
QtPdfPrinter g_qtPdfPrinter;
PdfPrinter* g_pdfPrinter = nullptr;

Q_LOGGING_CATEGORY(lcPdf, "tallyra.pdf", QtInfoMsg)

// The module lies beside this library (the build puts them in one folder).
const PdfModule* loadPdfModule()
{
    const auto entry = reinterpret_cast<PdfModuleEntry>(moduleEntryBeside(
        reinterpret_cast<const void*>(&loadPdfModule), TALLYRA_PDF_MODULE_FILE, kPdfModuleEntry, lcPdf(), "PDF"));
    return entry ? entry() : nullptr;
}

const PdfModule& requiredPdfModule()
{
    const PdfModule* module = pdfModule();
    if (module == nullptr)
        throw std::runtime_error("The PDF module cannot be loaded");
    return *module;
}
} // namespace

const PdfModule* pdfModule()
{
    static const PdfModule* const loaded = loadPdfModule();
    return loaded;
}

void setPdfPrinter(PdfPrinter* printer) { g_pdfPrinter = printer; }

PdfPrinter& pdfPrinter() { return g_pdfPrinter ? *g_pdfPrinter : g_qtPdfPrinter; }

std::unique_ptr<QPdfDocument> loadPdfDocument(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const PdfModule* module = pdfModule();
    return module != nullptr ? module->load(bytes) : nullptr;
}

void QtPdfPrinter::renderPages(QPdfDocument& document, QPrinter& printer)
{
    requiredPdfModule().renderPages(document, printer);
}

QCoro::Task<bool> QtPdfPrinter::printPdf(QByteArray bytes, QString jobName)
{
    auto document = loadPdfDocument(bytes);
    if (!document)
        throw std::runtime_error("The file is no PDF document");
    const PdfModule& module = requiredPdfModule();
    std::shared_ptr<QPrinter> printer = module.printer(*document, jobName);
    QPointer<QDialog> dialog = module.printDialog(printer.get(), QApplication::activeWindow());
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
