/*
 * Fills the opener slots through which other screens reach the delivery dialogs without including
 * them. Each slot is a coroutine that opens its dialog, waits for it and passes the outcome to the
 * caller. The slots that need repositories take them from the root at each call and do nothing
 * once the root is gone; the others work from their arguments alone.
 */
#include "app/main/delivery_openers.h"

#include <QPointer>

#include "app/main/tallyra_sales_app.h"
#include "data/repository/repository_holder.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/openers/feature_dialog_openers.h"

namespace tallyra {

void registerDeliveryOpeners(TallyraSalesApp& root)
{
    // Turns null by itself when the root is destroyed, which matters because the openers below are
    // held outside the root and can outlive it.
    QPointer<TallyraSalesApp> guard(&root);
    FeatureDialogOpeners::instance().openDeliveryDialog =
        [guard](QWidget* context, QString deliveryUid, QString orderUid,
                QString storeUid) -> QCoro::Task<std::optional<OrderDelivery>> {
        if (!guard)
            co_return std::nullopt;
        // The repositories are read here, before the wait; the guard is not used after co_await,
        // since the root may have gone while the dialog was open.
        auto opening = DeliveryOpenDialog::open(context, std::move(deliveryUid), std::move(orderUid),
                                                std::move(storeUid), DeliveryOpenDialogContext::of(guard->repositories()));
        std::optional<OrderDelivery> delivery = co_await std::move(opening);
        co_return delivery;
    };

    DeliveryChangeDialogOpeners& changes = DeliveryChangeDialogOpeners::instance();
    // The timeslot repository is the one thing this dialog needs from the root, hence the guard.
    changes.onChangeDeliveryDate = [guard](QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates,
                                           QList<DeliveryDataUpdate> deliveries) -> QCoro::Task<bool> {
        if (!guard)
            co_return false;
        auto opening = ChangeDeliveryDateDialog::open(context, std::move(updates), std::move(deliveries),
                                                      guard->repositories().timeslotRepository());
        const std::optional<ChangeDeliveryDateResult> changed = co_await std::move(opening);
        // The caller learns only whether a result came back, not which date was chosen.
        co_return changed.has_value();
    };
    // Needs nothing from the root, so it captures no guard and opens whether or not the root still
    // lives.
    changes.onChangeDeliveryProviderMethod =
        [](QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates, QList<DeliveryDataUpdate> deliveries,
           std::optional<DeliveryProviderWithMethod> initial) -> QCoro::Task<bool> {
        auto opening = ChangeDeliveryProviderMethodDialog::open(context, std::move(updates), std::move(deliveries),
                                                                std::move(initial));
        const std::optional<DeliveryProviderWithMethod> chosen = co_await std::move(opening);
        co_return chosen.has_value();
    };
    // Unlike the two changes above, this one is given no cubit: the picked state itself goes back
    // to the caller, and an empty optional means that none was picked.
    changes.onChangeDeliveryState = [](QWidget* context,
                                       DeliveryStateENUM current) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
        auto opening = ChangeDeliveryStateDialog::open(context, current);
        std::optional<DeliveryStateENUM> picked = co_await std::move(opening);
        co_return picked;
    };
}

} // namespace tallyra
