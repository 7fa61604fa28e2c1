#include "app/main/area_setup.h"
#include "app/root/tallyra_sales_app.h"
#include "backoffice/setup/backoffice_screens.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_openers.h"
#include "features/setup/counter_screens.h"
#include "features/setup/customer_menu_targets.h"
// ---- Sale: gift card lines
#include "data/device/device_manager.h"
#include "data/repository/giftcard_repository.h"
#include "features/sale/giftcard/giftcard_product_input_dialog.h"
// ----

namespace tallyra {

void setupFeatures(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    // The product searches that shared views open.
    registerProductSearchOpeners(openerSet<FeatureDialogOpeners>());
    // ---- Sale: gift card lines
    openerSet<FeatureDialogOpeners>().openGiftcardProductInputDialog =
        [](QWidget* context, bool isReturn, StoreProduct product) -> QCoro::Task<std::optional<GiftcardProductInput>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        const DeviceInfo& device = DeviceManager::instance().deviceInfo();
        GiftcardProductInputDialogArgs args;
        args.isReturn = isReturn;
        args.product = std::move(product);
        args.lookup = GiftcardCreateCubit::lookupOf(held->giftcardRepository());
        args.storeUid = device.storeUid();
        args.tenantUid = device.tenantInfo.tenantUid;
        auto dialog = GiftcardProductInputDialog::open(context, std::move(args));
        co_return co_await std::move(dialog);
    };
    // ----
    // ---- Sale: the return of a found order's lines
    registerOrderCreditOpeners(openerSet<FeatureDialogOpeners>());
    // ----
    // ---- Orders and deliveries: the order details
    registerOrderDetailsOpeners(root);
    // The delivery dialog.
    registerDeliveryOpeners();
    // ----
    // The product information dialog.
    registerProductInfoOpeners();
    // ---- Payment: the entry's sale, till and dialogs
    registerPaymentEntry(root);
    // ----
    registerCustomerDialogOpeners(root);
    registerOrderSearchOpeners(isOpenInSaleOf(root));
    menus << registerCustomerMenuTargets << ownMenuTargets(registerProductMenuTargets)
          << ownMenuTargets(registerMessageMenuTargets) << ownMenuTargets(registerOrderSearchMenuTargets)
          << ownMenuTargets(registerDeliveryMenuTargets);
}

} // namespace tallyra
