// Opening the PDF viewer on a two-page receipt until its first page shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPdfView>
#include <QVBoxLayout>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/theme/app_theme.h"
#include "widgets/dialog_host.h"
#include "widgets/pdf/pdf_viewer_dialog.h"

using namespace tallyra;

namespace {

// Whether the viewer's pages show any ink yet (the page text is drawn once it is rendered).
bool pdfPageShows(QPdfView* view)
{
    // The viewport alone is grabbed, not the dialog, so a dark title or button around the pages
    // cannot count as ink.
    const QImage shot = view->viewport()->grab().toImage();
    // Every second pixel in both directions is read, a quarter of them, which keeps the check
    // cheap as it runs again on each turn of the wait. Grey runs from 0 to 255, so a mid-grey of
    // 128 does not pass for text, but a stroke of 40 does.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            if (qGray(shot.pixel(x, y)) < 80)
                return true;
    return false;
}

void BM_PdfViewerFirstPageShows(benchmark::State& state)
{
    QFile f(QStringLiteral(TALLYRA_PDF_SAMPLE));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the receipt sample is missing");
        return;
    }
    const Base64EncodedFile file{QString::fromLatin1(f.readAll().toBase64()), QStringLiteral("application/pdf"),
                                 QStringLiteral("receipt.pdf")};
    QWidget window;
    window.resize(1280, 720);
    (new QVBoxLayout(&window))->addStretch();
    // The window is shown and its events are run before the loop, so no round pays for them.
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        auto opening = GlobalPdfViewerDialog::open(&window, file, std::nullopt, 760);
        DialogLayer* layer = DialogHost::of(&window)->top();
        auto* view = layer ? layer->findChild<QPdfView*>() : nullptr;
        if (!view) {
            state.SkipWithError("the viewer did not open");
            return;
        }
        while (!pdfPageShows(view)) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (took.elapsed() > 5000) {
                state.SkipWithError("the first page did not show within 5 s");
                return;
            }
        }
        // The time is taken before the dialog is closed, so closing is not counted. Manual time is
        // given in seconds: 85 000 000 ns becomes 0.085.
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        DialogHost::of(&window)->closeAll();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PdfViewerFirstPageShows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // Qt chooses its platform when the QApplication is constructed, so this has to come first. A
    // platform the caller has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = tallyra::bench::runWithTargets(
        smoke, {{"BM_PdfViewerFirstPageShows", "", 100.0, "a receipt's first page shown"}});
    benchmark::Shutdown();
    return status;
}
