/*
 * Keeps the payments, receipts and goods of an order in step. recount() adds up the settlements
 * and, when the order becomes paid in full, makes a receipt, hands out the lines that leave at
 * payment and queues the receipt's tasks. handOut() moves the quantities, books stock and serial
 * numbers and then counts the order's delivery state again. recountReceipt() does the like for a
 * receipt that already exists, and settledSale() builds the receipt of a past sale without
 * touching the store. Orders and lines are changed in place through references, so callers hold
 * the objects that change.
 */
#include "standin/areas/books.h"
#include "standin/money.h"

#include <QSet>
#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/areas/receipt_copies.h"
#include "standin/areas/service_cases.h"
#include "standin/areas/stock_logs.h"
#include "standin/store.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

namespace tallyra::standin {

namespace {

using api::OrderItemResponseSchema;
using api::OrderResponseSchema;
using api::SettlementResponseSchema;

// Rows: "warehouse|product|serial" -> {"productUid", "warehouseUid", "unit"}.
const QString kBooksSerialUnits = QStringLiteral("serialUnits");

// The one test of whether a settlement is money received, shared by the totals, settledSale() and
// cashKept(), so that they agree on what has been paid.
bool booksCounts(const SettlementResponseSchema& s)
{
    // A reserved web payment pays nothing until it is captured.
    return s.state == api::SettlementStateENUM::complete && s.status != api::SettlementStatusENUM::authorized;
}

// Goods that leave the store: stock products and those without stock, not a payment of goods
// handed out elsewhere.
bool booksIsGoods(const OrderItemResponseSchema& line)
{
    return (line.productType == api::ProductTypeENUM::stock || line.productType == api::ProductTypeENUM::noStock)
        && line.reservationType != api::SalesReservationTypeENUM::paymentOnly;
}

// A line reserved for a later hand-out (in a warehouse or on a purchase order).
bool booksHandedOutLater(const OrderItemResponseSchema& line)
{
    // paymentOnly passes this test too, which is why callers ask booksIsGoods() first.
    return line.reservationType != api::SalesReservationTypeENUM::none
        && line.reservationType != api::SalesReservationTypeENUM::swaggerGeneratedUnknown;
}

// The line's own warehouse comes first, then the shop's default. A line with a negative ordered
// quantity is a return and goes to the return warehouse if the shop has one. The result is empty
// when the order's store is unknown.
QString booksWarehouseOf(StandinStore& store, const OrderResponseSchema& order, const OrderItemResponseSchema& line)
{
    if (!line.warehouseUid.isEmpty())
        return line.warehouseUid;
    const StandinShop* shop = store.shop(order.storeUid);
    if (!shop)
        return {};
    return line.quantityOrdered < 0 && !shop->store.defaultReturnWarehouseUid.isEmpty()
        ? shop->store.defaultReturnWarehouseUid
        : shop->store.defaultWarehouseUid;
}

// Sets the order's delivery state from its goods lines. A line is done when everything ordered, or
// everything not credited, is delivered: with 3 ordered and 1 credited, both 2 and 3 delivered
// close it, while 1 leaves it open.
void booksCountDeliveries(OrderResponseSchema& order)
{
    bool any = false;
    bool open = false;
    for (const OrderItemResponseSchema& line : order.items) {
        if (!booksIsGoods(line))
            continue;
        // Compared with zero rather than tested for more, because delivered returns are negative.
        if (line.quantityDelivered != 0)
            any = true;
        if (line.quantityDelivered != line.quantityOrdered - line.quantityCredited
            && line.quantityDelivered != line.quantityOrdered)
            open = true;
    }
    if (order.items.isEmpty())
        return;
    // An order that has lines but no goods among them leaves open false and so counts as complete;
    // an order without lines has kept its state above.
    order.deliveryState = !open ? api::OrderDeliveryStateENUM::complete
        : any                   ? api::OrderDeliveryStateENUM::inProgress
                                : api::OrderDeliveryStateENUM::notStarted;
}

// The receipt's tasks: the fiscal signing, done at once, and the print, which the next task read
// finishes; a failing printer fails the print until it is retried.
void booksGiveTasks(StandinStore& store, const api::ReceiptResponseSchema& r, const QDateTime& now, bool printerFails)
{
    const std::string at = api::DateTime::fromQDateTime(now).toIsoString();
    // The uids are derived from the receipt's: for receipt R the print is "R-task-1" and the
    // signing "R-task-2".
    auto task = [&](const char* type, const char* status, int n) {
        return Json{{"orderReceiptTaskUid", QStringLiteral("%1-task-%2").arg(r.orderReceiptUid).arg(n).toStdString()},
                    {"taskType", type},
                    {"status", status},
                    {"attempts", Json::array()},
                    {"createdAt", at},
                    {"lastModifiedAt", at}};
    };
    receipt_copies::setTasks(store, r.orderReceiptUid,
                             Json::array({task("PRINT_RECEIPT", printerFails ? "FAILED" : "PENDING", 1),
                                          task("FISCAL_SIGN_RECEIPT", "COMPLETE", 2)}));
}

// The lines of the receipt that leave at payment are handed out now.
void booksHandOutAtPayment(StandinStore& store, OrderResponseSchema& order, const QString& receiptUid,
                           const QDateTime& now)
{
    // Picks lines by the receipt's uid, so they must carry it before this runs. The difference is
    // what is still missing: 2 ordered and none delivered hands out 2, a return of -1 hands out
    // -1, and a line already delivered gives 0, which handOut() ignores.
    for (OrderItemResponseSchema& line : order.items)
        if (line.orderReceiptUid == receiptUid && booksIsGoods(line) && !booksHandedOutLater(line))
            books::handOut(store, order, line, line.quantityOrdered - line.quantityDelivered, now);
}

// A receipt of the order's lines and complete settlements that are on none, which go onto it; its
// header from the order. Without either it holds nothing and the order is left as it was.
api::ReceiptResponseSchema booksReceiptOf(OrderResponseSchema& order, const QString& receiptUid)
{
    api::ReceiptResponseSchema r;
    r.orderReceiptUid = receiptUid;
    for (auto& item : order.items)
        if (item.orderReceiptUid.isEmpty())
            r.items.append(item);
    for (auto& s : order.settlements)
        if (s.orderReceiptUid.isEmpty() && s.state == api::SettlementStateENUM::complete)
            r.settlements.append(s);
    if (r.items.isEmpty() && r.settlements.isEmpty())
        return r;
    // Marked only after the copies are taken, since the empty uid is what selects them. The mark
    // also keeps a later receipt from taking the same line or settlement again.
    for (auto& item : order.items)
        if (item.orderReceiptUid.isEmpty())
            item.orderReceiptUid = receiptUid;
    for (auto& s : order.settlements)
        if (s.orderReceiptUid.isEmpty() && s.state == api::SettlementStateENUM::complete)
            s.orderReceiptUid = receiptUid;
    // The copies were made before the mark, so they need the uid as well.
    for (auto& item : r.items)
        item.orderReceiptUid = receiptUid;
    for (auto& s : r.settlements)
        s.orderReceiptUid = receiptUid;
    r.storeUid = order.storeUid;
    r.storeName = order.storeName;
    r.orderUid = order.orderUid;
    r.orderNumber = order.orderNumber;
    r.orderType = order.type;
    r.settleState = api::ReceiptStateENUM::complete;
    r.sellerDisplayName = order.tenantUserDisplayName;
    r.grandTotal = order.orderTotals.grandTotal;
    r.totals = order.orderTotals;
    // Copied as they stand, so countSettlements() has to have run on the order before the receipt
    // is built.
    r.settlementTotals = order.settlementTotals;
    r.address = order.customerAddress;
    r.customerUid = order.customerUid;
    r.customerContact = order.customerContact;
    r.note = order.note;
    return r;
}

bool booksReceiptHolds(const api::ReceiptResponseSchema& r) { return !r.items.isEmpty() || !r.settlements.isEmpty(); }

// A paid line still reserved for a later hand-out can be handed out from now on; the receipt shows
// the lines as they left.
void booksFinishReceipt(OrderResponseSchema& order, api::ReceiptResponseSchema& r)
{
    // The check for an existing entry keeps the deliver action from being listed twice.
    for (auto& line : order.items)
        if (line.orderReceiptUid == r.orderReceiptUid && booksIsGoods(line) && booksHandedOutLater(line)
            && line.quantityReserved != 0 && !line.allowedActions.contains(api::AllowedActionENUM::deliver))
            line.allowedActions.append(api::AllowedActionENUM::deliver);
    // The receipt's lines were copied before the hand-out. They are taken anew from the order,
    // matched by orderItemUid, to show the delivered quantities, the warehouse and the allowed
    // actions.
    for (auto& item : r.items)
        for (const auto& line : order.items)
            if (line.orderItemUid == item.orderItemUid)
                item = line;
    r.deliveryState = order.deliveryState;
}

// A receipt of the order's lines and settlements that are on none; empty when there are none.
QString booksMakeReceipt(StandinStore& store, OrderResponseSchema& order, const QDateTime& now, bool printerFails)
{
    // The number of stored receipts gives both numbers: with 4 in the table, order 1001 gets
    // "receipt-1001-5" and voucher 700005. The new receipt is put into the table only after both
    // are formed.
    Table& receipts = store.table(order_figures::kOrderReceipts);
    api::ReceiptResponseSchema r =
        booksReceiptOf(order, QStringLiteral("receipt-%1-%2").arg(order.orderNumber).arg(receipts.size() + 1));
    if (!booksReceiptHolds(r))
        return {};
    r.voucherNumber = QString::number(700000 + receipts.size() + 1);
    r.orderReceiptState = api::OrderReceiptStateENUM::inProgress;
    r.settledAt = api::DateTime::fromQDateTime(now);
    // The order of steps matters: the hand-out changes the order's lines, booksFinishReceipt()
    // copies them onto the receipt, and only then is the receipt stored.
    booksHandOutAtPayment(store, order, r.orderReceiptUid, now);
    booksFinishReceipt(order, r);
    receipts.put(r.orderReceiptUid, r.toJson());
    booksGiveTasks(store, r, now, printerFails);
    return r.orderReceiptUid;
}

} // namespace

// Adds up the settlements that count, fills the totals and tells whether anything was paid and
// whether it covers what is due. With 10000 due and 12000 paid, remaining is 0 and change is 2000;
// with 4000 paid, remaining is 6000 and the state is in progress.
books::Paid books::countSettlements(qint64 due, const QList<SettlementResponseSchema>& settlements,
                                    api::OrderSettlementTotalsSchema& totals)
{
    Paid paid;
    qint64 sum = 0;
    qint64 prePaid = 0;
    // A pre-payment (or its refund) books itself back into the order under the same uid with this
    // suffix: the pair moves money beside the order and pays none of it.
    const QString kBookedBack = QStringLiteral("-prepayment");
    QSet<QString> bookedBack;
    // A pass of its own, because a settlement's booked-back partner may stand anywhere in the
    // list. Given "p1" of 300 and "p1-prepayment" of -300, both uids are noted: the sum stays 0,
    // the pre-payment total becomes 300 and the order still counts as not started.
    for (const SettlementResponseSchema& s : settlements)
        if (s.settlementCode == u"PREPAYMENT" && s.settlementUid.endsWith(kBookedBack)) {
            bookedBack.insert(s.settlementUid);
            bookedBack.insert(s.settlementUid.chopped(kBookedBack.size()));
        }
    for (const SettlementResponseSchema& s : settlements)
        if (booksCounts(s)) {
            if (s.settlementCode == u"PREPAYMENT")
                prePaid = money::difference(prePaid, s.amount);
            sum = money::sum(sum, s.amount);
            if (!bookedBack.contains(s.settlementUid))
                paid.any = true;
        }
    // A refund has a negative amount due and is covered once the sum is as low: -500 due needs
    // -500 or less. An amount due of 0 is not paid until some settlement counts, since paid.any is
    // required.
    paid.inFull = paid.any && (due >= 0 ? sum >= due : sum <= due);
    totals.totals = sum;
    totals.remaining = paid.inFull ? 0 : money::difference(due, sum);
    // Dividing by 100 with rounding and multiplying back leaves the rest in whole hundreds.
    totals.remainingRounded = money::times(money::timesOverRounded(totals.remaining, 1, 100), 100);
    // Change arises only on a sale; a refund that pays out more than is due shows none.
    totals.change = sum > due && due >= 0 ? money::difference(sum, due) : 0;
    totals.remainingPrePayment = prePaid;
    totals.state = paid.inFull ? api::OrderSettlementTotalsSchemaState::complete
        : paid.any             ? api::OrderSettlementTotalsSchemaState::inProgress
                               : api::OrderSettlementTotalsSchemaState::notStarted;
    return paid;
}

// Brings the order's settle state up to date after its settlements changed. Everything beyond the
// state happens only on the step into complete.
void books::recount(StandinStore& store, OrderResponseSchema& order, const QDateTime& now, bool printerFails)
{
    // Read before the state is overwritten. Without the old value, each recount of a paid order
    // would run the steps that follow payment again.
    const api::OrderSettleStateENUM before = order.settleState;
    const Paid paid = countSettlements(order.orderTotals.grandTotal, order.settlements, order.settlementTotals);
    order.settleState = paid.inFull ? api::OrderSettleStateENUM::complete
        : paid.any                  ? api::OrderSettleStateENUM::inProgress
                                    : api::OrderSettleStateENUM::notStarted;
    if (!paid.inFull || before == api::OrderSettleStateENUM::complete)
        return;
    order.settledAt = api::DateTime::fromQDateTime(now);
    order.lastModifiedAt = *order.settledAt;
    // The service cases the order bills are paid with it.
    service_case_figures::casesFollowSettledOrder(store, order.orderUid, now);
    // A case handed out before its sale was paid: the sale is delivered as it is paid.
    if (service_case_figures::billsHandedOutCase(store, order.orderUid))
        service_case_figures::deliverPaymentOnlyLines(order);
    // A payment into another order's settlement is booked there; it has no goods of its own.
    if (order.type == api::OrderTypeENUM::payment)
        return;
    // This state is set before the receipt is made, and orders of type payment never get here.
    order.orderState = api::OrderOrderStateENUM::complete;
    const QString receiptUid = booksMakeReceipt(store, order, now, printerFails);
    // The order keeps the voucher number of its first receipt; a later receipt does not replace
    // it.
    if (!receiptUid.isEmpty() && order.voucherNumber.isEmpty())
        if (const Json* r = store.table(order_figures::kOrderReceipts).find(receiptUid))
            order.voucherNumber = QString::fromStdString(r->value("voucherNumber", std::string()));
}

// Completes an order that was sold and paid in the past and returns its receipt. It takes no
// store, so it books no stock and queues no tasks; storing the result is up to the caller. The
// lines' quantities are used as they are given.
api::ReceiptResponseSchema books::settledSale(OrderResponseSchema& order, const QString& receiptUid,
                                              const QString& voucherNumber, const QDateTime& settledAt)
{
    bool paidBySettlement = false;
    for (const SettlementResponseSchema& s : order.settlements)
        paidBySettlement = paidBySettlement || booksCounts(s);
    const api::DateTime at = api::DateTime::fromQDateTime(settledAt);
    // A sale without a settlement that counts gets a cash one over the grand total, so that the
    // totals counted below show nothing remaining and no change.
    if (!paidBySettlement) {
        SettlementResponseSchema s;
        s.settlementUid = order.orderUid + QStringLiteral("-settlement");
        s.amount = order.orderTotals.grandTotal;
        s.paymentAmount = s.amount;
        s.paymentCount = 1;
        s.createdAt = at;
        s.lastModifiedAt = at;
        s.settledAt = at;
        s.settlementCode = QStringLiteral("CASH");
        s.settlementName = QStringLiteral("Kontant");
        s.state = api::SettlementStateENUM::complete;
        s.storeUid = order.storeUid;
        s.storeName = order.storeName;
        s.tillUid = order.tillUid;
        s.tenantUserUid = order.tenantUserUid;
        s.tenantUserDisplayName = order.tenantUserDisplayName;
        order.settlements.append(s);
    }
    // Counted after the settlement above is added, and before booksReceiptOf() copies the totals.
    // The returned Paid is not used: the sale is set to complete whatever the sum.
    countSettlements(order.orderTotals.grandTotal, order.settlements, order.settlementTotals);
    order.settleState = api::OrderSettleStateENUM::complete;
    // A time or voucher number the order already has wins over the arguments, and the receipt
    // takes both from the order.
    if (!order.settledAt)
        order.settledAt = at;
    if (order.voucherNumber.isEmpty())
        order.voucherNumber = voucherNumber;
    api::ReceiptResponseSchema r = booksReceiptOf(order, receiptUid);
    // An order whose lines and complete settlements are all on receipts already yields a default
    // receipt with an empty uid.
    if (!booksReceiptHolds(r))
        return {};
    r.voucherNumber = order.voucherNumber;
    r.settledAt = *order.settledAt;
    r.settlementTotals = order.settlementTotals;
    // Printed and signed long ago.
    r.orderReceiptState = api::OrderReceiptStateENUM::complete;
    booksFinishReceipt(order, r);
    return r;
}

// The counterpart of recount() for one existing receipt, measured against the receipt's own grand
// total. The order may be null: then the receipt's state, times and tasks change, but no goods
// move.
void books::recountReceipt(StandinStore& store, api::ReceiptResponseSchema& receipt, OrderResponseSchema* order,
                           const QDateTime& now, bool printerFails)
{
    // As in recount(), the old state limits the tasks and the hand-out to the moment the receipt
    // becomes paid.
    const bool before = receipt.settleState == api::ReceiptStateENUM::complete;
    const Paid paid = countSettlements(receipt.grandTotal, receipt.settlements, receipt.settlementTotals);
    receipt.settleState = paid.inFull ? api::ReceiptStateENUM::complete
        : paid.any                    ? api::ReceiptStateENUM::inProgress
                                      : api::ReceiptStateENUM::notStarted;
    if (!paid.inFull || before)
        return;
    receipt.settledAt = api::DateTime::fromQDateTime(now);
    receipt.orderReceiptState = api::OrderReceiptStateENUM::inProgress;
    booksGiveTasks(store, receipt, now, printerFails);
    if (!order)
        return;
    // Only order lines that carry this receipt's uid are handed out. The receipt's copies are
    // refreshed afterwards, so that they show the delivered quantities.
    booksHandOutAtPayment(store, *order, receipt.orderReceiptUid, now);
    for (auto& item : receipt.items)
        for (const auto& line : order->items)
            if (line.orderItemUid == item.orderItemUid)
                item = line;
    receipt.deliveryState = order->deliveryState;
}

// Delivers a signed quantity of a line: above zero goods leave the store, below zero they come
// back. Zero returns at once and books nothing.
void books::handOut(StandinStore& store, OrderResponseSchema& order, OrderItemResponseSchema& line, qint64 quantity,
                    const QDateTime& now)
{
    if (quantity == 0)
        return;
    line.quantityDelivered += quantity;
    // What stays reserved keeps its sign; the rest of the reservation went with the goods.
    const qint64 left = line.quantityReserved - quantity;
    // The reservation shrinks by what was handed out but never crosses zero: 5 reserved less 2
    // leaves 3, 2 less 3 would be -1 and becomes 0, and -2 less -1 leaves -1.
    line.quantityReserved =
        (line.quantityReserved > 0 && left > 0) || (line.quantityReserved < 0 && left < 0) ? left : 0;
    // Goods without stock get their delivered quantity above but have no movement or serial unit
    // to book.
    if (line.productType == api::ProductTypeENUM::stock) {
        const QString warehouseUid = booksWarehouseOf(store, order, line);
        // The chosen warehouse is written to the line, so the line names the same one as the
        // movement booked below.
        line.warehouseUid = warehouseUid;
        nameWarehouse(store, line);
        stock_logs::Movement m;
        m.warehouseUid = warehouseUid;
        m.productUid = line.productUid;
        m.productName = line.name;
        m.productSku = line.sku;
        m.transactionType = quantity > 0 ? QStringLiteral("DELIVERY") : QStringLiteral("RETURN");
        // Stock moves against the delivery: selling 2 books -2, taking 1 back books +1.
        m.quantityDelta = -quantity;
        m.user = store.userByUid(order.tenantUserUid);
        m.reference =
            stock_logs::salesOrderReference(order.orderNumber, order.orderUid, order.storeUid, line.orderItemUid);
        m.serialnumber = line.serialnumber;
        m.at = now;
        stock_logs::bookStock(store, m);
        // A unit sold or taken back leaves its mark on the serial number's history.
        if (!line.serialnumber.isEmpty()) {
            stock_logs::SerialEvent e;
            e.serialnumber = line.serialnumber;
            e.productUid = line.productUid;
            e.productName = line.name;
            e.productSku = line.sku;
            e.kind = quantity > 0 ? QStringLiteral("SOLD") : QStringLiteral("STOCK_RECEIVED");
            e.title = quantity > 0 ? QStringLiteral("Solgt") : QStringLiteral("Returnert av kunde");
            e.storeUid = order.storeUid;
            e.storeName = order.storeName;
            e.documentKey = QStringLiteral("salesOrder");
            e.document =
                Json{{"orderUid", order.orderUid.toStdString()}, {"orderNumber", order.orderNumber.toStdString()}};
            e.at = now;
            stock_logs::recordSerialEvent(store, e);
        }
        // The table holds the units lying in a warehouse. A sale removes the unit's row, and a
        // return puts one back under the warehouse the goods came into, at the line's cost. The
        // key must be built alike in both cases, or a sold unit would stay listed.
        if (!line.serialnumber.isEmpty()) {
            Table& units = store.table(kBooksSerialUnits);
            const QString unit = warehouseUid + u'|' + line.productUid + u'|' + line.serialnumber;
            if (quantity > 0) {
                units.remove(unit);
            } else {
                const std::string at = api::DateTime::fromQDateTime(now).toIsoString();
                units.put(unit,
                          Json{{"productUid", line.productUid.toStdString()},
                               {"warehouseUid", warehouseUid.toStdString()},
                               {"unit",
                                Json{{"serialnumber", line.serialnumber.toStdString()},
                                     {"costPrice", line.itemCost},
                                     {"origin", "RETURN"},
                                     {"createdAt", at},
                                     {"lastModifiedAt", at},
                                     {"receivedAt", at}}}});
            }
        }
    }
    // Runs for both kinds of goods and last, when the line's delivered quantity is final.
    booksCountDeliveries(order);
}

// Gives a new stock line the warehouse its goods would move through if it names none. Other lines
// stay without one, and nameWarehouse() then clears their name.
void books::placeNewLine(StandinStore& store, const OrderResponseSchema& order, OrderItemResponseSchema& line)
{
    if (line.warehouseUid.isEmpty() && line.productType == api::ProductTypeENUM::stock && booksIsGoods(line))
        line.warehouseUid = booksWarehouseOf(store, order, line);
    nameWarehouse(store, line);
}

void books::nameWarehouse(StandinStore& store, OrderItemResponseSchema& line)
{
    if (line.warehouseUid.isEmpty()) {
        line.warehouseName.clear();
        return;
    }
    // A uid that is not in the table leaves the line's name as it was; a row without a name gives
    // an empty one.
    if (const Json* w = store.table(QStringLiteral("warehouses")).find(line.warehouseUid))
        line.warehouseName = QString::fromStdString(w->value("warehouse", Json::object()).value("name", std::string()));
}

// Reserves what is still to be delivered on a goods line that is on no receipt: 3 ordered and 1
// delivered reserves 2. Returns reserve a negative quantity, and lines already on a receipt are
// left alone.
void books::reserveOpenLine(OrderItemResponseSchema& line)
{
    if (line.orderReceiptUid.isEmpty() && booksIsGoods(line))
        line.quantityReserved = line.quantityOrdered - line.quantityDelivered;
}

// Tells how much one settlement adds to the cash drawer. A cash settlement of 10000 with 2000 in
// change keeps 8000. If a card settlement is the last that counts, it starts from 0 and gives
// -2000, as the change still leaves the drawer. The order's settlement totals must be counted
// beforehand.
qint64 books::cashKept(const OrderResponseSchema& order, const SettlementResponseSchema& settlement)
{
    if (!booksCounts(settlement))
        return 0;
    qint64 amount = 0;
    if (settlement.settlementCode == u"CASH") {
        amount = settlement.amount;
        // A lone settlement without an amount pays the whole order.
        if (amount == 0 && order.settlements.size() == 1)
            for (const auto& i : order.items)
                amount = money::sum(amount, i.totalPrice);
    }
    // Foreign notes lie in the drawer at the kroner they were taken for.
    if (settlement.settlementCode == u"FOREIGN_CASH")
        amount = settlement.amount;
    // The change goes back in cash, from the settlement that completed the order.
    const SettlementResponseSchema* last = nullptr;
    // The list's order decides which settlement bears the change, so it is subtracted from one
    // settlement and not from each.
    for (const SettlementResponseSchema& s : order.settlements)
        if (booksCounts(s))
            last = &s;
    if (last && last->settlementUid == settlement.settlementUid)
        amount = money::difference(amount, order.settlementTotals.change);
    return amount;
}

// The till that took the payment wins; a settlement with no till, or an empty one, falls back to
// the order's.
QString books::tillOf(const OrderResponseSchema& order, const SettlementResponseSchema& settlement)
{
    return settlement.tillUid && !settlement.tillUid->isEmpty() ? *settlement.tillUid : order.tillUid;
}

} // namespace tallyra::standin
