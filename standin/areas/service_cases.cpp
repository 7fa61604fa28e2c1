/*
 * Works on the JSON rows of the store in place: caseToRead and caseToWrite check access and return
 * a reference into the case table, and assigning to it is the change. A line's salesOrderUid is
 * the link between a case and its orders, and the payment state is worked out by following it.
 * Operations that log build a full event with newCaseEvent, fill in what their type needs and
 * insert it after the case has been changed. Settled orders reach their cases through
 * casesFollowSettledOrder, and finished cases reach their orders through caseSalesHandedOut.
 */
#include <QUuid>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/orders.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

// The workshop's cases (standin/demo/service_cases.json): one case, its log and its sales orders,
// status events and checklist submissions. Any store of the tenant reads a case; it is written only
// through its own store or its workshop (403 from any other store). A status event sets the case's
// status, is logged and turns the status's active rules into messages on the channels the customer
// can be reached by (waiting while the tenant pauses messages); a store message goes on each channel
// asked for; a move into work waits for accepted terms while the tenant requires them. A sales order
// takes the priced lines that are on no order or a cancelled one, and the case's payment state
// follows its orders.
namespace tallyra::standin {

// These names are shared with the other service case areas, such as the secrets, which read and
// log in the same two tables.
const QString service_case_figures::kCases = QStringLiteral("serviceOrders");
const QString service_case_figures::kCaseEvents = QStringLiteral("serviceEvents");

namespace {

using service_case_figures::kCaseEvents;
using service_case_figures::kCases;

const QString kCaseRules = QStringLiteral("serviceStatusRules");
const QString kCaseServicePermission = QStringLiteral("SERVICE_ORDER");
// Rows of the messages sent here, as the message log reads them: uid -> {"storeUid", "notification"}.
const QString kCaseMessages = QStringLiteral("notifications");
// Recipients whose messages fail (the demo's unreachable number): uid = the recipient.
const QString kCaseUnreachable = QStringLiteral("serviceUnreachableRecipients");

// Absent, null and non-string values all read as empty, so the code below has a single test for
// "not set".
std::string caseText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString caseQText(const Json& row, const char* key) { return QString::fromStdString(caseText(row, key)); }

// Only a real boolean true counts; a missing key, a null or the text "true" gives false.
bool caseFlag(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_boolean() && it->get<bool>();
}

// Reads pass through any store of the tenant where the caller holds the permission.
Json& caseInStore(Call& call)
{
    // The permission is checked before the case is looked up, so a caller without it gets the 403
    // whether or not the case exists. The permission must hold in the store of the path, which
    // need not be the case's own.
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    if (!call.user || !call.user->holdsPermission(kCaseServicePermission, storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
    Json* row = call.store.table(kCases).find(call.path(QStringLiteral("serviceOrderUid")));
    if (!row)
        throw Refusal::notFound(refusalText("No such service order"));
    return *row;
}

// Gives each order once, in the order the lines first name it. An order in the orders table wins
// over one of the sales history with the same uid, and a uid found in neither is left out, so the
// result can be shorter than the list of uids.
QList<api::OrderResponseSchema> caseOrders(Call& call, const Json& serviceOrder)
{
    QList<api::OrderResponseSchema> orders;
    QStringList seen;
    for (const Json& item : serviceOrder.value("items", Json::array())) {
        const QString uid = caseQText(item, "salesOrderUid");
        if (uid.isEmpty() || seen.contains(uid))
            continue;
        seen.append(uid);
        if (const auto order = call.store.table(order_figures::kOrders).get<api::OrderResponseSchema>(uid))
            orders.append(*order);
        else if (const auto demo = order_figures::searchDemoOrder(call.store, uid))
            orders.append(*demo);
    }
    return orders;
}

} // namespace

Json& service_case_figures::caseToRead(Call& call) { return caseInStore(call); }

Json& service_case_figures::caseToWrite(Call& call)
{
    // The permission in the path's store is already checked here; what is added is that this store
    // must be the case's own or its workshop.
    Json& row = caseInStore(call);
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (storeUid != caseQText(row, "storeUid") && storeUid != caseQText(row, "workshopStoreUid"))
        throw Refusal::forbidden(refusalText("The service order belongs to another store"));
    return row;
}

// Nothing to pay without priced lines; paid once every priced line is on a settled order; in
// progress while an order is being paid; else unpaid.
void service_case_figures::casePaymentFollowsOrders(Call& call, Json& serviceOrder)
{
    // Several lines can share one order, so the orders are fetched once and looked up by uid for
    // each line.
    QHash<QString, api::OrderResponseSchema> orders;
    for (const auto& order : caseOrders(call, serviceOrder))
        orders.insert(order.orderUid, order);
    bool priced = false;
    bool unpaid = false;
    bool paying = false;
    // What the priced lines not yet settled come to.
    qint64 due = 0;
    // Example: a line of 500 on a settled order and one of 300 on no order, with 100 prepaid. Only
    // the 300 goes into due, the state becomes UNPAID and amountDue becomes 200.
    for (const Json& item : serviceOrder.value("items", Json::array())) {
        const qint64 total = item.value("totalPrice", qint64(0));
        // A line that costs nothing is passed over, so it needs no order and cannot keep the case
        // from being paid.
        if (total == 0)
            continue;
        priced = true;
        const auto it = orders.constFind(caseQText(item, "salesOrderUid"));
        // An order that cannot be found counts as unpaid. Cancellation is tested before the settle
        // state, so a cancelled order never counts as payment, even if it was settled.
        if (it == orders.constEnd() || it->orderState == api::OrderOrderStateENUM::canceled)
            unpaid = true;
        else if (it->settleState == api::OrderSettleStateENUM::inProgress)
            paying = true;
        else if (it->settleState != api::OrderSettleStateENUM::complete)
            unpaid = true;
        else
            continue;
        due += total;
    }
    // The order of the choices matters: one unpaid line makes the whole case UNPAID even while
    // another line's order is being paid.
    serviceOrder["paymentState"] = !priced ? "NOTHING_TO_PAY"
        : unpaid                           ? "UNPAID"
        : paying                           ? "PAYMENT_IN_PROGRESS"
                                           : "PAID";
    // A case with lines owes what is not settled, less what was paid in advance; a paid case nothing.
    if (serviceOrder.value("items", Json::array()).empty() || !serviceOrder.contains("amountDue"))
        return;
    // The type is checked first because value() falls back to its default only for a missing key;
    // a stored null would throw when converted to an integer.
    const qint64 prepaid = serviceOrder.value("prepaidAmount", Json(0)).is_number_integer()
        ? serviceOrder.value("prepaidAmount", qint64(0))
        : 0;
    // The lower bound of 0 covers a prepayment larger than what is due: 300 due with 500 prepaid
    // gives 0, not -200.
    serviceOrder["amountDue"] = !priced || (!unpaid && !paying) ? 0 : std::max<qint64>(0, due - prepaid);
}

// Changes the order it is given and returns whether any line changed; storing the order is left to
// the caller. A second call on the same order finds nothing to do and returns false.
bool service_case_figures::deliverPaymentOnlyLines(api::OrderResponseSchema& order)
{
    bool changed = false;
    bool open = false;
    for (api::OrderItemResponseSchema& line : order.items) {
        // Credited units are not handed out: with 300 ordered and 100 credited, 200 counts as
        // delivered.
        const qint64 owed = line.quantityOrdered - line.quantityCredited;
        if (line.reservationType == api::SalesReservationTypeENUM::paymentOnly && line.quantityDelivered != owed) {
            // The part left the warehouse when it went on the case; only the sale follows.
            line.quantityDelivered = owed;
            line.quantityReserved = 0;
            changed = true;
        }
        // Tested after the update above, so a payment-only line is never open here. Other lines
        // are not delivered by this function, and one that still lacks units keeps the order's
        // delivery in progress.
        open = open || line.quantityDelivered != owed;
    }
    if (changed)
        order.deliveryState = open ? api::OrderDeliveryStateENUM::inProgress : api::OrderDeliveryStateENUM::complete;
    return changed;
}

// The link is stored on the case's lines and not on the order, so every finished case has to be
// searched. The uid must not be empty, since a line without an order reads as empty too and would
// match.
bool service_case_figures::billsHandedOutCase(StandinStore& store, const QString& orderUid)
{
    for (const auto& [uid, serviceOrder] : store.table(kCases).rows())
        if (caseText(serviceOrder, "serviceState") == "COMPLETE")
            for (const Json& item : serviceOrder.value("items", Json::array()))
                if (caseQText(item, "salesOrderUid") == orderUid)
                    return true;
    return false;
}

void service_case_figures::caseSalesHandedOut(StandinStore& store, const Json& serviceOrder)
{
    // Called after a status change whatever the new state is, so the test for a finished case sits
    // here. The serviceState must already be written to the row.
    if (caseText(serviceOrder, "serviceState") != "COMPLETE")
        return;
    QStringList orderUids;
    for (const Json& item : serviceOrder.value("items", Json::array()))
        if (const QString uid = caseQText(item, "salesOrderUid"); !uid.isEmpty() && !orderUids.contains(uid))
            orderUids.append(uid);
    Table& orders = store.table(order_figures::kOrders);
    // Only orders in the orders table are updated; a uid not found there is skipped.
    for (const QString& uid : orderUids) {
        std::optional<api::OrderResponseSchema> order = orders.get<api::OrderResponseSchema>(uid);
        // The call that changes the order stands last in the condition, so it runs only for a
        // settled order that is not cancelled, and put runs only when a line did change.
        if (order && order->orderState != api::OrderOrderStateENUM::canceled
            && order->settleState == api::OrderSettleStateENUM::complete && deliverPaymentOnlyLines(*order))
            orders.put(uid, order->toJson());
    }
}

// Runs in two passes over the cases: the first marks as paid those whose last open order this was,
// the second logs the payment on every case with a priced line on the order.
void service_case_figures::casesFollowSettledOrder(StandinStore& store, const QString& settledOrderUid,
                                                   const QDateTime& at)
{
    const auto settled = [&](const QString& uid) {
        // The order just settled is taken as settled without being read, so the result does not
        // depend on whether the caller has stored its new state yet. The others are judged by what
        // the orders table holds.
        if (uid == settledOrderUid)
            return true;
        const auto order = store.table(order_figures::kOrders).get<api::OrderResponseSchema>(uid);
        return order && order->orderState != api::OrderOrderStateENUM::canceled
            && order->settleState == api::OrderSettleStateENUM::complete;
    };
    Table& cases = store.table(kCases);
    // The uids are collected first and the rows changed in a loop of their own, which keeps the
    // writes out of the walk over rows().
    QStringList paid;
    for (const auto& [uid, serviceOrder] : cases.rows()) {
        bool bills = false;
        bool allSettled = true;
        for (const Json& item : serviceOrder.value("items", Json::array())) {
            if (item.value("totalPrice", qint64(0)) == 0)
                continue;
            const QString salesOrderUid = caseQText(item, "salesOrderUid");
            // With one line on order A and one on order B, settling A leaves the case alone
            // because B is open; settling B later finds both settled and marks it PAID. A priced
            // line on no order holds the case back in the same way.
            bills = bills || salesOrderUid == settledOrderUid;
            allSettled = allSettled && !salesOrderUid.isEmpty() && settled(salesOrderUid);
        }
        if (bills && allSettled && caseText(serviceOrder, "paymentState") != "PAID")
            paid.append(uid);
    }
    for (const QString& uid : paid)
        if (Json* serviceOrder = cases.find(uid)) {
            (*serviceOrder)["paymentState"] = "PAID";
            if (serviceOrder->contains("amountDue"))
                (*serviceOrder)["amountDue"] = 0;
        }
    // Each case the order bills logs the payment of its lines on it, once.
    const auto order = store.table(order_figures::kOrders).get<api::OrderResponseSchema>(settledOrderUid);
    // This pass does not ask whether the case is now fully paid: a part payment is logged too,
    // with the amount of the lines on this order only.
    Table& events = store.table(kCaseEvents);
    for (const auto& [uid, serviceOrder] : cases.rows()) {
        qint64 amount = 0;
        // Kept apart from the amount because lines can cancel out: 500 and -500 sum to 0, yet the
        // case was still billed and gets its event.
        bool bills = false;
        for (const Json& item : serviceOrder.value("items", Json::array()))
            if (caseQText(item, "salesOrderUid") == settledOrderUid && item.value("totalPrice", qint64(0)) != 0) {
                bills = true;
                amount += item.value("totalPrice", qint64(0));
            }
        if (!bills)
            continue;
        // Built from the case and the order and not at random, so that a repeated call arrives at
        // the same uid and skips it. Case c1 and order o1 give "sale-paid-c1-o1".
        const QString eventUid = QStringLiteral("sale-paid-%1-%2").arg(uid, settledOrderUid);
        if (events.contains(eventUid))
            continue;
        const std::string when = api::DateTime::fromQDateTime(at).toIsoString();
        // If the order is not in the orders table, the name stays empty and the event takes its
        // store from the case.
        const std::string who = order ? order->lastModifiedBy.toStdString() : std::string();
        // There is no Call here to take the user, store and time from, so newCaseEvent cannot be
        // used. The keys are the same as those of caseEvent; a key added there has to be added
        // here for the events to keep one shape.
        events.appendNew(eventUid,
                         Json{{"serviceEventUid", eventUid.toStdString()},
                              {"serviceOrderUid", uid.toStdString()},
                              {"storeUid", order ? order->storeUid.toStdString() : caseText(serviceOrder, "storeUid")},
                              {"serviceStatusUid", ""},
                              {"tenantUserUid", ""},
                              {"tenantUserDisplayName", who},
                              {"screenAccountTenantUserUid", ""},
                              {"note", ""},
                              {"visibility", "INTERNAL"},
                              {"createdAt", when},
                              {"createdBy", who},
                              {"lastModifiedAt", when},
                              {"lastModifiedBy", who},
                              {"edited", false},
                              {"notifications", Json::array()},
                              {"eventType", "SALE_PAID"},
                              {"checklistResults", Json::array()},
                              {"quoteAmount", nullptr},
                              {"quoteDecisionVia", ""},
                              {"serviceJobTypeUid", ""},
                              {"movedRole", ""},
                              {"movedFromStoreUid", ""},
                              {"movedToStoreUid", ""},
                              {"serviceShipmentUid", ""},
                              {"paidAmount", amount},
                              {"paidVia", "STORE"},
                              {"paidSalesOrderUid", settledOrderUid.toStdString()}});
    }
}

Answer service_case_figures::casePage(Call& call, const QList<Json>& rows)
{
    // No sort keys are passed, so the sequence of the rows is the caller's to decide.
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(rows, request, SortKeys<Json>{});
    Json answer = Json::object();
    // Set to an array before the loop so that an empty page answers an empty list and not a null
    // or a missing key.
    answer["items"] = Json::array();
    for (const Json& item : items)
        answer["items"].push_back(item);
    answer["paging"] = paging.toJson();
    return jsonAnswer(answer);
}

// Writes every key of an event, with an empty text, null or empty list where nothing is known, so
// that readers meet the same shape for each event type. Callers then overwrite what applies to
// theirs. Nothing is stored here.
Json service_case_figures::caseEvent(const QString& uid, const std::string& serviceOrderUid,
                                     const std::string& storeUid, const std::string& userUid, const std::string& who,
                                     const std::string& now, const char* type, const char* visibility)
{
    return Json{{"serviceEventUid", uid.toStdString()},
                {"serviceOrderUid", serviceOrderUid},
                {"storeUid", storeUid},
                {"serviceStatusUid", ""},
                {"tenantUserUid", userUid},
                {"tenantUserDisplayName", who},
                {"screenAccountTenantUserUid", ""},
                {"note", ""},
                {"visibility", visibility},
                {"createdAt", now},
                {"createdBy", who},
                {"lastModifiedAt", now},
                {"lastModifiedBy", who},
                {"edited", false},
                {"notifications", Json::array()},
                {"eventType", type},
                {"checklistResults", Json::array()},
                {"quoteAmount", nullptr},
                {"quoteDecisionVia", ""},
                {"serviceJobTypeUid", ""},
                {"movedRole", ""},
                {"movedFromStoreUid", ""},
                {"movedToStoreUid", ""},
                {"serviceShipmentUid", ""},
                {"paidAmount", nullptr},
                {"paidVia", ""},
                {"paidSalesOrderUid", ""}};
}

Json service_case_figures::newCaseEvent(Call& call, const QString& uid, const Json& serviceOrder, const char* type)
{
    // The store is the one in the path, so an event made by the workshop carries the workshop's
    // uid and not that of the store owning the case. The event starts as INTERNAL, and inserting
    // it is the caller's part.
    return caseEvent(uid, caseText(serviceOrder, "serviceOrderUid"),
                     call.path(QStringLiteral("storeUid")).toStdString(),
                     call.user ? call.user->tenantUserUid.toStdString() : std::string(),
                     call.user ? call.user->displayName().toStdString() : std::string(),
                     api::DateTime::fromQDateTime(call.now()).toIsoString(), type, "INTERNAL");
}

void service_case_figures::touchCase(Call& call, Json& serviceOrder)
{
    // Without a signed-in user the time still moves, while the name of the last one to change the
    // case stays.
    serviceOrder["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    if (call.user)
        serviceOrder["lastModifiedBy"] = call.user->displayName().toStdString();
}

namespace {

using service_case_figures::casePage;
using service_case_figures::casePaymentFollowsOrders;
using service_case_figures::caseToRead;
using service_case_figures::caseToWrite;
using service_case_figures::newCaseEvent;
using service_case_figures::touchCase;

// May be nullptr when the tenant has no settings row; callers then treat each setting as switched
// off.
const Json* tenantServiceSettings(Call& call)
{
    return call.store.table(QStringLiteral("serviceSettings")).find(call.store.tenantUid());
}

// One message about the case to its customer on the channel, kept in the message log as the backend
// keeps what it sent; answered as the log entry lists it. A channel the customer cannot be reached
// on, or a recipient the demo marks unreachable, gives a failed message.
Json caseMessage(Call& call, const Json& serviceOrder, const Json* customer, const std::string& eventUid,
                 const std::string& type, const std::string& text, bool paused,
                 const std::optional<std::string>& subject = std::nullopt)
{
    // Any type other than SMS is addressed by e-mail. A missing customer gives an empty recipient
    // and so ends as a failed message below.
    const std::string recipient = customer ? caseText(*customer, type == "SMS" ? "mobile" : "email") : std::string();
    // This is the state if nothing stands in the way; the two failures below replace it, also
    // while messages are paused.
    std::string state = paused ? "NOT_STARTED" : "COMPLETE";
    std::string error;
    if (recipient.empty()) {
        state = "FAILED";
        const RefusalText why = type == "SMS" ? refusalText("The customer has no mobile number")
                                              : refusalText("The customer has no e-mail address");
        // The text is put into the caller's language now because the log stores it as plain text,
        // which is not translated again here.
        error = why.inLanguageOf(call.request.header("accept-language")).toStdString();
    } else if (call.store.table(kCaseUnreachable).contains(QString::fromStdString(recipient))) {
        state = "FAILED";
        error = refusalText("The recipient could not be reached")
                    .inLanguageOf(call.request.header("accept-language"))
                    .toStdString();
    }
    const std::string uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const std::string now = api::DateTime::fromQDateTime(call.now()).toIsoString();
    const std::string who = call.user ? call.user->tenantUserUid.toStdString() : std::string();
    // Only an e-mail has a subject: the one passed in, or else one made from the service number,
    // so case 1042 gives "Service 1042". For other types a subject passed in is dropped.
    const Json notification{{"messageType", type},
                            {"recipient", recipient},
                            {"message", text},
                            {"subject",
                             type != "EMAIL" ? std::string()
                                 : subject   ? *subject
                                             : "Service " + caseText(serviceOrder, "serviceNumber")},
                            {"state", state},
                            {"errorText", error},
                            {"notificationUid", uid},
                            {"customerUid", caseText(serviceOrder, "customerUid")},
                            {"orderUid", ""},
                            {"serviceOrderUid", caseText(serviceOrder, "serviceOrderUid")},
                            {"serviceEventUid", eventUid},
                            {"tenantUserUid", who},
                            {"supplierUid", ""},
                            {"receivementUid", ""},
                            {"purchaseOrderUid", ""},
                            {"createdBy", who},
                            {"createdAt", now},
                            {"lastModifiedBy", who},
                            {"lastModifiedAt", now},
                            {"source", "SERVICE"}};
    // The full message is stored whatever its state, failed ones included. The short entry
    // returned carries the same notificationUid, which is how an event's notifications lead back
    // to the log.
    call.store.table(kCaseMessages)
        .put(QString::fromStdString(uid),
             Json{{"storeUid", call.path(QStringLiteral("storeUid")).toStdString()}, {"notification", notification}});
    return Json{{"notificationUid", uid}, {"type", type}, {"state", state}, {"recipient", recipient}};
}

// Can be nullptr. Callers differ in what follows: statusNotifications then sends nothing, while
// caseMessage records a failed message.
const Json* caseCustomer(Call& call, const Json& serviceOrder)
{
    return call.store.table(QStringLiteral("customers")).find(caseQText(serviceOrder, "customerUid"));
}

bool caseMessagesPaused(Call& call)
{
    const Json* settings = tenantServiceSettings(call);
    return settings && caseFlag(*settings, "serviceMessagesPaused");
}

// The messages the status's active rules send, on the channels the case's customer has.
Json statusNotifications(Call& call, const Json& serviceOrder, const std::string& eventUid, const QString& statusUid)
{
    Json notifications = Json::array();
    const Json* customer = caseCustomer(call, serviceOrder);
    if (!customer)
        return notifications;
    const bool paused = caseMessagesPaused(call);
    // The first rule of each channel for the status decides; an inactive one sends nothing.
    QStringList decided;
    for (const auto& [uid, rule] : call.store.table(kCaseRules).rows()) {
        const QString channel = caseQText(rule, "messageType");
        if (caseQText(rule, "serviceStatusUid") != statusUid || decided.contains(channel))
            continue;
        // Noted before the active test, because an inactive rule also settles its channel: an
        // inactive SMS rule followed by an active one for the same status sends no SMS.
        decided.append(channel);
        if (!caseFlag(rule, "active"))
            continue;
        const std::string type = caseText(rule, "messageType");
        // A rule whose channel the customer lacks is passed over without a trace, whereas a store
        // message on such a channel is logged as failed.
        if (caseText(*customer, type == "SMS" ? "mobile" : "email").empty())
            continue;
        // The name is read from the case, so the new status must be written there before this
        // runs. Case 1042 moved to a status named Ready gives "1042: Ready".
        const std::string text =
            caseText(serviceOrder, "serviceNumber") + ": " + caseText(serviceOrder, "serviceStatusName");
        notifications.push_back(caseMessage(call, serviceOrder, customer, eventUid, type, text, paused));
    }
    return notifications;
}

} // namespace

Json service_case_figures::caseCustomerMessage(Call& call, const Json& serviceOrder, const std::string& eventUid,
                                               const std::string& type, const std::string& text,
                                               const std::optional<std::string>& subject)
{
    // Looks up the customer and the pause setting itself, so a caller needs only the case, and the
    // message follows the same rules as those sent from here.
    return caseMessage(call, serviceOrder, caseCustomer(call, serviceOrder), eventUid, type, text,
                       caseMessagesPaused(call), subject);
}

namespace {

Answer getServiceOrder(Call& call)
{
    Json& serviceOrder = caseToRead(call);
    // The orders may have changed since the case was last written, so the payment state is worked
    // out anew. The result is stored in the row, which means that reading a case can change it.
    casePaymentFollowsOrders(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

Answer listServiceOrderEvents(Call& call)
{
    const Json& serviceOrder = caseToRead(call);
    const std::string uid = caseText(serviceOrder, "serviceOrderUid");
    QList<Json> events;
    // Events of all cases share one table, so they are filtered by the case's uid, taken from the
    // row.
    for (const auto& [eventUid, row] : call.store.table(kCaseEvents).rows())
        if (caseText(row, "serviceOrderUid") == uid)
            events.append(row);
    return casePage(call, events);
}

Answer listSalesOrdersForServiceOrder(Call& call)
{
    const Json& serviceOrder = caseToRead(call);
    QList<Json> rows;
    for (const auto& order : caseOrders(call, serviceOrder))
        rows.append(order.toJson());
    return casePage(call, rows);
}

// The cases a sales order bills: those with a line on it. Read with the service permission in the
// order's store.
Answer listServiceOrdersForOrder(Call& call)
{
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    // The order is needed to know which store the permission must hold in, so an unknown order
    // answers 404 before any permission is checked.
    const std::optional<api::OrderResponseSchema> order = order_figures::anyOrder(call.store, orderUid, call.now());
    if (!order)
        throw Refusal::notFound(refusalText("No such order"));
    if (!call.user || !call.user->holdsPermission(kCaseServicePermission, order->storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
    QList<Json> links;
    for (const auto& [uid, serviceOrder] : call.store.table(kCases).rows()) {
        bool billed = false;
        // Any line on the order counts, priced or not.
        for (const Json& item : serviceOrder.value("items", Json::array()))
            billed = billed || caseQText(item, "salesOrderUid") == orderUid;
        // The case of a unit the order sold.
        const bool sold = caseQText(serviceOrder, "orderUid") == orderUid;
        if (!billed && !sold)
            continue;
        Json link = Json::object();
        for (const char* key : {"serviceOrderUid", "storeUid", "createdFromStoreUid", "serviceNumber", "title",
                                "serviceState", "serviceStatusUid", "serviceStatusName"})
            link[key] = caseText(serviceOrder, key);
        const Json* status =
            call.store.table(QStringLiteral("serviceStatuses")).find(caseQText(serviceOrder, "serviceStatusUid"));
        // The colour comes from the status as it is now; the copy on the case serves only when the
        // status row is gone.
        link["serviceStatusColor"] = status ? caseText(*status, "color") : caseText(serviceOrder, "serviceStatusColor");
        // A case can be both, and then gives two links that differ only in their relation. The
        // list keeps a copy, so setting the relation again does not alter the link already added.
        if (billed) {
            link["relation"] = "BILLED";
            links.append(link);
        }
        if (sold) {
            link["relation"] = "SOLD_ITEM";
            links.append(link);
        }
    }
    return casePage(call, links);
}

} // namespace

Json service_case_figures::caseStatusNotifications(Call& call, const Json& serviceOrder, const std::string& eventUid,
                                                   const QString& serviceStatusUid)
{
    return statusNotifications(call, serviceOrder, eventUid, serviceStatusUid);
}

namespace {

// The priced lines of the case on no sales order, or on a cancelled one.
QList<Json*> caseUnbilledLines(Call& call, Json& serviceOrder)
{
    // Returns pointers into the case's items so that the caller can write the new order's uid on
    // the lines. They hold only as long as nothing is added to or removed from that array.
    QHash<QString, api::OrderResponseSchema> orders;
    for (const auto& order : caseOrders(call, serviceOrder))
        orders.insert(order.orderUid, order);
    QList<Json*> lines;
    for (Json& item : serviceOrder["items"]) {
        if (item.value("totalPrice", qint64(0)) == 0)
            continue;
        const QString salesOrderUid = caseQText(item, "salesOrderUid");
        const auto it = orders.constFind(salesOrderUid);
        // A line naming an order that cannot be found is not returned, so it is not billed a
        // second time; only an empty uid or a known cancelled order frees a line.
        if (salesOrderUid.isEmpty()
            || (it != orders.constEnd() && it->orderState == api::OrderOrderStateENUM::canceled))
            lines.append(&item);
    }
    return lines;
}

} // namespace

bool service_case_figures::caseOwes(Call& call, const Json& serviceOrder)
{
    // caseUnbilledLines needs a case it may change, and indexing a missing "items" adds the key.
    // The copy keeps the caller's case untouched, and as the pointers lead into it, only their
    // number is used.
    Json copy = serviceOrder;
    return !caseUnbilledLines(call, copy).isEmpty();
}

// Puts the open lines on one new order and links them to it. With nothing to bill it returns
// nullopt before an order is made, so no empty order arises and a second call in a row bills
// nothing.
std::optional<Json> service_case_figures::caseBillUnbilled(Call& call, Json& serviceOrder)
{
    const QList<Json*> lines = caseUnbilledLines(call, serviceOrder);
    if (lines.isEmpty())
        return std::nullopt;
    // The order belongs to the case's own store, also when the workshop is the one asking for it.
    api::OrderResponseSchema order =
        order_figures::newStoreOrder(call, caseQText(serviceOrder, "storeUid"), caseQText(serviceOrder, "customerUid"));
    qint64 sortOrder = 0;
    for (Json* line : lines) {
        api::OrderItemResponseSchema item;
        item.orderItemUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        item.createdAt = order.createdAt;
        item.lastModifiedAt = order.createdAt;
        item.productUid = caseQText(*line, "productUid");
        item.name = caseQText(*line, "name");
        item.sku = caseQText(*line, "sku");
        item.productType = api::ProductTypeENUM::stock;
        item.originalItemPrice = line->value("originalPrice", qint64(0));
        item.itemPrice = line->value("price", qint64(0));
        item.itemCost = line->value("costPrice", qint64(0));
        item.quantityOrdered = line->value("quantity", qint64(100));
        item.serialnumber = caseQText(*line, "serialNumber");
        // The reference the part asked for when it went on the case goes on the sale.
        item.orderItemReference = caseQText(*line, "orderItemReferenceValue");
        item.allowDelivery = api::AllowDeliveryENUM::yes;
        // The parts left stock in the workshop: the sale only takes the payment.
        item.reservationType = api::SalesReservationTypeENUM::paymentOnly;
        item.sortOrder = ++sortOrder;
        // Writing the uid back to the line, straight after this, marks it as billed. It replaces
        // the uid of a cancelled order, so the line now follows the new one.
        order.items.append(item);
        (*line)["salesOrderUid"] = order.orderUid.toStdString();
    }
    // The sequence matters: the order's figures are worked out before it is kept, and it is kept
    // before the payment state is worked out, since casePaymentFollowsOrders finds the orders
    // through the store.
    order_figures::recomputeOrderLines(order);
    order_figures::keepStoreOrder(call, order);
    casePaymentFollowsOrders(call, serviceOrder);
    return order.toJson();
}

namespace {

Answer createSalesOrderForServiceOrder(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const std::optional<Json> order = service_case_figures::caseBillUnbilled(call, serviceOrder);
    // Nothing has been changed when this is thrown; the case is stamped as modified only after an
    // order was made.
    if (!order)
        throw Refusal(400, QStringLiteral("ErrNothingToInvoice"),
                      refusalText("The service order has no priced lines without a sales order"));
    touchCase(call, serviceOrder);
    return jsonAnswer(Json{{"salesOrder", *order}});
}

Answer createServiceOrderEvent(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const QString uid = caseQText(call.body, "serviceEventUid");
    // The uid comes from the request and is checked before anything else happens, so sending the
    // same event twice neither changes the status again nor sends the messages again.
    if (call.store.table(kCaseEvents).contains(uid))
        throw Refusal::duplicateUid(uid);
    // A request without a type makes a NOTE. Types other than the two handled below are logged as
    // they are, without changing the case.
    const std::string type = call.body.value("eventType", std::string("NOTE"));
    Json event = newCaseEvent(call, uid, serviceOrder, type.c_str());
    event["note"] = call.body.value("note", std::string());
    if (call.body.contains("visibility") && call.body.at("visibility").is_string())
        event["visibility"] = call.body.at("visibility");

    if (type == "STATUS_CHANGED") {
        const QString statusUid = caseQText(call.body, "serviceStatusUid");
        const Json* status = call.store.table(QStringLiteral("serviceStatuses")).find(statusUid);
        if (!status)
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidServiceStatus"),
                                         refusalText("No service status %1", statusUid));
        const std::string target = caseText(*status, "state");
        const Json* settings = tenantServiceSettings(call);
        // Either a text or an address is enough, and one of blanks alone counts as none. A case
        // without terms has nothing to accept and is let through.
        const bool hasTerms = !caseQText(serviceOrder, "termsText").trimmed().isEmpty()
            || !caseQText(serviceOrder, "termsUrl").trimmed().isEmpty();
        // Only the step into work is held back: a case already in progress can move to another
        // status of the same state without accepted terms. The refusal comes before the case is
        // written, so its status stays as it was.
        if (target == "IN_PROGRESS" && caseText(serviceOrder, "serviceState") != "IN_PROGRESS" && settings
            && caseFlag(*settings, "termsAcceptanceRequired") && hasTerms && !caseFlag(serviceOrder, "termsAccepted"))
            throw Refusal::conflict(QStringLiteral("ErrTermsNotAccepted"),
                                    refusalText("The customer has not accepted the service terms"));
        // The case gets its new status before the calls below, because they read it from the row:
        // statusNotifications puts the status name in its text, and caseSalesHandedOut acts only
        // if the state is COMPLETE.
        serviceOrder["serviceStatusUid"] = statusUid.toStdString();
        serviceOrder["serviceStatusName"] = caseText(*status, "name");
        serviceOrder["serviceState"] = target;
        event["serviceStatusUid"] = statusUid.toStdString();
        event["notifications"] = statusNotifications(call, serviceOrder, uid.toStdString(), statusUid);
        service_case_figures::caseSalesHandedOut(call.store, serviceOrder);
        touchCase(call, serviceOrder);
    } else if (type == "STORE_MESSAGE") {
        // One message per channel asked for, each channel once.
        const Json* customer = caseCustomer(call, serviceOrder);
        const bool paused = caseMessagesPaused(call);
        QStringList channels;
        // Entries that are not text are ignored. SMS, SMS and EMAIL give two messages, and a
        // channel the customer cannot be reached on still gives an entry, marked as failed.
        for (const Json& channel : call.body.value("notifications", Json::array()))
            if (channel.is_string() && !channels.contains(QString::fromStdString(channel.get<std::string>())))
                channels.append(QString::fromStdString(channel.get<std::string>()));
        for (const QString& channel : channels)
            event["notifications"].push_back(caseMessage(call, serviceOrder, customer, uid.toStdString(),
                                                         channel.toStdString(), caseText(event, "note"), paused));
        touchCase(call, serviceOrder);
    }
    // Inserted last, once the notifications are filled in, so the stored event and the answer are
    // the same.
    call.store.table(kCaseEvents).insertNew(uid, event);
    return jsonAnswer(event, 201);
}

Answer submitServiceOrderChecklist(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const QString uid = caseQText(call.body, "serviceEventUid");
    if (call.store.table(kCaseEvents).contains(uid))
        throw Refusal::duplicateUid(uid);
    // A missing outcome means completed, and any other value than COMPLETED means skipped. A
    // skipped checklist is logged but leaves the answers on the case alone.
    const bool completed = call.body.value("outcome", std::string("COMPLETED")) == "COMPLETED";
    const std::string jobType = caseText(call.body, "serviceJobTypeUid");
    Json event = newCaseEvent(call, uid, serviceOrder, completed ? "CHECKLIST_COMPLETED" : "CHECKLIST_SKIPPED");
    event["serviceJobTypeUid"] = jobType;
    event["note"] = call.body.value("note", Json("")).is_string() ? call.body.value("note", std::string()) : "";
    if (completed) {
        // The answers stay on the case, one for each pair of job type and item. Sending an item
        // again replaces its answer, and items not sent keep theirs.
        Json& answers = serviceOrder["checklistAnswers"];
        if (!answers.is_array())
            answers = Json::array();
        // Missing results, or results that are not a list, count as none sent; the event then
        // still lists the answers given before.
        const Json sent = call.body.contains("results") && call.body.at("results").is_array() ? call.body.at("results")
                                                                                              : Json::array();
        for (const Json& result : sent) {
            const std::string item = caseText(result, "item");
            // The user and time are taken from the event and not worked out again, so the answer
            // and the log entry agree.
            Json answer{{"serviceJobTypeUid", jobType},
                        {"item", item},
                        {"checked", caseFlag(result, "checked")},
                        {"tenantUserUid", event.at("tenantUserUid")},
                        {"tenantUserDisplayName", event.at("tenantUserDisplayName")},
                        {"screenAccountTenantUserUid", ""},
                        {"answeredAt", event.at("createdAt")}};
            // Example for one job type: the case holds brakes unchecked and chain checked, and the
            // request sends brakes as checked. The brakes answer is replaced, chain stays, and the
            // event lists both as checked.
            const auto same = std::find_if(answers.begin(), answers.end(), [&](const Json& a) {
                return caseText(a, "serviceJobTypeUid") == jobType && caseText(a, "item") == item;
            });
            if (same != answers.end())
                *same = answer;
            else
                answers.push_back(answer);
        }
        // The event holds the whole checklist as completed: the items answered before and those sent.
        for (const Json& answer : answers)
            if (caseText(answer, "serviceJobTypeUid") == jobType)
                event["checklistResults"].push_back(
                    Json{{"item", caseText(answer, "item")}, {"checked", caseFlag(answer, "checked")}});
    }
    // A skipped checklist stamps the case as well, since it too adds to the case's log.
    touchCase(call, serviceOrder);
    call.store.table(kCaseEvents).insertNew(uid, event);
    return jsonAnswer(event);
}

} // namespace

void registerServiceCasesArea(Operations& operations)
{
    // Registered like the operations that write, and it does write: the payment state it works out
    // is stored on the case.
    operations.add(QStringLiteral("getServiceOrder"), getServiceOrder);
    operations.add(QStringLiteral("listServiceOrderEvents"), listServiceOrderEvents);
    operations.add(QStringLiteral("listSalesOrdersForServiceOrder"), listSalesOrdersForServiceOrder);
    operations.add(QStringLiteral("createSalesOrderForServiceOrder"), createSalesOrderForServiceOrder);
    operations.add(QStringLiteral("listServiceOrdersForOrder"), listServiceOrdersForOrder);
    operations.add(QStringLiteral("createServiceOrderEvent"), createServiceOrderEvent);
    operations.add(QStringLiteral("submitServiceOrderChecklist"), submitServiceOrderChecklist);
}

} // namespace tallyra::standin
