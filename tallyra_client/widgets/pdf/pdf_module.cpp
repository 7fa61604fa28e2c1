// The PDF module (libtallyra_pdf.so): Qt Pdf, Qt Pdf Widgets and Qt Print Support behind PdfModule.

#include "widgets/pdf/pdf_module.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

namespace tallyra {

namespace {

// Pages are drawn as pictures at this resolution at most, whatever the printer's.
constexpr int kPdfPrintDpi = 300;

// The pages of a document, one below the other; owns the document and lets go of it before it goes.
class PdfPagesView : public QPdfView {
public:
    explicit PdfPagesView(std::unique_ptr<QPdfDocument> document) : m_document(std::move(document))
    {
        setObjectName(QStringLiteral("pdfViewerPages"));
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        setFocusPolicy(Qt::StrongFocus);
        setDocument(m_document.get());
    }
    ~PdfPagesView() override { setDocument(nullptr); }

private:
    std::unique_ptr<QPdfDocument> m_document;
};

class QtPdfModule final : public PdfModule {
public:
    std::unique_ptr<QPdfDocument> load(const QByteArray& bytes) const override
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

    QWidget* pagesView(std::unique_ptr<QPdfDocument> document) const override
    {
        return new PdfPagesView(std::move(document));
    }

    std::shared_ptr<QPrinter> printer(const QPdfDocument& document, const QString& jobName) const override
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(jobName);
        printer->setFromTo(1, document.pageCount());
        return printer;
    }

    QDialog* printDialog(QPrinter* printer, QWidget* parent) const override
    {
        return new QPrintDialog(printer, parent);
    }

    void renderPages(QPdfDocument& document, QPrinter& printer) const override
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
};

} // namespace

} // namespace tallyra

extern "C" __attribute__((visibility("default"))) const tallyra::PdfModule* tallyra_pdf_module()
{
    static const tallyra::QtPdfModule module;
    return &module;
}
