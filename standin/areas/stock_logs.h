#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

using api::Json;

struct StandinStore;
struct StandinUser;

// The stock log: every change of a warehouse's stock that the stand-in books writes one entry,
// which the stock history searches read.
namespace stock_logs {

struct Movement {
    QString warehouseUid;
    QString productUid;
    QString productName;
    QString productSku;
    // The wire name ("RECEIVE", "DELIVERY", "MOVE", "RETURN", "SET_STOCK", "ADJUST_STOCK", ...).
    QString transactionType;
    // Hundredths of a unit.
    qint64 quantityDelta = 0;
    qint64 quantityNew = 0;
    qint64 quantityNotAvailable = 0;
    // Minor units.
    qint64 costDelta = 0;
    qint64 costNew = 0;
    // The user who made it; none for a change without one.
    const StandinUser* user = nullptr;
    // The reference details ({"responseType": ..., one reference}); none: no reference.
    Json reference;
    QString serialnumber;
    QDateTime at;
};

// Writes the entry; the store and warehouse names come from the store.
void record(StandinStore& store, const Movement& movement);

// What a unit of the product in the warehouse costs: the stock row's average cost, else (a row
// without one) the cost price of the warehouse's store in the catalogue, else the product's
// purchase price.
qint64 costOf(StandinStore& store, const QString& warehouseUid, const QString& productUid);

// One change of a product's stock in a warehouse, as every area that moves goods books it: the
// stock row (made when missing) takes the movement's quantity; what comes in at a unit cost is
// averaged with what the warehouse holds (a row without a cost starts at it), what leaves keeps the
// row's cost; the log gets the line with the new quantity and cost. Answers the row as changed.
Json bookStock(StandinStore& store, Movement movement, std::optional<qint64> unitCost = std::nullopt);

// One event in a serial number's history (table "serialTimeline", newest last).
struct SerialEvent {
    QString serialnumber;
    QString productUid;
    QString productName;
    QString productSku;
    // The wire kind ("STOCK_RECEIVED", "SOLD", "RMA_SENT", ...) and the line's title.
    QString kind;
    QString title;
    QString storeUid;
    QString storeName;
    // The document behind it under its key ("salesOrder", "receivement", "rmaOrder", "serviceOrder").
    QString documentKey;
    Json document;
    QDateTime at;
};
void recordSerialEvent(StandinStore& store, const SerialEvent& event);

// The reference records of the documents a movement can name.
Json salesOrderReference(const QString& orderNumber, const QString& orderUid, const QString& storeUid,
                         const QString& orderItemUid);
Json receivementReference(const QString& purchaseNumber, const QString& storeUid, const QString& purchaseOrderUid,
                          const QString& receivementUid, const QString& receivementItemUid,
                          const QString& purchaseOrderItemUid = QString());
Json rmaOrderReference(const QString& rmaNumber, const QString& storeUid, const QString& rmaOrderUid,
                       const QString& rmaOrderItemUid);
Json serviceOrderReference(const QString& serviceNumber, const QString& storeUid, const QString& serviceOrderUid,
                           const QString& serviceOrderItemUid);

} // namespace stock_logs

} // namespace tallyra::standin
