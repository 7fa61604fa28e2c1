#pragma once

#include <QList>
#include <optional>
#include <variant>

#include "core/state/async_data.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/models/receipt/receipt_response.h"
#include "features/orders/order_additional_data.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// The first wave of the order details: the order and its customer (none without a customer uid).
struct OrderDetailsOpenData {
    Order order;
    std::optional<Customer> customer;

    OrderDetailsOpenData withOrder(Order next) const { return {std::move(next), customer}; }

    bool operator==(const OrderDetailsOpenData&) const = default;
};

struct OrderDetailsOpenState {
    AsyncData<OrderDetailsOpenData> orderData;
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries;
    AsyncData<QList<ItemStockInfo>> stockInfo;
    // The three operation states hold their value only in the state that sets it.
    AsyncState<> updateOrderNoteState;
    AsyncState<> updateOrderItemNoteState;
    AsyncState<api::DateTime> updateAgreedDateState;
    AsyncData<QList<Order>> linkedOrders;
    AsyncData<QList<OrderAdditionalNote>> additionalNotes;
    AsyncData<QList<ReceiptResponse>> orderReceipts;
    bool showGrossProfit = false;
    bool showSellerName = false;

    // The fields a copy sets; the others keep their value, except the operation states, which go
    // back to idle unless given.
    struct Changes {
        std::optional<AsyncData<OrderDetailsOpenData>> orderData{};
        std::optional<AsyncData<QList<OrderDeliveryWithDetails>>> deliveries{};
        std::optional<AsyncData<QList<ItemStockInfo>>> stockInfo{};
        std::optional<AsyncState<>> updateOrderNoteState{};
        std::optional<AsyncState<>> updateOrderItemNoteState{};
        std::optional<AsyncState<api::DateTime>> updateAgreedDateState{};
        std::optional<AsyncData<QList<Order>>> linkedOrders{};
        std::optional<AsyncData<QList<OrderAdditionalNote>>> additionalNotes{};
        std::optional<AsyncData<QList<ReceiptResponse>>> orderReceipts{};
        std::optional<bool> showGrossProfit{};
        std::optional<bool> showSellerName{};
    };
    OrderDetailsOpenState copyWith(const Changes& changes) const;

    bool hasOrderReceiptsWithFailedTasks() const;
    // Only when the order is loaded.
    bool showGiftcardButton() const;
    // Whether a delivery the delivery dialog returned differs from the one it was opened with in
    // what the order details show.
    static bool shouldRefreshAfterDeliveryChange(const OrderDelivery& returned, const OrderDelivery& opened);

    bool operator==(const OrderDetailsOpenState&) const = default;
};

} // namespace tallyra
