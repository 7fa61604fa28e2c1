#include "standin/areas/stock_reservations.h"

#include <QMap>
#include <utility>

#include "standin/areas/orders.h"
#include "standin/store.h"

namespace tallyra::standin {

namespace {

// Rows: order line uid -> {"productUid", "warehouseUid", "quantity"}: what the line holds booked.
const QString kStockReservationBookings = QStringLiteral("stockReservationBookings");
// Rows: "product/warehouse" -> the stock row.
const QString kReservationStock = QStringLiteral("stock");

struct Held {
    QString productUid;
    QString warehouseUid;
    QString productName;
    QString productSku;
    qint64 quantity = 0;
    bool operator==(const Held& o) const
    {
        return productUid == o.productUid && warehouseUid == o.warehouseUid && quantity == o.quantity;
    }
};

QString reservationText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

qint64 reservationNumber(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// What every open line reserved on stock holds: a stock product's reserved quantity in its warehouse.
QMap<QString, Held> heldByLines(const Table& orders)
{
    QMap<QString, Held> out;
    for (const auto& [uid, order] : orders.rows()) {
        const QString state = reservationText(order, "orderState");
        if (state == u"CANCELED" || reservationText(order, "type") == u"OFFER")
            continue;
        const auto items = order.find("items");
        if (items == order.end() || !items->is_array())
            continue;
        for (const Json& line : *items) {
            if (reservationText(line, "reservationType") != u"WAREHOUSE"
                || reservationText(line, "productType") != u"STOCK")
                continue;
            const qint64 quantity = reservationNumber(line, "quantityReserved");
            const QString warehouseUid = reservationText(line, "warehouseUid");
            if (quantity <= 0 || warehouseUid.isEmpty())
                continue;
            out.insert(reservationText(line, "orderItemUid"),
                       Held{reservationText(line, "productUid"), warehouseUid, reservationText(line, "name"),
                            reservationText(line, "sku"), quantity});
        }
    }
    return out;
}

Held bookedOf(const Json& row)
{
    return Held{reservationText(row, "productUid"), reservationText(row, "warehouseUid"), QString(), QString(),
                reservationNumber(row, "quantity")};
}

void changeReserved(StandinStore& store, const Held& held, qint64 delta)
{
    Table& stock = store.table(kReservationStock);
    const QString key = held.productUid + u'/' + held.warehouseUid;
    Json row = stock.find(key) ? *stock.find(key)
                               : Json{{"productUid", held.productUid.toStdString()},
                                      {"productName", held.productName.toStdString()},
                                      {"productSku", held.productSku.toStdString()},
                                      {"warehouseUid", held.warehouseUid.toStdString()},
                                      {"quantityStock", 0},
                                      {"quantityReserved", 0},
                                      {"locationLabel", ""}};
    row["quantityReserved"] = reservationNumber(row, "quantityReserved") + delta;
    stock.put(key, std::move(row));
}

} // namespace

void stock_reservations::reconcile(StandinStore& store)
{
    const auto orders = store.tables.constFind(order_figures::kOrders);
    const QMap<QString, Held> wanted = orders == store.tables.constEnd() ? QMap<QString, Held>{} : heldByLines(*orders);
    QMap<QString, Held> booked;
    if (const auto b = store.tables.constFind(kStockReservationBookings); b != store.tables.constEnd())
        for (const auto& [uid, row] : b->rows())
            booked.insert(uid, bookedOf(row));
    if (wanted.isEmpty() && booked.isEmpty())
        return;
    for (auto it = booked.cbegin(); it != booked.cend(); ++it) {
        const auto now = wanted.constFind(it.key());
        if (now != wanted.cend() && *now == *it)
            continue;
        changeReserved(store, *it, -it->quantity);
        store.table(kStockReservationBookings).remove(it.key());
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const auto was = booked.constFind(it.key());
        if (was != booked.cend() && *was == *it)
            continue;
        changeReserved(store, *it, it->quantity);
        store.table(kStockReservationBookings)
            .put(it.key(),
                 Json{{"productUid", it->productUid.toStdString()},
                      {"warehouseUid", it->warehouseUid.toStdString()},
                      {"quantity", it->quantity}});
    }
}

} // namespace tallyra::standin
