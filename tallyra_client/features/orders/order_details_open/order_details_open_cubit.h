#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "features/orders/order_details_open/order_details_open_backend.h"
#include "features/orders/order_details_open/order_details_open_state.h"

namespace tallyra {

// The order details: the order with its customer and deliveries first, then stock, linked orders,
// additional notes and receipts side by side; and the edits made in place (notes, agreed dates).
// Overlapping runs of one load publish only the newest run's outcome.
class OrderDetailsOpenCubit : public Cubit<OrderDetailsOpenState> {
public:
    // Starts the first load at once.
    static std::shared_ptr<OrderDetailsOpenCubit> create(OrderDetailsOpenBackend backend, QString orderUid,
                                                         QString storeUid);

    QCoro::Task<void> onInit();
    // The load again, keeping the shown order while it runs.
    QCoro::Task<void> onRefresh();
    // An order another dialog returned; needs a loaded order.
    void onOrderUpdated(const Order& order);
    QCoro::Task<void> onAgreedDateChanged(api::DateTime date, OrderDelivery delivery);
    // Absent: unchanged; an empty text clears the note.
    QCoro::Task<void> onOrderNoteUpdated(std::optional<QString> note, std::optional<QString> internalNote);
    QCoro::Task<void> onOrderItemNoteUpdated(QString note, OrderItem orderItem);
    void onSetShowGrossProfit(bool value);
    void onSetShowSellerName(bool value);

private:
    OrderDetailsOpenCubit(OrderDetailsOpenBackend backend, QString orderUid, QString storeUid);

    void publish(const OrderDetailsOpenState::Changes& changes);
    void publishOrder(OrderDetailsOpenData data, OrderDetailsOpenState::Changes extra = {});
    QCoro::Task<void> load(bool showProgress);
    QCoro::Task<Order> fetchOrder();
    QCoro::Task<std::optional<Customer>> fetchCustomer(Order order);
    void lazyLoadAdditionalDataForOrder(const Order& order);
    QCoro::Task<void> getDeliveries(Order order);
    QCoro::Task<void> getStockInfo(Order order);
    QCoro::Task<void> getLinkedOrders(Order order);
    QCoro::Task<void> getAdditionalNotes(Order order);
    QCoro::Task<void> getOrderReceipts(Order order);
    const OrderDetailsOpenData& loadedData() const;

    OrderDetailsOpenBackend m_backend;
    QString m_orderUid;
    QString m_storeUid;
    // Runs of each load: an answer publishes only when its run is still the newest.
    quint64 m_orderRun = 0;
    quint64 m_deliveriesRun = 0;
    quint64 m_stockRun = 0;
    quint64 m_linkedRun = 0;
    quint64 m_notesRun = 0;
    quint64 m_receiptsRun = 0;
    // Counts every publication of the order, so a re-read can tell whether another one came first.
    quint64 m_orderRevision = 0;
};

} // namespace tallyra
