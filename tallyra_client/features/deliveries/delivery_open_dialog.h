#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "features/deliveries/delivery_open_cubit.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"

class QLabel;

namespace tallyra {

class CountryRepository;
class GlobalButton;
class RepositoryHolder;
class UpdateDeliveriesCubit;

// The change dialogs that a delivery's actions open, registered by the features that build them.
// One that is not registered answers as a dialog closed without a choice and logs that.
struct DeliveryChangeDialogOpeners {
    // True when the dialog returned a change.
    OpenerSlot<QCoro::Task<bool>(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates,
                                 QList<DeliveryDataUpdate> deliveries)>
        onChangeDeliveryDate;
    OpenerSlot<QCoro::Task<bool>(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates,
                                 QList<DeliveryDataUpdate> deliveries,
                                 std::optional<DeliveryProviderWithMethod> initial)>
        onChangeDeliveryProviderMethod;
    // The state picked; none when closed.
    OpenerSlot<QCoro::Task<std::optional<DeliveryStateENUM>>(QWidget* context, DeliveryStateENUM current)>
        onChangeDeliveryState;

    QCoro::Task<bool> changeDate(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates,
                                 QList<DeliveryDataUpdate> deliveries) const;
    QCoro::Task<bool> changeProviderMethod(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> updates,
                                           QList<DeliveryDataUpdate> deliveries,
                                           std::optional<DeliveryProviderWithMethod> initial) const;
    QCoro::Task<std::optional<DeliveryStateENUM>> changeState(QWidget* context, DeliveryStateENUM current) const;
};

// What the delivery dialog reaches besides its own controller.
struct DeliveryOpenDialogContext {
    DeliveryOpenCubit::Repositories repositories{DeliveryRepository{nullptr}, OrderRepository{nullptr},
                                                 StoreRepository{nullptr}};
    OrderDeliverCubit::Repositories deliver{OrderRepository{nullptr}, StockRepository{nullptr},
                                            WarehouseRepository{nullptr}};
    const CountryRepository* countries = nullptr;
    // The opener's shared bulk state; none: the dialog makes its own, which loads the providers.
    std::shared_ptr<UpdateDeliveriesCubit> updateDeliveries;

    static DeliveryOpenDialogContext of(RepositoryHolder& repositories);
};

// The title: the kind of delivery "of order", the order number (with the voucher number) and the
// delivery's state chip.
class DeliveryOpenDialogHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryOpenDialogHeaderWidget(const DeliveryOpenState& state, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return m_title; }
    // The order number with the voucher number, as shown.
    QString numberText() const { return m_numberText; }

private:
    QLabel* m_title = nullptr;
    QString m_numberText;
};

// The information box: from, how and to, and the delivery's facts.
class DeliveryOpenDialogHeaderInfoRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryOpenDialogHeaderInfoRowWidget(const DeliveryOpenState& state, QWidget* parent = nullptr);
};

// One order line of the delivery.
class DeliveryListItemBody : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryListItemBody(const OrderItem& item, QWidget* parent = nullptr);
    // "2 of 3 delivered".
    static QString quantityText(const OrderItem& item);
};

// One delivery of an order with its lines and every change to it.
class DeliveryOpenDialog {
public:
    // The delivery as last loaded when the user closes it; none when the dialog closed itself
    // (deleted, delivered or handed out) or before anything loaded.
    static QCoro::Task<std::optional<OrderDelivery>> open(QWidget* context, QString deliveryUid, QString orderUid,
                                                          QString storeUid, DeliveryOpenDialogContext dialogContext);
};

} // namespace tallyra
