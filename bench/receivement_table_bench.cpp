// The receiving dialog's table on a 200-line purchase order: ticking a row in sight until the
// window has painted again (no row made again), a new sort until the rows stand in the new order
// and are painted (they move, none is made again), and the same tick by Space in the whole
// dialog, where the focus moves on and the top and the selected-line controls follow. A frame
// (16 ms) and 50 ms are the budgets. The first build of all rows until painted, and until its
// queued work is done, is printed beside them.

#include <QApplication>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_dialog.h"
#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"

using namespace tallyra;

namespace {

constexpr int kReceivementBenchLines = 200;
// Both limits are held against the median of their samples, and a median equal to the limit
// already counts as over.
constexpr double kReceivementTickMs = 16.0;
constexpr double kReceivementSortMs = 50.0;

// The fixture's helmet line under 200 uids, names and SKUs, five of each ten with a reservation.
QByteArray receivementBenchOrder()
{
    std::ifstream in(TALLYRA_RECEIVING_ORDER_SAMPLE);
    api::Json order = api::Json::parse(in);
    const api::Json helmet = order["items"][0];
    api::Json items = api::Json::array();
    for (int i = 0; i < kReceivementBenchLines; ++i) {
        api::Json line = helmet;
        line["purchaseOrderItemUid"] = "poi-" + std::to_string(i);
        line["productName"] = "Sykkelhjelm " + std::to_string((i * 37) % kReceivementBenchLines);
        line["productSku"] = "HJ-" + std::to_string((i * 53) % kReceivementBenchLines);
        // Lines ending in 5 to 9 lose their reservations; those ending in 0 to 4 keep what the
        // sample line has.
        if (i % 10 >= 5)
            line["reservations"] = api::Json::array();
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    return QByteArray::fromStdString(order.dump());
}

double receivementMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. It needs
// at least one value. For an even count it picks the upper of the two middle ones: of 20 ticks the
// 11th smallest, of 6 sorts the 4th.
double receivementMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// Runs in two parts over one client: first the table body alone, driven through its cubit, then
// the whole dialog, driven by keys. Rows that are missing, made again or not marked end the run at
// once with 1, also in a smoke run; times are only gathered on the way and judged together at the
// end.
int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    setNamedLogSink([](const QString&, const QString&) {});
    test::TestDeviceContext device;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
    info.storeInfo.storeUid = QStringLiteral("store-1");
    info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-oslo");
    test::runTask(device.device().setDeviceInfo(info));

    auto client = std::make_shared<test::RecordingClient>();
    const QString store = QStringLiteral("/tenants/tenant-1/stores/store-1");
    client->script("GET", store + QStringLiteral("/purchase-orders/po-r1"), 200, receivementBenchOrder());
    std::ifstream accessIn(TALLYRA_RECEIVING_ACCESS_SAMPLE);
    const QByteArray access = QByteArray::fromStdString(api::Json::parse(accessIn).dump());
    client->script("GET", store + QStringLiteral("/warehouses/access"), 200, access);
    auto api = test::coreApiOver(client);
    auto cubit = std::make_shared<PurchaseOrderReceivementCubit>(
        PurchaseOrderReceivementRepositories{PurchaseRepository(api), ReceivementRepository(api),
                                             WarehouseRepository(api), OrderRepository(api)},
        QStringLiteral("po-r1"), QStringLiteral("store-1"), ReceivementModeENUM::receive, std::nullopt);
    // Waits for the load to finish, because the focus manager below is filled from the loaded
    // lines. The check that follows keeps an empty or short table from yielding good times.
    test::runTask(cubit->onInit());
    if (!cubit->state().initStatus.isComplete() || cubit->state().allItems.size() != kReceivementBenchLines) {
        std::printf("the order did not load\n");
        return 1;
    }
    auto* focus = new PurchaseOrderReceivementFocusManager(cubit);
    focus->init(cubit->state().unfinishedItems());
    QWidget window;
    window.resize(1280, 720);
    // The clock starts before the constructor, so the painted figure covers building the body,
    // showing the window, its layout and a forced paint.
    const auto building = std::chrono::steady_clock::now();
    auto* body = new PurchaseOrderReceivementTableBody(cubit, focus, &window);
    body->resize(1240, 680);
    window.show();
    QApplication::processEvents();
    window.repaint();
    const double built = receivementMs(building);
    // Settled: ten turns of the event loop in a row with nothing to do.
    for (int idle = 0; idle < 10;) {
        // A turn under 0.2 ms counts as idle and a longer one sets the count back to zero, so nine
        // quiet turns followed by one of 3 ms start over. The ten idle turns are part of the
        // settled time and add less than 2 ms to it.
        const auto turn = std::chrono::steady_clock::now();
        QApplication::processEvents();
        idle = receivementMs(turn) < 0.2 ? idle + 1 : 0;
    }
    const double settled = receivementMs(building);
    // Read before any scrolling or ticking, so the printed number belongs to the first build
    // alone.
    const int madeAtFirst = body->rowsMade();

    std::vector<double> ticks;
    for (int i = 0; i < 20; ++i) {
        // The row is scrolled into sight first: staff tick what they see.
        const QString uid = QStringLiteral("poi-%1").arg(i * 7);
        if (auto* area = body->findChild<QScrollArea*>())
            area->ensureWidgetVisible(body->ensureRowWidget(uid));
        QApplication::processEvents();
        window.repaint();
        // Taken after the scroll has been processed and painted, so rows made again by scrolling
        // are not blamed on the tick.
        const int before = body->rowsMadeAgain();
        const auto start = std::chrono::steady_clock::now();
        // The toggle is run to its end, then the events it queued are handled, then the window is
        // painted; all three belong to the measured time.
        test::runTask(cubit->onItemSelectionToggled(uid));
        QApplication::processEvents();
        window.repaint();
        ticks.push_back(receivementMs(start));
        if (body->rowsMadeAgain() - before != 0) {
            std::printf("a tick made %d rows again\n", body->rowsMadeAgain() - before);
            return 1;
        }
    }
    std::vector<double> sorts;
    // Taken in turn, so each of the six toggles names another column than the one before and the
    // table has to take up a different order.
    const PurchaseOrderReceivementSortColumnENUM columns[] = {PurchaseOrderReceivementSortColumnENUM::productSku,
                                                              PurchaseOrderReceivementSortColumnENUM::productName};
    for (int i = 0; i < 6; ++i) {
        const int before = body->rowsMadeAgain();
        const auto start = std::chrono::steady_clock::now();
        cubit->onSortToggled(columns[i % 2]);
        QApplication::processEvents();
        window.repaint();
        sorts.push_back(receivementMs(start));
        if (body->rowsMadeAgain() - before != 0) {
            std::printf("a sort made %d rows again\n", body->rowsMadeAgain() - before);
            return 1;
        }
    }
    // The body goes before the focus manager because it was built with a pointer to it. Deleting
    // the body also takes it out of the window's children, so the window will not delete it a
    // second time.
    cubit->close();
    delete body;
    delete focus;

    // The same ticks in the whole dialog, by Space on the row: the top and the controls of the
    // selected lines follow every state.
    KeyRouter::instance().install();
    QWidget dialogWindow;
    dialogWindow.resize(1280, 720);
    // The window must be the active one: Qt gives a widget keyboard focus only inside the active
    // window, and the ticks below arrive as key presses.
    test::showActive(&dialogWindow);
    GlobalBanner::init(&dialogWindow);
    // The dialog is handed the order as a ready model while the client is scripted with the same
    // text, so both carry the same 200 uids. The answers are scripted anew for this second part.
    const api::Json orderJson = api::Json::parse(receivementBenchOrder().toStdString());
    client->script("GET", store + QStringLiteral("/purchase-orders/po-r1"), 200, receivementBenchOrder());
    client->script("GET", store + QStringLiteral("/warehouses/access"), 200, access);
    PurchaseOrderReceivementDialogArgs args{
        .repositories = {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api),
                         OrderRepository(api)},
        .notifyRepositories = {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
        .receivementUid = std::nullopt,
        .mode = ReceivementModeENUM::receive,
        .purchaseOrder = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(orderJson)),
        .notifyCustomers = {}};
    // The window and arguments are passed as parameters, not captured. A coroutine keeps its
    // parameters in its own frame, while captures would live in this temporary lambda, which is
    // gone at the end of the statement even if the coroutine is still suspended.
    spawn([](QWidget* at, PurchaseOrderReceivementDialogArgs a) -> QCoro::Task<void> {
        auto opening = PurchaseOrderReceivementDialog::open(at, std::move(a));
        co_await std::move(opening);
    }(&dialogWindow, std::move(args)));
    PurchaseOrderReceivementTableBody* dialogBody = nullptr;
    // The body is looked up again at each try, since it exists only once the dialog has built it.
    // Waiting can also end without success, so the same condition is tested again below, null
    // first.
    test::pumpUntil(
        [&] {
            dialogBody = dialogWindow.findChild<PurchaseOrderReceivementTableBody*>();
            return dialogBody && dialogBody->rowUids().size() == kReceivementBenchLines;
        },
        20000);
    if (!dialogBody || dialogBody->rowUids().size() != kReceivementBenchLines) {
        std::printf("the dialog did not show its rows\n");
        return 1;
    }
    // The same settling as for the bare table, so work left over from opening the dialog does not
    // land in the first tick.
    for (int idle = 0; idle < 10;) {
        const auto turn = std::chrono::steady_clock::now();
        QApplication::processEvents();
        idle = receivementMs(turn) < 0.2 ? idle + 1 : 0;
    }
    std::vector<double> dialogTicks;
    for (int i = 0; i < 20; ++i) {
        const QString uid = QStringLiteral("poi-%1").arg(i * 7);
        QWidget* rowView = dialogBody->ensureRowWidget(uid);
        if (auto* area = dialogBody->findChild<QScrollArea*>())
            area->ensureWidgetVisible(rowView);
        // Space goes to whatever has the focus, so the row's button is given it each time, before
        // the clock starts; the previous tick has moved the focus on.
        rowView->findChild<GlobalListItem*>()->rowButton()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        dialogWindow.repaint();
        const int before = dialogBody->rowsMadeAgain();
        const auto start = std::chrono::steady_clock::now();
        // A key press instead of a call on the cubit, so this time also holds the way from the key
        // to the toggle.
        test::tap(Qt::Key_Space);
        QApplication::processEvents();
        dialogWindow.repaint();
        dialogTicks.push_back(receivementMs(start));
        // Looking at this very line's state catches a Space that landed elsewhere, which would
        // otherwise leave a plausible time. A uid that is not found gives a default item rather
        // than access to an empty optional.
        if (!dialogBody->cubit()->state().getItem(uid).value_or(PurchaseOrderReceivementActionItem{}).isSelected()
            || dialogBody->rowsMadeAgain() != before) {
            std::printf("a tick in the dialog did not mark %s in place\n", qPrintable(uid));
            return 1;
        }
    }
    // The closing gets some turns of the event loop while the window still exists, and the banner,
    // which was set up with a pointer to that window, is reset before main returns and destroys
    // it.
    DialogHost::of(&dialogWindow)->closeAll();
    test::pumpEvents(50);
    GlobalBanner::reset();

    // A median keeps a few disturbed samples from deciding the result: up to nine of the 20 ticks
    // may exceed 16 ms and still pass. The slowest is printed so that such outliers are seen.
    const double tick = receivementMedian(ticks);
    const double dialogTick = receivementMedian(dialogTicks);
    const double sort = receivementMedian(sorts);
    std::printf("a row ticked until painted: median %.1f ms, slowest %.1f ms (target %.0f ms): %s\n", tick,
                *std::max_element(ticks.begin(), ticks.end()), kReceivementTickMs,
                tick < kReceivementTickMs ? "within" : "OVER");
    std::printf("a new sort, all %d rows moved and painted: median %.1f ms, slowest %.1f ms (target %.0f ms): %s\n",
                kReceivementBenchLines, sort, *std::max_element(sorts.begin(), sorts.end()), kReceivementSortMs,
                sort < kReceivementSortMs ? "within" : "OVER");
    std::printf("a row ticked by Space in the whole dialog until painted: median %.1f ms, slowest %.1f ms (target %.0f "
                "ms): %s\n",
                dialogTick, *std::max_element(dialogTicks.begin(), dialogTicks.end()), kReceivementTickMs,
                dialogTick < kReceivementTickMs ? "within" : "OVER");
    std::printf("the first build of the %d-line table: painted %.1f ms, its queued work done %.1f ms, %d rows made "
                "(not checked)\n",
                kReceivementBenchLines, built, settled, madeAtFirst);
    // All three medians must be under their limits for a result of 0; the first build's figures
    // above have no part in it.
    return tallyra::bench::benchExit(
        smoke, tick < kReceivementTickMs && dialogTick < kReceivementTickMs && sort < kReceivementSortMs ? 0 : 1);
}
