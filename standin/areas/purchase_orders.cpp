/*
 * Handlers for purchase order requests that work on JSON records held in the call's store and
 * refuse by throwing a Refusal. An order handler starts with requireOrder, which answers a
 * reference to the stored record, so what it assigns is booked at once without a put. Handlers
 * that change lines or amounts end in orderAnswer, where recompute sorts the lines and derives the
 * figures from price, quantity, discount rate, freight and exchange rate. Reads that show figures
 * recompute a copy instead. Amounts, quantities and exchange rates are whole numbers in
 * hundredths, and the discount rate counts in hundredths of a percent.
 */
#include <QDateTime>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <cstdlib>

#include "standin/areas/areas.h"
#include "standin/areas/payment.h"
#include "standin/areas/product_info.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/money.h"
#include "standin/paging.h"
#include "standin/parties.h"
#include "standin/pdf.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"

// One purchase order as its dialog works on it: the order, its lines and their arithmetic, its
// status moves, its PDF and e-mail, the supplier, the supplier's product entries and the order's
// receivements.
namespace tallyra::standin {

namespace {

// The constants below name tables of the store. A changed name would point the handlers at another
// table, not raise an error here.
const QString kPurchaseOrders = QStringLiteral("purchaseOrders");
const QString kSupplierProducts = QStringLiteral("supplierProducts");
const QString kPurchaseOrderEmails = QStringLiteral("purchaseOrderEmails");
const QString kReceivements = QStringLiteral("receivements");
const QString kInterStoreItems = QStringLiteral("interStorePurchaseOrderItems");
// Keyed by the uid of the buying line, so a line holds at most one reservation and a later put
// replaces it.
const QString kInterStoreReservations = QStringLiteral("interStorePurchaseReservations");

// JSON strings are held as std::string in UTF-8, so Qt text passes through here before it goes
// into a record.
std::string str(const QString& s) { return s.toStdString(); }

// A missing key, a null and a value of another type all come out as the empty string. Callers can
// therefore compare without checking first, but cannot tell "not sent" from "sent empty"; optText
// is there for that.
QString text(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Answers 0 for a missing key, a null, a string and also for a number with a fraction, since only
// JSON integers count. Where 0 is a meaningful value of its own, use optInteger.
qint64 integer(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// a x b / c rounded half away from zero; refused when it cannot be held.
qint64 mulDiv(qint64 a, qint64 b, qint64 c) { return money::timesOverRounded(a, b, c); }

// Keeps an empty string apart from a missing one: "" comes back as a value and can clear a field,
// while a missing key or a null gives nullopt and leaves the field alone.
std::optional<QString> optText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Keeps a sent 0 apart from nothing sent. newLine depends on this: a unit price of 0 is a price,
// and only a missing one falls back on the supplier's.
std::optional<qint64> optInteger(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

// The role is checked before the order is looked up, so a user without the store gets the same
// refusal whether or not the order exists. A call without a user skips the role check. The
// reference leads into the table, so assigning through it changes the stored order.
Json& requireOrder(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (call.user && !call.user->hasStore(storeUid))
        throw Refusal::forbidden(refusalText("You have no role in the store %1", storeUid));
    const QString uid = call.path(QStringLiteral("purchaseOrderUid"));
    Json* order = call.store.table(kPurchaseOrders).find(uid);
    // An order of another store is answered as not found, exactly like a uid that does not exist.
    if (!order || text(*order, "storeUid") != storeUid)
        throw Refusal::notFound(refusalText("No purchase order %1 in the store", uid));
    return *order;
}

// The pointer leads into the order's "items" array. Adding, erasing or sorting lines can move
// them, so it must not be used after such a step.
Json* lineIn(Json& order, const QString& uid)
{
    for (Json& line : order["items"])
        if (text(line, "purchaseOrderItemUid") == uid)
            return &line;
    return nullptr;
}

// The reference has the same limits as the pointer from lineIn: finish with the line before the
// array changes or orderAnswer sorts it.
Json& requireLine(Json& order, const QString& uid)
{
    Json* line = lineIn(order, uid);
    if (!line)
        throw Refusal::notFound(refusalText("No line %1 on the purchase order", uid));
    return *line;
}

// Counts entries, not quantities: one receivement item on the line is enough, whatever its amount.
// A line without the key has none.
bool hasReceivements(const Json& line) { return !line.value("receivementItems", Json::array()).empty(); }

// Lines change while goods may still come: not once received, closed or cancelled.
void requireLinesOpen(const Json& order)
{
    // NEW, SENT_TO_SUPPLIER, IN_TRANSIT and PARTIALLY_RECEIVED pass. Since RECEIVED may move back
    // to PARTIALLY_RECEIVED, a received order can be opened again for line changes through its
    // status.
    const QString status = text(order, "status");
    if (status == u"RECEIVED" || status == u"CLOSED" || status == u"CANCELLED_BY_SUPPLIER")
        throw Refusal::conflict(QStringLiteral("ErrPurchaseOrderLocked"),
                                refusalText("The lines of a purchase order in status %1 cannot change", status));
}

// Takes the time from the call instead of the system clock, the same time that reservation dates
// are compared with.
QString nowText(const Call& call) { return call.now().toString(Qt::ISODateWithMs); }

// Stamps an order or a line alike. A call without a user signs as "demo", the same name newLine
// and createPurchaseOrder use for new records.
void touch(Json& record, const Call& call)
{
    record["lastModifiedAt"] = str(nowText(call));
    record["lastModifiedBy"] = call.user ? str(call.user->displayName()) : std::string("demo");
}

} // namespace

namespace purchase_order_figures {

// What the backend works out after every change: per line the discount per piece from the order's
// rate, the freight split by the lines' value after discount (the remainder on the largest line),
// the line total, the unit cost, and the same amounts in the store's currency at the rate / 100.
void recompute(Json& order)
{
    // A missing rate or freight reads as 0, so the order then carries no discount or no freight.
    const qint64 rate = integer(order, "discountRate");
    const qint64 freight = integer(order, "freight");
    qint64 exchangeRate = integer(order.value("currency", Json::object()), "exchangeRate");
    // A rate of 100 means one to one. Without this fallback an order lacking a rate would get
    // local amounts of 0.
    if (exchangeRate <= 0)
        exchangeRate = 100;
    Json& lines = order["items"];
    // Sorting comes first because both passes below match lines to figures by position. It must be
    // stable: lines with equal sort orders, such as a package and its components, keep the
    // sequence in which they were added.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Json& a, const Json& b) { return integer(a, "sortOrder") < integer(b, "sortOrder"); });

    // The first pass collects each line's value and their sum. Freight can only be split once the
    // whole sum is known, hence the second pass further down.
    std::vector<qint64> values;
    qint64 totalValue = 0;
    for (Json& line : lines) {
        const qint64 unitPrice = integer(line, "unitPrice");
        // The rate is in hundredths of a percent, so 10000 is the whole price. A unit price of
        // 10000 at rate 1000 (10 %) gives a discount of 1000.
        const qint64 discount = mulDiv(unitPrice, rate, 10000);
        line["discountAmount"] = discount;
        // Quantities are in hundredths of a piece, hence the division by 100: (10000 - 1000) x 200
        // / 100 makes 18000 for two pieces.
        const qint64 value = mulDiv(money::difference(unitPrice, discount), integer(line, "quantityOrdered"), 100);
        values.push_back(value);
        totalValue = money::sum(totalValue, value);
    }
    // The shares must add up to exactly the freight, though each is a whole number. Values of
    // 18000 and 9000 with a freight of 1000 end as 667 and 333.
    std::vector<qint64> shares(values.size(), 0);
    if (!values.empty()) {
        qint64 given = 0;
        std::size_t largest = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // With a total value of 0, as when the lines are all free, there is nothing to divide
            // by. The shares stay 0 and the correction below puts the whole freight on the first
            // line.
            shares[i] = totalValue > 0 ? money::timesOver(freight, values[i], totalValue) : 0;
            given = money::sum(given, shares[i]);
            // Strictly greater, so among lines of equal value the first in sort order takes the
            // correction.
            if (values[i] > values[largest])
                largest = i;
        }
        // Adds what the shares together miss of the freight, or takes off what they exceed it by.
        // The largest line bears it because the odd units weigh least there.
        shares[largest] = money::sum(shares[largest], money::difference(freight, given));
    }
    std::size_t i = 0;
    for (Json& line : lines) {
        const qint64 quantity = integer(line, "quantityOrdered");
        const qint64 total = money::sum(values[i], shares[i]);
        // The share belongs to the whole line; this is its part per piece. A share of 667 over a
        // quantity of 200 gives 667 x 100 / 200 = 333.5, rounded to 334. A quantity of 0 gives 0
        // and avoids dividing by zero.
        const qint64 freightPerPiece = quantity > 0 ? mulDiv(shares[i], 100, quantity) : 0;
        // Cost per piece after discount and with freight: a total of 18667 over a quantity of 200
        // gives 9333.5, rounded to 9334. As it is rounded, unit cost times quantity need not match
        // the line total exactly.
        const qint64 unitCost = quantity > 0 ? mulDiv(total, 100, quantity) : 0;
        line["freightAmount"] = freightPerPiece;
        line["totalLinePrice"] = total;
        line["unitCost"] = unitCost;
        // Each amount is converted and rounded on its own: a total of 18667 at rate 1150 becomes
        // 214670.5, rounded to 214671. The discount amount is read back from the line, where the
        // first pass has just put it.
        line["localCurrency"] = Json{{"unitPrice", mulDiv(integer(line, "unitPrice"), exchangeRate, 100)},
                                     {"discountAmount", mulDiv(integer(line, "discountAmount"), exchangeRate, 100)},
                                     {"freightAmount", mulDiv(freightPerPiece, exchangeRate, 100)},
                                     {"unitCost", mulDiv(unitCost, exchangeRate, 100)},
                                     {"totalLinePrice", mulDiv(total, exchangeRate, 100)}};
        ++i;
    }
}

} // namespace purchase_order_figures

namespace {

// The last step of a handler that changes an order. It works on the stored record, so the sorted
// lines and new figures are kept as well as answered. References to single lines may mean another
// line afterwards.
Answer orderAnswer(Json& order)
{
    purchase_order_figures::recompute(order);
    return jsonAnswer(order);
}

// A read answers the figures without booking them.
Answer getPurchaseOrder(Call& call)
{
    // A copy on purpose: with a reference, recompute would sort and rewrite the stored lines
    // during a read.
    Json order = requireOrder(call);
    purchase_order_figures::recompute(order);
    return jsonAnswer(order);
}

// The moves a dialog may ask for; any other is refused.
bool isAllowedMove(const QString& from, const QString& to)
{
    // A dialog that sends the unchanged status along with other fields is not refused, even in a
    // status that has no moves, such as CLOSED.
    if (from == to)
        return true;
    // Pairs of from and to, each valid in that direction only. IN_TRANSIT has no pair leading out
    // of it, and none leads to CANCELLED_BY_SUPPLIER, so a request through this check cannot make
    // those moves.
    static const QList<std::pair<QString, QString>> moves = {
        {QStringLiteral("NEW"), QStringLiteral("SENT_TO_SUPPLIER")},
        {QStringLiteral("SENT_TO_SUPPLIER"), QStringLiteral("IN_TRANSIT")},
        {QStringLiteral("NEW"), QStringLiteral("CLOSED")},
        {QStringLiteral("SENT_TO_SUPPLIER"), QStringLiteral("CLOSED")},
        {QStringLiteral("PARTIALLY_RECEIVED"), QStringLiteral("RECEIVED")},
        {QStringLiteral("RECEIVED"), QStringLiteral("PARTIALLY_RECEIVED")},
    };
    return moves.contains({from, to});
}

// Only the keys sent change.
Answer updatePurchaseOrder(Call& call)
{
    Json& order = requireOrder(call);
    const Json& body = call.body;
    // A null counts as not sent. The status is only checked here; the loop over the plain fields
    // further down writes it.
    if (body.contains("status") && !body.at("status").is_null()) {
        const QString to = text(body, "status");
        const QString from = text(order, "status");
        if (!isAllowedMove(from, to))
            throw Refusal::conflict(QStringLiteral("ErrInvalidStatusChange"),
                                    refusalText("A purchase order cannot go from %1 to %2", from, to));
    }
    // Only a real change of supplier needs the lookup. The name is copied into the order next to
    // the uid, so both have to be set together or the order would show the wrong supplier. Line
    // prices stay as they are.
    if (body.contains("supplierUid") && !body.at("supplierUid").is_null()
        && text(body, "supplierUid") != text(order, "supplierUid")) {
        const Json* supplier = call.store.table(QStringLiteral("suppliers")).find(text(body, "supplierUid"));
        if (!supplier)
            throw Refusal::notFound(refusalText("No supplier %1", text(body, "supplierUid")));
        order["supplierUid"] = body.at("supplierUid");
        order["supplierName"] = supplier->value("name", std::string());
    }
    if ((body.contains("discountRate") && integer(body, "discountRate") < 0)
        || (body.contains("freight") && integer(body, "freight") < 0))
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidAmount"), refusalText("Amounts cannot be negative"));
    // These fields are copied as sent. A null is passed over, so a text is cleared by sending an
    // empty string. The uid, the number, the store, the currency and the lines are not in the list
    // and cannot be changed this way.
    for (const char* key : {"deliveryAddress", "deliveryCity", "deliveryCountryCode", "deliveryName",
                            "deliveryPostalCode", "note", "status", "discountRate", "freight", "reserveAfter"})
        if (body.contains(key) && !body.at(key).is_null())
            order[key] = body.at(key);
    // Merges key by key instead of replacing the object, so an address sent with only a new city
    // keeps its other parts.
    if (body.contains("invoiceAddress") && body.at("invoiceAddress").is_object())
        for (auto it = body.at("invoiceAddress").begin(); it != body.at("invoiceAddress").end(); ++it)
            if (!it->is_null())
                order["invoiceAddress"][it.key()] = *it;
    touch(order, call);
    return orderAnswer(order);
}

Answer deletePurchaseOrder(Call& call)
{
    Json& order = requireOrder(call);
    // An order still in status NEW goes without a look at its lines. In any other status a single
    // line with receivements is enough to keep the whole order.
    if (text(order, "status") != u"NEW")
        for (const Json& line : order.at("items"))
            if (hasReceivements(line))
                throw Refusal::conflict(QStringLiteral("ErrPurchaseOrderHasReceivements"),
                                        refusalText("A purchase order with received goods cannot be deleted"));
    // The uid is copied out of the order before the call. The order reference is dead once the
    // record is removed, which is why the answer is empty.
    call.store.table(kPurchaseOrders).remove(text(order, "purchaseOrderUid"));
    return emptyAnswer();
}

// Searches the products one by one and answers null when none has the uid. The pointer leads to
// the catalogue's record, not to a copy, and is const because orders only read products.
const Json* catalogueProduct(const QString& productUid)
{
    for (const auto& [uid, record] : demoCatalogue().products)
        if (uid == productUid)
            return &record;
    return nullptr;
}

// Answers a copy of the first row that matches both supplier and product, or nullopt. Callers can
// read it freely, but changing it does not change the table.
std::optional<Json> supplierEntry(const StandinStore& store, const QString& supplierUid, const QString& productUid)
{
    for (const auto& [uid, row] : store.tables.value(kSupplierProducts).rows())
        if (text(row, "supplierUid") == supplierUid && text(row, "productUid") == productUid)
            return row;
    return std::nullopt;
}

// A new line of the order from a line body: the product of the catalogue; without a unit price the
// supplier's purchase price of the product.
Json newLine(Call& call, const Json& order, const Json& body, qint64 sortOrder)
{
    const QString productUid = text(body, "productUid");
    const Json* product = catalogueProduct(productUid);
    if (!product)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    const qint64 quantity = integer(body, "quantityOrdered");
    // A missing quantity reads as 0 and is refused here too, which also keeps new lines out of the
    // zero quantity case in recompute.
    if (quantity <= 0)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidQuantity"), refusalText("The quantity must be above 0"));
    const std::optional<Json> entry = supplierEntry(call.store, text(order, "supplierUid"), productUid);
    const std::optional<qint64> givenPrice = optInteger(body, "unitPrice");
    // The price sent wins, even when it is 0; then comes the supplier's purchase price, and 0 when
    // the supplier has no entry for the product.
    const qint64 unitPrice = givenPrice ? *givenPrice : (entry ? integer(*entry, "purchasePrice") : 0);
    if (unitPrice < 0)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidAmount"), refusalText("Amounts cannot be negative"));
    const std::optional<QString> date = optText(body, "expectedDeliveryDate");
    const std::optional<QString> supplierSku = optText(body, "supplierSku");
    const QString now = nowText(call);
    const std::string by = call.user ? str(call.user->displayName()) : std::string("demo");
    // Product name, SKU and serial number rule are copied from the catalogue, so the line keeps
    // them as they were when it was added. The uid is a fresh one, which addPurchaseOrderItem may
    // replace by the client's. Without a delivery date the line gets 0001-01-01, not a null.
    return Json{
        {"createdAt", str(now)},
        {"createdBy", by},
        {"expectedDeliveryDate", date ? str(*date) : std::string("0001-01-01")},
        {"externalId", ""},
        {"lastModifiedAt", str(now)},
        {"lastModifiedBy", by},
        {"productUid", str(productUid)},
        {"productName", product->value("name", std::string())},
        {"productSerialNoRequired", product->value("serialNoRequired", std::string("NO"))},
        {"productSku", product->value("sku", std::string())},
        {"purchaseOrderItemUid", str(QUuid::createUuid().toString(QUuid::WithoutBraces))},
        {"quantityOrdered", quantity},
        {"quantityReceived", 0},
        {"quantityReserved", 0},
        {"supplierSku",
         supplierSku ? str(*supplierSku) : (entry ? entry->value("supplierSku", std::string()) : std::string())},
        {"interStoreSalesOrder", nullptr},
        {"unitPrice", unitPrice},
        {"receivementItems", Json::array()},
        {"discountAmount", 0},
        {"freightAmount", 0},
        {"unitCost", 0},
        {"totalLinePrice", 0},
        {"localCurrency", Json::object()},
        {"reservations", Json::array()},
        {"note", body.value("note", std::string())},
        {"sortOrder", sortOrder},
        {"purchaseOrderItemLinks", Json::array()},
    };
}

// A new line goes first in the sort order.
Answer addPurchaseOrderItem(Call& call)
{
    Json& order = requireOrder(call);
    requireLinesOpen(order);
    // Starting from 1 gives the first line of an empty order sort order 0. With lines at 1 and 2
    // the new one also gets 0, the next one -1, so no existing line has to be renumbered.
    qint64 firstSort = 1;
    for (const Json& line : order.at("items"))
        firstSort = std::min(firstSort, integer(line, "sortOrder"));
    // The line stays a local value until the end. A refusal for the uid or for a component below
    // therefore leaves the order unchanged.
    Json line = newLine(call, order, call.body, firstSort - 1);
    // The client's uid of the line when it sent one: a uid in use is refused and books nothing.
    if (const QString uid = text(call.body, "purchaseOrderItemUid"); !uid.isEmpty()) {
        // Only this order's lines are compared. The check comes before the components are made,
        // because their links copy the line's final uid.
        for (const Json& held : order.at("items"))
            if (text(held, "purchaseOrderItemUid") == uid)
                throw Refusal::duplicateUid(uid);
        line["purchaseOrderItemUid"] = str(uid);
    }
    // A package brings a line for each of its components, linked both ways, after its own.
    const QString productUid = text(call.body, "productUid");
    // The pointer needs no null check: newLine has already refused a product that is not in the
    // catalogue.
    const std::string type = catalogueProduct(productUid)->value("productType", std::string());
    QList<Json> components;
    if (type == "PACKAGE_FIXED" || type == "PACKAGE_DYNAMIC")
        for (const auto& [componentUid, perPackage] : product_figures::packageComponents(productUid)) {
            // A component that is not in the catalogue is skipped; passed to newLine it would
            // refuse the whole package.
            if (!catalogueProduct(componentUid))
                continue;
            // Both quantities are in hundredths, so 200 packages' worth with 300 per package gives
            // 200 x 300 / 100 = 600, six pieces. The unit price of 0 is sent explicitly, or
            // newLine would charge the supplier's price for the component on top of the package.
            Json body{{"productUid", str(componentUid)},
                      {"quantityOrdered", money::timesOver(integer(call.body, "quantityOrdered"), perPackage, 100)},
                      {"unitPrice", 0}};
            if (call.body.contains("expectedDeliveryDate"))
                body["expectedDeliveryDate"] = call.body.at("expectedDeliveryDate");
            // Components share the package's sort order. Only the stable sort in recompute and the
            // sequence in which they are added keep them right behind it.
            Json component = newLine(call, order, body, firstSort - 1);
            component["purchaseOrderItemLinks"] =
                Json::array({Json{{"purchaseOrderItemUid", line.at("purchaseOrderItemUid")}, {"type", "PACKAGE"}}});
            line["purchaseOrderItemLinks"].push_back(
                Json{{"purchaseOrderItemUid", component.at("purchaseOrderItemUid")}, {"type", "PACKAGE_COMPONENT"}});
            components.append(std::move(component));
        }
    // The package line goes in before its components, and this sequence is what the sort
    // preserves. The line is moved from, so it must not be read after this.
    order["items"].push_back(std::move(line));
    for (Json& component : components)
        order["items"].push_back(std::move(component));
    touch(order, call);
    return orderAnswer(order);
}

// The supplier's products: those with a supplier entry and those whose catalogue record names it.
QSet<QString> productsOfSupplier(const StandinStore& store, const QString& supplierUid)
{
    // A set, because a product may be found both ways and must still count once.
    QSet<QString> out;
    for (const auto& [uid, row] : store.tables.value(kSupplierProducts).rows())
        if (text(row, "supplierUid") == supplierUid)
            out.insert(text(row, "productUid"));
    for (const auto& [uid, record] : demoCatalogue().products)
        for (const Json& s : record.value("suppliers", Json::array()))
            if (text(s, "supplierUid") == supplierUid)
                out.insert(uid);
    return out;
}

// The proposal from the warehouse's stock levels: each product of the supplier whose stock (less
// what is reserved, when asked) is below its minimum is bought up to its maximum.
QList<Json> proposedLines(const StandinStore& store, const QString& supplierUid, const Json& proposal)
{
    const QString warehouseUid = text(proposal, "warehouseUid");
    const bool countReserved = proposal.value("countReservedItems", false);
    const QSet<QString> products = productsOfSupplier(store, supplierUid);
    QList<Json> out;
    for (const auto& [uid, row] : store.tables.value(QStringLiteral("stock")).rows()) {
        if (text(row, "warehouseUid") != warehouseUid || !products.contains(text(row, "productUid")))
            continue;
        const qint64 minimum = integer(row, "minStockLevel");
        const qint64 maximum = integer(row, "maxStockLevel");
        // With a minimum of 500, a maximum of 2000, a stock of 600 and 200 reserved, counting the
        // reserved goods leaves 400, and 1600 are proposed. Without counting them 600 is above the
        // minimum and nothing is bought.
        const qint64 available = integer(row, "quantityStock") - (countReserved ? integer(row, "quantityReserved") : 0);
        // A minimum of 0 or less means the product is not refilled at all. The last test drops
        // rows whose maximum is not above what is available, as newLine would refuse a quantity of
        // 0 or less and with it the whole order.
        if (minimum <= 0 || available >= minimum || maximum - available <= 0)
            continue;
        out.append(Json{{"productUid", row.at("productUid")}, {"quantityOrdered", maximum - available}});
    }
    return out;
}

// One more than the highest number held, at least 40001. The whole table is read, so the stores
// share one series. A number that is no integer converts to 0 and has no influence.
QString nextPurchaseNumber(const Table& orders)
{
    qint64 last = 40000;
    for (const auto& [uid, row] : orders.rows())
        last = std::max(last, text(row, "purchaseNumber").toLongLong());
    return QString::number(last + 1);
}

// A new order of the store, status new, with the lines sent and those of the stock proposal. A uid
// already taken is refused as a duplicate, so a client may send its uid again after a lost answer.
Answer createPurchaseOrder(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (call.user && !call.user->hasStore(storeUid))
        throw Refusal::forbidden(refusalText("You have no role in the store %1", storeUid));
    // The shop has to exist as well as the role, because its name and country go into the order.
    const StandinShop* shop = call.store.shop(storeUid);
    if (!shop)
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    const Json& body = call.body;
    Table& orders = call.store.table(kPurchaseOrders);
    QString uid = text(body, "purchaseOrderUid");
    // Checked before anything is built: a put under a uid in use would reach the order already
    // held there.
    if (!uid.isEmpty() && orders.contains(uid))
        throw Refusal::conflict(QStringLiteral("ErrDuplicatePrimaryKey"),
                                refusalText("A purchase order with the uid %1 exists", uid));
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString supplierUid = text(body, "supplierUid");
    const Json* supplier = call.store.table(QStringLiteral("suppliers")).find(supplierUid);
    if (!supplier)
        throw Refusal::notFound(refusalText("No supplier %1", supplierUid));
    // Without a currency the order is in NOK.
    const QString code = text(body, "currency").isEmpty() ? QStringLiteral("NOK") : text(body, "currency");
    qint64 rate = integer(body, "exchangeRate");
    // A positive rate from the client is taken as it is. Otherwise NOK counts one to one as 100,
    // and another currency gets its rate from the payment figures; when that gives none either,
    // the order is refused.
    if (rate <= 0)
        rate = code == u"NOK" ? 100 : payment_figures::currencyRate(code);
    if (rate <= 0)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidCurrency"), refusalText("No rate for %1", code));
    const QString now = nowText(call);
    const std::string by = call.user ? str(call.user->displayName()) : std::string("demo");
    // The template fixes which keys an invoice address has. From the body only strings under these
    // keys are taken, so the others stay empty strings and unknown keys are dropped.
    Json invoice = {{"companyName", ""}, {"address", ""},   {"postalCode", ""}, {"city", ""},
                    {"countryCode", ""}, {"vatNumber", ""}, {"email", ""}};
    if (body.contains("invoiceAddress") && body.at("invoiceAddress").is_object())
        for (auto it = body.at("invoiceAddress").begin(); it != body.at("invoiceAddress").end(); ++it)
            if (it->is_string() && invoice.contains(it.key()))
                invoice[it.key()] = *it;
    // The order is built apart from the table and stored at the end. Here a negative discount rate
    // or freight becomes 0, whereas updatePurchaseOrder refuses it. The delivery country falls
    // back on the store's own.
    Json order = {
        {"createdAt", str(now)},
        {"createdBy", by},
        {"deliveryAddress", str(text(body, "deliveryAddress"))},
        {"deliveryCity", str(text(body, "deliveryCity"))},
        {"deliveryCountryCode",
         str(text(body, "deliveryCountryCode").isEmpty() ? shop->store.countryCode
                                                         : text(body, "deliveryCountryCode"))},
        {"deliveryName", str(text(body, "deliveryName"))},
        {"deliveryPostalCode", str(text(body, "deliveryPostalCode"))},
        {"externalId", str(text(body, "externalId"))},
        {"items", Json::array()},
        {"lastModifiedAt", str(now)},
        {"lastModifiedBy", by},
        {"note", str(text(body, "note"))},
        {"purchaseNumber", str(nextPurchaseNumber(orders))},
        {"purchaseOrderUid", str(uid)},
        {"status", "NEW"},
        {"storeUid", str(storeUid)},
        {"storeName", str(shop->store.name)},
        {"supplierUid", str(supplierUid)},
        {"supplierName", supplier->value("name", std::string())},
        {"discountRate", std::max<qint64>(0, integer(body, "discountRate"))},
        {"freight", std::max<qint64>(0, integer(body, "freight"))},
        {"currency", {{"code", str(code)}, {"exchangeRate", rate}}},
        {"supplierReferenceNumber", str(text(body, "supplierReferenceNumber"))},
        {"invoiceAddress", invoice},
        {"interStoreSalesOrder", nullptr},
        {"hasConfirmedReceivements", false},
    };
    // Lines sent come first and the proposal's after them. A product in both gets two lines, as
    // nothing is merged.
    QList<Json> lines;
    for (const Json& line : body.value("items", Json::array()))
        lines.append(line);
    if (body.contains("autoOrderProposal") && body.at("autoOrderProposal").is_object())
        lines.append(proposedLines(call.store, supplierUid, body.at("autoOrderProposal")));
    qint64 sort = 0;
    for (const Json& line : lines)
        order["items"].push_back(newLine(call, order, line, ++sort));
    // The figures are worked out before the put, so the stored order already has them. A refusal
    // in any line above has then left the table without a trace of the order.
    purchase_order_figures::recompute(order);
    orders.put(uid, order);
    return jsonAnswer(order);
}

// The store's invoice and delivery addresses, in the order they were registered.
Answer listStoreAddresses(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    Json items = Json::array();
    for (const auto& [uid, row] : call.store.table(QStringLiteral("storeAddresses")).rows())
        if (text(row, "storeUid") == storeUid) {
            // A copy, so that leaving out the store's uid affects only the answer and not the
            // stored address.
            Json address = row;
            address.erase("storeUid");
            items.push_back(address);
        }
    // All addresses go on one page, so the page size is their count. It is kept at 1 or more, so
    // an empty list answers page size 1 and total count 0.
    const qint64 count = qint64(items.size());
    return jsonAnswer(
        Json{{"items", items},
             {"paging", {{"pageNumber", 1}, {"pageSize", std::max<qint64>(count, 1)}, {"totalCount", count}}}});
}

Answer updatePurchaseOrderItem(Call& call)
{
    Json& order = requireOrder(call);
    Json& line = requireLine(order, call.path(QStringLiteral("purchaseOrderItemUid")));
    const Json& body = call.body;
    // The optionals record which fields were sent, so that a sent 0 or empty text is applied and a
    // missing one leaves the line alone.
    const std::optional<qint64> quantity = optInteger(body, "quantityOrdered");
    const std::optional<qint64> unitPrice = optInteger(body, "unitPrice");
    const std::optional<qint64> sortOrder = optInteger(body, "sortOrder");
    const std::optional<QString> supplierSku = optText(body, "supplierSku");
    const std::optional<QString> note = optText(body, "note");
    const std::optional<QString> date = optText(body, "expectedDeliveryDate");
    // Moving a line changes nothing the supplier sees; every other change needs open lines.
    if (quantity || unitPrice || supplierSku || note || date)
        requireLinesOpen(order);
    if (quantity) {
        if (*quantity <= 0)
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidQuantity"),
                                         refusalText("The quantity must be above 0"));
        // Equal is allowed: a line with 300 received can be cut to 300 but not to 299.
        if (*quantity < integer(line, "quantityReceived"))
            throw Refusal::unprocessable(QStringLiteral("ErrQuantityBelowReceived"),
                                         refusalText("The quantity cannot be below what was received"));
        line["quantityOrdered"] = *quantity;
    }
    if (unitPrice) {
        if (*unitPrice < 0)
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidAmount"), refusalText("Amounts cannot be negative"));
        line["unitPrice"] = *unitPrice;
    }
    if (supplierSku)
        line["supplierSku"] = str(*supplierSku);
    if (note)
        line["note"] = str(*note);
    if (date)
        line["expectedDeliveryDate"] = str(*date);
    // Only the number is set here; the line moves when orderAnswer sorts. If another line has the
    // same number, the two keep their present sequence.
    if (sortOrder)
        line["sortOrder"] = *sortOrder;
    // The line must be stamped before orderAnswer. The sort moves records within the array, after
    // which this reference may stand for a different line.
    touch(line, call);
    touch(order, call);
    return orderAnswer(order);
}

Answer removePurchaseOrderItem(Call& call)
{
    Json& order = requireOrder(call);
    requireLinesOpen(order);
    const QString uid = call.path(QStringLiteral("purchaseOrderItemUid"));
    // Looked up only to refuse an unknown uid and a line with receivements. The erase below makes
    // the reference invalid, so the removal goes by the uid taken from the path.
    const Json& line = requireLine(order, uid);
    if (hasReceivements(line))
        throw Refusal::conflict(QStringLiteral("ErrPurchaseOrderItemHasReceivements"),
                                refusalText("A line with receivements cannot be deleted"));
    Json& lines = order["items"];
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const Json& l) { return text(l, "purchaseOrderItemUid") == uid; }),
                lines.end());
    touch(order, call);
    // Recomputing matters here even though no other line was edited: the freight of the removed
    // line is spread over those that remain.
    return orderAnswer(order);
}

// The line takes its goods from a line of another store's purchase order, as far as that one
// has goods free.
Answer sourceFromAnotherStore(Call& call)
{
    Json& order = requireOrder(call);
    requireLinesOpen(order);
    const QString lineUid = call.path(QStringLiteral("purchaseOrderItemUid"));
    const Json& line = requireLine(order, lineUid);
    const QString sellerStoreUid = text(call.body, "sellerStoreUid");
    const QString sellerOrderUid = text(call.body, "sellerPurchaseOrderUid");
    const QString sellerLineUid = text(call.body, "sellerPurchaseOrderItemUid");
    Json* seller = call.store.table(kInterStoreItems).find(sellerLineUid);
    // The line must belong to the order and the store named in the request; a mismatch in either
    // is answered like an unknown line.
    if (!seller || text(*seller, "purchaseOrderUid") != sellerOrderUid || text(*seller, "storeUid") != sellerStoreUid)
        throw Refusal::notFound(refusalText("No purchase order line %1", sellerLineUid));
    if (sellerStoreUid == text(order, "storeUid"))
        throw Refusal::unprocessable(QStringLiteral("ErrInterStoreReservationSameStore"),
                                     refusalText("The line is of the order's own store"));
    if (text(*seller, "productUid") != text(line, "productUid"))
        throw Refusal::unprocessable(QStringLiteral("ErrInterStoreReservationProduct"),
                                     refusalText("The line is of another product"));
    // The whole ordered quantity is sourced or nothing; there is no partial reservation.
    const qint64 quantity = integer(line, "quantityOrdered");
    // A line is sourced once: made again, its earlier sourcing gives its goods back first, so the
    // same sourcing twice books once.
    const Json* earlier = call.store.table(kInterStoreReservations).find(lineUid);
    // The seller line of the earlier sourcing may be the one asked for now or a different one. It
    // is null when there was no sourcing or its line is gone, and then nothing is given back.
    Json* earlierSeller =
        earlier ? call.store.table(kInterStoreItems).find(text(*earlier, "sellerPurchaseOrderItemUid")) : nullptr;
    const qint64 givenBack = earlierSeller ? integer(*earlier, "quantity") : 0;
    // Goods held by the earlier sourcing count as free only if they came from this same line. With
    // 300 available and 200 held from it, up to 500 can be taken.
    const qint64 free = integer(*seller, "quantityAvailable") + (earlierSeller == seller ? givenBack : 0);
    if (quantity > free)
        throw Refusal::unprocessable(QStringLiteral("ErrInterStoreReservationQuantity"),
                                     refusalText("Not that many free on the line"));
    // Runs only after the last refusal, so a refused request leaves the earlier sourcing as it
    // was. When both pointers mean the same line, the subtraction must read the quantity again
    // after this addition: 300 + 200 = 500, less 400, leaves 100.
    if (earlierSeller)
        (*earlierSeller)["quantityAvailable"] = integer(*earlierSeller, "quantityAvailable") + givenBack;
    (*seller)["quantityAvailable"] = integer(*seller, "quantityAvailable") - quantity;
    // Replaces the reservation of this line, if any. The quantity is stored because a later
    // sourcing gives back exactly this amount, even if the line's ordered quantity has changed by
    // then.
    call.store.table(kInterStoreReservations)
        .put(lineUid,
             Json{{"purchaseOrderUid", str(text(order, "purchaseOrderUid"))},
                  {"purchaseOrderItemUid", str(lineUid)},
                  {"sellerStoreUid", str(sellerStoreUid)},
                  {"sellerPurchaseOrderUid", str(sellerOrderUid)},
                  {"sellerPurchaseOrderItemUid", str(sellerLineUid)},
                  {"quantity", quantity}});
    touch(order, call);
    return orderAnswer(order);
}

// The extension has to be both present and active; one that is listed but switched off counts as
// absent.
bool interStoreTradeOn(const StandinStore& store)
{
    for (const auto& e : store.tenant.extensions)
        if (e.extensionCode == api::ExtensionCodeENUM::interStoreTrade && e.active)
            return true;
    return false;
}

// Other stores' lines of the product that still have goods free, on orders sent to the supplier,
// in transit or partly received, and reservable now; nothing for a tenant without inter-store trade.
Answer listInterStorePurchaseAvailability(Call& call)
{
    const QString productUid = text(call.body, "productUid");
    const QString storeUid = text(call.body, "storeUid");
    static const QSet<QString> open = {QStringLiteral("SENT_TO_SUPPLIER"), QStringLiteral("IN_TRANSIT"),
                                       QStringLiteral("PARTIALLY_RECEIVED")};
    Json items = Json::array();
    // A tenant without the trade gets an empty list instead of a refusal, so a dialog can ask
    // without knowing the extensions.
    if (interStoreTradeOn(call.store)) {
        for (const auto& [uid, row] : call.store.table(kInterStoreItems).rows()) {
            // The store asking comes from the body, and its own lines are left out, since
            // sourceFromAnotherStore refuses them.
            if (text(row, "productUid") != productUid || text(row, "storeUid") == storeUid)
                continue;
            // A row without a status counts as sent to the supplier and is therefore offered.
            const QString status =
                text(row, "status").isEmpty() ? QStringLiteral("SENT_TO_SUPPLIER") : text(row, "status");
            if (!open.contains(status) || integer(row, "quantityAvailable") <= 0)
                continue;
            // A missing or unreadable date gives an invalid QDateTime and holds nothing back. A
            // date equal to the present moment already counts as reservable.
            const QDateTime reserveAfter = QDateTime::fromString(text(row, "reserveAfter"), Qt::ISODateWithMs);
            if (reserveAfter.isValid() && reserveAfter > call.now())
                continue;
            const qint64 ordered = integer(row, "quantityOrdered");
            const qint64 received = integer(row, "quantityReceived");
            const qint64 available = integer(row, "quantityAvailable");
            // The shop's current name is preferred; the name on the row serves for stores that are
            // not among the shops.
            const StandinShop* shop = call.store.shop(text(row, "storeUid"));
            // The reserved quantity is derived: 1000 ordered, 300 received and 500 available leave
            // 200. It is kept at 0 or above for rows whose numbers do not add up.
            Json line{{"sellerStoreUid", str(text(row, "storeUid"))},
                      {"sellerStoreName", str(shop ? shop->store.name : text(row, "storeName"))},
                      {"sellerPurchaseOrderUid", str(text(row, "purchaseOrderUid"))},
                      {"sellerPurchaseOrderNumber", str(text(row, "purchaseNumber"))},
                      {"sellerPurchaseOrderItemUid", str(uid)},
                      {"status", str(status)},
                      {"productUid", str(productUid)},
                      {"productName", str(text(row, "productName"))},
                      {"sku", str(text(row, "sku"))},
                      {"quantityOrdered", ordered},
                      {"quantityReceived", received},
                      {"quantityReserved", std::max<qint64>(0, ordered - received - available)},
                      {"quantityAvailable", available},
                      {"unitPrice", integer(row, "unitPrice")},
                      {"note", str(text(row, "note"))},
                      {"receivements", Json::array()}};
            // The key is left out when there is no date, so the answer does not carry an empty
            // string as a date.
            if (!text(row, "expectedDelivery").isEmpty())
                line["expectedDelivery"] = str(text(row, "expectedDelivery"));
            items.push_back(line);
        }
    }
    return jsonAnswer(Json{{"items", items}});
}

// For display only: 12345 becomes "123.45". Sums are made on the whole numbers before they come
// here, so no floating point error adds up.
QString amountText(qint64 minor) { return QString::number(double(minor) / 100.0, 'f', 2); }

// A one-page summary of the order.
Answer getPurchaseOrderAsPdf(Call& call)
{
    // A copy, as in getPurchaseOrder, so that printing does not change the stored order.
    Json order = requireOrder(call);
    purchase_order_figures::recompute(order);
    const QString currency = text(order.value("currency", Json::object()), "code");
    QStringList lines = {QStringLiteral("Purchase order %1").arg(text(order, "purchaseNumber")),
                         QStringLiteral("Supplier: %1").arg(text(order, "supplierName")),
                         QStringLiteral("Store: %1").arg(text(order, "storeName")), QString()};
    qint64 total = 0;
    for (const Json& line : order.at("items")) {
        // The total includes discount and freight, so it can differ from quantity times price: "2
        // x 100.00 = 186.67". The texts go into one arg call, which fills the places in one pass;
        // chained calls would replace a "%1" inside a product name.
        lines.append(QStringLiteral("%1  %2  %3 x %4 = %5 %6")
                         .arg(text(line, "productSku"), text(line, "productName"),
                              QString::number(double(integer(line, "quantityOrdered")) / 100.0),
                              amountText(integer(line, "unitPrice")), amountText(integer(line, "totalLinePrice")),
                              currency));
        total = money::sum(total, integer(line, "totalLinePrice"));
    }
    lines.append(QString());
    lines.append(QStringLiteral("Total %1 %2").arg(amountText(total), currency));
    // The PDF travels inside the JSON answer, so its bytes are sent as base64, which is plain
    // ASCII and fits fromLatin1.
    api::Base64EncodedFileContentSchema file;
    file.content = QString::fromLatin1(simplePdf(lines).toBase64());
    file.contentType = QStringLiteral("application/pdf");
    file.filename = QStringLiteral("purchase-order-%1.pdf").arg(text(order, "purchaseNumber"));
    return recordAnswer(file);
}

// Kept, not sent; the purchasing party's "email" fails it.
Answer sendPurchaseOrderEmail(Call& call)
{
    Json& order = requireOrder(call);
    QStringList recipientList;
    // Entries that are not strings are passed over. If nothing is left, the request is refused as
    // having no recipient.
    for (const Json& r : call.body.value("recipients", Json::array()))
        if (r.is_string())
            recipientList.append(QString::fromStdString(r.get<std::string>()));
    if (recipientList.isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidRecipient"), refusalText("No recipient"));
    // Only the presence of an @ is checked. One bad address refuses the whole request, so no
    // e-mail is kept for the others.
    for (const QString& r : recipientList)
        if (!r.contains(u'@'))
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidRecipient"),
                                         refusalText("%1 is no e-mail address", r));
    // Comes after the checks of the recipients, so a bad request gets its own refusal even while
    // sending is set to fail.
    if (call.server.parties().behaviour(QString::fromLatin1(OutsideParties::kPurchasing), QStringLiteral("email"))
        == u"fail")
        throw Refusal(502, QStringLiteral("ErrEmailNotSent"), refusalText("The e-mail could not be sent"));
    Json recipients = Json::array();
    for (const QString& r : recipientList)
        recipients.push_back(str(r));
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Each request gets a row under a fresh uid, so sending twice keeps two e-mails. The order
    // itself is not changed: neither its status nor its stamp moves. The PDF counts as included
    // unless the body says otherwise.
    call.store.table(kPurchaseOrderEmails)
        .put(uid,
             Json{{"purchaseOrderUid", order.at("purchaseOrderUid")},
                  {"storeUid", order.at("storeUid")},
                  {"recipients", recipients},
                  {"includePDF", call.body.value("includePDF", true)},
                  {"sentAt", str(nowText(call))}});
    return emptyAnswer();
}

// Answers the stored record as it is, without a role check, since a supplier is not looked up
// through a store here.
Answer getSupplier(Call& call)
{
    const QString uid = call.path(QStringLiteral("supplierUid"));
    const Json* supplier = call.store.table(QStringLiteral("suppliers")).find(uid);
    if (!supplier)
        throw Refusal::notFound(refusalText("No supplier %1", uid));
    return jsonAnswer(*supplier);
}

// The supplier's entry named by the path, by its own uid or by its product; a product of the
// catalogue without one gets a new entry.
Answer updateSupplierProduct(Call& call)
{
    const QString supplierUid = call.path(QStringLiteral("supplierUid"));
    const QString named = call.path(QStringLiteral("productUid"));
    if (!call.store.table(QStringLiteral("suppliers")).contains(supplierUid))
        throw Refusal::notFound(refusalText("No supplier %1", supplierUid));
    // The price is checked before the entry is looked up or made, so a negative one leaves the
    // table unchanged.
    const qint64 purchasePrice = integer(call.body, "purchasePrice");
    const std::optional<QString> supplierSku = optText(call.body, "supplierSku");
    if (purchasePrice < 0)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidAmount"), refusalText("Amounts cannot be negative"));
    Table& entries = call.store.table(kSupplierProducts);
    QString uid;
    // The path value may be the uid of an entry or of a product, and is compared with both, within
    // this supplier only.
    for (const auto& [rowUid, row] : entries.rows())
        if (text(row, "supplierUid") == supplierUid && (rowUid == named || text(row, "productUid") == named))
            uid = rowUid;
    // Works on a copy of the stored entry, or on a new one, and writes it with the put at the end.
    // The entry then serves newLine as the default price and SKU; lines already on orders keep
    // theirs.
    Json entry;
    if (!uid.isEmpty()) {
        entry = *entries.find(uid);
    } else {
        // From here on the name can only mean a product, as no entry matched. One that is not in
        // the catalogue is refused before an entry is made.
        if (!catalogueProduct(named))
            throw Refusal::notFound(refusalText("No product %1", named));
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        entry = Json{{"createdAt", str(nowText(call))},
                     {"productUid", str(named)},
                     {"supplierUid", str(supplierUid)},
                     {"supplierProductUid", str(uid)},
                     {"supplierSku", ""}};
    }
    entry["purchasePrice"] = purchasePrice;
    // An existing SKU stays when none is sent; an empty string clears it.
    if (supplierSku)
        entry["supplierSku"] = str(*supplierSku);
    entry["lastModifiedAt"] = str(nowText(call));
    entries.put(uid, entry);
    return jsonAnswer(entry);
}

// The store's receivements, of one purchase order, holding one product and in the statuses asked
// (the key repeated), sorted by "createdAt" either way; the purchasing party's "receivements"
// refuses the user.
Answer listReceivements(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    // Both causes give the same refusal. The setting of the purchasing party also applies to a
    // call without a user, which the role check lets through.
    if ((call.user && !call.user->hasStore(storeUid))
        || call.server.parties().behaviour(QString::fromLatin1(OutsideParties::kPurchasing),
                                           QStringLiteral("receivements"))
            == u"forbid")
        throw Refusal::forbidden(refusalText("You may not list the receivements of the store"));
    // A missing filter becomes an empty string and then does not restrict the list. The filters
    // combine: a receivement must pass each one given, while among several statuses one match is
    // enough.
    const QString orderUid = call.query().value(QStringLiteral("receivementPurchaseOrderUid")).value_or(QString());
    const QString productUid = call.query().value(QStringLiteral("receivementProductUid")).value_or(QString());
    const QStringList statuses = call.query().list(QStringLiteral("status"));
    // One line with the product is enough for the receivement to be listed, and it is then listed
    // with its other lines too.
    const auto holdsProduct = [&productUid](const Json& row) {
        for (const Json& line : row.value("items", Json::array()))
            if (line.contains("product") && text(line["product"], "productUid") == productUid)
                return true;
        return false;
    };
    QList<Json> found;
    for (const auto& [uid, row] : call.store.table(kReceivements).rows()) {
        if (text(row, "storeUid") != storeUid)
            continue;
        if (!orderUid.isEmpty() && text(row, "purchaseOrderUid") != orderUid)
            continue;
        if (!statuses.isEmpty() && !statuses.contains(text(row, "status")))
            continue;
        if (!productUid.isEmpty() && !holdsProduct(row))
            continue;
        found.append(row);
    }
    // The stamps are compared as text, which follows time as long as they share one ISO form with
    // the largest unit first.
    const SortKeys<Json> keys = {{QStringLiteral("createdAt"), [](const Json& a, const Json& b) {
                                      return text(a, "createdAt") < text(b, "createdAt");
                                  }}};
    // Filtering is finished before paging, so the total count is that of the matching receivements
    // and not of the whole table.
    auto [items, paging] = pageOf(found, PageRequest::read(call.query(), sortKeyNames(keys), 30), keys);
    Json list = Json::array();
    for (const Json& r : items)
        list.push_back(r);
    return jsonAnswer(
        Json{{"items", list},
             {"paging",
              {{"pageNumber", paging.pageNumber}, {"pageSize", paging.pageSize}, {"totalCount", paging.totalCount}}}});
}

} // namespace

// The handlers sit in unnamed namespaces and cannot be named from other source files, so a new one
// is reachable only once it is added here under its operation name.
void registerPurchaseOrdersArea(Operations& operations)
{
    operations.add(QStringLiteral("getPurchaseOrder"), getPurchaseOrder);
    operations.add(QStringLiteral("createPurchaseOrder"), createPurchaseOrder);
    operations.addReading(QStringLiteral("listStoreAddresses"), listStoreAddresses);
    operations.add(QStringLiteral("updatePurchaseOrder"), updatePurchaseOrder);
    operations.add(QStringLiteral("deletePurchaseOrder"), deletePurchaseOrder);
    operations.add(QStringLiteral("addPurchaseOrderItem"), addPurchaseOrderItem);
    operations.add(QStringLiteral("updatePurchaseOrderItem"), updatePurchaseOrderItem);
    operations.add(QStringLiteral("removePurchaseOrderItem"), removePurchaseOrderItem);
    operations.add(QStringLiteral("sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder"), sourceFromAnotherStore);
    operations.add(QStringLiteral("getPurchaseOrderAsPdf"), getPurchaseOrderAsPdf);
    operations.add(QStringLiteral("sendPurchaseOrderEmail"), sendPurchaseOrderEmail);
    operations.add(QStringLiteral("getSupplier"), getSupplier);
    operations.add(QStringLiteral("updateSupplierProduct"), updateSupplierProduct);
    operations.add(QStringLiteral("listReceivements"), listReceivements);
    operations.addReading(QStringLiteral("listInterStorePurchaseAvailability"), listInterStorePurchaseAvailability);
}

} // namespace tallyra::standin
