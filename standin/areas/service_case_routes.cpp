/*
 * Answers the calls on one open case: its messages and shipments, changes to its fields and log
 * entries, its assignment and its moves between stores. The writing handlers fetch the case, or
 * the log entry, as a reference into the store and change it in place, and a Refusal thrown on the
 * way ends the call. Those that answer the whole case end in getServiceOrderFresh, which updates
 * the payment first. Assignments and moves add an entry to the case's log when something really
 * changed. The lists are sorted here and handed to casePage.
 */
#include <QUuid>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/orders.h"
#include "standin/areas/service_case_sale_link.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

// One open case beyond its status: its messages and journeys, the change of its fields, the edit of
// a log entry and the assignment. Reads pass through any store of the tenant, writes only through
// the case's store or its workshop; the colleagues who may hold a case are listed as they are assigned. An update changes exactly the fields sent ("" clears, a null
// ready-at estimate clears it); the sale link follows its line and waits while the case is a
// return; a new customer voids the accepted terms; form answers merge field by field, and a
// sensitive answer is never kept or answered in clear.
namespace tallyra::standin {

namespace {

using service_case_figures::caseFollowsRmaLine;
using service_case_figures::casePage;
using service_case_figures::casePaymentFollowsOrders;
using service_case_figures::caseToRead;
using service_case_figures::caseToWrite;
using service_case_figures::kCaseEvents;
using service_case_figures::newCaseEvent;
using service_case_figures::touchCase;

const QString kCaseRouteServicePermission = QStringLiteral("SERVICE_ORDER");

// Missing, null and other non-text values read as "". In updateServiceOrder a text field sent as
// null is therefore cleared just as with "".
std::string routeText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString routeQText(const Json& row, const char* key) { return QString::fromStdString(routeText(row, key)); }

// The messages about the case: the demo's own case messages, those of the message log's history and
// those sent here, newest first.
Answer listServiceOrderNotifications(Call& call)
{
    const Json& serviceOrder = caseToRead(call);
    const std::string uid = routeText(serviceOrder, "serviceOrderUid");
    QList<Json> rows;
    // The three tables share one shape, with the message under "notification". A row without it is
    // skipped, and so is a message that names another case.
    for (const QString& table : {QStringLiteral("serviceCaseMessages"), QStringLiteral("notificationHistory"),
                                 QStringLiteral("notifications")})
        for (const auto& [notificationUid, row] : call.store.table(table).rows()) {
            const auto n = row.find("notification");
            if (n != row.end() && routeText(*n, "serviceOrderUid") == uid)
                rows.append(*n);
        }
    // The times are compared as ISO text, which sorts like time as long as the texts share one
    // form and zone. The sort is stable, so messages of the same time keep the order of the tables
    // above.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return routeText(a, "createdAt") > routeText(b, "createdAt");
    });
    return casePage(call, rows);
}

// The boxes the case went in, oldest first: each with the case's own leg and landing.
Answer listServiceOrderShipments(Call& call)
{
    const Json& serviceOrder = caseToRead(call);
    const std::string uid = routeText(serviceOrder, "serviceOrderUid");
    // The boxes are sorted before the rows are built, because the rows carry no createdAt to sort
    // by afterwards.
    QList<Json> boxes;
    for (const auto& [boxUid, box] : call.store.table(QStringLiteral("serviceShipments")).rows())
        boxes.append(box);
    std::stable_sort(boxes.begin(), boxes.end(), [](const Json& a, const Json& b) {
        return routeText(a, "createdAt") < routeText(b, "createdAt");
    });
    QList<Json> rows;
    for (const Json& box : boxes) {
        // The leg and the two landing times come from the item and not from the box, since cases
        // in one box can land at different times. A box that lists the case twice gives two rows.
        for (const Json& item : box.value("items", Json::array())) {
            if (routeText(item, "serviceOrderUid") != uid)
                continue;
            rows.append(Json{{"serviceShipmentUid", box.value("serviceShipmentUid", Json(""))},
                             {"shipmentNumber", box.value("shipmentNumber", Json(""))},
                             {"senderStoreUid", box.value("senderStoreUid", Json(""))},
                             {"receiverStoreUid", box.value("receiverStoreUid", Json(""))},
                             {"receiverExternalWorkshopUid", box.value("receiverExternalWorkshopUid", Json(""))},
                             {"receiverExternalWorkshopName", box.value("receiverExternalWorkshopName", Json(""))},
                             {"trackingNumber", box.value("trackingNumber", Json(""))},
                             {"sentAt", box.value("sentAt", Json(nullptr))},
                             {"leg", item.value("leg", Json("TO_WORKSHOP"))},
                             {"receivedAt", item.value("receivedAt", Json(nullptr))},
                             {"takenBackAt", item.value("takenBackAt", Json(nullptr))}});
        }
    }
    return casePage(call, rows);
}

// The order holding the sales line: the orders made here first, then the demo orders of the search.
std::optional<api::OrderResponseSchema> orderOfLine(Call& call, const QString& lineUid)
{
    const auto holds = [&](const api::OrderResponseSchema& order) {
        return std::any_of(order.items.begin(), order.items.end(),
                           [&](const auto& item) { return item.orderItemUid == lineUid; });
    };
    // The search stops at the first order that holds the line, so an order made here wins over a
    // demo order with the same line.
    for (const auto& [uid, row] : call.store.table(order_figures::kOrders).rows()) {
        const auto order = api::OrderResponseSchema::fromJson(row);
        if (holds(order))
            return order;
    }
    // A row of this table may give no order, so the order is tested before holds reads it.
    for (const auto& [uid, row] : call.store.table(QStringLiteral("searchOrders")).rows())
        if (const auto order = order_figures::searchDemoOrder(call.store, uid); order && holds(*order))
            return order;
    return soldDemoOrderOfLine(call.store, lineUid);
}

// The answers sent for the intake form, merged into the case's answers field by field.
void mergeFormValues(Call& call, Json& serviceOrder, const Json& sent)
{
    Json& values = serviceOrder["formValues"];
    if (!values.is_array())
        values = Json::array();
    // Fields that the request does not name keep their earlier answers. A field uid unknown to the
    // form is refused.
    for (const Json& answer : sent) {
        const QString fieldUid = routeQText(answer, "serviceFormFieldUid");
        const Json* field = call.store.table(QStringLiteral("serviceFormFields")).find(fieldUid);
        if (!field)
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidFormField"),
                                         refusalText("No intake form field %1", fieldUid));
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const Json& v) { return routeQText(v, "serviceFormFieldUid") == fieldUid; });
        // The first answer to a field copies its key, label, type and flags into the case. Later
        // answers change the value alone, so a field renamed afterwards keeps its old label on
        // this case.
        if (it == values.end()) {
            values.push_back(Json{{"serviceFormFieldUid", fieldUid.toStdString()},
                                  {"fieldKey", field->value("fieldKey", Json(""))},
                                  {"label", field->value("label", Json(""))},
                                  {"fieldType", field->value("fieldType", Json("TEXT"))},
                                  {"systemKind", field->value("systemKind", Json("null"))},
                                  {"sensitive", field->value("sensitive", Json(false))},
                                  {"value", ""},
                                  {"values", Json::array()},
                                  {"redacted", false}});
            // Adding an element may move the others, so the iterator is taken anew and not reused.
            it = values.end() - 1;
        }
        Json& kept = *it;
        // Read from the field as it is defined now and not from the copy on the case, so a field
        // made sensitive later is treated so from its next answer on.
        const bool sensitive = field->value("sensitive", false);
        const bool hasValue = answer.contains("value") && answer.at("value").is_string();
        const bool hasValues = answer.contains("values") && answer.at("values").is_array();
        if (sensitive) {
            // Only whether an answer is held is kept.
            if (hasValue || hasValues) {
                // A sensitive answer "abc" is stored as "" with redacted true, and a sent "" gives
                // redacted false. An answer with neither value nor values leaves the earlier state
                // alone.
                const bool given = (hasValue && !answer.at("value").get<std::string>().empty())
                    || (hasValues && !answer.at("values").empty());
                kept["value"] = "";
                kept["values"] = Json::array();
                kept["redacted"] = given;
            }
            // This stands outside the check above, so a sensitive field never reaches the lines
            // below that store the answer in clear, the shelf included.
            continue;
        }
        if (hasValue)
            kept["value"] = answer.at("value");
        if (hasValues)
            kept["values"] = answer.at("values");
        // The shelf answer is the case's shelf.
        if (hasValue && routeText(*field, "systemKind") == "LOCATION_LABEL")
            serviceOrder["locationLabel"] = answer.at("value");
    }
}

// The job types sent, with their names, in place of the case's.
Json jobTypesOf(Call& call, const Json& uids)
{
    // The list is built aside and returned whole, so an unknown job type throws before the case's
    // own list is replaced. An empty list clears the job types, and the order is the one sent.
    Json jobTypes = Json::array();
    for (const Json& uid : uids) {
        const QString jobTypeUid = uid.is_string() ? QString::fromStdString(uid.get<std::string>()) : QString();
        const Json* jobType = call.store.table(QStringLiteral("serviceJobTypes")).find(jobTypeUid);
        if (!jobType)
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidServiceJobType"),
                                         refusalText("No service job type %1", jobTypeUid));
        jobTypes.push_back(Json{{"serviceJobTypeUid", jobTypeUid.toStdString()}, {"name", jobType->value("name", "")}});
    }
    return jobTypes;
}

// The payment is brought in line with the orders right before the answer, so a sale linked in the
// same request already counts.
Answer getServiceOrderFresh(Call& call, Json& serviceOrder)
{
    casePaymentFollowsOrders(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

// Absent fields are left alone. The link to a return is handled first, as it decides whether the
// sale may change, and the case is touched last, once its fields are set.
Answer updateServiceOrder(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const Json& body = call.body;
    const auto sent = [&](const char* key) { return body.contains(key); };
    const auto sentText = [&](const char* key) { return routeText(body, key); };

    // A return case keeps its sale: the link waits until the return is gone.
    const std::string rma =
        sent("rmaOrderItemUid") ? sentText("rmaOrderItemUid") : routeText(serviceOrder, "rmaOrderItemUid");
    // What counts is the return link as it will be after this request. Sending rmaOrderItemUid ""
    // together with a new sales line is therefore accepted, and sending the present sales line
    // again is no change and passes even on a return.
    if (sent("orderProductLineUid") && sentText("orderProductLineUid") != routeText(serviceOrder, "orderProductLineUid")
        && !rma.empty())
        throw Refusal::conflict(QStringLiteral("ErrServiceOrderIsReturn"),
                                refusalText("The service order is a return; its sale cannot change"));
    // The old line is read from the case itself in there, so rmaOrderItemUid must not be assigned
    // before this call.
    if (sent("rmaOrderItemUid"))
        caseFollowsRmaLine(call, serviceOrder, sentText("rmaOrderItemUid"));

    if (sent("customerUid")) {
        const QString customerUid = routeQText(body, "customerUid");
        std::string name;
        // With an empty uid the lookup is skipped and the name stays empty, which takes the
        // customer off the case.
        if (!customerUid.isEmpty()) {
            const Json* customer = call.store.table(QStringLiteral("customers")).find(customerUid);
            if (!customer)
                throw Refusal::unprocessable(QStringLiteral("ErrCustomerNotFound"),
                                             refusalText("No customer %1", customerUid));
            name = routeText(*customer, "displayName");
            // Without a display name the two name parts are joined. The trim removes the space
            // left when one is missing: "Ada" and "" give "Ada".
            if (name.empty())
                name =
                    QString::fromStdString(routeText(*customer, "firstname") + " " + routeText(*customer, "lastname"))
                        .trimmed()
                        .toStdString();
        }
        // Terms accepted by one customer do not bind another.
        if (customerUid.toStdString() != routeText(serviceOrder, "customerUid"))
            serviceOrder["termsAccepted"] = false;
        // Assigned after the comparison above, which needs the previous customer to tell whether
        // the accepted terms still hold.
        serviceOrder["customerUid"] = customerUid.toStdString();
        serviceOrder["customerName"] = name;
    }
    if (sent("orderProductLineUid")) {
        const QString lineUid = routeQText(body, "orderProductLineUid");
        std::string orderUid;
        if (!lineUid.isEmpty()) {
            const auto order = orderOfLine(call, lineUid);
            if (!order)
                throw Refusal::unprocessable(QStringLiteral("ErrOrderItemNotFound"),
                                             refusalText("No sales line %1", lineUid));
            orderUid = order->orderUid.toStdString();
        }
        // The order is derived from the line and not taken from the request, so the two fields
        // always change together. An empty line clears both.
        serviceOrder["orderProductLineUid"] = lineUid.toStdString();
        serviceOrder["orderUid"] = orderUid;
    }
    for (const char* key : {"externalSalesOrderNumber", "externalServiceNumber", "title", "description", "productUid",
                            "insuranceCompanyCustomerUid", "claimNumber"})
        if (sent(key))
            serviceOrder[key] = sentText(key);
    // Whole numbers only: 19900 is stored, while 199.5, "19900" and null are ignored and the
    // earlier amount stays.
    for (const char* key : {"estimatedPrice", "maxPrice", "deductible"})
        if (sent(key) && body.at(key).is_number_integer())
            serviceOrder[key] = body.at(key);
    // A value that is not text is ignored here, where the text fields further up would be cleared
    // by it.
    for (const char* key : {"priority", "coverage"})
        if (sent(key) && body.at(key).is_string())
            serviceOrder[key] = body.at(key);
    if (sent("readyAtEstimate")) {
        const Json& estimate = body.at("readyAtEstimate");
        // A text has to parse and is stored in UTC: 12:00 at +02:00 is kept as 10:00. Null, or
        // another value that is not text, clears the estimate.
        if (estimate.is_string()) {
            const auto date = api::DateTime::parse(estimate.get<std::string>());
            if (!date)
                throw Refusal::badRequest(refusalText("readyAtEstimate: not a date-time"));
            serviceOrder["readyAtEstimate"] = date->toUtc().toIsoString();
        } else {
            serviceOrder["readyAtEstimate"] = nullptr;
        }
    }
    // The job types are replaced as a whole, unlike the form answers below, which are merged.
    if (sent("serviceJobTypeUids") && body.at("serviceJobTypeUids").is_array())
        serviceOrder["serviceJobTypes"] = jobTypesOf(call, body.at("serviceJobTypeUids"));
    if (sent("formValues") && body.at("formValues").is_array())
        mergeFormValues(call, serviceOrder, body.at("formValues"));
    touchCase(call, serviceOrder);
    return getServiceOrderFresh(call, serviceOrder);
}

// Only the author changes the text and visibility of an entry.
Answer updateServiceOrderEvent(Call& call)
{
    const Json& serviceOrder = caseToWrite(call);
    Json* event = call.store.table(kCaseEvents).find(call.path(QStringLiteral("serviceEventUid")));
    // The entry is looked up by its uid among those of all cases, so it has to be checked against
    // the case of the path. An unknown entry and one of another case get the same answer.
    if (!event || routeText(*event, "serviceOrderUid") != routeText(serviceOrder, "serviceOrderUid"))
        throw Refusal::notFound(refusalText("No such entry on the service order"));
    // A call without a user is refused as well. The test also guards the use of call.user further
    // down.
    if (!call.user || routeQText(*event, "tenantUserUid") != call.user->tenantUserUid)
        throw Refusal::forbidden(refusalText("Only the author may change the entry"));
    (*event)["note"] = call.body.value("note", std::string());
    if (call.body.contains("visibility") && call.body.at("visibility").is_string())
        (*event)["visibility"] = call.body.at("visibility");
    (*event)["edited"] = true;
    (*event)["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    (*event)["lastModifiedBy"] = call.user->displayName().toStdString();
    return jsonAnswer(*event);
}

// A colleague who may hold the case: one with the service permission in its store or workshop.
const StandinUser* caseHolder(Call& call, const Json& serviceOrder, const QString& userUid)
{
    // Either store is enough, and the case's own is asked before the workshop. An empty workshop
    // is skipped, so a case without one can be held just by people of its store. Null stands for
    // both an unknown user and one without the permission.
    const StandinUser* user = call.store.userByUid(userUid);
    if (!user)
        return nullptr;
    for (const char* key : {"storeUid", "workshopStoreUid"}) {
        const QString storeUid = routeQText(serviceOrder, key);
        if (!storeUid.isEmpty() && user->holdsPermission(kCaseRouteServicePermission, storeUid))
            return user;
    }
    return nullptr;
}

// The colleagues who may hold cases of the path's store, or with a case those who may hold that
// one, whose name holds the query (any case), by name.
Answer listServiceOrderAssignees(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    // The caller needs the permission in the store of the path, even when the list is for a case
    // and the candidates are judged by that case's stores.
    if (!call.user || !call.user->holdsPermission(kCaseRouteServicePermission, storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
    const QString query = call.query().value(QStringLiteral("query")).value_or(QString()).trimmed();
    const QString caseUid = call.query().value(QStringLiteral("serviceOrderUid")).value_or(QString());
    // Null means that no case was named and the path's store decides who is listed. A case that is
    // named but unknown is refused and not treated as absent.
    const Json* serviceOrder = nullptr;
    if (!caseUid.isEmpty()) {
        serviceOrder = call.store.table(service_case_figures::kCases).find(caseUid);
        if (!serviceOrder)
            throw Refusal::notFound(refusalText("No such service order"));
    }
    QList<const StandinUser*> users;
    for (const StandinUser& user : call.store.users) {
        const bool mayHold = serviceOrder ? caseHolder(call, *serviceOrder, user.tenantUserUid) != nullptr
                                          : user.holdsPermission(kCaseRouteServicePermission, storeUid);
        // An empty query is contained in any name, so without one everybody who may hold the case
        // is listed.
        if (mayHold && user.displayName().contains(query, Qt::CaseInsensitive))
            users.append(&user);
    }
    // The list holds pointers to the users in the store, so sorting moves no user records. Names
    // that differ only in case keep the order of the store.
    std::stable_sort(users.begin(), users.end(), [](const StandinUser* a, const StandinUser* b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
    QList<Json> rows;
    for (const StandinUser* user : users)
        rows.append(Json{{"tenantUserUid", user->tenantUserUid.toStdString()},
                         {"displayName", user->displayName().toStdString()}});
    return casePage(call, rows);
}

// Gives the case to a colleague, or to nobody with "", and logs the change.
Answer assignServiceOrder(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const QString userUid = routeQText(call.body, "assignedUserUid");
    std::string name;
    if (!userUid.isEmpty()) {
        // The same test as the one behind the list of assignees for a case, so a name picked from
        // that list is accepted here as long as the permissions stand.
        const StandinUser* holder = caseHolder(call, serviceOrder, userUid);
        if (!holder)
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidAssignee"),
                                         refusalText("The user cannot hold this service order"));
        name = holder->displayName().toStdString();
    }
    // Giving the case to its present holder writes no log entry and does not touch the case.
    // Taking it from a holder with "" is a change and logs an ASSIGNED entry with an empty note.
    if (userUid.toStdString() != routeText(serviceOrder, "assignedUserUid")) {
        serviceOrder["assignedUserUid"] = userUid.toStdString();
        serviceOrder["assignedUserDisplayName"] = name;
        const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Json event = newCaseEvent(call, eventUid, serviceOrder, "ASSIGNED");
        event["note"] = name;
        call.store.table(kCaseEvents).insertNew(eventUid, event);
        touchCase(call, serviceOrder);
    }
    return getServiceOrderFresh(call, serviceOrder);
}

// A store the case may be given: an active service store, or one the case names already.
bool moveDestinationAllowed(Call& call, const Json& serviceOrder, const std::string& storeUid)
{
    // An empty uid is refused, so a move can replace a store but not clear one. The stores already
    // on the case are accepted before the active check: a case with workshop B can be placed at B
    // even after B has become inactive.
    if (storeUid.empty())
        return false;
    for (const char* role : {"storeUid", "workshopStoreUid", "locationStoreUid"})
        if (routeText(serviceOrder, role) == storeUid)
            return true;
    const Json* store = call.store.table(QStringLiteral("serviceStores")).find(QString::fromStdString(storeUid));
    return store && store->value("isActive", false);
}

// Changes the roles sent (store, workshop, location), checks every destination and that the case
// is then at its store or its workshop, logs one entry per changed role and answers the case. A
// new workshop takes the case from its holder.
Answer moveServiceOrder(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const Json& body = call.body;
    // No value means that the role stays as it is, which goes for an absent key and for null. A
    // value that is not text becomes "", and the destination check below then refuses it.
    const auto sentRole = [&](const char* key) -> std::optional<std::string> {
        const auto it = body.find(key);
        if (it == body.end() || it->is_null())
            return std::nullopt;
        return it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::optional<std::string> store = sentRole("storeUid");
    const std::optional<std::string> workshop = sentRole("workshopStoreUid");
    const std::optional<std::string> location = sentRole("locationStoreUid");
    // The destinations are judged against the case as it was before the move, and none of the
    // roles is written until they have all passed.
    for (const auto& [key, value] : {std::pair{"storeUid", store}, std::pair{"workshopStoreUid", workshop},
                                     std::pair{"locationStoreUid", location}})
        if (value && !moveDestinationAllowed(call, serviceOrder, *value))
            throw Refusal::badRequest(refusalText("%1: not a store the case can be given", key));
    // The state the case would have after the move: the roles sent, and the present values for the
    // others.
    const std::string newStore = store.value_or(routeText(serviceOrder, "storeUid"));
    const std::string newWorkshop = workshop.value_or(routeText(serviceOrder, "workshopStoreUid"));
    const std::string newLocation = location.value_or(routeText(serviceOrder, "locationStoreUid"));
    if (location || store || workshop) {
        // With store and location both A and no workshop, sending store B alone is refused,
        // because the case would still be at A. Sending location B along with it passes.
        const bool atStore = newLocation == newStore;
        const bool atWorkshop = !newWorkshop.empty() && newLocation == newWorkshop;
        // A case that is at no store, such as one with an external workshop, may change its store
        // or workshop without being given a location.
        const bool locationKept = !location && newLocation.empty();
        if (!atStore && !atWorkshop && !locationKept)
            throw Refusal::badRequest(refusalText("locationStoreUid: the case must be at its store or workshop"));
    }
    // The entry is made while the case still holds the old store, and the role is written last.
    // Each changed role gets its own MOVED entry with both stores.
    const auto logMove = [&](const char* role, const char* key, const std::string& to) {
        const std::string from = routeText(serviceOrder, key);
        if (from == to)
            return;
        const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Json event = newCaseEvent(call, eventUid, serviceOrder, "MOVED");
        event["movedRole"] = role;
        event["movedFromStoreUid"] = from;
        event["movedToStoreUid"] = to;
        call.store.table(kCaseEvents).insertNew(eventUid, event);
        serviceOrder[key] = to;
    };
    bool changed = false;
    if (store && *store != routeText(serviceOrder, "storeUid")) {
        logMove("STORE", "storeUid", *store);
        changed = true;
    }
    // A new workshop empties the holder as well, since the right to hold a case depends on its
    // store and its workshop. The roles are written in the order store, workshop, location.
    if (workshop && *workshop != routeText(serviceOrder, "workshopStoreUid")) {
        logMove("WORKSHOP", "workshopStoreUid", *workshop);
        serviceOrder["assignedUserUid"] = "";
        serviceOrder["assignedUserDisplayName"] = "";
        changed = true;
    }
    // A case placed at a store is no longer at an external workshop, so the two fields naming one
    // are emptied.
    if (location && *location != routeText(serviceOrder, "locationStoreUid")) {
        logMove("LOCATION", "locationStoreUid", *location);
        serviceOrder["locationExternalWorkshopUid"] = "";
        serviceOrder["locationExternalWorkshopName"] = "";
        changed = true;
    }
    // Roles sent with their present values leave no log entry, and the case is not touched.
    if (changed)
        touchCase(call, serviceOrder);
    return getServiceOrderFresh(call, serviceOrder);
}

} // namespace

// The handlers are local to this file, and adding them here under their operation names is what
// makes them callable.
void registerServiceCaseRoutesArea(Operations& operations)
{
    operations.add(QStringLiteral("listServiceOrderNotifications"), listServiceOrderNotifications);
    operations.add(QStringLiteral("listServiceOrderShipments"), listServiceOrderShipments);
    operations.add(QStringLiteral("updateServiceOrder"), updateServiceOrder);
    operations.add(QStringLiteral("updateServiceOrderEvent"), updateServiceOrderEvent);
    operations.add(QStringLiteral("assignServiceOrder"), assignServiceOrder);
    operations.add(QStringLiteral("listServiceOrderAssignees"), listServiceOrderAssignees);
    operations.add(QStringLiteral("moveServiceOrder"), moveServiceOrder);
}

} // namespace tallyra::standin
