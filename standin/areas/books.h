#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace tallyra::api {
struct OrderItemResponseSchema;
struct OrderResponseSchema;
struct OrderSettlementTotalsSchema;
struct ReceiptResponseSchema;
struct SettlementResponseSchema;
} // namespace tallyra::api

namespace tallyra::standin {

struct StandinStore;

// The books of the orders, as every area that takes money or moves goods keeps them: what the
// settlements paid against what is due, settling an order that is paid in full (its states, its
// receipt, the lines handed out with the stock they take) and the cash a settlement left in the till.
namespace books {

struct Paid {
    // Some settlement counts (complete, and not a reservation that pays nothing until captured).
    bool any = false;
    // The paid amount reaches what is due (a credit's refund reaches it from below).
    bool inFull = false;
};

// Paid, remaining, the remaining in whole units (half away from zero), change and the pre-payment
// left, of the settlements against what is due. What is paid in full leaves nothing remaining.
Paid countSettlements(qint64 due, const QList<api::SettlementResponseSchema>& settlements,
                      api::OrderSettlementTotalsSchema& totals);

// Counts the order's settlements; an order of goods that becomes paid in full is settled: order and
// settle state complete, settledAt, a receipt of its lines and settlements that have none (with its
// print and fiscal tasks; a failing printer fails the print), and its lines handed out at payment.
void recount(StandinStore& store, api::OrderResponseSchema& order, const QDateTime& now, bool printerFails);

// A sale the seed holds as settled, as settling left it: paid by its complete settlements, else by
// one cash settlement of its whole amount at settledAt; its lines and settlements on the receipt,
// which the order and the receipt name by voucherNumber unless the order has one; a paid line still
// reserved for a later hand-out can be handed out. Returns that receipt (its tasks done), or an
// empty one for an order of neither lines nor settlements. Books nothing: the caller keeps both.
api::ReceiptResponseSchema settledSale(api::OrderResponseSchema& order, const QString& receiptUid,
                                       const QString& voucherNumber, const QDateTime& settledAt);

// Counts the receipt's settlements; a receipt that becomes paid in full gets its tasks, and its
// lines on the order are handed out at payment.
void recountReceipt(StandinStore& store, api::ReceiptResponseSchema& receipt, api::OrderResponseSchema* order,
                    const QDateTime& now, bool printerFails);

// Hands out (a return: takes back) the quantity of the line from its warehouse, else the store's:
// the stock goes down (up), a serial-numbered unit leaves (comes back), the line counts it
// delivered; then the order's delivery state follows its lines.
void handOut(StandinStore& store, api::OrderResponseSchema& order, api::OrderItemResponseSchema& line, qint64 quantity,
             const QDateTime& now);

// What an open line of goods holds for the order until it is handed out: all it has not delivered.
void reserveOpenLine(api::OrderItemResponseSchema& line);

// A new line of stock goods that names no warehouse is taken from (a return: goes back to) the
// store's warehouse for it; a line's warehouse carries its name.
void placeNewLine(StandinStore& store, const api::OrderResponseSchema& order, api::OrderItemResponseSchema& line);
void nameWarehouse(StandinStore& store, api::OrderItemResponseSchema& line);

// The cash the settlement left in the till: a cash amount (a refund's is negative) or foreign
// cash at the kroner it was taken for, less the change the settlement that completed the order
// gave back.
qint64 cashKept(const api::OrderResponseSchema& order, const api::SettlementResponseSchema& settlement);

// The till a settlement was taken on: its own, else its order's.
QString tillOf(const api::OrderResponseSchema& order, const api::SettlementResponseSchema& settlement);

} // namespace books

} // namespace tallyra::standin
