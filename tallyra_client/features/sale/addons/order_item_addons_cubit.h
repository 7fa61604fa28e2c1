#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order_item.h"
#include "data/models/order/order_item_addon.h"

namespace tallyra {

class OrderRepository;

// What the add-ons dialog chose; empty when nothing was chosen.
struct OrderItemAddonsDialogResult {
    std::optional<OrderItemAddon> insurance;
    QList<OrderItemAddon> accessories;
    QList<OrderItemAddon> services;

    bool isEmpty() const { return !insurance && accessories.isEmpty() && services.isEmpty(); }
    bool operator==(const OrderItemAddonsDialogResult&) const = default;
};

using OrderItemAddonsRead = std::function<QCoro::Task<QList<OrderItemAddon>>(QString orderItemUid, QString orderUid,
                                                                             QString storeUid, QString tenantUid)>;

struct OrderItemAddonsState {
    OrderItem orderItem;
    AsyncData<QList<OrderItemAddon>> availableAddons{};
    std::optional<OrderItemAddon> selectedInsurance{};
    QList<OrderItemAddon> selectedAccessories{};
    QList<OrderItemAddon> selectedServices{};
    // The line has an insurance already: none is offered.
    bool hasActiveInsurance = false;

    bool operator==(const OrderItemAddonsState&) const = default;

    QList<OrderItemAddon> availableInsurances() const;
    QList<OrderItemAddon> availableAccessories() const;
    QList<OrderItemAddon> availableServices() const;
    bool hasAnyAvailableAddons() const;
    int selectedProductsCount() const;
    bool isInsuranceAddonSelected(const OrderItemAddon& addon) const { return selectedInsurance == addon; }
    bool isAccessoryAddonSelected(const OrderItemAddon& addon) const { return selectedAccessories.contains(addon); }
    bool isServiceAddonSelected(const OrderItemAddon& addon) const { return selectedServices.contains(addon); }
    OrderItemAddonsDialogResult selectionResult() const;
};

// The add-ons the backend offers for one order line, and the seller's choice among them: one
// insurance at most, any number of accessories and services.
class OrderItemAddonsCubit : public Cubit<OrderItemAddonsState> {
public:
    // Starts the load at once.
    static std::shared_ptr<OrderItemAddonsCubit> create(OrderItemAddonsRead read, QString storeUid, QString orderUid,
                                                        OrderItem orderItem, bool hasActiveInsurance,
                                                        QString tenantUid);
    // The repository outlives the read (the root context holds it).
    static OrderItemAddonsRead readOf(const OrderRepository& repository);

    // Also the retry.
    QCoro::Task<void> onInit();
    QCoro::Task<void> onFetchAddons();
    void onInsuranceSelected(const OrderItemAddon& addon);
    void onAccessorySelected(const OrderItemAddon& addon);
    void onServiceSelected(const OrderItemAddon& addon);

private:
    OrderItemAddonsCubit(OrderItemAddonsRead read, QString storeUid, QString orderUid, OrderItem orderItem,
                         bool hasActiveInsurance, QString tenantUid);

    OrderItemAddonsRead m_read;
    QString m_storeUid;
    QString m_orderUid;
    QString m_tenantUid;
};

} // namespace tallyra
