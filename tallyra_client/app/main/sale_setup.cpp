#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "pages/setup/sale_menu_targets.h"

namespace tallyra {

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
    registerSaleOpeners(root);
    // ----
    // ---- Keyboard-mode sale
    registerKeyboardSaleOpeners(root);
    menus << registerSaleMenuTargets;
    // ----
}

} // namespace tallyra
