#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/timeslot_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/sale/change_delivery/order_item_change_delivery_state.h"

namespace tallyra {

class OrderDeliveryCubit;

// The controller of the sale's change-delivery dialog: loads warehouses, stock, the supply
// forecast and the order's deliveries, keeps one tile controller per delivery tile, applies the
// seller's choices, checks serial numbers and saves the change as an ordered list of tasks.
//
// Overlapping work stays consistent without locks: warehouse loads carry a generation, central
// stock and forecast answers are dropped when the stock products changed, serial checks carry a
// generation per line, no tile work runs while a save runs, and nothing is published after close().
class OrderItemChangeDeliveryCubit : public Cubit<OrderItemChangeDeliveryState> {
public:
    struct Repositories {
        OrderRepository orders;
        PurchaseRepository purchases;
        CustomerRepository customers;
        DeliveryRepository deliveries;
        WarehouseRepository warehouses;
        StockRepository stock;
        ProductRepository products;
        TimeslotRepository timeslots;
        // For the paged warehouse access lists.
        std::shared_ptr<const api::CoreApi> api;

        static Repositories over(std::shared_ptr<const api::CoreApi> api);
    };
    const Repositories& repositories() const { return m_repositories; }

    // Starts the warehouse, central stock, forecast and shared data loads at once.
    static std::shared_ptr<OrderItemChangeDeliveryCubit>
    create(Repositories repositories, QList<OrderDeliveryWithDetails> deliveries,
           QList<OrderDeliveryWithDetails> pickups, QList<OrderItem> orderItems, Order order, bool hasDeliveryProviders,
           ChangeDeliveryDeviceContext device = ChangeDeliveryDeviceContext::current());
    ~OrderItemChangeDeliveryCubit() override;

    // ---- Loads (each also the retry of its section)
    QCoro::Task<void> onLoadWarehouses();
    QCoro::Task<void> onLoadCentralWarehouse();
    QCoro::Task<void> onLoadSharedData();
    // After the not-saved dialog: a delivery or pickup the failed save created becomes the choice.
    QCoro::Task<void> onReloadAfterFailedSave();

    // ---- Choices
    void onDeliverOutOptionChanged(DeliverOutOption option);
    void onItemSourceChanged(ItemSource source);
    // The purchase-order-lines dialog's choice: the selection and, per line, its own one.
    void onPurchaseSelected(std::optional<OrderItemPurchaseSelection> selection,
                            QHash<QString, OrderItemPurchaseSelection> byItem);
    void onWarehouseChanged(const QString& warehouseUid);
    void onDeliverySelected(const QString& deliveryUid);
    void onCreateNewDeliverySelected();
    void onPickupSelected(const QString& deliveryUid);
    void onNewPickupSelected();
    void onNoAgreedPickupSelected();
    void onOrderItemRemoved(const QString& orderItemUid);

    // ---- Serial numbers
    void onSerialnumberChanged(const QString& orderItemUid, const QString& text);
    // Checks one line's serial number; completes when the check has finished.
    QCoro::Task<void> onSerialnumberValidated(QString orderItemUid);

    // ---- Submit
    // True when the change may be saved (serial numbers checked first).
    QCoro::Task<bool> onValidated();
    // Saves the change; the purchase order is the one obtained for a pending kind.
    QCoro::Task<void> onSubmitted(std::optional<PurchaseOrder> purchaseOrder);

    // The tile's controller, or none.
    std::shared_ptr<OrderDeliveryCubit> tileCubit(const QString& tileKey) const;
    void close() override;

private:
    struct SerialCheckResult {
        std::optional<QString> error;
        QString serialnumber;
        QString warehouseUid;
    };

    OrderItemChangeDeliveryCubit(Repositories repositories, OrderItemChangeDeliveryState initial);

    void publish(const OrderItemChangeDeliveryState::Changes& changes);
    QString tenantUid() const;

    // Dialog lines as the loaded order holds them.
    QList<OrderItem> dialogLines() const;
    std::optional<OrderItem> dialogLine(const QString& orderItemUid) const;
    OrderDeliveryMove moveOf(const QString& tileKey) const { return moveOf(tileKey, dialogLines()); }
    OrderDeliveryMove moveOf(const QString& tileKey, const QList<OrderItem>& lines) const;
    std::optional<OrderDeliveryWithDetails> deliveryOfTile(const QString& tileKey) const;
    QList<QString> tileKeys() const;

    QCoro::Task<void> loadSupplyForecast();
    void spawnWarehouseLoad();
    void spawnCentralAndForecastLoads();
    void closeTiles();
    void onTileChanged(const QString& tileKey);
    void updateTiles();
    void keepAllowedWarehouse();
    void chooseNewDeliveryWhenNoneToChoose();
    void forgetObtainedPurchaseOrder(std::optional<OrderItemPurchaseSelectionKind> earlierKind);

    // Serial numbers
    QString serialWarehouseOf(const OrderItem& line) const;
    bool needsSerialChecking(const OrderItem& line) const;
    QSet<QString> duplicateSerialLines() const;
    void recheckSerialsAfterWarehouseChange();

    // Save
    QList<ChangeDeliveryTask> buildTasks() const;
    QCoro::Task<void> runTileTask(ChangeDeliveryTileTask task);
    QCoro::Task<std::optional<OrderLineUpdateResultData>> runItemTask(ChangeDeliveryItemTask task);
    QCoro::Task<std::optional<OrderLineUpdateResultData>> saveLine(OrderItem line);

    Repositories m_repositories;
    QMap<QString, std::shared_ptr<OrderDeliveryCubit>> m_tileCubits;
    QList<QMetaObject::Connection> m_tileSubscriptions;
    std::optional<WarehouseAccessRoleENUM> m_lastAccessRole;
    quint64 m_warehouseLoadGeneration = 0;
    // While every tile is told a choice, their states are published once afterwards.
    bool m_tellingTiles = false;
    QHash<QString, QString> m_validatedSerialnumberWarehouses;
    QHash<QString, quint64> m_serialnumberCheckGenerations;
    QHash<QString, SerialCheckResult> m_serialnumberCheckResults;
};

} // namespace tallyra
