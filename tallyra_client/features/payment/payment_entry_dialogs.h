#pragma once

#include <QString>
#include <functional>

#include "features/customers/customer_feature_context.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_entry.h"
#include "features/sale/consent/customer_consent_cubit.h"
#include "features/sale/offer/create_offer_cubit.h"
#include "features/till/till_context.h"

namespace tallyra {

// What the real dialogs of the payment entry reach.
struct PaymentEntryServices {
    CustomerFeatureContext customers;
    CustomerConsentBackend consent;
    OfferBackend offer;
    TillContext till;
    PaymentDialogDeps payment;
    // The hand-out dialog's repositories.
    OrderDeliverCubit::Repositories deliver{OrderRepository{nullptr}, StockRepository{nullptr},
                                            WarehouseRepository{nullptr}};
    std::function<QString()> tenantUid;
};

// The entry's dialogs, each the real one.
PaymentEntryDialogs paymentEntryDialogsOf(PaymentEntryServices services);

} // namespace tallyra
