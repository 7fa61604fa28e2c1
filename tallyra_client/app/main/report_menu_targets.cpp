/*
 * Puts the store report rows into the main menu's buttons and opens their dialogs. Each opening
 * builds a new context from the root's repositories, and the turnover dialog also gets the current
 * user and the device's store. The two turnover rows share one dialog and differ only in the basis
 * they pass. They start it without waiting, while openTurnoverReportDialog can be awaited.
 */
#include "app/main/report_menu_targets.h"

#include "app/device/device_manager.h"
#include "app/main/tallyra_sales_app.h"
#include "app/user/user_manager.h"
#include "core/enums/payment_enums.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/repository/order_repository.h"
#include "data/repository/reports_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/till_repository.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/report/report_file_dialogs.h"
#include "features/report/turnover/turnover_report_dialog.h"

namespace tallyra {

namespace {

TurnoverReportDialogContext turnoverReportContext(TallyraSalesApp& root)
{
    TurnoverReportDialogContext dialog;
    dialog.backend = TurnoverBackend::of(root.lookup<ReportsRepository>(), root.lookup<OrderRepository>());
    dialog.stores = &root.lookup<StoreRepository>();
    dialog.user = UserManager::instance().user();
    const DeviceManager& device = DeviceManager::instance();
    // The device info is asked for only when there is some; without it the dialog gets a null
    // store uid and has to cope with that.
    dialog.deviceStoreUid = device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
    // Order details go through the feature openers, so the report needs no context of that dialog.
    // The callback returns nothing, hence the spawn.
    dialog.openOrderDetails = [](QWidget* at, const Order& order) {
        spawn(FeatureDialogOpeners::instance().orderDetails(at, order), QStringLiteral("TurnoverOrderDetails"));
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

// The dialog context is complete before the first suspension, and nothing after the await reads
// the root.
QCoro::Task<void> openTurnoverReportDialog(TallyraSalesApp& root, QWidget* context, TurnoverReportBasisENUM basis)
{
    auto dialog = TurnoverReportDialog::open(context, basis, turnoverReportContext(root));
    co_await std::move(dialog);
}

void registerReportMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    TallyraSalesApp* r = &root;
    // The row for sales counts on the settled basis, the one for order intake on the ordered
    // basis.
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
