#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "features/dropdowns/warehouse_info.h"
#include "features/sale/order_delivery/order_delivery_models.h"

namespace tallyra {

using TimeslotList = QList<DeliveryProviderMethodTimeslotResponseSchema>;

// One tile of the change-delivery dialog: an existing or new shipping delivery or store pickup.
struct OrderDeliveryState {
    OrderDeliverySharedData sharedData;
    std::optional<OrderDeliveryWithDetails> delivery;
    OrderDeliveryMove move;
    bool isSelected = false;
    QList<DeliveryProviderWithMethod> availableDeliveryProvidersWithMethods;
    OrderDeliveryFormData formData;
    std::optional<OrderDeliveryFormData> initialFormData;
    AsyncData<TimeslotList> availableTimeslots;
    AsyncData<TimeslotList> providerTimeslots;
    // The seller's choice; see useSameWarehouseForSelectedItems() for the effective value.
    bool sameWarehouseChosen = false;
    std::optional<WarehouseInfo> warehouseInfo;
    std::optional<Customer> customer;
    std::optional<CustomerContact> customerContact;
    std::optional<OrderDeliveryOptionsLookupResult> orderDeliveryOptionsLookupResult;
    bool markedForDeletion = false;
    std::optional<OrderDelivery> savedDelivery;
    std::optional<WarehouseInfo> initialWarehouseInfo;
    bool initialSameWarehouseChosen = false;
    bool isStorePickup = false;
    // The device's central warehouse, read when the state was built.
    std::optional<QString> centralWarehouseUid;

    OrderDeliveryState withInitialWarehouse() const;
    // The saved delivery's uid, else the existing one's, else "".
    QString effectiveDeliveryUid() const;
    bool isNew() const { return !delivery.has_value(); }

    // ---- Method and warehouses
    std::optional<DeliveryProviderMethod> deliveryProviderMethod() const;
    bool useDeliveryOptionsLookup() const;
    bool allowMultipleWarehouses() const;
    bool useSameWarehouseForSelectedItems() const;
    bool tileWarehouseChangedBySeller() const;
    QList<WarehouseStockDetails> validWarehouses() const;
    bool isJoining(const OrderItem& line) const;
    bool isDialogItem(const OrderItem& line) const;
    bool isItemFromWarehouse(const OrderItem& line) const;
    std::optional<QString> warehouseOfItem(const OrderItem& line) const;
    QSet<QString> selectedWarehouseUids() const;
    bool hasTooManyWarehousesForDeliveryMethod() const;
    bool hasNoWarehouseForDeliveryMethod() const;
    bool isMissingWarehouse() const;
    bool selectedItemsIsMixOfCentralAndNotCentralWarehouse() const;
    bool showWarehouseSelection() const;
    bool allowFindDeliveryOption() const;
    // Why the find button is disabled, the first reason that applies; none when it is not.
    enum class FindHint { noItems, noAddress, centralMix, missingWarehouse };
    std::optional<FindHint> findDeliveryOptionHint() const;
    std::optional<QString> lookupWarehouseUid() const;

    // ---- Lines
    QList<OrderItem> itemsOnDelivery() const;
    QList<OrderItem> itemsAfterChange() const;
    QList<OrderItem> itemsWithChangedWarehouse() const;

    // ---- Services
    QList<ServiceProduct> serviceProductsToCreate() const;
    QList<OrderItem> serviceItemsToDelete() const;

    // ---- Change and validity
    bool hasChanged() const;
    bool isTouched() const;
    bool willBeDeleted() const;
    bool setsCustomer() const;
    bool hasAvailableTimeslots() const;
    bool hasProviderTimeslots() const;
    bool canSubmit() const;
    QList<OrderDeliverySaveStep> saveSteps() const;

    bool operator==(const OrderDeliveryState&) const = default;
};

// A line that is a service or freight service of another line.
bool isServiceOrFreightServiceLine(const OrderItem& line);
// The product lines of a delivery: no freight line, no service lines.
QList<OrderItem> productItemsOnDelivery(const QString& deliveryUid, const QString& freightOrderItemUid,
                                        const QList<OrderItem>& orderItems);
// Service lines linked from the remaining lines that no chosen service matches any more.
QList<OrderItem> serviceItemsToDeleteFor(const QList<ServiceProduct>& selected, const QList<OrderItem>& orderItems,
                                         const QList<OrderItem>& itemsAfterChange);
// False unless both hold; then true when nothing valid is chosen.
bool isTileWarehouseMissing(bool anyFromWarehouse, bool sameWarehouse, const QList<QString>& validUids,
                            const std::optional<QString>& chosenUid);

struct SaveStepConditions {
    bool servicesChanged = false;
    bool warehousesChanged = false;
    bool changed = false;
    bool putOn = false;
    bool takeOff = false;
    bool isNew = false;
    bool isStorePickup = false;
    bool setsCustomer = false;
    bool willBeDeleted = false;
};
QList<OrderDeliverySaveStep> saveStepsFor(const SaveStepConditions& c);

// The only uid when there is exactly one, else the current one when valid, else none.
std::optional<QString> clearDisallowedWarehouse(const QList<QString>& validUids, const std::optional<QString>& current);

} // namespace tallyra
