/*
 * Connects the delivery dialogs and three delivery pages of the menu to the code that opens them.
 * Registration only stores handlers; those that need repositories look them up when they run, and
 * answer empty, false or null when there is no run. A page built here gets a context whose
 * openDelivery callback leads back to the same delivery dialog, this time with the page's own
 * update cubit.
 */
#include "features/setup/counter_screens.h"

#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/deliveries/deliveries_page.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/feature_dialog_openers.h"

namespace tallyra {

void registerDeliveryOpeners()
{
    openerSet<FeatureDialogOpeners>().openDeliveryDialog =
        [](QWidget* context, QString deliveryUid, QString orderUid,
           QString storeUid) -> QCoro::Task<std::optional<OrderDelivery>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        // QCoro tasks start at once, so the dialog is under way before the wait. Nothing reads
        // held after the co_await, because the run can end while the dialog is open.
        auto opening = DeliveryOpenDialog::open(context, std::move(deliveryUid), std::move(orderUid),
                                                std::move(storeUid), DeliveryOpenDialogContext::of(*held));
        std::optional<OrderDelivery> delivery = co_await std::move(opening);
        co_return delivery;
    };

    DeliveryChangeDialogOpeners& changes = openerSet<DeliveryChangeDialogOpeners>();
    changes.onChangeDeliveryDate = [](QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates,
                                      QList<DeliveryDataUpdate> deliveries) -> QCoro::Task<bool> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return false;
        auto opening = ChangeDeliveryDateDialog::open(context, std::move(updates), std::move(deliveries),
                                                      held->timeslotRepository());
        const std::optional<ChangeDeliveryDateResult> changed = co_await std::move(opening);
        // The new date is not passed on: true means only that the dialog gave a result, false that
        // it gave none or that there was no run.
        co_return changed.has_value();
    };
    changes.onChangeDeliveryProviderMethod =
        [](QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates, QList<DeliveryDataUpdate> deliveries,
           std::optional<DeliveryProviderWithMethod> initial) -> QCoro::Task<bool> {
        // Takes no repositories, so unlike the date handler it has no check for a run.
        auto opening = ChangeDeliveryProviderMethodDialog::open(context, std::move(updates), std::move(deliveries),
                                                                std::move(initial));
        const std::optional<DeliveryProviderWithMethod> chosen = co_await std::move(opening);
        co_return chosen.has_value();
    };
    changes.onChangeDeliveryState = [](QWidget* context,
                                       DeliveryStateENUM current) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        auto opening = ChangeDeliveryStateDialog::open(context, current);
        // Here the picked state itself goes back to the caller, not just a yes or no.
        std::optional<DeliveryStateENUM> picked = co_await std::move(opening);
        co_return picked;
    };
}

namespace {

DeliveriesPageContext deliveriesPageContext(RepositoryHolder& held)
{
    DeliveriesPageContext c;
    c.deliveries = held.deliveryRepository();
    c.orders = held.orderRepository();
    // Timeslots and stores go in as plain pointers: the page does not own them, and the holder
    // must outlive their use.
    c.timeslots = &held.timeslotRepository();
    c.stores = &held.storeRepository();
    // The page's bulk controller goes with the dialog, so the providers are not read again.
    c.openDelivery = [](QWidget* context, QString deliveryUid, QString orderUid, QString storeUid,
                        std::shared_ptr<UpdateDeliveriesCubit> updates) -> QCoro::Task<void> {
        // Looked up afresh, since deliveriesPageContext has long returned when the page calls
        // this; the name hides the outer parameter.
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return;
        DeliveryOpenDialogContext dialog = DeliveryOpenDialogContext::of(*held);
        // Must follow of(), which makes the whole context, or the page's cubit would be
        // overwritten.
        dialog.updateDeliveries = std::move(updates);
        auto opening = DeliveryOpenDialog::open(context, std::move(deliveryUid), std::move(orderUid),
                                                std::move(storeUid), std::move(dialog));
        co_await std::move(opening);
    };
    return c;
}

} // namespace

void registerDeliveryMenuTargets(AppMenuTargets& targets)
{
    // Deliveries and pickups are one page class told apart by the delivery type. The page is made
    // without a parent, so whoever calls the builder has to take it over, and must expect nullptr.
    targets.pages.insert(AppPageENUM::orderHandlingDeliveries, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        return held ? new DeliveriesPage(OrderDeliveryTypeENUM::shipping, deliveriesPageContext(*held)) : nullptr;
    });
    targets.pages.insert(AppPageENUM::orderHandlingPickups, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        return held ? new DeliveriesPage(OrderDeliveryTypeENUM::storePickup, deliveriesPageContext(*held)) : nullptr;
    });
    targets.pages.insert(AppPageENUM::orderHandlingSoldNotDelivered, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        return held ? new OrderHandlingSoldNotDeliveredPage(held->orderRepository(), held->productRepository())
                    : nullptr;
    });
}

} // namespace tallyra
