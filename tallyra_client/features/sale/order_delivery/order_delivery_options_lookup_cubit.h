#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/date_utils.h"
#include "data/repository/order_repository.h"
#include "features/sale/order_delivery/order_delivery_models.h"

class QWidget;

namespace tallyra {

// What the delivery options lookup has found and what the seller has chosen in it.
struct OrderDeliveryOptionsLookupState {
    std::optional<DateRange> lookupDateRange;
    AsyncData<OrderDeliveryServiceListResponse> productsWithServices;
    AsyncData<OrderDeliveryOptions> deliveryOptions;
    std::optional<OrderDeliveryOption> selectedDeliveryOption;
    // At most one of the three is set.
    std::optional<DeliveryOptionAddress> selectedDeliveryOptionAddress;
    std::optional<DeliveryOptionPickupPoint> selectedDeliveryOptionPickupPoint;
    std::optional<DeliveryOptionParcel> selectedDeliveryOptionParcel;
    QList<ServiceProduct> selectedServiceProducts;
    QList<OrderItem> orderItems;

    // An error message in either loaded answer.
    bool hasErrors() const;
    // The lines whose product is offered at least one service; empty until the services are loaded.
    QList<OrderItem> orderItemsWithAvailableServices() const;
    // None until an option, and an entry of the kind it offers, is chosen.
    std::optional<OrderDeliveryOptionsLookupResult> selectionResult() const;
    // The services answer's entry for the line's product; null when there is none.
    const OrderDeliveryServiceProduct* serviceProductForOrderItem(const OrderItem& item) const;
    std::optional<StoreProduct> storeProductFromServiceProduct(const ServiceProduct& service) const;

    bool operator==(const OrderDeliveryOptionsLookupState&) const = default;
};

// The services chosen for one line, in list order.
QList<ServiceProduct> serviceProductsForOrderItem(const QList<ServiceProduct>& services, const QString& orderItemUid);

// The sale's notices before a service product is chosen.
struct ServiceProductChecks {
    std::function<QCoro::Task<void>(QWidget* context, StoreProduct product)> allowSaleNotice;
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, StoreProduct product)> ageRestrictionNotice;
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, StoreProduct product)> internalInfoNotice;

    // The notice dialogs of the sale.
    static ServiceProductChecks dialogs();
};

// Looks up the delivery options of a delivery's lines to a postal code and holds the choice.
class OrderDeliveryOptionsLookupCubit : public Cubit<OrderDeliveryOptionsLookupState> {
public:
    struct Args {
        QString orderUid;
        QList<OrderItem> orderItems;
        QString postalCode;
        QList<ServiceProduct> initialServiceProducts;
        // None when the lines ship from more than one warehouse.
        std::optional<QString> warehouseUid;
    };

    // Starts the first loads at once: the next ten days, the services, then the options.
    static std::shared_ptr<OrderDeliveryOptionsLookupCubit> create(OrderRepository orders, Args args,
                                                                   ServiceProductChecks checks = {});

    void onDateRangeChanged(const std::optional<DateRange>& range);
    QCoro::Task<void> onFetchDeliveryOptions();
    void onSelectedDeliveryOptionChanged(const OrderDeliveryOption& option);
    void onSelectedDeliveryOptionAddressChanged(const DeliveryOptionAddress& address);
    void onSelectedDeliveryOptionPickupPointChanged(const DeliveryOptionPickupPoint& point);
    void onSelectedDeliveryOptionParcelChanged(const DeliveryOptionParcel& parcel);
    // Adds or removes the service, then searches again.
    void onSelectedServiceToggled(const ServiceProduct& service);
    // Choosing runs the sale's product checks first; removing needs none.
    QCoro::Task<void> onServicePressed(QWidget* context, ServiceProduct service);

    // The request of the current range, lines and services (also for tests).
    OrderDeliveryOptionsRequest buildOrderDeliveryOptionsRequest() const;

private:
    OrderDeliveryOptionsLookupCubit(OrderRepository orders, Args args, ServiceProductChecks checks);
    QCoro::Task<void> onInit();
    QCoro::Task<void> loadServices();

    OrderRepository m_orders;
    Args m_args;
    ServiceProductChecks m_checks;
    quint64 m_optionsRequest = 0;
};

} // namespace tallyra
