#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

struct OrderPrintRequest;
struct OrderReceiptTask;
struct ReceiptCaptureCreateRequest;
struct ReceiptCreateRequest;
struct ReceiptListResponse;
struct ReceiptResponse;
struct ReceiptTenantSearchRequest;
struct Settlement;
struct SettlementCreate;

// Each is sent only when given; an empty sort key is not sent.
using ReceiptSearchOptions = ListPageOptions;

// The receipts of orders: reading and creating them, their settlements and captures, the tasks the
// backend runs on them, their documents and the receipt search over all stores. Every operation is
// one call; re-reading running tasks is the caller's.
class ReceiptRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // The receipts of the order in any store.
    QCoro::Task<ReceiptListResponse> listOrderReceiptsOnOrder(QString orderUid, QString tenantUid) const;
    QCoro::Task<ReceiptResponse> getReceipt(QString receiptUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<ReceiptResponse> createReceiptOnOrder(ReceiptCreateRequest create, QString storeUid,
                                                      QString tenantUid) const;
    QCoro::Task<void> deleteReceipt(QString receiptUid, QString storeUid, QString tenantUid) const;

    // Asks for the display messages; the status check only when given.
    QCoro::Task<Settlement> getSettlementOnReceipt(std::optional<bool> checkStatus, QString receiptUid,
                                                   QString settlementUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<Settlement> createSettlementOnReceipt(SettlementCreate create, QString receiptUid, QString storeUid,
                                                      QString tenantUid) const;
    QCoro::Task<void> deleteSettlementOnReceipt(QString receiptUid, QString settlementUid, QString storeUid,
                                                QString tenantUid,
                                                std::optional<bool> forceDelete = std::nullopt) const;
    // Takes an amount of a reserved gateway payment onto the receipt. The capture's uid is the
    // caller's: a repeated capture with the same uid is refused as a duplicate (isDuplicateUidError).
    QCoro::Task<ReceiptResponse> createCaptureOnReceipt(ReceiptCaptureCreateRequest capture, QString receiptUid,
                                                        QString storeUid, QString tenantUid) const;

    QCoro::Task<QList<OrderReceiptTask>> listReceiptTasks(QString receiptUid, QString storeUid, QString tenantUid,
                                                          std::optional<qint64> waitSeconds = std::nullopt) const;
    QCoro::Task<QList<OrderReceiptTask>> retryFailedReceiptTasks(QString receiptUid, QString storeUid,
                                                                 QString tenantUid) const;

    // The PDF's bytes as received.
    QCoro::Task<QByteArray> getReceiptPdf(QString receiptUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<void> printReceipt(OrderPrintRequest print, QString receiptUid, QString storeUid,
                                   QString tenantUid) const;
    QCoro::Task<void> sendReceiptByEmail(QString email, QString receiptUid, QString storeUid, QString tenantUid) const;

    QCoro::Task<ReceiptListResponse> searchForReceiptsInAllStoresOnTenant(ReceiptTenantSearchRequest search,
                                                                          QString tenantUid,
                                                                          ReceiptSearchOptions options = {}) const;
};

} // namespace tallyra
