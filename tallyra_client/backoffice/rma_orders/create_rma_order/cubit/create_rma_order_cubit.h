#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_state.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/service/serial_timeline.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/rma_order_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/supplier_repository.h"

namespace tallyra {

struct CreateRmaOrderRepositories {
    PurchaseRepository purchases;
    ReceivementRepository receivements;
    RMAOrderRepository rmaOrders;
    ServiceRepository services;
    SupplierRepository suppliers;
};

// Links the case to its new line (the line's uid); none on success, else the failure's text.
using CreateRmaOrderLinkToServiceOrder = std::function<QCoro::Task<std::optional<QString>>(QString rmaOrderItemUid)>;

// Where the goods of a case came from: the supplier and what one unit cost.
struct CreateRmaOrderSupply {
    QString supplierUid;
    std::optional<qint64> unitCost;
    bool operator==(const CreateRmaOrderSupply&) const = default;
};

// The prefill's pure rules.
// The received entry of the timeline that brought the unit in before its sale (the latest one
// not after the sale; without one the latest of all); none without a received entry.
std::optional<SerialTimelineEntry> createRmaOrderReceivedEntry(const QList<SerialTimelineEntry>& timeline,
                                                               const std::optional<api::DateTime>& saleDate);
// The supply a receipt gives for a serial number; none when the receipt names no supplier.
std::optional<CreateRmaOrderSupply> createRmaOrderSupplyOfReceipt(const Receivement& receipt,
                                                                  const QString& serialNumber);
// What one unit of the purchase order line cost in the store's currency; none without the line.
std::optional<qint64> createRmaOrderPurchaseOrderUnitCost(const PurchaseOrder& order,
                                                          const QString& purchaseOrderItemUid);
// Trimmed and in lower case, as scans are compared.
QString createRmaOrderFoldedSerial(const QString& serialNumber);

// The state controller of the dialog that creates a return to a supplier from nothing, from
// chosen products, from a purchase order's received products or from a repair case. Every order
// and line is written under a uid made here once and sent again on every attempt, so a retry
// after a lost answer or a failed line writes only what is missing. Nothing is published after
// close().
class CreateRmaOrderCubit : public Cubit<CreateRmaOrderState> {
    Q_OBJECT
public:
    CreateRmaOrderCubit(CreateRmaOrderLinkToServiceOrder linkToServiceOrder,
                        std::optional<QList<ProductQuantityDetails>> products,
                        std::optional<PurchaseOrder> purchaseOrder, CreateRmaOrderRepositories repositories,
                        std::optional<CreateRmaOrderServiceCase> serviceCase);

    const CreateRmaOrderRepositories& repositories() const { return m_repositories; }
    const QString& rmaOrderUid() const { return m_rmaOrderUid; }
    // The uid of each line to create, in the order of the products.
    const QList<QString>& rmaOrderItemUids() const { return m_rmaOrderItemUids; }

    QCoro::Task<void> onInit();
    QCoro::Task<void> onSubmit();

    void onStoreChanged(QString storeUid);
    void onSupplierChanged(QString supplierUid);
    void onWarehouseChanged(QString warehouseUid);
    void onSerialNumberChanged(QString text);
    void onOurReferenceChanged(QString text);
    void onSuppliersReferenceChanged(QString text);
    void onReasonReferenceChanged(QString text);
    // Clears the reason's reference.
    void onReasonChanged(std::optional<Reason> reason);

private:
    void publish(CreateRmaOrderStateChange change) { emit(state().copyWith(std::move(change))); }
    QString tenantUid() const;
    RMAOrderCreate orderCreate() const;
    RMAOrderItemCreate lineCreate(int index) const;

    QCoro::Task<void> prefillFromPurchaseOrder();
    QCoro::Task<void> prefillFromReceipt();
    QCoro::Task<std::optional<CreateRmaOrderSupply>> readReceiptSupplyOrNull();
    QCoro::Task<std::optional<QString>> readOnlySupplierUidOrNull(QString productUid);

    // The order under its uid: kept, read back after a failed attempt, else created.
    QCoro::Task<RMAOrder> ensureOrder();
    // The order with line index on it: as given when it holds the line's uid, read back after a
    // failed attempt, else with the line created.
    QCoro::Task<RMAOrder> ensureLine(RMAOrder order, int index);
    QCoro::Task<std::optional<RMAOrder>> readRmaOrderOrNull();
    QCoro::Task<AsyncState<RMAOrder>> submitServiceCase();
    QCoro::Task<qint64> serviceCaseItemUnitPrice(ProductQuantityDetails product);

    CreateRmaOrderLinkToServiceOrder m_linkToServiceOrder;
    CreateRmaOrderRepositories m_repositories;
    const QString m_rmaOrderUid;
    QList<QString> m_rmaOrderItemUids;
    std::optional<CreateRmaOrderSupply> m_supply;
    std::optional<qint64> m_serviceCaseUnitPrice;
    // The order as last answered or read, once it exists.
    std::optional<RMAOrder> m_createdOrder;
    bool m_orderCreateFailed = false;
    QSet<QString> m_failedLineUids;
    bool m_submitting = false;
};

} // namespace tallyra
