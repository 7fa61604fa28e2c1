/*
 * Supplies the dialogs the case's sale actions ask with as a set of replaceable functions.
 * standard() fills a set with lambdas that open the real dialogs, and instance() hands out the
 * installed set when there is one, the standard one otherwise. The installed pointer and the
 * fallback both live in function statics, so the whole process shares them.
 */
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"

#include "data/repository/till_repository.h"
#include "features/orders/order_open_already_open/order_open_already_open_dialog.h"

namespace tallyra {

namespace {

ServiceOrderCaseSaleHooks*& installedHooks()
{
    static ServiceOrderCaseSaleHooks* hooks = nullptr;
    return hooks;
}

} // namespace

ServiceOrderCaseSaleHooks& ServiceOrderCaseSaleHooks::instance()
{
    static ServiceOrderCaseSaleHooks hooks = standard();
    // Looked up on every call, so a set installed or removed later counts from the next call on.
    if (ServiceOrderCaseSaleHooks* installed = installedHooks())
        return *installed;
    return hooks;
}

// Keeps the bare pointer without owning it: the set must outlive its installation, and null brings
// the standard one back.
void ServiceOrderCaseSaleHooks::setInstance(ServiceOrderCaseSaleHooks* hooks) { installedHooks() = hooks; }

ServiceOrderCaseSaleHooks ServiceOrderCaseSaleHooks::standard()
{
    // isOrderOpenInSale stays unset here, so callers must test it before calling it.
    ServiceOrderCaseSaleHooks hooks;
    hooks.confirm = [](QWidget* context, GlobalConfirmDialogType type,
                       GlobalConfirmDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        auto asking = GlobalConfirmDialog::open(context, type, std::move(options));
        co_return co_await std::move(asking);
    };
    hooks.confirmTakeOver = [](QWidget* context, Order order,
                               ServiceRepository service) -> QCoro::Task<std::optional<bool>> {
        // The till repository goes with the read: it lives as long as the dialog.
        auto tills = std::make_shared<TillRepository>(service.api());
        OrderTillRead read = [tills](QString storeUid, QString tenantUid, QString tillUid) {
            return tills->getTill(std::move(storeUid), std::move(tenantUid), std::move(tillUid));
        };
        auto asking = OrderOpenAlreadyOpenDialog::open(context, std::move(order), std::move(read));
        co_return co_await std::move(asking);
    };
    hooks.saleLookup =
        [](QWidget* context,
           ServiceOrderIntakeSaleLookupDialogArgs args) -> QCoro::Task<std::optional<QList<ServiceIntakeSaleLine>>> {
        auto opening = ServiceOrderIntakeSaleLookupDialog::open(context, std::move(args));
        co_return co_await std::move(opening);
    };
    return hooks;
}

} // namespace tallyra
