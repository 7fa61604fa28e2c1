/*
 * Handlers that work on one return, found by the rmaOrderUid of the path. requireRmaOrder refuses
 * an unknown order or a store the caller has no role in, and changes are then written straight
 * through the reference it returns. Lines are added and removed while the status is NEW,
 * updateRMAOrder moves the status on, and finalizeRMAOrder, open only from SENT_TO_SUPPLIER, books
 * the goods out of stock and answers with a PDF report. Download and e-mail leave the order alone
 * and add a row to a table of their own. Quantities are integers in hundredths of a unit, prices
 * in minor units.
 */
#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QUuid>

#include "standin/areas/areas.h"
#include "standin/areas/stock_logs.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/money.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"

// Returns to suppliers as their dialog works on them: the header and its status moves, the lines
// and their prices, the stock take-out that completes a return with its report, the PDF and the
// e-mail to the supplier.
namespace tallyra::standin {

// Helpers stay in this namespace: the stand-in builds its areas in shared translation units.
namespace rma_orders {

const QString kRmaOrders = QStringLiteral("rmaOrders");
const QString kRmaOrderEmails = QStringLiteral("rmaOrderEmails");
const QString kRmaOrderPdfs = QStringLiteral("rmaOrderPdfs");
// What each completed return took out of stock, one row a line.
const QString kRmaStockWithdrawals = QStringLiteral("rmaStockWithdrawals");
// Rows are keyed warehouse|product|serial number, the form finalizeRMAOrder rebuilds to remove a
// unit.
const QString kRmaSerialUnits = QStringLiteral("serialUnits");
const QString kRmaAssets = QStringLiteral("assets");

std::string rmaStr(const QString& s) { return s.toStdString(); }

QString rmaText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Missing, text and fractional values all read as 0. An absent quantity is therefore refused by
// requireQuantity just like a zero, while an absent unit price passes as a price of 0.
qint64 rmaInteger(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Tells a key left out from one sent empty: an update keeps the field in the first case and clears
// it in the second. A key sent as null counts as sent and clears a text field too.
bool rmaSent(const Json& body, const char* key) { return body.is_object() && body.contains(key); }

QString rmaUserName(const Call& call) { return call.user ? call.user->displayName() : QStringLiteral("demo"); }

// Serves orders and lines alike, as both carry these two fields. The created fields stay as they
// were.
void rmaTouch(Json& record, const Call& call)
{
    record["lastModifiedAt"] = rmaStr(call.now().toString(Qt::ISODateWithMs));
    record["lastModifiedBy"] = rmaStr(rmaUserName(call));
}

// The line price the backend makes: the unit price times the exact quantity (hundredths of a
// unit), rounded half away from zero to minor units.
qint64 rmaLinePrice(qint64 quantity, qint64 unitPrice) { return money::timesOverRounded(unitPrice, quantity, 100); }

// The reference points into the table's row, so handlers change the order in place and need no put
// afterwards. It must not be used once the row is removed. An unknown uid is refused as not found
// before the role is looked at.
Json& requireRmaOrder(Call& call)
{
    const QString uid = call.path(QStringLiteral("rmaOrderUid"));
    Json* order = call.store.table(kRmaOrders).find(uid);
    if (!order)
        throw Refusal::notFound(refusalText("No RMA order %1", uid));
    if (call.user && !call.user->hasStore(rmaText(*order, "storeUid")))
        throw Refusal::forbidden(refusalText("You have no role in the store of RMA order %1", uid));
    return *order;
}

// what: the change refused, a text of its own ("Deleting").
void requireNew(const Json& order, const RefusalText& what)
{
    // An order without a readable status counts as not new and is refused as well.
    if (rmaText(order, "status") != u"NEW")
        throw Refusal::conflict(QStringLiteral("ErrRMAOrderNotNew"),
                                refusalText("%1 only while the RMA order is new", what));
}

// Null means the order has no such line. The pointer leads into the items array, so adding or
// erasing a line makes it invalid.
Json* rmaLineIn(Json& order, const QString& uid)
{
    // A missing or malformed items field is replaced by an empty array here, which gives the loop
    // and later callers an array to work on.
    Json& items = order["items"];
    if (!items.is_array())
        items = Json::array();
    for (Json& line : items)
        if (rmaText(line, "rmaOrderItemUid") == uid)
            return &line;
    return nullptr;
}

Json& requireRmaLine(Json& order, const QString& uid)
{
    Json* line = rmaLineIn(order, uid);
    if (!line)
        throw Refusal::notFound(refusalText("No line %1 on the RMA order", uid));
    return *line;
}

// Checks the price too, so both line handlers refuse bad numbers before they write anything. The
// quantity is in hundredths: 1 is a hundredth of a unit and is accepted, 0 is not. A price of 0 is
// allowed.
qint64 requireQuantity(const Json& body)
{
    const qint64 quantity = rmaInteger(body, "requestedQuantity");
    if (quantity <= 0)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidQuantity"),
                                     refusalText("requestedQuantity must be greater than 0"));
    if (rmaInteger(body, "requestedUnitPrice") < 0)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidPrice"),
                                     refusalText("requestedUnitPrice must not be negative"));
    return quantity;
}

Answer rmaOrderAnswer(const Json& order) { return jsonAnswer(order); }

Answer getRMAOrder(Call& call) { return rmaOrderAnswer(requireRmaOrder(call)); }

// Which status may follow which: new to waiting for approval, that to sent or declined, sent to
// complete (the stock take-out completes too).
bool rmaStatusMoveAllowed(const QString& from, const QString& to)
{
    // Staying put is no move: NEW to NEW is refused, so a client that edits only the note must
    // leave the status key out. COMPLETE and DECLINED_BY_SUPPLIER lead nowhere.
    if (from == u"NEW")
        return to == u"WAITING_FOR_APPROVAL";
    if (from == u"WAITING_FOR_APPROVAL")
        return to == u"SENT_TO_SUPPLIER" || to == u"DECLINED_BY_SUPPLIER";
    if (from == u"SENT_TO_SUPPLIER")
        return to == u"COMPLETE";
    return false;
}

// Only the keys sent change.
Answer updateRMAOrder(Call& call)
{
    Json& order = requireRmaOrder(call);
    const Json& body = call.body;
    // The move is checked before the first write, so a refused status leaves the note and the
    // references unchanged too.
    if (rmaSent(body, "status")) {
        const QString from = rmaText(order, "status");
        const QString to = rmaText(body, "status");
        if (!rmaStatusMoveAllowed(from, to))
            throw Refusal::conflict(QStringLiteral("ErrInvalidStatusChange"),
                                    refusalText("An RMA order cannot go from %1 to %2", from, to));
        order["status"] = rmaStr(to);
        // No status leads back to SENT_TO_SUPPLIER, so this time is written once per order.
        if (to == u"SENT_TO_SUPPLIER")
            order["sentToSupplierAt"] = rmaStr(call.now().toString(Qt::ISODateWithMs));
    }
    // These header texts can be changed in every status, unlike the lines.
    for (const char* key : {"note", "supplierReference", "ourReference", "reason", "reference"})
        if (rmaSent(body, key))
            order[key] = rmaStr(rmaText(body, key));
    rmaTouch(order, call);
    return rmaOrderAnswer(order);
}

Answer deleteRMAOrder(Call& call)
{
    const Json& order = requireRmaOrder(call);
    requireNew(order, refusalText("Deleting"));
    // rmaText makes a string of its own from the uid, so the key does not depend on the row that
    // is being removed. The order reference is dead after this call.
    call.store.table(kRmaOrders).remove(rmaText(order, "rmaOrderUid"));
    return emptyAnswer();
}

Answer createRMAOrderItem(Call& call)
{
    Json& order = requireRmaOrder(call);
    requireNew(order, refusalText("Adding products"));
    const Json& body = call.body;
    const qint64 quantity = requireQuantity(body);
    const QString productUid = rmaText(body, "productUid");
    // The product must be in the demo catalogue; its sku and name are copied onto the line further
    // down.
    const Json* product = nullptr;
    for (const auto& [uid, record] : demoCatalogue().products)
        if (uid == productUid)
            product = &record;
    if (!product)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    // The client may choose the line's uid, and a repeated one is refused. Uniqueness is checked
    // among the lines of this order only.
    QString uid = rmaText(body, "rmaOrderItemUid");
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    else if (rmaLineIn(order, uid))
        throw Refusal::duplicateUid(uid);
    const std::string at = rmaStr(call.now().toString(Qt::ISODateWithMs));
    const qint64 unitPrice = rmaInteger(body, "requestedUnitPrice");
    // The line price is worked out here and not read from the body. serviceOrderUid starts empty,
    // so a line made here gives rmaRequestedAssets no case to match an image against.
    order["items"].push_back(Json{{"requestedQuantity", quantity},
                                  {"productUid", rmaStr(productUid)},
                                  {"sku", product->value("sku", std::string())},
                                  {"name", product->value("name", std::string())},
                                  {"supplierSku", ""},
                                  {"serialNumber", rmaStr(rmaText(body, "serialNumber"))},
                                  {"requestedUnitPrice", unitPrice},
                                  {"requestedLinePrice", rmaLinePrice(quantity, unitPrice)},
                                  {"note", rmaStr(rmaText(body, "note"))},
                                  {"warehouseUid", rmaStr(rmaText(body, "warehouseUid"))},
                                  {"createdAt", at},
                                  {"lastModifiedAt", at},
                                  {"createdBy", rmaStr(rmaUserName(call))},
                                  {"lastModifiedBy", rmaStr(rmaUserName(call))},
                                  {"rmaOrderItemUid", rmaStr(uid)},
                                  {"serviceOrderUid", ""},
                                  {"customerUid", ""},
                                  {"customerName", ""},
                                  {"originalPurchaseNumber", rmaStr(rmaText(body, "originalPurchaseNumber"))},
                                  {"supplierReferenceNumber", rmaStr(rmaText(body, "supplierReferenceNumber"))}});
    rmaTouch(order, call);
    return rmaOrderAnswer(order);
}

// While new every field changes; later only the warehouse the goods leave from.
Answer updateRMAOrderItem(Call& call)
{
    Json& order = requireRmaOrder(call);
    // The line is a reference into the order's items, so the writes below land in the table
    // without a put.
    Json& line = requireRmaLine(order, call.path(QStringLiteral("itemUid")));
    const Json& body = call.body;
    // Unlike the text fields, quantity and unit price must come with every update: a missing
    // quantity is refused and a missing price becomes 0.
    const qint64 quantity = requireQuantity(body);
    const qint64 unitPrice = rmaInteger(body, "requestedUnitPrice");
    if (rmaText(order, "status") != u"NEW") {
        // Quantity and price must be repeated as they are, while serial number and note may be
        // repeated or left out. For a line of 200 at 1999, a body with 200, 1999 and another
        // warehouseUid passes; one with 300 is a conflict.
        const bool same = quantity == rmaInteger(line, "requestedQuantity")
            && unitPrice == rmaInteger(line, "requestedUnitPrice")
            && (!rmaSent(body, "serialNumber") || rmaText(body, "serialNumber") == rmaText(line, "serialNumber"))
            && (!rmaSent(body, "note") || rmaText(body, "note") == rmaText(line, "note"));
        if (!same)
            throw Refusal::conflict(QStringLiteral("ErrRMAOrderNotNew"),
                                    refusalText("Only the warehouse of a line changes once the RMA order is sent"));
    }
    line["requestedQuantity"] = quantity;
    line["requestedUnitPrice"] = unitPrice;
    // Stored and not computed on reading, so it has to follow each change of quantity or price.
    // For 250 hundredths at 1999 the exact result is 4997.5, which is stored as 4998.
    line["requestedLinePrice"] = rmaLinePrice(quantity, unitPrice);
    for (const char* key :
         {"serialNumber", "note", "warehouseUid", "originalPurchaseNumber", "supplierReferenceNumber"})
        if (rmaSent(body, key))
            line[key] = rmaStr(rmaText(body, key));
    // Line and order keep their own change stamps, and a changed line counts as a change of the
    // order.
    rmaTouch(line, call);
    rmaTouch(order, call);
    return rmaOrderAnswer(order);
}

Answer deleteRMAOrderItem(Call& call)
{
    Json& order = requireRmaOrder(call);
    requireNew(order, refusalText("Removing products"));
    const QString uid = call.path(QStringLiteral("itemUid"));
    // Called for its refusal only: an unknown line must be an error and not a silent success.
    requireRmaLine(order, uid);
    Json& items = order["items"];
    // Erasing needs an iterator, which requireRmaLine does not give, hence the second search.
    for (auto it = items.begin(); it != items.end(); ++it)
        if (rmaText(*it, "rmaOrderItemUid") == uid) {
            items.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            break;
        }
    rmaTouch(order, call);
    return emptyAnswer();
}

// Always two decimals: 4998 gives "49.98" and 5000 gives "50.00".
QString rmaAmountText(qint64 minor) { return QString::number(double(minor) / 100.0, 'f', 2); }
// Trailing zeros are dropped: 200 gives "2" and 250 gives "2.5".
QString rmaQuantityText(qint64 hundredths) { return QString::number(double(hundredths) / 100.0); }

// Writes the title, an empty row and then one row for each string. The document is built in memory
// through the buffer, which must outlive the writer and the painter.
QByteArray rmaPdf(const QString& title, const QStringList& lines)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, so the positions and the font size below are in
    // points.
    writer.setResolution(72);
    writer.setTitle(title);
    QPainter p(&writer);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(12);
    p.setFont(font);
    int y = 56;
    for (const QString& line : QStringList{title, QString()} + lines) {
        // Rows start at 56 and are 18 apart, so a page takes 42 of them, the last at 794. The next
        // would be at 812 and opens a new page.
        if (y > 800) {
            writer.newPage();
            y = 56;
        }
        p.drawText(56, y, line);
        y += 18;
    }
    // Ending the painter completes the document in the buffer; the bytes returned before that
    // would be an unfinished PDF.
    p.end();
    return pdf;
}

// Opens both the stock report and the order's PDF. The empty string at the end leaves a blank row
// before what follows.
QStringList rmaHeaderLines(const Json& order)
{
    return {QStringLiteral("Leverandør: %1").arg(rmaText(order, "supplierName")),
            QStringLiteral("Butikk: %1").arg(rmaText(order, "storeName")),
            QStringLiteral("Årsak: %1").arg(rmaText(order, "reason")), QString()};
}

// The serial numbers a line takes out of its warehouse: those it names (one, or several separated
// by commas or spaces) that are in the warehouse, then, while the quantity asks for more pieces of a
// product whose units are counted there, the units received first.
QStringList rmaSerialsLeaving(StandinStore& store, const Json& line, qint64 quantity)
{
    const QString productUid = rmaText(line, "productUid");
    const QString warehouseUid = rmaText(line, "warehouseUid");
    // Pairs of time received and serial number, for the units of this product in this warehouse.
    QList<std::pair<QString, QString>> held;
    for (const auto& [uid, row] : store.table(kRmaSerialUnits).rows())
        if (rmaText(row, "productUid") == productUid && rmaText(row, "warehouseUid") == warehouseUid) {
            const Json unit = row.value("unit", Json::object());
            held.append({rmaText(unit, "receivedAt"), rmaText(unit, "serialnumber")});
        }
    // Oldest first. Units with the same time keep the order of the table, so the choice is
    // repeatable.
    std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    // Whole pieces only: a quantity of 250 asks for 2 units.
    const qint64 pieces = quantity / 100;
    // Named units are matched without regard to case, but the stored spelling is what goes out, as
    // the removal key is built from it. A name that is not held here is passed over, and named
    // units are taken even beyond the number of pieces.
    for (const QString& named :
         rmaText(line, "serialNumber").split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
        for (const auto& h : held)
            if (h.second.compare(named, Qt::CaseInsensitive) == 0 && !out.contains(h.second))
                out.append(h.second);
    // Fills up to the quantity. With SN1, SN4, SN7 and SN9 received in that order, a quantity of
    // 300 and SN7 named, the result is SN7, SN1, SN4. A product without counted units gives an
    // empty list.
    for (const auto& h : held)
        if (out.size() < pieces && !out.contains(h.second))
            out.append(h.second);
    return out;
}

// Each line's quantity and serial numbers leave its warehouse, each in the stock log and the unit's
// history; the order is complete. Only from sent to supplier, so the goods leave once.
Answer finalizeRMAOrder(Call& call)
{
    Json& order = requireRmaOrder(call);
    // Checked before any booking. As the order is COMPLETE at the end, a second call stops here.
    if (rmaText(order, "status") != u"SENT_TO_SUPPLIER")
        throw Refusal::conflict(QStringLiteral("ErrInvalidStatusChange"),
                                refusalText("Only an RMA order sent to the supplier is taken out of stock"));
    QStringList lines = rmaHeaderLines(order);
    lines.append(QStringLiteral("Tatt ut av lager:"));
    const QString storeUid = rmaText(order, "storeUid");
    for (const Json& line : order.value("items", Json::array())) {
        const QString productUid = rmaText(line, "productUid");
        const QString warehouseUid = rmaText(line, "warehouseUid");
        const QString lineUid = rmaText(line, "rmaOrderItemUid");
        const qint64 quantity = rmaInteger(line, "requestedQuantity");
        // Chosen inside the loop on purpose: the units of earlier lines are already removed from
        // the table, so two lines of the same product and warehouse cannot take the same unit.
        const QStringList serials = rmaSerialsLeaving(call.store, line, quantity);
        stock_logs::Movement m;
        m.warehouseUid = warehouseUid;
        m.productUid = productUid;
        m.productName = rmaText(line, "name");
        m.productSku = rmaText(line, "sku");
        m.transactionType = QStringLiteral("RMA_ORDER");
        // Negative because the goods leave, in hundredths like the line.
        m.quantityDelta = -quantity;
        m.user = call.user;
        m.reference = stock_logs::rmaOrderReference(rmaText(order, "rmaNumber"), storeUid,
                                                    rmaText(order, "rmaOrderUid"), lineUid);
        m.serialnumber = serials.join(QStringLiteral(", "));
        m.at = call.now();
        // One movement for the whole line, with its serial numbers joined; the loop below then
        // handles each unit on its own.
        stock_logs::bookStock(call.store, m);
        for (const QString& serial : serials) {
            // The key must be put together exactly as the unit was stored, or the unit would stay
            // in the warehouse.
            call.store.table(kRmaSerialUnits).remove(warehouseUid + u'|' + productUid + u'|' + serial);
            stock_logs::SerialEvent e;
            e.serialnumber = serial;
            e.productUid = productUid;
            e.productName = m.productName;
            e.productSku = m.productSku;
            e.kind = QStringLiteral("RMA_SENT");
            e.title = QStringLiteral("Sendt tilbake til leverandøren");
            e.storeUid = storeUid;
            e.storeName = rmaText(order, "storeName");
            e.documentKey = QStringLiteral("rmaOrder");
            e.document =
                Json{{"rmaOrderUid", order.value("rmaOrderUid", "")}, {"rmaNumber", order.value("rmaNumber", "")}};
            e.at = call.now();
            stock_logs::recordSerialEvent(call.store, e);
        }
        // Here the quantity is positive, while the stock movement above carries it with a minus.
        // The serial numbers are those that really left, not those the line names.
        call.store.table(kRmaStockWithdrawals)
            .put(lineUid,
                 Json{{"rmaOrderUid", order.at("rmaOrderUid")},
                      {"productUid", rmaStr(productUid)},
                      {"warehouseUid", rmaStr(warehouseUid)},
                      {"quantity", quantity},
                      {"serialNumber", rmaStr(serials.join(QStringLiteral(", ")))},
                      {"at", rmaStr(call.now().toString(Qt::ISODateWithMs))}});
        // A single arg call with all values fills the places in one pass, so a "%1" inside a
        // product name is left as text.
        lines.append(QStringLiteral("%1  %2  %3 stk  %4  %5")
                         .arg(rmaText(line, "sku"), rmaText(line, "name"), rmaQuantityText(quantity),
                              serials.join(QStringLiteral(", ")), warehouseUid));
    }
    // Set after all lines are booked, and it is what closes the order to another take-out.
    order["status"] = "COMPLETE";
    rmaTouch(order, call);
    Answer a;
    // The answer's body is the PDF itself, whereas downloadRMAOrder wraps its PDF as Base64 in a
    // record.
    a.body = rmaPdf(QStringLiteral("Lagerrapport RMA %1").arg(rmaText(order, "rmaNumber")), lines);
    a.contentType = "application/pdf";
    return a;
}

// The asset uids of the query, each one an image of a case that a line of the order comes from.
QStringList rmaRequestedAssets(Call& call, const Json& order)
{
    // The uids come separated by commas, and blank parts are skipped: "a1,, a2" gives a1 and a2.
    // Without the parameter the list is empty and nothing is refused.
    QStringList uids;
    for (const QString& uid : call.query().value(QStringLiteral("assetUids")).value_or(QString()).split(u','))
        if (!uid.trimmed().isEmpty())
            uids.append(uid.trimmed());
    // The cases the order's lines come from; lines with an empty serviceOrderUid add none.
    QSet<QString> cases;
    for (const Json& line : order.value("items", Json::array()))
        if (!rmaText(line, "serviceOrderUid").isEmpty())
            cases.insert(rmaText(line, "serviceOrderUid"));
    for (const QString& uid : uids) {
        const Json* asset = call.store.table(kRmaAssets).find(uid);
        // One shared case is enough. An unknown asset stays unlinked and gets the same refusal as
        // one that belongs to other cases.
        bool linked = false;
        if (asset)
            for (const Json& c : asset->value("serviceOrderUids", Json::array()))
                linked = linked || (c.is_string() && cases.contains(QString::fromStdString(c.get<std::string>())));
        if (!linked)
            throw Refusal::unprocessable(QStringLiteral("ErrAssetNotOnRMAOrder"),
                                         refusalText("The asset %1 is not on a case of the RMA order", uid));
    }
    return uids;
}

QStringList rmaOrderPdfLines(Call& call, const Json& order, const QStringList& assetUids)
{
    QStringList lines = rmaHeaderLines(order);
    // The sum adds the stored, already rounded line prices, so it agrees with the amounts printed
    // on the rows.
    qint64 total = 0;
    for (const Json& line : order.value("items", Json::array())) {
        // A line of 250 hundredths at 1999 ends in "2.5 x 19.99 = 49.98".
        lines.append(QStringLiteral("%1  %2  %3 x %4 = %5")
                         .arg(rmaText(line, "sku"), rmaText(line, "name"),
                              rmaQuantityText(rmaInteger(line, "requestedQuantity")),
                              rmaAmountText(rmaInteger(line, "requestedUnitPrice")),
                              rmaAmountText(rmaInteger(line, "requestedLinePrice"))));
        total = money::sum(total, rmaInteger(line, "requestedLinePrice"));
    }
    lines.append(QStringLiteral("Sum %1").arg(rmaAmountText(total)));
    lines.append(QString());
    // The images appear as a count and their names; the pictures themselves are not drawn.
    lines.append(QStringLiteral("Bilder: %1").arg(assetUids.size()));
    for (const QString& uid : assetUids)
        if (const Json* asset = call.store.table(kRmaAssets).find(uid))
            lines.append(rmaText(*asset, "name"));
    return lines;
}

Answer downloadRMAOrder(Call& call)
{
    const Json& order = requireRmaOrder(call);
    // Checked before the PDF is made, so a refused image leaves no row in the table of downloads.
    const QStringList assetUids = rmaRequestedAssets(call, order);
    const QString number = rmaText(order, "rmaNumber");
    api::Base64EncodedFileContentSchema file;
    // Base64 is plain ASCII, so reading it as Latin-1 loses nothing.
    file.content = QString::fromLatin1(
        rmaPdf(QStringLiteral("RMA %1").arg(number), rmaOrderPdfLines(call, order, assetUids)).toBase64());
    file.contentType = QStringLiteral("application/pdf");
    file.filename = QStringLiteral("RMA%1.pdf").arg(number);
    Json assets = Json::array();
    for (const QString& uid : assetUids)
        assets.push_back(rmaStr(uid));
    // Each download adds a row under a fresh uid with the images it asked for; the PDF bytes are
    // not kept in it.
    call.store.table(kRmaOrderPdfs)
        .put(QUuid::createUuid().toString(QUuid::WithoutBraces),
             Json{{"rmaOrderUid", order.at("rmaOrderUid")}, {"assetUids", assets}});
    return recordAnswer(file);
}

// Kept in the outbox, not sent.
Answer sendRMAOrderToSupplierByEmail(Call& call)
{
    const Json& order = requireRmaOrder(call);
    QStringList recipients;
    // The key is spelled "recepients" in the request and must be read that way. Entries that are
    // no strings are skipped.
    for (const Json& r : call.body.value("recepients", Json::array()))
        if (r.is_string())
            recipients.append(QString::fromStdString(r.get<std::string>()).trimmed());
    if (recipients.isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidRecipient"), refusalText("No recipient"));
    // The only test of an address is its @ sign, which also refuses an entry that is blank after
    // trimming. One bad entry refuses the whole message before anything is stored.
    for (const QString& r : recipients)
        if (!r.contains(u'@'))
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidRecipient"),
                                         refusalText("%1 is no e-mail address", r));
    // As in the download, the images are named in the query and not in the body.
    const QStringList assetUids = rmaRequestedAssets(call, order);
    Json to = Json::array();
    for (const QString& r : recipients)
        to.push_back(rmaStr(r));
    Json assets = Json::array();
    for (const QString& uid : assetUids)
        assets.push_back(rmaStr(uid));
    Json attachments = Json::array();
    // Only name and type of an attachment are kept; its content is dropped.
    for (const Json& a : call.body.value("attachments", Json::array()))
        attachments.push_back(Json{{"filename", a.value("filename", "")}, {"contentType", a.value("contentType", "")}});
    // includePDF is kept as a flag and no PDF is made here. The order's status does not change
    // either: the move to SENT_TO_SUPPLIER goes through updateRMAOrder.
    call.store.table(kRmaOrderEmails)
        .put(QUuid::createUuid().toString(QUuid::WithoutBraces),
             Json{{"rmaOrderUid", order.at("rmaOrderUid")},
                  {"recipients", to},
                  {"subject", call.body.value("subject", "")},
                  {"body", call.body.value("body", "")},
                  {"includePDF", call.body.value("includePDF", false)},
                  {"assetUids", assets},
                  {"attachments", attachments},
                  {"sentBy", rmaStr(rmaUserName(call))},
                  {"sentAt", rmaStr(call.now().toString(Qt::ISODateWithMs))}});
    return emptyAnswer(200);
}

} // namespace rma_orders

// Creating and listing returns are registered by registerRMAOrderListArea; both areas are needed
// for a return to go from creation to completion.
void registerRMAOrdersArea(Operations& operations)
{
    operations.add(QStringLiteral("getRMAOrder"), rma_orders::getRMAOrder);
    operations.add(QStringLiteral("updateRMAOrder"), rma_orders::updateRMAOrder);
    operations.add(QStringLiteral("deleteRMAOrder"), rma_orders::deleteRMAOrder);
    operations.add(QStringLiteral("createRMAOrderItem"), rma_orders::createRMAOrderItem);
    operations.add(QStringLiteral("updateRMAOrderItem"), rma_orders::updateRMAOrderItem);
    operations.add(QStringLiteral("deleteRMAOrderItem"), rma_orders::deleteRMAOrderItem);
    operations.add(QStringLiteral("finalizeRMAOrder"), rma_orders::finalizeRMAOrder);
    operations.add(QStringLiteral("downloadRMAOrder"), rma_orders::downloadRMAOrder);
    operations.add(QStringLiteral("sendRMAOrderToSupplierByEmail"), rma_orders::sendRMAOrderToSupplierByEmail);
}

} // namespace tallyra::standin
