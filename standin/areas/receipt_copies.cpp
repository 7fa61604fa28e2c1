/*
 * Serves what hangs on a finished sale: the PDF and the recorded e-mails of a receipt, its
 * background tasks, its EHF status, and the parameters and payments of an order's settlement. A
 * receipt handler first resolves the receipt from the path, then keeps what it adds in a side
 * table tied to the receipt uid. A settlement handler changes the settlement inside a copy of the
 * order, then stores the order and after it the receipts that carry the same settlement. The
 * functions of receipt_copies share these writers and tables, so state set up through them is what
 * the handlers read.
 */
#include "standin/areas/receipt_copies.h"

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/orders.h"
#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/pdf.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

// Copies of receipts (PDF, e-mail), their background tasks, EHF invoices and the payments that
// staff register by hand on an invoice.
namespace tallyra::standin {

const QString receipt_copies::kReceiptTasks = QStringLiteral("receiptTasks");
const QString receipt_copies::kEhfInvoices = QStringLiteral("ehfInvoices");
const QString receipt_copies::kSettlementPayments = QStringLiteral("settlementPayments");
const QString receipt_copies::kReceiptEmails = QStringLiteral("receiptEmails");

namespace {

using order_figures::kOrderReceipts;
using order_figures::kOrders;
using receipt_copies::kEhfInvoices;
using receipt_copies::kReceiptEmails;
using receipt_copies::kReceiptTasks;
using receipt_copies::kSettlementPayments;

// Reads a text field without throwing: a missing key, a null or a number gives empty text.
std::string copyText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Turns minor units into an amount with a decimal comma. The remainder is padded to two digits:
// 12345 gives "123,45" and 1205 gives "12,05", where an unpadded remainder would read "12,5".
QString copyKroner(qint64 minor)
{
    return QStringLiteral("%1,%2").arg(minor / 100).arg(std::abs(minor % 100), 2, 10, QLatin1Char('0'));
}

// Resolves the receipt named in the path and holds it to the store in the path. A receipt of
// another store is refused just like an unknown uid. The result is a copy, so a change to it does
// not reach the tables.
api::ReceiptResponseSchema storeReceipt(Call& call)
{
    const QString uid = call.path(QStringLiteral("receiptUid"));
    const auto receipt = order_figures::anyReceipt(call.store, uid, call.now());
    if (!receipt || receipt->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No receipt %1 in the store", uid));
    return *receipt;
}

// The e-mail is asked through the device's store; the receipt may be of another store.
api::ReceiptResponseSchema tenantReceipt(Call& call)
{
    const QString uid = call.path(QStringLiteral("receiptUid"));
    const auto receipt = order_figures::anyReceipt(call.store, uid, call.now());
    if (!receipt)
        throw Refusal::notFound(refusalText("No receipt %1", uid));
    return *receipt;
}

Answer getOrderReceiptPdf(Call& call)
{
    const api::ReceiptResponseSchema r = storeReceipt(call);
    // The date line keeps the first ten characters of the ISO text: "2024-03-09T14:05:00Z" becomes
    // "2024-03-09".
    QStringList lines{r.storeName, QString(), QStringLiteral("Kvittering %1").arg(r.voucherNumber),
                      QStringLiteral("Ordre %1").arg(r.orderNumber),
                      QStringLiteral("Dato: %1").arg(QString::fromStdString(r.settledAt.toIsoString()).left(10))};
    lines << QString();
    // The name is filled in last, so a "%1" inside an item name is printed as it stands and not
    // taken for a placeholder.
    for (const auto& item : r.items)
        lines << QStringLiteral("%1 x %2").arg(item.quantityOrdered).arg(item.name);
    lines << QString()
          << QStringLiteral("Totalt: %1 %2").arg(copyKroner(r.totals.grandTotal), call.store.tenant.currency.code);
    Answer answer;
    answer.body = simplePdf(lines);
    answer.contentType = "application/pdf";
    return answer;
}

// Checks the address and records the e-mail as a row; the answer has no body. Because the check
// comes first, a refused address leaves no row behind.
Answer sendOrderReceiptByEmail(Call& call)
{
    const api::ReceiptResponseSchema r = tenantReceipt(call);
    const QString email = QString::fromStdString(copyText(call.body, "email")).trimmed();
    // A missing @ gives -1 and a leading one gives 0, so the first test refuses both, and empty
    // text with them. "a@b" passes; "@b", "a@" and "a b@c" do not.
    const qsizetype at = email.indexOf(u'@');
    if (at <= 0 || at == email.size() - 1 || email.contains(u' '))
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidEmail"),
                                     refusalText("Not an e-mail address: %1", email));
    Table& sent = call.store.table(kReceiptEmails);
    sent.put(QStringLiteral("receipt-email-%1").arg(sent.size() + 1),
             Json{{"receiptUid", r.orderReceiptUid.toStdString()},
                  {"email", email.toStdString()},
                  {"type", copyText(call.body, "type")},
                  {"sentAt", api::DateTime::fromQDateTime(call.now()).toIsoString()}});
    return emptyAnswer(204);
}

// ---- Tasks

// The receipt's tasks: those set on it, else its short list made whole.
Json receiptTaskItems(StandinStore& store, const api::ReceiptResponseSchema& r)
{
    // A stored row wins even when its list is empty; the short list on the receipt counts only
    // until tasks are first kept.
    if (const Json* row = store.table(kReceiptTasks).find(r.orderReceiptUid))
        return row->value("items", Json::array());
    // The built list is not stored here. Its uids come from the receipt uid and the position, so
    // the second task of receipt r1 is r1-task-2 on each read until the list is kept.
    Json items = Json::array();
    const Json receipt = r.toJson();
    int n = 0;
    for (const Json& basic : receipt.value("tasks", Json::array()))
        items.push_back(
            Json{{"orderReceiptTaskUid", QStringLiteral("%1-task-%2").arg(r.orderReceiptUid).arg(++n).toStdString()},
                 {"taskType", basic.value("taskType", "SALE_COMPLETED")},
                 {"status", basic.value("status", "COMPLETE")},
                 {"attempts", Json::array()},
                 {"createdAt", receipt.value("settledAt", "")},
                 {"lastModifiedAt", receipt.value("settledAt", "")}});
    return items;
}

// Keeps the tasks and mirrors them on the receipt: complete once none is waiting or failed.
void keepReceiptTasks(StandinStore& store, const QString& receiptUid, const Json& items)
{
    // The task table is written before the receipt is looked up, so the tasks are kept also for a
    // receipt that has no row in the receipts table.
    store.table(kReceiptTasks).put(receiptUid, Json{{"items", items}});
    Json* receipt = store.table(kOrderReceipts).find(receiptUid);
    if (!receipt)
        return;
    Json basic = Json::array();
    bool open = false;
    bool failed = false;
    for (const Json& task : items) {
        const std::string status = task.value("status", "");
        open = open || status == "PENDING" || status == "IN_PROGRESS";
        failed = failed || status == "FAILED";
        basic.push_back(Json{{"taskType", task.value("taskType", "")}, {"status", status}});
    }
    (*receipt)["tasks"] = basic;
    // The state moves only on a fully settled receipt; before that the tasks leave it alone. A
    // failure outranks a wait: COMPLETE, PENDING and FAILED together give FAILED, COMPLETE and
    // PENDING give IN_PROGRESS, and an empty list gives COMPLETE.
    if (receipt->value("settleState", "") == "COMPLETE")
        (*receipt)["orderReceiptState"] = failed ? "FAILED" : open ? "IN_PROGRESS" : "COMPLETE";
}

// Builds the next entry of a task's attempts without adding it. The number is the count so far
// plus one, so a task with two attempts gets number 3, and the caller must append the entry before
// it asks for another.
Json taskAttempt(const Json& task, const QDateTime& now, const char* outcome)
{
    return Json{{"attempt", qint64(task.value("attempts", Json::array()).size()) + 1},
                {"timestamp", api::DateTime::fromQDateTime(now).toIsoString()},
                {"trigger", "RETRY"},
                {"outcome", outcome}};
}

// Each read finishes one task that waits; the wait time asked for is not waited.
Answer listReceiptTasks(Call& call)
{
    const api::ReceiptResponseSchema r = storeReceipt(call);
    Json items = receiptTaskItems(call.store, r);
    for (Json& task : items) {
        // This read changes state: with two waiting tasks, the first call completes the first one
        // and the second call the other. A client that polls thus sees the tasks finish step by
        // step.
        if (task.value("status", "") == "PENDING" || task.value("status", "") == "IN_PROGRESS") {
            task["attempts"].push_back(taskAttempt(task, call.now(), "SUCCESS"));
            task["status"] = "COMPLETE";
            task["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
            // The loop variable refers into items, so the list kept here and answered below
            // already holds the finished task.
            keepReceiptTasks(call.store, r.orderReceiptUid, items);
            break;
        }
    }
    return jsonAnswer(Json{{"items", items}});
}

// Sets the failed tasks back to waiting and leaves their attempts as they are. The attempt itself
// is added when listReceiptTasks next finishes the task. The list is kept even when nothing had
// failed, which also turns a built list into a stored one.
Answer retryFailedReceiptTasks(Call& call)
{
    const api::ReceiptResponseSchema r = storeReceipt(call);
    Json items = receiptTaskItems(call.store, r);
    for (Json& task : items)
        if (task.value("status", "") == "FAILED") {
            task["status"] = "PENDING";
            task["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
        }
    keepReceiptTasks(call.store, r.orderReceiptUid, items);
    return jsonAnswer(Json{{"items", items}});
}

// ---- EHF

Answer getEhfInvoiceStatus(Call& call)
{
    const api::ReceiptResponseSchema r = storeReceipt(call);
    // Reading does not create a status; a receipt gets its row from sendEhfInvoice or from a test
    // or demo that fills the table.
    const Json* row = call.store.table(kEhfInvoices).find(r.orderReceiptUid);
    if (!row)
        throw Refusal::notFound(refusalText("No EHF invoice for receipt %1", r.orderReceiptUid));
    return jsonAnswer(*row);
}

// Answers the status the invoice has, stamped now; a receipt without one gets a sent invoice.
Answer sendEhfInvoice(Call& call)
{
    const api::ReceiptResponseSchema r = storeReceipt(call);
    Table& invoices = call.store.table(kEhfInvoices);
    // An existing row is taken over whole, so a status set beforehand, such as a failed one,
    // survives a new sending. The defaults apply just to a receipt without a row.
    Json status = invoices.find(r.orderReceiptUid) ? *invoices.find(r.orderReceiptUid)
                                                   : Json{{"voucherNumber", r.voucherNumber.toStdString()},
                                                          {"orderUid", r.orderUid.toStdString()},
                                                          {"orderNumber", r.orderNumber.toStdString()},
                                                          {"orderSettlementUid", ""},
                                                          {"statusOk", true},
                                                          {"statusMessage", "Sent"}};
    status["statusAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    invoices.put(r.orderReceiptUid, status);
    return jsonAnswer(status);
}

// ---- Settlements of an order

struct SettlementAt {
    Json order;
    // Points into the order given to storeSettlement. It holds as long as that order lives and its
    // settlements are neither added to nor removed.
    Json* settlement = nullptr;
};

// Finds the settlement named in the path inside the caller's order, so that a change through the
// pointer is a change to that order. Nothing is stored until the caller passes the order to
// keepSettlement.
SettlementAt storeSettlement(Call& call, Json& order)
{
    const QString uid = call.path(QStringLiteral("settlementUid"));
    for (Json& s : order["settlements"])
        if (copyText(s, "settlementUid") == uid.toStdString())
            return {{}, &s};
    throw Refusal::notFound(refusalText("No settlement %1 on the order", uid));
}

// Gives a copy of the order as JSON, from the orders table when the row there belongs to the store
// in the path. Edits to the copy are lost unless it is put back.
Json storeOrderRow(Call& call)
{
    const QString uid = call.path(QStringLiteral("orderUid"));
    if (const Json* row = call.store.table(kOrders).find(uid);
        row && copyText(*row, "storeUid") == call.path(QStringLiteral("storeUid")).toStdString())
        return *row;
    // A settled sale of the history or a demo order: a change writes it into the orders table.
    return order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")), uid, call.now()).toJson();
}

// Writes the settlement back on the order and on every receipt that carries it.
void keepSettlement(Call& call, Json& order, const Json& settlement)
{
    // The order is stored as it is passed, so the caller must have changed the settlement inside
    // it already; the separate settlement argument goes to the receipts.
    order["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    call.store.table(kOrders).put(QString::fromStdString(copyText(order, "orderUid")), order);
    receipt_copies::keepOnReceipts(call.store, QString::fromStdString(copyText(order, "orderUid")), settlement);
}

// Merges the parameters of the body into the settlement by key. With a=1 stored and a=2, b=3 sent,
// the result is a=2, b=3; stored keys that the body does not name stay.
Answer updateOrderSettlement(Call& call)
{
    Json order = storeOrderRow(call);
    Json& settlement = *storeSettlement(call, order).settlement;
    for (const Json& p : call.body.value("parameters", Json::array())) {
        const std::string key = copyText(p, "key");
        bool replaced = false;
        for (Json& existing : settlement["parameters"])
            if (copyText(existing, "key") == key) {
                // Just the value changes; the name and other fields of the stored parameter
                // remain.
                existing["value"] = copyText(p, "value");
                replaced = true;
            }
        // A new key doubles as the name. It is appended at once, so a repeat of the key later in
        // the same body replaces its value and adds no second entry.
        if (!replaced)
            settlement["parameters"].push_back(Json{{"key", key}, {"value", copyText(p, "value")}, {"name", key}});
    }
    settlement["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    const Json kept = settlement;
    keepSettlement(call, order, kept);
    return jsonAnswer(kept);
}

// Resolves the order and the settlement first, so an unknown settlement is refused as not found,
// while a known one without payments gives an empty list.
Answer listPaymentsForSettlement(Call& call)
{
    Json order = storeOrderRow(call);
    const std::string settlementUid = copyText(*storeSettlement(call, order).settlement, "settlementUid");
    Json items = Json::array();
    for (const auto& [uid, row] : call.store.table(kSettlementPayments).rows())
        if (copyText(row, "paymentSettlementUid") == settlementUid
            && copyText(row, "orderUid") == copyText(order, "orderUid")) {
            // The orderUid is there for the filter above and is taken off a copy, which leaves the
            // stored row intact for the next listing.
            Json payment = row;
            payment.erase("orderUid");
            items.push_back(payment);
        }
    return jsonAnswer(Json{{"items", items}});
}

// Raises what was paid in on the invoice; the client computes the balance from it.
Answer addPaymentForSettlement(Call& call)
{
    Json order = storeOrderRow(call);
    Json& settlement = *storeSettlement(call, order).settlement;
    // A missing amount, a text or a fraction such as 12.5 counts as 0 and is refused below
    // together with zero and negative amounts, before anything is written.
    const auto amount = call.body.find("amount");
    const qint64 paid = amount != call.body.end() && amount->is_number_integer() ? amount->get<qint64>() : 0;
    if (paid <= 0)
        throw Refusal::badRequest(refusalText("amount: must be above 0"));
    // Missing totals start from 0. With 5000 paid in one payment, a new 2500 gives 7500 in two
    // payments.
    settlement["paymentAmount"] = settlement.value("paymentAmount", qint64(0)) + paid;
    settlement["paymentCount"] = settlement.value("paymentCount", qint64(0)) + 1;
    settlement["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    const Json kept = settlement;
    keepSettlement(call, order, kept);

    const auto paidAt = call.body.find("paidAt");
    // The payment row is written apart from the totals raised above, since listPayment does not
    // touch the settlement.
    const Json payment = receipt_copies::listPayment(
        call, QString::fromStdString(copyText(order, "orderUid")), kept, paid,
        paidAt != call.body.end() && paidAt->is_string() ? paidAt->get<std::string>() : std::string(),
        copyText(call.body, "externalReference"));
    return jsonAnswer(payment);
}

} // namespace

// Replaces the whole settlement, matched by uid, in the rows of the receipts table that belong to
// the order. Without this a receipt would go on showing the old amounts and parameters after the
// order has changed.
void receipt_copies::keepOnReceipts(StandinStore& store, const QString& orderUid, const Json& settlement)
{
    const std::string uid = copyText(settlement, "settlementUid");
    Table& receipts = store.table(kOrderReceipts);
    for (const auto& [receiptUid, row] : receipts.rows()) {
        if (copyText(row, "orderUid") != orderUid.toStdString())
            continue;
        Json changed = row;
        bool found = false;
        for (Json& s : changed["settlements"])
            if (copyText(s, "settlementUid") == uid) {
                s = settlement;
                found = true;
            }
        // A receipt of the order that lacks this settlement is not written and does not gain it.
        if (found)
            receipts.put(receiptUid, changed);
    }
}

// Stores a payment row and answers the same payment without the orderUid. It leaves the sums of
// the settlement alone, so a caller that wants them raised must do that itself, as
// addPaymentForSettlement does.
Json receipt_copies::listPayment(Call& call, const QString& orderUid, const Json& settlement, qint64 amount,
                                 const std::string& paidAt, const std::string& externalReference)
{
    Table& payments = call.store.table(kSettlementPayments);
    // Numbers follow the size of the table: with two rows present the next is payment-3. The uids
    // stay distinct as long as rows are not removed.
    const QString paymentUid = QStringLiteral("payment-%1").arg(payments.size() + 1);
    const std::string now = api::DateTime::fromQDateTime(call.now()).toIsoString();
    // A given paidAt is kept as sent, while createdAt is the time of the call, so a payment can be
    // registered after the day it was made. Without a user createdBy is empty.
    Json payment{{"paymentUid", paymentUid.toStdString()},
                 {"amount", amount},
                 {"paidAt", paidAt.empty() ? now : paidAt},
                 {"externalReference", externalReference},
                 {"paymentSettlementUid", copyText(settlement, "settlementUid")},
                 {"orderReceiptUid", ""},
                 {"createdAt", now},
                 {"createdBy", call.user ? call.user->displayName().toStdString() : std::string()}};
    Json row = payment;
    row["orderUid"] = orderUid.toStdString();
    payments.put(paymentUid, row);
    return payment;
}

// Replaces the receipt's earlier tasks as a whole. It takes the same way as the handlers, so the
// short list and the state on a stored receipt follow. A waiting task set here is finished by a
// later listReceiptTasks.
void receipt_copies::setTasks(StandinStore& store, const QString& receiptUid, const api::Json& tasks)
{
    keepReceiptTasks(store, receiptUid, tasks);
}

// The handlers have no linkage outside this file, so a new one can be reached by name only after
// it is added here.
void registerReceiptCopiesArea(Operations& operations)
{
    operations.add(QStringLiteral("getOrderReceiptPdf"), getOrderReceiptPdf);
    operations.add(QStringLiteral("sendOrderReceiptByEmail"), sendOrderReceiptByEmail);
    operations.add(QStringLiteral("listReceiptTasks"), listReceiptTasks);
    operations.add(QStringLiteral("retryFailedReceiptTasks"), retryFailedReceiptTasks);
    operations.add(QStringLiteral("getEhfInvoiceStatus"), getEhfInvoiceStatus);
    operations.add(QStringLiteral("sendEhfInvoice"), sendEhfInvoice);
    operations.add(QStringLiteral("updateOrderSettlement"), updateOrderSettlement);
    operations.add(QStringLiteral("listPaymentsForSettlement"), listPaymentsForSettlement);
    operations.add(QStringLiteral("addPaymentForSettlement"), addPaymentForSettlement);
}

} // namespace tallyra::standin
