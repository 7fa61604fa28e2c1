// A 12-megapixel photo shrunk for an e-mail on a worker thread, with the caller's event loop
// counting how often it got to run meanwhile. Pin to one core to see CI's figure:
// taskset -c 0 build-bench/bench/bench_email_image_shrink

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/state/spawn.h"
#include "features/email/email_image_shrinker.h"

using namespace tallyra;

namespace {

// A photo-like picture: smooth colour fields with grain, 4000 x 3000, as a camera JPEG.
QByteArray twelveMegapixelPhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    // The fixed seed gives the same grain, and so the same picture, on every run.
    QRandomGenerator random(12);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            // One grain value from 0 to 23 shifts all three channels alike. At x = 3200, y = 1200
            // with grain 10 the pixel is (210, 110, 193); % 256 wraps larger sums, such as 249 +
            // 23 to 16.
            line[x] = qRgb((x / 16 + grain) % 256, (y / 12 + grain) % 256, ((x + y) / 24 + grain) % 256);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

void BM_ShrinkTwelveMegapixelJpeg(benchmark::State& state)
{
    const QByteArray photo = twelveMegapixelPhoto();
    // Limits the global pool to one worker, so its jobs run one at a time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    qint64 longestGapMs = 0;
    for (auto _ : state) {
        bool done = false;
        std::optional<ShrunkEmailImage> result;
        // The lambda captures nothing and takes parameters instead, because those live in the
        // coroutine's frame while the lambda itself is gone after this statement. The two pointers
        // stay valid because the loop below doesn't leave their scope before done is set.
        spawn([](QByteArray bytes, bool* finished, std::optional<ShrunkEmailImage>* out) -> QCoro::Task<void> {
            *out = co_await shrinkEmailImage(std::move(bytes));
            *finished = true;
        }(photo, &done, &result));
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            // restart returns the time since the last turn and begins the next one, so each value
            // covers one pass of this loop. The maximum is kept across all iterations.
            longestGapMs = std::max(longestGapMs, sinceTurn.restart());
        }
        if (!result)
            state.SkipWithError("the photo was not shrunk");
    }
    state.counters["picked_bytes"] = double(photo.size());
    // main names this counter in its second target, so the string must be the same in both places.
    state.counters["longest_ui_gap_ms"] = double(longestGapMs);
}
BENCHMARK(BM_ShrinkTwelveMegapixelJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    QCoreApplication app(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status =
        tallyra::bench::runWithTargets(smoke,
                                       {{"BM_ShrinkTwelveMegapixelJpeg", "", 1000.0, "a 12-megapixel photo shrunk"},
                                        {"BM_ShrinkTwelveMegapixelJpeg", "longest_ui_gap_ms", 16.0,
                                         "the longest wait of the event loop meanwhile, a frame"}});
    benchmark::Shutdown();
    return status;
}
