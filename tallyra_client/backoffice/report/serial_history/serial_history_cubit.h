#pragma once

#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/service/serial_timeline.h"
#include "data/models/tallyra_user.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"

namespace tallyra {

class OrderRepository;
class PurchaseRepository;
class ReceivementRepository;
class ServiceRepository;

// What the serial history searches for: the trimmed serial (empty: nothing) and the product it is
// narrowed to, if any.
struct SerialHistoryFilter {
    QString serial;
    std::optional<SerialTimelineProduct> product;

    bool operator==(const SerialHistoryFilter&) const = default;
};

// The documents an entry of the history opens.
struct SerialHistoryServiceOrderRecord {
    QString serviceOrderUid;
    bool operator==(const SerialHistoryServiceOrderRecord&) const = default;
};
struct SerialHistorySalesOrderRecord {
    QString orderUid;
    bool operator==(const SerialHistorySalesOrderRecord&) const = default;
};
struct SerialHistoryRmaOrderRecord {
    QString rmaOrderUid;
    bool operator==(const SerialHistoryRmaOrderRecord&) const = default;
};
struct SerialHistoryReceivementRecord {
    QString receivementUid;
    QString storeUid;
    bool operator==(const SerialHistoryReceivementRecord&) const = default;
};
using SerialHistoryRecord = std::variant<SerialHistoryServiceOrderRecord, SerialHistorySalesOrderRecord,
                                         SerialHistoryRmaOrderRecord, SerialHistoryReceivementRecord>;

// The document an entry opens; none for a case already open in another dialog (even when the
// entry has a sale too), for a goods receipt without a store, and for entries without a document.
std::optional<SerialHistoryRecord> serialHistoryRecordOf(const SerialTimelineEntry& entry,
                                                         const QSet<QString>& openServiceOrderUids);
// The first product of the entries with that uid that carries a name.
std::optional<SerialTimelineProduct> serialHistoryNamedProduct(const QList<SerialTimelineEntry>& entries,
                                                               const QString& productUid);
// "dd.MM.yyyy, HH:mm" on the wall clock of the zone.
QString formatSerialHistoryOccurredAt(const api::DateTime& instant, const QLocale& locale, const QTimeZone& zone);

// The reads of the serial history; the repositories' by default, fakes in tests.
struct SerialHistoryBackend {
    // An empty product uid is sent as none.
    std::function<QCoro::Task<SerialTimelineListResponse>(QString productUid, QString serial, QString tenantUid,
                                                          qint64 pageNumber, qint64 pageSize)>
        getSerialNumberTimeline;
    std::function<QCoro::Task<Order>(QString orderUid, QString tenantUid)> getOrderByOrderUid;
    std::function<QCoro::Task<Receivement>(QString receivementUid, QString storeUid, QString tenantUid)> getReceivement;
    std::function<QCoro::Task<PurchaseOrder>(QString purchaseOrderUid, QString storeUid, QString tenantUid)>
        getPurchaseOrder;

    // The repositories outlive the backend (the root context holds them).
    static SerialHistoryBackend of(const ServiceRepository& service, const OrderRepository& orders,
                                   const ReceivementRepository& receivements, const PurchaseRepository& purchases);
};

using SerialHistoryState = PaginationSearchState<SerialTimelineEntry, SerialTimelineListResponse, SerialHistoryFilter>;

// The history of one serial number page by page, and the reads of the documents behind its
// entries. Nothing is read before the table has told its page size.
class SerialHistoryCubit final
    : public PaginationSearchCubit<SerialTimelineEntry, SerialTimelineListResponse, SerialHistoryFilter> {
public:
    static std::shared_ptr<SerialHistoryCubit> create(SerialHistoryFilter filter, SerialHistoryBackend backend,
                                                      TallyraUser user, QSet<QString> openServiceOrderUids);
    SerialHistoryCubit(SerialHistoryFilter filter, SerialHistoryBackend backend, TallyraUser user,
                       QSet<QString> openServiceOrderUids);

    // The case dialogs open when the history was made.
    const QSet<QString>& openServiceOrderUids() const { return m_openServiceOrderUids; }
    bool pageSizeKnown() const { return m_pageSizeKnown; }

    QCoro::Task<void> onSetPageSize(int rows);
    QCoro::Task<void> onSearchSubmitted(std::optional<SerialTimelineProduct> product, QString text);
    // Reads the page shown again without a progress state; the failure's text, none otherwise.
    QCoro::Task<std::optional<QString>> onCurrentPageReread();

    QCoro::Task<AsyncData<Order>> onSaleRead(QString orderUid);
    QCoro::Task<AsyncData<Receivement>> onReceivementRead(QString receivementUid, QString storeUid);
    QCoro::Task<AsyncData<PurchaseOrder>> onPurchaseOrderRead(QString purchaseOrderUid, QString storeUid);

protected:
    QCoro::Task<SerialTimelineListResponse> fetchQuery(qint64 pageNumber, std::optional<QString> query) override;

private:
    QCoro::Task<SerialTimelineListResponse> readTimeline(SerialHistoryFilter filter, qint64 pageNumber);

    SerialHistoryBackend m_backend;
    TallyraUser m_user;
    QSet<QString> m_openServiceOrderUids;
    bool m_pageSizeKnown = false;
    quint64 m_reads = 0;
};

} // namespace tallyra
