/*
 * Opens the store reports and supplies what they read. The menu rows start their dialogs with
 * spawn, since the callbacks do not await them; the turnover and the file reports get a context
 * built from the current holder at the click. The two history dialogs are opened without one, and
 * registerHistoryReportOpeners fills the slots that supply theirs. openTurnoverReportDialog is the
 * awaitable way into the turnover report, for callers that need to know when it closes.
 */
#include "backoffice/setup/report_menu_targets.h"

#include "backoffice/report/history_report_openers.h"
#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"
#include "core/enums/payment_enums.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/repository/internal_purchase_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/reports_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/service_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/till_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/report/report_file_dialogs.h"
#include "features/report/turnover/turnover_report_dialog.h"
#include "features/rma_orders/rma_order_openers.h"

namespace tallyra {

namespace {

// Built afresh at each opening, so that the user and the device's store are those of that moment.
// The stores member is a pointer into the holder, which therefore has to outlive the use of the
// context.
TurnoverReportDialogContext turnoverReportContext(RepositoryHolder& held)
{
    TurnoverReportDialogContext dialog;
    dialog.backend = TurnoverBackend::of(held.reportsRepository(), held.orderRepository());
    dialog.stores = &held.storeRepository();
    dialog.user = UserManager::instance().user();
    const DeviceManager& device = DeviceManager::instance();
    // deviceInfo() is asked only after hasDeviceInfo() has answered yes; otherwise the uid stays a
    // null string.
    dialog.deviceStoreUid = device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
    // The opener is looked up when an order is opened, so its slot need not be filled yet when the
    // context is built.
    dialog.openOrderDetails = [](QWidget* at, const Order& order) {
        spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(at, order, {}),
              QStringLiteral("TurnoverOrderDetails"));
    };
    return dialog;
}

void openTurnoverReport(QWidget* context, TurnoverReportBasisENUM basis)
{
    spawn(openTurnoverReportDialog(context, basis), QStringLiteral("TurnoverReportDialog"));
}

// The backend is made from the reports repository alone; stores and tills are passed as pointers
// into the holder.
ReportFileDialogContext reportFileContext(RepositoryHolder& held)
{
    return {ReportFilesBackend::of(held.reportsRepository()), &held.storeRepository(), &held.tillRepository()};
}

} // namespace

QCoro::Task<void> openTurnoverReportDialog(QWidget* context, TurnoverReportBasisENUM basis)
{
    RepositoryHolder* held = rootRepositories();
    if (!held)
        co_return;
    auto dialog = TurnoverReportDialog::open(context, basis, turnoverReportContext(*held));
    co_await std::move(dialog);
}

// Assigns single members of the shared set and not a whole new set, because other code fills
// further slots of it, such as openInternalPurchaseOrder in the internal purchase menu
// registration, and those would be lost.
void registerHistoryReportOpeners()
{
    HistoryReportOpeners& openers = openerSet<HistoryReportOpeners>();
    // An empty optional tells the dialog that there is nothing to read from.
    openers.serialHistoryContext = []() -> std::optional<SerialHistoryDialogContext> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return std::nullopt;
        RepositoryHolder& r = *held;
        return SerialHistoryDialogContext{SerialHistoryBackend::of(r.serviceRepository(), r.orderRepository(),
                                                                   r.receivementRepository(), r.purchaseRepository()),
                                          UserManager::instance().user()};
    };
    openers.warehouseHistoryContext = []() -> std::optional<WarehouseHistoryDialogContext> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return std::nullopt;
        RepositoryHolder& r = *held;
        return WarehouseHistoryDialogContext{
            WarehouseHistoryBackend::of(r.stockRepository(), r.orderRepository(), r.internalPurchaseRepository(),
                                        r.storeRepository()),
            r.storeRepository(), r.warehouseRepository(), UserManager::instance().user()};
    };
    // Not a coroutine itself: it passes on what onOpenRMAOrderDialog returns, and no repositories
    // are looked up here.
    openers.openRmaOrder = [](QWidget* context, QString rmaOrderUid) {
        return onOpenRMAOrderDialog(context, std::move(rmaOrderUid));
    };
}

void registerReportMenuTargets(AppMenuTargets& targets)
{
    targets.buttons.insert(AppMenuAction::warehouseHistory, [](QWidget* context) {
        // No repositories are passed or checked at this point; the warehouseHistoryContext slot
        // above is the place that answers for them.
        spawn(WarehouseHistoryDialog::open(context), QStringLiteral("WarehouseHistoryDialog"));
    });
    targets.buttons.insert(AppMenuAction::serialHistory, [](QWidget* context) {
        spawn(SerialHistoryDialog::open(context, std::nullopt, QString()), QStringLiteral("SerialHistoryDialog"));
    });
    // The two quick totals rows share one dialog and differ in the basis alone: settled for sales,
    // ordered for order intake.
    targets.buttons.insert(AppMenuAction::quickTotalsSales,
                           [](QWidget* context) { openTurnoverReport(context, TurnoverReportBasisENUM::settled); });
    targets.buttons.insert(AppMenuAction::quickTotalsOrderIntake,
                           [](QWidget* context) { openTurnoverReport(context, TurnoverReportBasisENUM::ordered); });
    // Without a holder the click does nothing, as reportFileContext needs a live one to take its
    // references from.
    targets.buttons.insert(AppMenuAction::zReport, [](QWidget* context) {
        if (RepositoryHolder* held = rootRepositories())
            spawn(ZReportDialog::open(context, reportFileContext(*held)), QStringLiteral("ZReportDialog"));
    });
    targets.buttons.insert(AppMenuAction::cashControlReport, [](QWidget* context) {
        if (RepositoryHolder* held = rootRepositories())
            spawn(CashControlReportDialog::open(context, reportFileContext(*held)),
                  QStringLiteral("CashControlReportDialog"));
    });
}

} // namespace tallyra
