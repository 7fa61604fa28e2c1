#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/delivery_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/template_repository.h"
#include "data/repository/write_ways.h"
#include "features/orders/order_handling_open/order_handling_open_state.h"

namespace tallyra {

// One order in one handling step: marks, warehouse and serial number changes, completing with
// its follow-ups, the step's state, notes and shipping labels.
class OrderHandlingOpenCubit
    : public GlobalItemsActionDialogCubit<OrderItem, OrderHandlingOpenActionInputDetails, OrderHandlingOpenActionItem,
                                          OrderItemHandlingOpenUpdate, OrderHandlingOpenState> {
public:
    struct Repositories {
        OrderRepository orders;
        OrderHandlingRepository orderHandlings;
        StockRepository stock;
        TemplateRepository templates;
        NotificationRepository notifications;
        DeliveryRepository deliveries;
    };
    // Starts loading at once.
    static std::shared_ptr<OrderHandlingOpenCubit> create(Repositories repositories, Handling handling,
                                                          QString orderUid, QString storeUid, QString orderHandlingUid);

    QCoro::Task<void> onInit() override;
    QCoro::Task<void> onSubmitted() override;
    OrderItemHandlingOpenUpdate getToggleOnUpdate(const OrderHandlingOpenActionItem&) const override
    {
        return {true, std::nullopt, std::nullopt};
    }
    OrderItemHandlingOpenUpdate toggleOffUpdate() const override { return {false, std::nullopt, std::nullopt}; }
    QCoro::Task<std::optional<OrderHandlingOpenActionItem>> updateItem(OrderHandlingOpenActionItem line,
                                                                       OrderItemHandlingOpenUpdate update) override;

    QCoro::Task<void> onItemChanged(QString orderItemUid, OrderItemHandlingOpenUpdate update);
    QCoro::Task<void> onOrderItemWarehouseChanged(QString orderItemUid, WarehouseInfo warehouse);
    QCoro::Task<void> onUpdateOrderHandlingStatus(HandlingStateENUM state);
    QCoro::Task<void> onPrintPickupNote(QString printerUid);
    QCoro::Task<void> onPrintPickNote(QString printerUid);
    QCoro::Task<void> onPrintShortageNote(QString printerUid);
    QCoro::Task<void> onPrintProfraktShippingLabels(QString deliveryUid);

    void onCustomerMessageChanged(const QString& text);
    void onCustomerMobileChanged(const QString& text);
    void onCustomerEmailChanged(const QString& text);
    void onPickupPrinterChanged(std::optional<BasicPrinter> printer);
    void onPrintPickupLabelsToggled();
    void onCreateProfraktShippingLabelsToggled();
    void onSendSMSToggled();
    void onSendEmailToggled();

    const QString& orderHandlingUid() const { return m_orderHandlingUid; }
    // The mark in printMayHaveGone of a note's print.
    static QString printMark(OrderPrintTypeENUM type);
    void close() override;
    const Repositories& repositories() const { return m_repositories; }

private:
    OrderHandlingOpenCubit(Repositories repositories, Handling handling, QString orderUid, QString storeUid,
                           QString orderHandlingUid);
    // Every state leaves here: the lines follow the order held, the one-shot fields not given are
    // cleared.
    void publishState(OrderHandlingOpenState next);
    void onCustomerMessageItemsChanged();
    void onChannelToggled(bool sms);
    QCoro::Task<std::optional<Order>> saveItemChanges();
    QCoro::Task<void> printNote(OrderPrintTypeENUM type, QList<QString> orderItemUids, QString printerUid,
                                AsyncState<> OrderHandlingOpenState::*status);
    // Books a delivery's carrier shipment (its label prints with it); see the definition.
    QCoro::Task<OrderDelivery> createShipment(QString deliveryUid, QString tenantUid);
    // Sets the handling's state and reads the order; see the definition.
    QCoro::Task<Order> setHandlingState(HandlingStateENUM target, QString tenantUid,
                                        AsyncState<> OrderHandlingOpenState::*status);

    // Looks for a shipment or a handling's state whose answer was lost while it may land.
    LandingLook m_shipmentLook;
    LandingLook m_handlingLook;
    // The order the handling's look read last.
    std::optional<Order> m_lookedOrder;
    Repositories m_repositories;
    QString m_orderUid;
    QString m_storeUid;
    QString m_orderHandlingUid;
};

} // namespace tallyra
