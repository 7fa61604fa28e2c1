/*
 * Answers the payment operations of orders and receipts from the store's tables. The handlers that
 * change something read a record by value, check it, change the copy and put it back, so a refusal
 * thrown on the way leaves the tables as they were. An order's lines carry the uid of their
 * receipt, and the order can list the same settlements as its receipts, so the receipt operations
 * write both tables and must keep them in step. After a payment is removed, what is paid is
 * counted anew from the settlements and the settle state follows from that count. Running payments
 * take a path of their own, which is tried before the ordinary removal.
 */
#include "standin/areas/payment.h"
#include "standin/money.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/books.h"
#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"
#include "tallyra_api/gen/CurrencyListResponse.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/OrderStatusResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

// Paying orders: the order's status before payment, receipts for chosen lines, removing a
// payment, the loyalty balance and the demo payment methods.
namespace tallyra::standin {

// Rows are keyed by order uid; an order without a row is answered with a default status.
const char* const payment_figures::kOrderStatuses = "orderStatuses";

namespace {

using order_figures::kOrderReceipts;
using order_figures::kOrders;

// Builds a method in its wire form, which addDemoMethods parses into the typed record. The code
// serves as payment code, settlement code and end of the uid, so VIPPS becomes
// payment-method-demo-VIPPS. Visibility, position, minimum amount and amount input stand both at
// the top and under presentation, so a caller that changes one of them afterwards must change both
// places.
Json payDemoMethod(const char* code, const char* name, const char* visibility, qint64 position)
{
    return Json{{"allowCashback", false},
                {"allowPrepayment", true},
                {"name", name},
                {"description", ""},
                {"receiptText", name},
                {"parameters", Json::array()},
                {"agreements", Json::array()},
                {"paymentCode", code},
                {"storePaymentMethodUid", std::string("payment-method-demo-") + code},
                {"requirements",
                 {{"requireCustomer", false},
                  {"requireCustomerMobile", false},
                  {"requireCustomerEmail", false},
                  {"requireCustomerContact", false},
                  {"requireExclusiveUse", false},
                  {"requireRefundToSameMethod", false}}},
                {"settlementCode", code},
                {"presentation",
                 {{"selectable", true},
                  {"message", ""},
                  {"visibility", visibility},
                  {"position", position},
                  {"amountInput", "AUTOFILL_REMAINING"},
                  {"minimumPaymentAmount", 0}}},
                {"visibility", visibility},
                {"position", position},
                {"minimumPaymentAmount", 0},
                {"amountInput", "AUTOFILL_REMAINING"},
                {"useRounding", false}};
}

// Describes one input the payer or seller has to give for a method; it is marked as required each
// time.
Json payParameter(const char* key, const char* name, const char* type)
{
    return Json{{"name", name}, {"description", ""}, {"required", true},
                {"key", key},   {"keyType", type},   {"regex", ""}};
}

// The result is always filled, since a missing order throws, so callers dereference it unchecked.
// An order of another store gets the same 404 as an unknown one. The order is a copy: changes
// count only once the caller puts it back.
std::optional<api::OrderResponseSchema> payOrderOf(Call& call)
{
    const QString uid = call.path(QStringLiteral("orderUid"));
    auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(uid);
    if (!order || order->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No order %1 in the store", uid));
    return order;
}

// What is paid and what is left once a payment is taken away (a settled order keeps its payments).
void payRecomputeOrder(api::OrderResponseSchema& order)
{
    const books::Paid paid =
        books::countSettlements(order.orderTotals.grandTotal, order.settlements, order.settlementTotals);
    // Yields only inProgress or notStarted, never complete, so a caller must turn away a settled
    // order first or it would be reopened here.
    order.settleState = paid.any ? api::OrderSettleStateENUM::inProgress : api::OrderSettleStateENUM::notStarted;
}

// The order is looked up before its status, so an unknown order gives a 404 and not a blank
// status.
Answer getOrderStatus(Call& call)
{
    const auto order = payOrderOf(call);
    if (auto status = call.store.table(QString::fromLatin1(payment_figures::kOrderStatuses))
                          .get<api::OrderStatusResponseSchema>(order->orderUid))
        return recordAnswer(*status);
    return recordAnswer(api::OrderStatusResponseSchema{});
}

// The customer's redeemable points, 0 without a customer or a balance of record.
Answer getLoyaltyBalance(Call& call)
{
    const QString uid = call.path(QStringLiteral("orderUid"));
    const auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(uid);
    if (!order)
        throw Refusal::notFound(refusalText("No order %1", uid));
    // Stays 0 in three cases: the order has no customer, the customer has no points row, or the
    // row leaves redeemableToday unset.
    qint64 balance = 0;
    if (!order->customerUid.isEmpty())
        if (const auto points = call.store.table(QStringLiteral("loyaltyPoints"))
                                    .get<api::CustomerLoyaltyPointResponseSchema>(order->customerUid))
            balance = points->redeemableToday.value_or(0);
    return jsonAnswer(Json{{"balance", balance}});
}

// A receipt for chosen lines of one order; a line already on a receipt is refused.
Answer createReceiptOnOrder(Call& call)
{
    // The client's uid of the receipt when it sent one: a uid in use is a repeat, refused before anything else.
    const QString sentUid = call.body.contains("orderReceiptUid") && call.body.at("orderReceiptUid").is_string()
        ? QString::fromStdString(call.body.at("orderReceiptUid").get<std::string>())
        : QString();
    // Has to come before the line checks: after a first success the lines are on that receipt, so
    // a repeated request would otherwise be refused for its lines and not as a duplicate.
    if (!sentUid.isEmpty() && call.store.table(kOrderReceipts).contains(sentUid))
        throw Refusal::duplicateUid(sentUid);
    // Elements that are not texts are skipped, and a missing or non-list value counts as empty;
    // the request is refused only when no uid is left.
    QList<QString> uids;
    if (const auto it = call.body.find("orderItemUids"); it != call.body.end() && it->is_array())
        for (const Json& e : *it)
            if (e.is_string())
                uids.append(QString::fromStdString(e.get<std::string>()));
    if (uids.isEmpty())
        throw Refusal::badRequest(refusalText("orderItemUids: at least one line is needed"));
    Table& orders = call.store.table(kOrders);
    // The body names lines, not their order, so the order is found by scanning for the first uid.
    // The remaining lines must then belong to that same order.
    std::optional<api::OrderResponseSchema> order;
    for (const auto& [uid, row] : orders.rows()) {
        const auto o = api::OrderResponseSchema::fromJson(row);
        for (const auto& item : o.items)
            if (item.orderItemUid == uids.first())
                order = o;
        if (order)
            break;
    }
    if (!order)
        throw Refusal::notFound(refusalText("No order has the line %1", uids.first()));
    // Lines are checked and added up on copies, and nothing is stored until all have passed, so a
    // refusal at the third line leaves no half-made receipt behind.
    api::ReceiptResponseSchema r;
    qint64 total = 0;
    for (const QString& uid : uids) {
        const auto it = std::find_if(order->items.begin(), order->items.end(),
                                     [&](const auto& item) { return item.orderItemUid == uid; });
        if (it == order->items.end())
            throw Refusal::notFound(refusalText("The order has no line %1", uid));
        if (!it->orderReceiptUid.isEmpty())
            throw Refusal::conflict(QStringLiteral("ErrOrderItemAlreadyOnReceipt"),
                                    refusalText("The line %1 is on a receipt already", uid));
        r.items.append(*it);
        total = money::sum(total, it->totalPrice);
    }
    Table& receipts = call.store.table(kOrderReceipts);
    r.storeUid = call.path(QStringLiteral("storeUid"));
    r.storeName = order->storeName;
    r.orderUid = order->orderUid;
    r.orderNumber = order->orderNumber;
    r.orderType = order->type;
    // The number at the end counts the receipts of the whole table, not of this order: order 1042
    // with three receipts stored gets receipt-1042-4.
    r.orderReceiptUid =
        sentUid.isEmpty() ? QStringLiteral("receipt-%1-%2").arg(order->orderNumber).arg(receipts.size() + 1) : sentUid;
    r.settleState = api::ReceiptStateENUM::notStarted;
    r.orderReceiptState = api::OrderReceiptStateENUM::notStarted;
    r.sellerDisplayName = order->tenantUserDisplayName;
    r.grandTotal = total;
    r.totals.grandTotal = total;
    // Nothing is paid yet, so the whole sum remains: lines of 10000 and 2500 give a total of 12500
    // and the same 12500 remaining.
    r.settlementTotals.totals = 0;
    r.settlementTotals.remaining = total;
    r.settlementTotals.remainingRounded = total;
    r.address = order->customerAddress;
    r.customerUid = order->customerUid;
    r.customerContact = order->customerContact;
    r.note = order->note;
    // The lines were copied before the receipt had its uid, so the copies are stamped here. The
    // order's own lines are stamped further down, and it is that stamp which makes a later request
    // for them a conflict.
    for (auto& item : r.items)
        item.orderReceiptUid = r.orderReceiptUid;
    receipts.put(r.orderReceiptUid, r.toJson());
    for (auto& item : order->items)
        if (uids.contains(item.orderItemUid))
            item.orderReceiptUid = r.orderReceiptUid;
    orders.put(order->orderUid, order->toJson());
    return recordAnswer(r);
}

// A removed payment stays listed as terminated and deleted; it no longer counts.
void payTerminate(api::SettlementResponseSchema& s)
{
    // Only marks the settlement; the caller still has to recount the totals and store the record.
    s.state = api::SettlementStateENUM::terminated;
    s.status = api::SettlementStatusENUM::deleted;
}

// A running terminal or gateway payment: a forced deletion ends it at once; an ordinary one
// asks the party, which stops it unless its script keeps it running. False: not a running one.
bool payCancelRunning(Call& call, api::SettlementResponseSchema& s)
{
    // A payment in any other state is left untouched for the caller's own rules.
    if (s.state != api::SettlementStateENUM::inProgress)
        return false;
    // Only the exact text true forces the deletion; a missing parameter or another value makes it
    // an ordinary one.
    const bool force = call.query().value(QStringLiteral("forceDelete")).value_or(QString()) == u"true";
    // Card payments are asked of the terminal, every other settlement code of the gateway.
    const QString party = s.settlementCode == u"NETS_CARD" ? QString::fromLatin1(OutsideParties::kPaymentTerminal)
                                                           : QString::fromLatin1(OutsideParties::kPaymentGateway);
    if (force) {
        s.state = api::SettlementStateENUM::terminated;
        s.status = api::SettlementStatusENUM::cancelledForce;
    } else if (call.server.parties().behaviour(party, QStringLiteral("onDelete")) != u"keepRunning") {
        s.state = api::SettlementStateENUM::terminated;
        s.status = api::SettlementStatusENUM::cancelledByMerchant;
    }
    // Also true when the party kept the payment running and nothing changed. The caller answers
    // 200 either way, so the outcome shows only in the settlement's state and status.
    return true;
}

Answer deleteOrderSettlement(Call& call)
{
    auto order = payOrderOf(call);
    const QString uid = call.path(QStringLiteral("settlementUid"));
    auto it = std::find_if(order->settlements.begin(), order->settlements.end(),
                           [&](const auto& s) { return s.settlementUid == uid; });
    if (it == order->settlements.end())
        throw Refusal::notFound(refusalText("The order has no payment %1", uid));
    // Tried before the settled check, so a running payment can be cancelled whatever the order's
    // settle state.
    if (payCancelRunning(call, *it)) {
        call.store.table(kOrders).put(order->orderUid, order->toJson());
        return emptyAnswer(200);
    }
    if (order->settleState == api::OrderSettleStateENUM::complete)
        throw Refusal::conflict(QStringLiteral("ErrOrderIsSettled"),
                                refusalText("The order is paid; its payments stay"));
    // A pre-payment taken in is paid back by its refund, not removed with its money kept.
    const QString bookedBack = it->settlementUid + QStringLiteral("-prepayment");
    // A pre-payment is a pair of settlements, such as s7 and s7-prepayment. The first test
    // recognises the booked-back half by its code and suffix, the second the original by finding
    // its partner, so neither half can be removed alone.
    const bool prePaymentPair =
        (it->settlementCode == u"PREPAYMENT" && it->settlementUid.endsWith(QStringLiteral("-prepayment")))
        || std::any_of(order->settlements.begin(), order->settlements.end(),
                       [&](const auto& s) { return s.settlementUid == bookedBack; });
    // A half that is not complete has no money taken in and goes on to the ordinary removal.
    if (prePaymentPair && it->state == api::SettlementStateENUM::complete)
        throw Refusal::conflict(QStringLiteral("ErrPrePaymentNotDeletable"),
                                refusalText("A pre-payment is paid back by refunding it"));
    payTerminate(*it);
    // Must follow the termination, or the removed payment would still be counted as paid.
    payRecomputeOrder(*order);
    call.store.table(kOrders).put(order->orderUid, order->toJson());
    return emptyAnswer(200);
}

// The payment is changed on the receipt and, under the same settlement uid, on the receipt's
// order. When the orders table does not hold that order, the receipt alone is changed.
Answer deleteSettlementOnReceipt(Call& call)
{
    const QString receiptUid = call.path(QStringLiteral("receiptUid"));
    Table& receipts = call.store.table(kOrderReceipts);
    auto receipt = receipts.get<api::ReceiptResponseSchema>(receiptUid);
    if (!receipt || receipt->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No receipt %1 in the store", receiptUid));
    // Comes before the attempt to cancel, so on a paid receipt even a running payment is refused.
    if (receipt->settleState == api::ReceiptStateENUM::complete)
        throw Refusal::conflict(QStringLiteral("ErrReceiptIsSettled"),
                                refusalText("The receipt is paid; its payments stay"));
    const QString uid = call.path(QStringLiteral("settlementUid"));
    auto it = std::find_if(receipt->settlements.begin(), receipt->settlements.end(),
                           [&](const auto& s) { return s.settlementUid == uid; });
    if (it == receipt->settlements.end())
        throw Refusal::notFound(refusalText("The receipt has no payment %1", uid));
    if (payCancelRunning(call, *it)) {
        // The outcome is copied to the order as it stands, so both records agree whether the
        // payment was forced, cancelled or kept running.
        const api::SettlementResponseSchema after = *it;
        receipts.put(receiptUid, receipt->toJson());
        if (auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(receipt->orderUid)) {
            for (auto& s : order->settlements)
                if (s.settlementUid == uid)
                    s = after;
            call.store.table(kOrders).put(order->orderUid, order->toJson());
        }
        return emptyAnswer(200);
    }
    payTerminate(*it);
    // With payments of 300 and 200 on a receipt of 1000, removing the 300 leaves 200 counted and
    // the receipt inProgress; removing the 200 too brings it back to notStarted.
    const bool anyPaid =
        books::countSettlements(receipt->grandTotal, receipt->settlements, receipt->settlementTotals).any;
    receipt->settleState = anyPaid ? api::ReceiptStateENUM::inProgress : api::ReceiptStateENUM::notStarted;
    receipts.put(receiptUid, receipt->toJson());
    if (auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(receipt->orderUid)) {
        for (auto& s : order->settlements)
            if (s.settlementUid == uid)
                payTerminate(s);
        // The order is counted from its own settlements, which may include those of other
        // receipts, so it can stay inProgress while this receipt returns to notStarted.
        payRecomputeOrder(*order);
        call.store.table(kOrders).put(order->orderUid, order->toJson());
    }
    return emptyAnswer(200);
}

} // namespace

// Extends the answer in place. A method already listed under the same payment code wins over the
// demo one, so a second call adds nothing. New methods go to the end, whatever their position
// value says.
void payment_figures::addDemoMethods(api::AvailableOrderPaymentMethodListResponse& answer)
{
    // Cash is not among the demo methods; it is only adjusted when the answer already has it.
    for (auto& m : answer.items)
        if (m.paymentCode == api::PaymentMethodCodeENUM::cash) {
            m.allowCashback = true;
            m.useRounding = true;
        }
    QList<Json> demo;
    Json card = payDemoMethod("NETS_CARD", "Kort", "FEATURED", 2);
    demo << card;
    Json vipps = payDemoMethod("VIPPS", "Vipps", "LISTED", 10);
    vipps["parameters"].push_back(payParameter("MOBILE_NUMBER", "Mobilnummer", "MOBILE"));
    demo << vipps;
    Json link = payDemoMethod("DINTERO_PAYMENT_LINK", "Betalingslenke", "LISTED", 11);
    link["parameters"].push_back(payParameter("MOBILE_NUMBER", "Mobilnummer", "MOBILE"));
    demo << link;
    demo << payDemoMethod("DINTERO_CHECKOUT", "Nettbetaling", "LISTED", 12);
    // The one demo method that needs a customer on the order and cannot be used for a pre-payment.
    Json invoice = payDemoMethod("INVOICE", "Faktura", "LISTED", 13);
    invoice["requirements"]["requireCustomer"] = true;
    invoice["parameters"].push_back(payParameter("DUE_DATE", "Forfallsdato", "DATE"));
    invoice["allowPrepayment"] = false;
    demo << invoice;
    Json gift = payDemoMethod("TALLYRAGIFTCARD", "Gavekort", "LISTED", 14);
    gift["parameters"].push_back(payParameter("REFERENCE", "Gavekortnummer", "TEXT"));
    demo << gift;
    Json credit = payDemoMethod("STORE_CREDIT", "Tilgodelapp", "LISTED", 15);
    credit["parameters"].push_back(payParameter("REFERENCE", "Tilgodelappnummer", "TEXT"));
    demo << credit;
    Json foreign = payDemoMethod("FOREIGN_CASH", "Utenlandsk valuta", "LISTED", 16);
    foreign["parameters"].push_back(payParameter("CURRENCY", "Valuta", "TEXT"));
    demo << foreign;
    demo << payDemoMethod("PREPAYMENT", "Forskudd", "LISTED", 17);
    demo << payDemoMethod("PAYMENT_GATEWAY", "Nettbutikk", "LISTED", 18);
    for (const Json& j : demo) {
        // Parsed first so that the codes are compared as typed values, the same way the existing
        // entries hold them.
        auto m = api::AvailableOrderPaymentMethodResponseSchema::fromJson(j);
        const bool present = std::any_of(answer.items.begin(), answer.items.end(),
                                         [&](const auto& o) { return o.paymentCode == m.paymentCode; });
        if (!present)
            answer.items.append(m);
    }
}

// ---- Payment: foreign cash
// The tenant's foreign currencies; the rate is in hundredths of a krone per unit.
struct PayDemoCurrency {
    const char* uid;
    const char* code;
    qint64 rate;
};
// Both the currency list and currencyRate read this table, so the rate shown is the rate used. At
// 1150 a euro is 11.50 kroner, and 20 euros are 230 kroner.
const PayDemoCurrency kPayDemoCurrencies[] = {
    {"currency-eur", "EUR", 1150}, {"currency-sek", "SEK", 95}, {"currency-usd", "USD", 1050}};

// Case does not matter, so eur finds 1150. An unknown or empty code gives 0, which a caller must
// treat as no such currency before multiplying or dividing by it.
long long payment_figures::currencyRate(const QString& code)
{
    for (const PayDemoCurrency& c : kPayDemoCurrencies)
        if (code.compare(QLatin1String(c.code), Qt::CaseInsensitive) == 0)
            return c.rate;
    return 0;
}

Answer listCurrencies(Call&)
{
    QList<api::CurrencyResponseSchema> rows;
    for (const PayDemoCurrency& c : kPayDemoCurrencies) {
        api::CurrencyResponseSchema row;
        row.currencyUid = QLatin1String(c.uid);
        row.currencyCode = QLatin1String(c.code);
        row.exchangeRate = c.rate;
        row.createdAt = *api::DateTime::parse("2026-01-02T08:00:00Z");
        row.lastModifiedAt = row.createdAt;
        row.createdBy = QStringLiteral("user-demo-1");
        row.lastModifiedBy = row.createdBy;
        rows.append(row);
    }
    PageRequest request;
    // The page is made as large as the table, so all currencies come in one answer and the
    // request's own paging is not consulted.
    request.size = rows.size();
    auto [items, paging] = pageOf(rows, request, SortKeys<api::CurrencyResponseSchema>{});
    api::CurrencyListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}
// ----

void registerPaymentArea(Operations& operations)
{
    // ---- Payment: foreign cash
    operations.addReading(QStringLiteral("listCurrencies"), listCurrencies);
    // ----
    operations.add(QStringLiteral("getOrderStatus"), getOrderStatus);
    // Operations are registered under their API names, which can differ from the handler's name,
    // as here.
    operations.add(QStringLiteral("getLoyaltyProgramMemberBalanceForCustomerForOrder"), getLoyaltyBalance);
    operations.add(QStringLiteral("createReceiptOnOrder"), createReceiptOnOrder);
    operations.add(QStringLiteral("deleteOrderSettlement"), deleteOrderSettlement);
    operations.add(QStringLiteral("deleteSettlementOnReceipt"), deleteSettlementOnReceipt);
}

} // namespace tallyra::standin
