#pragma once

#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_state.h"
#include "backoffice/rma_orders/rma_order_open/models/rma_order_item_form_data.h"
#include "core/state/cubit.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/rma_order_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct RMAOrderOpenRepositories {
    RMAOrderRepository rmaOrders;
    StoreRepository stores;
    SupplierRepository suppliers;
    ReasonsRepository reasons;
};

// The state controller of one open return to a supplier: reads the order with its store, supplier
// and the RMA reasons, and turns every change the dialog offers into one backend call whose
// answered (or read back) order replaces the shown one. Calls go to the device's tenant. The
// answer that arrives last wins; nothing is published after close().
class RMAOrderOpenCubit : public Cubit<RMAOrderOpenState> {
    Q_OBJECT
public:
    // Starts the first read at once.
    static std::shared_ptr<RMAOrderOpenCubit> create(RMAOrderOpenRepositories repositories, QString rmaOrderUid);
    RMAOrderOpenCubit(RMAOrderOpenRepositories repositories, QString rmaOrderUid);

    const QString& rmaOrderUid() const { return m_rmaOrderUid; }
    const RMAOrderOpenRepositories& repositories() const { return m_repositories; }

    QCoro::Task<void> onInit();
    QCoro::Task<void> onAddRMAOrderItem(RMAOrderItemFormData formData, QString productUid);
    QCoro::Task<void> onUpdateRMAOrderItem(RMAOrderItemFormData formData, QString rmaOrderItemUid);
    QCoro::Task<void> onUpdateRMAOrderItemRequestedQuantity(qint64 requestedQuantity, QString rmaOrderItemUid);
    QCoro::Task<void> onUpdateRMAOrderItemUnitPrice(QString rmaOrderItemUid, qint64 requestedUnitPrice);
    QCoro::Task<void> onUpdateRMAOrderItemWarehouse(QString rmaOrderItemUid, QString warehouseUid);
    QCoro::Task<void> onUpdateRMAOrderItemNote(QString note, QString rmaOrderItemUid);
    QCoro::Task<void> onDeleteRMAOrderItem(QString rmaOrderItemUid);
    QCoro::Task<void> onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM status);
    // Completes the order on the backend and saves the stock report it answers.
    QCoro::Task<void> onFinalizeRMAOrder();
    QCoro::Task<void> onUpdateReason(Reason reason, QString reference);
    QCoro::Task<void> onNoteChanged(QString note);
    QCoro::Task<void> onSupplierReferenceChanged(QString supplierReference);
    QCoro::Task<void> onOurReferenceChanged(QString ourReference);
    // No asset uids: the PDF without photos.
    QCoro::Task<void> onOpenRMAOrderPdf(QList<QString> assetUids);
    QCoro::Task<void> onDeleteRMAOrder();

private:
    void publish(RMAOrderOpenStateChange change) { emit(state().copyWith(std::move(change))); }
    // The loaded data with the order replaced; the data as it is without a loaded one.
    AsyncData<RMAOrderOpenData> withOrder(RMAOrder order) const;
    QCoro::Task<RMAOrder> fetchRMAOrder();
    QCoro::Task<RMAOrder> updateRMAOrder(RMAOrderUpdate update);
    // Writes one change of the order's own fields, its progress shown in `progress`.
    QCoro::Task<void> writeOrderField(RMAOrderUpdate update,
                                      std::optional<AsyncState<>> RMAOrderOpenStateChange::*progress);
    // Changes one field of a listed line and sends the line; nothing when it is not listed.
    QCoro::Task<void> updateItemField(const QString& rmaOrderItemUid,
                                      std::function<RMAOrderItemFormData(const RMAOrderItemFormData&)> change);

    // The order shown before a write, for its read-back; none while none is loaded.
    std::optional<RMAOrder> shownOrder() const;
    // After a failed write of the order or a line: when its answer was lost, the order as the
    // backend holds it is shown; while it shows no change from before, it is read again every look
    // and shown once it changed, until the write's time to land has passed.
    QCoro::Task<void> showOrderAfterLostWrite(std::exception_ptr failure, std::optional<RMAOrder> before);
    static QCoro::Task<RMAOrder> fetchRMAOrderOf(std::weak_ptr<RMAOrderOpenCubit> weak);

    RMAOrderOpenRepositories m_repositories;
    QString m_rmaOrderUid;
    LandingLook m_writeLook;
};

// The file name of the stock report of the order numbered so.
QString rmaOrderStockReportFileName(const QString& rmaNumber);

} // namespace tallyra
