/*
 * Wires the counter screens to the root. The root's sale, till and order opening are first wrapped
 * in functions that look them up at each call and give an empty result once the root is gone.
 * setupFeatures then hands these functions to the opener registrations and appends the menu rows,
 * which run later, when the menu targets are built.
 */
#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "backoffice/setup/backoffice_screens.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/customers/customer_feature_context.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_openers.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/open_order.h"
#include "features/setup/counter_screens.h"
#include "features/setup/customer_menu_targets.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "pages/setup/sale_menu_targets.h"
// ---- Sale: gift card lines
#include "data/device/device_manager.h"
#include "data/repository/giftcard_repository.h"
#include "features/sale/giftcard/giftcard_product_input_dialog.h"
// ----

namespace tallyra {

// Nothing is looked up while the parts are being built, so they can be made before the sale or the
// till exists; the lookups happen when a part is called.
CounterRootParts counterRootParts(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    CounterRootParts parts;
    parts.sale = [guard]() -> std::shared_ptr<SaleCubit> {
        if (!guard)
            return nullptr;
        // shared_from_this yields a pointer to a base type, hence the cast back. The result shares
        // ownership, so a caller that keeps it keeps the cubit alive; the cubit must already be
        // held by a shared_ptr, or the call throws std::bad_weak_ptr.
        return std::static_pointer_cast<SaleCubit>(guard->lookup<SaleCubit>().shared_from_this());
    };
    parts.till = [guard]() -> std::shared_ptr<TillCubit> {
        if (!guard)
            return nullptr;
        return std::static_pointer_cast<TillCubit>(guard->lookup<TillCubit>().shared_from_this());
    };
    parts.tillContext = [guard]() -> std::optional<TillContext> {
        if (!guard)
            return std::nullopt;
        // The optional holds its own copy, so a caller that wants the current till context has to
        // call again rather than keep the old one.
        return guard->lookup<TillContext>();
    };
    parts.isOpenInSale = isOpenInSaleOf(root);
    parts.openOrder = [guard](QWidget* context, Order order, OpenOrderOptions options) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        // The sale's parts are gathered anew for each order, and before the wait, so the guard is
        // not needed after it.
        auto opening = onOpenOrder(context, saleOpening(saleRootParts(*guard)), std::move(order), options);
        co_await std::move(opening);
    };
    return parts;
}

CustomerFeatureContext customerFeatureContext(TallyraSalesApp& root)
{
    // The sale getter is called at once: the context receives the cubit held now, not a function
    // that finds it later, so the sale must already be in the root.
    return customerFeatureContext(root.repositories(), counterRootParts(root).sale());
}

void setupFeatures(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    const CounterRootParts parts = counterRootParts(root);
    // The product searches that shared views open.
    registerProductSearchOpeners(openerSet<FeatureDialogOpeners>());
    // ---- Sale: gift card lines
    openerSet<FeatureDialogOpeners>().openGiftcardProductInputDialog =
        [](QWidget* context, bool isReturn, StoreProduct product) -> QCoro::Task<std::optional<GiftcardProductInput>> {
        // Reaches the repositories without capturing the root; when there are none, the caller
        // gets an empty optional and no dialog opens.
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        // Read at each opening, so the store and tenant are those the device has at that moment.
        const DeviceInfo& device = DeviceManager::instance().deviceInfo();
        GiftcardProductInputDialogArgs args;
        args.isReturn = isReturn;
        args.product = std::move(product);
        args.lookup = GiftcardCreateCubit::lookupOf(held->giftcardRepository());
        args.storeUid = device.storeUid();
        args.tenantUid = device.tenantInfo.tenantUid;
        // The arguments are moved into the dialog, so args must not be read after this line.
        auto dialog = GiftcardProductInputDialog::open(context, std::move(args));
        co_return co_await std::move(dialog);
    };
    // ----
    // ---- Sale: the return of a found order's lines
    registerOrderCreditOpeners(openerSet<FeatureDialogOpeners>());
    // ----
    // ---- Orders and deliveries: the order details
    registerOrderDetailsOpeners(parts);
    // The delivery dialog.
    registerDeliveryOpeners();
    // ----
    // The product information dialog.
    registerProductInfoOpeners();
    // ---- Payment: the entry's sale, till and dialogs
    registerPaymentEntry(parts);
    // ----
    registerCustomerDialogOpeners(parts.sale);
    // Only the check for an order already in the sale is passed on, not the whole set of parts.
    registerOrderSearchOpeners(parts.isOpenInSale);
    // The lambda fits a two-argument registration to the one-argument MenuTargetsSetup. It
    // captures a copy of the sale getter because parts is a local that is gone by the time the
    // menu is built.
    menus << [sale = parts.sale](AppMenuTargets& targets) { registerCustomerMenuTargets(targets, sale); }
          << registerProductMenuTargets << registerMessageMenuTargets << registerOrderSearchMenuTargets
          << registerDeliveryMenuTargets;
}

} // namespace tallyra
