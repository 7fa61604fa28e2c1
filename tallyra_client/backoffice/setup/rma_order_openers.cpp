/*
 * Registers the dialog of an existing return to a supplier, and through
 * registerCreateRMAOrderOpeners the ways to create one.
 */
#include "backoffice/setup/rma_order_openers.h"

#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "backoffice/setup/backoffice_screens.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/rma_orders/rma_order_openers.h"

namespace tallyra {

RmaOrderOpenDialogRepositories rmaOrderOpenDialogRepositories(RepositoryHolder& r)
{
    return {{r.rmaOrderRepository(), r.storeRepository(), r.supplierRepository(), r.reasonsRepository()},
            r.serviceRepository(),
            r.warehouseRepository()};
}

void registerRMAOrderOpeners()
{
    registerCreateRMAOrderOpeners();
    // This is the set that the call above has just put openCreateRMAOrderDialog into. It is taken
    // by reference, since a slot set on a copy would be lost.
    RMAOrderOpeners& openers = openerSet<RMAOrderOpeners>();
    openers.openRMAOrderDialog = [](QWidget* context, QString rmaOrderUid) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        // The task completes at once, with no dialog, when there are no repositories.
        if (!held)
            co_return;
        auto opening = RmaOrderOpenDialog::open(context, rmaOrderOpenDialogRepositories(*held), std::move(rmaOrderUid));
        co_await std::move(opening);
    };
}

} // namespace tallyra
