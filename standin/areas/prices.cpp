/*
 * Serves the pricelist and price operations from JSON rows in two store tables. registerPricesArea
 * binds operation names to handlers; a handler reads rows into typed records, checks the request
 * and answers with a record or a page of records. Bad input ends a call by throwing a Refusal,
 * while the batch operation also gathers refusals per item in its answer. Handlers that address
 * one pricelist start with pricelistOrRefuse, and pricesOf finds the prices belonging to it. Both
 * createPrice and demoPriceRows build their prices through priceOfProduct, so created and demo
 * prices have the same shape; demoPriceRows only returns its rows and stores nothing.
 */
#include "standin/areas/areas.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/prices.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/PriceBatchResponseSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/ProductResponseSchema.h"

// Pricelists and their prices. A price belongs to one pricelist ("pricelistUid"); the product
// fields of a price are copied from the catalogue when the price is made.
namespace tallyra::standin {

const QString price_figures::kPricelists = QStringLiteral("pricelists");
const QString price_figures::kPrices = QStringLiteral("prices");

namespace {

using PricelistRecord = api::PricelistResponseSchema;
using PriceRecord = api::PriceResponseSchema;

// The largest page a caller may ask for: 9999 passes, 10000 is refused by pricePageRequest.
constexpr qint64 kPricesMaxPageSize = 9999;

// A missing key and a value that is not a string both give nullopt, so {"name": 5} reads as if no
// name was sent. An empty string is returned as such, which lets updatePricelist tell "clear it"
// from "leave it".
std::optional<QString> priceBodyText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Three outcomes: nullopt when the key is absent or not a string, a refusal naming the key when
// the text does not parse, otherwise the date in UTC. Callers that need the date must therefore
// check for nullopt themselves, as createPrice does.
std::optional<api::DateTime> priceBodyDate(const Json& body, const char* key)
{
    const std::optional<QString> text = priceBodyText(body, key);
    if (!text)
        return std::nullopt;
    const auto date = api::DateTime::parse(text->toStdString());
    if (!date)
        throw Refusal::badRequest(refusalText("%1: not a date-time", QLatin1String(key)));
    return date->toUtc();
}

PageRequest pricePageRequest(Call& call, const QStringList& sortKeys)
{
    PageRequest request = PageRequest::read(call.query(), sortKeys);
    if (request.size > kPricesMaxPageSize)
        throw Refusal::badRequest(refusalText("pageSize: at most %1", kPricesMaxPageSize));
    return request;
}

// Turns the uid in the request path into a record, or ends the call with "not found". The record
// is a copy: a change to it reaches the store only when the handler puts it back, as
// updatePricelist does.
PricelistRecord pricelistOrRefuse(Call& call)
{
    const QString uid = call.path(QStringLiteral("pricelistUid"));
    const auto pricelist = call.store.table(price_figures::kPricelists).get<PricelistRecord>(uid);
    if (!pricelist)
        throw Refusal::notFound(refusalText("No pricelist %1", uid));
    return *pricelist;
}

// Walks the whole price table, since rows are keyed by price uid and carry their pricelist only as
// a field. The records come in table order and are copies, so the list stays valid while the table
// changes.
QList<PriceRecord> pricesOf(StandinStore& store, const QString& pricelistUid)
{
    QList<PriceRecord> out;
    for (const auto& [uid, row] : store.table(price_figures::kPrices).rows())
        if (QString::fromStdString(row.value("pricelistUid", std::string())) == pricelistUid)
            out.append(PriceRecord::fromJson(row));
    return out;
}

// A price without an end carries a toDate in year 1, as priceOfProduct writes it. Any year below
// 1000 counts as no end, so the test does not depend on the exact placeholder date.
bool priceHasEnd(const PriceRecord& p) { return p.toDate.year() >= 1000; }

QString pricelistName(const Json& body)
{
    const QString name = priceBodyText(body, "name").value_or(QString());
    // A name of blanks alone is refused too, but an accepted name is kept with its outer blanks.
    if (name.trimmed().isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidName"), refusalText("A pricelist needs a name"));
    return name;
}

Answer listPricelists(Call& call)
{
    // The same table supplies the sort names for reading the request and the comparisons for
    // sorting, so a key added here is known to both.
    const SortKeys<PricelistRecord> keys = {
        {QStringLiteral("name"), [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; }},
        {QStringLiteral("createdAt"), [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; }}};
    const PageRequest request = pricePageRequest(call, sortKeyNames(keys));
    const QString name = call.query().value(QStringLiteral("pricelistName")).value_or(QString());
    QList<PricelistRecord> lists;
    for (const auto& [uid, row] : call.store.table(price_figures::kPricelists).rows()) {
        PricelistRecord p = PricelistRecord::fromJson(row);
        if (name.isEmpty() || p.name.contains(name, Qt::CaseInsensitive))
            lists.append(p);
    }
    // Paging comes after the name filter, so pages are cut from the matching pricelists alone.
    auto [items, paging] = pageOf(lists, request, keys);
    api::PricelistListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer getPricelist(Call& call) { return recordAnswer(pricelistOrRefuse(call)); }

// A name is required; a non-empty external ID names one pricelist only.
Answer createPricelist(Call& call)
{
    PricelistRecord p;
    // The client's uid when it sent one: a uid in use is refused as a duplicate and books nothing.
    p.pricelistUid = priceBodyText(call.body, "pricelistUid").value_or(QString());
    if (!p.pricelistUid.isEmpty() && call.store.table(price_figures::kPricelists).contains(p.pricelistUid))
        throw Refusal::duplicateUid(p.pricelistUid);
    p.name = pricelistName(call.body);
    p.externalId = priceBodyText(call.body, "externalId").value_or(QString());
    // Compared without outer blanks and with case: " A1 " clashes with "A1", but "a1" does not.
    // Blank external IDs skip the check, so many pricelists may have none.
    if (!p.externalId.trimmed().isEmpty())
        for (const auto& [uid, row] : call.store.table(price_figures::kPricelists).rows())
            if (QString::fromStdString(row.value("externalId", std::string())).trimmed() == p.externalId.trimmed())
                throw Refusal::conflict(QStringLiteral("ErrDuplicateExternalId"),
                                        refusalText("A pricelist with this external ID exists"));
    if (p.pricelistUid.isEmpty())
        p.pricelistUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.createdAt = api::DateTime::fromQDateTime(call.now());
    p.lastModifiedAt = p.createdAt;
    // The insert comes after every check, so a refused request leaves the table as it was.
    call.store.table(price_figures::kPricelists).insertNew(p.pricelistUid, p.toJson());
    return recordAnswer(p);
}

Answer updatePricelist(Call& call)
{
    PricelistRecord p = pricelistOrRefuse(call);
    // Tests for the key rather than for text: a name that is sent must be usable, so null or a
    // number is refused, while leaving the key out keeps the old name.
    if (call.body.contains("name"))
        p.name = pricelistName(call.body);
    if (const auto externalId = priceBodyText(call.body, "externalId"))
        p.externalId = *externalId;
    p.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    call.store.table(price_figures::kPricelists).put(p.pricelistUid, p.toJson());
    return recordAnswer(p);
}

// A pricelist that still holds prices stays.
Answer deletePricelist(Call& call)
{
    const PricelistRecord p = pricelistOrRefuse(call);
    // Prices refer to their pricelist only by uid, so removing a list that still has some would
    // leave rows no handler could reach.
    if (!pricesOf(call.store, p.pricelistUid).isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrPricelistHasPrices"),
                                     refusalText("A pricelist with prices can not be deleted"));
    call.store.table(price_figures::kPricelists).remove(p.pricelistUid);
    return emptyAnswer(200);
}

Answer listPrice(Call& call)
{
    const PricelistRecord p = pricelistOrRefuse(call);
    const PageRequest request = pricePageRequest(call, {});
    // No sort keys are offered here, so the prices are handed to paging in table order.
    auto [items, paging] = pageOf(pricesOf(call.store, p.pricelistUid), request, SortKeys<PriceRecord>{});
    api::PriceListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer createPrice(Call& call)
{
    const PricelistRecord p = pricelistOrRefuse(call);
    const QString productUid = priceBodyText(call.body, "productUid").value_or(QString());
    const std::optional<api::DateTime> fromDate = priceBodyDate(call.body, "fromDate");
    if (!fromDate)
        throw Refusal::badRequest(refusalText("fromDate: required"));
    // Only a JSON integer counts: 100 is accepted, while 100.0 and "100" are refused like a
    // missing price. Zero passes the sign check below.
    if (!call.body.contains("price") || !call.body.at("price").is_number_integer())
        throw Refusal::badRequest(refusalText("price: required"));
    const qint64 amount = call.body.at("price").get<qint64>();
    if (amount < 0)
        throw Refusal::unprocessable(QStringLiteral("ErrPriceInvalid"), refusalText("The price must not be negative"));
    // The client's uid when it sent one: a uid in use is refused as a duplicate and books nothing.
    QString priceUid = priceBodyText(call.body, "priceUid").value_or(QString());
    if (priceUid.isEmpty())
        priceUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    else if (call.store.table(price_figures::kPrices).contains(priceUid))
        throw Refusal::duplicateUid(priceUid);
    // The new price has no end date; a later batch update can set one. An unknown product comes
    // back as nullopt and is refused before anything is stored.
    const std::optional<PriceRecord> made =
        price_figures::priceOfProduct(productUid, p.pricelistUid, priceUid, amount, *fromDate, std::nullopt,
                                      api::DateTime::fromQDateTime(call.now()));
    if (!made)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    call.store.table(price_figures::kPrices).insertNew(made->priceUid, made->toJson());
    return recordAnswer(*made);
}

// By product name or SKU, and with both dates given, only the prices valid in that window.
Answer searchForPrices(Call& call)
{
    const PricelistRecord p = pricelistOrRefuse(call);
    const SortKeys<PriceRecord> keys = {
        {QStringLiteral("createdAt"), [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; }},
        {QStringLiteral("fromDate"), [](const auto& a, const auto& b) { return a.fromDate < b.fromDate; }},
        {QStringLiteral("productName"),
         [](const auto& a, const auto& b) { return a.productName.localeAwareCompare(b.productName) < 0; }}};
    const PageRequest request = pricePageRequest(call, sortKeyNames(keys));
    const QString text = priceBodyText(call.body, "query").value_or(QString()).trimmed();
    const std::optional<api::DateTime> from = priceBodyDate(call.body, "fromDate");
    const std::optional<api::DateTime> to = priceBodyDate(call.body, "toDate");
    QList<PriceRecord> found;
    // A price must cover the whole window. For 1 to 30 June, one running from 1 May without end is
    // kept; one starting on 10 June or ending on 20 June is dropped. Equal dates are kept, and
    // each bound also works alone.
    for (const PriceRecord& price : pricesOf(call.store, p.pricelistUid)) {
        if (!text.isEmpty() && !price.productName.contains(text, Qt::CaseInsensitive)
            && !price.productSku.contains(text, Qt::CaseInsensitive))
            continue;
        if (from && price.fromDate.toUtc() > *from)
            continue;
        // Without the priceHasEnd test, the year 1 date of an open-ended price would lie before
        // the window's end and drop the price.
        if (to && priceHasEnd(price) && price.toDate.toUtc() < *to)
            continue;
        found.append(price);
    }
    auto [items, paging] = pageOf(found, request, keys);
    api::PriceListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// Each item lands or is refused on its own: an unknown price uid, or a negative price.
Answer batchCreatePrices(Call& call)
{
    const PricelistRecord p = pricelistOrRefuse(call);
    Table& prices = call.store.table(price_figures::kPrices);
    // A price of another pricelist gives nullptr just like an unknown uid, so a batch can change
    // or delete only prices of the list in its path.
    const auto ownPrice = [&](const QString& uid) -> Json* {
        Json* row = prices.find(uid);
        if (!row || QString::fromStdString(row->value("pricelistUid", std::string())) != p.pricelistUid)
            return nullptr;
        return row;
    };
    // Notes the error in the answer instead of throwing, so the loop can go on with the next item.
    const auto refuse = [](api::PriceBatchResponseItemPriceSchema& result, const QString& uid, const QString& code,
                           const QString& message) {
        api::PriceBatchErrorPriceSchema e;
        e.priceUid = uid;
        e.errorCode = code;
        e.message = message;
        result.errors.append(e);
    };
    // Read once, so all prices updated by one batch share the same lastModifiedAt.
    const api::DateTime now = api::DateTime::fromQDateTime(call.now());
    api::PriceBatchResponseSchema answer;
    for (const Json& item : call.body.value("update", Json::array())) {
        const QString uid = priceBodyText(item, "priceUid").value_or(QString());
        Json* row = ownPrice(uid);
        if (!row) {
            refuse(answer.update, uid, QStringLiteral("ErrNotFound"),
                   QStringLiteral("Price %1 was not found").arg(uid));
            continue;
        }
        // Starts from the stored record, so fields the item leaves out keep their values; a price
        // that is not an integer is likewise passed over.
        PriceRecord price = PriceRecord::fromJson(*row);
        if (item.contains("price") && item.at("price").is_number_integer()) {
            const qint64 amount = item.at("price").get<qint64>();
            if (amount < 0) {
                refuse(answer.update, uid, QStringLiteral("ErrPriceInvalid"),
                       QStringLiteral("The price must not be negative"));
                continue;
            }
            price.price = amount;
        }
        if (const auto from = priceBodyDate(item, "fromDate"))
            price.fromDate = *from;
        if (const auto to = priceBodyDate(item, "toDate"))
            price.toDate = *to;
        price.lastModifiedAt = now;
        prices.put(uid, price.toJson());
        ++answer.update.success;
    }
    // Deletes run after the updates: a price named in both is updated, then removed, and counts in
    // both totals. A uid listed twice here succeeds once and is then reported as not found.
    for (const Json& item : call.body.value("delete", Json::array())) {
        const QString uid = priceBodyText(item, "priceUid").value_or(QString());
        if (!ownPrice(uid)) {
            refuse(answer.delete_, uid, QStringLiteral("ErrNotFound"),
                   QStringLiteral("Price %1 was not found").arg(uid));
            continue;
        }
        prices.remove(uid);
        ++answer.delete_.success;
    }
    return recordAnswer(answer);
}

} // namespace

// Copies the product's details into the price, so searches and answers need no catalogue lookup
// later. createdAt fills both time stamps.
std::optional<api::PriceResponseSchema>
price_figures::priceOfProduct(const QString& productUid, const QString& pricelistUid, const QString& priceUid,
                              qint64 amount, const api::DateTime& fromDate, std::optional<api::DateTime> toDate,
                              const api::DateTime& createdAt)
{
    const DemoCatalogue& catalogue = demoCatalogue();
    const Json* product = nullptr;
    for (const auto& [uid, row] : catalogue.products)
        if (uid == productUid)
            product = &row;
    if (!product)
        return std::nullopt;
    const api::ProductResponseSchema record = api::ProductResponseSchema::fromJson(*product);
    PriceRecord price;
    price.createdAt = createdAt;
    price.lastModifiedAt = createdAt;
    price.fromDate = fromDate;
    // Year 1 stands for "no end"; priceHasEnd relies on it.
    price.toDate = toDate.value_or(api::DateTime::utc(1, 1, 1));
    price.price = amount;
    price.priceUid = priceUid;
    price.pricelistUid = pricelistUid;
    price.productExternalId = record.externalId;
    price.productUid = record.productUid;
    price.productName = record.name;
    price.productSku = record.sku;
    // Without a positive recommended price, the field keeps the record's default.
    if (record.recommendedRetailPrice > 0)
        price.productRecommendedRetailPrice = record.recommendedRetailPrice;
    price.brand.brandUid = record.brandUid;
    // The product row holds only the brand's uid, so the name is looked up here; with no such
    // brand the name keeps its default. The group name below works the same way.
    for (const auto& [uid, row] : catalogue.brands)
        if (uid == record.brandUid)
            price.brand.name = QString::fromStdString(row.value("name", std::string()));
    price.productGroup.productGroupUid = record.productGroupUid;
    price.productGroup.path = record.productGroupPath;
    for (const auto& [uid, row] : catalogue.productGroups)
        if (uid == record.productGroupUid)
            price.productGroup.name = QString::fromStdString(row.value("name", std::string()));
    return price;
}

Json price_figures::demoPriceRows()
{
    // The summer list: 150 of the catalogue's products without variants, starting in the past
    // and the future, every seventh one ended; the staff list: the next five.
    Json rows = Json::array();
    const DemoCatalogue& catalogue = demoCatalogue();
    const api::DateTime created = api::DateTime::utc(2026, 3, 2, 8, 0);
    // Counts the products taken, not those visited, and drives the uid, dates, amount and list of
    // each price. A catalogue with fewer than 155 suitable products simply yields fewer rows, the
    // staff list falling short first.
    int n = 0;
    for (const auto& [uid, row] : catalogue.products) {
        if (n == 155)
            break;
        const bool summer = n < 150;
        // Skipped before n advances, so the price uids stay without gaps.
        if (!row.value("variantProductUids", Json::array()).empty())
            continue;
        // Starts repeat every 20 prices in steps of 30 days: n = 0 begins 180 days before the base
        // date, n = 6 on it, n = 19 390 days after it.
        const api::DateTime from = api::DateTime::utc(2026, 4, 1, 22, 0).addDays((n % 20) * 30 - 180);
        // Ended prices are n = 3, 10, 17 and so on, each lasting 60 days. The count runs on into
        // the staff list, where n = 150 also ends.
        const std::optional<api::DateTime> to =
            n % 7 == 3 ? std::optional<api::DateTime>(from.addDays(60)) : std::nullopt;
        const qint64 rrp = row.value("recommendedRetailPrice", qint64(0));
        // Takes off a tenth, rounded down to a whole hundred: 24900 loses 2400 and gives 22500,
        // while 990 loses nothing. The integer divisions must stay in this order. Without a
        // recommended price the amount grows with n, from 9900 upwards.
        const qint64 amount = rrp > 0 ? rrp - rrp / 10 / 100 * 100 : 9900 + n * 100;
        // Summer uids run from price-summer-001 to price-summer-150, padded so that they sort as
        // text in number order; n = 150 to 154 become price-staff-1 to price-staff-5.
        const QString priceUid = summer ? QStringLiteral("price-summer-%1").arg(n + 1, 3, 10, QLatin1Char('0'))
                                        : QStringLiteral("price-staff-%1").arg(n - 149);
        const QString pricelistUid = summer ? QStringLiteral("pricelist-summer") : QStringLiteral("pricelist-staff");
        // Each price is created a millisecond after the one before, which gives sorting by
        // createdAt a definite order.
        const auto price = priceOfProduct(uid, pricelistUid, priceUid, amount, from, to, created.addMicros(n * 1000));
        if (price)
            rows.push_back(Json{{"uid", priceUid.toStdString()}, {"record", price->toJson()}});
        ++n;
    }
    return rows;
}

void registerPricesArea(Operations& operations)
{
    operations.add(QStringLiteral("listPricelists"), listPricelists);
    operations.add(QStringLiteral("getPricelist"), getPricelist);
    operations.add(QStringLiteral("createPricelist"), createPricelist);
    operations.add(QStringLiteral("updatePricelist"), updatePricelist);
    operations.add(QStringLiteral("deletePricelist"), deletePricelist);
    operations.add(QStringLiteral("listPrice"), listPrice);
    operations.add(QStringLiteral("createPrice"), createPrice);
    // Added through addReading, unlike the others: its filters arrive in the request body, yet it
    // changes no table.
    operations.addReading(QStringLiteral("searchForPrices"), searchForPrices);
    operations.add(QStringLiteral("batchCreatePrices"), batchCreatePrices);
}

} // namespace tallyra::standin
