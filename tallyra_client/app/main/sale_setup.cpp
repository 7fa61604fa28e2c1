#include "app/main/area_setup.h"

#include <QPointer>

#include "app/life_cycle/app_cubit.h"
#include "app/log_out/log_out_user.h"
#include "app/root/tallyra_sales_app.h"
#include "app/settings/chain_theme_dialog.h"
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"
#include "backoffice/setup/report_menu_targets.h"
#include "core/state/spawn.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_page_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/setup/counter_screens.h"
#include "pages/sale/sale_billed_cases.h"
#include "pages/setup/sale_menu_targets.h"
#include "service/service_order_case/sales/service_order_sale_cases_widget.h"

namespace tallyra {

namespace {

// The service cases a sale bills, from the workshop: read-only, billed links only.
SaleBilledCases saleBilledCases(RepositoryHolder& held)
{
    const ServiceOrderCaseRepositories repositories{held.serviceRepository(), held.customerRepository(),
                                                    held.orderRepository(), held.productRepository()};
    SaleBilledCases b;
    b.makeHolder = [service = held.serviceRepository()](QString orderUid) -> std::shared_ptr<CubitBase> {
        return ServiceOrderSaleCasesCubit::create(true, std::move(orderUid), service, UserManager::instance().user(),
                                                  {}, ServiceOrderLinkRelationENUM::billed);
    };
    b.makeList = [repositories](std::shared_ptr<CubitBase> holder, Qt::Orientation axis, QWidget* hint) -> QWidget* {
        ServiceOrderSaleCasesWidgetOptions o;
        o.axis = axis;
        o.hint = hint;
        return new ServiceOrderSaleCasesWidget(std::static_pointer_cast<ServiceOrderSaleCasesCubit>(holder),
                                               repositories, o);
    };
    b.openBilledCase = [repositories](QWidget* context, std::shared_ptr<CubitBase> holder) -> QCoro::Task<void> {
        auto opening = onOpenServiceOrderSaleBilledCase(
            context, std::static_pointer_cast<ServiceOrderSaleCasesCubit>(holder), repositories);
        co_await std::move(opening);
    };
    return b;
}

} // namespace

SaleRootParts saleRootParts(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    SaleRootParts parts;
    parts.counter = counterRootParts(root);
    parts.pages = [guard]() -> std::shared_ptr<AppPageCubit> {
        if (!guard)
            return nullptr;
        return std::static_pointer_cast<AppPageCubit>(guard->lookup<AppPageCubit>().shared_from_this());
    };
    parts.appWatch = [guard]() -> SaleAppWatch {
        if (!guard)
            return {nullptr, [] { return false; }};
        auto app = std::static_pointer_cast<AppCubit>(guard->lookup<AppCubit>().shared_from_this());
        return {app, [app] { return app->state().isAppVisible; }};
    };
    parts.billedCases = saleBilledCases;
    parts.turnoverReport = openTurnoverReportDialog;
    parts.stockHistory = [](QWidget* context) -> QCoro::Task<void> {
        auto dialog = WarehouseHistoryDialog::open(context);
        co_await std::move(dialog);
    };
    parts.logOut = [](QWidget* context) { onLogoutUser(context); };
    parts.openChainThemeDialog = [](QWidget* context) {
        spawn(ChangeToVikmoThemeDialog::open(context), QStringLiteral("SalePage.chainTheme"));
    };
    return parts;
}

std::function<bool(const QString& orderUid)> isOpenInSaleOf(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    return [guard](const QString& orderUid) {
        return guard && guard->isMade<SaleCubit>() && guard->lookup<SaleCubit>().state().getIsThisOrderOpen(orderUid);
    };
}

void setupSale(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    // ---- Sale: actions, listeners and the shared sale dialogs
    registerSaleOpeners(counterRootParts(root));
    // ----
    // ---- Keyboard-mode sale
    const SaleRootParts parts = saleRootParts(root);
    registerKeyboardSaleOpeners(parts);
    menus << [parts](AppMenuTargets& targets) { registerSaleMenuTargets(targets, parts); };
    // ----
}

} // namespace tallyra
