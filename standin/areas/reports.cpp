/*
 * Counts sales into turnover reports and renders till and cash reports as PDFs. The sales come
 * from two sources, the orders table and a history that is computed anew on each request from a
 * few seeded settings; countedOrders joins them so that a sale found in both counts once. Turnover
 * handlers then follow one path: askOf reads the period, countedLines picks the order lines,
 * SoldFigures adds them up per row and for the total. The PDF handlers use the same orders by way
 * of their settlements. Amounts are in minor units, while quantities on order lines and
 * percentages are in hundredths.
 */
#include "standin/areas/reports.h"
#include "standin/money.h"

#include <QDate>
#include <QSet>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "standin/answer.h"
#include "standin/areas/areas.h"
#include "standin/areas/books.h"
#include "standin/areas/orders.h"
#include "standin/areas/tills.h"
#include "standin/call.h"
#include "standin/pdf.h"
#include "standin/store.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "tallyra_api/gen/TurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponseProductGroup.h"

// Turnover reports by store, day, seller, product group, product and order, counted from the
// orders the stand-in holds and a seeded history of settled sales; the X/Z report of a till and
// the cash control report of a store as PDFs.
namespace tallyra::standin {

const QString report_figures::kReportProductGroups = QStringLiteral("reportProductGroups");
const QString report_figures::kReportProducts = QStringLiteral("reportProducts");
// Holds one row, "settings", whose "days" says how far back the history reaches. Without the row
// there is no history.
const QString report_figures::kReportHistory = QStringLiteral("reportHistory");

namespace {

using api::OrderResponseSchema;
using report_figures::kReportHistory;
using report_figures::kReportProductGroups;
using report_figures::kReportProducts;

// Lines whose product has no group are counted under this one.
const QString kNoProductGroup = QStringLiteral("no-product-group");

// Days and wall clocks are the tenant's.
QTimeZone reportZone(const StandinStore& store)
{
    const QTimeZone zone(store.tenant.timezone.toUtf8());
    // An unknown or empty zone name falls back to the machine's zone, and day boundaries then
    // depend on where the program runs.
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QString reportText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

qint64 reportInteger(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// The VAT of an amount that includes 25 %: a fifth, rounded half up.
qint64 vatOfGross(qint64 gross) { return (gross * 2 + 5) / 10; }

// Revenue over the turnover without VAT, in hundredths of a percent, halves away from zero.
qint64 revenuePercentOf(qint64 revenue, qint64 net)
{
    // Without turnover there is no ratio, and a division by zero must be avoided. Otherwise 2500
    // over 10000 gives 2500, which reads as 25.00 %.
    if (net == 0)
        return 0;
    return money::timesOverRounded(revenue, 10000, net);
}

// ---- the seeded history ----

// A fixed mix of small integers (the same on every run and machine).
quint32 mixOf(quint32 a, quint32 b, quint32 c = 0)
{
    quint32 h = 2166136261u;
    for (quint32 v : {a, b, c}) {
        h ^= v;
        h *= 16777619u;
        h ^= h >> 13;
    }
    return h;
}

QDateTime localAt(const QDate& day, const QTime& time, const QTimeZone& zone)
{
    return QDateTime(day, time, zone).toUTC();
}

api::DateTime wireTime(const QDateTime& t) { return api::DateTime::fromQDateTime(t.toUTC()); }

// Quantity counts whole pieces and unitPrice includes VAT; discount is for the whole line. With 2
// pieces at 10000, a discount of 2000 and a cost of 5000 each, the total is 18000, the VAT 3600,
// the cost 10000 and the gross profit 4400, which is 3056, or 30.56 %, of the 14400 without VAT.
api::OrderItemResponseSchema lineOf(const Json& product, const QString& orderUid, int index, qint64 quantity,
                                    qint64 unitPrice, qint64 discount, const StandinUser& seller,
                                    const api::DateTime& at)
{
    api::OrderItemResponseSchema i;
    i.orderItemUid = QStringLiteral("%1-line-%2").arg(orderUid).arg(index + 1);
    i.createdAt = at;
    i.lastModifiedAt = at;
    i.name = reportText(product, "name");
    i.sku = reportText(product, "sku");
    i.productUid = reportText(product, "productUid");
    i.productGroupUid = reportText(product, "productGroupUid");
    i.sortOrder = index;
    // Order lines keep hundredths of a piece, so 2 pieces are stored as 200; SoldFigures::add
    // divides by 100 again.
    i.quantityOrdered = quantity * 100;
    i.quantityDelivered = quantity * 100;
    i.itemPrice = unitPrice;
    i.originalItemPrice = unitPrice;
    i.itemCost = reportInteger(product, "cost");
    i.totalCost = i.itemCost * quantity;
    i.totalPrice = unitPrice * quantity - discount;
    i.totalVatAmount = vatOfGross(i.totalPrice);
    i.itemVatAmount = vatOfGross(unitPrice);
    i.totalDiscountAmount = discount;
    // The per-piece figures and the discount percentage are cut, not rounded, and are 0 where
    // there is nothing to divide by. The line totals are the exact ones.
    i.itemDiscountAmount = quantity ? discount / quantity : 0;
    i.itemDiscountPercentage = unitPrice * quantity != 0 ? discount * 10000 / (unitPrice * quantity) : 0;
    i.totalGrossProfitAmount = i.totalPrice - i.totalVatAmount - i.totalCost;
    i.itemGrossProfitAmount = quantity ? i.totalGrossProfitAmount / quantity : 0;
    i.itemGrossProfitPercentage = revenuePercentOf(i.totalGrossProfitAmount, i.totalPrice - i.totalVatAmount);
    i.tenantUserUid = seller.tenantUserUid;
    i.tenantUserDisplayName = seller.displayName();
    return i;
}

// A settled order as the backend keeps it, with one settlement of the whole amount.
OrderResponseSchema settledOrder(const StandinStore& store, const QString& orderUid, const QString& orderNumber,
                                 const StandinShop& shop, const QString& tillUid, const StandinUser& seller,
                                 const QDateTime& createdAt, const std::optional<QDateTime>& settledAt,
                                 QList<api::OrderItemResponseSchema> items, bool invoice,
                                 const std::optional<QDateTime>& dueDate, const QString& customerUid)
{
    // With settledAt the result is a complete order with one settlement over its total; without
    // it, an open order with no settlement. Such an open order counts in reports on the ordered
    // basis but not in those on the settled basis.
    OrderResponseSchema o;
    o.orderUid = orderUid;
    o.orderNumber = orderNumber;
    o.createdAt = wireTime(createdAt);
    o.orderDate = o.createdAt;
    o.deliveryDate = o.createdAt;
    o.lastModifiedAt = wireTime(settledAt.value_or(createdAt));
    o.lastModifiedBy = seller.displayName();
    o.storeUid = shop.store.storeUid;
    o.storeName = shop.store.name;
    o.systemOrigin = QStringLiteral("POS");
    o.tillUid = tillUid;
    o.tenantUserUid = seller.tenantUserUid;
    o.tenantUserDisplayName = seller.displayName();
    o.type = api::OrderTypeENUM::order;
    o.items = std::move(items);
    qint64 total = 0;
    qint64 vat = 0;
    // The totals are summed from the lines, so the lines have to be in place first; the settlement
    // below takes the same total.
    for (const auto& i : o.items) {
        total += i.totalPrice;
        vat += i.totalVatAmount;
    }
    o.orderTotals.grandTotal = total;
    o.orderTotals.totalVat = vat;
    if (!customerUid.isEmpty()) {
        // The cast is used for a lookup alone and changes nothing. If the customer is unknown, the
        // order stays without a customer uid and address.
        if (const Json* row = const_cast<StandinStore&>(store).table(QStringLiteral("customers")).find(customerUid)) {
            const auto c = api::CustomerResponseSchema::fromJson(*row);
            o.customerUid = customerUid;
            o.customerAddress.firstname = c.firstname;
            o.customerAddress.lastname = c.lastname;
            o.customerAddress.companyName = c.companyName;
            o.customerAddress.address = c.address;
            o.customerAddress.postalCode = c.postalCode;
            o.customerAddress.city = c.city;
            o.customerAddress.countryCode = c.countryCode;
            o.customerAddress.displayName = c.displayName;
        }
    }
    // Leaves before the settlement is built, with the delivery state as the schema presets it.
    if (!settledAt) {
        o.orderState = api::OrderOrderStateENUM::open;
        o.settleState = api::OrderSettleStateENUM::notStarted;
        return o;
    }
    o.orderState = api::OrderOrderStateENUM::complete;
    o.settleState = api::OrderSettleStateENUM::complete;
    o.deliveryState = api::OrderDeliveryStateENUM::complete;
    o.settledAt = wireTime(*settledAt);
    api::SettlementResponseSchema s;
    // Derived from the order's uid, so a history sale that is generated again has the same
    // settlement uid.
    s.settlementUid = orderUid + QStringLiteral("-settlement");
    s.amount = total;
    s.paymentAmount = total;
    s.paymentCount = 1;
    s.createdAt = *o.settledAt;
    s.lastModifiedAt = *o.settledAt;
    s.settledAt = o.settledAt;
    s.settlementCode = invoice ? QStringLiteral("INVOICE") : QStringLiteral("CASH");
    s.settlementName = invoice ? QStringLiteral("Faktura") : QStringLiteral("Kontant");
    s.state = api::SettlementStateENUM::complete;
    s.storeUid = o.storeUid;
    s.storeName = o.storeName;
    s.tillUid = tillUid;
    s.tenantUserUid = seller.tenantUserUid;
    s.tenantUserDisplayName = seller.displayName();
    // The due date travels as a parameter of the settlement. An invoice without one gets no such
    // parameter, and for cash a due date is ignored.
    if (invoice && dueDate) {
        api::SettlementParameterResponseSchema p;
        p.key = QStringLiteral("DUE_DATE");
        p.name = QStringLiteral("Forfallsdato");
        p.type = api::TenantPaymentMethodParameterTypeENUM::date;
        p.value = QString::fromStdString(wireTime(*dueDate).toIsoString());
        s.parameters.append(p);
    }
    o.settlements.append(s);
    return o;
}

// Looks in the tables directly, as the store is const here; a table that does not exist yet gives
// an empty list.
QList<Json> tableRecords(const StandinStore& store, const QString& name)
{
    QList<Json> out;
    const auto it = store.tables.find(name);
    if (it == store.tables.end())
        return out;
    for (const auto& [uid, row] : it.value().rows())
        out.append(row);
    return out;
}

// The pointer goes into the store's table and is null for an unknown product or a missing table.
const Json* productRecord(const StandinStore& store, const QString& productUid)
{
    const auto it = store.tables.find(kReportProducts);
    return it == store.tables.end() ? nullptr : it.value().find(productUid);
}

int historyDays(const StandinStore& store)
{
    const auto it = store.tables.find(kReportHistory);
    const Json* settings = it == store.tables.end() ? nullptr : it.value().find(QStringLiteral("settings"));
    // Limited to 0 to 366 days, which also bounds the work, as the history is generated again for
    // each report.
    return settings ? int(std::clamp<qint64>(reportInteger(*settings, "days"), 0, 366)) : 0;
}

// The sellers of a store: its users other than support accounts.
QList<const StandinUser*> sellersOf(const StandinStore& store, const QString& storeUid)
{
    QList<const StandinUser*> out;
    for (const StandinUser& u : store.users)
        if (u.hasStore(storeUid) && u.accountType != u"SUPPORT")
            out.append(&u);
    return out;
}

QString firstTillOf(const StandinStore& store, const QString& storeUid)
{
    for (const StandinTill& t : store.tills)
        if (t.storeUid == storeUid)
            return t.till.tillUid;
    return {};
}

} // namespace

namespace {

// Every sale of the seeded history as the seed made it, settled on its receipt, in order.
void eachHistorySale(const StandinStore& store, const QDateTime& now,
                     const std::function<void(OrderResponseSchema&, const api::ReceiptResponseSchema&)>& sale)
{
    // For the same store data and the same local day of now, each run hands out the same sales in
    // the same order: oldest day first, then by store, then by time of day.
    const int days = historyDays(store);
    const QList<Json> products = tableRecords(store, kReportProducts);
    if (days == 0 || products.isEmpty())
        return;
    const QTimeZone zone = reportZone(store);
    const QDate today = now.toTimeZone(zone).date();
    int number = 90001;
    // Runs from the oldest day to yesterday: with 3 days it covers three, two and one day ago, and
    // today has no seeded sales.
    for (int daysAgo = days; daysAgo >= 1; --daysAgo) {
        const QDate day = today.addDays(-daysAgo);
        for (int s = 0; s < store.stores.size(); ++s) {
            const StandinShop& shop = store.stores[s];
            const QList<const StandinUser*> sellers = sellersOf(store, shop.store.storeUid);
            const QString till = firstTillOf(store, shop.store.storeUid);
            // A store without a seller or a till gets no sales; its place in the list still feeds
            // the mix of the others, so they stay as they were.
            if (sellers.isEmpty() || till.isEmpty())
                continue;
            // One to three sales per store and day. The number m below then decides the details of
            // one sale, with different bits of it used for seller, minute, line count and
            // quantities.
            const int sales = 1 + int(mixOf(quint32(daysAgo), quint32(s)) % 3);
            for (int k = 0; k < sales; ++k) {
                const quint32 m = mixOf(quint32(daysAgo), quint32(s), quint32(k + 1));
                const StandinUser& seller = *sellers[int(m % quint32(sellers.size()))];
                // The sales start in the hours of 10, 13 and 16 local time, at minute 0 to 49. The
                // settlement 240 seconds later thus still falls on the same day.
                const QDateTime created = localAt(day, QTime(10 + 3 * k, int((m >> 8) % 50)), zone);
                const QDateTime settled = created.addSecs(240);
                // Made from store, date and place in the day. historyOrder recognizes its orders
                // by the "history-" prefix, so both must change together.
                const QString uid = QStringLiteral("history-%1-%2-%3")
                                        .arg(shop.store.storeUid)
                                        .arg(day.toString(Qt::ISODate))
                                        .arg(k + 1);
                QList<api::OrderItemResponseSchema> items;
                const int lines = 1 + int((m >> 4) % 2);
                for (int l = 0; l < lines; ++l) {
                    const Json& product = products[int(mixOf(m, quint32(l)) % quint32(products.size()))];
                    const qint64 quantity = 1 + qint64((m >> (12 + l)) % 2);
                    const qint64 price = reportInteger(product, "price");
                    // Every fourth line has a tenth off.
                    const qint64 discount = (mixOf(m, quint32(l), 7) % 4 == 0) ? price * quantity / 10 : 0;
                    items.append(lineOf(product, uid, l, quantity, price, discount, seller, wireTime(created)));
                }
                const bool invoice = m % 7 == 0;
                const QString customer = invoice ? QStringLiteral("cust-demo-1") : QString();
                // The first sale has sequence 1, which gives order number 90001 and receipt number
                // 600001; both run on together through all days and stores.
                const int sequence = number++ - 90000;
                OrderResponseSchema order =
                    settledOrder(store, uid, QString::number(90000 + sequence), shop, till, seller, created, settled,
                                 std::move(items), invoice, settled.addDays(14), customer);
                const api::ReceiptResponseSchema receipt = books::settledSale(
                    order, QStringLiteral("receipt-") + uid, QString::number(600000 + sequence), settled);
                // The callback gets the order by a mutable reference and may move it away, which
                // historyOrders does. So the receipt is made before this call, and the order is
                // not used after it.
                sale(order, receipt);
            }
        }
    }
}

} // namespace

QList<OrderResponseSchema> report_figures::historyOrders(const StandinStore& store, const QDateTime& now)
{
    QList<OrderResponseSchema> out;
    // A settled sale of the history that an operation changed is in the orders table from then on.
    const auto changed = store.tables.find(order_figures::kOrders);
    // The row in the orders table replaces the generated sale. Leaving the generated one out here
    // is what keeps countedOrders, which adds the table's rows, from counting the sale twice.
    eachHistorySale(store, now, [&](OrderResponseSchema& order, const api::ReceiptResponseSchema&) {
        if (changed == store.tables.end() || !changed->contains(order.orderUid))
            out.append(std::move(order));
    });
    return out;
}

QList<api::ReceiptResponseSchema> report_figures::historyReceipts(const StandinStore& store, const QDateTime& now)
{
    QList<api::ReceiptResponseSchema> out;
    // Unlike historyOrders, this does not leave out sales that were changed later: the receipt of
    // the original sale is still returned.
    eachHistorySale(store, now, [&](OrderResponseSchema&, const api::ReceiptResponseSchema& receipt) {
        if (!receipt.orderReceiptUid.isEmpty())
            out.append(receipt);
    });
    return out;
}

std::optional<OrderResponseSchema> report_figures::historyOrder(const StandinStore& store, const QString& orderUid,
                                                                const QDateTime& now)
{
    // The prefix test spares generating the whole history for uids that cannot be in it. A history
    // sale that now lives in the orders table is not found here either, because historyOrders
    // leaves it out.
    if (!orderUid.startsWith(u"history-"))
        return std::nullopt;
    for (const auto& o : historyOrders(store, now))
        if (o.orderUid == orderUid)
            return o;
    return std::nullopt;
}

// Throws std::invalid_argument for an unknown store, seller or product, in each case before the
// order is put into the table. Returns the new order's uid.
QString report_figures::addSale(StandinStore& store, const SoldSale& sale)
{
    const StandinShop* shop = store.shop(sale.storeUid);
    const StandinUser* seller = store.userByUid(sale.tenantUserUid);
    if (!shop || !seller)
        throw std::invalid_argument("addSale: unknown store or seller");
    Table& orders = store.table(order_figures::kOrders);
    const QString uid = QStringLiteral("sale-%1").arg(orders.size() + 1);
    // The starting value is the floor for new numbers: in an empty table the first sale gets
    // 100001. A row whose number is not numeric reads as 0 and has no influence.
    qint64 highest = 100000;
    for (const auto& [rowUid, row] : orders.rows())
        highest = std::max(highest, reportText(row, "orderNumber").toLongLong());
    QList<api::OrderItemResponseSchema> items;
    for (int l = 0; l < sale.lines.size(); ++l) {
        const SoldLine& line = sale.lines[l];
        const Json* product = productRecord(store, line.productUid);
        if (!product)
            throw std::invalid_argument("addSale: unknown product");
        // A line without a unit price of its own is sold at the product's price.
        items.append(lineOf(*product, uid, l, line.quantity, line.unitPrice.value_or(reportInteger(*product, "price")),
                            line.discount, *seller, wireTime(sale.createdAt)));
    }
    const QString till = sale.tillUid.isEmpty() ? firstTillOf(store, sale.storeUid) : sale.tillUid;
    const OrderResponseSchema o =
        settledOrder(store, uid, QString::number(highest + 1), *shop, till, *seller, sale.createdAt, sale.settledAt,
                     std::move(items), sale.invoice, sale.dueDate, sale.customerUid);
    orders.put(uid, o.toJson());
    return uid;
}

namespace {

// ---- counting ----

struct SoldFigures {
    qint64 turnover = 0;
    qint64 vat = 0;
    qint64 cost = 0;
    qint64 discount = 0;
    qint64 pieces = 0;
    // A set, because an order is added once for each of its lines: three lines of one order make
    // one order.
    QSet<QString> orders;

    void add(const api::OrderItemResponseSchema& line, const QString& orderUid)
    {
        turnover = money::sum(turnover, line.totalPrice);
        vat = money::sum(vat, line.totalVatAmount);
        cost = money::sum(cost, line.totalCost);
        discount = money::sum(discount, line.totalDiscountAmount);
        // Back from hundredths to whole pieces, with the rest cut per line: 250 counts as 2.
        pieces = money::sum(pieces, line.quantityOrdered / 100);
        orders.insert(orderUid);
    }
    // Turnover less VAT less cost: 18000 - 3600 - 10000 = 4400. The percentage relates this to the
    // 14400 without VAT.
    qint64 revenue() const { return money::difference(money::difference(turnover, vat), cost); }
    qint64 revenuePercent() const { return revenuePercentOf(revenue(), money::difference(turnover, vat)); }
};

// Points into the list of orders that countedLines was given. That list must be kept in a
// variable, unchanged, while these are in use; a temporary would leave the pointers dangling.
struct CountedLine {
    const OrderResponseSchema* order;
    const api::OrderItemResponseSchema* line;
};

// The period and the filters of a report. Both ends are instants in UTC and both are included; an
// empty tenantUserUid means all sellers.
struct ReportAsk {
    QDateTime from;
    QDateTime to;
    bool ordered = false;
    QString tenantUserUid;
};

// The moment an order counts at: its settlement for settled sales, its creation for order intake.
std::optional<QDateTime> countedAt(const OrderResponseSchema& o, bool ordered)
{
    // On the ordered basis an order counts from its creation, settled or not, unless it is
    // canceled. An empty result means that the order does not count at all.
    if (ordered) {
        if (o.orderState == api::OrderOrderStateENUM::canceled)
            return std::nullopt;
        return o.createdAt.toQDateTime().toUTC();
    }
    if (o.settleState != api::OrderSettleStateENUM::complete)
        return std::nullopt;
    if (o.settledAt)
        return o.settledAt->toQDateTime().toUTC();
    // An order marked as settled but without a date of its own takes the creation time of its
    // latest complete settlement; with no such settlement it is not counted.
    std::optional<QDateTime> latest;
    for (const auto& s : o.settlements)
        if (s.state == api::SettlementStateENUM::complete && (!latest || s.createdAt.toQDateTime() > *latest))
            latest = s.createdAt.toQDateTime().toUTC();
    return latest;
}

// A date-time of a report body. With wallClock, a time marked "Z" is the local wall-clock reading
// written as UTC (what the client sends for most levels); otherwise it is the instant it says.
QDateTime askedTime(const Json& body, const char* key, bool wallClock, const QTimeZone& zone)
{
    const QString text = reportText(body, key);
    const auto parsed = api::DateTime::parse(text.toStdString());
    if (!parsed)
        throw Refusal::badRequest(refusalText("%1: expected a date-time", QLatin1String(key)));
    // In a zone two hours ahead of UTC, 10:00 marked "Z" means 10:00 on the local clock and
    // becomes 08:00 UTC. A time with an explicit offset is left as the instant it names.
    if (wallClock && parsed->isUtc())
        return wallClockReadingIn(*parsed, zone);
    return parsed->toQDateTime().toUTC();
}

ReportAsk askOf(const Call& call, const Json& body, bool wallClock)
{
    const QTimeZone zone = reportZone(call.store);
    ReportAsk ask;
    ask.from = askedTime(body, "fromDateTime", wallClock, zone);
    ask.to = askedTime(body, "toDateTime", wallClock, zone);
    // Any other value, and none at all, means the settled basis. The order of the two dates is not
    // checked: with from after to, no line matches and the report is empty.
    ask.ordered = reportText(body, "reportBasis") == u"ordered";
    ask.tenantUserUid = reportText(body, "tenantUserUid");
    return ask;
}

// Only a user with a role in the store sees its figures.
void requireStoreRole(const Call& call, const QString& storeUid)
{
    // Existence is tested before the role, so an unknown store answers "not found". Once this has
    // passed, looking up the shop by the same uid gives a pointer that is not null, which the PDF
    // handlers rely on.
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    if (call.user && !call.user->hasStore(storeUid))
        throw Refusal::forbidden(refusalText("You have no role in the store %1", storeUid));
}

// Every order the reports read: the orders table and the seeded history.
QList<OrderResponseSchema> countedOrders(Call& call)
{
    QList<OrderResponseSchema> out = report_figures::historyOrders(call.store, call.now());
    for (const auto& [uid, row] : call.store.table(order_figures::kOrders).rows())
        if (!order_figures::isDemoOrder(call.store, uid))
            out.append(OrderResponseSchema::fromJson(row));
    // The reports that list things "in the order first seen" get their order from this sort by
    // creation time. Being stable, it keeps generated sales ahead of table rows of the same
    // moment.
    std::stable_sort(out.begin(), out.end(), [](const OrderResponseSchema& a, const OrderResponseSchema& b) {
        return a.createdAt < b.createdAt;
    });
    return out;
}

// Goes from whole orders to their lines. The filters test the order, so either all of its lines
// are taken or none. An empty storeUid takes the orders of all stores, and the caller then has to
// check which of them the user may see.
QList<CountedLine> countedLines(const QList<OrderResponseSchema>& orders, const ReportAsk& ask,
                                const QString& storeUid = {})
{
    QList<CountedLine> out;
    for (const OrderResponseSchema& o : orders) {
        if (!storeUid.isEmpty() && o.storeUid != storeUid)
            continue;
        if (!ask.tenantUserUid.isEmpty() && o.tenantUserUid != ask.tenantUserUid)
            continue;
        const auto at = countedAt(o, ask.ordered);
        // Both ends are included: an order counted exactly at from or at to is in the report.
        if (!at || *at < ask.from || *at > ask.to)
            continue;
        for (const auto& line : o.items)
            out.append({&o, &line});
    }
    return out;
}

// A text of a report in the language the request asks for.
QString inAskedLanguage(const Call& call, const RefusalText& text)
{
    return text.inLanguageOf(call.request.header("accept-language"));
}

// A copy of the product groups with their parent links. The tree is not stored as such: each
// question about it is answered by following parentUid upwards.
struct GroupTree {
    QMap<QString, Json> groups;
    // The row of the lines whose product has no group, in the request's language.
    QString noGroupName;

    explicit GroupTree(const StandinStore& store, QString noGroupName = {}) : noGroupName(std::move(noGroupName))
    {
        for (const Json& g : tableRecords(store, kReportProductGroups))
            groups.insert(reportText(g, "productGroupUid"), g);
    }
    QString groupOf(const api::OrderItemResponseSchema& line) const
    {
        // A group uid that is not among the known groups is treated like none at all, so its
        // turnover shows up under the common row instead of being lost.
        return groups.contains(line.productGroupUid) ? line.productGroupUid : kNoProductGroup;
    }
    QString parentOf(const QString& uid) const
    {
        // Empty for a root group and for an unknown uid alike, which is why climbing ends in both
        // cases.
        return groups.contains(uid) ? reportText(groups[uid], "parentUid") : QString();
    }
    QString nameOf(const QString& uid) const
    {
        return groups.contains(uid) ? reportText(groups[uid], "name") : noGroupName;
    }
    bool hasChildren(const QString& uid) const
    {
        for (const Json& g : groups)
            if (reportText(g, "parentUid") == uid)
                return true;
        return false;
    }
    // The child of parent (empty: the root) on the way up from uid; empty when uid is not below it.
    QString childOnPath(QString uid, const QString& parent) const
    {
        // With C below B below A, the child of A on the way from C is B, and with an empty parent
        // the result is A. The guard ends the climb after 64 steps, in case the parent links form
        // a circle.
        for (int guard = 0; guard < 64 && !uid.isEmpty(); ++guard) {
            const QString up = parentOf(uid);
            if (up == parent)
                return uid;
            uid = up;
        }
        return {};
    }
    bool isWithin(const QString& uid, const QString& ancestor) const
    {
        // A group lies within itself, which childOnPath alone would not say.
        return uid == ancestor || !childOnPath(uid, ancestor).isEmpty();
    }
};

// Written as a template because the response types share these field names. The order count of the
// total is not the sum over rows: an order with lines in two groups is one order here.
template <class Total>
void fillTotal(Total& t, const SoldFigures& f)
{
    t.costAmount = f.cost;
    t.count = f.pieces;
    t.discountAmount = f.discount;
    t.revenueAmount = f.revenue();
    t.revenuePercent = f.revenuePercent();
    t.turnoverAmount = f.turnover;
    t.orderCount = f.orders.size();
}

template <class Row>
void fillRow(Row& r, const SoldFigures& f)
{
    r.costAmount = f.cost;
    r.count = f.pieces;
    r.discountAmount = f.discount;
    r.revenueAmount = f.revenue();
    r.revenuePercent = f.revenuePercent();
    r.turnoverAmount = f.turnover;
}

Answer getTurnoverReportForStores(Call& call)
{
    const ReportAsk ask = askOf(call, call.body, true);
    // The stores named in the request; if none is named, all stores the user has a role in are
    // reported.
    QSet<QString> only;
    if (const auto it = call.body.find("storeUids"); it != call.body.end() && it->is_array())
        for (const Json& uid : *it)
            if (uid.is_string())
                only.insert(QString::fromStdString(uid.get<std::string>()));
    // A store named outright without a role in it refuses the whole report, whereas stores that
    // were not named are passed over quietly in the loop below.
    for (const QString& uid : only)
        requireStoreRole(call, uid);
    const QList<OrderResponseSchema> orders = countedOrders(call);
    const QList<CountedLine> all = countedLines(orders, ask);
    api::StoreTurnoverResponse answer;
    SoldFigures total;
    std::map<QString, SoldFigures> byDay;
    for (const StandinShop& shop : call.store.stores) {
        const QString& uid = shop.store.storeUid;
        // The lines gathered above cover all stores, so this test decides what the user sees. The
        // total and the days are fed below it and contain no other stores.
        if ((!only.isEmpty() && !only.contains(uid)) || (call.user && !call.user->hasStore(uid)))
            continue;
        SoldFigures f;
        for (const CountedLine& l : all) {
            if (l.order->storeUid != uid)
                continue;
            f.add(*l.line, l.order->orderUid);
            total.add(*l.line, l.order->orderUid);
            // The day is that of the tenant's zone: 22:30 UTC is already the next day two hours
            // ahead. The result of countedAt has a value here, as countedLines dropped the orders
            // without one.
            const QDate day = countedAt(*l.order, ask.ordered)->toTimeZone(reportZone(call.store)).date();
            byDay[day.toString(Qt::ISODate)].add(*l.line, l.order->orderUid);
        }
        if (f.orders.isEmpty())
            continue;
        api::StoreReportTurnoverItemSchema row;
        fillRow(row, f);
        row.name = shop.store.name;
        row.storeUid = uid;
        answer.stores.append(row);
    }
    // The keys are year-month-day texts, so the map's order of text is the order of time. Days
    // without sales have no row.
    for (const auto& [day, f] : byDay) {
        api::StoreReportTurnoverDateSchema row;
        fillRow(row, f);
        row.date = day;
        answer.dates.append(row);
    }
    fillTotal(answer.total, total);
    return recordAnswer(answer);
}

Answer getTurnoverReportForUsers(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    requireStoreRole(call, storeUid);
    ReportAsk ask = askOf(call, call.body, true);
    // The report ranks all sellers of the store, so a seller named in the request must not narrow
    // it.
    ask.tenantUserUid.clear();
    const QList<OrderResponseSchema> orders = countedOrders(call);
    QMap<QString, SoldFigures> bySeller;
    for (const CountedLine& l : countedLines(orders, ask, storeUid))
        bySeller[l.order->tenantUserUid].add(*l.line, l.order->orderUid);
    api::TenantUserReportTurnoverResponse answer;
    for (auto it = bySeller.begin(); it != bySeller.end(); ++it) {
        const SoldFigures& f = it.value();
        api::TenantUserReportTurnoverSchema row;
        row.costAmount = f.cost;
        // In hundredths of an order, as the backend sends it.
        row.orderCount = qint64(f.orders.size()) * 100;
        row.discountAmount = f.discount;
        row.revenueAmount = f.revenue();
        row.revenuePercent = f.revenuePercent();
        row.turnoverAmount = f.turnover;
        row.vatAmount = f.vat;
        row.tenantUserUid = it.key();
        // A seller who is no longer a user keeps the row and its figures, but without a name.
        if (const StandinUser* u = call.store.userByUid(it.key())) {
            row.firstName = u->firstname;
            row.lastName = u->lastname;
            row.displayName = u->displayName();
        }
        answer.items.append(row);
    }
    std::stable_sort(answer.items.begin(), answer.items.end(),
                     [](const auto& a, const auto& b) { return a.turnoverAmount > b.turnoverAmount; });
    // Positions start at 1 and can be given just after the sort by turnover. Sellers with equal
    // turnover still get different positions, in the order of their uids.
    for (qsizetype i = 0; i < answer.items.size(); ++i)
        answer.items[i].position = i + 1;
    return recordAnswer(answer);
}

// The groups directly below parent (empty: the root groups), each with the lines of its subtree.
api::TurnoverResponseProductGroup groupsBelow(Call& call, const ReportAsk& ask, const QString& parent)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    requireStoreRole(call, storeUid);
    const GroupTree tree(call.store, inAskedLanguage(call, refusalText("Without product group")));
    const QList<OrderResponseSchema> orders = countedOrders(call);
    std::map<QString, SoldFigures> byGroup;
    QList<QString> seen;
    SoldFigures total;
    for (const CountedLine& l : countedLines(orders, ask, storeUid)) {
        const QString group = tree.groupOf(*l.line);
        const bool root = parent.isEmpty();
        if (!root && !tree.isWithin(group, parent))
            continue;
        // The total is the parent's own; a line booked on the parent itself has no row below it.
        total.add(*l.line, l.order->orderUid);
        // Decides under which row a line counts. With A, B and C each below the one before and A
        // as parent, a line in C or B counts under B, and a line in A itself under none. Lines
        // without a group have a row at the root alone.
        const QString child = group == kNoProductGroup ? (root ? group : QString())
            : group == parent                          ? QString()
                                                       : tree.childOnPath(group, parent);
        if (child.isEmpty())
            continue;
        if (!byGroup.count(child))
            seen.append(child);
        byGroup[child].add(*l.line, l.order->orderUid);
    }
    // Sorted by the names as shown, after the locale; the map is ordered by uid and serves just
    // for adding up.
    std::sort(seen.begin(), seen.end(), [&](const QString& a, const QString& b) {
        return tree.nameOf(a).localeAwareCompare(tree.nameOf(b)) < 0;
    });
    api::TurnoverResponseProductGroup answer;
    for (const QString& uid : seen) {
        api::ReportTurnoverProductGroupResponseSchema row;
        fillRow(row, byGroup[uid]);
        row.productGroupUid = uid;
        row.text = tree.nameOf(uid);
        // Tells the client whether a request for the groups below this one would find any.
        row.hasChildren = tree.hasChildren(uid);
        answer.items.append(row);
    }
    fillTotal(answer.total, total);
    return answer;
}

Answer getTurnoverReportForRootProductGroups(Call& call)
{
    return recordAnswer(groupsBelow(call, askOf(call, call.body, true), {}));
}

// This request's dates are true UTC, and its body is not part of the operation's description.
Answer getTurnoverReportForProductGroup(Call& call)
{
    Json body;
    try {
        // The raw request body is parsed here, so broken JSON has to be turned into a refusal at
        // this point as well. The dates are then read with wallClock off, so a "Z" time is taken
        // as true UTC.
        body = Json::parse(call.request.body.toStdString());
    } catch (const Json::exception&) {
        throw Refusal::badRequest(refusalText("Expected a JSON body with fromDateTime and toDateTime"));
    }
    if (!body.is_object())
        throw Refusal::badRequest(refusalText("Expected a JSON object"));
    const QString group = call.path(QStringLiteral("productGroupUid"));
    return recordAnswer(groupsBelow(call, askOf(call, body, false), group));
}

// Rows of the lines below a group, keyed and named by the given functions, in the order first seen.
template <class KeyOf, class TextOf>
api::TurnoverResponse itemsOf(Call& call, const std::function<bool(const CountedLine&)>& take, KeyOf keyOf,
                              TextOf textOf)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    requireStoreRole(call, storeUid);
    const ReportAsk ask = askOf(call, call.body, true);
    const QList<OrderResponseSchema> orders = countedOrders(call);
    QList<QString> keys;
    QMap<QString, SoldFigures> byKey;
    QMap<QString, QString> texts;
    SoldFigures total;
    // Lines that take turns down count neither in a row nor in the total, so here the total covers
    // the same lines as the rows.
    for (const CountedLine& l : countedLines(orders, ask, storeUid)) {
        if (!take(l))
            continue;
        const QString key = keyOf(l);
        if (!byKey.contains(key)) {
            keys.append(key);
            // The text comes from the first line seen with the key. A product renamed between two
            // orders thus appears under the name on the older order.
            texts.insert(key, textOf(l));
        }
        byKey[key].add(*l.line, l.order->orderUid);
        total.add(*l.line, l.order->orderUid);
    }
    api::TurnoverResponse answer;
    for (const QString& key : keys) {
        api::ReportTurnoverItemSchema row;
        fillRow(row, byKey[key]);
        row.id = key;
        row.text = texts[key];
        answer.items.append(row);
    }
    fillTotal(answer.total, total);
    return answer;
}

Answer getTurnoverReportForProducts(Call& call)
{
    const GroupTree tree(call.store);
    const QString group = call.path(QStringLiteral("productGroupUid"));
    auto answer = itemsOf(
        call, [&](const CountedLine& l) { return tree.isWithin(tree.groupOf(*l.line), group); },
        [](const CountedLine& l) { return l.line->productUid; }, [](const CountedLine& l) { return l.line->name; });
    // Here the rows are put in order of name; the order in which itemsOf found them decides just
    // between equal names.
    std::stable_sort(answer.items.begin(), answer.items.end(),
                     [](const auto& a, const auto& b) { return a.text.localeAwareCompare(b.text) < 0; });
    return recordAnswer(answer);
}

// The orders of a product, oldest first, each named by its number.
Answer getTurnoverReportForOrders(Call& call)
{
    const GroupTree tree(call.store);
    const QString group = call.path(QStringLiteral("productGroupUid"));
    const QString product = call.path(QStringLiteral("productUid"));
    // No sort is needed afterwards: itemsOf keeps the order first seen, and countedOrders delivers
    // the orders by creation time. The figures of a row cover the lines of this product, not the
    // whole order.
    return recordAnswer(itemsOf(
        call,
        [&](const CountedLine& l) {
            return l.line->productUid == product && tree.isWithin(tree.groupOf(*l.line), group);
        },
        [](const CountedLine& l) { return l.order->orderUid; },
        [&call](const CountedLine& l) {
            return inAskedLanguage(call, refusalText("Order %1", l.order->orderNumber));
        }));
}

// ---- the PDF reports ----

QString kr(qint64 minor)
{
    const QString sign = minor < 0 ? QStringLiteral("-") : QString();
    minor = std::abs(minor);
    QString whole = QString::number(minor / 100);
    // Goes from the right, so that inserting a space does not shift the places still to come:
    // "1234567" becomes "1234 567" and then "1 234 567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    return QStringLiteral("%1%2,%3").arg(sign, whole).arg(minor % 100, 2, 10, QChar(u'0'));
}

QDate askedDay(const Json& body)
{
    const QDate day = QDate::fromString(reportText(body, "date"), Qt::ISODate);
    if (!day.isValid())
        throw Refusal::badRequest(refusalText("date: expected year-month-day"));
    return day;
}

bool onDay(const std::optional<api::DateTime>& t, const QDate& day, const QTimeZone& zone)
{
    return t && t->toQDateTime().toTimeZone(zone).date() == day;
}

// The cash reports of a till that were open on the day, oldest first.
QList<api::TillCashReportResponseSchema> cashReportsOn(StandinStore& store, const QString& tillUid, const QDate& day)
{
    QList<api::TillCashReportResponseSchema> out;
    for (const auto& [uid, row] : store.table(QStringLiteral("tillCashReports")).rows()) {
        if (reportText(row, "tillUid") != tillUid || !row.contains("report"))
            continue;
        auto r = api::TillCashReportResponseSchema::fromJson(row.at("report"));
        const QTimeZone zone = reportZone(store);
        const QDate opened = r.openAt.toQDateTime().toTimeZone(zone).date();
        // A period not yet closed gets an end far in the future, so it counts on each day from its
        // opening on. One opened on the 1st and closed on the 3rd is found for the 1st, 2nd and
        // 3rd.
        const QDate closed = r.closedAt ? r.closedAt->toQDateTime().toTimeZone(zone).date() : QDate(9999, 12, 31);
        // The test of the year leaves out reports whose opening time is a placeholder such as year
        // 0001, which would otherwise seem to have been open since then.
        if (opened <= day && day <= closed && r.openAt.year() > 1000)
            out.append(r);
    }
    return out;
}

// A settlement's amount; a lone settlement without one pays the whole order.
qint64 settledAmount(const OrderResponseSchema& o, const api::SettlementResponseSchema& s)
{
    qint64 amount = s.amount;
    // With several settlements an amount of 0 stays 0, since the order's total could not be
    // assigned to one of them.
    if (amount == 0 && o.settlements.size() == 1)
        for (const auto& i : o.items)
            amount += i.totalPrice;
    return amount;
}

// What one payment method took on a till in a day: its value in the tenant's currency and, for
// foreign cash, what it took of each currency in that currency (minor units), in the order seen.
struct DayPayments {
    QString name;
    qint64 amount = 0;
    // Kept apart by currency code, as sums across currencies would mean nothing; the value in the
    // tenant's currency is already part of amount.
    QList<std::pair<QString, qint64>> foreign;
};

// "285,00 (300,00 SEK)": foreign cash beside its value.
QString paidText(const DayPayments& p)
{
    QStringList foreign;
    for (const auto& [code, minor] : p.foreign)
        foreign << QStringLiteral("%1 %2").arg(kr(minor), code);
    return foreign.isEmpty() ? kr(p.amount) : QStringLiteral("%1 (%2)").arg(kr(p.amount), foreign.join(u", "));
}

// Settled amounts of the day on a till, by payment method, in the order first seen.
QList<DayPayments> paymentsOn(Call& call, const QString& tillUid, const QDate& day)
{
    QList<DayPayments> out;
    for (const OrderResponseSchema& o : countedOrders(call)) {
        for (const auto& s : o.settlements) {
            // The till is asked of the settlement, not of the order alone, as an order may be paid
            // elsewhere than where it was made. A settlement without a settling time is placed on
            // the day of its creation.
            if (books::tillOf(o, s) != tillUid || s.state != api::SettlementStateENUM::complete
                || !onDay(s.settledAt ? s.settledAt : s.createdAt, day, reportZone(call.store)))
                continue;
            // Cash counts what stayed in the till: the change went back.
            const qint64 amount = s.settlementCode == u"CASH" ? books::cashKept(o, s) : settledAmount(o, s);
            const QString name = s.settlementName.isEmpty() ? s.settlementCode : s.settlementName;
            // Grouped by the name shown on the report, so settlements with different codes but the
            // same name share one line.
            auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.name == name; });
            if (it == out.end()) {
                out.append({name, 0, {}});
                // Appending may move the list's storage, so the old iterator cannot be used any
                // further and is set to the new last entry.
                it = out.end() - 1;
            }
            it->amount = money::sum(it->amount, amount);
            // The value in the tenant's currency has been added above; this adds what was handed
            // over in the foreign currency: 285,00 in value and 300,00 SEK on the side.
            if (s.settlementCode == u"FOREIGN_CASH" && !s.currency.code.isEmpty()) {
                auto f = std::find_if(it->foreign.begin(), it->foreign.end(),
                                      [&](const auto& c) { return c.first == s.currency.code; });
                if (f == it->foreign.end())
                    it->foreign.append({s.currency.code, s.currency.amount});
                else
                    f->second = money::sum(f->second, s.currency.amount);
            }
        }
    }
    return out;
}

QString reportTime(const api::DateTime& t, const QTimeZone& zone)
{
    return t.toQDateTime().toTimeZone(zone).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The lines for one cash period. A closed period shows when it was closed and, where present, what
// was counted and banked; an open one shows what should be in the till instead.
QStringList cashLines(Call& call, const QString& tillUid, const api::TillCashReportResponseSchema& r)
{
    StandinStore& store = call.store;
    const QTimeZone zone = reportZone(store);
    const qint64 cash = till_figures::cashOfReport(store, tillUid, r, call.now());
    const auto words = [&call](const RefusalText& text) { return inAskedLanguage(call, text); };
    QStringList lines{words(refusalText("Opened: %1 by %2", reportTime(r.openAt, zone), r.openByDisplayName)),
                      words(refusalText("Float: %1", kr(r.changeAmount))),
                      words(refusalText("Cash sales: %1", kr(cash))),
                      words(refusalText("Withdrawn: %1", kr(r.withdrawalAmount.value_or(0))))};
    if (r.closedAt) {
        lines << words(refusalText("Closed: %1 by %2", reportTime(*r.closedAt, zone), r.closedByDisplayName));
        if (r.countedAmount)
            lines << words(refusalText("Counted: %1", kr(*r.countedAmount)))
                  << words(refusalText("Difference: %1", kr(r.cashDifferenceAmount)));
        if (r.bankdepositAmount)
            lines << words(refusalText("Bank deposit: %1", kr(*r.bankdepositAmount)));
    } else {
        // Float plus cash sales less withdrawals: 100000 + 25000 - 5000 = 120000, printed as "1
        // 200,00".
        lines << words(
            refusalText("Expected in the till: %1", kr(r.changeAmount + cash - r.withdrawalAmount.value_or(0))));
    }
    return lines;
}

Answer fileAnswer(const QStringList& lines, const QString& fileName)
{
    api::Base64EncodedFileContentSchema file;
    // The file travels inside a JSON record, so the PDF bytes are sent as Base64 text.
    file.content = QString::fromLatin1(simplePdf(lines).toBase64());
    file.contentType = QStringLiteral("application/pdf");
    file.filename = fileName;
    return recordAnswer(file);
}

const StandinTill& tillOfPath(Call& call)
{
    const StandinTill* till = call.store.till(call.path(QStringLiteral("tillUid")));
    // A till of another store is answered like one that does not exist, so the two uids in the
    // path have to belong together.
    if (!till || till->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No such till in the store"));
    return *till;
}

// X while the till's cash period of the day is open, Z once it is closed.
Answer getXZReportAsFile(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    requireStoreRole(call, storeUid);
    const StandinTill& till = tillOfPath(call);
    const QDate day = askedDay(call.body);
    const auto reports = cashReportsOn(call.store, till.till.tillUid, day);
    // One open period is enough for an X report, even if another period of that day is closed. A
    // day without any period gives a Z report with a note that the till was not open.
    const bool open = std::any_of(reports.begin(), reports.end(),
                                  [](const auto& r) { return r.status == api::TillStatusENUM::open; });
    const QString kind = open ? QStringLiteral("X") : QStringLiteral("Z");
    const auto words = [&call](const RefusalText& text) { return inAskedLanguage(call, text); };
    QStringList lines{words(refusalText("%1 report", kind)), call.store.shop(storeUid)->store.name,
                      words(refusalText("Till %1 - %2", till.till.tillNumber, till.till.name)),
                      words(refusalText("Date: %1", day.toString(QStringLiteral("dd.MM.yyyy")))), QString()};
    if (reports.isEmpty())
        lines << words(refusalText("The till was not open this day."));
    for (const auto& r : reports)
        lines << cashLines(call, till.till.tillUid, r) << QString();
    qint64 sum = 0;
    lines << words(refusalText("Payments:"));
    // The payments are of the whole day, listed once after all periods and not split among them.
    // They come from the settlements, independently of the cash lines above.
    for (const DayPayments& paid : paymentsOn(call, till.till.tillUid, day)) {
        lines << QStringLiteral("  %1: %2").arg(paid.name, paidText(paid));
        sum = money::sum(sum, paid.amount);
    }
    lines << words(refusalText("Total payments: %1", kr(sum)));
    return fileAnswer(lines,
                      QStringLiteral("%1-rapport-kasse-%2-%3.pdf")
                          .arg(kind.toLower())
                          .arg(till.till.tillNumber)
                          .arg(day.toString(Qt::ISODate)));
}

// Per till of the store: its cash of the day and what was paid by each method.
Answer getCashControlPerTillAndPaymentmethodAsFile(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    requireStoreRole(call, storeUid);
    const QDate day = askedDay(call.body);
    const auto words = [&call](const RefusalText& text) { return inAskedLanguage(call, text); };
    QStringList lines{words(refusalText("Cash control")), call.store.shop(storeUid)->store.name,
                      words(refusalText("Date: %1", day.toString(QStringLiteral("dd.MM.yyyy")))), QString()};
    qint64 storeSum = 0;
    for (const StandinTill& t : call.store.tills) {
        if (t.storeUid != storeUid)
            continue;
        lines << words(refusalText("Till %1 - %2", t.till.tillNumber, t.till.name));
        // Prefixed with two spaces so that the lines read as belonging to the till's heading.
        for (const auto& r : cashReportsOn(call.store, t.till.tillUid, day))
            for (const QString& l : cashLines(call, t.till.tillUid, r))
                lines << QStringLiteral("  ") + l;
        qint64 sum = 0;
        // paymentsOn gathers and sorts all orders anew for each till, so the work grows with the
        // number of tills in the store.
        for (const DayPayments& paid : paymentsOn(call, t.till.tillUid, day)) {
            lines << QStringLiteral("  %1: %2").arg(paid.name, paidText(paid));
            sum = money::sum(sum, paid.amount);
        }
        // A till without periods or payments that day is still listed, with a total of 0,00.
        lines << QStringLiteral("  ") + words(refusalText("Till total: %1", kr(sum))) << QString();
        storeSum += sum;
    }
    lines << words(refusalText("Store total: %1", kr(storeSum)));
    // Named by the store as its staff know it, not by its uid.
    return fileAnswer(lines,
                      QStringLiteral("kasseavstemming-%1-%2.pdf")
                          .arg(call.store.shop(storeUid)->store.name, day.toString(Qt::ISODate)));
}

} // namespace

// Binds each operation name to the handler of the same name in the unnamed namespace above, so
// this function is what makes the reports reachable from outside.
void registerReportsArea(Operations& operations)
{
    operations.add(QStringLiteral("getTurnoverReportForStores"), getTurnoverReportForStores);
    operations.add(QStringLiteral("getTurnoverReportForUsers"), getTurnoverReportForUsers);
    operations.add(QStringLiteral("getTurnoverReportForRootProductGroups"), getTurnoverReportForRootProductGroups);
    operations.add(QStringLiteral("getTurnoverReportForProductGroup"), getTurnoverReportForProductGroup);
    operations.add(QStringLiteral("getTurnoverReportForProducts"), getTurnoverReportForProducts);
    operations.add(QStringLiteral("getTurnoverReportForOrders"), getTurnoverReportForOrders);
    operations.add(QStringLiteral("getXZReportAsFile"), getXZReportAsFile);
    operations.add(QStringLiteral("getCashControlPerTillAndPaymentmethodAsFile"),
                   getCashControlPerTillAndPaymentmethodAsFile);
}

} // namespace tallyra::standin
