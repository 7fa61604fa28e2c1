/*
 * Answers the reads of both history cubits from scripted queues and keeps the arguments for the
 * tests to compare. backend() on either fake returns callbacks that note a call and hand the
 * matching queue to historyAnswer(). The note is made before the answer is awaited, so a read that
 * is held back or refused still counts. The callbacks point into the fake, which must therefore
 * outlive the cubit built on them. The builders at the end make pages, rows and a user with fixed
 * ids that the tests expect to see again.
 */
#pragma once
// Fake reads of the history reports: each call is recorded and answered from a queue, at once or
// when the test opens the answer's gate.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "backoffice/report/serial_history/serial_history_cubit.h"
#include "backoffice/report/warehouse_history/warehouse_history_cubit.h"
#include "core/diagnostics/exception_message.h"
#include "core/state/completer.h"
#include "data/models/stock/warehouse_product_stock_log.h"
#include "data/models/stock/warehouse_product_stock_log_search.h"
#include "data/models/stock/warehouse_stock_log.h"
#include "data/models/stock/warehouse_stock_log_search.h"

namespace tallyra::test {

// A refusal whose text the user sees.
class HistoryRefusal : public std::runtime_error, public UserFacingFailure {
public:
    // what() gives the fixed word "refused", and the text is given only by userMessage(). A test
    // that finds its own text in the state thus knows that the user message was used.
    explicit HistoryRefusal(QString text) : std::runtime_error("refused"), m_text(std::move(text)) {}
    std::optional<QString> userMessage() const override { return m_text; }

private:
    QString m_text;
};

// Holds either a value or a failure; if both are set, the failure wins. The member order lets a
// test write {page, std::nullopt, gate}.
template <class T>
struct HistoryAnswer {
    std::optional<T> value;
    // A refusal with this text.
    std::optional<QString> failure{};
    // A copy of the test's gate. Completing the object in the test is what releases the read
    // waiting here.
    std::optional<Completer<bool>> gate{};
};

template <class T>
QCoro::Task<T> historyAnswer(QList<HistoryAnswer<T>>& queue)
{
    // A read that no test scripted ends in a plain runtime_error, which carries no user message
    // and so differs from a HistoryRefusal.
    if (queue.isEmpty())
        throw std::runtime_error("no answer scripted");
    // Taken off the queue before the wait, so a second read made while this one is held gets the
    // next answer and may finish first.
    HistoryAnswer<T> a = queue.takeFirst();
    if (a.gate)
        co_await *a.gate;
    // Checked after the gate, so a refusal can arrive late too.
    if (a.failure)
        throw HistoryRefusal(*a.failure);
    // An answer without a failure must have a value, because it is dereferenced unchecked.
    co_return *a.value;
}

struct SerialTimelineCall {
    QString productUid;
    QString serial;
    QString tenantUid;
    qint64 pageNumber = 0;
    qint64 pageSize = 0;
};

class FakeSerialHistoryReads {
public:
    QList<SerialTimelineCall> timelineCalls;
    // Document reads in call order, as a name followed by the ids, so that one comparison checks
    // both order and arguments.
    QStringList calls;
    QList<HistoryAnswer<SerialTimelineListResponse>> timelines;
    QList<HistoryAnswer<Order>> orders;
    QList<HistoryAnswer<Receivement>> receivements;
    QList<HistoryAnswer<PurchaseOrder>> purchaseOrders;

    SerialHistoryBackend backend()
    {
        SerialHistoryBackend b;
        b.getSerialNumberTimeline = [this](QString productUid, QString serial, QString tenantUid, qint64 page,
                                           qint64 size) {
            timelineCalls.append({productUid, serial, tenantUid, page, size});
            return historyAnswer(timelines);
        };
        // The unnamed last argument is not recorded, here and in the callbacks below, so tests
        // cannot check it.
        b.getOrderByOrderUid = [this](QString orderUid, QString) {
            calls << QStringLiteral("order ") + orderUid;
            return historyAnswer(orders);
        };
        b.getReceivement = [this](QString uid, QString storeUid, QString) {
            calls << QStringLiteral("receivement ") + uid + u' ' + storeUid;
            return historyAnswer(receivements);
        };
        b.getPurchaseOrder = [this](QString uid, QString storeUid, QString) {
            calls << QStringLiteral("purchaseOrder ") + uid + u' ' + storeUid;
            return historyAnswer(purchaseOrders);
        };
        return b;
    }
};

// kind tells which of the two searches is set; the other is nullopt. A warehouse read leaves
// productUid and warehouseUid empty, as its warehouses are inside the search.
struct StockLogCall {
    QString kind;
    std::optional<WarehouseStockLogSearch> warehouseSearch;
    std::optional<WarehouseProductStockLogSearch> productSearch;
    qint64 pageNumber = 0;
    qint64 pageSize = 0;
    QString productUid;
    QString storeUid;
    QString warehouseUid;
};

class FakeWarehouseHistoryReads {
public:
    QList<StockLogCall> logCalls;
    QStringList calls;
    QList<HistoryAnswer<WarehouseStockLogListResponse>> warehouseLogs;
    QList<HistoryAnswer<WarehouseProductStockLogListResponse>> productLogs;
    QList<HistoryAnswer<Order>> orders;
    QList<HistoryAnswer<InternalPurchaseOrder>> internalOrders;
    // Shared by the sending and the receiving store, so answers must be queued in the order in
    // which the stores are read.
    QList<HistoryAnswer<Store>> stores;

    WarehouseHistoryBackend backend()
    {
        WarehouseHistoryBackend b;
        b.listWarehouseStockHistory = [this](WarehouseStockLogSearch search, qint64 page, qint64 size, QString storeUid,
                                             QString) {
            logCalls.append(
                {QStringLiteral("warehouse"), search, std::nullopt, page, size, QString(), storeUid, QString()});
            return historyAnswer(warehouseLogs);
        };
        b.listProductStockHistory = [this](WarehouseProductStockLogSearch search, qint64 page, qint64 size,
                                           QString productUid, QString storeUid, QString, QString warehouseUid) {
            logCalls.append(
                {QStringLiteral("product"), std::nullopt, search, page, size, productUid, storeUid, warehouseUid});
            return historyAnswer(productLogs);
        };
        b.getOrder = [this](QString orderUid, QString storeUid, QString) {
            calls << QStringLiteral("order ") + orderUid + u' ' + storeUid;
            return historyAnswer(orders);
        };
        b.getInternalPurchaseOrderDetails = [this](QString uid, QString organizationUid, QString) {
            calls << QStringLiteral("internal ") + uid + u' ' + organizationUid;
            return historyAnswer(internalOrders);
        };
        b.getStoreDetails = [this](QString storeUid, QString) {
            calls << QStringLiteral("store ") + storeUid;
            return historyAnswer(stores);
        };
        return b;
    }
};

// The arguments run page, size, total, but paging is filled as total, size, page. The total is
// free of the number of entries, so one entry can stand for a list of 30.
inline SerialTimelineListResponse timelinePage(QList<SerialTimelineEntry> entries, qint64 page, qint64 size,
                                               qint64 total)
{
    SerialTimelineListResponse r;
    r.items = std::move(entries);
    r.paging = {total, size, page};
    return r;
}

// The product and the documents are left unset; tests that need them fill them in afterwards.
inline SerialTimelineEntry timelineEntry(const QString& title)
{
    SerialTimelineEntry e;
    e.title = title;
    e.store = {QStringLiteral("store-a"), QStringLiteral("Storgata")};
    return e;
}

// Both amounts are in hundredths, so 100 and 500 mean one piece received and five in stock.
inline WarehouseStockLog stockLog(const QString& product, qint64 delta, qint64 quantity)
{
    WarehouseStockLog l;
    l.productName = product;
    l.quantityDelta = delta;
    l.quantityNew = quantity;
    l.transactionType = TransactionTypeENUM::receive;
    l.tenantUserName = QStringLiteral("Kari Nordmann");
    return l;
}

// As with timelinePage(), the total is independent of the logs. An empty page with a total of 12
// is how a test plays a page that no longer exists.
inline WarehouseStockLogListResponse stockLogPage(QList<WarehouseStockLog> logs, qint64 page, qint64 size, qint64 total)
{
    WarehouseStockLogListResponse r;
    r.items = std::move(logs);
    r.paging = {total, size, page};
    return r;
}

// The tenant uid set here is the one expected in the recorded timeline calls.
inline TallyraUser historyUser()
{
    TallyraUser u;
    u.username = QStringLiteral("kari");
    u.tenantUid = QStringLiteral("tenant-h");
    u.storeUid = QStringLiteral("store-a");
    return u;
}

} // namespace tallyra::test
