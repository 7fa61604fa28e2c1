#include "features/orders/order_details_open/order_details_open_state.h"

#include <algorithm>

namespace tallyra {

OrderDetailsOpenState OrderDetailsOpenState::copyWith(const Changes& c) const
{
    OrderDetailsOpenState s = *this;
    if (c.orderData)
        s.orderData = *c.orderData;
    if (c.deliveries)
        s.deliveries = *c.deliveries;
    if (c.stockInfo)
        s.stockInfo = *c.stockInfo;
    s.updateOrderNoteState = c.updateOrderNoteState.value_or(AsyncState<>::idle());
    s.updateOrderItemNoteState = c.updateOrderItemNoteState.value_or(AsyncState<>::idle());
    s.updateAgreedDateState = c.updateAgreedDateState.value_or(AsyncState<api::DateTime>::idle());
    if (c.linkedOrders)
        s.linkedOrders = *c.linkedOrders;
    if (c.additionalNotes)
        s.additionalNotes = *c.additionalNotes;
    if (c.orderReceipts)
        s.orderReceipts = *c.orderReceipts;
    if (c.showGrossProfit)
        s.showGrossProfit = *c.showGrossProfit;
    if (c.showSellerName)
        s.showSellerName = *c.showSellerName;
    return s;
}

bool OrderDetailsOpenState::hasOrderReceiptsWithFailedTasks() const
{
    if (!orderReceipts.data)
        return false;
    return std::any_of(orderReceipts.data->begin(), orderReceipts.data->end(),
                       [](const ReceiptResponse& r) { return r.orderReceiptState == OrderReceiptStateENUM::failed; });
}

bool OrderDetailsOpenState::showGiftcardButton() const
{
    return orderData.data && orderData.data->order.hasDeliveredTallyraGiftcard();
}

bool OrderDetailsOpenState::shouldRefreshAfterDeliveryChange(const OrderDelivery& returned, const OrderDelivery& opened)
{
    return returned.agreedDate() != opened.agreedDate() || returned.expectedDate() != opened.expectedDate()
        || !(returned.shipping.deliveryAddress == opened.shipping.deliveryAddress)
        || returned.shipping.deliveryProviderUid != opened.shipping.deliveryProviderUid
        || returned.shipping.deliveryProviderMethodUid != opened.shipping.deliveryProviderMethodUid;
}

} // namespace tallyra
