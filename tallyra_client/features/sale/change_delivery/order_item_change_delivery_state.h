#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "features/purchase_orders/purchase_order_items_for_product_result.h"
#include "features/sale/change_delivery/change_delivery_tasks.h"
#include "features/sale/order_delivery/order_delivery_state.h"
#include "features/sale/sale_cubit/sale_results.h"

namespace tallyra {

// How the goods of the lines leave the store.
enum class DeliverOutOption { deliverOutNow, pickedUpLater, deliverToAddress };
QString label(DeliverOutOption option, bool isReturn);

// Where the goods come from.
enum class ItemSource { warehouse, purchase };
QString label(ItemSource source);

enum class OrderItemPurchaseSelectionKind {
    // A purchase request, no purchase order.
    request,
    // A new purchase order is made at submit.
    createPurchaseOrder,
    // An existing purchase order is chosen at submit.
    addToExistingPurchaseOrder,
    // A given purchase order line.
    purchaseOrder,
};

// How the lines are purchased. Equal when kind, line, receivement and store are.
struct OrderItemPurchaseSelection {
    OrderItemPurchaseSelectionKind kind = OrderItemPurchaseSelectionKind::request;
    QString purchaseOrderUid{};
    QString purchaseOrderItemUid{};
    QString purchaseOrderNumber{};
    QString externalId{};
    std::optional<api::DateTime> expectedDeliveryDate{};
    // A goods receipt that already reserves for the line.
    std::optional<SalesReservationReceivement> receivement{};
    // The selling store when the line is another store's; empty for this store.
    QString storeUid{};
    QString storeName{};

    static OrderItemPurchaseSelection request() { return {OrderItemPurchaseSelectionKind::request}; }
    static OrderItemPurchaseSelection createPurchaseOrder()
    {
        return {OrderItemPurchaseSelectionKind::createPurchaseOrder};
    }
    static OrderItemPurchaseSelection addToExistingPurchaseOrder()
    {
        return {OrderItemPurchaseSelectionKind::addToExistingPurchaseOrder};
    }

    static std::optional<OrderItemPurchaseSelection> fromOrderItem(const OrderItem& line);
    static std::optional<OrderItemPurchaseSelection>
    fromPurchaseOrderItemsForProductResult(const PurchaseOrderItemsForProductResult& result);
    // Line uid to the chosen purchase order line at the same position; empty unless the result
    // chose exactly one purchase order line per dialog line.
    static QHash<QString, OrderItemPurchaseSelection>
    byItemFromPurchaseOrderItemsForProductResult(const PurchaseOrderItemsForProductResult& result,
                                                 const QList<OrderItem>& lines);

    bool isInterStore() const { return !storeUid.isEmpty(); }
    SalesReservationTypeENUM reservationType() const;

    bool operator==(const OrderItemPurchaseSelection& o) const
    {
        return kind == o.kind && purchaseOrderItemUid == o.purchaseOrderItemUid && receivement == o.receivement
            && storeUid == o.storeUid;
    }
};

// The delivery decision for one line.
struct OrderItemDeliveryChange {
    DeliverOutOption deliverOutOption = DeliverOutOption::pickedUpLater;
    QString warehouseUid;
    std::optional<OrderItemPurchaseSelection> purchaseSelection;
    // The address delivery it is on.
    QString deliveryUid;
    bool createNewDelivery = false;
    // The store pickup it is on.
    QString pickupDeliveryUid;

    // The line's current state; an empty warehouse becomes the store's default one.
    static OrderItemDeliveryChange fromOrderItem(const QList<OrderDeliveryWithDetails>& deliveries,
                                                 const OrderItem& line, const QList<OrderDeliveryWithDetails>& pickups,
                                                 const QString& defaultWarehouseUid);

    bool operator==(const OrderItemDeliveryChange&) const = default;
};

// What the dialog completes with.
struct OrderItemChangeDeliveryResult {
    // Re-read after the save; none when that read failed or nothing was saved by this submit.
    std::optional<Order> order;
    QList<OrderLineUpdateResultData> itemUpdates;
    std::optional<PurchaseOrder> purchaseOrder;

    bool operator==(const OrderItemChangeDeliveryResult&) const = default;
};

// What the rules read of the device, taken once when the dialog opens.
struct ChangeDeliveryDeviceContext {
    QString storeUid;
    QString defaultWarehouseUid;
    // Empty when the device has no central warehouse.
    QString centralWarehouseUid;
    bool hasBrannexDirect = false;

    // From the device manager; empty values before the device is known.
    static ChangeDeliveryDeviceContext current();

    bool operator==(const ChangeDeliveryDeviceContext&) const = default;
};

// A line can be handed out now unless it is on a receipt, or (not a return line) its delivery is
// refused or only allowed later.
bool canDeliverOutNow(const OrderItem& line);
// A delivered delivery only when it holds one of the lines; every other delivery.
bool isDeliveryShown(const OrderDelivery& delivery, const QSet<QString>& deliveryUids);

inline const QString kNewPickupTileKey = QStringLiteral("new-pickup");
inline bool isNewTileKey(const QString& key) { return key.isEmpty() || key == kNewPickupTileKey; }

using ChangeDeliverySubmission = AsyncState<OrderItemChangeDeliveryResult, QList<ChangeDeliveryTaskResult>>;

// The change-delivery dialog's state. Tile keys: an address delivery's uid, "" for a new address
// delivery, a store pickup's uid, "new-pickup" for a new store pickup.
struct OrderItemChangeDeliveryState {
    // ---- Fixed at creation
    Order order;
    QList<OrderDeliveryWithDetails> deliveries;
    QHash<QString, OrderItemDeliveryChange> initialChanges;
    QList<OrderDeliveryWithDetails> initialPickups;
    bool hasDeliveryProviders = false;
    ChangeDeliveryDeviceContext device;

    // ---- Changed through copyWith
    QList<OrderItem> orderItems;
    DeliverOutOption deliverOutOption = DeliverOutOption::pickedUpLater;
    bool isDeliverOutOptionChosen = false;
    ItemSource itemSource = ItemSource::warehouse;
    QString warehouseUid;
    std::optional<OrderItemPurchaseSelection> purchaseSelection;
    QString deliveryUid;
    bool createNewDelivery = false;
    QString pickupDeliveryUid;
    bool createNewPickup = false;
    bool isPickupChosen = true;
    AsyncData<QList<WarehouseStockDetails>> warehouseStockDetails;
    AsyncData<SupplyForecastItem> supplyForecastItem;
    AsyncData<WarehouseStockDetails> centralWarehouseStock;
    AsyncData<OrderDeliverySharedData> sharedData;
    QMap<QString, OrderDeliveryState> tileStates;
    ChangeDeliverySubmission submission;
    QHash<QString, QString> serialnumbers;
    QHash<QString, QString> serialnumberErrors;
    QSet<QString> serialnumberChecksInProgress;
    bool hasSavedPartially = false;
    QHash<QString, OrderItemPurchaseSelection> purchaseSelectionsByItem;
    std::optional<PurchaseOrder> obtainedPurchaseOrder;
    QSet<QString> itemsOnObtainedPurchaseOrder;
    // Line uid to the purchase order line added for it and not reserved yet.
    QHash<QString, QString> unreservedPurchaseOrderItems;

    static OrderItemChangeDeliveryState initial(const QList<OrderDeliveryWithDetails>& deliveries,
                                                bool hasDeliveryProviders, const Order& order,
                                                const QList<OrderItem>& orderItems,
                                                const QList<OrderDeliveryWithDetails>& pickups,
                                                const ChangeDeliveryDeviceContext& device);
    // Proposes a choice from the current lines' initial changes.
    OrderItemChangeDeliveryState withStartingChoice() const;

    // An absent field keeps its value; the submission falls back to idle unless given.
    struct Changes {
        std::optional<QList<OrderItem>> orderItems;
        std::optional<DeliverOutOption> deliverOutOption;
        std::optional<bool> isDeliverOutOptionChosen;
        std::optional<ItemSource> itemSource;
        std::optional<QString> warehouseUid;
        std::optional<Wrapped<OrderItemPurchaseSelection>> purchaseSelection;
        std::optional<QString> deliveryUid;
        std::optional<bool> createNewDelivery;
        std::optional<QString> pickupDeliveryUid;
        std::optional<bool> createNewPickup;
        std::optional<bool> isPickupChosen;
        std::optional<AsyncData<QList<WarehouseStockDetails>>> warehouseStockDetails;
        std::optional<AsyncData<SupplyForecastItem>> supplyForecastItem;
        std::optional<AsyncData<WarehouseStockDetails>> centralWarehouseStock;
        std::optional<AsyncData<OrderDeliverySharedData>> sharedData;
        std::optional<QMap<QString, OrderDeliveryState>> tileStates;
        std::optional<ChangeDeliverySubmission> submission;
        std::optional<QHash<QString, QString>> serialnumbers;
        std::optional<QHash<QString, QString>> serialnumberErrors;
        std::optional<QSet<QString>> serialnumberChecksInProgress;
        std::optional<bool> hasSavedPartially;
        std::optional<QHash<QString, OrderItemPurchaseSelection>> purchaseSelectionsByItem;
        std::optional<Wrapped<PurchaseOrder>> obtainedPurchaseOrder;
        std::optional<QSet<QString>> itemsOnObtainedPurchaseOrder;
        std::optional<QHash<QString, QString>> unreservedPurchaseOrderItems;
    };
    OrderItemChangeDeliveryState copyWith(const Changes& changes) const;

    // ---- The choice
    std::optional<QString> selectedTileKey() const;
    const OrderDeliveryState* selectedTileState() const;
    bool isFromPurchase() const;
    OrderItemDeliveryChange change() const;
    OrderItemDeliveryChange initialChangeOf(const OrderItem& line) const;
    std::optional<OrderItemPurchaseSelection> purchaseSelectionFor(const OrderItem& line) const;
    QString effectiveWarehouseUidOf(const OrderItem& line) const;
    bool itemChanges(const OrderItem& line) const;
    bool hasChanges() const;
    std::optional<OrderItemPurchaseSelectionKind> pendingPurchaseOrderKind() const;

    // ---- Lines
    bool isPurchased(const OrderItem& line) const;
    bool showSerialnumberField(const OrderItem& line) const;
    QString serialnumberOf(const OrderItem& line) const;
    bool serialnumberChanged(const OrderItem& line) const;
    bool isStockProduct() const;
    QList<QString> stockProductUids() const;
    QList<OrderItem> purchasableOrderItems() const;
    QList<OrderItem> notPurchasableOrderItems() const;
    bool isReturn() const;
    bool canRemoveItems() const;

    // ---- Ways out and sources
    QList<DeliverOutOption> deliverOutOptions() const;
    bool isDeliverOutOptionDisabled(DeliverOutOption option) const;
    std::optional<OrderItem> itemNotAllowedToDeliverOutNow() const;
    bool showItemSource() const;

    // ---- Warehouses
    WarehouseAccessRoleENUM accessRole() const;
    bool isCentralWarehouseInfoShown() const;
    bool isEstimatedDateToStoreShown() const;
    bool showWarehouseStock() const;
    bool isCentralWarehouseBoxShown() const;
    bool noWarehousesHaveStock() const;
    QList<WarehouseStockDetails> warehouseStockDetailsOrderStore() const;
    QList<WarehouseStockDetails> warehouseStockDetailsOtherStores() const;
    bool showWarehouses() const;
    bool showWarehouseDropdown() const;
    bool isFraWarehouseLockedByTile() const;
    QList<WarehouseStockDetails> fraWarehouses() const;
    bool isFraWarehouseShownInTile() const;
    bool isWarehouseChoiceMissing() const;

    // ---- Tiles
    QList<OrderDeliveryWithDetails> pickups() const;
    QList<QString> touchedTileKeys() const;
    QList<QString> leavingTileKeys() const;
    QString deliveryLabel(const QString& tileKey) const;

    // ---- Submit
    bool canSubmit() const;
    // None, unless an earlier save of this dialog stored something.
    std::optional<OrderItemChangeDeliveryResult> resultOnClose() const;

    bool operator==(const OrderItemChangeDeliveryState&) const = default;
};

} // namespace tallyra
