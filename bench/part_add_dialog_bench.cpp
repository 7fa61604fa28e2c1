// The add-part dialog of a serialised stock part with 20 unit rows: one keystroke in a serial
// field goes through the controller and the dialog renders again and lays out. Must stay within
// a frame (16 ms). Runs on the offscreen platform with the app's theme.

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench_smoke.h"
#include "core/theme/app_theme.h"
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/test_paths.h"
#include "widgets/text_field.h"

using namespace tallyra;

// The fixtures folder of the test helpers.
const char* tallyra::test::fixturesDir() { return TALLYRA_TEST_FIXTURES; }

namespace {

// This count sets how many unit rows are asked for and also picks the field typed into, index 19,
// the last one.
constexpr int kPartBenchUnits = 20;
constexpr double kPartBenchLimitMs = 16.0;

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // A platform chosen in the environment is kept; offscreen is only the fallback. It must be
    // settled before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    auto client = std::make_shared<test::RecordingClient>();
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-1");
    ServiceOrderCasePartAddArgs args;
    args.asksSerials = true;
    // The arguments, the choice and every warehouse take their store from the user, so all of them
    // agree on one store.
    args.storeUid = user.storeUid;
    args.product.productUid = QStringLiteral("p-battery");
    args.product.name = QStringLiteral("PowerPack 500 battery");
    args.product.productType = ProductTypeENUM::stock;
    args.product.serialNoRequired = SerialNoRequiredENUM::onSale;
    args.submitLabel = QStringLiteral("Add the line");
    ServiceOrderPartWarehouseChoice choice;
    choice.storeUid = user.storeUid;
    for (int i = 0; i < 6; ++i) {
        WarehouseAccess w;
        w.storeUid = user.storeUid;
        w.warehouseUid = QStringLiteral("wh-%1").arg(i);
        w.warehouseName = QStringLiteral("Warehouse %1").arg(i);
        choice.warehouses.append(w);
    }
    // This must name one of the warehouses made above, which run from wh-0 to wh-5.
    choice.warehouseUid = QStringLiteral("wh-0");
    args.warehouseChoice = choice;
    // The answer comes without any wait, but the bench itself only types and does not submit.
    args.sendUnit = [](ServiceOrderPartDraft) -> QCoro::Task<ServiceOrderPartUnitResult> {
        co_return ServiceOrderPartUnitAdded{};
    };
    auto cubit = ServiceOrderCasePartAddView::makeCubit(args, WarehouseRepository(test::coreApiOver(client)), user);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* view = new ServiceOrderCasePartAddView(args, cubit, nullptr, [](bool) {});
    // The layout belongs to the window, so adding the view makes it a child that the window
    // deletes.
    column->addWidget(view);
    window.resize(640, 700);
    window.show();
    cubit->onUnitCountChanged(kPartBenchUnits);
    // The rows for the new unit count need time to appear before the last serial field is looked
    // up below.
    test::pumpEvents(50);

    std::vector<double> runs;
    QLineEdit* edit = view->serialField(kPartBenchUnits - 1)->lineEdit();
    edit->setFocus();
    for (int k = 0; k < 30; ++k) {
        const auto start = std::chrono::steady_clock::now();
        edit->insert(QStringLiteral("7"));
        // Layout normally waits for the event loop. Activating it here and then delivering the
        // pending layout requests of all widgets brings that work inside the timed span. No
        // repaint is forced, so the figure is for state and layout.
        window.layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Every keystroke went through the controller.
    if (cubit->state().units.last().serialNumber.size() != 30) {
        std::printf("the keystrokes did not reach the controller\n");
        return 2;
    }
    std::sort(runs.begin(), runs.end());
    // The list must be sorted first. With 30 runs this is index 15, the upper of the two middle
    // values.
    const double median = runs.at(runs.size() / 2);
    std::printf("add-part dialog with %d unit rows, one keystroke in a serial: median %.2f ms, best %.2f ms, worst "
                "%.2f ms (limit %.0f ms): %s\n",
                kPartBenchUnits, median, runs.front(), runs.back(), kPartBenchLimitMs,
                median < kPartBenchLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, median < kPartBenchLimitMs ? 0 : 1);
}
