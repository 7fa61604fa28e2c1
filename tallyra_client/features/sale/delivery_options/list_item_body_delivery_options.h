#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/order/order_item.h"
#include "data/models/order_delivery/delivery_option.h"
#include "data/models/order_delivery/service_product.h"

namespace tallyra {

class ChoiceMarkWidget;
class GlobalChipWidget;
class GlobalWrapItem;

// A freight product of a delivery provider: its radio mark, name, the "from" price of its cheapest
// choice and an information button.
class GlobalListItemBodyOrderDeliveryOption : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyOrderDeliveryOption(const OrderDeliveryOption& option,
                                          const std::optional<QString>& selectedFreightProductUid,
                                          std::function<void()> onInfo = {}, QWidget* parent = nullptr);
    ChoiceMarkWidget* radio() const { return m_radio; }
    // Null without a lowest price.
    GlobalChipWidget* priceChip() const { return m_price; }
    QWidget* infoButton() const { return m_info; }

private:
    ChoiceMarkWidget* m_radio = nullptr;
    GlobalChipWidget* m_price = nullptr;
    QWidget* m_info = nullptr;
};

// A home delivery: date, the time window unless it is empty or 00:00-00:00, and the price.
class GlobalListItemBodyOrderDeliveryOptionAddress : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyOrderDeliveryOptionAddress(const DeliveryOptionAddress& option,
                                                 const std::optional<DeliveryOptionAddress>& selectedOption,
                                                 QWidget* parent = nullptr);
    ChoiceMarkWidget* radio() const { return m_radio; }
    // "08:00 - 12:00"; empty when no window is shown.
    static QString timeWindowText(const DeliveryOptionAddress& option);

private:
    ChoiceMarkWidget* m_radio = nullptr;
};

// A parcel delivery: date and price.
class GlobalListItemBodyOrderDeliveryOptionParcel : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyOrderDeliveryOptionParcel(const DeliveryOptionParcel& option,
                                                const std::optional<DeliveryOptionParcel>& selectedOption,
                                                QWidget* parent = nullptr);
    ChoiceMarkWidget* radio() const { return m_radio; }

private:
    ChoiceMarkWidget* m_radio = nullptr;
};

// A pickup point: name, address line, date and price.
class GlobalListItemBodyOrderDeliveryOptionPickupPoint : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyOrderDeliveryOptionPickupPoint(const DeliveryOptionPickupPoint& option,
                                                     const std::optional<DeliveryOptionPickupPoint>& selectedOption,
                                                     QWidget* parent = nullptr);
    ChoiceMarkWidget* radio() const { return m_radio; }

private:
    ChoiceMarkWidget* m_radio = nullptr;
};

// An order line with the value and freight services it can get, one tile each, ticked when chosen.
class GlobalListItemBodyOrderDeliveryProductServices : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyOrderDeliveryProductServices(const OrderDeliveryServiceProduct& deliveryService,
                                                   const OrderItem& orderItem,
                                                   std::function<void(const ServiceProduct&)> onServiceToggled,
                                                   const QList<ServiceProduct>& selectedServices,
                                                   QWidget* parent = nullptr);
    // The key a service tile stands for: the line, its product and quantity, and the service.
    static ServiceProduct serviceKeyOf(const OrderItem& orderItem, const ServiceProductWithType& service);
    QList<GlobalWrapItem*> tiles() const { return m_tiles; }

private:
    QList<GlobalWrapItem*> m_tiles;
};

} // namespace tallyra
