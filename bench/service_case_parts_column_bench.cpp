// The parts column of a case with 100 lines, 1 000 wide: the case is read again with one line
// changed and the column is drawn again (rows laid out and painted). Must stay within a frame
// (16 ms). Runs on the offscreen platform with the app's theme.

#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_smoke.h"
#include "core/theme/app_theme.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/warehouse_repository.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_parts_widget.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/test_paths.h"

using namespace tallyra;

// The fixtures folder of the test helpers.
const char* tallyra::test::fixturesDir() { return TALLYRA_TEST_FIXTURES; }

namespace {

constexpr int kPartsBenchLines = 100;
constexpr double kPartsBenchLimitMs = 16.0;

// A case of 100 lines, the line `changed` renamed.
ServiceOrderCasePartsInputs partsBenchInputs(int changed)
{
    // With changed = -1 no index matches and no line is renamed, which gives the column its
    // starting content.
    ServiceOrderCasePartsInputs in;
    in.serviceOrder.serviceOrderUid = QStringLiteral("so-1");
    for (int i = 0; i < kPartsBenchLines; ++i) {
        ServiceOrderItem l;
        l.serviceOrderItemUid = QStringLiteral("line-%1").arg(i);
        l.name = QStringLiteral("Workshop hour %1").arg(i) + (i == changed ? QStringLiteral(" (changed)") : QString());
        l.quantity = 150;
        l.price = 100000;
        l.originalPrice = 100000;
        l.totalPrice = 150000;
        l.priceOverride = true;
        if (i % 3 == 0)
            l.serialNumber = QStringLiteral("SN-%1").arg(i);
        in.serviceOrder.items.append(l);
        // The total is kept in step with the lines: 100 lines of 150000 add 15000000.
        in.serviceOrder.totals.grandTotal += l.totalPrice;
    }
    in.salesOrders = AsyncData<QList<Order>>::complete(QList<Order>{});
    in.canChange = true;
    in.storeUid = QStringLiteral("store-1");
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // Must come before QApplication is constructed, as the platform plugin is chosen there. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    auto client = std::make_shared<test::RecordingClient>();
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-1");
    auto api = test::coreApiOver(client);
    // The callback does nothing, but its co_return is what makes the lambda a coroutine that
    // yields a finished task.
    auto parts = std::make_shared<ServiceOrderCasePartsCubit>(
        []() -> QCoro::Task<void> { co_return; }, ProductRepository(api), ServiceRepository(api),
        WarehouseRepository(api), QStringLiteral("store-1"), QStringLiteral("so-1"), user);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* view = new ServiceOrderCasePartsWidget(nullptr, parts, partsBenchInputs(-1));
    // Adding the view to the layout makes it a child of the window, which deletes it. The window
    // is declared after the application and so is destroyed before it, as widgets require.
    column->addWidget(view);
    window.resize(1000, 700);
    window.show();
    // Lets the first showing run its events before the timed runs begin.
    test::pumpEvents(50);

    std::vector<double> runs;
    for (int changed = 0; changed < 15; ++changed) {
        // Built before the clock starts, so making 100 items is not part of the time.
        ServiceOrderCasePartsInputs read = partsBenchInputs(changed);
        const auto start = std::chrono::steady_clock::now();
        view->setInputs(std::move(read));
        // Delivers the waiting layout requests directly, without the event loop. The passes are
        // repeated because laying out one widget can ask for a new layout of another.
        for (int round = 0; round < 6; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Paints the widget into a pixmap at once; update() would only queue the painting, and the
        // clock would stop too early.
        const QPixmap drawn = view->grab();
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    // The 15 runs are an odd number, so index 7 is the true middle.
    const double median = runs.at(runs.size() / 2);
    std::printf("parts column of %d lines drawn again after a read with one line changed: median %.2f ms, best %.2f "
                "ms (limit %.0f ms): %s\n",
                kPartsBenchLines, median, runs.front(), kPartsBenchLimitMs,
                median < kPartsBenchLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, median < kPartsBenchLimitMs ? 0 : 1);
}
