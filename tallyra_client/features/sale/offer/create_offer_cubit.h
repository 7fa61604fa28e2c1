#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "features/orders/order_additional_data.h"

namespace tallyra {

class DeliveryRepository;
class OrderRepository;
class StockRepository;
struct OrderCreate;
enum class OrderEmailTypeENUM;

// What the offer dialogs call: the order's read, update and e-mail, and the reads of its
// deliveries and stock.
struct OfferBackend {
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)> getOrder;
    std::function<QCoro::Task<Order>(OrderCreate update, QString orderUid, QString storeUid, QString tenantUid)>
        updateOrder;
    std::function<QCoro::Task<void>(QString email, QString orderUid, OrderEmailTypeENUM type, QString storeUid,
                                    QString tenantUid)>
        sendOrderReceipt;
    OrderAdditionalDataReads additional;

    // The repositories outlive the backend (the root context holds them).
    static OfferBackend of(const OrderRepository& orders, const DeliveryRepository& deliveries,
                           const StockRepository& stock);
};

struct CreateOfferState {
    AsyncData<Order> order{};
    QDateTime offerExpirationDate;
    bool sendOfferToRecipient = false;
    QString recipientEmail{};
    // The submit; its result is the success text. Idle again in the next state.
    AsyncState<QString> createOfferState{};
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries{};
    AsyncData<QList<ItemStockInfo>> stockInfo{};
    bool showGrossProfit = false;
    bool showSellerName = false;

    bool operator==(const CreateOfferState&) const = default;
};

// Turns an order into an offer with an expiration date, and may e-mail it. It reads the order
// afresh when it is made.
class CreateOfferCubit : public Cubit<CreateOfferState> {
public:
    static std::shared_ptr<CreateOfferCubit> create(OfferBackend backend, QString orderUid, QString storeUid,
                                                    QString tenantUid, QDateTime defaultExpirationDate);
    // Local midnight of the fourteenth day from now, in UTC.
    static QDateTime defaultExpirationDate(const QDateTime& now);

    // The updated order once the update went through, even when only the e-mail failed then
    // (the sale must take it); none when the submit was ignored or the update failed.
    QCoro::Task<std::optional<Order>> onCreateOfferSubmitted();
    // Stores the end of that calendar day (23:59:59 local time), in UTC.
    void onExpirationDateChanged(const QDate& date);
    void onToggleSendOfferToRecipient();
    void onRecipientEmailChanged(const QString& email);
    void onSetShowGrossProfit(bool value);
    void onSetShowSellerName(bool value);

private:
    CreateOfferCubit(OfferBackend backend, QString orderUid, QString storeUid, QString tenantUid,
                     QDateTime defaultExpirationDate);
    QCoro::Task<void> onInit();
    // Every other field as it is, the submit idle unless it is running.
    CreateOfferState next() const;

    OfferBackend m_backend;
    QString m_orderUid;
    QString m_storeUid;
    QString m_tenantUid;
};

// Converts an offer into an order.
class ChangeOfferToOrderCubit : public Cubit<AsyncState<Order>> {
public:
    static std::shared_ptr<ChangeOfferToOrderCubit> create(OfferBackend backend, QString orderUid, QString storeUid,
                                                           QString tenantUid);
    QCoro::Task<void> onChangeOfferToOrder();

private:
    ChangeOfferToOrderCubit(OfferBackend backend, QString orderUid, QString storeUid, QString tenantUid);

    OfferBackend m_backend;
    QString m_orderUid;
    QString m_storeUid;
    QString m_tenantUid;
};

} // namespace tallyra
