/*
 * Opens the details of an order and equips that dialog to sell add-ons for one of its lines. When
 * opened, it takes the current repositories and sale and builds a context with a set of callbacks
 * around them. The callbacks lead from the details to the sale: choose the add-ons, prepare the
 * sale, create and open the new order, then add the choice. The choice is packed in one callback
 * and unpacked in another.
 */
#include "data/device/device_manager.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/widgets/order_line_actions.h"
#include "features/sale/addons/order_item_addons_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/line_actions.h"
#include "features/sale/ui_functions/open_order.h"
#include "features/setup/counter_screens.h"

namespace tallyra {

namespace {

// "Extras" on a line of a sold order: the add-ons go on a new order of the customer in the sale
// (whether the order is open in the sale is the context's).
AddAddonsAfterSaleCalls addAddonsAfterSaleCalls(const CounterRootParts& parts, std::shared_ptr<SaleCubit> sale,
                                                RepositoryHolder& held)
{
    // Taken once and copied into the callback below, which then does not need the holder when the
    // dialog is opened.
    const OrderItemAddonsRead read = OrderItemAddonsCubit::readOf(held.orderRepository());
    AddAddonsAfterSaleCalls calls;
    calls.openAddonsDialog = [read](QWidget* context, OrderItem item, bool hasActiveInsurance, QString orderUid,
                                    QString storeUid) -> QCoro::Task<std::optional<OrderItemAddonsChoice>> {
        OrderItemAddonsDialogArgs args;
        args.hasActiveInsurance = hasActiveInsurance;
        args.orderItem = std::move(item);
        args.orderUid = std::move(orderUid);
        args.storeUid = std::move(storeUid);
        args.tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        args.read = read;
        auto asking = OrderItemAddonsDialog::open(context, std::move(args));
        const std::optional<OrderItemAddonsDialogResult> result = co_await std::move(asking);
        if (!result)
            co_return std::nullopt;
        // The selection travels as a QVariant, and addSelectedAddons below must take out the same
        // type: value() gives a default-made result on a mismatch. isEmpty() marks a dialog that
        // ended with a result but no add-ons, which is not the same as nullopt.
        co_return OrderItemAddonsChoice{QVariant::fromValue(*result), result->isEmpty()};
    };
    calls.prepareSaleForNewOrder = [](QWidget* context, QString text) {
        return openerSet<FeatureDialogOpeners>().onPrepareSaleForNewOrder(context, std::move(text));
    };
    // Gives a copy, as openOrder() points to the sale's own order and is null when none is open;
    // the caller can then keep it while the sale changes. This callback, like the others that
    // capture sale, shares ownership of the cubit.
    calls.saleOrder = [sale]() -> std::optional<Order> {
        const Order* open = sale->state().openOrder();
        return open ? std::optional<Order>(*open) : std::nullopt;
    };
    calls.createOrderForAddons = [sale](Order order) { return sale->onCreateOrderForAddons(std::move(order)); };
    calls.openOrder = [openOrder = parts.openOrder](QWidget* context, Order order,
                                                    bool skipPasswordConfirmation) -> QCoro::Task<void> {
        // Only the password choice is passed on; the other options keep their defaults.
        OpenOrderOptions options;
        options.skipPasswordConfirmation = skipPasswordConfirmation;
        auto opening = openOrder(context, std::move(order), options);
        co_await std::move(opening);
    };
    calls.addSelectedAddons = [sale](QWidget* context, OrderItemAddonsChoice choice, OrderItem item,
                                     qint64 quantity) -> QCoro::Task<void> {
        auto adding = onAddSelectedAddons(context, sale, std::move(item),
                                          choice.selection.value<OrderItemAddonsDialogResult>(), quantity);
        co_await std::move(adding);
    };
    return calls;
}

OrderDetailsOpenDialogContext orderDetailsContext(const CounterRootParts& parts, std::shared_ptr<SaleCubit> sale,
                                                  RepositoryHolder& held)
{
    OrderDetailsOpenDialogContext c = OrderDetailsOpenDialogContext::of(held);
    c.isOrderOpenInSale = parts.isOpenInSale;
    AddAddonsAfterSaleCalls addons = addAddonsAfterSaleCalls(parts, std::move(sale), held);
    // Reads c, so the test must have been set there first. The details and the add-ons then judge
    // by one and the same test.
    addons.isOrderOpenInSale = c.isOrderOpenInSale;
    c.addons = std::move(addons);
    return c;
}

} // namespace

void registerOrderDetailsOpeners(CounterRootParts parts)
{
    openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog =
        [parts](QWidget* context, Order order, OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        RepositoryHolder* held = rootRepositories();
        std::shared_ptr<SaleCubit> sale = parts.sale();
        // Both are needed to build the context. The nullopt tells the caller that no dialog was
        // shown, while a value is the dialog's own answer.
        if (!sale || !held)
            co_return std::nullopt;
        auto opening = OrderDetailsOpenDialog::open(context, {std::move(order), std::move(options)},
                                                    orderDetailsContext(parts, std::move(sale), *held));
        const std::optional<bool> changed = co_await std::move(opening);
        co_return changed;
    };
}

} // namespace tallyra
