#include "standin/areas/sale_pricing.h"
#include "standin/money.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <tuple>

#include <nlohmann/json.hpp>

#include "standin/areas/campaigns.h"
#include "standin/areas/prices.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/store.h"
#include "tallyra_api/gen/CampaignResponseSchema.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/PriceResponseSchema.h"

namespace tallyra::standin {

namespace {

using api::CampaignResponseSchema;
using api::OrderItemResponseSchema;
using api::OrderResponseSchema;

const QString kPricingCustomers = QStringLiteral("customers");

QString pricingText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

const Json* pricingProduct(const QString& productUid) { return demoCatalogueProduct(productUid); }

// A date before the year 1000 is no bound.
bool pricingBounded(const api::DateTime& d) { return d.year() >= 1000; }

bool pricingInForce(const CampaignResponseSchema& c, const QDateTime& now)
{
    if (c.status != api::CampaignStatusENUM::active)
        return false;
    if (pricingBounded(c.validFrom) && now < c.validFrom.toQDateTime())
        return false;
    return !pricingBounded(c.validTo) || now <= c.validTo.toQDateTime();
}

bool pricingInStore(const CampaignResponseSchema& c, const QString& storeUid)
{
    return c.stores.isEmpty()
        || std::any_of(c.stores.cbegin(), c.stores.cend(), [&](const auto& s) { return s.storeUid == storeUid; });
}

bool pricingForCustomer(const CampaignResponseSchema& c, const QStringList& groups)
{
    return !c.customerGroup || c.customerGroup->customerGroupUid.isEmpty()
        || groups.contains(c.customerGroup->customerGroupUid);
}

// The campaigns in force in the store, the highest priority first (then by name).
QList<CampaignResponseSchema> pricingCampaigns(StandinStore& store, const QString& storeUid, const QDateTime& now)
{
    QList<CampaignResponseSchema> out;
    for (const auto& [uid, row] : store.table(campaign_figures::kCampaigns).rows()) {
        CampaignResponseSchema c = CampaignResponseSchema::fromJson(row);
        if (pricingInForce(c, now) && pricingInStore(c, storeUid))
            out.append(std::move(c));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.name < b.name;
    });
    return out;
}

// Whether one side of a selection names the product: itself, its brand or a group on its path.
bool pricingNames(const api::CampaignProductSelectionResponseSchema& side, const Json& product)
{
    const QString uid = pricingText(product, "productUid");
    const QString brand = pricingText(product, "brandUid");
    QStringList groups{pricingText(product, "productGroupUid")};
    for (const Json& step : product.value("productGroupPath", Json::array()))
        groups.append(pricingText(step, "productGroupUid"));
    return std::any_of(side.products.cbegin(), side.products.cend(), [&](const auto& p) { return p.productUid == uid; })
        || std::any_of(side.brands.cbegin(), side.brands.cend(),
                       [&](const auto& b) { return !brand.isEmpty() && b.brandUid == brand; })
        || std::any_of(side.productGroups.cbegin(), side.productGroups.cend(),
                       [&](const auto& g) { return groups.contains(g.productGroupUid); });
}

bool pricingSelects(const CampaignResponseSchema& c, const QString& productUid)
{
    const Json* product = pricingProduct(productUid);
    return product && pricingNames(c.selection.include, *product) && !pricingNames(c.selection.exclude, *product);
}

// The price of the pricelist for the product in force now: the one that started last.
std::optional<qint64> pricingListPrice(StandinStore& store, const QString& pricelistUid, const QString& productUid,
                                       const QDateTime& now)
{
    std::optional<api::PriceResponseSchema> best;
    for (const auto& [uid, row] : store.table(price_figures::kPrices).rows()) {
        if (pricingText(row, "pricelistUid") != pricelistUid || pricingText(row, "productUid") != productUid)
            continue;
        const auto p = api::PriceResponseSchema::fromJson(row);
        if (now < p.fromDate.toQDateTime() || (pricingBounded(p.toDate) && now > p.toDate.toQDateTime()))
            continue;
        if (!best || best->fromDate.toQDateTime() < p.fromDate.toQDateTime())
            best = p;
    }
    return best ? std::optional<qint64>(best->price) : std::nullopt;
}

qint64 pricingStorePrice(const QString& storeUid, const Json& product)
{
    const auto& prices = demoCatalogue().storePrices;
    const auto it = prices.constFind(storeUid + u'/' + pricingText(product, "productUid"));
    const Json& source = it != prices.constEnd() ? *it : product;
    const char* key = it != prices.constEnd() ? "price" : "recommendedRetailPrice";
    const auto v = source.find(key);
    return v != source.end() && v->is_number_integer() ? v->get<qint64>() : 0;
}

bool pricingCredits(const OrderItemResponseSchema& line)
{
    return std::any_of(line.orderLinks.cbegin(), line.orderLinks.cend(),
                       [](const auto& l) { return l.type == api::OrderLinkTypeResponseENUM::credit; });
}

// A line the pricing may still change: sold, not handed out, on no receipt, not a credit.
bool pricingOpen(const OrderItemResponseSchema& line)
{
    return line.quantityOrdered > 0 && line.quantityDelivered == 0 && line.orderReceiptUid.isEmpty()
        && !pricingCredits(line) && pricingProduct(line.productUid);
}

QString pricingDiscountUid(const CampaignResponseSchema& c, const OrderResponseSchema& order)
{
    return QStringLiteral("campaign-%1-%2").arg(c.campaignUid, order.orderUid);
}

// The campaign's discount (a percentage, else an amount per unit), without its lines.
std::optional<api::OrderDiscountResponseSchema> pricingDiscountOf(const CampaignResponseSchema& c)
{
    if (c.discountPercent <= 0 && c.discountAmount <= 0)
        return std::nullopt;
    api::OrderDiscountResponseSchema d;
    d.type = c.discountPercent > 0 ? api::DiscountTypeENUM::percentage : api::DiscountTypeENUM::amount;
    d.amount = c.discountPercent > 0 ? c.discountPercent : c.discountAmount;
    d.origin = api::DiscountOriginENUM::campaign;
    d.name = c.name;
    d.campaignUid = c.campaignUid;
    d.maxUsage = c.maxUsage;
    d.validTo = c.validTo;
    d.scope = api::DiscountScopeENUM::specificLine;
    return d;
}

bool pricingAutomatic(const api::OrderDiscountResponseSchema& d)
{
    return d.origin == api::DiscountOriginENUM::campaign && d.discountCode.isEmpty() && !d.campaignUid.isEmpty();
}

} // namespace

namespace sale_pricing {

QStringList customerGroupsOf(StandinStore& store, const QString& customerUid)
{
    QStringList out;
    if (customerUid.isEmpty())
        return out;
    const Json* customer = store.table(kPricingCustomers).find(customerUid);
    if (!customer)
        return out;
    for (const Json& g : customer->value("customerGroupUids", Json::array()))
        if (g.is_string())
            out.append(QString::fromStdString(g.get<std::string>()));
    return out;
}

LinePrice linePrice(StandinStore& store, const QString& storeUid, const QString& productUid, qint64 storePrice,
                    const QStringList& customerGroupUids, const QDateTime& now)
{
    LinePrice out{storePrice, QStringLiteral("PRODUCT"), QString()};
    for (const CampaignResponseSchema& c : pricingCampaigns(store, storeUid, now)) {
        if (c.type != api::CampaignTypeENUM::pricelist || c.pricelist.pricelistUid.isEmpty()
            || !pricingForCustomer(c, customerGroupUids))
            continue;
        const auto price = pricingListPrice(store, c.pricelist.pricelistUid, productUid, now);
        if (price && *price < out.price)
            out = {*price, QStringLiteral("CAMPAIGN"), c.name};
    }
    return out;
}

bool priceOrder(StandinStore& store, OrderResponseSchema& order, const QDateTime& now)
{
    const auto pricesOf = [](const OrderResponseSchema& o) {
        QList<std::tuple<qint64, qint64, QString>> out;
        for (const auto& line : o.items)
            out.append({line.itemPrice, line.originalItemPrice, line.itemPriceOrigin});
        return out;
    };
    const auto pricesBefore = pricesOf(order);
    const auto discountsBefore = order.discounts;
    const QStringList groups = customerGroupsOf(store, order.customerUid);
    for (OrderItemResponseSchema& line : order.items) {
        if (!pricingOpen(line) || line.itemPrice != line.originalItemPrice)
            continue;
        const Json& product = *pricingProduct(line.productUid);
        const qint64 storePrice = pricingStorePrice(order.storeUid, product);
        // A price of the product's own that another area gave the line stays.
        const bool byCampaign = line.itemPriceOrigin == u"CAMPAIGN";
        if (!byCampaign && line.itemPrice != storePrice)
            continue;
        const LinePrice priced = linePrice(store, order.storeUid, line.productUid, storePrice, groups, now);
        line.itemPrice = priced.price;
        line.originalItemPrice = priced.price;
        line.itemPriceOrigin = priced.origin;
    }

    order.discounts.erase(std::remove_if(order.discounts.begin(), order.discounts.end(), pricingAutomatic),
                          order.discounts.end());
    // Lines that a campaign of its own holds (one that is not combined with others).
    QSet<QString> exclusive;
    QSet<QString> discounted;
    const auto held = [&](const api::OrderDiscountResponseSchema& d, bool alone) {
        for (const QString& uid : d.orderItemUids) {
            discounted.insert(uid);
            if (alone)
                exclusive.insert(uid);
        }
    };
    QHash<QString, bool> aloneByCampaign;
    for (const CampaignResponseSchema& c : pricingCampaigns(store, order.storeUid, now))
        aloneByCampaign.insert(c.campaignUid, c.preventCombinations);
    for (const auto& d : order.discounts)
        if (d.origin == api::DiscountOriginENUM::campaign)
            held(d, aloneByCampaign.value(d.campaignUid, false));

    for (const CampaignResponseSchema& c : pricingCampaigns(store, order.storeUid, now)) {
        if (c.type != api::CampaignTypeENUM::campaign || !c.campaignCode.isEmpty() || !pricingForCustomer(c, groups))
            continue;
        auto d = pricingDiscountOf(c);
        if (!d)
            continue;
        QList<const OrderItemResponseSchema*> lines;
        qint64 amount = 0;
        for (const OrderItemResponseSchema& line : order.items) {
            if (!pricingOpen(line))
                continue;
            amount = money::sum(amount, money::timesOver(line.itemPrice, line.quantityOrdered, 100));
            if (!pricingSelects(c, line.productUid) || exclusive.contains(line.orderItemUid)
                || (c.preventCombinations && discounted.contains(line.orderItemUid)))
                continue;
            lines.append(&line);
        }
        qint64 pieces = 0;
        for (const auto* line : lines)
            pieces = money::sum(pieces, line->quantityOrdered);
        if (lines.isEmpty() || pieces < c.quantityThreshold || amount < c.amountThreshold)
            continue;
        if (c.discountType == api::CampaignDiscountTypeENUM::cheapestProduct) {
            const auto* cheapest = *std::min_element(
                lines.cbegin(), lines.cend(), [](const auto* a, const auto* b) { return a->itemPrice < b->itemPrice; });
            lines = {cheapest};
        } else if (c.discountType == api::CampaignDiscountTypeENUM::orderDiscount) {
            d->scope = api::DiscountScopeENUM::wholeOrder;
            // An amount off the order goes on its dearest line, spread over that line's pieces.
            if (d->type == api::DiscountTypeENUM::amount) {
                const auto* dearest = *std::max_element(lines.cbegin(), lines.cend(), [](const auto* a, const auto* b) {
                    return money::times(a->itemPrice, a->quantityOrdered)
                        < money::times(b->itemPrice, b->quantityOrdered);
                });
                d->amount = money::timesOver(d->amount, 100, std::max<qint64>(dearest->quantityOrdered, 1));
                lines = {dearest};
            }
        } else if (c.maxUsage > 0 && lines.size() > c.maxUsage) {
            // Used at most that many times on one order: on its dearest lines.
            std::stable_sort(lines.begin(), lines.end(),
                             [](const auto* a, const auto* b) { return a->itemPrice > b->itemPrice; });
            lines = lines.mid(0, c.maxUsage);
        }
        d->orderDiscountUid = pricingDiscountUid(c, order);
        d->createdAt = api::DateTime::fromQDateTime(now);
        d->lastModifiedAt = d->createdAt;
        for (const auto* line : lines)
            d->orderItemUids.append(line->orderItemUid);
        held(*d, c.preventCombinations);
        // A discount as an earlier pricing gave it keeps its uid and times.
        for (const auto& earlier : discountsBefore)
            if (earlier.orderDiscountUid == d->orderDiscountUid && earlier.orderItemUids == d->orderItemUids
                && earlier.amount == d->amount && earlier.type == d->type) {
                d->createdAt = earlier.createdAt;
                d->lastModifiedAt = earlier.lastModifiedAt;
            }
        order.discounts.append(*d);
    }
    return pricesOf(order) != pricesBefore || order.discounts != discountsBefore;
}

api::OrderDiscountResponseSchema codeDiscount(StandinStore& store, const OrderResponseSchema& order,
                                              const QString& code, const QDateTime& now)
{
    const QString wanted = code.trimmed();
    const QStringList groups = customerGroupsOf(store, order.customerUid);
    for (const CampaignResponseSchema& c : pricingCampaigns(store, order.storeUid, now)) {
        if (c.type != api::CampaignTypeENUM::campaign || c.campaignCode.isEmpty()
            || wanted.compare(c.campaignCode, Qt::CaseInsensitive) != 0 || !pricingForCustomer(c, groups))
            continue;
        for (const auto& d : order.discounts)
            if (d.discountCode.compare(wanted, Qt::CaseInsensitive) == 0)
                throw Refusal::unprocessable(QStringLiteral("ErrDiscountCodeAlreadyActive"),
                                             refusalText("Campaign code %1 is active on the order", wanted));
        auto d = pricingDiscountOf(c);
        if (!d)
            break;
        d->discountCode = c.campaignCode;
        for (const auto& item : order.items)
            if (pricingOpen(item) && pricingSelects(c, item.productUid))
                d->orderItemUids.append(item.orderItemUid);
        if (d->orderItemUids.isEmpty())
            throw Refusal::unprocessable(QStringLiteral("ErrNoCampaignProducts"),
                                         refusalText("The order has no products of campaign code %1", wanted));
        return *d;
    }
    throw Refusal::unprocessable(QStringLiteral("ErrInvalidDiscountCode"),
                                 refusalText("Unknown campaign code %1", wanted));
}

std::optional<std::pair<qint64, QString>> campaignPriceToday(StandinStore& store, const QString& storeUid,
                                                             const QString& productUid, qint64 storePrice,
                                                             const QDateTime& now)
{
    for (const CampaignResponseSchema& c : pricingCampaigns(store, storeUid, now)) {
        if (!c.campaignCode.isEmpty() || !pricingForCustomer(c, {}))
            continue;
        if (c.type == api::CampaignTypeENUM::pricelist && !c.pricelist.pricelistUid.isEmpty()) {
            const auto price = pricingListPrice(store, c.pricelist.pricelistUid, productUid, now);
            if (price && *price < storePrice)
                return std::pair{*price, c.displayName.isEmpty() ? c.name : c.displayName};
            continue;
        }
        if (c.type != api::CampaignTypeENUM::campaign
            || c.discountType != api::CampaignDiscountTypeENUM::qualifiedProduct || c.quantityThreshold > 100
            || c.amountThreshold > 0 || !pricingSelects(c, productUid))
            continue;
        const qint64 off = c.discountPercent > 0
            ? qint64(std::llround(double(storePrice) * double(c.discountPercent) / 10000.0))
            : c.discountAmount;
        if (off > 0)
            return std::pair{std::max<qint64>(storePrice - off, 0), c.displayName.isEmpty() ? c.name : c.displayName};
    }
    return std::nullopt;
}

} // namespace sale_pricing

} // namespace tallyra::standin
