/*
 * Keeps shipment boxes as JSON rows in the store and moves them through their life: created and
 * filled while not sent, then changed by taking cases back once on their way. A handler checks the
 * user's permission first, loads the box as a copy, tests its status, changes the copy and hands
 * it to stored, which writes the whole row. A refusal thrown before that leaves the stored box as
 * it was. Cases are separate rows, and whether a case is boxed is not noted on it but found by
 * searching the boxes.
 */
#include "standin/areas/areas.h"

#include <QUuid>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"

// Boxes of service cases between stores and external workshops, and the case by its number.
// Seeded from standin/demo/service_shipments.json: the cases (table serviceOrders), the boxes
// (serviceShipments), the status each boxed case had before its box was sent
// (serviceShipmentEarlierStatuses) and every status a case has had (serviceOrderStatusHistory).
namespace tallyra::standin {

// Named, so that the unity batches of the stand-in keep it apart from the other areas' helpers.
namespace service_shipments_area {

const QString kServicePermission = QStringLiteral("SERVICE_ORDER");
const QString kShipments = QStringLiteral("serviceShipments");
const QString kCases = QStringLiteral("serviceOrders");
// Keyed by the box's uid, a slash and the case's uid, as takeBackServiceShipmentItem looks it up.
const QString kEarlier = QStringLiteral("serviceShipmentEarlierStatuses");
const QString kHistory = QStringLiteral("serviceOrderStatusHistory");

using Box = api::ServiceShipmentResponseSchema;
using BoxItem = api::ServiceShipmentItemResponseSchema;
using BoxStatus = api::ServiceShipmentStatusENUM;

// Every handler here calls this before it touches the store. It also refuses a call without a
// user, so code after it may use call.user without a check.
void refuseWithoutService(const Call& call, const QString& storeUid)
{
    if (!call.user || !call.user->holdsPermission(kServicePermission, storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
}

// Gives an empty text for a key that is absent, null or not a string, so callers cannot tell these
// from a stored empty text.
std::string textOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString qTextOf(const Json& row, const char* key) { return QString::fromStdString(textOf(row, key)); }

// A text of the checked body; none when it is absent or null.
std::optional<QString> sentText(const Call& call, const char* key)
{
    const auto it = call.body.find(key);
    // An empty string that was sent comes back as a value, not as none. updateServiceShipment
    // relies on this: none leaves a field alone, while an empty text clears it.
    if (it == call.body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The box as the calling store may see it: sent by it or to it.
Box boxOf(Call& call)
{
    const QString uid = call.path(QStringLiteral("serviceShipmentUid"));
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const auto box = call.store.table(kShipments).get<Box>(uid);
    // A box of two other stores is answered like an unknown uid, so the answer does not tell that
    // it exists.
    if (!box || (box->senderStoreUid != storeUid && box->receiverStoreUid != storeUid))
        throw Refusal::notFound(refusalText("No shipment %1", uid));
    // The caller gets a copy; its changes reach the table through stored.
    return *box;
}

// Only the sender changes a box.
Box sentBoxOf(Call& call)
{
    // boxOf has already let the receiving store through, so that store is told it may not change
    // the box, while a third store is told there is no such box.
    Box box = boxOf(call);
    if (box.senderStoreUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::forbidden(refusalText("Only the sending store changes a shipment"));
    return box;
}

// Replaces the box's whole row and answers with the same JSON. Handlers call it last, after all
// their checks, so that a refused call writes no half-changed box.
Answer stored(Call& call, const Box& box)
{
    call.store.table(kShipments).put(box.serviceShipmentUid, box.toJson());
    return jsonAnswer(box.toJson());
}

// Guards the changes that make sense only before sending: the receiver, the contents and deletion.
// Any other status is refused, received included.
void refuseUnlessNotSent(const Box& box)
{
    if (box.status != BoxStatus::notSent)
        throw Refusal::conflict(QStringLiteral("ErrServiceShipmentAlreadySent"),
                                refusalText("The shipment has been sent"));
}

// A case without a serviceState counts as open.
bool isFinished(const Json& serviceCase)
{
    const std::string state = textOf(serviceCase, "serviceState");
    return state == "COMPLETE" || state == "CANCELLED";
}

// A case is boxed while it sits in a box not yet received and has not been taken back.
bool isBoxedElsewhere(Call& call, const QString& serviceOrderUid)
{
    // Reads the stored boxes, so the box now being filled counts as well: a case already in it is
    // refused just like one in another box. Receiving a case or taking it back frees it even while
    // the rest of its box is still on its way.
    for (const auto& [uid, row] : call.store.table(kShipments).rows()) {
        const Box box = Box::fromJson(row);
        if (box.status == BoxStatus::received)
            continue;
        for (const BoxItem& item : box.items)
            if (item.serviceOrderUid == serviceOrderUid && !item.takenBackAt && !item.receivedAt)
                return true;
    }
    return false;
}

// The receiver as sent: exactly one of a store and a workshop. A store must be another active
// service store; a workshop an active one.
void setReceiver(Call& call, Box& box, const std::optional<QString>& storeUid,
                 const std::optional<QString>& workshopUid)
{
    // An empty uid counts as no receiver. With "" for the store and "W1" for the workshop, the
    // workshop is chosen.
    const bool toStore = storeUid && !storeUid->isEmpty();
    const bool toWorkshop = workshopUid && !workshopUid->isEmpty();
    // Equal flags mean both receivers or neither, and both are refused.
    if (toStore == toWorkshop)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidReceiver"),
                                     refusalText("A shipment has exactly one receiver"));
    // Everything about the old receiver goes first, so that a box turned from a workshop to a
    // store keeps no workshop uid. legOf and the receiverKind filter tell the two kinds apart by
    // that uid. The box is the caller's copy, so a refusal further down does not lose the stored
    // receiver.
    box.receiverStoreUid.clear();
    box.receiverExternalWorkshopUid.clear();
    box.receiverExternalWorkshopName.clear();
    box.receiverExternalWorkshopContactName.clear();
    box.receiverExternalWorkshopPhone.clear();
    box.receiverExternalWorkshopEmail.clear();
    if (toStore) {
        const Json* store = call.store.table(QStringLiteral("serviceStores")).find(*storeUid);
        // The sender is compared here, so box.senderStoreUid must be set before this method is
        // called. A store row without isActive counts as inactive.
        if (!store || *storeUid == box.senderStoreUid || !store->value("isActive", false))
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidReceiver"),
                                         refusalText("The store cannot receive shipments"));
        box.receiverStoreUid = *storeUid;
        return;
    }
    // Exactly one flag is set and the store case has returned, so workshopUid holds a value here.
    const Json* workshop = call.store.table(QStringLiteral("serviceExternalWorkshops")).find(*workshopUid);
    if (!workshop || !workshop->value("active", false))
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidReceiver"),
                                     refusalText("The workshop cannot receive shipments"));
    box.receiverExternalWorkshopUid = *workshopUid;
    // The workshop's name and contact are copied into the box; a later change of the workshop's
    // row does not reach boxes that already name it.
    box.receiverExternalWorkshopName = qTextOf(*workshop, "companyName");
    box.receiverExternalWorkshopContactName = qTextOf(*workshop, "contactName");
    box.receiverExternalWorkshopPhone = qTextOf(*workshop, "phone");
    box.receiverExternalWorkshopEmail = qTextOf(*workshop, "email");
}

// The case's leg: to the store when the box ends at its home store (the receiver, or the sender
// for a box that comes back from a workshop), else to the workshop.
api::ServiceShipmentLegENUM legOf(const Box& box, const Json& serviceCase)
{
    // For a box from store A to store B the end is B: a case whose home is B travels toStore, and
    // one whose home is A travels toWorkshop.
    const QString endStore = box.receiverExternalWorkshopUid.isEmpty() ? box.receiverStoreUid : box.senderStoreUid;
    return qTextOf(serviceCase, "storeUid") == endStore ? api::ServiceShipmentLegENUM::toStore
                                                        : api::ServiceShipmentLegENUM::toWorkshop;
}

Answer listServiceShipments(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    refuseWithoutService(call, storeUid);
    // Without a direction the boxes sent by the store are listed. An unknown direction or
    // receiverKind is refused, whereas an unknown status simply matches no box.
    const QString direction = call.query().value(QStringLiteral("direction")).value_or(QStringLiteral("OUTGOING"));
    if (direction != QLatin1String("OUTGOING") && direction != QLatin1String("INCOMING"))
        throw Refusal::badRequest(refusalText("direction: expected OUTGOING or INCOMING"));
    const QStringList statuses = call.query().list(QStringLiteral("statuses"));
    const std::optional<QString> kind = call.query().value(QStringLiteral("receiverKind"));
    if (kind && *kind != QLatin1String("STORE") && *kind != QLatin1String("EXTERNAL_WORKSHOP"))
        throw Refusal::badRequest(refusalText("receiverKind: expected STORE or EXTERNAL_WORKSHOP"));
    QList<Json> rows;
    for (const auto& [uid, row] : call.store.table(kShipments).rows()) {
        // A box going to a workshop has its receiving store cleared by setReceiver, so it shows up
        // under OUTGOING for its sender and under INCOMING for nobody.
        const QString side =
            direction == QLatin1String("OUTGOING") ? qTextOf(row, "senderStoreUid") : qTextOf(row, "receiverStoreUid");
        if (side != storeUid)
            continue;
        // An empty list of statuses means no filter, not no result.
        if (!statuses.isEmpty() && !statuses.contains(qTextOf(row, "status")))
            continue;
        const bool toWorkshop = !textOf(row, "receiverExternalWorkshopUid").empty();
        // Both sides answer whether this is a workshop. For kind STORE the left side is false, so
        // a box with a workshop uid, true on the right, is skipped.
        if (kind && (*kind == QLatin1String("EXTERNAL_WORKSHOP")) != toWorkshop)
            continue;
        rows.append(row);
    }
    // Newest first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& a, const Json& b) { return textOf(a, "createdAt") > textOf(b, "createdAt"); });
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(rows, request, SortKeys<Json>{});
    Json answer = Json::object();
    answer["items"] = Json::array();
    for (const Json& item : items)
        answer["items"].push_back(item);
    answer["paging"] = paging.toJson();
    return jsonAnswer(answer);
}

Answer getServiceShipment(Call& call)
{
    refuseWithoutService(call, call.path(QStringLiteral("storeUid")));
    return jsonAnswer(boxOf(call).toJson());
}

// A repeated uid is refused as a duplicate; nothing is booked twice.
Answer createServiceShipment(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    refuseWithoutService(call, storeUid);
    const QString uid = sentText(call, "serviceShipmentUid").value_or(QString());
    if (uid.trimmed().isEmpty())
        throw Refusal::badRequest(refusalText("serviceShipmentUid: required"));
    // Looked up before anything is built, so a call sent twice cannot overwrite the first box,
    // which may already hold cases.
    if (call.store.table(kShipments).get<Box>(uid))
        throw Refusal::duplicateUid(uid);
    Box box;
    box.serviceShipmentUid = uid;
    box.shipmentNumber = QStringLiteral("SH-%1").arg(1001 + call.store.table(kShipments).size());
    box.status = BoxStatus::notSent;
    box.senderStoreUid = storeUid;
    // Needs senderStoreUid from the line above, because a store may not send to itself.
    setReceiver(call, box, sentText(call, "receiverStoreUid"), sentText(call, "receiverExternalWorkshopUid"));
    box.trackingNumber = sentText(call, "trackingNumber").value_or(QString()).trimmed();
    box.note = sentText(call, "note").value_or(QString()).trimmed();
    box.createdAt = api::DateTime::fromQDateTime(call.now());
    // The user is known to be present, since refuseWithoutService has passed.
    box.createdBy = call.user->displayName();
    return stored(call, box);
}

// Only the fields sent change; "" clears a text.
Answer updateServiceShipment(Call& call)
{
    refuseWithoutService(call, call.path(QStringLiteral("storeUid")));
    Box box = sentBoxOf(call);
    const std::optional<QString> storeUid = sentText(call, "receiverStoreUid");
    const std::optional<QString> workshopUid = sentText(call, "receiverExternalWorkshopUid");
    // Sending either uid replaces the receiver as a whole: a lone receiverStoreUid turns a
    // workshop box into a store box. Sending just an empty uid is refused by setReceiver, as a box
    // cannot be left without a receiver.
    if (storeUid || workshopUid) {
        refuseUnlessNotSent(box);
        setReceiver(call, box, storeUid, workshopUid);
    }
    // The tracking number and the note may still change after the box was sent; there is no status
    // check on this path.
    if (const auto tracking = sentText(call, "trackingNumber"))
        box.trackingNumber = tracking->trimmed();
    if (const auto note = sentText(call, "note"))
        box.note = note->trimmed();
    return stored(call, box);
}

Answer deleteServiceShipment(Call& call)
{
    refuseWithoutService(call, call.path(QStringLiteral("storeUid")));
    const Box box = sentBoxOf(call);
    refuseUnlessNotSent(box);
    // The cases need no change: being boxed is recorded in the box's items alone, so they are free
    // for another box once the row is gone.
    call.store.table(kShipments).remove(box.serviceShipmentUid);
    return emptyAnswer(200);
}

// All or nothing: any case that cannot go in refuses the whole call.
Answer addServiceShipmentItems(Call& call)
{
    refuseWithoutService(call, call.path(QStringLiteral("storeUid")));
    Box box = sentBoxOf(call);
    refuseUnlessNotSent(box);
    QStringList uids;
    // Entries that are not strings are passed over, and without any uid the box is stored
    // unchanged.
    for (const Json& uid : call.body.value("serviceOrderUids", Json::array()))
        if (uid.is_string())
            uids.append(QString::fromStdString(uid.get<std::string>()));
    // Items are appended to the copy and stored after the loop. If the third of three cases is
    // refused, the first two are not in the stored box either.
    for (const QString& uid : uids) {
        const Json* serviceCase = call.store.table(kCases).find(uid);
        if (!serviceCase)
            throw Refusal::notFound(refusalText("No case %1", uid));
        const QString number = qTextOf(*serviceCase, "serviceNumber");
        if (isFinished(*serviceCase))
            throw Refusal::unprocessable(QStringLiteral("ErrServiceOrderNotOpen"),
                                         refusalText("Case %1 is closed", number));
        // A case can be sent only from where it is now, which need not be its home store.
        if (qTextOf(*serviceCase, "locationStoreUid") != box.senderStoreUid)
            throw Refusal::unprocessable(QStringLiteral("ErrServiceOrderNotAtStore"),
                                         refusalText("Case %1 is not at this store", number));
        if (isBoxedElsewhere(call, uid))
            throw Refusal::conflict(QStringLiteral("ErrServiceOrderAlreadyInShipment"),
                                    refusalText("Case %1 is already in a shipment", number));
        // Number, title and status are copied as they are at packing. The case's own row is not
        // touched, so removing the item before sending has nothing to undo.
        BoxItem item;
        item.serviceOrderUid = uid;
        item.serviceNumber = number;
        item.title = qTextOf(*serviceCase, "title");
        item.leg = legOf(box, *serviceCase);
        item.serviceStatusUid = qTextOf(*serviceCase, "serviceStatusUid");
        box.items.append(item);
    }
    return stored(call, box);
}

Answer removeServiceShipmentItem(Call& call)
{
    refuseWithoutService(call, call.path(QStringLiteral("storeUid")));
    Box box = sentBoxOf(call);
    refuseUnlessNotSent(box);
    const QString uid = call.path(QStringLiteral("serviceOrderUid"));
    const qsizetype before = box.items.size();
    box.items.removeIf([&](const BoxItem& item) { return item.serviceOrderUid == uid; });
    // An unchanged size means that no item had this uid.
    if (box.items.size() == before)
        throw Refusal::notFound(refusalText("The case is not in the shipment"));
    return stored(call, box);
}

// A remaining case of a box on its way goes back to the sender with the status it had before.
Answer takeBackServiceShipmentItem(Call& call)
{
    refuseWithoutService(call, call.path(QStringLiteral("storeUid")));
    Box box = sentBoxOf(call);
    if (box.status != BoxStatus::inTransit)
        throw Refusal::conflict(QStringLiteral("ErrServiceShipmentNotInTransit"),
                                refusalText("Only a shipment on its way gives cases back"));
    const QString serviceOrderUid = sentText(call, "serviceOrderUid").value_or(QString());
    BoxItem* item = nullptr;
    for (BoxItem& i : box.items)
        if (i.serviceOrderUid == serviceOrderUid)
            item = &i;
    if (!item)
        throw Refusal::notFound(refusalText("The case is not in the shipment"));
    // A case leaves the box once, either by being received or by being taken back; a second
    // attempt would overwrite the status and the place it has had since.
    if (item->receivedAt || item->takenBackAt)
        throw Refusal::conflict(QStringLiteral("ErrServiceShipmentItemNotRemaining"),
                                refusalText("The case has been received or taken back"));
    const api::DateTime now = api::DateTime::fromQDateTime(call.now());
    // Must be set before the check below, which would otherwise count this case as still on its
    // way.
    item->takenBackAt = now;
    // With no case left on its way the box is done, as after receiving its last case: nobody
    // could receive an empty box.
    if (std::none_of(box.items.cbegin(), box.items.cend(),
                     [](const BoxItem& i) { return !i.receivedAt && !i.takenBackAt; })) {
        // With three cases, two received and the third now taken back, none remains and the box
        // counts as received at this moment.
        box.status = BoxStatus::received;
        box.receivedAt = now;
    }
    // Stays empty when the earlier status, its row or the case is not found. The case then keeps
    // its present status and place, but the item is still taken back.
    QString restoredStatusUid;
    // Box "B1" and case "C7" give the key "B1/C7". The box belongs in the key because a case can
    // travel in several boxes over time, each with its own earlier status.
    const QString earlierKey = box.serviceShipmentUid + u'/' + serviceOrderUid;
    if (const Json* earlier = call.store.table(kEarlier).find(earlierKey)) {
        const QString statusUid = qTextOf(*earlier, "serviceStatusUid");
        // Name and state come from the status's present row, so that the three status fields of
        // the case agree with each other.
        const Json* status = call.store.table(QStringLiteral("serviceStatuses")).find(statusUid);
        // The case is changed in place through this pointer, without a put. The box is different:
        // its copy must still go through stored at the end.
        if (Json* serviceCase = call.store.table(kCases).find(serviceOrderUid); serviceCase && status) {
            (*serviceCase)["serviceStatusUid"] = statusUid.toStdString();
            (*serviceCase)["serviceStatusName"] = textOf(*status, "name");
            (*serviceCase)["serviceState"] = textOf(*status, "state");
            (*serviceCase)["locationStoreUid"] = box.senderStoreUid.toStdString();
            (*serviceCase)["lastModifiedAt"] = now.toIsoString();
            item->serviceStatusUid = statusUid;
            restoredStatusUid = statusUid;
            Table& history = call.store.table(kHistory);
            // The number counts the rows of all cases together: with 7 rows in the table the new
            // key ends in "/8".
            history.put(serviceOrderUid + u'/' + QString::number(history.size() + 1),
                        Json{{"serviceOrderUid", serviceOrderUid.toStdString()},
                             {"serviceStatusUid", statusUid.toStdString()},
                             {"changedAt", now.toIsoString()}});
        }
    }
    // The case's log: out of the box, with the status it has again.
    if (Json* serviceCase = call.store.table(kCases).find(serviceOrderUid)) {
        const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Built after the status was restored, so the event is made from the case as it stands
        // now.
        Json event = service_case_figures::newCaseEvent(call, eventUid, *serviceCase, "SHIPMENT_TAKEN_BACK");
        event["serviceStatusUid"] = restoredStatusUid.toStdString();
        event["serviceShipmentUid"] = box.serviceShipmentUid.toStdString();
        call.store.table(service_case_figures::kCaseEvents).insertNew(eventUid, event);
    }
    return stored(call, box);
}

Answer getServiceOrderByNumber(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    refuseWithoutService(call, storeUid);
    const QString number = call.path(QStringLiteral("serviceOrderNumber"));
    const Json* found = nullptr;
    // The search goes on after a first match, because a second one turns the answer into a
    // conflict.
    for (const auto& [uid, row] : call.store.table(kCases).rows()) {
        // Upper and lower case do not matter: "ab-12" finds "AB-12".
        if (qTextOf(row, "serviceNumber").compare(number, Qt::CaseInsensitive) != 0)
            continue;
        // A number two cases share names neither.
        if (found)
            throw Refusal::conflict(QStringLiteral("ErrConflict"),
                                    refusalText("More than one service order has the number %1", number));
        found = &row;
    }
    if (found)
        return jsonAnswer(*found);
    throw Refusal(404, QStringLiteral("ErrEntityNotFound"), refusalText("No case numbered %1", number));
}

} // namespace service_shipments_area

// Just names and functions are registered. These handlers check the permission themselves, and a
// new one has to do the same.
void registerServiceShipmentsArea(Operations& operations)
{
    using namespace service_shipments_area;
    operations.add(QStringLiteral("listServiceShipments"), listServiceShipments);
    operations.add(QStringLiteral("getServiceShipment"), getServiceShipment);
    operations.add(QStringLiteral("createServiceShipment"), createServiceShipment);
    operations.add(QStringLiteral("updateServiceShipment"), updateServiceShipment);
    operations.add(QStringLiteral("deleteServiceShipment"), deleteServiceShipment);
    operations.add(QStringLiteral("addServiceShipmentItems"), addServiceShipmentItems);
    operations.add(QStringLiteral("removeServiceShipmentItem"), removeServiceShipmentItem);
    operations.add(QStringLiteral("takeBackServiceShipmentItem"), takeBackServiceShipmentItem);
    operations.add(QStringLiteral("getServiceOrderByNumber"), getServiceOrderByNumber);
}

} // namespace tallyra::standin
