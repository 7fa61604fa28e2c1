#include "app/main/delivery_openers.h"

#include <QPointer>

#include "app/main/tallyra_sales_app.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/openers/feature_dialog_openers.h"

namespace tallyra {

void registerDeliveryOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    FeatureDialogOpeners::instance().openDeliveryDialog =
        [guard](QWidget* context, QString deliveryUid, QString orderUid,
                QString storeUid) -> QCoro::Task<std::optional<OrderDelivery>> {
        if (!guard)
            co_return std::nullopt;
        auto opening = DeliveryOpenDialog::open(context, std::move(deliveryUid), std::move(orderUid),
                                                std::move(storeUid), DeliveryOpenDialogContext::of(guard->repositories()));
        std::optional<OrderDelivery> delivery = co_await std::move(opening);
        co_return delivery;
    };
}

} // namespace tallyra
