/*
 * Takes payments on orders and receipts and keeps both counted. The handlers that create
 * settlements load the order or receipt as a copy, book the client's uid, find the method, build
 * the settlement with setlNew and store the counted result. A payment that runs outside stays in
 * progress until reads through getOrderSettlement let setlAdvance end it; rows in the running
 * tables tell it what else to book then. OutsideParties scripts decide outcomes and lost or late
 * answers. Captures go another way: they draw on an authorized reservation, like those
 * seedWebOrder makes, and put a finished payment on the receipt and the order.
 */
#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/books.h"
#include "standin/areas/giftcards.h"
#include "standin/areas/orders.h"
#include "standin/areas/payment.h"
#include "standin/areas/receipt_copies.h"
#include "standin/areas/settlements.h"
#include "standin/call.h"
#include "standin/money.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

// Settlements of orders and receipts: creating them with the client's uid, the terminal and
// gateway payments that run a while and end as the script says, pre-payments and their refunds,
// payments of invoice settlements, and the receipt a fully paid order gets.
namespace tallyra::standin {

// These name store tables. A settlementReads row holds the number of reads per settlement uid, a
// settlementUids row the order or receipt a client's uid was used on, and a captures row the
// receipt, reservation and amount per capture uid.
const QString settlement_figures::kSettlementReads = QStringLiteral("settlementReads");
const QString settlement_figures::kSettlementUids = QStringLiteral("settlementUids");
const QString settlement_figures::kCaptures = QStringLiteral("captures");

namespace {

using api::SettlementResponseSchema;
using order_figures::kOrderReceipts;
using order_figures::kOrders;

// A payment the terminal or the gateway takes, not the backend alone.
bool setlRunsOutside(const QString& code)
{
    // These codes start in progress in setlNew; any other code completes at once. A new outside
    // method must be listed here, or it would be captured without waiting for the script.
    return code == u"NETS_CARD" || code == u"VIPPS" || code == u"DINTERO_PAYMENT_LINK" || code == u"DINTERO_CHECKOUT"
        || code == u"PAYMENT_GATEWAY";
}

QString setlParty(const QString& code)
{
    // Every code but NETS_CARD maps to the gateway, including methods the backend completes alone
    // such as CASH, so setlScripted applies the gateway's answer setting to those too.
    return code == u"NETS_CARD" ? QString::fromLatin1(OutsideParties::kPaymentTerminal)
                                : QString::fromLatin1(OutsideParties::kPaymentGateway);
}

struct SetlMethod {
    QString code;
    QString name;
    QString storePaymentMethodUid;
    bool useRounding = false;
    // The inputs the method asks for: a settlement's parameters carry their names and types.
    QList<api::AvailablePaymentMethodParametersResponseSchema> parameters;
};

SetlMethod setlMethodOf(Call& call, const QString& storeUid, const QString& storePaymentMethodUid,
                        const QString& settlementCode)
{
    // Searches the shop's methods together with those addDemoMethods puts in the list. A given
    // storePaymentMethodUid decides alone; settlementCode is compared only when that uid is empty.
    // The first match wins, so the order of the list matters when two methods share a code.
    api::AvailableOrderPaymentMethodListResponse list;
    if (const StandinShop* shop = call.store.shop(storeUid))
        for (const auto& m : shop->paymentMethods) {
            api::AvailableOrderPaymentMethodResponseSchema a;
            a.name = m.name;
            a.paymentCode = m.paymentCode;
            a.storePaymentMethodUid = m.storePaymentMethodUid;
            a.settlementCode = m.settlementCode;
            a.useRounding = m.useRounding;
            list.items.append(a);
        }
    payment_figures::addDemoMethods(list);
    for (const auto& m : list.items)
        if ((!storePaymentMethodUid.isEmpty() && m.storePaymentMethodUid == storePaymentMethodUid)
            || (storePaymentMethodUid.isEmpty() && m.settlementCode == settlementCode))
            return {m.settlementCode, m.name, m.storePaymentMethodUid, m.useRounding, m.parameters};
    throw Refusal::unprocessable(QStringLiteral("ErrPaymentMethodNotFound"),
                                 refusalText("The store has no such payment method"));
}

api::OrderResponseSchema setlOrder(Call& call)
{
    // An order of another store answers the same not-found as an unknown uid. The result is a
    // copy: changes reach the store only when a handler puts the order back.
    const QString uid = call.path(QStringLiteral("orderUid"));
    auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(uid);
    if (!order || order->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No order %1 in the store", uid));
    return *order;
}

std::string setlText(const Json& body, const char* key)
{
    // A missing key, a number or null gives an empty string instead of a JSON type error, so
    // callers test for empty.
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The values sent, each named and typed as the method's parameter of its key (a key the method
// does not ask for is named by itself).
QList<api::SettlementParameterResponseSchema> setlParameters(const Json& body, const SetlMethod& method)
{
    QList<api::SettlementParameterResponseSchema> out;
    if (const auto it = body.find("parameters"); it != body.end() && it->is_array())
        for (const Json& p : *it) {
            api::SettlementParameterResponseSchema r;
            r.key = QString::fromStdString(setlText(p, "key"));
            r.value = QString::fromStdString(setlText(p, "value"));
            r.name = r.key;
            for (const auto& asked : method.parameters)
                if (asked.key == r.key) {
                    r.name = asked.name;
                    r.type = asked.keyType;
                }
            out.append(r);
        }
    return out;
}

api::SettlementDisplayMessageSchema setlMessage(Call& call, const char* key, const QString& text)
{
    api::SettlementDisplayMessageSchema m;
    m.key = QLatin1String(key);
    m.message = text;
    m.timestamp = api::DateTime::fromQDateTime(call.now());
    return m;
}

void setlRecomputeOrder(StandinStore& store, api::OrderResponseSchema& order, const QDateTime& now,
                        bool printerFails = false)
{
    books::recount(store, order, now, printerFails);
}

// A new settlement from the request: the backend's part (cash, invoice, gift card, pre-payment)
// completes at once, a terminal or gateway payment starts in progress with its messages.
SettlementResponseSchema setlNew(Call& call, const SetlMethod& method, qint64 amount, const QString& uid)
{
    SettlementResponseSchema s;
    s.settlementUid = uid.isEmpty()
        ? QStringLiteral("settlement-%1").arg(call.store.table(settlement_figures::kSettlementUids).size())
        : uid;
    s.amount = amount;
    s.settlementCode = method.code;
    s.settlementName = method.name;
    s.receiptText = method.name;
    s.storePaymentMethodUid = method.storePaymentMethodUid;
    s.createdAt = api::DateTime::fromQDateTime(call.now());
    s.lastModifiedAt = s.createdAt;
    s.storeUid = call.path(QStringLiteral("storeUid"));
    // Must be set before the FOREIGN_CASH branch, which reads its currency code from the first
    // parameter.
    s.parameters = setlParameters(call.body, method);
    s.tenantUserDisplayName = call.user ? call.user->displayName() : QString();
    s.tenantUserUid = call.user ? call.user->tenantUserUid : QString();
    // Taken on the till of the calling device.
    if (const StandinTill* till = call.device ? call.store.till(call.device->tillUid) : nullptr) {
        s.tillUid = till->till.tillUid;
        s.tillName = till->till.name;
        s.tillNumber = till->till.tillNumber;
    }
    s.currency.code = call.store.tenant.currency.code;
    if (method.code == u"FOREIGN_CASH") {
        // The amount came in hundredths of the foreign currency: settled at its rate.
        const QString code = s.parameters.isEmpty() ? QString() : s.parameters.first().value;
        const qint64 rate = payment_figures::currencyRate(code);
        if (rate <= 0)
            throw Refusal::unprocessable(QStringLiteral("ErrCurrencyNotFound"),
                                         refusalText("No currency %1 for the tenant", code));
        // Turns hundredths of the foreign currency into the tenant's own: 1000 at rate 1150 gives
        // 1000 * 1150 / 100 = 11500. The settlement carries that figure as its amount, while
        // currency.amount keeps the 1000 that was sent.
        s.amount = money::timesOverRounded(amount, rate, 100);
        s.currency.code = code.toUpper();
        s.currency.amount = amount;
        s.currency.exchangeRate = rate;
    }
    // An outside payment gets no settledAt here; setlAdvance sets it on approval. Until then the
    // display messages say what is awaited.
    if (setlRunsOutside(method.code)) {
        s.state = api::SettlementStateENUM::inProgress;
        s.status = api::SettlementStatusENUM::processing;
        if (method.code == u"NETS_CARD")
            s.displayMessages = {setlMessage(call, "TERMINAL", QStringLiteral("Sett inn kort"))};
        else if (method.code == u"VIPPS")
            s.displayMessages = {
                setlMessage(call, "VIPPS", QStringLiteral("Venter på kunden i Vipps")),
                setlMessage(call, "QR_CODE_DATA", QStringLiteral("https://vipps.example/pay/") + s.settlementUid),
                setlMessage(call, "QR_CODE_DESCRIPTION", QStringLiteral("Skann med Vipps"))};
        else
            s.displayMessages = {setlMessage(call, "DINTERO", QStringLiteral("Betalingslenke sendt"))};
    } else {
        s.state = api::SettlementStateENUM::complete;
        s.status = api::SettlementStatusENUM::captured;
        s.settledAt = s.createdAt;
    }
    return s;
}

// The PREPAYMENT settlement that books a pre-payment (or its refund) into the order: the method's
// amount with the sign turned, in kroner.
SettlementResponseSchema setlPrePaymentCounterpart(Call& call, const SettlementResponseSchema& s)
{
    // Copies the method's settlement so store, till, user and times match, then overrides what
    // must differ. With 50000 paid in advance by card, the counterpart is -50000 and the two add
    // up to 0; a refund of -20000 gets a counterpart of 20000.
    SettlementResponseSchema pre = s;
    pre.settlementUid = s.settlementUid + QStringLiteral("-prepayment");
    pre.settlementCode = QStringLiteral("PREPAYMENT");
    pre.settlementName = QStringLiteral("Forskudd");
    pre.amount = -s.amount;
    // Cleared because a foreign-cash original carries its own amount and rate, which do not
    // describe the counterpart's amount.
    pre.currency = {};
    pre.currency.code = call.store.tenant.currency.code;
    pre.parameters = {};
    pre.displayMessages = {};
    return pre;
}

// Rows: uid of a running pre-payment or refund -> {}; its PREPAYMENT is booked when it completes.
const QString kSetlRunningPrePayments = QStringLiteral("runningPrePayments");
// Rows: uid of a running payment of an invoice -> {"orderUid", "invoiceUid", "amount"}; the
// invoice's paid amount rises when it completes.
const QString kSetlRunningInvoicePayments = QStringLiteral("runningInvoicePayments");

// The invoice of the order is paid in by the amount: on the order, on its receipts and in its
// list of payments.
void setlPayInvoice(Call& call, const QString& orderUid, const QString& invoiceUid, qint64 amount)
{
    // Loads the stored order afresh rather than taking the caller's copy, because in setlAdvance
    // the caller holds the payment order while the invoice lies on another one. An order or
    // invoice that cannot be found ends the call without a change.
    auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(orderUid);
    if (!order)
        return;
    for (SettlementResponseSchema& invoice : order->settlements)
        if (invoice.settlementUid == invoiceUid) {
            invoice.paymentAmount = money::sum(invoice.paymentAmount, amount);
            invoice.paymentCount += 1;
            call.store.table(kOrders).put(order->orderUid, order->toJson());
            // Taken after the rise, so the receipts and the payment list get the new figures.
            const Json paidInvoice = invoice.toJson();
            receipt_copies::keepOnReceipts(call.store, order->orderUid, paidInvoice);
            (void)receipt_copies::listPayment(call, order->orderUid, paidInvoice, amount, {}, {});
            return;
        }
}

// Using a pre-payment takes at most what is left of it.
void setlRefusePrePaymentAbove(const SetlMethod& method, qint64 amount, const api::OrderResponseSchema& order)
{
    // Applies to PREPAYMENT only and compares with the totals from the order's last count, so it
    // belongs before the new settlement is appended. With 30000 left, 30000 passes and 30001 is
    // refused.
    if (method.code == u"PREPAYMENT" && amount > order.settlementTotals.remainingPrePayment)
        throw Refusal::unprocessable(
            QStringLiteral("ErrPrePaymentAmountTooHigh"),
            refusalText("Only %1 of the pre-payment is left to use", order.settlementTotals.remainingPrePayment));
}

// Refuses a repeated client-made uid; every create books its uid here.
void setlBookUid(Call& call, const QString& uid, const QString& where)
{
    if (uid.isEmpty())
        return;
    // One table serves orders and receipts, so a uid used on an order is refused on a receipt as
    // well. Handlers book before they build the settlement, so a repeat is stopped before it
    // changes an order or receipt.
    call.store.table(settlement_figures::kSettlementUids).insertNew(uid, Json{{"where", where.toStdString()}});
}

// Stored, then the answer is lost or held back when the script says so (once: the script then
// answers at once again).
Answer setlScripted(Call& call, const QString& settlementCode, Answer normal)
{
    // Runs last in a handler, once everything is stored, so a client whose answer is lost finds
    // the settlement in place when it reads the order or receipt.
    OutsideParties& parties = call.server.parties();
    const QString party = setlParty(settlementCode);
    const QString answer = parties.behaviour(party, QStringLiteral("answer"));
    if (answer != u"lost" && answer != u"late")
        return normal;
    const int lateMs = parties.behaviour(party, QStringLiteral("lateMs")).toInt();
    // The party's other known settings are read back and handed to script again with answer alone
    // left out, which is what makes a lost or late answer happen once.
    Json kept = Json::object();
    for (const OutsideParties::Party& p : OutsideParties::known())
        if (p.name == party)
            for (const OutsideParties::Key& k : p.keys)
                if (k.name != u"answer")
                    kept[k.name.toStdString()] = parties.behaviour(party, k.name).toStdString();
    parties.script(party, kept);
    if (answer == u"late") {
        normal.delayMs = lateMs;
        return normal;
    }
    return RouteFault{RouteFault::Kind::Lost}.spoil(std::move(normal));
}

Answer setlAnswer(Call& call, const SettlementResponseSchema& s)
{
    return setlScripted(call, s.settlementCode, recordAnswer(s, 201));
}

bool setlPrinterFails(Call& call)
{
    return call.server.parties().behaviour(QString::fromLatin1(OutsideParties::kReceiptPrinter),
                                           QStringLiteral("outcome"))
        == u"fail";
}

void setlPutOrder(Call& call, api::OrderResponseSchema& order)
{
    // Counting changes the caller's order in place, so afterwards the caller holds what was
    // stored. Settlements must be appended first: one added later is neither counted nor kept.
    setlRecomputeOrder(call.store, order, call.now(), setlPrinterFails(call));
    call.store.table(kOrders).put(order.orderUid, order.toJson());
}

// The receipt with its new settlement, and the order it belongs to (the one given, else the
// stored one) with the same settlement: both counted again and kept.
void setlPutReceiptAndOrder(Call& call, api::ReceiptResponseSchema& receipt, const SettlementResponseSchema& s,
                            api::OrderResponseSchema* given = nullptr)
{
    // Holds the loaded order for as long as the pointer below refers to it. When no order is given
    // and none is stored, the pointer is null and only the receipt is counted and kept.
    std::optional<api::OrderResponseSchema> stored;
    if (!given)
        stored = call.store.table(kOrders).get<api::OrderResponseSchema>(receipt.orderUid);
    // A caller that has already changed its own copy must pass it as given: a fresh load would
    // miss those changes, and the put below would store the order without them.
    api::OrderResponseSchema* order = given ? given : stored ? &*stored : nullptr;
    const bool printerFails = setlPrinterFails(call);
    // The order gets the settlement before either count, because recountReceipt is handed the
    // order too. The caller has already appended it to the receipt.
    if (order)
        order->settlements.append(s);
    books::recountReceipt(call.store, receipt, order, call.now(), printerFails);
    call.store.table(kOrderReceipts).put(receipt.orderReceiptUid, receipt.toJson());
    if (order) {
        books::recount(call.store, *order, call.now(), printerFails);
        call.store.table(kOrders).put(order->orderUid, order->toJson());
    }
}

Answer createOrderSettlement(Call& call)
{
    api::OrderResponseSchema order = setlOrder(call);
    const QString uid = QString::fromStdString(setlText(call.body, "settlementUid"));
    setlBookUid(call, uid, order.orderUid);
    const SetlMethod method =
        setlMethodOf(call, order.storeUid, QString::fromStdString(setlText(call.body, "storePaymentMethodUid")), {});
    const qint64 amount = call.body.value("amount", qint64(0));
    setlRefusePrePaymentAbove(method, amount, order);
    SettlementResponseSchema s = setlNew(call, method, amount, uid);
    // Rounding applies only when the cash equals the rounded rest; a part payment gets none. With
    // 9960 remaining and 10000 rounded, 10000 in cash adds a rounding of 9960 - 10000 = -40, and
    // 10000 - 40 settles the 9960 exactly. When both figures are equal, no rounding row of 0 is
    // made.
    if (method.code == u"CASH" && method.useRounding && amount == order.settlementTotals.remainingRounded
        && amount != order.settlementTotals.remaining) {
        // Paid against the rounded rest: the rounding settles the difference.
        SettlementResponseSchema rounding = s;
        rounding.settlementUid = s.settlementUid + QStringLiteral("-rounding");
        rounding.settlementCode = QStringLiteral("ROUNDING");
        rounding.settlementName = QStringLiteral("Øreavrunding");
        rounding.amount = order.settlementTotals.remaining - amount;
        order.settlements.append(rounding);
    }
    // Has to come before the append, which copies s: what is set on s later would not reach the
    // order.
    giftcard_figures::settle(call, s);
    // A payment order without lines (an unlinked payment) is worth what is paid into it.
    if (order.type == api::OrderTypeENUM::payment && order.items.isEmpty())
        order.orderTotals.grandTotal = money::sum(order.orderTotals.grandTotal, s.amount);
    order.settlements.append(s);
    setlPutOrder(call, order);
    // Looks the settlement up again because counting works on the order's copy, not on s; the
    // answer then shows it as stored.
    for (const auto& kept : order.settlements)
        if (kept.settlementUid == s.settlementUid)
            s = kept;
    return setlAnswer(call, s);
}

// The order's settlement as it is read: a running one ends as the script says after its reads.
SettlementResponseSchema setlAdvance(Call& call, api::OrderResponseSchema& order, SettlementResponseSchema& s)
{
    // An ended settlement is returned as it is, so later reads neither count nor book anything
    // again. The caller must pass a copy as s and not an element of order.settlements: the append
    // below can move the list's storage and leave such a reference dangling.
    if (s.state != api::SettlementStateENUM::inProgress)
        return s;
    Table& reads = call.store.table(settlement_figures::kSettlementReads);
    // The count includes this read. With reads set to 3, the first two GETs answer in progress and
    // the third ends the payment; with 0 or text that is no number, needed is 0 and the first read
    // ends it.
    const qint64 count = (reads.find(s.settlementUid) ? reads.find(s.settlementUid)->value("reads", qint64(0)) : 0) + 1;
    reads.put(s.settlementUid, Json{{"reads", count}});
    const QString party = setlParty(s.settlementCode);
    const qint64 needed = call.server.parties().behaviour(party, QStringLiteral("reads")).toLongLong();
    if (count < needed)
        return s;
    // pending holds the payment open whatever the count. The reads go on being counted, so once
    // the script names another outcome, the next read ends it.
    const QString outcome = call.server.parties().behaviour(party, QStringLiteral("outcome"));
    if (outcome == u"pending")
        return s;
    s.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    if (outcome == u"approve") {
        s.state = api::SettlementStateENUM::complete;
        s.status = api::SettlementStatusENUM::captured;
        s.settledAt = s.lastModifiedAt;
        s.displayMessages.append(setlMessage(call, "TERMINAL", QStringLiteral("Godkjent")));
    } else {
        // An outcome other than approve, pending, decline or cancelByCustomer ends as failed. The
        // closing message is Avvist for a decline and Avbrutt for the rest.
        s.state = api::SettlementStateENUM::terminated;
        s.status = outcome == u"decline"     ? api::SettlementStatusENUM::denied
            : outcome == u"cancelByCustomer" ? api::SettlementStatusENUM::cancelledByUser
                                             : api::SettlementStatusENUM::failed;
        s.displayMessages.append(setlMessage(
            call, "TERMINAL", outcome == u"decline" ? QStringLiteral("Avvist") : QStringLiteral("Avbrutt")));
    }
    // The changes were made on the copy s; without writing it back, the put below would store the
    // order with the payment still running.
    for (auto& kept : order.settlements)
        if (kept.settlementUid == s.settlementUid)
            kept = s;
    // A pre-payment or its refund taken on the terminal is booked into the order once it is paid.
    if (Table& running = call.store.table(kSetlRunningPrePayments); running.contains(s.settlementUid)) {
        // The row goes whether the payment was approved or not; only an approved one gets its
        // counterpart, so a declined pre-payment leaves no PREPAYMENT booked.
        running.remove(s.settlementUid);
        if (s.state == api::SettlementStateENUM::complete)
            order.settlements.append(setlPrePaymentCounterpart(call, s));
    }
    // Comes after the counterpart is appended, so the stored totals take in both settlements at
    // once.
    setlPutOrder(call, order);
    // A payment of an invoice taken on the terminal or the gateway pays the invoice once it is paid.
    if (Table& running = call.store.table(kSetlRunningInvoicePayments); running.contains(s.settlementUid)) {
        // Copied before remove, because find returns a pointer into the table and the row is gone
        // afterwards.
        const Json paying = *running.find(s.settlementUid);
        running.remove(s.settlementUid);
        if (s.state == api::SettlementStateENUM::complete)
            setlPayInvoice(call, QString::fromStdString(setlText(paying, "orderUid")),
                           QString::fromStdString(setlText(paying, "invoiceUid")), paying.value("amount", qint64(0)));
    }
    for (const auto& kept : order.settlements)
        if (kept.settlementUid == s.settlementUid)
            return kept;
    return s;
}

Answer getOrderSettlement(Call& call)
{
    api::OrderResponseSchema order = setlOrder(call);
    const QString uid = call.path(QStringLiteral("settlementUid"));
    for (auto& s : order.settlements)
        if (s.settlementUid == uid) {
            // setlAdvance may append to order.settlements, so it works on a copy instead of the
            // loop's reference. Returning straight away keeps the loop from going on over a
            // changed list.
            SettlementResponseSchema copy = s;
            return recordAnswer(setlAdvance(call, order, copy));
        }
    throw Refusal::notFound(refusalText("The order has no payment %1", uid));
}

// A pre-payment: the method's settlement and a PREPAYMENT settlement of the amount paid back
// into the order, so the order itself stays unpaid.
Answer createOrderPrePaymentSettlement(Call& call)
{
    api::OrderResponseSchema order = setlOrder(call);
    const QString uid = QString::fromStdString(setlText(call.body, "settlementUid"));
    setlBookUid(call, uid, order.orderUid);
    const SetlMethod method =
        setlMethodOf(call, order.storeUid, {}, QString::fromStdString(setlText(call.body, "settlementCode")));
    const qint64 amount = call.body.value("amount", qint64(0));
    SettlementResponseSchema s = setlNew(call, method, amount, uid);
    giftcard_figures::settle(call, s);
    order.settlements.append(s);
    // A payment complete at once gets its counterpart now. One that runs outside has not been paid
    // yet, so only a row is left, and setlAdvance books the counterpart on approval.
    if (s.state == api::SettlementStateENUM::complete)
        order.settlements.append(setlPrePaymentCounterpart(call, s));
    else
        call.store.table(kSetlRunningPrePayments).put(s.settlementUid, Json::object());
    setlPutOrder(call, order);
    return setlAnswer(call, s);
}

// Pays out of a pre-payment: the method pays out, and the pre-payment booked back in lessens.
Answer createOrderPrePaymentRefundSettlement(Call& call)
{
    api::OrderResponseSchema order = setlOrder(call);
    const QString uid = QString::fromStdString(setlText(call.body, "settlementUid"));
    const QString referenced = QString::fromStdString(setlText(call.body, "referencingSettlementUid"));
    // Looked up before the uid is booked, so a refund naming an unknown pre-payment leaves its own
    // uid free for another try.
    const bool found = std::any_of(order.settlements.begin(), order.settlements.end(),
                                   [&](const auto& s) { return s.settlementUid == referenced; });
    if (!found)
        throw Refusal::notFound(refusalText("The order has no pre-payment %1", referenced));
    setlBookUid(call, uid, order.orderUid);
    const SetlMethod method =
        setlMethodOf(call, order.storeUid, {}, QString::fromStdString(setlText(call.body, "settlementCode")));
    const qint64 amount = call.body.value("amount", qint64(0));
    SettlementResponseSchema s = setlNew(call, method, amount, uid);
    order.settlements.append(s);
    // A running refund waits in the same table as a running pre-payment, since setlAdvance ends
    // both alike.
    if (s.state == api::SettlementStateENUM::complete)
        order.settlements.append(setlPrePaymentCounterpart(call, s));
    else
        call.store.table(kSetlRunningPrePayments).put(s.settlementUid, Json::object());
    setlPutOrder(call, order);
    return setlAnswer(call, s);
}

// A payment of an invoice settlement: a payment order holds the payment; once complete the
// invoice's paid amount rises.
Answer createPaymentForSettlement(Call& call)
{
    api::OrderResponseSchema order = setlOrder(call);
    const QString invoiceUid = call.path(QStringLiteral("settlementUid"));
    auto invoice = std::find_if(order.settlements.begin(), order.settlements.end(),
                                [&](const auto& s) { return s.settlementUid == invoiceUid; });
    if (invoice == order.settlements.end())
        throw Refusal::notFound(refusalText("The order has no settlement %1", invoiceUid));
    const QString uid = QString::fromStdString(setlText(call.body, "settlementUid"));
    setlBookUid(call, uid, order.orderUid);
    const SetlMethod method =
        setlMethodOf(call, order.storeUid, QString::fromStdString(setlText(call.body, "storePaymentMethodUid")), {});
    const qint64 amount = call.body.value("amount", qint64(0));
    SettlementResponseSchema s = setlNew(call, method, amount, uid);
    // Starts as a copy so the store and other header fields carry over; uid, type, lines, grand
    // total, settlements, settle state and times are replaced below. The store must match, since
    // getOrderSettlement finds a running payment by this order's uid and store.
    api::OrderResponseSchema payment = order;
    payment.orderUid = QStringLiteral("payment-order-%1").arg(call.store.table(kOrders).size() + 1);
    payment.type = api::OrderTypeENUM::payment;
    payment.items = {};
    payment.orderTotals.grandTotal = amount;
    payment.settlements = {s};
    payment.settleState = api::OrderSettleStateENUM::notStarted;
    // A new order of its own, made now.
    payment.createdAt = api::DateTime::fromQDateTime(call.now());
    payment.lastModifiedAt = payment.createdAt;
    setlRecomputeOrder(call.store, payment, call.now());
    call.store.table(kOrders).put(payment.orderUid, payment.toJson());
    // A running payment cannot raise the invoice yet, so the row keeps the order, invoice and
    // amount that setlAdvance must pass to setlPayInvoice. It is keyed by the payment's uid, which
    // is what setlAdvance has in hand.
    if (s.state == api::SettlementStateENUM::complete)
        setlPayInvoice(call, order.orderUid, invoiceUid, amount);
    else
        call.store.table(kSetlRunningInvoicePayments)
            .put(s.settlementUid,
                 Json{{"orderUid", order.orderUid.toStdString()},
                      {"invoiceUid", invoiceUid.toStdString()},
                      {"amount", amount}});
    // Answers the payment order, not the settlement: a running payment is read on under that
    // order's uid, not the invoice's order.
    return setlScripted(call, s.settlementCode, order_figures::orderAnswer(call.store, payment));
}

Answer createSettlementOnReceipt(Call& call)
{
    const QString receiptUid = call.path(QStringLiteral("receiptUid"));
    Table& receipts = call.store.table(kOrderReceipts);
    auto receipt = receipts.get<api::ReceiptResponseSchema>(receiptUid);
    if (!receipt || receipt->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No receipt %1 in the store", receiptUid));
    const QString uid = QString::fromStdString(setlText(call.body, "settlementUid"));
    setlBookUid(call, uid, receiptUid);
    const SetlMethod method =
        setlMethodOf(call, receipt->storeUid, {}, QString::fromStdString(setlText(call.body, "settlementCode")));
    const qint64 amount = call.body.value("amount", qint64(0));
    if (auto owner = call.store.table(kOrders).get<api::OrderResponseSchema>(receipt->orderUid))
        setlRefusePrePaymentAbove(method, amount, *owner);
    SettlementResponseSchema s = setlNew(call, method, amount, uid);
    giftcard_figures::settle(call, s);
    // Set before the appends, so the copies on the receipt and on the order both name the receipt.
    s.orderReceiptUid = receiptUid;
    receipt->settlements.append(s);
    setlPutReceiptAndOrder(call, *receipt, s);
    return setlAnswer(call, s);
}

Answer getSettlementOnReceipt(Call& call)
{
    const QString receiptUid = call.path(QStringLiteral("receiptUid"));
    auto receipt = call.store.table(kOrderReceipts).get<api::ReceiptResponseSchema>(receiptUid);
    if (!receipt || receipt->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No receipt %1 in the store", receiptUid));
    const QString uid = call.path(QStringLiteral("settlementUid"));
    // A plain read: it does not pass through setlAdvance, so asking here neither counts as a read
    // nor ends a running payment.
    for (const auto& s : receipt->settlements)
        if (s.settlementUid == uid)
            return recordAnswer(s);
    throw Refusal::notFound(refusalText("The receipt has no payment %1", uid));
}

// Takes an amount of a reserved web payment onto the receipt; a repeated capture uid answers
// the receipt and takes nothing more. The gateway's script may refuse it, leave it unconfirmed,
// or take it and lose the answer.
Answer createCaptureOnReceipt(Call& call)
{
    const QString receiptUid = call.path(QStringLiteral("receiptUid"));
    Table& receipts = call.store.table(kOrderReceipts);
    auto receipt = receipts.get<api::ReceiptResponseSchema>(receiptUid);
    if (!receipt || receipt->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No receipt %1 in the store", receiptUid));
    const QString captureUid = QString::fromStdString(setlText(call.body, "captureUid"));
    const QString reservationUid = QString::fromStdString(setlText(call.body, "settlementUid"));
    const qint64 amount = call.body.value("amount", qint64(0));
    if (captureUid.isEmpty())
        throw Refusal::badRequest(refusalText("captureUid: required"));
    Table& captures = call.store.table(settlement_figures::kCaptures);
    // Comes before the order, amount and script checks: when the first try took the last of the
    // reservation, a retry would otherwise be refused as too high instead of getting the receipt.
    if (captures.contains(captureUid))
        return recordAnswer(*receipt);
    auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(receipt->orderUid);
    if (!order)
        throw Refusal::notFound(refusalText("No order of receipt %1", receiptUid));
    // Only an authorized settlement can be captured; one with the right uid but another status is
    // answered as not found.
    auto reservation = std::find_if(order->settlements.begin(), order->settlements.end(), [&](const auto& s) {
        return s.settlementUid == reservationUid && s.status == api::SettlementStatusENUM::authorized;
    });
    if (reservation == order->settlements.end())
        throw Refusal::notFound(refusalText("The order has no reserved payment %1", reservationUid));
    // Missing figures count as 0. With 50000 authorized and 20000 captured, 30000 is left: 30000
    // passes, 30001 and 0 are refused.
    const qint64 left = reservation->authorizedAmount.value_or(0) - reservation->capturedAmount.value_or(0);
    if (amount < 1 || amount > left)
        throw Refusal::unprocessable(QStringLiteral("ErrCaptureAmountTooHigh"),
                                     refusalText("Only %1 is left of the reservation", left));
    OutsideParties& parties = call.server.parties();
    const QString party = QString::fromLatin1(OutsideParties::kPaymentGateway);
    // Read after the checks above, so a request they refuse does not use up a scripted failure.
    const QString outcome = parties.behaviour(party, QStringLiteral("capture"));
    if (outcome != u"take") {
        // Hands the gateway's script back without its capture entry, so the failure strikes one
        // capture. The outcome is already held in a local and still decides below.
        Json kept = Json::object();
        for (const char* key : {"outcome", "reads", "answer", "onDelete"})
            kept[key] = parties.behaviour(party, QString::fromLatin1(key)).toStdString();
        parties.script(party, kept);
    }
    if (outcome == u"refuse")
        throw Refusal::unprocessable(QStringLiteral("ErrOrderReceiptPaymentGatewayCaptureFailed"),
                                     refusalText("The card issuer refused the capture"));
    // Nothing is recorded on a refusal or here, so the same capture uid can be sent again and is
    // then treated as new.
    if (outcome == u"unconfirmed")
        return errorAnswer(502, QStringLiteral("ErrOrderReceiptPaymentGatewayCaptureUnconfirmed"),
                           refusalText("The payment gateway did not confirm the capture"));
    captures.put(captureUid,
                 Json{{"receipt", receiptUid.toStdString()},
                      {"settlementUid", reservationUid.toStdString()},
                      {"amount", amount}});
    // reservation points into *order, so the raised figure is stored only because that same order
    // goes to setlPutReceiptAndOrder as given. The append there may move the list, so reservation
    // must not be used after that call.
    reservation->capturedAmount = reservation->capturedAmount.value_or(0) + amount;
    SettlementResponseSchema paid;
    // Counted after the put, so the first capture is capture-1. The reservation keeps its own uid
    // and status; the money taken appears as this separate settlement.
    paid.settlementUid = QStringLiteral("capture-%1").arg(captures.size());
    paid.settlementCode = QStringLiteral("PAYMENT_GATEWAY");
    paid.settlementName = reservation->settlementName;
    paid.receiptText = reservation->receiptText;
    paid.amount = amount;
    paid.state = api::SettlementStateENUM::complete;
    paid.status = api::SettlementStatusENUM::captured;
    paid.createdAt = api::DateTime::fromQDateTime(call.now());
    paid.lastModifiedAt = paid.createdAt;
    paid.settledAt = paid.createdAt;
    paid.storeUid = receipt->storeUid;
    paid.orderReceiptUid = receiptUid;
    paid.currency.code = call.store.tenant.currency.code;
    receipt->settlements.append(paid);
    setlPutReceiptAndOrder(call, *receipt, paid, &*order);
    // The payment is already stored; the client can learn of it by repeating the capture uid or
    // reading the receipt.
    if (outcome == u"lost")
        return lostAnswer();
    return recordAnswer(*receipt);
}

} // namespace

QString settlement_figures::seedWebOrder(StandinStore& store, const QString& storeUid, long long total,
                                         const QList<WebReservation>& reservations)
{
    Table& orders = store.table(kOrders);
    const StandinShop* shop = store.shop(storeUid);
    api::OrderResponseSchema o;
    // Both numbers come from the orders stored so far: with 7 in the table this makes web-order-8
    // and W5008.
    o.orderUid = QStringLiteral("web-order-%1").arg(orders.size() + 1);
    o.orderNumber = QStringLiteral("W%1").arg(5000 + orders.size() + 1);
    o.storeUid = storeUid;
    o.storeName = shop ? shop->store.name : QString();
    o.systemOrigin = QStringLiteral("WEB");
    o.type = api::OrderTypeENUM::order;
    o.orderState = api::OrderOrderStateENUM::open;
    o.deliveryState = api::OrderDeliveryStateENUM::notStarted;
    // A fixed time rather than the clock, so the seeded order does not depend on the day it is
    // made.
    o.createdAt = *api::DateTime::parse("2026-12-01T09:00:00Z");
    o.orderDate = o.createdAt;
    o.deliveryDate = o.createdAt;
    api::OrderItemResponseSchema line;
    line.orderItemUid = o.orderUid + QStringLiteral("-line-1");
    line.productUid = QStringLiteral("product-demo-1");
    line.name = QStringLiteral("Sykkelhjelm Pro");
    line.productType = api::ProductTypeENUM::stock;
    line.quantityOrdered = 100;
    line.totalPrice = total;
    line.sortOrder = 1;
    o.items = {line};
    o.orderTotals.grandTotal = total;
    for (const WebReservation& r : reservations) {
        SettlementResponseSchema s;
        s.settlementUid = r.settlementUid;
        s.settlementCode = QStringLiteral("PAYMENT_GATEWAY");
        s.settlementName = QStringLiteral("Nettbutikk");
        s.receiptText = s.settlementName;
        // The money is only reserved: amount stays 0 so a sum of amounts takes nothing from it,
        // while authorizedAmount with capturedAmount 0 gives createCaptureOnReceipt the room it
        // may take. Reservations of 30000 and 20000 leave 50000 to capture, each up to its own
        // amount.
        s.amount = 0;
        s.authorizedAmount = r.amount;
        s.capturedAmount = 0;
        // complete makes setlAdvance leave it alone; authorized is the status
        // createCaptureOnReceipt looks for.
        s.state = api::SettlementStateENUM::complete;
        s.status = api::SettlementStatusENUM::authorized;
        // The caller's createdAt must be a time that parse accepts, since the result is used
        // without a fallback.
        s.createdAt = *api::DateTime::parse(r.createdAt.toStdString());
        s.lastModifiedAt = s.createdAt;
        s.storeUid = storeUid;
        s.currency.code = store.tenant.currency.code;
        o.settlements.append(s);
    }
    // Runs once every reservation is in the list, so the totals stored with the order cover them
    // all.
    books::countSettlements(o.orderTotals.grandTotal, o.settlements, o.settlementTotals);
    o.settleState = api::OrderSettleStateENUM::notStarted;
    orders.put(o.orderUid, o.toJson());
    return o.orderUid;
}

void registerSettlementsArea(Operations& operations)
{
    operations.add(QStringLiteral("createOrderSettlement"), createOrderSettlement);
    operations.add(QStringLiteral("getOrderSettlement"), getOrderSettlement);
    operations.add(QStringLiteral("createOrderPrePaymentSettlement"), createOrderPrePaymentSettlement);
    // The only operation here whose name differs from its handler's.
    operations.add(QStringLiteral("refundOrderPrePaymentSettlement"), createOrderPrePaymentRefundSettlement);
    operations.add(QStringLiteral("createPaymentForSettlement"), createPaymentForSettlement);
    operations.add(QStringLiteral("createSettlementOnReceipt"), createSettlementOnReceipt);
    operations.add(QStringLiteral("getSettlementOnReceipt"), getSettlementOnReceipt);
    operations.add(QStringLiteral("createCaptureOnReceipt"), createCaptureOnReceipt);
}

} // namespace tallyra::standin
