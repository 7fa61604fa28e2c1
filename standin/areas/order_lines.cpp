/*
 * Answers the calls that change an order's lines, discounts and deliveries and list a line's
 * add-ons; registerOrderLinesArea ties the handlers to their operation names. A changing handler
 * takes a local copy of the order through lineOrder, which refuses a closed one, edits the copy,
 * lets lineRecompute derive the figures and puts the copy back in the orders table. Since lineOf
 * and lineDiscountOf return references into that copy, they must not be used once its lists have
 * grown, shrunk or been sorted. Credits and inter-store reservations are recorded on both sides,
 * so those handlers also write a second row.
 */
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/books.h"
#include "standin/areas/order_details.h"
#include "standin/areas/orders.h"
#include "standin/areas/sale_customer.h"
#include "standin/areas/sale_pricing.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/money.h"
#include "standin/server.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"
#include "tallyra_api/gen/OrderHistoryEventTypeENUM.h"
#include "tallyra_api/gen/OrderItemAddonListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/StockResponseSchema.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"

// The lines of an order and what hangs on them: creating, changing and deleting lines, the
// discounts on lines, the add-ons a line offers, the order's deliveries; and the reads of one
// store product and of its stock in a warehouse. Every line change answers the whole order with
// its figures computed again.
namespace tallyra::standin {

namespace {

using api::OrderItemResponseSchema;
using api::OrderResponseSchema;

// Rows are found by delivery uid and name their order in "orderUid"; lineDeliveryRow checks that
// the two belong together.
const QString kLineDeliveries = QStringLiteral("orderDeliveries");
const QString kLineStock = QStringLiteral("stock");
// Rows: product uid -> {"addons": [add-on records]}.
const QString kLineAddons = QStringLiteral("orderItemAddons");

// Reads leniently: a missing key, a null and a value of another type all give an empty string. A
// caller that must tell "not sent" from "sent empty" asks lineHas first.
QString lineText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Gives 0 for a missing key or anything but an integer, which suits stored rows. Numbers from a
// request body go through lineOptionalNumber instead, which refuses a wrong type rather than
// reading it as 0.
qint64 lineNumber(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// An explicit null counts as not sent, so a body may carry null for a field it leaves alone. An
// empty string does count as sent and overwrites what was there.
bool lineHas(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && !it->is_null();
}

// Keeps three cases apart: missing or null gives nullopt, an integer gives its value, and anything
// else, such as 12.5 or "12", throws a bad request. A sent 0 is therefore a real value and not a
// default.
std::optional<qint64> lineOptionalNumber(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw Refusal::badRequest(refusalText("%1: a whole number", QLatin1String(key)));
    return it->get<qint64>();
}

// Copies key and value alone, so a uid sent with a property is not taken over. A body without a
// "properties" array gives an empty list, which updateOrderItem treats as no change.
QList<api::OrderProductLinePropertyResponseSchema> linePropertiesOf(const Json& body)
{
    QList<api::OrderProductLinePropertyResponseSchema> out;
    const auto it = body.find("properties");
    if (it == body.end() || !it->is_array())
        return out;
    for (const Json& p : *it) {
        api::OrderProductLinePropertyResponseSchema kept;
        kept.key = lineText(p, "key");
        kept.value = lineText(p, "value");
        out.append(kept);
    }
    return out;
}

// Null when the catalogue has no such product; createOrderItem turns that into a not-found answer
// before it reads anything from the product.
const Json* lineCatalogueProduct(const QString& productUid) { return demoCatalogueProduct(productUid); }

// The store's price and cost of a product (minor units, VAT included in the price).
std::pair<qint64, qint64> linePriceAndCost(const QString& storeUid, const Json& product)
{
    const QString uid = lineText(product, "productUid");
    // Store prices are keyed "storeUid/productUid". A store row replaces the catalogue's figures
    // as a pair: its price is never combined with the catalogue's purchase price.
    const auto& prices = demoCatalogue().storePrices;
    const auto it = prices.constFind(storeUid + u'/' + uid);
    if (it != prices.constEnd())
        return {lineNumber(*it, "price"), lineNumber(*it, "costPrice")};
    return {lineNumber(product, "recommendedRetailPrice"), lineNumber(product, "purchasePrice")};
}

// The order of the path, whatever its state: for reads.
OrderResponseSchema lineOrderToRead(Call& call)
{
    return order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")),
                                       call.path(QStringLiteral("orderUid")), call.now());
}

// The order of the path while its lines may change.
OrderResponseSchema lineOrder(Call& call)
{
    // Checked on the order as it is loaded, before a handler edits anything, so a closed order is
    // refused with no line touched.
    OrderResponseSchema order = lineOrderToRead(call);
    if (order_figures::isClosed(order))
        throw Refusal::conflict(QStringLiteral("ErrOrderClosed"),
                                refusalText("Ordre %1 er gjort opp eller kansellert", order.orderNumber));
    return order;
}

// Whether the body sends nothing but the line's note.
bool onlyLineNote(const Json& body)
{
    // The key must be present, but nulls and empty arrays beside it are ignored. {"note": "x",
    // "itemPrice": null, "properties": []} is a note only, while {"note": "x", "itemPrice": 0} is
    // a line change and needs an open order.
    if (!body.is_object() || !body.contains("note"))
        return false;
    for (const auto& [key, value] : body.items())
        if (key != "note" && !value.is_null() && !(value.is_array() && value.empty()))
            return false;
    return true;
}

// Returns a reference into order.items, so edits land directly in the caller's copy of the order.
// Appending to, erasing from or sorting the list ends its use. Some callers call it just for the
// refusal it throws when the uid is unknown.
OrderItemResponseSchema& lineOf(OrderResponseSchema& order, const QString& orderItemUid)
{
    for (OrderItemResponseSchema& item : order.items)
        if (item.orderItemUid == orderItemUid)
            return item;
    throw Refusal::notFound(refusalText("No line %1 on the order", orderItemUid));
}

// The price's origin: the product's price (a campaign's when a pricelist campaign gave it), a price
// the seller set, or one lowered with a reason.
QString linePriceOrigin(const OrderItemResponseSchema& item)
{
    // CAMPAIGN lasts while the price equals the original one. With an original of 10000, a price
    // of 9000 gives MANUAL, or PRICE_REDUCTION when a reason code is set; going back to 10000
    // gives PRODUCT unless CAMPAIGN has been set again in between.
    if (item.itemPrice == item.originalItemPrice)
        return item.itemPriceOrigin == u"CAMPAIGN" ? item.itemPriceOrigin : QStringLiteral("PRODUCT");
    return item.priceReductionReasonCode.isEmpty() ? QStringLiteral("MANUAL") : QStringLiteral("PRICE_REDUCTION");
}

// What the backend computes after every change: each line's totals, VAT, discount and gross
// profit, the order's totals, what remains to pay, and the actions allowed on lines.
void lineRecompute(OrderResponseSchema& order)
{
    // Summed afresh from the lines and then put in place of the order's old totals, so running the
    // computation again does not add anything twice.
    api::OrderTotalsResponseSchema totals;
    for (OrderItemResponseSchema& item : order.items) {
        qint64 discount = 0;
        qint64 percentage = 0;
        bool anyAmount = false;
        // Discounts on one line add up, each taken from the full item price and not from what an
        // earlier one left. At a price of 10000, discounts of 10 % and 5 % give 1000 + 500 = 1500,
        // whatever their order in the list.
        for (const api::OrderDiscountResponseSchema& d : order.discounts) {
            if (!d.orderItemUids.contains(item.orderItemUid))
                continue;
            if (d.type == api::DiscountTypeENUM::percentage)
                percentage = money::sum(percentage, d.amount);
            else
                anyAmount = true;
            // A percentage in hundredths of a percent, rounded half away from zero; an amount per unit.
            discount = money::sum(discount,
                                  d.type == api::DiscountTypeENUM::percentage
                                      ? money::timesOverRounded(item.itemPrice, d.amount, 10000)
                                      : d.amount);
        }
        // Never below a free unit.
        if (item.itemPrice > 0)
            discount = std::min(discount, item.itemPrice);
        // Quantities are in hundredths of a piece, so 100 is one piece and 250 is two and a half;
        // hence the division by 100 wherever a unit figure becomes a line figure. A credit line's
        // negative quantity makes its totals negative.
        const qint64 pieces = item.quantityOrdered;
        // A traced line: price 12500, 10 % discount, quantity 200, cost 4500. The discount is 1250
        // and the unit net 11250, so the total discount is 2500 and the total price 22500.
        const qint64 unitNet = money::difference(item.itemPrice, discount);
        // This is the discount on one unit, after the cap above: at a price of 10000, amounts of
        // 8000 and 5000 add up to 13000 but leave 10000 here. The line's whole discount is in
        // totalDiscountAmount.
        item.itemDiscountAmount = discount;
        // The line's percentage while it has percentages only.
        item.itemDiscountPercentage = anyAmount ? 0 : percentage;
        item.totalDiscountAmount = money::timesOver(discount, pieces, 100);
        item.totalPrice = money::timesOver(unitNet, pieces, 100);
        // Prices carry 25 % VAT.
        item.itemVatAmount = money::difference(unitNet, money::timesOver(unitNet, 100, 125));
        // VAT is the part of a VAT-inclusive price left after taking 100/125 of it: 22500 holds
        // 18000 net and 4500 VAT. It is worked out from the line total and not by multiplying the
        // unit VAT, so VAT and net add up to the total exactly.
        item.totalVatAmount = money::difference(item.totalPrice, money::timesOver(item.totalPrice, 100, 125));
        item.totalCost = money::timesOver(item.itemCost, pieces, 100);
        const qint64 itemNet = money::timesOver(unitNet, 100, 125);
        item.itemGrossProfitAmount = money::difference(itemNet, item.itemCost);
        item.itemGrossProfitPercentage =
            itemNet != 0 ? money::timesOver(item.itemGrossProfitAmount, 10000, itemNet) : 0;
        // Taken from the line's own totals, 22500 - 4500 - 9000 = 9000 in the traced line, so it
        // agrees with the price, VAT and cost shown beside it even where unit figures were
        // rounded.
        item.totalGrossProfitAmount =
            money::difference(money::difference(item.totalPrice, item.totalVatAmount), item.totalCost);
        // Reads the old origin to decide whether CAMPAIGN stays, so nothing may clear
        // itemPriceOrigin before this point.
        item.itemPriceOrigin = linePriceOrigin(item);
        books::reserveOpenLine(item);
        item.allowedActions = {api::AllowedActionENUM::quantitySold, api::AllowedActionENUM::priceSale,
                               api::AllowedActionENUM::discount,     api::AllowedActionENUM::delete_,
                               api::AllowedActionENUM::addon,        api::AllowedActionENUM::credit};
        // The subtotal is the amount before discounts, rebuilt by adding the discount back: 22500
        // + 2500 = 25000. Subtotal less total discount therefore equals the grand total.
        totals.subtotal = money::sum(totals.subtotal, money::sum(item.totalPrice, item.totalDiscountAmount));
        totals.totalDiscount = money::sum(totals.totalDiscount, item.totalDiscountAmount);
        totals.totalVat = money::sum(totals.totalVat, item.totalVatAmount);
        totals.costTotal = money::sum(totals.costTotal, item.totalCost);
        totals.grossProfitAmount = money::sum(totals.grossProfitAmount, item.totalGrossProfitAmount);
        totals.grandTotal = money::sum(totals.grandTotal, item.totalPrice);
    }
    // The order's percentage comes from the summed profit over the summed net, not from an average
    // of the lines' percentages, so large lines weigh more. An order with no net amount, such as
    // one without lines, gets 0.
    const qint64 net = money::difference(totals.grandTotal, totals.totalVat);
    totals.grossProfitPercentage = net != 0 ? money::timesOver(totals.grossProfitAmount, 10000, net) : 0;
    order.orderTotals = totals;
    // What is paid stays what the completed settlements paid; a line changes what is left.
    books::countSettlements(totals.grandTotal, order.settlements, order.settlementTotals);
}

// The common end of creating, changing, reserving and deleting a line. The order of the steps
// matters: pricing comes first so that lineRecompute totals the prices and discounts it leaves on
// the order, and the row is written last so that it holds the finished figures.
Answer lineKeepAndAnswer(Call& call, OrderResponseSchema& order)
{
    sale_pricing::priceOrder(call.store, order, call.now());
    lineRecompute(order);
    order.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    call.store.table(order_figures::kOrders).put(order.orderUid, order.toJson());
    return order_figures::orderAnswer(call.store, order);
}

// The link a new line asks for, as the line then carries it.
api::OrderLinkTypeResponseENUM lineLinkTypeOf(const QString& linkType)
{
    if (linkType == u"CREDIT")
        return api::OrderLinkTypeResponseENUM::credit;
    if (linkType == u"INSURANCE")
        return api::OrderLinkTypeResponseENUM::insurance;
    if (linkType == u"SERVICE")
        return api::OrderLinkTypeResponseENUM::service;
    if (linkType == u"FREIGHT_SERVICE")
        return api::OrderLinkTypeResponseENUM::freightService;
    throw Refusal::badRequest(refusalText("orderItemLink.linkType: CREDIT, INSURANCE, SERVICE or FREIGHT_SERVICE"));
}

// Qt's default text form wraps a uuid in braces; the uids here are kept without them.
QString lineNewUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Links a credit line to the sold line it credits (on another order) and counts the credit there.
// The credit line pays back the price the sold line was sold at, its price reduction included.
void lineCreditLink(Call& call, const OrderResponseSchema& order, OrderItemResponseSchema& item, const QString& soldUid)
{
    // The sign is what makes a credit: with a positive unit price, a quantity of -100 gives a line
    // total that pays one piece back. Zero is refused too.
    if (item.quantityOrdered >= 0)
        throw Refusal::badRequest(refusalText("quantityOrdered: a credit line is negative"));
    Table& orders = call.store.table(order_figures::kOrders);
    // The body names the sold line by its uid but not its order, so the stored orders are searched
    // until the line turns up.
    for (const auto& [uid, row] : orders.rows()) {
        auto sold = OrderResponseSchema::fromJson(row);
        for (OrderItemResponseSchema& line : sold.items) {
            if (line.orderItemUid != soldUid)
                continue;
            // The item's quantity is negative, so subtracting it adds to what is credited. With
            // 300 sold and 100 credited, a credit of -200 gives 300 and passes, while -201 gives
            // 301 and is refused.
            if (line.quantityCredited - item.quantityOrdered > line.quantityOrdered)
                throw Refusal::conflict(QStringLiteral("ErrCreditTooLarge"),
                                        refusalText("%1 is credited in full", line.name));
            line.quantityCredited -= item.quantityOrdered;
            // Two mirrored links are made: the credit line points up to the sold line, and the
            // sold line points down to the credit line. Both carry store and order number as well
            // as uids, since the two lines may lie on different orders.
            api::OrderLinkTypeSchema up;
            up.orderUid = sold.orderUid;
            up.orderItemUid = line.orderItemUid;
            up.storeUid = sold.storeUid;
            up.orderNumber = sold.orderNumber;
            up.type = api::OrderLinkTypeResponseENUM::credit;
            item.orderLinks.append(up);
            api::OrderLinkTypeSchema down;
            down.orderUid = order.orderUid;
            down.orderItemUid = item.orderItemUid;
            down.storeUid = order.storeUid;
            down.orderNumber = order.orderNumber;
            down.type = api::OrderLinkTypeResponseENUM::credit;
            line.orderLinks.append(down);
            // The sold order is a parsed copy, so its new credited quantity and link exist in the
            // table only after this put. The function returns a few lines on, so the search never
            // goes on over a table it has just changed.
            orders.put(sold.orderUid, sold.toJson());
            // Overwrites the price and cost that createOrderItem has already filled in, including
            // an itemPrice sent in the body. The call must therefore come after those fields are
            // set.
            item.itemPrice = line.itemPrice;
            item.originalItemPrice = line.originalItemPrice;
            item.itemCost = line.itemCost;
            item.priceReductionReasonCode = line.priceReductionReasonCode;
            item.priceReductionReference = line.priceReductionReference;
            return;
        }
    }
    throw Refusal::notFound(refusalText("No sold line %1", soldUid));
}

Answer createOrderItem(Call& call)
{
    OrderResponseSchema order = lineOrder(call);
    const Json& body = call.body;
    const QString productUid = lineText(body, "productUid");
    const Json* product = lineCatalogueProduct(productUid);
    if (!product)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    // Uses the order's own store, so the same product can get another price and cost on another
    // store's order.
    const auto [price, cost] = linePriceAndCost(order.storeUid, *product);
    OrderItemResponseSchema item;
    // The client's uid of the line when it sent one: a uid in use is refused and books nothing.
    item.orderItemUid = lineText(body, "orderItemUid");
    if (item.orderItemUid.isEmpty())
        item.orderItemUid = lineNewUid();
    for (const OrderItemResponseSchema& held : order.items)
        if (held.orderItemUid == item.orderItemUid)
            throw Refusal::duplicateUid(item.orderItemUid);
    item.createdAt = api::DateTime::fromQDateTime(call.now());
    item.lastModifiedAt = item.createdAt;
    item.productUid = productUid;
    item.name = lineText(*product, "name");
    item.sku = lineText(*product, "sku");
    item.productType = api::productTypeENUMFromJson(product->value("productType", Json("STOCK")));
    item.internalInfo = lineText(*product, "internalInfo");
    item.originalItemPrice = price;
    // The catalogue price stands in only when no price is sent; a sent 0 makes a free line.
    // originalItemPrice keeps the catalogue price either way, and linePriceOrigin compares the two
    // later.
    item.itemPrice = lineOptionalNumber(body, "itemPrice").value_or(price);
    item.itemCost = cost;
    // The default of 100 is one piece. A negative quantity is accepted here and is required by
    // lineCreditLink when the line is a credit.
    item.quantityOrdered = lineOptionalNumber(body, "quantityOrdered").value_or(100);
    item.serialnumber = lineText(body, "serialnumber");
    item.warehouseUid = lineText(body, "warehouseUid");
    item.reservationType = lineHas(body, "reservationType")
        ? api::salesReservationTypeENUMFromJson(body.at("reservationType"))
        : api::SalesReservationTypeENUM::none;
    item.deliveryUid = lineText(body, "deliveryUid");
    item.returnReasonCode = lineText(body, "returnReasonCode");
    if (lineHas(body, "returnReference"))
        item.returnReference = lineText(body, "returnReference");
    item.allowDelivery = api::AllowDeliveryENUM::yes;
    item.properties = linePropertiesOf(body);
    // ---- Sale customer: a product sold with a recurring payment asks the customer's consent
    for (const auto& p : sale_customer_figures::newLineProperties(call.store, productUid))
        if (std::none_of(item.properties.begin(), item.properties.end(), [&](const auto& q) { return q.key == p.key; }))
            item.properties.append(p);
    // ----
    qint64 sortOrder = 0;
    // A new line goes last: one more than the highest sort order in use. Lines at 1, 2 and 5 give
    // 6, so a gap left by a deleted line is not filled, and the first line of an empty order gets
    // 1.
    for (const OrderItemResponseSchema& i : order.items)
        sortOrder = std::max(sortOrder, i.sortOrder);
    item.sortOrder = sortOrder + 1;
    const auto link = body.find("orderItemLink");
    if (link != body.end() && link->is_object() && lineText(*link, "linkType") == u"CREDIT") {
        // A credit line names the sold line of another order, which counts it as credited.
        lineCreditLink(call, order, item, lineText(*link, "orderItemUid"));
    } else if (link != body.end() && link->is_object()) {
        // The new line names its main line, and the main line names it.
        const QString linkType = lineText(*link, "linkType");
        // The main line must be on this same order, unlike the sold line of a credit. The
        // reference points into order.items, so the link back has to be added before the new line
        // is appended below.
        OrderItemResponseSchema& main = lineOf(order, lineText(*link, "orderItemUid"));
        api::OrderLinkTypeSchema up;
        up.orderUid = order.orderUid;
        up.orderItemUid = main.orderItemUid;
        up.storeUid = order.storeUid;
        up.orderNumber = order.orderNumber;
        // Refuses an unknown link type by throwing before the main line has been given its link.
        up.type = lineLinkTypeOf(linkType);
        item.orderLinks.append(up);
        // The link back starts as a copy because order, store and number are the same on both
        // sides; just the line it names and the type differ. For INSURANCE the new line carries
        // "insurance" and the main line "insured".
        api::OrderLinkTypeSchema down = up;
        down.orderItemUid = item.orderItemUid;
        down.type = linkType == u"INSURANCE" ? api::OrderLinkTypeResponseENUM::insured
            : linkType == u"SERVICE"         ? api::OrderLinkTypeResponseENUM::hasService
            : linkType == u"FREIGHT_SERVICE" ? api::OrderLinkTypeResponseENUM::hasFreightService
                                             : api::OrderLinkTypeResponseENUM::compensated;
        main.orderLinks.append(down);
    }
    books::placeNewLine(call.store, order, item);
    // The list takes its own copy of the item, so a later change to the local item would not reach
    // the order. From here it is read merely for its uid and creation time.
    order.items.append(item);
    // A discount the line is made with (a credit line takes the one its sold line had).
    const qint64 percentage = lineOptionalNumber(body, "itemDiscountPercentage").value_or(0);
    const qint64 perUnit = lineOptionalNumber(body, "itemDiscountAmount").value_or(0);
    // A percentage wins when both are sent: 1500 together with an amount of 500 makes one 15 %
    // discount and the amount is dropped. Zero or negative values make no discount. It is kept
    // among the order's discounts, where lineRecompute finds it by the line's uid.
    if (percentage > 0 || perUnit > 0) {
        api::OrderDiscountResponseSchema d;
        d.orderDiscountUid = lineNewUid();
        d.type = percentage > 0 ? api::DiscountTypeENUM::percentage : api::DiscountTypeENUM::amount;
        d.amount = percentage > 0 ? percentage : perUnit;
        d.origin = api::DiscountOriginENUM::manual;
        d.discountReasonCode = lineText(body, "discountReasonCode");
        d.scope = api::DiscountScopeENUM::specificLine;
        d.orderItemUids = {item.orderItemUid};
        d.createdAt = item.createdAt;
        d.lastModifiedAt = item.createdAt;
        if (d.type == api::DiscountTypeENUM::percentage && d.amount > 10000)
            throw Refusal::badRequest(refusalText("itemDiscountPercentage: at most 10000"));
        order.discounts.append(d);
    }
    return lineKeepAndAnswer(call, order);
}

Answer updateOrderItem(Call& call)
{
    const Json& body = call.body;
    // A line's note changes on a settled or cancelled order too, and moves no figure.
    if (onlyLineNote(body)) {
        // Loads without the closed check, since this branch may change nothing but the note.
        OrderResponseSchema order = lineOrderToRead(call);
        OrderItemResponseSchema& item = lineOf(order, call.path(QStringLiteral("orderItemUid")));
        item.note = lineText(body, "note");
        order_details_figures::record(call.store, order.orderUid, api::OrderHistoryEventTypeENUM::note,
                                      call.user ? call.user->displayName() : QString(),
                                      QStringLiteral("Note of %1: %2").arg(item.name, item.note), call.now());
        // Kept without going through lineKeepAndAnswer, so prices, totals and what remains to pay
        // are not computed again on an order that may be settled.
        order_figures::keepStoreOrder(call, order);
        return order_figures::orderAnswer(call.store, order);
    }
    OrderResponseSchema order = lineOrder(call);
    OrderItemResponseSchema& item = lineOf(order, call.path(QStringLiteral("orderItemUid")));
    // Remembered apart from the item, because the clean-up further down depends on whether a price
    // came with this call and not merely on what the price now is.
    const std::optional<qint64> newPrice = lineOptionalNumber(body, "itemPrice");
    if (newPrice)
        item.itemPrice = *newPrice;
    if (lineHas(body, "priceReductionReasonCode"))
        item.priceReductionReasonCode = lineText(body, "priceReductionReasonCode");
    if (lineHas(body, "priceReductionReference"))
        item.priceReductionReference = lineText(body, "priceReductionReference");
    // Runs after the reason from the body is taken over, so a reason sent with a price that is no
    // reduction is dropped as well. With an original price of 10000, sending 10000 or 11000 clears
    // it, while 9000 keeps it.
    if (newPrice && item.itemPrice >= item.originalItemPrice) {
        item.priceReductionReasonCode.clear();
        item.priceReductionReference.clear();
    }
    if (const auto cost = lineOptionalNumber(body, "itemCostPrice"))
        item.itemCost = *cost;
    if (lineHas(body, "productName"))
        item.name = lineText(body, "productName");
    if (lineHas(body, "note")) {
        item.note = lineText(body, "note");
        order_details_figures::record(call.store, order.orderUid, api::OrderHistoryEventTypeENUM::note,
                                      call.user ? call.user->displayName() : QString(),
                                      QStringLiteral("Note of %1: %2").arg(item.name, item.note), call.now());
    }
    // Properties are merged by key: a sent one replaces its namesake and moves to the end, and
    // keys not sent stay as they are. If the body repeats a key, the last one wins.
    for (const auto& p : linePropertiesOf(body)) {
        const auto same = [&](const api::OrderProductLinePropertyResponseSchema& k) { return k.key == p.key; };
        item.properties.erase(std::remove_if(item.properties.begin(), item.properties.end(), same),
                              item.properties.end());
        item.properties.append(p);
    }
    if (const auto quantity = lineOptionalNumber(body, "quantityOrdered"))
        item.quantityOrdered = *quantity;
    if (lineHas(body, "serialnumber"))
        item.serialnumber = lineText(body, "serialnumber");
    if (lineHas(body, "warehouseUid")) {
        item.warehouseUid = lineText(body, "warehouseUid");
        books::nameWarehouse(call.store, item);
    }
    if (lineHas(body, "deliveryUid"))
        item.deliveryUid = lineText(body, "deliveryUid");
    if (lineHas(body, "reservationType"))
        item.reservationType = api::salesReservationTypeENUMFromJson(body.at("reservationType"));
    // The purchase order line the line is reserved on, which then lists it; an empty one ends that
    // reservation.
    const bool wasOnPurchase = item.reservationDetails.purchaseOrder.has_value();
    const QString poItem = lineText(body, "purchaseOrderItemUid");
    // A sent purchase order line decides first. Otherwise the reservation ends when the uid is
    // sent empty, or when a reservation type is sent that is neither of the two purchase order
    // types. A null or missing uid with no new type leaves it standing.
    if (!poItem.isEmpty()) {
        order_figures::reserveOnPurchaseOrderLine(call.store, order, item, poItem);
    } else if (lineHas(body, "purchaseOrderItemUid")
               || (lineHas(body, "reservationType")
                   && item.reservationType != api::SalesReservationTypeENUM::purchaseorder
                   && item.reservationType != api::SalesReservationTypeENUM::purchaseorderConfirmed)) {
        // The release is given the item while it still names its purchase; the reset has to come
        // after it.
        if (wasOnPurchase)
            order_figures::releaseFromPurchase(call.store, order, item);
        item.reservationDetails.purchaseOrder.reset();
    }
    if (lineHas(body, "reservationType") && item.reservationType != api::SalesReservationTypeENUM::purchaseorder
        && item.reservationType != api::SalesReservationTypeENUM::purchaseorderConfirmed) {
        item.reservationDetails.purchaseOrder.reset();
        item.reservationDetails.interStorePurchaseOrder.reset();
    }
    if (const auto sortOrder = lineOptionalNumber(body, "sortOrder"))
        item.sortOrder = *sortOrder;
    // Lines with equal sort orders keep their present order among themselves. Sorting moves the
    // elements, so the item reference taken above may name another line from here on and must not
    // be used again.
    std::stable_sort(order.items.begin(), order.items.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
    return lineKeepAndAnswer(call, order);
}

// Rows are found by purchase order line uid. "quantityAvailable" is what can still be reserved,
// and "reservedFor" maps an order line's uid to the quantity it holds; a reservation moves
// quantity from the first to the second, so both must change together.
const QString kInterStorePurchaseOrderItems = QStringLiteral("interStorePurchaseOrderItems");

// Reserves a line on another store's purchase order line: the line becomes reserved on that
// purchase order and owns the inter-store reservation.
Answer reserveOrderItemFromAnotherStoresPurchaseOrder(Call& call)
{
    OrderResponseSchema order = lineOrder(call);
    OrderItemResponseSchema& item = lineOf(order, call.path(QStringLiteral("orderItemUid")));
    const Json& body = call.body;
    const QString sellerStore = lineText(body, "sellerStoreUid");
    const QString poItemUid = lineText(body, "sellerPurchaseOrderItemUid");
    // A quantity left out becomes 0, which the quantity check further down refuses; there is no
    // default of one piece here.
    const qint64 quantity = lineOptionalNumber(body, "quantity").value_or(0);
    const StandinShop* seller = call.store.shop(sellerStore);
    if (!seller)
        throw Refusal::notFound(refusalText("No store %1", sellerStore));
    if (sellerStore == order.storeUid)
        throw Refusal(422, QStringLiteral("ErrInterStoreReservationSameStore"),
                      refusalText("The purchase order line belongs to the order's own store"));
    const Json* line = call.store.table(kInterStorePurchaseOrderItems).find(poItemUid);
    // The uid alone is not enough: the row must also belong to the store and the purchase order
    // the body names, and a mismatch is answered just like an unknown line.
    if (!line || lineText(*line, "storeUid") != sellerStore
        || lineText(*line, "purchaseOrderUid") != lineText(body, "sellerPurchaseOrderUid"))
        throw Refusal::notFound(refusalText("No purchase order line %1 in store %2", poItemUid, sellerStore));
    if (lineText(*line, "productUid") != item.productUid)
        throw Refusal(422, QStringLiteral("ErrInterStoreReservationProduct"),
                      refusalText("The purchase order line is of another product"));
    // A line reserved on another store's line before gives that back first: the same reservation
    // made twice takes its quantity once. Nothing is kept before every check has passed.
    Table& sellerLines = call.store.table(kInterStorePurchaseOrderItems);
    const std::string reservedKey = item.orderItemUid.toStdString();
    // Work goes on in copies. This one is the target row, and givenBack holds the former row when
    // that is a different one, so a refused quantity leaves the seller's table unchanged.
    Json updated = *line;
    std::optional<std::pair<QString, Json>> givenBack;
    if (const auto& before = item.reservationDetails.interStorePurchaseOrder) {
        const QString beforeUid = before->purchaseOrderItemUid.value_or(QString());
        // On the same purchase order line, giving back and taking again must happen in one copy,
        // or the second put would overwrite the first. With 300 available and 200 held by this
        // line, asking for 200 again goes to 500 and back to 300.
        const bool same = beforeUid == poItemUid;
        const Json* found = same ? &updated : sellerLines.find(beforeUid);
        if (found && found->contains("reservedFor") && found->at("reservedFor").contains(reservedKey)) {
            Json held = *found;
            const qint64 given = held["reservedFor"][reservedKey].get<qint64>();
            held["quantityAvailable"] = lineNumber(held, "quantityAvailable") + given;
            held["reservedFor"].erase(reservedKey);
            if (same)
                updated = held;
            else
                givenBack.emplace(beforeUid, held);
        }
    }
    // Read after the give-back, so a line may raise its own reservation up to what is free plus
    // what it already holds: with 100 free and 200 held, 300 passes and 301 is refused.
    const qint64 available = lineNumber(updated, "quantityAvailable");
    if (quantity <= 0 || quantity > available)
        throw Refusal(422, QStringLiteral("ErrInterStoreReservationQuantity"),
                      refusalText("%1 of %2 can be reserved", quantity, available));
    updated["quantityAvailable"] = available - quantity;
    updated["reservedFor"][reservedKey] = quantity;
    if (givenBack)
        sellerLines.put(givenBack->first, givenBack->second);
    sellerLines.put(poItemUid, updated);

    api::SalesReservationInterStorePurchaseOrderSchema other;
    other.storeUid = seller->store.storeUid;
    other.storeName = seller->store.name;
    other.purchaseOrderUid = lineText(*line, "purchaseOrderUid");
    other.purchaseOrderNumber = lineText(*line, "purchaseNumber");
    other.purchaseOrderItemUid = poItemUid;
    item.reservationType = api::SalesReservationTypeENUM::purchaseorder;
    item.reservationDetails.purchaseOrder.reset();
    item.reservationDetails.interStorePurchaseOrder = other;
    item.serialnumber.clear();
    const auto owner = [](const api::OrderProductLinePropertyResponseSchema& k) {
        return k.key == u"INTER_STORE_RESERVATION";
    };
    // Added when the line has no such property yet, so repeated reservations do not pile up
    // entries. Its uid is built from the line's uid and is therefore the same whenever it is made
    // for that line.
    if (std::none_of(item.properties.begin(), item.properties.end(), owner)) {
        api::OrderProductLinePropertyResponseSchema p;
        p.uid = QStringLiteral("prop-isr-") + item.orderItemUid;
        p.key = QStringLiteral("INTER_STORE_RESERVATION");
        p.value = sellerStore;
        item.properties.append(p);
    }
    return lineKeepAndAnswer(call, order);
}

Answer deleteOrderItem(Call& call)
{
    OrderResponseSchema order = lineOrder(call);
    const QString uid = call.path(QStringLiteral("orderItemUid"));
    // A line reserved on a purchase leaves the purchase order line with it.
    if (const OrderItemResponseSchema& gone = lineOf(order, uid); gone.reservationDetails.purchaseOrder)
        order_figures::releaseFromPurchase(call.store, order, gone, true);
    // One reserved on another store's purchase order line gives its quantity back there.
    if (const auto& other = lineOf(order, uid).reservationDetails.interStorePurchaseOrder) {
        Table& sellerLines = call.store.table(kInterStorePurchaseOrderItems);
        const QString sellerUid = other->purchaseOrderItemUid.value_or(QString());
        if (Json* held = sellerLines.find(sellerUid);
            held && held->contains("reservedFor") && held->at("reservedFor").contains(uid.toStdString())) {
            Json back = *held;
            // Returns exactly what this line held: 100 available and 200 reserved for it become
            // 300, and its entry goes. The check for the entry keeps a line that holds nothing
            // there from adding quantity.
            back["quantityAvailable"] =
                lineNumber(back, "quantityAvailable") + back["reservedFor"][uid.toStdString()].get<qint64>();
            back["reservedFor"].erase(uid.toStdString());
            sellerLines.put(sellerUid, back);
        }
    }
    order.items.erase(std::remove_if(order.items.begin(), order.items.end(),
                                     [&](const OrderItemResponseSchema& i) { return i.orderItemUid == uid; }),
                      order.items.end());
    // Lines that stay on the order lose their links to the deleted one, so an insured product does
    // not go on naming an insurance line that is gone.
    for (OrderItemResponseSchema& item : order.items)
        item.orderLinks.erase(std::remove_if(item.orderLinks.begin(), item.orderLinks.end(),
                                             [&](const api::OrderLinkTypeSchema& l) { return l.orderItemUid == uid; }),
                              item.orderLinks.end());
    // A discount of only this line goes with it.
    for (auto& d : order.discounts)
        d.orderItemUids.removeAll(uid);
    // Whole-order discounts also list their lines by uid, so they too disappear with the last line
    // they cover. A discount on two lines stays for the other one.
    order.discounts.erase(std::remove_if(order.discounts.begin(), order.discounts.end(),
                                         [](const auto& d) { return d.orderItemUids.isEmpty(); }),
                          order.discounts.end());
    return lineKeepAndAnswer(call, order);
}

// Returns a reference into order.discounts, valid until that list changes; throws not found for an
// unknown uid.
api::OrderDiscountResponseSchema& lineDiscountOf(OrderResponseSchema& order, const QString& uid)
{
    for (auto& d : order.discounts)
        if (d.orderDiscountUid == uid)
            return d;
    throw Refusal::notFound(refusalText("No discount %1 on the order", uid));
}

// The six values a discount body may carry onto the discount.
void lineApplyDiscountBody(api::OrderDiscountResponseSchema& d, const Json& body)
{
    // Fields that are missing or null keep their value, so the same function fills a new discount
    // and changes an existing one.
    if (lineHas(body, "type"))
        d.type = api::discountTypeENUMFromJson(body.at("type"));
    if (const auto amount = lineOptionalNumber(body, "amount"))
        d.amount = *amount;
    if (lineHas(body, "origin"))
        d.origin = api::discountOriginENUMFromJson(body.at("origin"));
    if (lineHas(body, "discountCode"))
        d.discountCode = lineText(body, "discountCode");
    if (lineHas(body, "discountReasonCode"))
        d.discountReasonCode = lineText(body, "discountReasonCode");
    if (lineHas(body, "discountReference"))
        d.discountReference = lineText(body, "discountReference");
    // Checks the result and not just what was sent: turning an amount of 15000 into a percentage
    // is refused even though the body holds nothing but the type. The caller's order is still an
    // unsaved copy at this point.
    if (d.amount < 0 || (d.type == api::DiscountTypeENUM::percentage && d.amount > 10000))
        throw Refusal::badRequest(refusalText("amount: 0 or more, a percentage at most 10000"));
}

Answer addDiscountToOrder(Call& call)
{
    OrderResponseSchema order = lineOrder(call);
    // The client's uid of the discount when it sent one: a uid in use is refused and books nothing.
    const QString sentUid = lineText(call.body, "orderDiscountUid");
    for (const auto& held : order.discounts)
        if (!sentUid.isEmpty() && held.orderDiscountUid == sentUid)
            throw Refusal::duplicateUid(sentUid);
    api::OrderDiscountResponseSchema d;
    // Both the origin and a code are needed. In that case the body's amount and line are not used,
    // since codeDiscount supplies the discount.
    const bool campaignCode = lineText(call.body, "origin") == u"CAMPAIGN" && lineHas(call.body, "discountCode");
    if (campaignCode) {
        // A campaign code names its own lines and percentage.
        d = sale_pricing::codeDiscount(call.store, order, lineText(call.body, "discountCode"), call.now());
    } else {
        d.type = api::DiscountTypeENUM::amount;
        d.origin = api::DiscountOriginENUM::manual;
        lineApplyDiscountBody(d, call.body);
    }
    d.orderDiscountUid = sentUid.isEmpty() ? lineNewUid() : sentUid;
    d.createdAt = api::DateTime::fromQDateTime(call.now());
    d.lastModifiedAt = d.createdAt;
    const QString lineUid = lineText(call.body, "orderItemUid");
    if (!campaignCode && !lineUid.isEmpty()) {
        // Called for its refusal alone: a discount must not name a line that is not on the order.
        lineOf(order, lineUid);
        d.orderItemUids = {lineUid};
        d.scope = api::DiscountScopeENUM::specificLine;
    } else if (!campaignCode) {
        // A whole-order discount lists the lines present now. lineRecompute goes by this list and
        // not by the scope, so the scope by itself lowers no line.
        for (const auto& i : order.items)
            d.orderItemUids.append(i.orderItemUid);
        d.scope = api::DiscountScopeENUM::wholeOrder;
    }
    order.discounts.append(d);
    // The discount calls recompute and store directly, without the pricing step of
    // lineKeepAndAnswer, and answer with the discount or nothing instead of the whole order.
    lineRecompute(order);
    call.store.table(order_figures::kOrders).put(order.orderUid, order.toJson());
    return recordAnswer(d, 201);
}

Answer updateOrderDiscount(Call& call)
{
    OrderResponseSchema order = lineOrder(call);
    api::OrderDiscountResponseSchema& d = lineDiscountOf(order, call.path(QStringLiteral("discountUid")));
    lineApplyDiscountBody(d, call.body);
    d.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    // Copied out of the order, so the answer does not depend on a reference into a list that is
    // handed on for recomputing.
    const api::OrderDiscountResponseSchema answer = d;
    lineRecompute(order);
    call.store.table(order_figures::kOrders).put(order.orderUid, order.toJson());
    return recordAnswer(answer);
}

Answer deleteOrderDiscount(Call& call)
{
    OrderResponseSchema order = lineOrder(call);
    const QString uid = call.path(QStringLiteral("discountUid"));
    // Called so that an unknown uid is refused; the erase below would pass over it silently.
    lineDiscountOf(order, uid);
    order.discounts.erase(std::remove_if(order.discounts.begin(), order.discounts.end(),
                                         [&](const auto& d) { return d.orderDiscountUid == uid; }),
                          order.discounts.end());
    lineRecompute(order);
    call.store.table(order_figures::kOrders).put(order.orderUid, order.toJson());
    return emptyAnswer(204);
}

// A sold line's add-ons can be read after the sale too: they go on a new order.
Answer listOrderItemAddOns(Call& call)
{
    OrderResponseSchema order = lineOrderToRead(call);
    const OrderItemResponseSchema& item = lineOf(order, call.path(QStringLiteral("orderItemUid")));
    const QString wanted = call.query().value(QStringLiteral("productLinkType")).value_or(QString());
    api::OrderItemAddonListResponse answer;
    // Add-ons are looked up by the line's product, so two lines of the same product offer the same
    // ones. A product without a row gives an empty list and not an error.
    if (const Json* row = call.store.table(kLineAddons).find(item.productUid)) {
        for (const Json& a : row->value("addons", Json::array())) {
            auto addon = api::OrderItemAddonResponseSchema::fromJson(a);
            // No productLinkType in the query means no filter; otherwise the text must match
            // exactly.
            if (wanted.isEmpty() || lineText(a, "productLinkType") == wanted)
                answer.items.append(addon);
        }
    }
    return recordAnswer(answer);
}

Json* lineDeliveryRow(Call& call, const QString& orderUid)
{
    Json* row = call.store.table(kLineDeliveries).find(call.path(QStringLiteral("deliveryUid")));
    // A delivery that exists but belongs to another order is answered the same way as one that
    // does not exist.
    if (!row || lineText(*row, "orderUid") != orderUid)
        throw Refusal::notFound(refusalText("No such delivery on the order"));
    return row;
}

Answer deleteOrderDelivery(Call& call)
{
    OrderResponseSchema order = lineOrder(call);
    const QString uid = call.path(QStringLiteral("deliveryUid"));
    // The returned row is not needed; the call makes sure the delivery is on this order before its
    // lines are looked at.
    lineDeliveryRow(call, order.orderUid);
    // Refused while a line still names the delivery, which keeps lines from pointing at a removed
    // row. The lines must first be deleted or given another deliveryUid through updateOrderItem.
    for (const auto& item : order.items)
        if (item.deliveryUid == uid)
            throw Refusal::conflict(QStringLiteral("ErrDeliveryHasItems"),
                                    refusalText("Delivery %1 still has lines", uid));
    call.store.table(kLineDeliveries).remove(uid);
    return emptyAnswer(204);
}

} // namespace

// The handlers have internal linkage, so this table of names is how calls reach them.
// listOrderItemAddOns is the one registered as a reading, and it is also the one that stores
// nothing.
void registerOrderLinesArea(Operations& operations)
{
    operations.add(QStringLiteral("createOrderItem"), createOrderItem);
    operations.add(QStringLiteral("updateOrderItem"), updateOrderItem);
    operations.add(QStringLiteral("deleteOrderItem"), deleteOrderItem);
    operations.add(QStringLiteral("addDiscountToOrder"), addDiscountToOrder);
    operations.add(QStringLiteral("updateOrderDiscount"), updateOrderDiscount);
    operations.add(QStringLiteral("deleteOrderDiscount"), deleteOrderDiscount);
    operations.addReading(QStringLiteral("listOrderItemAddOns"), listOrderItemAddOns);
    operations.add(QStringLiteral("deleteOrderDelivery"), deleteOrderDelivery);
    operations.add(QStringLiteral("reserveOrderItemFromAnotherStoresPurchaseOrder"),
                   reserveOrderItemFromAnotherStoresPurchaseOrder);
}

// Opens the same computation to other areas. It changes the order passed in but neither runs the
// pricing step nor stores the order, so both are left to the caller.
void order_figures::recomputeOrderLines(OrderResponseSchema& order) { lineRecompute(order); }

} // namespace tallyra::standin
