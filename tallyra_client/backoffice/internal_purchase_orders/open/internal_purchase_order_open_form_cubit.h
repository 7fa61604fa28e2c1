#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_add_product_form_data.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_state.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/repository/internal_purchase_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct InternalPurchaseOrderOpenFormRepositories {
    InternalPurchaseRepository internalPurchases;
    WarehouseRepository warehouses;
    StockRepository stock;
};

// The state controller of one open transfer between stores: reads the order, both stores'
// warehouses and the sending store's stock of its products, and turns every change the dialog
// offers into backend calls. The status checks are the backend's (the order's allowed statuses).
// Nothing is published after close().
class InternalPurchaseOrderOpenFormCubit : public Cubit<InternalPurchaseOrderOpenFormState> {
    Q_OBJECT
public:
    // The organisation of the device's store and the signed-in user's tenant.
    static std::shared_ptr<InternalPurchaseOrderOpenFormCubit> create(InternalPurchaseOrderOpenFormRepositories r);
    InternalPurchaseOrderOpenFormCubit(InternalPurchaseOrderOpenFormRepositories repositories, QString organizationUid,
                                       QString tenantUid);

    const InternalPurchaseOrderOpenFormRepositories& repositories() const { return m_repositories; }

    QCoro::Task<void> onInit(Store fromStore, QString internalPurchaseOrderUid, Store toStore);
    QCoro::Task<void> onAddItem(internal_purchase_orders::AddProductFormData formData);
    QCoro::Task<void> updateItem(QString internalPurchaseOrderItemUid, qint64 quantityOrdered);
    QCoro::Task<void> onDeleteItem(QString internalPurchaseOrderItemUid);
    QCoro::Task<void> onUpdateItemSendQuantity(QString internalPurchaseOrderItemUid,
                                               std::optional<qint64> quantitySent = std::nullopt,
                                               std::optional<QList<QString>> serialnumbers = std::nullopt,
                                               std::optional<QString> warehouseUid = std::nullopt);
    QCoro::Task<void> onUpdateOrderNote(QString note);
    QCoro::Task<void> onSetStatusToReadyForConfirmation();
    QCoro::Task<void> onSetStatusToConfirmedByStore();
    QCoro::Task<void> onSetStatusToInTransit(QString trackingNumber);
    QCoro::Task<void> onSetStatusToArrived();
    // Receives every line (the order's last line first) into the warehouse, then completes.
    QCoro::Task<void> onSetStatusToReceived(QString warehouseUid);
    QCoro::Task<void> onSetToCancelled();
    QCoro::Task<void> onDownloadOrderAsPdf();
    QCoro::Task<void> onPrintOrderAsPdf();
    QCoro::Task<void> onDelete();

    // "Order 1042 from Oslo to Bergen.pdf".
    QString orderPdfFilename() const;

private:
    void publish(InternalPurchaseOrderOpenFormStateChange change) { emit(state().copyWith(std::move(change))); }
    QString orderUid() const;
    QCoro::Task<QList<Warehouse>> getWarehouses(QString storeUid);
    QCoro::Task<QList<ProductSearchStockDetails>> getItemStockInfoOfFromStoreWarehouses(QString storeUid,
                                                                                        InternalPurchaseOrder order);
    QCoro::Task<InternalPurchaseOrder> getPurchaseOrderDetails();
    QCoro::Task<InternalPurchaseOrder> updatePurchaseOrder(InternalPurchaseOrderUpdate update);
    using LineOperation = std::optional<AsyncState<>> InternalPurchaseOrderOpenFormStateChange::*;
    using Holds = std::function<bool(const InternalPurchaseOrder&)>;
    using Landed = std::function<void(InternalPurchaseOrderOpenFormStateChange&)>;
    // A write of a line under its operation state, then the order read again with the state
    // complete; holds tells whether an order read back after an unknown outcome holds the write.
    QCoro::Task<void> writeLineThenReread(LineOperation operation, std::function<QCoro::Task<void>()> write,
                                          Holds holds);
    // After a write whose outcome is unknown: the order read back and shown; true when it holds the
    // write. While it does not, the order is read again until it does (landed then fills in the
    // write's done state) or its time has passed.
    QCoro::Task<bool> readBackWrite(std::exception_ptr failure, QDateTime sentAt, Holds holds, Landed landed);
    // Publishes the status operation in progress, then its failure unless step publishes success.
    QCoro::Task<void> runStatusStep(std::function<QCoro::Task<void>()> step);
    QCoro::Task<void> moveStatus(InternalPurchaseOrderStatusENUM status, std::optional<QString> trackingNumber);

    InternalPurchaseOrderOpenFormRepositories m_repositories;
    QString m_organizationUid;
    QString m_tenantUid;
    QString m_orderUid;
    // An added line whose answer was lost and that the order did not hold yet: the order is read
    // again until the line shows or its time to land has passed.
    struct LandingLine {
        QString internalPurchaseOrderUid;
        QString productUid;
        // The uid the add sent.
        QString lineUid;
        QDateTime sentAt;
    };
    // The uid of a new line, kept while the same add may be sent again.
    KeptUids m_lineUids;
    std::optional<LandingLine> m_landingLine;
    LandingLook m_landingLook;
    // A status or line write whose answer was lost, looked for while it may land.
    LandingLook m_writeLook;
    void startLookingForLandingLine(LandingLine line);
    QCoro::Task<LandingSeen> lookForLandingLine();
    void endLookingForLandingLine();

public:
    // How often the order is read again while a line whose answer was lost may still land.
    static constexpr int kLandingLookMs = LandingLook::kLookMs;
};

} // namespace tallyra
