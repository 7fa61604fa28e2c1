#include "backoffice/setup/report_menu_targets.h"

#include "app/root/tallyra_sales_app.h"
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
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/ui_functions/service_order_case_unit_actions.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"

namespace tallyra {

namespace {

TurnoverReportDialogContext turnoverReportContext(TallyraSalesApp& root)
{
    TurnoverReportDialogContext dialog;
    dialog.backend = TurnoverBackend::of(root.lookup<ReportsRepository>(), root.lookup<OrderRepository>());
    dialog.stores = &root.lookup<StoreRepository>();
    dialog.user = UserManager::instance().user();
    const DeviceManager& device = DeviceManager::instance();
    dialog.deviceStoreUid = device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
    dialog.openOrderDetails = [](QWidget* at, const Order& order) {
        spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(at, order, {}),
              QStringLiteral("TurnoverOrderDetails"));
    };
    return dialog;
}

void openTurnoverReport(TallyraSalesApp& root, QWidget* context, TurnoverReportBasisENUM basis)
{
    spawn(openTurnoverReportDialog(root, context, basis), QStringLiteral("TurnoverReportDialog"));
}

ReportFileDialogContext reportFileContext(TallyraSalesApp& root)
{
    return {ReportFilesBackend::of(root.lookup<ReportsRepository>()), &root.lookup<StoreRepository>(),
            &root.lookup<TillRepository>()};
}

} // namespace

QCoro::Task<void> openTurnoverReportDialog(TallyraSalesApp& root, QWidget* context, TurnoverReportBasisENUM basis)
{
    auto dialog = TurnoverReportDialog::open(context, basis, turnoverReportContext(root));
    co_await std::move(dialog);
}

void registerHistoryReportOpeners(TallyraSalesApp&)
{
    HistoryReportOpeners& openers = openerSet<HistoryReportOpeners>();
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
    openers.openServiceOrder = [](QWidget* context, QString serviceOrderUid) {
        return onOpenServiceOrder(context, std::move(serviceOrderUid));
    };
    openers.openServiceOrderUids = [] { return ServiceOrderCaseStack::instance().openServiceOrderUids(); };
    openers.openRmaOrder = [](QWidget* context, QString rmaOrderUid) {
        return onOpenRMAOrderDialog(context, std::move(rmaOrderUid));
    };
    // The case's "Where has this unit been?".
    openerSet<ServiceOrderCaseOpeners>().serialHistory = [](QWidget* context, QString serial,
                                                            std::optional<SerialTimelineProduct> product) {
        return SerialHistoryDialog::open(context, std::move(product), std::move(serial));
    };
}

void registerReportMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    TallyraSalesApp* r = &root;
    targets.buttons.insert(AppMenuAction::warehouseHistory, [](QWidget* context) {
        spawn(WarehouseHistoryDialog::open(context), QStringLiteral("WarehouseHistoryDialog"));
    });
    targets.buttons.insert(AppMenuAction::serialHistory, [](QWidget* context) {
        spawn(SerialHistoryDialog::open(context, std::nullopt, QString()), QStringLiteral("SerialHistoryDialog"));
    });
    targets.buttons.insert(AppMenuAction::quickTotalsSales, [r](QWidget* context) {
        openTurnoverReport(*r, context, TurnoverReportBasisENUM::settled);
    });
    targets.buttons.insert(AppMenuAction::quickTotalsOrderIntake, [r](QWidget* context) {
        openTurnoverReport(*r, context, TurnoverReportBasisENUM::ordered);
    });
    targets.buttons.insert(AppMenuAction::zReport, [r](QWidget* context) {
        spawn(ZReportDialog::open(context, reportFileContext(*r)), QStringLiteral("ZReportDialog"));
    });
    targets.buttons.insert(AppMenuAction::cashControlReport, [r](QWidget* context) {
        spawn(CashControlReportDialog::open(context, reportFileContext(*r)), QStringLiteral("CashControlReportDialog"));
    });
}

} // namespace tallyra
