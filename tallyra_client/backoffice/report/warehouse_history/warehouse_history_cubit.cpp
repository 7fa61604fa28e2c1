/*
 * Reads the stock movements of one warehouse page by page, and separately fetches the document a
 * movement refers to. The pagination cubit keeps the filter in its state; fetchQuery takes a copy
 * and reads either the warehouse-wide log or the log of a single product. Both answers are
 * converted to one common row type, so the table and the text helpers need not know which read
 * produced them. Repository access goes through a struct of callables that the two cubits hold by
 * value. Failures while fetching a referenced document end up in the emitted state instead of
 * being thrown to the caller.
 */
#include "backoffice/report/warehouse_history/warehouse_history_cubit.h"

#include "core/money/price.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/stock/warehouse_product_stock_log.h"
#include "data/models/stock/warehouse_product_stock_log_search.h"
#include "data/models/stock/warehouse_stock_log.h"
#include "data/models/stock/warehouse_stock_log_search.h"
#include "data/repository/internal_purchase_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"

namespace tallyra {

// The filter holds a list, while a picker shows one choice: an empty list gives nullopt, a longer
// one only its first entry.
std::optional<TransactionTypeENUM> WarehouseHistoryFilter::selectedTransactionType() const
{
    return transactionTypes.isEmpty() ? std::nullopt : std::optional(transactionTypes.first());
}

WarehouseStockLogSearch WarehouseHistoryFilter::toWarehouseSearch() const
{
    WarehouseStockLogSearch s;
    s.fromDateTime = api::DateTime::fromQDateTime(fromDate);
    s.toDateTime = api::DateTime::fromQDateTime(toDate);
    s.warehouseUids = warehouseUids;
    s.transactionTypes = transactionTypes;
    return s;
}

// Carries the date range alone. The product and the warehouse travel as separate arguments of the
// call in fetchProductStockLogs, and transaction types play no part in this search.
WarehouseProductStockLogSearch WarehouseHistoryFilter::toProductSearch() const
{
    WarehouseProductStockLogSearch s;
    s.fromDateTime = api::DateTime::fromQDateTime(fromDate);
    s.toDateTime = api::DateTime::fromQDateTime(toDate);
    return s;
}

WarehouseHistoryItem WarehouseHistoryItem::fromWarehouseStockLog(const WarehouseStockLog& log)
{
    // Filled by position, so the order here has to match the field order of WarehouseHistoryItem
    // and the list in fromWarehouseProductStockLog. Swapping two neighbours of the same type, such
    // as quantityDelta and quantityNew, would still compile and show wrong figures.
    return {log.transactionType, log.tenantUserName, log.referenceDetails,     log.productName,
            log.quantityDelta,   log.quantityNew,    log.quantityNotAvailable, log.costDelta,
            log.costNew,         log.createdAt,      log.serialnumber};
}

// The caller supplies the product name, because every row of this read belongs to the one product
// in the filter.
WarehouseHistoryItem WarehouseHistoryItem::fromWarehouseProductStockLog(const QString& productName,
                                                                        const WarehouseProductStockLog& log)
{
    return {log.transactionType, log.tenantUserName, log.referenceDetails,     productName,
            log.quantityDelta,   log.quantityNew,    log.quantityNotAvailable, log.costDelta,
            log.costNew,         log.createdAt,      log.serialnumber};
}

WarehouseHistoryListResponse
WarehouseHistoryListResponse::fromWarehouseStockLogListResponse(const WarehouseStockLogListResponse& page)
{
    WarehouseHistoryListResponse r;
    // Paging is taken over unchanged; fetchQuery relies on its totalCount and pageSize to find the
    // last page.
    r.paging = page.paging;
    for (const WarehouseStockLog& log : page.items)
        r.items.append(WarehouseHistoryItem::fromWarehouseStockLog(log));
    return r;
}

WarehouseHistoryListResponse
WarehouseHistoryListResponse::fromWarehouseProductStockLogListResponse(const QString& productName,
                                                                       const WarehouseProductStockLogListResponse& page)
{
    WarehouseHistoryListResponse r;
    r.paging = page.paging;
    for (const WarehouseProductStockLog& log : page.items)
        r.items.append(WarehouseHistoryItem::fromWarehouseProductStockLog(productName, log));
    return r;
}

// Gives the new quantity and, beside it, what changed. A nonzero delta takes precedence; the
// unavailable quantity is looked at only when the delta is 0. With delta 0 and 3 unavailable, the
// change is the text for 3 behind a minus; with both 0, no change text is set.
WarehouseHistoryQuantityText warehouseHistoryQuantityText(const WarehouseHistoryItem& item)
{
    WarehouseHistoryQuantityText t;
    t.quantity = Price::fromInt(item.quantityNew).displayableRaw();
    if (item.quantityDelta != 0) {
        t.changeIsPositive = item.quantityDelta > 0;
        // Only a positive delta gets its sign added here; a negative one goes to Price with its
        // sign still in the value.
        t.change = (t.changeIsPositive ? QStringLiteral("+") : QString())
            + Price::fromInt(item.quantityDelta).displayableRaw();
    } else if (item.quantityNotAvailable != 0) {
        t.change = QStringLiteral("-") + Price::fromInt(item.quantityNotAvailable).displayableRaw();
    }
    return t;
}

// The new cost always shows; the bracketed difference is added only when the cost moved, with a
// plus put before an increase.
QString warehouseHistoryCostText(const WarehouseHistoryItem& item)
{
    QString text = Price::fromInt(item.costNew).displayable();
    if (item.costDelta != 0)
        text += QStringLiteral(" ( ") + (item.costDelta > 0 ? QStringLiteral("+") : QString())
            + Price::fromInt(item.costDelta).displayable() + QStringLiteral(" )");
    return text;
}

// The callables capture plain pointers to the four repositories, so these must outlive the
// returned backend and every copy of it, including those inside the cubits. Each lambda is an
// ordinary function that passes on the repository's task, not a coroutine with captures of its own
// to keep alive.
WarehouseHistoryBackend WarehouseHistoryBackend::of(const StockRepository& stock, const OrderRepository& orders,
                                                    const InternalPurchaseRepository& internalPurchases,
                                                    const StoreRepository& stores)
{
    const StockRepository* s = &stock;
    const OrderRepository* o = &orders;
    const InternalPurchaseRepository* i = &internalPurchases;
    const StoreRepository* st = &stores;
    WarehouseHistoryBackend b;
    b.listWarehouseStockHistory = [s](WarehouseStockLogSearch search, qint64 pageNumber, qint64 pageSize,
                                      QString storeUid, QString tenantUid) {
        return s->listWarehouseStockHistory(std::move(search), pageNumber, pageSize, std::move(storeUid),
                                            std::move(tenantUid));
    };
    b.listProductStockHistory = [s](WarehouseProductStockLogSearch search, qint64 pageNumber, qint64 pageSize,
                                    QString productUid, QString storeUid, QString tenantUid, QString warehouseUid) {
        return s->listProductStockHistory(std::move(search), pageNumber, pageSize, std::move(productUid),
                                          std::move(storeUid), std::move(tenantUid), std::move(warehouseUid));
    };
    b.getOrder = [o](QString orderUid, QString storeUid, QString tenantUid) {
        return o->getOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.getInternalPurchaseOrderDetails = [i](QString uid, QString organizationUid, QString tenantUid) {
        return i->getInternalPurchaseOrderDetails(std::move(uid), std::move(organizationUid), std::move(tenantUid));
    };
    b.getStoreDetails = [st](QString storeUid, QString tenantUid) {
        return st->getStoreDetails(std::move(storeUid), std::move(tenantUid));
    };
    return b;
}

namespace {

WarehouseHistoryFilter warehouseHistoryTodayFilter(const QString& warehouseUid)
{
    // The clock is read once, so both bounds fall on the same day even when midnight passes in
    // between.
    const QDateTime now = localNow();
    WarehouseHistoryFilter f;
    f.fromDate = startOfDate(now);
    f.toDate = endOfDate(now);
    f.warehouseUids = {warehouseUid};
    return f;
}

// Noon stands for the picked day because daylight saving changes can skip or repeat times around
// midnight in some zones, which would make a midnight value ambiguous.
QDateTime warehouseHistoryNoonOf(QDate day) { return QDateTime(day, QTime(12, 0), localTimeZone()); }

} // namespace

// The base class is initialised before the members, so the filter is built from warehouseUid while
// it is still intact; only afterwards is the string moved into m_warehouseUid.
WarehouseHistoryCubit::WarehouseHistoryCubit(WarehouseHistoryBackend backend, QString storeUid, TallyraUser user,
                                             QString warehouseUid)
    : PaginationSearchCubit(warehouseHistoryTodayFilter(warehouseUid)), m_backend(std::move(backend)),
      m_storeUid(std::move(storeUid)), m_user(std::move(user)), m_warehouseUid(std::move(warehouseUid))
{}

std::shared_ptr<WarehouseHistoryCubit> WarehouseHistoryCubit::create(WarehouseHistoryBackend backend, QString storeUid,
                                                                     TallyraUser user, QString warehouseUid)
{
    return std::make_shared<WarehouseHistoryCubit>(std::move(backend), std::move(storeUid), std::move(user),
                                                   std::move(warehouseUid));
}

// Changes the filter without reading. The new bound takes effect with the next read, unlike a
// change of product or transaction type, which reads at once.
void WarehouseHistoryCubit::onFromDateChanged(QDate day)
{
    WarehouseHistoryState next = state();
    next.filter.fromDate = startOfDate(warehouseHistoryNoonOf(day));
    emit(std::move(next));
}

void WarehouseHistoryCubit::onToDateChanged(QDate day)
{
    WarehouseHistoryState next = state();
    // The end of the picked day is used, so movements on that day itself are included.
    next.filter.toDate = endOfDate(warehouseHistoryNoonOf(day));
    emit(std::move(next));
}

// Switches between the product log and, with nullopt, the warehouse-wide log, then reads from the
// first page.
QCoro::Task<void> WarehouseHistoryCubit::onProductChanged(std::optional<Product> product)
{
    auto self = selfPtr(this);
    WarehouseHistoryState next = state();
    next.filter.product = std::move(product);
    // The product search does not carry transaction types, so a type left over here would still be
    // reported as selected without narrowing the rows.
    next.filter.transactionTypes.clear();
    // The new filter has to be in the state before the read starts, since fetchQuery takes it from
    // there.
    emit(std::move(next));
    auto read = onFetchFirstPage();
    co_await std::move(read);
}

QCoro::Task<void> WarehouseHistoryCubit::onTransactionTypeChanged(std::optional<TransactionTypeENUM> type)
{
    auto self = selfPtr(this);
    WarehouseHistoryState next = state();
    // No type becomes an empty list, which selectedTransactionType reports as no selection.
    next.filter.transactionTypes = type ? QList<TransactionTypeENUM>{*type} : QList<TransactionTypeENUM>{};
    emit(std::move(next));
    auto read = onFetchFirstPage();
    co_await std::move(read);
}

QCoro::Task<WarehouseHistoryListResponse> WarehouseHistoryCubit::fetchQuery(qint64 pageNumber, std::optional<QString>)
{
    auto self = selfPtr(this);
    // A copy, so that a possible second read below uses the same filter even if the state changes
    // during the first.
    const WarehouseHistoryFilter filter = state().filter;
    auto first = readPage(filter, pageNumber);
    WarehouseHistoryListResponse page = co_await std::move(first);
    // A page past the end of a result that shrank (Update with other dates): the last page
    // instead, so that the table does not claim that nothing moved.
    if (page.items.isEmpty() && pageNumber > 1 && page.paging.totalCount > 0 && page.paging.pageSize > 0) {
        // Rounds up: 41 rows at 20 per page give (41 + 19) / 20 = 3, and 40 rows give 59 / 20 = 2.
        // The page size is the one the answer reports, checked above to be positive before
        // dividing by it.
        const qint64 last = (page.paging.totalCount + page.paging.pageSize - 1) / page.paging.pageSize;
        // Reads again only when the last page lies before the requested one. Asking for page 5 of
        // 3 reads page 3; an empty page within the range is returned as it is. There is at most
        // one second read.
        if (last < pageNumber) {
            auto again = readPage(filter, last);
            page = co_await std::move(again);
        }
    }
    co_return page;
}

// The single place that chooses the log, so the first read and the fallback read in fetchQuery go
// the same way.
QCoro::Task<WarehouseHistoryListResponse> WarehouseHistoryCubit::readPage(WarehouseHistoryFilter filter,
                                                                          qint64 pageNumber)
{
    auto self = selfPtr(this);
    if (filter.hasProductFilter()) {
        auto read = fetchProductStockLogs(std::move(filter), pageNumber);
        co_return co_await std::move(read);
    }
    auto read = fetchWarehouseStockLogs(std::move(filter), pageNumber);
    co_return co_await std::move(read);
}

QCoro::Task<WarehouseHistoryListResponse> WarehouseHistoryCubit::fetchWarehouseStockLogs(WarehouseHistoryFilter filter,
                                                                                         qint64 pageNumber)
{
    auto self = selfPtr(this);
    auto call = m_backend.listWarehouseStockHistory(filter.toWarehouseSearch(), pageNumber, state().pageSize,
                                                    m_storeUid, m_user.tenantUid);
    const WarehouseStockLogListResponse page = co_await std::move(call);
    co_return WarehouseHistoryListResponse::fromWarehouseStockLogListResponse(page);
}

// Requires filter.product to be set; readPage comes here only after hasProductFilter.
QCoro::Task<WarehouseHistoryListResponse> WarehouseHistoryCubit::fetchProductStockLogs(WarehouseHistoryFilter filter,
                                                                                       qint64 pageNumber)
{
    auto self = selfPtr(this);
    // Refers into the filter parameter, which lives in the coroutine frame, so product.name is
    // still valid after the co_await.
    const Product& product = *filter.product;
    // The warehouse is the one the cubit was created for, not the list in the filter.
    auto call = m_backend.listProductStockHistory(filter.toProductSearch(), pageNumber, state().pageSize,
                                                  product.productUid, m_storeUid, m_user.tenantUid, m_warehouseUid);
    const WarehouseProductStockLogListResponse page = co_await std::move(call);
    co_return WarehouseHistoryListResponse::fromWarehouseProductStockLogListResponse(product.name, page);
}

WarehouseHistoryReferenceCubit::WarehouseHistoryReferenceCubit(WarehouseHistoryBackend backend, TallyraUser user)
    : Cubit(WarehouseHistoryReferenceState{}), m_backend(std::move(backend)), m_user(std::move(user))
{}

std::shared_ptr<WarehouseHistoryReferenceCubit> WarehouseHistoryReferenceCubit::create(WarehouseHistoryBackend backend,
                                                                                       TallyraUser user)
{
    return std::make_shared<WarehouseHistoryReferenceCubit>(std::move(backend), std::move(user));
}

// Emits progress first, then either the order or the error message.
QCoro::Task<void> WarehouseHistoryReferenceCubit::onFetchOrderReference(StockLogSalesOrderReference reference)
{
    auto self = selfPtr(this);
    emit({AsyncData<FetchedReferenceData>::inProgress()});
    std::exception_ptr failure;
    try {
        auto call = m_backend.getOrder(reference.orderUid, reference.storeUid, m_user.tenantUid);
        Order order = co_await std::move(call);
        emit({AsyncData<FetchedReferenceData>::complete(FetchedOrderReference{std::move(order)})});
        // Leaves before the failed state below, which would otherwise replace the result.
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    emit({AsyncData<FetchedReferenceData>::failed(exceptionMessage(failure))});
}

// Reads the order first, because it names the sending and receiving stores, then the two stores
// one after the other. The result is emitted only when all three have arrived; if one read fails,
// the state becomes failed with no partial data.
QCoro::Task<void>
WarehouseHistoryReferenceCubit::onFetchInternalPurchaseOrderReference(StockLogInternalPurchaseOrderReference reference)
{
    auto self = selfPtr(this);
    emit({AsyncData<FetchedReferenceData>::inProgress()});
    std::exception_ptr failure;
    try {
        // The organization comes from the device's store. Its absence is thrown inside the try, so
        // it reaches the state as a failure like any failed read.
        const DeviceManager& device = DeviceManager::instance();
        if (!device.hasDeviceInfo())
            throw std::runtime_error("no device context");
        const QString organizationUid = device.deviceInfo().storeInfo.organizationUid;
        auto readOrder = m_backend.getInternalPurchaseOrderDetails(reference.internalPurchaseOrderUid, organizationUid,
                                                                   m_user.tenantUid);
        InternalPurchaseOrder order = co_await std::move(readOrder);
        auto readSending = m_backend.getStoreDetails(order.sendingStoreUid, m_user.tenantUid);
        Store sending = co_await std::move(readSending);
        auto readReceiving = m_backend.getStoreDetails(order.receivingStoreUid, m_user.tenantUid);
        Store receiving = co_await std::move(readReceiving);
        // The order is moved only here, after both store uids have been read from it.
        emit({AsyncData<FetchedReferenceData>::complete(
            FetchedInternalPurchaseOrderReference{std::move(order), std::move(sending), std::move(receiving)})});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    emit({AsyncData<FetchedReferenceData>::failed(exceptionMessage(failure))});
}

// Back to idle, so the state no longer holds an earlier document or error.
void WarehouseHistoryReferenceCubit::onResetFetchReferenceState() { emit({AsyncData<FetchedReferenceData>::idle()}); }

} // namespace tallyra
