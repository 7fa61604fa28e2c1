#include "widgets/pdf/pdf_printer.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QPdfDocument>
#include <QPointer>
#include <dlfcn.h>
#include <stdexcept>

#include "core/files/dialog_finished.h"
#include "widgets/pdf/pdf_module.h"

namespace tallyra {

namespace {
QtPdfPrinter g_qtPdfPrinter;
PdfPrinter* g_pdfPrinter = nullptr;

Q_LOGGING_CATEGORY(lcPdf, "tallyra.pdf")

// The module lies beside this library (the build puts them in one folder).
const PdfModule* loadPdfModule()
{
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&loadPdfModule), &self) == 0 || self.dli_fname == nullptr) {
        qCWarning(lcPdf) << "cannot find the PDF module: the widgets library's path is unknown";
        return nullptr;
    }
    const std::string own = self.dli_fname;
    const std::size_t slash = own.rfind('/');
    const std::string path =
        (slash == std::string::npos ? std::string() : own.substr(0, slash + 1)) + TALLYRA_PDF_MODULE_FILE;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        qCWarning(lcPdf) << "cannot load the PDF module:" << dlerror();
        return nullptr;
    }
    const auto entry = reinterpret_cast<PdfModuleEntry>(dlsym(module, kPdfModuleEntry));
    if (entry == nullptr) {
        qCWarning(lcPdf) << "the PDF module has no entry:" << dlerror();
        return nullptr;
    }
    return entry();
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
