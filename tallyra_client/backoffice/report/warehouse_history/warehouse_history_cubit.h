#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/base_list_response.h"
#include "data/models/order/order.h"
#include "data/models/product/product.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/stock/stock_log_reference.h"
#include "data/models/store.h"
#include "data/models/tallyra_user.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

class InternalPurchaseRepository;
class OrderRepository;
class StockRepository;
class StoreRepository;
struct WarehouseProductStockLog;
struct WarehouseProductStockLogListResponse;
struct WarehouseProductStockLogSearch;
struct WarehouseStockLog;
struct WarehouseStockLogListResponse;
struct WarehouseStockLogSearch;

// The period (the local wall-clock day's start and end written as UTC), the one warehouse, and
// either one transaction type or one product.
struct WarehouseHistoryFilter {
    QDateTime fromDate;
    QDateTime toDate;
    std::optional<Product> product;
    QList<QString> warehouseUids;
    QList<TransactionTypeENUM> transactionTypes;

    bool operator==(const WarehouseHistoryFilter&) const = default;

    bool hasProductFilter() const { return product.has_value(); }
    std::optional<TransactionTypeENUM> selectedTransactionType() const;
    WarehouseStockLogSearch toWarehouseSearch() const;
    WarehouseProductStockLogSearch toProductSearch() const;
};

// One row of the stock history. Quantities in hundredths, money in minor units.
struct WarehouseHistoryItem {
    TransactionTypeENUM transactionType = TransactionTypeENUM::unknown;
    QString userName;
    StockLogReference reference;
    QString productName;
    qint64 quantityDelta = 0;
    qint64 quantityNew = 0;
    qint64 quantityNotAvailable = 0;
    qint64 costDelta = 0;
    qint64 costNew = 0;
    api::DateTime createdAt;
    QString serialnumber;

    bool operator==(const WarehouseHistoryItem&) const = default;

    static WarehouseHistoryItem fromWarehouseStockLog(const WarehouseStockLog& log);
    static WarehouseHistoryItem fromWarehouseProductStockLog(const QString& productName,
                                                             const WarehouseProductStockLog& log);
};

struct WarehouseHistoryListResponse : BaseListResponse<WarehouseHistoryItem> {
    static WarehouseHistoryListResponse fromWarehouseStockLogListResponse(const WarehouseStockLogListResponse& page);
    static WarehouseHistoryListResponse
    fromWarehouseProductStockLogListResponse(const QString& productName,
                                             const WarehouseProductStockLogListResponse& page);
};

// The quantity cell's texts: the new quantity, then the change (or the quantity not available).
struct WarehouseHistoryQuantityText {
    QString quantity;
    // Empty when nothing changed and nothing is unavailable.
    QString change;
    // The change is shown green (true) or red (false).
    bool changeIsPositive = false;
};
WarehouseHistoryQuantityText warehouseHistoryQuantityText(const WarehouseHistoryItem& item);
// The cost cell: "12,00" or "12,00 ( +2,00 )".
QString warehouseHistoryCostText(const WarehouseHistoryItem& item);

// The reads of the stock history; the repositories' by default, fakes in tests.
struct WarehouseHistoryBackend {
    std::function<QCoro::Task<WarehouseStockLogListResponse>(WarehouseStockLogSearch search, qint64 pageNumber,
                                                             qint64 pageSize, QString storeUid, QString tenantUid)>
        listWarehouseStockHistory;
    std::function<QCoro::Task<WarehouseProductStockLogListResponse>(
        WarehouseProductStockLogSearch search, qint64 pageNumber, qint64 pageSize, QString productUid, QString storeUid,
        QString tenantUid, QString warehouseUid)>
        listProductStockHistory;
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)> getOrder;
    std::function<QCoro::Task<InternalPurchaseOrder>(QString internalPurchaseOrderUid, QString organizationUid,
                                                     QString tenantUid)>
        getInternalPurchaseOrderDetails;
    std::function<QCoro::Task<Store>(QString storeUid, QString tenantUid)> getStoreDetails;

    // The repositories outlive the backend (the root context holds them).
    static WarehouseHistoryBackend of(const StockRepository& stock, const OrderRepository& orders,
                                      const InternalPurchaseRepository& internalPurchases,
                                      const StoreRepository& stores);
};

using WarehouseHistoryState =
    PaginationSearchState<WarehouseHistoryItem, WarehouseHistoryListResponse, WarehouseHistoryFilter>;

// The movements of one warehouse of one store, page by page; today's at first.
class WarehouseHistoryCubit final
    : public PaginationSearchCubit<WarehouseHistoryItem, WarehouseHistoryListResponse, WarehouseHistoryFilter> {
public:
    static std::shared_ptr<WarehouseHistoryCubit> create(WarehouseHistoryBackend backend, QString storeUid,
                                                         TallyraUser user, QString warehouseUid);
    WarehouseHistoryCubit(WarehouseHistoryBackend backend, QString storeUid, TallyraUser user, QString warehouseUid);

    const QString& storeUid() const { return m_storeUid; }
    const QString& warehouseUid() const { return m_warehouseUid; }

    // The dates alone read nothing; the date form's Update reads.
    void onFromDateChanged(QDate day);
    void onToDateChanged(QDate day);
    // A product drops the type; both read page 1.
    QCoro::Task<void> onProductChanged(std::optional<Product> product);
    QCoro::Task<void> onTransactionTypeChanged(std::optional<TransactionTypeENUM> type);

protected:
    QCoro::Task<WarehouseHistoryListResponse> fetchQuery(qint64 pageNumber, std::optional<QString> query) override;

private:
    QCoro::Task<WarehouseHistoryListResponse> readPage(WarehouseHistoryFilter filter, qint64 pageNumber);
    QCoro::Task<WarehouseHistoryListResponse> fetchWarehouseStockLogs(WarehouseHistoryFilter filter, qint64 pageNumber);
    QCoro::Task<WarehouseHistoryListResponse> fetchProductStockLogs(WarehouseHistoryFilter filter, qint64 pageNumber);

    WarehouseHistoryBackend m_backend;
    QString m_storeUid;
    TallyraUser m_user;
    QString m_warehouseUid;
};

// What a reference read gives before its dialog opens.
struct FetchedOrderReference {
    Order order;
    bool operator==(const FetchedOrderReference&) const = default;
};
struct FetchedInternalPurchaseOrderReference {
    InternalPurchaseOrder internalPurchaseOrder;
    Store sendingStore;
    Store receivingStore;
    bool operator==(const FetchedInternalPurchaseOrderReference&) const = default;
};
using FetchedReferenceData = std::variant<FetchedOrderReference, FetchedInternalPurchaseOrderReference>;

struct WarehouseHistoryReferenceState {
    AsyncData<FetchedReferenceData> fetchReferenceState;
    bool operator==(const WarehouseHistoryReferenceState&) const = default;
};

// Reads the sales order or the internal purchase order (with both stores) a movement refers to.
class WarehouseHistoryReferenceCubit final : public Cubit<WarehouseHistoryReferenceState> {
public:
    static std::shared_ptr<WarehouseHistoryReferenceCubit> create(WarehouseHistoryBackend backend, TallyraUser user);
    WarehouseHistoryReferenceCubit(WarehouseHistoryBackend backend, TallyraUser user);

    QCoro::Task<void> onFetchOrderReference(StockLogSalesOrderReference reference);
    QCoro::Task<void> onFetchInternalPurchaseOrderReference(StockLogInternalPurchaseOrderReference reference);
    void onResetFetchReferenceState();

private:
    WarehouseHistoryBackend m_backend;
    TallyraUser m_user;
};

} // namespace tallyra
