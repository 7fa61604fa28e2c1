/*
 * Moves a shipment through two steps, not sent to in transit and in transit to received, and
 * carries its cases along. Both operations check the permission, the store's role and the box
 * status before they write. They work on a typed copy of the box, which is stored again at the
 * end, while the cases are changed in place in their table. Each case found for a handled item
 * gets one log entry, either with a new status or for the leg alone. Receiving may be done in
 * parts, and the box stays in transit until no item remains.
 */
#include "standin/areas/areas.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"

// Sending a box and receiving its cases: each case's new status by its leg from the tenant's
// shipment settings, the customers' messages by the chosen mode, and the cases that come home,
// billed and set ready, or held back for their sale.
namespace tallyra::standin {

namespace service_shipment_acts_area {

const QString kActShipments = QStringLiteral("serviceShipments");
const QString kActCases = QStringLiteral("serviceOrders");
const QString kActStatuses = QStringLiteral("serviceStatuses");
const QString kActEarlier = QStringLiteral("serviceShipmentEarlierStatuses");
const QString kActHistory = QStringLiteral("serviceOrderStatusHistory");

using ActBox = api::ServiceShipmentResponseSchema;
using ActBoxItem = api::ServiceShipmentItemResponseSchema;
using ActBoxStatus = api::ServiceShipmentStatusENUM;

std::string actText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString actQText(const Json& row, const char* key) { return QString::fromStdString(actText(row, key)); }

// The permission must hold for the store named in the path; having it for another store is not
// enough.
void actRefuseWithoutService(const Call& call, const QString& storeUid)
{
    if (!call.user || !call.user->holdsPermission(QStringLiteral("SERVICE_ORDER"), storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
}

// Returns a copy, so changes to the box or its items last only once the caller puts it back in the
// table. Sender and receiver both get through; which of them may act is decided by the caller. A
// box of two other stores looks like an unknown one.
ActBox actBoxOf(Call& call)
{
    const QString uid = call.path(QStringLiteral("serviceShipmentUid"));
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const auto box = call.store.table(kActShipments).get<ActBox>(uid);
    if (!box || (box->senderStoreUid != storeUid && box->receiverStoreUid != storeUid))
        throw Refusal::notFound(refusalText("No shipment %1", uid));
    return *box;
}

// An item is open until it is received or taken back. Sending needs at least one open item, and
// receiving closes the box when none is left.
bool actRemaining(const ActBoxItem& item) { return !item.receivedAt && !item.takenBackAt; }

// The setting's status, else the first status of the state that is not deprecated.
std::optional<QString> actStatusSetting(Call& call, const char* setting, const char* state)
{
    const Json* settings = call.store.table(QStringLiteral("serviceSettings")).find(call.store.tenantUid());
    const QString chosen = settings ? actQText(*settings, setting) : QString();
    // A chosen status counts only if it still exists; otherwise the search by state below takes
    // over. Its state and its deprecated flag are not looked at, so the tenant's choice wins even
    // when it is deprecated.
    if (!chosen.isEmpty() && call.store.table(kActStatuses).contains(chosen))
        return chosen;
    for (const auto& [uid, row] : call.store.table(kActStatuses).rows())
        if (actText(row, "state") == state && !row.value("deprecated", false))
            return uid;
    // With no setting and no usable status in that state the caller gets nothing, and logs the leg
    // without changing the case's status.
    return std::nullopt;
}

// STATUS_RULES lets the new status decide what the customer is told, and OWN_TEXT sends the given
// text on each given channel. Any other mode adds no message in actSetStatus.
struct ActMessage {
    std::string mode = "STATUS_RULES";
    std::string text;
    QStringList channels;
};

ActMessage actMessageOf(const Call& call)
{
    ActMessage message;
    const auto it = call.body.find("customerMessage");
    if (it == call.body.end() || !it->is_object())
        return message;
    message.mode = it->value("mode", std::string("STATUS_RULES"));
    message.text = it->value("text", std::string());
    // Repeated channels are dropped and the first order is kept, so A, B, A gives A, B and the
    // customer does not get the same text twice on one channel. Entries that are not strings are
    // skipped.
    for (const Json& channel : it->value("channels", Json::array()))
        if (channel.is_string() && !message.channels.contains(QString::fromStdString(channel.get<std::string>())))
            message.channels.append(QString::fromStdString(channel.get<std::string>()));
    return message;
}

// The case's log entry of the leg ("SHIPMENT_SENT", "SHIPMENT_RECEIVED"), without a status.
void actLogLeg(Call& call, const Json& serviceCase, const char* type, const QString& shipmentUid)
{
    // One fresh uid serves both as the table key and as the event's own uid, so the two must be
    // the same value.
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json event = service_case_figures::newCaseEvent(call, eventUid, serviceCase, type);
    event["serviceShipmentUid"] = shipmentUid.toStdString();
    call.store.table(service_case_figures::kCaseEvents).insertNew(eventUid, event);
}

// The case gets the status, the leg's log entry with it and the customer's messages by the mode.
void actSetStatus(Call& call, Json& serviceCase, const QString& statusUid, const ActMessage& message,
                  const QString& shipmentUid, const char* type)
{
    const Json* status = call.store.table(kActStatuses).find(statusUid);
    // A status uid without a row still leaves a trace of the leg, but the case, its history and
    // the customer's messages are left alone. The status for returns from an external workshop can
    // end here, since it is read from the settings without a lookup.
    if (!status) {
        actLogLeg(call, serviceCase, type, shipmentUid);
        return;
    }
    const std::string now = api::DateTime::fromQDateTime(call.now()).toIsoString();
    // The name and state are copied onto the case beside the uid, and the three must change
    // together: actIsFinished reads the copied state, not the status table. They are set before
    // the event is made, so the event is built from the case as it now stands.
    serviceCase["serviceStatusUid"] = statusUid.toStdString();
    serviceCase["serviceStatusName"] = actText(*status, "name");
    serviceCase["serviceState"] = actText(*status, "state");
    service_case_figures::touchCase(call, serviceCase);
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json event = service_case_figures::newCaseEvent(call, eventUid, serviceCase, type);
    event["serviceStatusUid"] = statusUid.toStdString();
    event["serviceShipmentUid"] = shipmentUid.toStdString();
    if (message.mode == "STATUS_RULES") {
        event["notifications"] =
            service_case_figures::caseStatusNotifications(call, serviceCase, eventUid.toStdString(), statusUid);
    } else if (message.mode == "OWN_TEXT") {
        // The event must have its uid by now, because each message carries it. Without channels
        // the loop adds nothing, and the status change is logged all the same.
        for (const QString& channel : message.channels)
            event["notifications"].push_back(service_case_figures::caseCustomerMessage(
                call, serviceCase, eventUid.toStdString(), channel.toStdString(), message.text));
    }
    call.store.table(service_case_figures::kCaseEvents).insertNew(eventUid, event);
    Table& history = call.store.table(kActHistory);
    const QString caseUid = actQText(serviceCase, "serviceOrderUid");
    // The number comes from the size of the whole table, not from the case's own rows: with 7 rows
    // stored, the next key ends in /8 whichever case it is for. Rows of one case therefore have
    // gaps in their numbers.
    history.put(caseUid + u'/' + QString::number(history.size() + 1),
                Json{{"serviceOrderUid", caseUid.toStdString()},
                     {"serviceStatusUid", statusUid.toStdString()},
                     {"changedAt", now}});
}

// Finished cases still travel and are logged, but neither operation gives them a new status, so a
// shipment cannot reopen them.
bool actIsFinished(const Json& serviceCase)
{
    const std::string state = actText(serviceCase, "serviceState");
    return state == "COMPLETE" || state == "CANCELLED";
}

// The sender sends a box that is not sent and holds a case; each case gets the status of its leg.
Answer sendServiceShipment(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    actRefuseWithoutService(call, storeUid);
    ActBox box = actBoxOf(call);
    if (box.senderStoreUid != storeUid)
        throw Refusal::forbidden(refusalText("Only the sending store sends a shipment"));
    if (box.status != ActBoxStatus::notSent)
        throw Refusal::conflict(QStringLiteral("ErrServiceShipmentAlreadySent"),
                                refusalText("The shipment has been sent"));
    // Items taken back do not count, so a box whose items have all been taken out again is as
    // empty as one that never held any.
    if (std::none_of(box.items.cbegin(), box.items.cend(), actRemaining))
        throw Refusal::unprocessable(QStringLiteral("ErrServiceShipmentEmpty"),
                                     refusalText("The shipment holds no case"));
    const ActMessage message = actMessageOf(call);
    // A box goes either to a store or to an external workshop, and a filled workshop uid is what
    // tells them apart.
    const bool toExternal = !box.receiverExternalWorkshopUid.isEmpty();
    const std::optional<QString> toWorkshop = toExternal
        ? actStatusSetting(call, "shipmentSentToExternalWorkshopStatusUid", "AT_EXTERNAL_WORKSHOP")
        : actStatusSetting(call, "shipmentSentToWorkshopStatusUid", "IN_TRANSIT");
    // For an external workshop the leg makes no difference, so both legs share one status. Between
    // stores a case on its way home may get another status than one on its way to the workshop.
    const std::optional<QString> toStore =
        toExternal ? toWorkshop : actStatusSetting(call, "shipmentSentToStoreStatusUid", "IN_TRANSIT");
    box.status = ActBoxStatus::inTransit;
    box.sentAt = api::DateTime::fromQDateTime(call.now());
    box.sentBy = call.user->displayName();
    for (ActBoxItem& item : box.items) {
        if (!actRemaining(item))
            continue;
        Json* serviceCase = call.store.table(kActCases).find(item.serviceOrderUid);
        // An item whose case is gone is passed over without failing the request; the box is sent
        // with the rest.
        if (!serviceCase)
            continue;
        // Must come before actSetStatus, which overwrites the status being saved. The key joins
        // shipment and case, so the same case in a later shipment gets a row of its own. Finished
        // cases are recorded as well, although their status stays.
        call.store.table(kActEarlier)
            .put(box.serviceShipmentUid + u'/' + item.serviceOrderUid,
                 Json{{"serviceStatusUid", actText(*serviceCase, "serviceStatusUid")}});
        const std::optional<QString> status = item.leg == api::ServiceShipmentLegENUM::toStore ? toStore : toWorkshop;
        // The item's status uid is set only together with the case's; when just the leg is logged,
        // the item keeps what it had.
        if (status && !actIsFinished(*serviceCase)) {
            actSetStatus(call, *serviceCase, *status, message, box.serviceShipmentUid, "SHIPMENT_SENT");
            item.serviceStatusUid = *status;
        } else {
            actLogLeg(call, *serviceCase, "SHIPMENT_SENT", box.serviceShipmentUid);
        }
        (*serviceCase)["locationStoreUid"] = "";
    }
    call.store.table(kActShipments).put(box.serviceShipmentUid, box.toJson());
    return jsonAnswer(box.toJson());
}

// The receiver (or the sender of a workshop box) receives the given remaining cases.
Answer receiveServiceShipment(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    actRefuseWithoutService(call, storeUid);
    ActBox box = actBoxOf(call);
    const bool fromExternal = !box.receiverExternalWorkshopUid.isEmpty();
    // An external workshop has no store to receive for it, so the box comes back to its sender and
    // that store takes the receiver's part.
    const bool receiver = fromExternal ? box.senderStoreUid == storeUid : box.receiverStoreUid == storeUid;
    if (!receiver)
        throw Refusal::forbidden(refusalText("Only the receiving store receives a shipment"));
    if (box.status != ActBoxStatus::inTransit)
        throw Refusal::conflict(QStringLiteral("ErrServiceShipmentNotInTransit"),
                                refusalText("Only a shipment on its way is received"));
    // Uids that are not in the box are ignored without an error, and listing one twice has no
    // effect because the loop below goes over the items. An empty list receives nothing.
    QStringList uids;
    for (const Json& uid : call.body.value("serviceOrderUids", Json::array()))
        if (uid.is_string())
            uids.append(QString::fromStdString(uid.get<std::string>()));
    const bool createSales = call.body.value("createSales", false);
    const ActMessage message = actMessageOf(call);
    const std::optional<QString> atWorkshop =
        actStatusSetting(call, "shipmentReceivedAtWorkshopStatusUid", "NOT_STARTED");
    const std::optional<QString> atStore =
        actStatusSetting(call, "shipmentReceivedAtStoreStatusUid", "READY_FOR_PICKUP");
    const Json* settings = call.store.table(QStringLiteral("serviceSettings")).find(call.store.tenantUid());
    // Read without the fallback by state that the other two settings have: empty here means that a
    // returning case is treated by its leg like any other.
    const QString fromExternalSetting =
        settings ? actQText(*settings, "shipmentReceivedFromExternalWorkshopStatusUid") : QString();
    const api::DateTime now = api::DateTime::fromQDateTime(call.now());
    Json notReady = Json::array();
    for (ActBoxItem& item : box.items) {
        if (!uids.contains(item.serviceOrderUid) || !actRemaining(item))
            continue;
        // Set before the case is looked up, so an item whose case is gone is still closed and
        // cannot keep the box in transit. A repeated request finds the item no longer open and so
        // does not bill its case again.
        item.receivedAt = now;
        item.receivedBy = call.user->displayName();
        Json* serviceCase = call.store.table(kActCases).find(item.serviceOrderUid);
        if (!serviceCase)
            continue;
        (*serviceCase)["locationStoreUid"] = storeUid.toStdString();
        if (actIsFinished(*serviceCase)) {
            actLogLeg(call, *serviceCase, "SHIPMENT_RECEIVED", box.serviceShipmentUid);
            continue;
        }
        // Back from a workshop with a status of its own; otherwise by the leg.
        if (fromExternal && !fromExternalSetting.isEmpty()) {
            // This branch ends before the sale is considered: the case is neither billed nor put
            // in notReady, and awaitingSale is left as it was.
            actSetStatus(call, *serviceCase, fromExternalSetting, message, box.serviceShipmentUid, "SHIPMENT_RECEIVED");
            item.serviceStatusUid = fromExternalSetting;
            continue;
        }
        const bool home = item.leg == api::ServiceShipmentLegENUM::toStore;
        if (!home) {
            if (atWorkshop) {
                actSetStatus(call, *serviceCase, *atWorkshop, message, box.serviceShipmentUid, "SHIPMENT_RECEIVED");
                item.serviceStatusUid = *atWorkshop;
            } else {
                actLogLeg(call, *serviceCase, "SHIPMENT_RECEIVED", box.serviceShipmentUid);
            }
            continue;
        }
        // A case that comes home owing money has three ways on: held back because no sale was
        // asked for, held back because there is no customer, or billed and then set ready. One
        // that owes nothing goes straight to ready.
        if (service_case_figures::caseOwes(call, *serviceCase)) {
            if (!createSales) {
                actLogLeg(call, *serviceCase, "SHIPMENT_RECEIVED", box.serviceShipmentUid);
                // The case is here, and its item counts as received, but it keeps its status and
                // the customer gets no message. The flag and the notReady entry tell the store
                // that a sale has to come first.
                item.awaitingSale = true;
                notReady.push_back(Json{{"serviceOrderUid", item.serviceOrderUid.toStdString()},
                                        {"serviceNumber", item.serviceNumber.toStdString()},
                                        {"reason", "SALE_NOT_REQUESTED"},
                                        {"message", ""}});
                continue;
            }
            // A sale needs someone to bill, so this is tested before billing starts. Unlike the
            // case above, the entry carries a message, in the language the request asks for.
            if (actText(*serviceCase, "customerUid").empty()) {
                actLogLeg(call, *serviceCase, "SHIPMENT_RECEIVED", box.serviceShipmentUid);
                item.awaitingSale = true;
                notReady.push_back(Json{{"serviceOrderUid", item.serviceOrderUid.toStdString()},
                                        {"serviceNumber", item.serviceNumber.toStdString()},
                                        {"reason", "SALE_REFUSED"},
                                        {"message",
                                         refusalText("The case has no customer to bill")
                                             .inLanguageOf(call.request.header("accept-language"))
                                             .toStdString()}});
                continue;
            }
            // Billing comes before the ready status, so the customer is not told to collect a case
            // while its sale is still to be made.
            service_case_figures::caseBillUnbilled(call, *serviceCase);
        }
        item.awaitingSale = false;
        if (atStore) {
            actSetStatus(call, *serviceCase, *atStore, message, box.serviceShipmentUid, "SHIPMENT_RECEIVED");
            item.serviceStatusUid = *atStore;
        } else {
            actLogLeg(call, *serviceCase, "SHIPMENT_RECEIVED", box.serviceShipmentUid);
        }
    }
    // Held-back items count as received here. In a box of three with one item taken back,
    // receiving one leaves the box in transit, and receiving the other closes it and sets the
    // box's own receivedAt.
    if (std::none_of(box.items.cbegin(), box.items.cend(), actRemaining)) {
        box.status = ActBoxStatus::received;
        box.receivedAt = now;
    }
    call.store.table(kActShipments).put(box.serviceShipmentUid, box.toJson());
    // The request succeeds even when cases were held back, so the caller has to read notReady to
    // learn which ones and why.
    return jsonAnswer(Json{{"shipment", box.toJson()}, {"notReady", notReady}});
}

} // namespace service_shipment_acts_area

// The using directive stays inside the function, so the area's names do not spill into the
// namespace shared with the other areas.
void registerServiceShipmentActsArea(Operations& operations)
{
    using namespace service_shipment_acts_area;
    operations.add(QStringLiteral("sendServiceShipment"), sendServiceShipment);
    operations.add(QStringLiteral("receiveServiceShipment"), receiveServiceShipment);
}

} // namespace tallyra::standin
