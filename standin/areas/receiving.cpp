/*
 * Serves the calls on receivements and their lines, and carries what a write implies into stock,
 * serial units and the purchase order. A write changes the stored receivement first, then rebook
 * compares the stored receivements with the bookings table and moves the difference, and
 * syncPurchaseOrder recomputes the order's lines from those receivements. Both read the store, not
 * the request, so they must run after the change is stored. The bookings table is the memory
 * between writes: it holds what each line has already put into stock. Handlers refuse by throwing
 * Refusal.
 */
#include "standin/areas/receiving.h"
#include "standin/areas/stock_logs.h"
#include "standin/money.h"

#include <QUuid>
#include <algorithm>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"

// Receivements: goods received into a warehouse or a supplier's confirmed delivery, line by line.
// Stock follows what the received lines should have booked, so a repeated write books nothing;
// serial numbers enter the warehouse with a timeline entry.
namespace tallyra::standin {

// Helpers stay in this namespace: the stand-in builds its areas in shared translation units.
namespace receiving {

const QString kReceivements = QStringLiteral("receivements");
const QString kPurchaseOrders = QStringLiteral("purchaseOrders");
const QString kStock = QStringLiteral("stock");
// Rows are keyed by unitKey, so one serial number of one product in one warehouse is one row; book
// puts it and unbook removes it.
const QString kSerialUnits = QStringLiteral("serialUnits");
const QString kWarehouses = QStringLiteral("warehouses");
// What each receivement line has booked into stock, by its uid.
const QString kBookings = QStringLiteral("receivementBookings");
// Each row keeps the serial number and product beside an "entry" object; the first two are for
// filtering, and the entry is what the timeline call returns.
const QString kSerialTimeline = QStringLiteral("serialTimeline");
const QString kReceivementEmails = QStringLiteral("receivementEmails");

std::string str(const QString& s) { return s.toStdString(); }

// A missing key, a null and a value of another type all read as the empty string. Callers
// therefore test isEmpty and cannot tell "not given" from "given empty".
QString text(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Reads 0 for a missing key or for anything but a whole number. A quantity of 2.5 thus becomes 0
// and is refused by the check in takeLineFields instead of being cut to 2.
qint64 integer(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

QString nowText(const Call& call) { return call.now().toString(Qt::ISODateWithMs); }

// A call without a user is recorded as "demo" in both fields, the same name that touch and the
// createdBy fields fall back to.
Json userRef(const Call& call)
{
    return Json{{"tenantUserUid", call.user ? str(call.user->tenantUserUid) : std::string("demo")},
                {"tenantUserDisplayName", call.user ? str(call.user->displayName()) : std::string("demo")}};
}

// Used for a receivement and for a single line alike, as both carry these two fields.
void touch(Json& record, const Call& call)
{
    record["lastModifiedAt"] = str(nowText(call));
    record["lastModifiedBy"] = call.user ? str(call.user->displayName()) : std::string("demo");
}

QString requireStore(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (call.user && !call.user->hasStore(storeUid))
        throw Refusal::forbidden(refusalText("You have no role in the store %1", storeUid));
    return storeUid;
}

// Returns a reference into the table, so handlers edit the stored record in place and need no
// write back. The reference ends with the row: deleteReceivement copies what it still needs before
// it removes it.
Json& requireReceivement(Call& call)
{
    const QString storeUid = requireStore(call);
    const QString uid = call.path(QStringLiteral("receivementUid"));
    Json* r = call.store.table(kReceivements).find(uid);
    // A receivement of another store gets the same answer as one that does not exist, so the
    // path's store and the record's store must agree.
    if (!r || text(*r, "storeUid") != storeUid)
        throw Refusal::notFound(refusalText("No receivement %1 in the store", uid));
    return *r;
}

Json& requirePurchaseOrder(Call& call, const QString& storeUid, const QString& uid)
{
    Json* order = call.store.table(kPurchaseOrders).find(uid);
    if (!order || text(*order, "storeUid") != storeUid)
        throw Refusal::notFound(refusalText("No purchase order %1 in the store", uid));
    return *order;
}

// The returned reference points into the given order, and must not outlive it or a change of its
// items array.
const Json& requireOrderLine(const Json& order, const QString& uid)
{
    const auto items = order.find("items");
    if (items != order.end() && items->is_array())
        for (const Json& line : *items)
            if (text(line, "purchaseOrderItemUid") == uid)
                return line;
    throw Refusal::notFound(refusalText("No line %1 on the purchase order", uid));
}

// The fallback depends on the caller: creating passes RECEIVED, updating passes the record's
// present status, so an update without a status leaves it as it was.
QString statusOf(const Json& body, const QString& fallback)
{
    const QString status = text(body, "status");
    if (status.isEmpty())
        return fallback;
    if (status != u"RECEIVED" && status != u"CONFIRMED")
        throw Refusal::badRequest(refusalText("status: a receivement is RECEIVED or CONFIRMED, not %1", status));
    return status;
}

// The backend's empty date stands for a date not given.
Json dateOrEmpty(const Json& body, const char* key)
{
    // The text is stored as it came, without parsing; just a missing or empty value is replaced.
    const QString date = text(body, key);
    return str(date.isEmpty() ? QStringLiteral("0001-01-01T00:00:00.000Z") : date);
}

// An unknown or empty warehouse uid is no error here: the reference keeps the uid and gets an
// empty name. That is what a confirmation without a warehouse is stored with.
Json warehouseRef(StandinStore& store, const QString& warehouseUid)
{
    const Json* row = store.table(kWarehouses).find(warehouseUid);
    const QString name = row ? text(row->value("warehouse", Json::object()), "name") : QString();
    return Json{{"warehouseUid", str(warehouseUid)}, {"name", str(name)}};
}

// The line's fields from a create or update body, checked against the purchase order.
void takeLineFields(Json& line, const Json& body, const Json& order, const QString& status)
{
    const QString poLineUid = text(body, "purchaseOrderItemUid");
    // This lookup and the quantity check both come before the first assignment to the line. The
    // update handler passes the stored line itself, so a refused body must leave it untouched.
    const Json& poLine = requireOrderLine(order, poLineUid);
    const qint64 quantity = integer(body, "quantity");
    if (quantity <= 0)
        throw Refusal::badRequest(refusalText("quantity: must be above 0"));
    // Product uid, name and sku are copied from the order line, not from the request, so a receipt
    // line names the product that was ordered.
    line["product"] = Json{{"productUid", poLine.value("productUid", "")},
                           {"name", poLine.value("productName", "")},
                           {"sku", poLine.value("productSku", "")}};
    line["purchaseOrderItemUid"] = str(poLineUid);
    line["quantity"] = quantity;
    // Goods come in at the cost the purchase order line gives unless the receipt line names its own.
    const bool ownCost =
        body.contains("unitCost") && body["unitCost"].is_number_integer() && integer(body, "unitCost") > 0;
    // With an order line at 500, a body cost of 450 gives 450, while a cost of 0 or none at all
    // gives 500. If neither side has a whole number the cost is null, which bookingOf later turns
    // into 0.
    line["unitCost"] = ownCost                                                  ? body["unitCost"]
        : poLine.contains("unitCost") && poLine["unitCost"].is_number_integer() ? poLine["unitCost"]
                                                                                : Json();
    // The fields are replaced, not merged: an update body without a serial number sets it to null,
    // and one without a note empties the note.
    const QString serial = text(body, "serialnumber");
    line["serialnumber"] = serial.isEmpty() ? Json() : Json(str(serial));
    line["status"] = str(status);
    line["note"] = str(text(body, "note"));
}

// Builds a line without storing it; the caller appends it. The line's status is a copy of the
// receivement's, passed in by the caller.
Json newLine(Call& call, const Json& body, const Json& order, const QString& status)
{
    QString uid = text(body, "receivementItemUid");
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The uid is looked for in the receivements of all stores, not just the one being written. It
    // has to be unique there because it is also the key of the bookings table.
    if (receivementLine(call.store, uid))
        throw Refusal::duplicateUid(uid);
    Json line{{"createdAt", str(nowText(call))},
              {"createdBy", call.user ? str(call.user->displayName()) : "demo"},
              {"externalId", str(text(body, "externalId"))}};
    touch(line, call);
    takeLineFields(line, body, order, status);
    line["receivementItemUid"] = str(uid);
    const Json user = userRef(call);
    line["tenantUserUid"] = user["tenantUserUid"];
    line["tenantUserDisplayName"] = user["tenantUserDisplayName"];
    // The array must exist even when empty, since releaseFromReceivementLines erases from it
    // directly.
    line["reservations"] = Json::array();
    return line;
}

// What a line of a received receivement should hold in stock.
Json bookingOf(const Json& receivement, const Json& line)
{
    // The result is both the instruction for a stock movement and the record kept of it. rebook
    // compares two of these for equality, so a field added here makes a change of that field move
    // stock. Missing values get fixed defaults to keep that comparison stable.
    const Json product = line.value("product", Json::object());
    return Json{{"receivementUid", receivement.value("receivementUid", "")},
                {"productUid", product.value("productUid", "")},
                {"productName", product.value("name", "")},
                {"productSku", product.value("sku", "")},
                {"warehouseUid", receivement.value("warehouseUid", "")},
                {"quantity", line.value("quantity", qint64(0))},
                {"serialnumber", line.value("serialnumber", Json()).is_string() ? line["serialnumber"] : Json("")},
                {"unitCost", line.value("unitCost", Json()).is_number_integer() ? line["unitCost"] : Json(0)}};
}

// Built from the booking rather than from the receivement, so unbook finds the unit under the
// warehouse and serial number it was entered with, even after the line has changed.
QString unitKey(const Json& b)
{
    return text(b, "warehouseUid") + u'|' + text(b, "productUid") + u'|' + text(b, "serialnumber");
}

// The stock of the booking's line goes up (down) by its quantity, at the line's cost, and the log
// names the goods receipt with its purchase order and line.
void changeStock(Call& call, const Json& b, qint64 sign, const QString& receivementItemUid)
{
    // The receivement supplies just the references for the log. What moves, and in which
    // warehouse, comes from the booking, so a reversal hits the stock that was booked before.
    const Json* receivement = call.store.table(kReceivements).find(text(b, "receivementUid"));
    const Json order = receivement ? receivement->value("purchaseOrder", Json::object()) : Json::object();
    const Json store = receivement ? receivement->value("store", Json::object()) : Json::object();
    // Stays empty when the line is no longer on the receivement, as happens when a deleted line is
    // unbooked: by then the item is gone but its booking is still there.
    QString poLineUid;
    if (receivement)
        for (const Json& line : receivement->value("items", Json::array()))
            if (text(line, "receivementItemUid") == receivementItemUid)
                poLineUid = text(line, "purchaseOrderItemUid");
    stock_logs::Movement m;
    m.warehouseUid = text(b, "warehouseUid");
    m.productUid = text(b, "productUid");
    m.productName = text(b, "productName");
    m.productSku = text(b, "productSku");
    m.transactionType = QStringLiteral("RECEIVE");
    // A booking of 5 gives +5 when booked and -5 when unbooked; the transaction type is RECEIVE in
    // both directions, so the sign alone tells them apart.
    m.quantityDelta = sign * integer(b, "quantity");
    m.user = call.user;
    m.reference = stock_logs::receivementReference(text(order, "purchaseNumber"), text(store, "storeUid"),
                                                   text(order, "purchaseOrderUid"), text(b, "receivementUid"),
                                                   receivementItemUid, poLineUid);
    m.serialnumber = text(b, "serialnumber");
    m.at = call.now();
    // A cost goes along with incoming goods alone. A reversal passes no cost.
    const bool costed = sign > 0 && b.contains("unitCost") && b.at("unitCost").is_number_integer();
    stock_logs::bookStock(call.store, m, costed ? std::optional<qint64>(integer(b, "unitCost")) : std::nullopt);
}

void book(Call& call, const Json& b, const Json& receivement, const QString& receivementItemUid)
{
    changeStock(call, b, +1, receivementItemUid);
    const QString serial = text(b, "serialnumber");
    // Lines without a serial number end here: they change the quantity in stock but have no unit
    // row and no history entry.
    if (serial.isEmpty())
        return;
    const std::string at = str(nowText(call));
    // Needs the keys that bookingOf sets, as they are read here without a default.
    call.store.table(kSerialUnits)
        .put(unitKey(b),
             Json{{"productUid", b["productUid"]},
                  {"warehouseUid", b["warehouseUid"]},
                  {"unit",
                   Json{{"serialnumber", str(serial)},
                        {"costPrice", b["unitCost"]},
                        {"origin", "RECEIVE"},
                        {"createdAt", at},
                        {"lastModifiedAt", at},
                        {"receivedAt", at}}}});
    // The unit's history names the purchase order it came on (the wire's reference holds only the
    // receipt, so its title does).
    const Json store = receivement.value("store", Json::object());
    const QString purchaseNumber = text(receivement.value("purchaseOrder", Json::object()), "purchaseNumber");
    stock_logs::SerialEvent e;
    e.serialnumber = serial;
    e.productUid = text(b, "productUid");
    e.productName = text(b, "productName");
    e.productSku = text(b, "productSku");
    e.kind = QStringLiteral("STOCK_RECEIVED");
    e.title = purchaseNumber.isEmpty() ? QStringLiteral("Mottatt på lager")
                                       : QStringLiteral("Mottatt på lager fra innkjøpsordre %1").arg(purchaseNumber);
    e.storeUid = text(store, "storeUid");
    e.storeName = text(store, "name");
    e.documentKey = QStringLiteral("receivement");
    e.document =
        Json{{"receivementUid", receivement["receivementUid"]}, {"packingList", receivement.value("packingList", "")}};
    e.at = call.now();
    stock_logs::recordSerialEvent(call.store, e);
}

// The counterpart of book for the stock and the unit row. It adds no timeline entry, and the one
// that book recorded stays.
void unbook(Call& call, const Json& b, const QString& receivementItemUid)
{
    changeStock(call, b, -1, receivementItemUid);
    if (!text(b, "serialnumber").isEmpty())
        call.store.table(kSerialUnits).remove(unitKey(b));
}

// Books the difference between what every received line should hold and what it holds.
void rebook(Call& call)
{
    // Each entry is the line's uid, then the booking it should have, then a copy of its
    // receivement, which book needs for the store and the purchase number.
    std::vector<std::pair<QString, std::pair<Json, Json>>> wanted;
    for (const auto& [uid, r] : call.store.table(kReceivements).rows()) {
        // Confirmations hold nothing in stock, so their lines are not wanted. A line whose
        // receivement drops out here would be unbooked below.
        if (text(r, "status") != u"RECEIVED" || text(r, "warehouseUid").isEmpty())
            continue;
        for (const Json& line : r.value("items", Json::array()))
            wanted.push_back({text(line, "receivementItemUid"), {bookingOf(r, line), r}});
    }
    const auto wantedOf = [&](const QString& uid) -> const Json* {
        for (const auto& w : wanted)
            if (w.first == uid)
                return &w.second.first;
        return nullptr;
    };
    // The unit cost is not stock: a change of it alone moves nothing.
    const auto same = [](Json a, Json b) {
        a.erase("unitCost");
        b.erase("unitCost");
        return a == b;
    };
    Table& bookings = call.store.table(kBookings);
    QStringList gone;
    // Finds bookings whose line has gone or now says something else. The uids are collected first,
    // so that the table is not changed while its rows are being walked.
    for (const auto& [uid, b] : bookings.rows()) {
        const Json* w = wantedOf(uid);
        if (!w || !same(*w, b))
            gone.append(uid);
    }
    // A changed line is taken out in full and then booked anew. Going from 5 to 8 pieces logs -5
    // and then +8; moving the receivement to another warehouse takes the 5 out of the old one and
    // puts them into the new one.
    for (const QString& uid : gone) {
        unbook(call, *bookings.find(uid), uid);
        bookings.remove(uid);
    }
    // Whatever still has no booking is new or was just taken out. Storing the booking right after
    // the movement is what makes a second run find nothing to do.
    for (const auto& [uid, w] : wanted) {
        if (bookings.contains(uid))
            continue;
        book(call, w.first, w.second, uid);
        bookings.put(uid, w.first);
    }
}

// Gives a reference into the receivement's own items array, which is valid until a line is added
// to or removed from it.
Json& requireLineOf(Json& receivement, const QString& uid)
{
    for (Json& line : receivement["items"])
        if (text(line, "receivementItemUid") == uid)
            return line;
    throw Refusal::notFound(refusalText("No line %1 on the receivement", uid));
}

// The common end of the writes that leave the receivement in place. The receivement must already
// be stored with its new lines, because rebook and syncPurchaseOrder go through the table.
void afterWrite(Call& call, Json& receivement)
{
    touch(receivement, call);
    rebook(call);
    syncPurchaseOrder(call.store, text(receivement, "purchaseOrderUid"));
}

Answer createReceivement(Call& call)
{
    const QString storeUid = requireStore(call);
    QString uid = text(call.body, "receivementUid");
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (call.store.table(kReceivements).contains(uid))
        throw Refusal::duplicateUid(uid);
    const Json& order = requirePurchaseOrder(call, storeUid, text(call.body, "purchaseOrderUid"));
    const QString status = statusOf(call.body, QStringLiteral("RECEIVED"));
    const QString warehouseUid = text(call.body, "warehouseUid");
    // A confirmation may leave the warehouse open; it has to be named at the latest when the goods
    // are received, which updateReceivement checks again.
    if (status == u"RECEIVED" && warehouseUid.isEmpty())
        throw Refusal::badRequest(refusalText("warehouseUid: goods are received into a warehouse"));
    // Stays null if the store is not in the list; the name then comes from the purchase order and
    // the organization uid is left empty.
    const StandinShop* shop = nullptr;
    for (const StandinShop& s : call.store.stores)
        if (s.store.storeUid == storeUid)
            shop = &s;
    const std::string now = str(nowText(call));
    // The record is put together in a local value, and nothing is stored until each line has been
    // accepted. A refusal on the third item thus leaves neither a receivement nor a booking
    // behind.
    Json r{
        {"createdAt", now},
        {"createdBy", call.user ? str(call.user->displayName()) : "demo"},
        {"externalId", str(text(call.body, "externalId"))},
        {"items", Json::array()},
        {"lastModifiedAt", now},
        {"lastModifiedBy", ""},
        {"packingList", str(text(call.body, "packingList"))},
        {"purchaseOrderUid", order["purchaseOrderUid"]},
        {"receivementUid", str(uid)},
        {"status", str(status)},
        {"warehouseUid", str(warehouseUid)},
        {"expectedArrival", dateOrEmpty(call.body, "expectedArrival")},
        {"expectedDispatch", dateOrEmpty(call.body, "expectedDispatch")},
        {"supplierOrderReference", str(text(call.body, "supplierOrderReference"))},
        {"receivedAt", status == u"RECEIVED" ? Json(now) : Json("0001-01-01T00:00:00.000Z")},
        {"receivedBy", userRef(call)},
        {"purchaseOrder",
         Json{{"purchaseOrderUid", order["purchaseOrderUid"]},
              {"purchaseNumber", order.value("purchaseNumber", "")},
              {"externalId", order.value("externalId", "")}}},
        {"supplier", Json{{"supplierUid", order.value("supplierUid", "")}, {"name", order.value("supplierName", "")}}},
        {"store",
         Json{{"storeUid", str(storeUid)}, {"name", shop ? str(shop->store.name) : order.value("storeName", "")}}},
        {"organization",
         Json{{"organizationUid", shop ? str(shop->store.organizationUid) : std::string()}, {"name", ""}}},
        {"warehouse", warehouseRef(call.store, warehouseUid)},
        {"invoiceApproval", Json()},
        {"storeUid", str(storeUid)}};
    for (const Json& item : call.body.value("items", Json::array()))
        r["items"].push_back(newLine(call, item, order, status));
    // From here on the stored copy counts, not r: afterWrite stamps it and rebook finds it through
    // the table.
    Json& stored = call.store.table(kReceivements).insertNew(uid, r);
    afterWrite(call, stored);
    return jsonAnswer(*call.store.table(kReceivements).find(uid));
}

Answer getReceivement(Call& call) { return jsonAnswer(requireReceivement(call)); }

Answer updateReceivement(Call& call)
{
    Json& r = requireReceivement(call);
    const QString status = statusOf(call.body, text(r, "status"));
    // The one forbidden change of status. RECEIVED to RECEIVED passes, so goods already received
    // can still have their other fields edited.
    if (text(r, "status") == u"RECEIVED" && status != u"RECEIVED")
        throw Refusal::conflict(QStringLiteral("ErrReceivementReceived"),
                                refusalText("Goods received cannot be set back to a confirmation"));
    // Just the keys present as text are replaced and the rest stay, unlike a line update, which
    // replaces all the line's fields.
    for (const char* key : {"packingList", "supplierOrderReference", "expectedArrival", "expectedDispatch"})
        if (call.body.contains(key) && call.body[key].is_string())
            r[key] = call.body[key];
    if (call.body.contains("warehouseUid") && call.body["warehouseUid"].is_string()) {
        r["warehouseUid"] = call.body["warehouseUid"];
        r["warehouse"] = warehouseRef(call.store, text(r, "warehouseUid"));
    }
    if (status == u"RECEIVED" && text(r, "warehouseUid").isEmpty())
        throw Refusal::badRequest(refusalText("warehouseUid: goods are received into a warehouse"));
    // Must come before the status is written below: afterwards the record would already read
    // RECEIVED and the time and person of the receipt would not be set. Later edits of received
    // goods leave both alone.
    if (status == u"RECEIVED" && text(r, "status") != u"RECEIVED") {
        r["receivedAt"] = str(nowText(call));
        r["receivedBy"] = userRef(call);
    }
    r["status"] = str(status);
    // Lines carry their own copy of the status, so it has to follow the receivement's.
    for (Json& line : r["items"])
        line["status"] = str(status);
    // This is where a confirmation turned into a receipt enters stock: its lines become wanted in
    // rebook for the first time and are booked in full.
    afterWrite(call, r);
    return jsonAnswer(r);
}

// Only a confirmation, and only once no customer line is reserved on it any more.
Answer deleteReceivement(Call& call)
{
    Json& r = requireReceivement(call);
    if (text(r, "status") == u"RECEIVED")
        throw Refusal::conflict(QStringLiteral("ErrReceivementReceived"),
                                refusalText("Goods received cannot be deleted"));
    for (const Json& line : r.value("items", Json::array()))
        if (!line.value("reservations", Json::array()).empty())
            throw Refusal::conflict(QStringLiteral("ErrReceivementHasReservations"),
                                    refusalText("Customer lines are still reserved on the receivement"));
    // Copied out first, because r refers to the row that the next statement removes.
    const QString orderUid = text(r, "purchaseOrderUid");
    call.store.table(kReceivements).remove(call.path(QStringLiteral("receivementUid")));
    rebook(call);
    // Without the receivement the order's lines are counted again: its receipt lines and the
    // reservations shown through it disappear, and a figure that rested on it alone goes back to
    // 0.
    syncPurchaseOrder(call.store, orderUid);
    return emptyAnswer(204);
}

Answer createReceivementItem(Call& call)
{
    Json& r = requireReceivement(call);
    const Json& order = requirePurchaseOrder(call, text(r, "storeUid"), text(r, "purchaseOrderUid"));
    Json line = newLine(call, call.body, order, text(r, "status"));
    // The array takes a copy, so the answer below is the line as it was built; afterWrite changes
    // the receivement around it but not the line.
    r["items"].push_back(line);
    afterWrite(call, r);
    return jsonAnswer(line);
}

Answer updateReceivementItem(Call& call)
{
    Json& r = requireReceivement(call);
    const Json& order = requirePurchaseOrder(call, text(r, "storeUid"), text(r, "purchaseOrderUid"));
    Json& line = requireLineOf(r, call.path(QStringLiteral("itemUid")));
    // A copy of the body, so that the order line's uid can be filled in. takeLineFields refuses a
    // line without one, and an update that does not name it means the one it has.
    Json body = call.body;
    if (text(body, "purchaseOrderItemUid").isEmpty())
        body["purchaseOrderItemUid"] = line["purchaseOrderItemUid"];
    takeLineFields(line, body, order, text(r, "status"));
    touch(line, call);
    const Json answer = line;
    afterWrite(call, r);
    return jsonAnswer(answer);
}

// The customer lines reserved on the line leave with it.
Answer deleteReceivementItem(Call& call)
{
    Json& r = requireReceivement(call);
    const QString uid = call.path(QStringLiteral("itemUid"));
    (void)requireLineOf(r, uid);
    Json& items = r["items"];
    // Allowed on received goods too: the line's booking has no wanted counterpart afterwards, so
    // rebook takes its quantity back out of stock.
    items.erase(
        std::remove_if(items.begin(), items.end(), [&](const Json& l) { return text(l, "receivementItemUid") == uid; }),
        items.end());
    afterWrite(call, r);
    return emptyAnswer(204);
}

// Kept in the outbox, not sent: the recipients, the subject and the body, and whether the receipt's PDF goes with it.
Answer sendEmailOfReceivement(Call& call)
{
    const Json& r = requireReceivement(call);
    Json to = Json::array();
    // The key is read in this spelling. Entries are checked one by one before anything is stored,
    // so one bad address refuses the whole mail; an entry that is not text counts as an empty
    // address.
    for (const Json& each : call.body.value("recepients", Json::array())) {
        const QString address =
            each.is_string() ? QString::fromStdString(each.get<std::string>()).trimmed() : QString();
        if (!address.contains(u'@'))
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidRecipient"),
                                         refusalText("%1 is no e-mail address", address));
        to.push_back(str(address));
    }
    if (to.empty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidRecipient"), refusalText("No recipient"));
    Json attachments = Json::array();
    // The name and type of an attachment are kept, not its content; entries that are not objects
    // are passed over.
    for (const Json& a : call.body.value("attachments", Json::array()))
        if (a.is_object())
            attachments.push_back(
                Json{{"filename", a.value("filename", "")}, {"contentType", a.value("contentType", "")}});
    call.store.table(kReceivementEmails)
        .put(QUuid::createUuid().toString(QUuid::WithoutBraces),
             Json{{"receivementUid", r.at("receivementUid")},
                  {"storeUid", r.at("storeUid")},
                  {"recipients", to},
                  {"subject", call.body.value("subject", "")},
                  {"body", call.body.value("body", "")},
                  {"includePDF", call.body.value("includePDF", false)},
                  {"attachments", attachments},
                  {"sentBy", userRef(call)},
                  {"sentAt", str(nowText(call))}});
    return emptyAnswer(200);
}

// Where a serial number has been, newest first.
Answer getSerialNumberTimeline(Call& call)
{
    const QString serial = call.path(QStringLiteral("serialNumber"));
    const QString productUid = call.query().value(QStringLiteral("productUid")).value_or(QString());
    QList<Json> found;
    // Prepending turns the table's order round, so the row stored last comes first. An empty
    // productUid filters nothing, and the timeline then covers each product that has this serial
    // number.
    for (const auto& [uid, row] : call.store.table(kSerialTimeline).rows())
        if (text(row, "serialnumber") == serial && (productUid.isEmpty() || text(row, "productUid") == productUid))
            found.prepend(row["entry"]);
    const PageRequest request = PageRequest::read(call.query(), {}, 30);
    Json items = Json::array();
    // Pages count from 1: page 3 with a size of 10 starts at index 20 and ends at 29. A page
    // beyond the end gives an empty list, while totalCount still tells the full number.
    const qint64 first = (request.number - 1) * request.size;
    for (qint64 i = first; i < found.size() && i < first + request.size; ++i)
        items.push_back(found[i]);
    return jsonAnswer(
        Json{{"items", items},
             {"paging", {{"pageNumber", request.number}, {"pageSize", request.size}, {"totalCount", found.size()}}}});
}

Json* receivementLine(StandinStore& store, const QString& receivementItemUid, QString* receivementUid)
{
    Table& table = store.table(kReceivements);
    for (const auto& [uid, row] : table.rows())
        for (const Json& line : row.value("items", Json::array()))
            if (text(line, "receivementItemUid") == receivementItemUid) {
                if (receivementUid)
                    *receivementUid = uid;
                // The outer loop walks a copy of the items that value() returned, so the match is
                // searched for again in the stored row. The pointer handed out then aims at the
                // stored line, and the caller's changes take effect.
                for (Json& l : (*table.find(uid))["items"])
                    if (text(l, "receivementItemUid") == receivementItemUid)
                        return &l;
            }
    return nullptr;
}

void releaseFromReceivementLines(StandinStore& store, const QString& orderItemUid)
{
    Table& table = store.table(kReceivements);
    // First the receivements concerned are collected, each once, then they are changed, so that no
    // row is altered during the walk over the table.
    QStringList touched;
    for (const auto& [uid, row] : table.rows())
        for (const Json& line : row.value("items", Json::array()))
            for (const Json& r : line.value("reservations", Json::array()))
                if (text(r, "orderItemUid") == orderItemUid && !touched.contains(uid))
                    touched.append(uid);
    for (const QString& uid : touched) {
        Json* row = table.find(uid);
        for (Json& line : (*row)["items"]) {
            Json& reservations = line["reservations"];
            reservations.erase(std::remove_if(reservations.begin(), reservations.end(),
                                              [&](const Json& r) { return text(r, "orderItemUid") == orderItemUid; }),
                               reservations.end());
        }
        // The order's lines repeat the reservations of their receipt lines and must be recomputed.
        // Stock needs no rebook, because reservations are not part of a booking.
        syncPurchaseOrder(store, text(*row, "purchaseOrderUid"));
    }
}

// Counts everything afresh from the receivements instead of adding to the old figures, so it can
// run after any write and any number of times. An unknown purchase order is passed over in
// silence.
void syncPurchaseOrder(StandinStore& store, const QString& purchaseOrderUid)
{
    Json* order = store.table(kPurchaseOrders).find(purchaseOrderUid);
    if (!order)
        return;
    bool anyReceived = false;
    bool anyConfirmed = false;
    for (Json& poLine : (*order)["items"]) {
        const QString poLineUid = text(poLine, "purchaseOrderItemUid");
        Json receiptLines = Json::array();
        Json confirmed = Json::array();
        qint64 received = 0;
        for (const auto& [uid, r] : store.table(kReceivements).rows()) {
            if (text(r, "purchaseOrderUid") != purchaseOrderUid)
                continue;
            const bool isReceived = text(r, "status") == u"RECEIVED";
            anyConfirmed = anyConfirmed || text(r, "status") == u"CONFIRMED";
            anyReceived = anyReceived || isReceived;
            for (const Json& line : r.value("items", Json::array())) {
                if (text(line, "purchaseOrderItemUid") != poLineUid)
                    continue;
                // A copy of the line goes onto the order, with the uid and status of its
                // receivement added. The stored receipt line does not get these extra fields.
                Json l = line;
                l["receivementUid"] = r["receivementUid"];
                l["receivementStatus"] = r["status"];
                l["invoiceApproval"] = Json();
                receiptLines.push_back(l);
                // Confirmed lines are listed but not counted: a receipt of 3, a receipt of 4 and a
                // confirmation of 5 give three receipt lines and a received quantity of 7.
                if (isReceived)
                    received = money::sum(received, integer(line, "quantity"));
                for (const Json& res : line.value("reservations", Json::array()))
                    confirmed.push_back(res);
            }
        }
        // Seeded figures stay until a receivement says otherwise.
        if (!receiptLines.empty() || !poLine.value("receivementItems", Json::array()).empty()) {
            poLine["quantityReceived"] = received;
            poLine["receivementItems"] = receiptLines;
        }
        // Reservations of type PURCHASEORDER_CONFIRMED are dropped from the order line and taken
        // anew from the receipt lines, so that ones released there vanish here too. Those of other
        // types belong to the order line itself and stay.
        Json reservations = Json::array();
        for (const Json& res : poLine.value("reservations", Json::array()))
            if (text(res, "reservationType") != u"PURCHASEORDER_CONFIRMED")
                reservations.push_back(res);
        for (const Json& res : confirmed)
            reservations.push_back(res);
        qint64 reserved = 0;
        for (const Json& res : reservations)
            reserved = money::sum(reserved, integer(res, "quantity"));
        poLine["reservations"] = reservations;
        poLine["quantityReserved"] = reserved;
    }
    (*order)["hasConfirmedReceivements"] = anyConfirmed;
    const QString status = text(*order, "status");
    // Moves the status forward from these three states alone. Any other status is left, and none
    // is set back when the goods are taken off again.
    if (anyReceived && (status == u"NEW" || status == u"SENT_TO_SUPPLIER" || status == u"IN_TRANSIT"))
        (*order)["status"] = "PARTIALLY_RECEIVED";
}

} // namespace receiving

// Binds each operation name to the handler of the same name in the receiving namespace.
void registerReceivingArea(Operations& operations)
{
    operations.add(QStringLiteral("createReceivement"), receiving::createReceivement);
    operations.add(QStringLiteral("getReceivement"), receiving::getReceivement);
    operations.add(QStringLiteral("updateReceivement"), receiving::updateReceivement);
    operations.add(QStringLiteral("deleteReceivement"), receiving::deleteReceivement);
    operations.add(QStringLiteral("createReceivementItem"), receiving::createReceivementItem);
    operations.add(QStringLiteral("updateReceivementItem"), receiving::updateReceivementItem);
    operations.add(QStringLiteral("deleteReceivementItem"), receiving::deleteReceivementItem);
    operations.add(QStringLiteral("sendEmailOfReceivement"), receiving::sendEmailOfReceivement);
    operations.add(QStringLiteral("getSerialNumberTimeline"), receiving::getSerialNumberTimeline);
}

} // namespace tallyra::standin
