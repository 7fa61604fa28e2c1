#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "tallyra_api/wire/json.h"

namespace tallyra::api {
enum class ReceiptStateENUM;
struct OrderItemResponseSchema;
struct OrderResponseSchema;
struct ReceiptResponseSchema;
} // namespace tallyra::api

namespace tallyra::standin {

struct Answer;
struct Call;
struct StandinStore;

// What other areas and tests read or set of the orders.
namespace order_figures {
// Rows: order uid -> the order record; receipt uid -> the receipt record.
extern const QString kOrders;
extern const QString kOrderReceipts;

// The newest order made on the till that is still open: its uid and number, both empty when none.
std::pair<QString, QString> lastOpenOrder(StandinStore& store, const QString& tillUid);
// Whether receipts of the order exist: one of the receipts table, or one its lines or settlements name.
bool hasReceipts(StandinStore& store, const api::OrderResponseSchema& order);
// Any order the store knows: the orders table, then the settled sales of the seeded history, then
// the demo orders of the searches, the purchase requests and the deliveries.
std::optional<api::OrderResponseSchema> anyOrder(StandinStore& store, const QString& orderUid, const QDateTime& now);
// The order, or a 404 refusal unless it is one of the store's.
api::OrderResponseSchema requireOrder(StandinStore& store, const QString& storeUid, const QString& orderUid,
                                      const QDateTime& now);
// Every settled order the seed put into the orders table whose lines are on no receipt is paid on
// one, as settling leaves it (its receipt kept in the receipts table). For the demo store as it is made.
void settleSeededOrders(StandinStore& store);
// Whether the order is settled or cancelled: then only its notes and its lines' notes change.
bool isClosed(const api::OrderResponseSchema& order);
// A receipt of the order in the given settle state, with a settlement of the order that refers
// to it (what settling leaves behind). Returns the receipt uid; empty for an unknown order.
QString addReceipt(StandinStore& store, const QString& orderUid, api::ReceiptStateENUM state, const QDateTime& at);
// ---- Order lines
// The order as every order operation answers it (its allowed actions set).
Answer orderAnswer(StandinStore& store, api::OrderResponseSchema order);
// The totals of every line and of the order after lines changed, what is left to pay included.
void recomputeOrderLines(api::OrderResponseSchema& order);
// ----
// ---- Reservations on purchase
// A request order of the demo that no move has taken into the orders table yet, as the order reads
// answer it; none for any other uid.
std::optional<api::OrderResponseSchema> requestDemoOrder(StandinStore& store, const QString& orderUid);
// Reserves the sales line of the order (as the caller holds it) on the purchase order line: it
// leaves any other purchase order line, receipt line or purchase request, names the purchase order
// and is listed on that line with its quantity (a line of no purchase order the stand-in keeps is only
// named); 409 ErrPurchaseOrderLocked for a received, closed or cancelled order.
void reserveOnPurchaseOrderLine(StandinStore& store, const api::OrderResponseSchema& order,
                                api::OrderItemResponseSchema& line, const QString& purchaseOrderItemUid);
// Takes the sales line off the purchase order and receipt lines it waits on; one whose goods came
// stays listed on that purchase order line as handled, unless the line itself goes.
void releaseFromPurchase(StandinStore& store, const api::OrderResponseSchema& order,
                         const api::OrderItemResponseSchema& line, bool lineGoes = false);
// ----
// ---- Service cases
// A new open order of the store for the customer, numbered and kept as creating an order keeps it,
// made by the caller; not yet with lines.
api::OrderResponseSchema newStoreOrder(Call& call, const QString& storeUid, const QString& customerUid);
// Keeps the order as changed now by the caller.
void keepStoreOrder(Call& call, api::OrderResponseSchema& order);
// ----
// ---- Demo orders of the order search
// A demo order of the tenant-wide search as the backend sends it; none for any other uid and for
// one an operation has changed since (the orders table holds that one).
std::optional<api::OrderResponseSchema> searchDemoOrder(StandinStore& store, const QString& orderUid);
// An order of the demo deliveries, unless the orders table holds it by now; its delivery state
// follows its deliveries.
std::optional<api::OrderResponseSchema> deliveryDemoOrder(StandinStore& store, const QString& orderUid);
// Every order of the demo deliveries that the orders table does not hold yet.
QList<api::OrderResponseSchema> deliveryDemoOrders(StandinStore& store);
// The receipts the paid orders of the demo deliveries were settled on, as the seed holds them.
QList<api::ReceiptResponseSchema> deliveryDemoReceipts(StandinStore& store);
// The receipts that paid the seeded settled orders (the sold demo orders, the seeded history and
// the paid demo deliveries) as the moment now has them, unless the receipts table holds them by now.
QList<api::ReceiptResponseSchema> seededReceipts(StandinStore& store, const QDateTime& now);
// Any receipt the store knows: the receipts table, then those of the seeded orders.
std::optional<api::ReceiptResponseSchema> anyReceipt(StandinStore& store, const QString& receiptUid,
                                                     const QDateTime& now);
// Every receipt of the order the store knows, those of the table first.
QList<api::ReceiptResponseSchema> receiptsOfOrder(StandinStore& store, const QString& orderUid, const QDateTime& now);
// Whether the order is one of the demo orders of the search, the sold units or the deliveries,
// kept in the orders table or not: the reports and the tills do not count them.
bool isDemoOrder(StandinStore& store, const QString& orderUid);
// Forgets a deleted demo order, of the search or of the deliveries.
void dropDemoOrder(StandinStore& store, const QString& orderUid);
// ----
// A list of texts in a request body: none when absent, null or empty (no restriction); 400 when not
// a list of texts.
std::optional<QSet<QString>> textCriterion(const api::Json& body, const char* key);

} // namespace order_figures

} // namespace tallyra::standin
