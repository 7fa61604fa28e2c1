/*
 * Tests the PDF viewer dialog, its base64 decoding and the Qt printing behind it. In the viewer
 * tests, fakes stand in for the printer and the save dialog: a key press starts a request, the
 * fake records it and suspends, and the test then completes the answer and looks at the banner. A
 * viewer is a coroutine task that ends when its dialog closes, so these tests close it and run the
 * task to its end. The printing tests use the Qt printer directly and write to a PDF file in a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/files/download_file.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/test_paths.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/pdf/pdf_viewer_dialog.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

QByteArray receiptPdfBytes()
{
    QFile f(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/pdf/receipt_two_pages.pdf"));
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one. If the file cannot be opened, the test is marked failed and the
    // bytes are empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Answers print requests as the test says, or fails them.
class ViewerFakePrinter : public PdfPrinter {
public:
    // The request is recorded before the first suspension, so a test can check calls and lastBytes
    // right after the key press. fail is looked at after the await: a test that wants the
    // exception still has to complete the answer.
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName) override
    {
        ++calls;
        lastBytes = bytes;
        lastJob = jobName;
        const bool outcome = co_await answer;
        if (fail)
            throw std::runtime_error("the printer is off");
        co_return outcome;
    }
    int calls = 0;
    QByteArray lastBytes;
    QString lastJob;
    bool fail = false;
    // Serves one request. A test that prints again assigns a new Completer first, once the earlier
    // request has been answered.
    Completer<bool> answer;
};

class ViewerFakeSaveDialog : public SaveFileDialog {
public:
    // Records the request and waits like the printer above; an answer of nullopt stands for a
    // cancelled dialog. The second argument is ignored.
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>,
                                                 QByteArray bytes) override
    {
        ++calls;
        lastName = suggestedName;
        lastBytes = bytes;
        co_return co_await answer;
    }
    int calls = 0;
    QString lastName;
    QByteArray lastBytes;
    Completer<std::optional<QString>> answer;
};

class PdfViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The application is given plain pointers to members of this fixture. TearDown() sets them
        // back to null, so that no later test reaches a destroyed fake.
        setPdfPrinter(&printer);
        setSaveFileDialog(&saver);
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        setPdfPrinter(nullptr);
        setSaveFileDialog(nullptr);
        GlobalBanner::reset();
    }
    Base64EncodedFile receipt(QString content = {}) const
    {
        // A null string, the default, stands for the fixture's receipt. An empty string that is
        // not null is passed on as it is, which is why isNull() is asked and not isEmpty().
        if (content.isNull())
            content = QString::fromLatin1(receiptPdfBytes().toBase64());
        return {content, QStringLiteral("application/pdf"), QStringLiteral("receipt.pdf")};
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    ScopedVirtualClock vc;
    ViewerFakePrinter printer;
    ViewerFakeSaveDialog saver;
    // Declared last and therefore destroyed first, while the fakes that its dialogs may use still
    // exist.
    QWidget window;
};

struct PdfBase64Case {
    const char* content;
    std::optional<QByteArray> bytes;
};

TEST(PdfContent, Base64WithBlanksUrlLettersAndMissingPaddingDecodes)
{
    const PdfBase64Case cases[] = {
        {"PDw/Pz4+", QByteArray("<<?\?>>")},
        {"PDw_Pz4-", QByteArray("<<?\?>>")},
        {"SGk", QByteArray("Hi")},
        {"\n  SGk=  \n", QByteArray("Hi")},
        {"SGVsbG8", QByteArray("Hello")},
        {"not base64!", std::nullopt},
        {"SG k=", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodePdfContent(QString::fromLatin1(c.content)), c.bytes) << c.content;
}

TEST_F(PdfViewerTest, TheFixtureOpensWithItsPagesAndTheFileName)
{
    auto task = GlobalPdfViewerDialog::open(&window, receipt(), std::nullopt, 760);
    // The dialog is already up when open() returns, before the task is run, so the test can look
    // into it here.
    ASSERT_NE(top(), nullptr);
    auto* view = top()->findChild<QPdfView*>(QStringLiteral("pdfViewerPages"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->document(), nullptr);
    EXPECT_EQ(view->document()->pageCount(), 2);
    EXPECT_EQ(view->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_EQ(QApplication::focusWidget(), view) << "the pages take the focus";
    EXPECT_EQ(top()->findChild<QWidget*>(QStringLiteral("pdfViewerEmail")), nullptr);
    EXPECT_EQ(top()->dialog()->width(), 760);
    test::pumpEvents(50);
    test::screenshot(&window, QStringLiteral("pdf_viewer"));
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(task));
}

TEST_F(PdfViewerTest, ContentThatIsNoPdfClosesTheViewerWithTheBanner)
{
    // Two different failures: the first text is not base64 at all, the second decodes well but its
    // bytes are no PDF. Both must end the same way.
    const QString contents[] = {QStringLiteral("@@ no base64 @@"),
                                QString::fromLatin1(QByteArray("just some text, no document").toBase64())};
    for (const auto& content : contents) {
        SCOPED_TRACE(content.toStdString());
        // Without this the second round could pass on the banner left by the first.
        GlobalBanner::clearBanner();
        auto task = GlobalPdfViewerDialog::open(&window, receipt(content));
        // No key is pressed here: the task has to end by itself, because the viewer closes on the
        // bad content.
        test::runTask(std::move(task));
        EXPECT_EQ(top(), nullptr);
        EXPECT_EQ(bannerText(), QStringLiteral("Something went wrong"));
        EXPECT_EQ(GlobalBanner::current()->type(), BannerType::error);
    }
}

TEST_F(PdfViewerTest, PrintAndSaveByKeysBannerOnlyWhatWasDone)
{
    auto task = GlobalPdfViewerDialog::open(&window, receipt());
    const QByteArray bytes = receiptPdfBytes();

    test::tap(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(printer.calls, 1);
    EXPECT_EQ(printer.lastBytes, bytes);
    EXPECT_EQ(printer.lastJob, QStringLiteral("receipt.pdf"));
    printer.answer.complete(false);
    test::pumpEvents(5);
    EXPECT_TRUE(bannerText().isEmpty()) << "a cancelled print";

    printer.answer = Completer<bool>();
    test::tap(Qt::Key_P, Qt::ControlModifier);
    printer.answer.complete(true);
    test::pumpEvents(5);
    EXPECT_EQ(bannerText(), QStringLiteral("receipt.pdf was printed"));

    GlobalBanner::clearBanner();
    test::tap(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(saver.calls, 1);
    EXPECT_EQ(saver.lastName, QStringLiteral("receipt.pdf"));
    EXPECT_EQ(saver.lastBytes, bytes);
    saver.answer.complete(std::nullopt);
    test::pumpEvents(5);
    EXPECT_TRUE(bannerText().isEmpty()) << "a cancelled save";

    saver.answer = Completer<std::optional<QString>>();
    test::tap(Qt::Key_D, Qt::ControlModifier);
    saver.answer.complete(QStringLiteral("/tmp/receipt.pdf"));
    test::pumpEvents(5);
    EXPECT_EQ(bannerText(), QStringLiteral("receipt.pdf was downloaded"));

    GlobalBanner::clearBanner();
    printer.answer = Completer<bool>();
    printer.fail = true;
    test::tap(Qt::Key_P, Qt::ControlModifier);
    // The true is never returned, since the fake throws once it resumes. Completing is still
    // needed to get it that far.
    printer.answer.complete(true);
    test::pumpEvents(5);
    EXPECT_EQ(bannerText(), QStringLiteral("Something went wrong"));
    ASSERT_NE(top(), nullptr) << "the viewer stays open";
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(task));
}

TEST_F(PdfViewerTest, TheEmailActionAndTheOverlayAndAClosedViewer)
{
    int emails = 0;
    GlobalPdfViewerEmailAction action{QStringLiteral("Send by e-mail"), [&](QWidget* context) -> QCoro::Task<void> {
                                          EXPECT_NE(context, nullptr);
                                          ++emails;
                                          co_return;
                                      }};
    {
        // The viewer is opened without the action first, so Ctrl+E has nothing to run and the
        // count must stay 0.
        auto task = GlobalPdfViewerDialog::open(&window, receipt());
        test::tap(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(emails, 0) << "no e-mail action";
        test::tap(Qt::Key_Escape);
        test::runTask(std::move(task));
    }
    auto task = GlobalPdfViewerDialog::open(&window, receipt(), action);
    QWidget* emailButton = top()->findChild<QWidget*>(QStringLiteral("pdfViewerEmail"));
    ASSERT_NE(emailButton, nullptr);
    // The outlined e-mail symbol of the icon font, not a text character beside the label.
    auto* symbol = emailButton->findChild<SymbolIconView*>(QStringLiteral("buttonSymbol"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->codePoint(), char32_t(0xE0BE));
    EXPECT_EQ(emailButton->findChild<QLabel*>(QStringLiteral("buttonIcon")), nullptr);
    test::pumpEvents(20);
    test::screenshot(&window, QStringLiteral("pdf_viewer_with_email"));
    test::tap(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(emails, 1);
    {
        // The overlay lasts as long as hold, so the inner braces end it before the print below.
        auto hold = GlobalLoadingOverlayWidget::of(&window)->hold();
        test::tap(Qt::Key_P, Qt::ControlModifier);
        test::tap(Qt::Key_D, Qt::ControlModifier);
        test::tap(Qt::Key_E, Qt::ControlModifier);
    }
    EXPECT_EQ(printer.calls, 0);
    EXPECT_EQ(saver.calls, 0);
    EXPECT_EQ(emails, 1) << "nothing fires under the overlay";

    // Closed while the print dialog was open: no banner afterwards.
    test::tap(Qt::Key_P, Qt::ControlModifier);
    // One call also shows that the keys work again once the overlay is gone. Escape then closes
    // the viewer while the print is unanswered, and its task must finish all the same. The late
    // true would otherwise bring up the "was printed" banner.
    ASSERT_EQ(printer.calls, 1);
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(task));
    printer.answer.complete(true);
    test::pumpEvents(5);
    EXPECT_TRUE(bannerText().isEmpty());
}

TEST(PdfPrinting, TheQtBridgePrintsEveryPageToAPdfFilePrinter)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    auto document = loadPdfDocument(receiptPdfBytes());
    ASSERT_NE(document, nullptr);
    // Bytes that start like a PDF but cannot be loaded give null, not an empty document.
    EXPECT_EQ(loadPdfDocument(QByteArray("%PDF- broken")), nullptr);
    // With PDF output the pages go to a file, so the test needs no installed printer. The result
    // is read back with the same loader and must again have two pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    QtPdfPrinter::renderPages(*document, printer);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto printed = loadPdfDocument(f.readAll());
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->pageCount(), 2);
}

TEST(PdfPrinting, TheQtBridgeAnswersPrintedOrCancelledThroughItsDialog)
{
    KeyRouter::instance().install();
    QWidget window;
    test::showActive(&window);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("job.pdf"));
    QtPdfPrinter bridge;
    // Rejecting has to come first: both rounds share one output path, and a file left by the
    // accepted round would make the check after a rejection fail.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        auto task = bridge.printPdf(receiptPdfBytes(), QStringLiteral("receipt.pdf"));
        QPrintDialog* dialog = nullptr;
        // The dialog is looked for by name below the active window and, failing that, among the
        // visible top-level windows, since it may be either.
        ASSERT_TRUE(test::pumpUntil([&] {
            dialog = qApp->activeWindow()
                ? qApp->activeWindow()->findChild<QPrintDialog*>(QStringLiteral("pdfPrintDialog"))
                : nullptr;
            if (!dialog)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible())
                        dialog = d;
            return dialog != nullptr;
        }));
        EXPECT_EQ(dialog->printer()->docName(), QStringLiteral("receipt.pdf"));
        QPrinter* chosen = dialog->printer();
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        // The printer the user chose: a PDF file here (the dialog has written its settings by now).
        chosen->setOutputFormat(QPrinter::PdfFormat);
        chosen->setOutputFileName(out);
        // The output is redirected before this call, because the task goes on to print only when
        // it is run again. A rejected dialog gives false and leaves no file.
        EXPECT_EQ(test::runTask(std::move(task)), accept);
        EXPECT_EQ(QFile::exists(out), accept);
    }
}

} // namespace
