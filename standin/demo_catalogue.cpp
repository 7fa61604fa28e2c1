/*
 * Builds the demo shop's brands, product groups, products, store prices and stock in memory, and
 * draws the brand images. CatalogueBuilder fills JSON tables of uid and record from the constant
 * tables, a seeded random engine and a demo file. demoCatalogue runs its steps once in a fixed
 * order, corrects the suppliers from two more demo files and moves the rows into the shared
 * result. The builder's steps share the engine and two counters, so a change to an early step
 * alters what later steps produce. demoCatalogueProduct looks up that result by uid, while
 * demoCatalogueImage needs just the brand table.
 */
#include "standin/demo_catalogue.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tallyra_api/gen/BrandResponseSchema.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"
#include "tallyra_api/gen/ProductResponseSchema.h"

namespace tallyra::standin {

namespace {

using api::Json;

std::string catStd(const QString& s) { return s.toStdString(); }

// Dereferences the parse result without a test, so it is meant for literals in this file that are
// known to parse.
api::DateTime catalogueDate(const char* iso) { return *api::DateTime::parse(iso); }

struct CatalogueBrand {
    const char* uid;
    const char* name;
    const char* code;
    std::array<std::uint8_t, 3> colour;
};

// Products refer to brands by position here: addKnownProducts passes literal indexes and
// sale_products.json holds them as numbers. A new order gives those products other brands, and a
// new length also changes what the random draws pick.
const std::array<CatalogueBrand, 10> kCatalogueBrands = {{
    {"brand-trek", "Trek", "TRK", {0xC8, 0x1E, 0x2D}},
    {"brand-shimano", "Shimano", "SHI", {0x1F, 0x4E, 0x9C}},
    {"brand-garmin", "Garmin", "GRM", {0x00, 0x7C, 0xC3}},
    {"brand-bell", "Bell", "BEL", {0xF2, 0xA9, 0x00}},
    {"brand-castelli", "Castelli", "CAS", {0x2E, 0x2E, 0x2E}},
    {"brand-thule", "Thule", "THU", {0x3C, 0x8D, 0x2F}},
    {"brand-abus", "Abus", "ABU", {0x8E, 0x44, 0xAD}},
    {"brand-continental", "Continental", "CON", {0xE6, 0x7E, 0x22}},
    {"brand-fjellkraft", "Fjellkraft", "FJK", {0x16, 0xA0, 0x85}},
    {"brand-nordlys", "Nordlys Basic", "NOR", {0x7F, 0x8C, 0x8D}},
}};

// The group tree: top groups, their groups, and the leaf groups that hold the products (with the
// word a product of that leaf is named by).
struct CatalogueLeaf {
    const char* name;
    const char* noun;
};
struct CatalogueMiddle {
    const char* name;
    std::array<CatalogueLeaf, 3> leaves;
};
// The scope is handed down to the groups and leaves below, and its text must be one that
// productGroupScopeENUMFromJson knows.
struct CatalogueTop {
    const char* name;
    const char* scope;
    std::array<CatalogueMiddle, 3> middles;
};

// Positions in this tree become group uids and are also used as indexes by the known and the sale
// products, so moving an entry renames groups and rehouses products.
const std::array<CatalogueTop, 5> kCatalogueTree = {{
    {"Sykler",
     "SALE",
     {{{"Terrengsykler", {{{"Hardtail", "Hardtail"}, {"Fulldemper", "Fulldemper"}, {"Barnesykler", "Barnesykkel"}}}},
       {"Landeveissykler", {{{"Racer", "Racer"}, {"Gravel", "Gravelsykkel"}, {"Triatlon", "Tempo"}}}},
       {"Bysykler", {{{"Hybrid", "Hybridsykkel"}, {"Elsykler", "Elsykkel"}, {"Lastesykler", "Lastesykkel"}}}}}}},
    {"Sykkeldeler",
     "SALE",
     {{{"Drivverk", {{{"Kjeder", "Kjede"}, {"Kassetter", "Kassett"}, {"Girvekslere", "Girveksler"}}}},
       {"Bremser", {{{"Skivebremser", "Skivebrems"}, {"Bremseklosser", "Bremsekloss"}, {"Bremsewire", "Bremsewire"}}}},
       {"Hjul og dekk", {{{"Dekk", "Dekk"}, {"Slanger", "Slange"}, {"Hjulsett", "Hjulsett"}}}}}}},
    {"Klær",
     "SALE",
     {{{"Overdeler", {{{"Trøyer", "Trøye"}, {"Jakker", "Jakke"}, {"Vester", "Vest"}}}},
       {"Underdeler", {{{"Shorts", "Shorts"}, {"Bukser", "Bukse"}, {"Tights", "Tights"}}}},
       {"Sko og hansker", {{{"Sykkelsko", "Sykkelsko"}, {"Hansker", "Hansker"}, {"Sokker", "Sokker"}}}}}}},
    {"Tilbehør",
     "SALE",
     {{{"Hjelmer", {{{"Voksenhjelmer", "Hjelm"}, {"Barnehjelmer", "Barnehjelm"}, {"Visirer", "Visir"}}}},
       {"Lys og lås", {{{"Frontlys", "Frontlykt"}, {"Baklys", "Baklykt"}, {"Låser", "Lås"}}}},
       {"Elektronikk",
        {{{"Sykkelcomputere", "Sykkelcomputer"}, {"Pulsmålere", "Pulsbelte"}, {"Kabler", "Ladekabel"}}}}}}},
    {"Verksted",
     "SERVICE",
     {{{"Service", {{{"Servicepakker", "Service"}, {"Montering", "Montering"}, {"Justering", "Justering"}}}},
       {"Reservedeler", {{{"Lagre", "Lager"}, {"Bolter", "Bolt"}, {"Eiker", "Eik"}}}},
       {"Verktøy", {{{"Nøkler", "Nøkkel"}, {"Pumper", "Pumpe"}, {"Smøring", "Kjedeolje"}}}}}}},
}};

const std::array<const char*, 10> kCatalogueWords = {"Pro",   "Sport", "Comfort", "Race",  "Trail",
                                                     "Urban", "Lite",  "Max",     "Elite", "Tour"};

// Each size becomes a variant, and its letter ends up in the variant's uid, name, SKU and option
// uid.
const std::array<const char*, 3> kCatalogueSizes = {"S", "M", "L"};

// Demo store and second store with their warehouses.
const std::array<const char*, 4> kDemoStoreWarehouses = {"warehouse-demo-1", "warehouse-demo-3", "warehouse-demo-5",
                                                         "warehouse-demo-6"};
const std::array<const char*, 2> kSecondStoreWarehouses = {"warehouse-demo-2", "warehouse-demo-7"};

// The thirteenth digit of an EAN-13 from its first twelve.
QString ean13(const QString& twelve)
{
    // Digits at even positions weigh 1 and those at odd positions 3. For "704100000007" that is 11
    // + 3 * 8 = 35, so the check digit is 5 and the result is "7041000000075".
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).digitValue()) * (i % 2 == 0 ? 1 : 3);
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten; otherwise two
    // digits would be appended.
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Takes positions counted from zero and writes them counted from one; a negative position leaves
// its part out. groupUid(3, 2, 0) is "group-4-3-1" and groupUid(3) is "group-4".
QString groupUid(int top, int middle = -1, int leaf = -1)
{
    QString uid = QStringLiteral("group-%1").arg(top + 1);
    if (middle >= 0)
        uid += QStringLiteral("-%1").arg(middle + 1);
    if (leaf >= 0)
        uid += QStringLiteral("-%1").arg(leaf + 1);
    return uid;
}

// The row shape that the tables of the builder share. demoCatalogue reads both keys with at(),
// which throws if one is missing.
Json tableRow(const QString& uid, Json record) { return Json{{"uid", catStd(uid)}, {"record", std::move(record)}}; }

// Collects the tables while the add methods run. The draws form one sequence, so an additional
// call to pick, or one left out, changes every later product, price and stock row that depends on
// a draw.
struct CatalogueBuilder {
    // Raw output of the engine: the same on every platform, unlike the library's distributions.
    std::mt19937 rng{20260557u};
    Json brands = Json::array();
    Json groups = Json::array();
    Json products = Json::array();
    Json prices = Json::array();
    Json stock = Json::array();
    // Raised once per barcode, in base and again for each size variant, which keeps the barcodes
    // apart. It also decides image and supplier in base.
    int serial = 0;
    // Position of a product among those that went through push; addPrices uses it to choose which
    // ones get a lower price or subsidies.
    int count = 0;

    // Gives 0 to n - 1. n must be above zero, as it is the divisor.
    int pick(int n) { return int(rng() % std::uint32_t(n)); }

    void addBrands()
    {
        for (const auto& b : kCatalogueBrands) {
            api::BrandResponseSchema brand;
            brand.brandUid = QLatin1String(b.uid);
            brand.name = QString::fromUtf8(b.name);
            brand.createdAt = catalogueDate("2025-06-01T08:00:00Z");
            brand.lastModifiedAt = brand.createdAt;
            brands.push_back(tableRow(brand.brandUid, brand.toJson()));
        }
    }

    void addGroup(const QString& uid, const QString& parent, const char* name, const char* scope, bool children)
    {
        api::ProductGroupResponseSchema g;
        g.productGroupUid = uid;
        g.parentUid = parent;
        g.name = QString::fromUtf8(name);
        g.hasChildren = children;
        g.scope = api::productGroupScopeENUMFromJson(Json(scope));
        g.createdAt = catalogueDate("2025-06-01T08:00:00Z");
        g.lastModifiedAt = g.createdAt;
        groups.push_back(tableRow(uid, g.toJson()));
    }

    // Parents are added before their children. Each top group brings 1 + 3 + 9 rows, so the five
    // of them make 65.
    void addGroups()
    {
        for (int t = 0; t < int(kCatalogueTree.size()); ++t) {
            const auto& top = kCatalogueTree[t];
            addGroup(groupUid(t), QString(), top.name, top.scope, true);
            for (int m = 0; m < 3; ++m) {
                addGroup(groupUid(t, m), groupUid(t), top.middles[m].name, top.scope, true);
                for (int l = 0; l < 3; ++l)
                    addGroup(groupUid(t, m, l), groupUid(t, m), top.middles[m].leaves[l].name, top.scope, false);
            }
        }
    }

    // Fills in what the products have in common; callers then change the returned copy before it
    // is stored. The brand and group arguments are indexes into the constant tables and are not
    // checked against their bounds. Each call uses up a serial number, so the order of calls
    // decides barcode, image and supplier.
    api::ProductResponseSchema base(const QString& uid, const QString& name, const QString& sku, int brand, int top,
                                    int middle, int leaf, qint64 price)
    {
        api::ProductResponseSchema p;
        p.productUid = uid;
        p.name = name;
        p.sku = sku;
        p.manufacturerSku = QStringLiteral("M-") + sku;
        p.brandUid = QLatin1String(kCatalogueBrands[brand].uid);
        p.brandName = QString::fromUtf8(kCatalogueBrands[brand].name);
        p.productGroupUid = groupUid(top, middle, leaf);
        // The path runs from the top group down to the leaf, each step with its name, the uid of
        // its parent and its own uid. The top has an empty parent, as in addGroups.
        p.productGroupPath = {
            {QString::fromUtf8(kCatalogueTree[top].name), QString(), groupUid(top)},
            {QString::fromUtf8(kCatalogueTree[top].middles[middle].name), groupUid(top), groupUid(top, middle)},
            {QString::fromUtf8(kCatalogueTree[top].middles[middle].leaves[leaf].name), groupUid(top, middle),
             groupUid(top, middle, leaf)}};
        p.productType = api::ProductTypeENUM::stock;
        p.serialNoRequired = api::SerialNoRequiredENUM::no;
        p.allowSale = api::AllowSaleENUM::yes;
        p.allowDelivery = api::AllowDeliveryENUM::yes;
        p.visibility = api::ProductVisibilityENUM::alwaysVisible;
        p.allowPurchase = true;
        p.allowCredit = true;
        p.allowDiscount = true;
        p.allowQuantity = true;
        p.availableForWeb = true;
        p.recommendedRetailPrice = price;
        // Multiplying before dividing keeps the integer division from losing more than a fraction
        // of one unit: 129900 gives 46764.
        p.purchasePrice = price * 45 / 125;
        p.calculationFactor = 100;
        p.numberOfPieces = 100;
        p.tradeUnit = 100;
        p.unitLabel = QStringLiteral("stk");
        p.vatCodeUid = QStringLiteral("vat-25");
        p.createdAt = catalogueDate("2025-06-01T08:00:00Z");
        p.lastModifiedAt = catalogueDate("2026-01-01T00:00:00Z");
        p.allowSaleDate = p.createdAt;
        p.allowDeliveryDate = p.createdAt;
        p.description = QStringLiteral("%1 fra %2.").arg(name, p.brandName);
        p.shortDescription = name;
        ++serial;
        // Padding the number to ten digits behind "70" gives the twelve that ean13 reads by
        // position. The first product has serial 1 and so the number 4100000007.
        p.gtins = {{ean13(QStringLiteral("70%1").arg(4100000000LL + serial * 7, 10, 10, QLatin1Char('0'))), true,
                    QStringLiteral("EAN13")}};
        // Most products have the brand's image; some have none.
        if (serial % 9 != 0) {
            const QString image =
                QStringLiteral("/_standin/media/%1.png").arg(QLatin1String(kCatalogueBrands[brand].uid));
            // The last part of both addresses has to match the names that demoCatalogueImage
            // answers to, the brand uid with ".png" or "-thumb.png".
            p.coverImage = {
                QStringLiteral("media-%1").arg(uid), image,
                QStringLiteral("/_standin/media/%1-thumb.png").arg(QLatin1String(kCatalogueBrands[brand].uid))};
            p.imageCount = 1;
        }
        // Lies between 1 and 62; serial 5 gives 1 + 65 % 62 = 4. As 13 and 62 share no factor, 62
        // serials in a row reach each number once.
        const int s = 1 + (serial * 13) % 62;
        // This name is a placeholder, which demoCatalogue replaces when the demo suppliers include
        // the uid.
        p.suppliers = {{QStringLiteral("Leverandør %1").arg(s), QStringLiteral("supplier-demo-%1").arg(s),
                        QStringLiteral("supplier-product-%1").arg(uid), p.purchasePrice, QStringLiteral("NOK"),
                        QStringLiteral("LEV-") + sku}};
        return p;
    }

    // The prices of one store: the recommended price, with some subsidies.
    void addPrices(const api::ProductResponseSchema& p, int index)
    {
        // Each product gets a row for both stores, and the two differ at most in the price.
        for (const char* store : {"store-demo-1", "store-demo-2"}) {
            const bool second = QLatin1String(store) == QLatin1String("store-demo-2");
            // In the second store every fourth product is about five percent cheaper, with the
            // reduction cut down to whole hundreds. For 129900 the twentieth is 6495, which
            // becomes 6400, so the price is 123500.
            const qint64 price = second && index % 4 == 0
                ? p.recommendedRetailPrice - p.recommendedRetailPrice / 20 / 100 * 100
                : p.recommendedRetailPrice;
            // Campaign prices come from the campaigns in force, not from here.
            Json record{{"storeUid", store},
                        {"productUid", catStd(p.productUid)},
                        {"price", price},
                        {"costPrice", p.purchasePrice},
                        {"soaAmounts", Json::array()}};
            // Picks indexes 7, 32, 57 and so on, with one to three subsidies each. Index 7 gets 1
            // + 7 % 3 = 2 of them, with the amounts 10000 and 20000.
            if (index % 25 == 7) {
                Json soa = Json::array();
                for (int k = 0; k < 1 + index % 3; ++k)
                    soa.push_back(Json{{"soaUid", "soa-" + std::to_string(k + 1)},
                                       {"soaName", "Tilskudd " + std::to_string(k + 1)},
                                       {"amount", 10000 * (k + 1)},
                                       {"fromDateTime", "2026-01-01T00:00:00.000Z"},
                                       {"toDateTime", "2026-12-31T23:59:59.000Z"},
                                       {"soaAmountUid", catStd(p.productUid) + "-soa-" + std::to_string(k + 1)}});
                record["soaAmounts"] = soa;
            }
            // Store and product together form the key, as in "store-demo-1/product-demo-1",
            // because a product has a row in each store.
            prices.push_back(tableRow(QLatin1String(store) + u'/' + p.productUid, record));
        }
    }

    // Draws from the engine even though the quantity is given: twice for the location label,
    // between "A-01" and "F-20", and once more beforehand when the quantity is above 200. The
    // quantity therefore affects the draws that follow.
    void addStock(const api::ProductResponseSchema& p, const char* warehouse, qint64 quantity)
    {
        stock.push_back(tableRow(
            p.productUid + u'/' + QLatin1String(warehouse),
            Json{
                {"productUid", catStd(p.productUid)},
                {"productName", catStd(p.name)},
                {"productSku", catStd(p.sku)},
                {"warehouseUid", warehouse},
                {"quantityStock", quantity},
                {"quantityReserved", quantity > 200 && pick(4) == 0 ? 100 : 0},
                {"locationLabel",
                 catStd(
                     QStringLiteral("%1-%2").arg(QChar(u'A' + pick(6))).arg(1 + pick(20), 2, 10, QLatin1Char('0')))}}));
    }

    // Stock in the warehouses of both stores: none in about a third of them.
    void addStockEverywhere(const api::ProductResponseSchema& p)
    {
        // A warehouse that is passed over gets no row at all, not one with a quantity of zero. The
        // others hold between 100 and 4000 in steps of 100.
        for (const char* w : kDemoStoreWarehouses)
            if (pick(3) != 0)
                addStock(p, w, 100 * (1 + pick(40)));
        // Here one draw in two passes the warehouse over, and the quantity ends at 2500.
        for (const char* w : kSecondStoreWarehouses)
            if (pick(2) != 0)
                addStock(p, w, 100 * (1 + pick(25)));
    }

    // Stores the product as JSON at this moment, so later changes to p do not reach the table. Set
    // the fields first, then push.
    void push(const api::ProductResponseSchema& p)
    {
        products.push_back(tableRow(p.productUid, p.toJson()));
        addPrices(p, count++);
    }

    // Runs from 4900 to 599900 in steps of 5000.
    qint64 randomPrice() { return qint64(1 + pick(120)) * 5000 - 100; }

    // The products the demo files already name, with their stock kept as those files have it.
    void addKnownProducts()
    {
        // The four numbers before the price are the brand and the three group positions: 3, 3, 0,
        // 0 means Bell and Tilbehør, Hjelmer, Voksenhjelmer.
        auto helmet = base(QStringLiteral("product-demo-1"), QStringLiteral("Sykkelhjelm Pro"),
                           QStringLiteral("HELM-100"), 3, 3, 0, 0, 129900);
        push(helmet);
        auto bottle = base(QStringLiteral("product-demo-2"), QStringLiteral("Drikkeflaske 750 ml"),
                           QStringLiteral("FLASKE-750"), 9, 3, 2, 2, 14900);
        push(bottle);
        auto bike = base(QStringLiteral("product-bike-1"), QStringLiteral("Trek Marlin 5"), QStringLiteral("TM5"), 0, 0,
                         0, 0, 899900);
        bike.serialNoRequired = api::SerialNoRequiredENUM::onReceive;
        push(bike);
        addStock(bike, "warehouse-demo-1", 300);
        addStock(bike, "warehouse-demo-2", 100);
        auto gps = base(QStringLiteral("product-gps-1"), QStringLiteral("Garmin Edge 540"), QStringLiteral("GE540"), 2,
                        3, 2, 0, 449900);
        gps.serialNoRequired = api::SerialNoRequiredENUM::onReceive;
        push(gps);
        // The stock levels below are written into the last row of the table, so no other row may
        // be added between this call and them.
        addStock(gps, "warehouse-demo-1", 200);
        // Below its minimum: a stock proposal buys it up to its maximum.
        stock.back()["record"]["minStockLevel"] = 300;
        stock.back()["record"]["maxStockLevel"] = 600;
        addStock(gps, "warehouse-demo-2", 100);
    }

    // Makes 512 numbered products and three size variants for each of the 25 configurable ones.
    // The number n runs on across the loops, so a longer loop renumbers the products of those
    // after it.
    void addGenerated()
    {
        int n = 0;
        // Takes a number and makes six draws, in the order top group, middle group, leaf, brand,
        // word and price. Callers receive a product that is not stored yet.
        const auto next = [&](api::ProductTypeENUM type) {
            ++n;
            const int t = pick(int(kCatalogueTree.size()));
            const int m = pick(3);
            const int l = pick(3);
            const int brand = pick(int(kCatalogueBrands.size()));
            // The first arg call fills three places at once and leaves %4 to the second. With n =
            // 1 the name ends in 103, the uid is "product-0001" and the SKU ends in 10007.
            const QString name = QStringLiteral("%1 %2 %3 %4")
                                     .arg(QString::fromUtf8(kCatalogueBrands[brand].name),
                                          QString::fromUtf8(kCatalogueTree[t].middles[m].leaves[l].noun),
                                          QLatin1String(kCatalogueWords[pick(int(kCatalogueWords.size()))]))
                                     .arg(100 + n * 3);
            auto p = base(QStringLiteral("product-%1").arg(n, 4, 10, QLatin1Char('0')), name,
                          QStringLiteral("%1-%2").arg(QLatin1String(kCatalogueBrands[brand].code)).arg(10000 + n * 7),
                          brand, t, m, l, randomPrice());
            p.productType = type;
            // Goods in a service group are not kept in stock, so a plain stock product drawn there
            // changes its type. Other types stay as asked for.
            if (QLatin1String(kCatalogueTree[t].scope) == QLatin1String("SERVICE")
                && type == api::ProductTypeENUM::stock)
                p.productType = api::ProductTypeENUM::nonPhysical;
            return p;
        };
        // Plain stock products, some with serial numbers on receive, some not for purchase and a
        // few discontinued.
        for (int i = 0; i < 430; ++i) {
            auto p = next(api::ProductTypeENUM::stock);
            if (i % 17 == 5)
                p.serialNoRequired = api::SerialNoRequiredENUM::onReceive;
            if (i % 23 == 11)
                p.allowPurchase = false;
            // Meets the indexes 13, 110, 207, 304 and 401, so five products are discontinued.
            if (i % 97 == 13)
                p.discontinuedFrom = catalogueDate("2025-12-01T00:00:00Z");
            push(p);
            // Tests the type again because next may have turned the product into a non-physical
            // one, which gets no stock rows.
            if (p.productType == api::ProductTypeENUM::stock)
                addStockEverywhere(p);
        }
        for (int i = 0; i < 30; ++i)
            push(next(api::ProductTypeENUM::noStock));
        for (int i = 0; i < 15; ++i)
            push(next(api::ProductTypeENUM::nonPhysical));
        // Configurable products with a variant per size.
        for (int i = 0; i < 25; ++i) {
            // The parent is created first but pushed after its variants have been made, since the
            // loop below adds their uids to it. The variants wait in a list so that the parent's
            // row still comes before theirs.
            auto parent = next(api::ProductTypeENUM::configurable);
            parent.requiredVariantPropertyUids = {QStringLiteral("property-size")};
            QList<api::ProductResponseSchema> variants;
            for (int s = 0; s < int(kCatalogueSizes.size()); ++s) {
                // Starting from a copy, the variant keeps the parent's brand, group, price and
                // image; what tells them apart is set below.
                auto v = parent;
                v.productType = api::ProductTypeENUM::stock;
                v.productUid = parent.productUid + QStringLiteral("-") + QLatin1String(kCatalogueSizes[s]);
                v.name = parent.name + QStringLiteral(" ") + QLatin1String(kCatalogueSizes[s]);
                v.sku = parent.sku + QStringLiteral("-") + QLatin1String(kCatalogueSizes[s]);
                // The variant does not pass through base, so it needs a serial of its own here;
                // otherwise it would carry the parent's barcode.
                ++serial;
                v.gtins = {{ean13(QStringLiteral("70%1").arg(4100000000LL + serial * 7, 10, 10, QLatin1Char('0'))),
                            true, QStringLiteral("EAN13")}};
                v.variantParentProductUid = parent.productUid;
                v.parents = {{QStringLiteral("link-") + v.productUid, api::ProductLinkTypeENUM::swaggerGeneratedUnknown,
                              parent.productUid}};
                v.requiredVariantPropertyUids = parent.requiredVariantPropertyUids;
                v.optionProperties = {{QStringLiteral("prop-") + v.productUid, QStringLiteral("Størrelse"),
                                       QLatin1String(kCatalogueSizes[s]), api::PropertyTypeENUM::singleselect,
                                       std::nullopt, QStringLiteral("property-size"),
                                       QStringLiteral("option-size-") + QLatin1String(kCatalogueSizes[s]), true}};
                parent.variantProductUids.append(v.productUid);
                variants.append(v);
            }
            push(parent);
            for (const auto& v : variants) {
                push(v);
                addStockEverywhere(v);
            }
        }
        // Packages of both kinds.
        for (int i = 0; i < 12; ++i) {
            // Even indexes become fixed packages and odd ones dynamic, six of each. Just the fixed
            // ones get stock rows below.
            auto p = next(i % 2 == 0 ? api::ProductTypeENUM::packageFixed : api::ProductTypeENUM::packageDynamic);
            p.name = QStringLiteral("Pakke ") + p.name;
            push(p);
            if (p.productType == api::ProductTypeENUM::packageFixed)
                addStockEverywhere(p);
        }
    }

    // The products of the sale's demo (demo/sale_products.json): each one the catalogue's
    // product of its brand and group with the file's fields laid over it, the file's prices in
    // both stores and its stock where it keeps stock.
    void addSaleProducts()
    {
        QFile file(QStringLiteral(":/standin/demo/sale_products.json"));
        // Unlike the supplier files read in demoCatalogue, this one is required: without it the
        // catalogue is not built.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the demo file sale_products.json is missing");
        const Json whole = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (!whole.is_object() || !whole.contains("products"))
            throw std::runtime_error("the demo file sale_products.json has no products");
        // In each entry "brand" is an index into the brand table and "group" holds three positions
        // in the group tree, all counted from zero. The at() calls throw when an expected key is
        // absent.
        for (const Json& entry : whole.at("products")) {
            const Json& fields = entry.at("product");
            const Json& group = entry.at("group");
            auto p = base(QString::fromStdString(fields.at("productUid").get<std::string>()),
                          QString::fromStdString(fields.at("name").get<std::string>()),
                          QString::fromStdString(fields.at("sku").get<std::string>()), entry.at("brand").get<int>(),
                          group.at(0).get<int>(), group.at(1).get<int>(), group.at(2).get<int>(),
                          entry.at("price").is_null() ? 0 : entry.at("price").get<qint64>());
            // base has derived a purchase price from the sales price; the file's cost replaces it.
            // The supplier entry holds its own copy and has to be changed too.
            p.purchasePrice = entry.at("costPrice").get<qint64>();
            p.suppliers.first().purchasePrice = p.purchasePrice;
            Json record = p.toJson();
            // With true, nested objects are merged key by key, while lists and plain values from
            // the file replace those of the catalogue.
            record.update(fields, true);
            // Reading the merged JSON back gives a typed product that carries the file's values,
            // which addStock and the price rows below need.
            const auto product = api::ProductResponseSchema::fromJson(record);
            // Goes straight into the table and not through push, which would add the usual prices
            // with their reductions and subsidies.
            products.push_back(tableRow(product.productUid, product.toJson()));
            // A product without a price in the stores (null) has no price rows.
            for (const char* store : {"store-demo-1", "store-demo-2"})
                if (!entry.at("price").is_null())
                    prices.push_back(tableRow(QLatin1String(store) + u'/' + product.productUid,
                                              Json{{"storeUid", store},
                                                   {"productUid", catStd(product.productUid)},
                                                   {"price", entry.at("price")},
                                                   {"costPrice", entry.at("costPrice")},
                                                   {"campaignName", ""},
                                                   {"campaignPrice", 0},
                                                   {"soaAmounts", Json::array()}}));
            // An entry without "stock" yields an empty object and so no rows. The keys are
            // warehouse uids and the values quantities.
            const Json stockHere = entry.value("stock", Json::object());
            for (auto it = stockHere.begin(); it != stockHere.end(); ++it)
                addStock(product, it.key().c_str(), it.value().get<qint64>());
        }
    }
};

} // namespace

const DemoCatalogue& demoCatalogue()
{
    // Built on the first call and shared from then on; the language makes concurrent first callers
    // wait. If building throws, nothing is kept and the next call tries again.
    static const DemoCatalogue catalogue = [] {
        CatalogueBuilder b;
        b.addBrands();
        b.addGroups();
        b.addKnownProducts();
        b.addGenerated();
        // The sale products come last because their stock rows draw from the engine too. A longer
        // sale file thus leaves the generated products as they are.
        b.addSaleProducts();
        // A product's suppliers carry the names of the demo suppliers.
        QHash<QString, std::string> supplierNames;
        QFile file(QStringLiteral(":/standin/demo/purchasing.json"));
        // This file is optional. If it cannot be opened or is not a JSON object, no names are
        // known and the suppliers keep the ones they have.
        if (file.open(QIODevice::ReadOnly)) {
            const Json purchasing = Json::parse(file.readAll().toStdString(), nullptr, false);
            if (purchasing.is_object())
                for (const Json& row : purchasing.value("suppliers", Json::array()))
                    supplierNames.insert(QString::fromStdString(row.value("uid", std::string())),
                                         row.value("record", Json::object()).value("name", std::string()));
        }
        DemoCatalogue c;
        // Moves the records out of the builder's table, so a table must be complete, suppliers
        // included, before it is passed here.
        const auto rows = [](Json& table, DemoCatalogue::Rows& out) {
            for (Json& row : table)
                out.emplace_back(QString::fromStdString(row.at("uid").get<std::string>()), std::move(row.at("record")));
        };
        // A product whose supplier entries the demo names (product_info.json) has those suppliers:
        // the backend lists a product's suppliers from its supplier entries.
        QHash<QString, Json> supplierEntries;
        QFile info(QStringLiteral(":/standin/demo/product_info.json"));
        if (info.open(QIODevice::ReadOnly)) {
            const Json extras = Json::parse(info.readAll().toStdString(), nullptr, false);
            // Kept in a variable because items() refers to the object it walks over, which
            // therefore has to outlive the loop.
            const Json products = extras.is_object() ? extras.value("products", Json::object()) : Json::object();
            for (const auto& [uid, extra] : products.items())
                if (extra.contains("supplierProducts"))
                    supplierEntries.insert(QString::fromStdString(uid), extra.at("supplierProducts"));
        }
        // The supplier list is exchanged first and the names are filled in afterwards, so that
        // exchanged entries get their names as well.
        for (Json& row : b.products) {
            const QString uid = QString::fromStdString(row.at("uid").get<std::string>());
            if (const auto entries = supplierEntries.constFind(uid); entries != supplierEntries.constEnd()) {
                Json suppliers = Json::array();
                int n = 0;
                // The entries are numbered from one to keep their uids apart: the first one of
                // product-demo-1 becomes "supplier-product-product-demo-1-1". Its empty name stays
                // empty if the demo suppliers do not include the uid.
                for (const Json& e : *entries)
                    suppliers.push_back(
                        {{"name", ""},
                         {"supplierUid", e.at("supplierUid")},
                         {"supplierProductUid", "supplier-product-" + uid.toStdString() + "-" + std::to_string(++n)},
                         {"purchasePrice", e.at("purchasePrice")},
                         {"currency", "NOK"},
                         {"supplierSku", e.at("supplierSku")}});
                row["record"]["suppliers"] = suppliers;
            }
            for (Json& supplier : row["record"]["suppliers"]) {
                const auto known =
                    supplierNames.constFind(QString::fromStdString(supplier.at("supplierUid").get<std::string>()));
                if (known != supplierNames.constEnd())
                    supplier["name"] = *known;
            }
        }
        rows(b.brands, c.brands);
        rows(b.groups, c.productGroups);
        rows(b.products, c.products);
        for (Json& row : b.prices)
            c.storePrices.insert(QString::fromStdString(row.at("uid").get<std::string>()), std::move(row.at("record")));
        // Stock moves over as one array whose rows keep their uid and record, unlike the tables
        // above, which are taken apart.
        c.stock = std::move(b.stock);
        return c;
    }();
    return catalogue;
}

// Returns null for an unknown uid. The index is made on the first call and holds pointers into the
// shared catalogue, which stays valid because that catalogue is constant once built. If a uid
// occurred twice, the later row would win.
const api::Json* demoCatalogueProduct(const QString& productUid)
{
    static const QHash<QString, const api::Json*> byUid = [] {
        QHash<QString, const api::Json*> out;
        for (const auto& [uid, product] : demoCatalogue().products)
            out.insert(uid, &product);
        return out;
    }();
    return byUid.value(productUid);
}

namespace {

// The CRC-32 that PNG uses, taken a byte at a time with a table that is computed once. The four
// letters "IEND" on their own give 0xAE426082.
quint32 pngCrc(const QByteArray& data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Writes the highest byte first, as PNG requires whatever the machine's own order: 96 becomes 00
// 00 00 60.
void pngNumber(QByteArray& out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum also covers the four letters of the type.
// Mixing up the two makes the image unreadable.
void pngChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    pngNumber(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    pngNumber(out, pngCrc(typed));
}

// An RGB image of one colour with a lighter frame.
QByteArray solidPng(int size, std::array<std::uint8_t, 3> colour)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    pngNumber(header, quint32(size));
    pngNumber(header, quint32(size));
    // Eight bits per channel and colour type 2, which is RGB without a palette or alpha; then the
    // standard compression and filter methods and no interlacing.
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    pngChunk(out, "IHDR", header);
    QByteArray pixels;
    // Three bytes per pixel and one filter byte per row: 96 * 289 = 27744 bytes for the large
    // image.
    pixels.reserve(size * (size * 3 + 1));
    for (int y = 0; y < size; ++y) {
        // Each row starts with its filter type; 0 means that the bytes follow unfiltered. Without
        // it the rows would be read out of step.
        pixels.append(char(0));
        for (int x = 0; x < size; ++x) {
            // The frame is an eighth of the side wide, 12 pixels at size 96 and 4 at size 32.
            const bool frame = x < size / 8 || y < size / 8 || x >= size - size / 8 || y >= size - size / 8;
            // In the frame a channel keeps a third of its distance to white: 200 becomes 255 - 55
            // / 3 = 237, and 255 stays 255.
            for (const std::uint8_t c : colour)
                pixels.append(char(frame ? std::uint8_t(255 - (255 - c) / 3) : c));
        }
    }
    // qCompress puts the length before the zlib stream.
    pngChunk(out, "IDAT", qCompress(pixels).mid(4));
    pngChunk(out, "IEND", QByteArray());
    return out;
}

} // namespace

// Expects the bare file name without a directory. The image is drawn anew on each call, and an
// unknown name gives an empty array, which callers have to tell from an image.
QByteArray demoCatalogueImage(const QString& name)
{
    for (const auto& b : kCatalogueBrands) {
        const QLatin1String uid(b.uid);
        if (name == uid + QStringLiteral(".png"))
            return solidPng(96, b.colour);
        if (name == uid + QStringLiteral("-thumb.png"))
            return solidPng(32, b.colour);
    }
    return {};
}

} // namespace tallyra::standin
