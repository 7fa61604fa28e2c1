// The pictures of a case: a 12-megapixel JPEG decoded at the viewer's width on a worker while the
// UI thread's event loop counts how long it went without a turn, and a grid of 200 files scrolled
// one row a step, each step laid out, reported and painted. Ends with 1 when a target is missed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QThreadPool>

#include "bench_smoke.h"
#include "core/state/spawn.h"
#include "data/repository/asset_repository.h"
#include "service/service_order_case/images/service_order_case_image_decoder.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "service/service_order_case/images/service_order_case_images_grid.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ServiceOrderAssetResponse.h"

using namespace tallyra;

namespace {

constexpr double kFrameMs = 16.0;
bool g_missed = false;

QByteArray jpegOf(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A photo-like picture, 4000 x 3000, as a camera JPEG.
QByteArray twelveMegapixelPhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(12);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x / 16 + grain) % 256, (y / 12 + grain) % 256, ((x + y) / 24 + grain) % 256);
        }
    }
    return jpegOf(image, 92);
}

void BM_DecodeTwelveMegapixelAtViewerWidth(benchmark::State& state)
{
    const QByteArray photo = twelveMegapixelPhoto();
    qint64 longestGapMs = 0;
    for (auto _ : state) {
        bool done = false;
        QImage decoded;
        auto run = [](QByteArray bytes, bool* finished, QImage* out) -> QCoro::Task<void> {
            auto decoding = decodeServiceOrderCaseImage(std::move(bytes), 928);
            *out = co_await std::move(decoding);
            *finished = true;
        };
        spawn(run(photo, &done, &decoded));
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            longestGapMs = std::max(longestGapMs, sinceTurn.restart());
        }
        if (decoded.width() != 928)
            state.SkipWithError("the photo was not decoded at the viewer's width");
    }
    state.counters["longest_ui_gap_ms"] = double(longestGapMs);
    if (double(longestGapMs) > kFrameMs)
        g_missed = true;
}
BENCHMARK(BM_DecodeTwelveMegapixelAtViewerWidth)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every download answers the same small picture.
class PictureClient : public test::RecordingClient {
public:
    PictureClient()
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(0x2f, 0x7d, 0x9a));
        answer = respond(200, jpegOf(image, 85), QStringLiteral("image/jpeg"));
    }
};

void BM_GridOfTwoHundredScrollsARowAStep(benchmark::State& state)
{
    auto client = std::make_shared<PictureClient>();
    auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    QList<ServiceOrderAsset> assets;
    for (int i = 0; i < 200; ++i) {
        api::Json j{{"assetUid", "a-" + std::to_string(i)},
                    {"name", "photo-" + std::to_string(i) + ".jpg"},
                    {"description", ""},
                    {"isPublic", false},
                    {"customerVisible", i % 4 == 0},
                    {"publicUrl", ""},
                    {"mimeType", i % 10 == 9 ? "application/pdf" : "image/jpeg"},
                    {"size", "1000"},
                    {"createdAt", "2026-03-02T09:15:00.000Z"},
                    {"createdBy", "u"},
                    {"tenantUserUid", "u"},
                    {"tenantUserDisplayName", "U"}};
        assets.append(ServiceOrderAsset::fromTallyraCore(api::ServiceOrderAssetResponse::fromJson(j)));
    }
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    auto cubit = std::make_shared<ServiceOrderCaseImagesCubit>(
        AssetRepository(api), assets, false,
        []() -> QCoro::Task<std::optional<QList<ServiceOrderAsset>>> { co_return std::nullopt; }, QStringLiteral("so"),
        user);
    cubit->onInit();
    cubit->onViewToggled();
    ServiceOrderCaseImagesGridWidget grid(cubit);
    QObject::connect(cubit.get(), &CubitBase::changed, &grid, [&] { grid.setState(cubit->state()); });
    grid.resize(920, 640);
    grid.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const int row = int(grid.gridLayout().tileWidth) + ServiceOrderCaseImagesGridLayout::kGap;
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        QScrollBar* bar = grid.verticalScrollBar();
        bar->setValue(bar->value() + row >= bar->maximum() ? 0 : bar->value() + row);
        QCoreApplication::processEvents();
        grid.viewport()->repaint();
        worstMs = std::max(worstMs, step.nsecsElapsed() / 1e6);
    }
    state.counters["worst_step_ms"] = worstMs;
    state.counters["reports"] = grid.reportCount();
    if (worstMs > kFrameMs)
        g_missed = true;
    cubit->close();
}
BENCHMARK(BM_GridOfTwoHundredScrollsARowAStep)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return tallyra::bench::benchExit(smoke, g_missed ? 1 : 0);
}
