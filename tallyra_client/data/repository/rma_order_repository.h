#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/lists/sort_direction.h"
#include "data/repository/core_api_repository.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

enum class RMAOrderStatusResponseENUM;
struct Base64EncodedFile;
struct EmailNotificationRequest;
struct RMAOrder;
struct RMAOrderCreate;
struct RMAOrderItemCreate;
struct RMAOrderItemUpdate;
struct RMAOrderListResponse;
struct RMAOrderUpdate;

// The filters of the return list; none of them is required.
struct RMAOrderListFilter {
    std::optional<api::DateTime> fromDate;
    std::optional<api::DateTime> toDate;
    std::optional<QString> reason;
    std::optional<QString> search;
    std::optional<QList<RMAOrderStatusResponseENUM>> statuses;
    std::optional<QString> supplierUid;
};

// The tenant's returns to suppliers. A create with a caller-made uid that the backend already
// knows fails with a refusal that isDuplicateUidError recognises; nothing here retries.
class RMAOrderRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // 30 a page.
    QCoro::Task<RMAOrderListResponse> listRMAOrders(qint64 pageNumber, RMAOrderListFilter filter, QString storeUid,
                                                    QString sortBy, SortDirectionENUM sortDirection,
                                                    QString tenantUid) const;
    QCoro::Task<RMAOrder> getRMAOrder(QString rmaOrderUid, QString tenantUid) const;
    QCoro::Task<RMAOrder> createRMAOrder(RMAOrderCreate create, QString tenantUid) const;
    QCoro::Task<RMAOrder> updateRMAOrder(RMAOrderUpdate update, QString rmaOrderUid, QString tenantUid) const;
    QCoro::Task<void> deleteRMAOrder(QString rmaOrderUid, QString tenantUid) const;
    // The line writes answer with the whole return.
    QCoro::Task<RMAOrder> createRMAOrderItem(RMAOrderItemCreate item, QString rmaOrderUid, QString tenantUid) const;
    QCoro::Task<RMAOrder> updateRMAOrderItem(RMAOrderItemUpdate update, QString rmaOrderItemUid, QString rmaOrderUid,
                                             QString tenantUid) const;
    QCoro::Task<void> deleteRMAOrderItem(QString rmaOrderItemUid, QString rmaOrderUid, QString tenantUid) const;
    // Finishes the return; the PDF's bytes as the backend sends them.
    QCoro::Task<QByteArray> finalizeRMAOrder(QString rmaOrderUid, QString tenantUid) const;
    // assetUids: images to include.
    QCoro::Task<Base64EncodedFile> downloadRMAOrderPDF(QList<QString> assetUids, QString rmaOrderUid,
                                                       QString tenantUid) const;
    QCoro::Task<void> sendRMAOrderToSupplierByEmail(QList<QString> assetUids, EmailNotificationRequest request,
                                                    QString rmaOrderUid, QString tenantUid) const;
};

} // namespace tallyra
