/*
 * Reads the timeline of a serial number page by page and decides which document an entry leads to.
 * A submitted search puts its filter into the state, the base class gets its pages from
 * fetchQuery, and both fetches and silent re-reads go through readTimeline. They share m_reads: a
 * fetch, a re-read or a cleared search raises it, so a re-read that was overtaken drops its
 * answer. fetchQuery instead compares the filter before and after the wait and reads again when it
 * changed.
 */
#include "backoffice/report/serial_history/serial_history_cubit.h"

#include "core/extensions/date_time_extensions.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/service_repository.h"

namespace tallyra {

std::optional<SerialHistoryRecord> serialHistoryRecordOf(const SerialTimelineEntry& entry,
                                                         const QSet<QString>& openServiceOrderUids)
{
    // The order of the checks ranks the documents: case, sale, return to supplier, goods receipt.
    // One with an empty uid is passed over, so an entry whose case has no uid but whose sale has
    // "s1" opens the sale.
    if (entry.serviceOrder && !entry.serviceOrder->serviceOrderUid.isEmpty()) {
        if (openServiceOrderUids.contains(entry.serviceOrder->serviceOrderUid))
            return std::nullopt;
        return SerialHistoryServiceOrderRecord{entry.serviceOrder->serviceOrderUid};
    }
    if (entry.salesOrder && !entry.salesOrder->orderUid.isEmpty())
        return SerialHistorySalesOrderRecord{entry.salesOrder->orderUid};
    if (entry.rmaOrder && !entry.rmaOrder->rmaOrderUid.isEmpty())
        return SerialHistoryRmaOrderRecord{entry.rmaOrder->rmaOrderUid};
    if (entry.receivement && !entry.receivement->receivementUid.isEmpty() && !entry.store.storeUid.isEmpty())
        return SerialHistoryReceivementRecord{entry.receivement->receivementUid, entry.store.storeUid};
    return std::nullopt;
}

std::optional<SerialTimelineProduct> serialHistoryNamedProduct(const QList<SerialTimelineEntry>& entries,
                                                               const QString& productUid)
{
    // Without this check an empty uid would match a product that has no uid either and return it
    // as the one looked for.
    if (productUid.isEmpty())
        return std::nullopt;
    for (const SerialTimelineEntry& e : entries)
        if (e.product && e.product->productUid == productUid && !e.product->name.isEmpty())
            return e.product;
    return std::nullopt;
}

QString formatSerialHistoryOccurredAt(const api::DateTime& instant, const QLocale& locale, const QTimeZone& zone)
{
    // Date and time are both taken from the converted value: 23:30 UTC on the 1st reads 00:30 on
    // the 2nd in a zone one hour ahead. An invalid zone falls back to the system's.
    const QDateTime wall = instant.toQDateTime().toTimeZone(zone.isValid() ? zone : QTimeZone::systemTimeZone());
    const TimeOfDay time{wall.time().hour(), wall.time().minute()};
    return locale.toString(wall.date(), QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ")
        + TimeOfDayX::toTimeString(time);
}

SerialHistoryBackend SerialHistoryBackend::of(const ServiceRepository& service, const OrderRepository& orders,
                                              const ReceivementRepository& receivements,
                                              const PurchaseRepository& purchases)
{
    const ServiceRepository* s = &service;
    const OrderRepository* o = &orders;
    const ReceivementRepository* r = &receivements;
    const PurchaseRepository* p = &purchases;
    SerialHistoryBackend b;
    // These functions are not coroutines themselves; they pass on the repository's task, so
    // nothing of the closure is needed once they return.
    b.getSerialNumberTimeline = [s](QString productUid, QString serial, QString tenantUid, qint64 pageNumber,
                                    qint64 pageSize) {
        return s->getSerialNumberTimeline(std::move(productUid), std::move(serial), std::move(tenantUid), pageNumber,
                                          pageSize);
    };
    b.getOrderByOrderUid = [o](QString orderUid, QString tenantUid) {
        return o->getOrderByOrderUid(std::move(orderUid), std::move(tenantUid));
    };
    b.getReceivement = [r](QString receivementUid, QString storeUid, QString tenantUid) {
        return r->getReceivement(std::move(receivementUid), std::move(storeUid), std::move(tenantUid));
    };
    b.getPurchaseOrder = [p](QString purchaseOrderUid, QString storeUid, QString tenantUid) {
        return p->getPurchaseOrder(std::move(purchaseOrderUid), std::move(storeUid), std::move(tenantUid));
    };
    return b;
}

SerialHistoryCubit::SerialHistoryCubit(SerialHistoryFilter filter, SerialHistoryBackend backend, TallyraUser user,
                                       QSet<QString> openServiceOrderUids)
    : PaginationSearchCubit(std::move(filter)), m_backend(std::move(backend)), m_user(std::move(user)),
      m_openServiceOrderUids(std::move(openServiceOrderUids))
{}

std::shared_ptr<SerialHistoryCubit> SerialHistoryCubit::create(SerialHistoryFilter filter, SerialHistoryBackend backend,
                                                               TallyraUser user, QSet<QString> openServiceOrderUids)
{
    // The constructor takes the filter as it is. Trimming here makes a serial of blanks an empty
    // one, which reads nothing.
    filter.serial = filter.serial.trimmed();
    return std::make_shared<SerialHistoryCubit>(std::move(filter), std::move(backend), std::move(user),
                                                std::move(openServiceOrderUids));
}

QCoro::Task<void> SerialHistoryCubit::onSetPageSize(int rows)
{
    auto self = selfPtr(this);
    // Set before the wait, so a search submitted while the base class is still busy already asks
    // for its first page.
    m_pageSizeKnown = true;
    co_await PaginationSearchCubit::onSetPageSize(rows);
}

QCoro::Task<SerialTimelineListResponse> SerialHistoryCubit::readTimeline(SerialHistoryFilter filter, qint64 pageNumber)
{
    // No serial means an empty page without a call to the backend; fetchQuery relies on this when
    // the serial is cleared during a read.
    if (filter.serial.isEmpty())
        co_return SerialTimelineListResponse{{{}, AppPaging::empty()}};
    auto self = selfPtr(this);
    auto call = m_backend.getSerialNumberTimeline(filter.product ? filter.product->productUid : QString(),
                                                  filter.serial, m_user.tenantUid, pageNumber, state().pageSize);
    co_return co_await std::move(call);
}

QCoro::Task<SerialTimelineListResponse> SerialHistoryCubit::fetchQuery(qint64 pageNumber, std::optional<QString>)
{
    auto self = selfPtr(this);
    ++m_reads;
    SerialHistoryFilter filter = state().filter;
    qint64 page = pageNumber;
    for (;;) {
        std::exception_ptr failure;
        std::optional<SerialTimelineListResponse> answer;
        try {
            auto read = readTimeline(filter, page);
            answer = co_await std::move(read);
        } catch (...) {
            // Kept and judged after the filter check, so the error of an outdated search is
            // dropped just like its answer.
            failure = std::current_exception();
        }
        // A filter changed while the read ran: the answer for the old one is never shown.
        if (!(state().filter == filter)) {
            filter = state().filter;
            // The old page number means nothing for the new filter: if "B2" is submitted while
            // page 3 of "A1" is read, the loop goes on with page 1 of "B2".
            page = 1;
            continue;
        }
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*answer);
    }
}

QCoro::Task<void> SerialHistoryCubit::onSearchSubmitted(std::optional<SerialTimelineProduct> product, QString text)
{
    auto self = selfPtr(this);
    SerialHistoryFilter filter{text.trimmed(), std::move(product)};
    if (filter.serial.isEmpty()) {
        // Makes a re-read still under way drop its answer, which would otherwise bring rows back
        // after the search was cleared.
        ++m_reads;
        SerialHistoryState next = state();
        next.filter = std::move(filter);
        // A running fetch stays in progress: its loop sees the empty serial and ends with an empty
        // page by itself.
        if (!next.itemList.isInProgress())
            next.itemList = AsyncData<SerialTimelineListResponse>::idle();
        emit(std::move(next));
        co_return;
    }
    SerialHistoryState next = state();
    next.filter = std::move(filter);
    emit(std::move(next));
    // Until the table has reported its page size the filter is just stored, and the first read
    // waits for onSetPageSize.
    if (m_pageSizeKnown)
        co_await onFetchInitialPage();
}

QCoro::Task<std::optional<QString>> SerialHistoryCubit::onCurrentPageReread()
{
    const SerialTimelineListResponse* page = state().page();
    // Without a page there is nothing to replace, and a fetch in progress brings fresh rows
    // anyway.
    if (!page || state().itemList.isInProgress())
        co_return std::nullopt;
    auto self = selfPtr(this);
    const quint64 mine = ++m_reads;
    const qint64 pageNumber = page->paging.pageNumber;
    std::exception_ptr failure;
    std::optional<SerialTimelineListResponse> answer;
    try {
        auto read = readTimeline(state().filter, pageNumber);
        answer = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    // If mine is 5 and a fetch has begun meanwhile, m_reads is 6. The newer read decides what is
    // shown, so neither this answer nor its failure is used.
    if (m_reads != mine)
        co_return std::nullopt;
    if (failure)
        co_return exceptionMessage(failure);
    // Starts from the state after the wait, so other changes made in the meantime are kept.
    SerialHistoryState next = state();
    next.itemList = AsyncData<SerialTimelineListResponse>::complete(std::move(*answer));
    emit(std::move(next));
    co_return std::nullopt;
}

QCoro::Task<AsyncData<Order>> SerialHistoryCubit::onSaleRead(QString orderUid)
{
    auto self = selfPtr(this);
    // The lambda holds a bare this, which self keeps alive until the read ends. The result is an
    // AsyncData: callers check isComplete and data before use and take the banner's text from
    // error.
    auto read =
        AsyncData<Order>::guard([this, orderUid] { return m_backend.getOrderByOrderUid(orderUid, m_user.tenantUid); });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<Receivement>> SerialHistoryCubit::onReceivementRead(QString receivementUid, QString storeUid)
{
    auto self = selfPtr(this);
    auto read = AsyncData<Receivement>::guard([this, receivementUid, storeUid] {
        return m_backend.getReceivement(receivementUid, storeUid, m_user.tenantUid);
    });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<PurchaseOrder>> SerialHistoryCubit::onPurchaseOrderRead(QString purchaseOrderUid,
                                                                              QString storeUid)
{
    auto self = selfPtr(this);
    auto read = AsyncData<PurchaseOrder>::guard([this, purchaseOrderUid, storeUid] {
        return m_backend.getPurchaseOrder(purchaseOrderUid, storeUid, m_user.tenantUid);
    });
    co_return co_await std::move(read);
}

} // namespace tallyra
