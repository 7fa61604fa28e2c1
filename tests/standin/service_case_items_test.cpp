/*
 * Checks how adding, changing and removing the lines of a service case moves its prices, totals,
 * warehouse stock, serial units and the sale made from it. Requests go through the server's
 * answer() as the signed-in user, and most effects are then read straight from the store's tables.
 * Money and quantities are whole numbers in hundredths, so 34900 is 349.00 and a quantity of 100
 * is one piece. Each test has its own server and data file, but within a test the steps build on
 * each other's stock and totals.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using tallyra::standin::StandinServer;

namespace standin_case_items_tests {

// A body that is not a JSON object gives an empty object here, so later lookups read as empty
// strings or zeros instead of throwing.
QJsonObject itemsObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray itemsBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// S-3001 at Storgata: one line of 890.00 from Bryggen's warehouse.
const QString kItemsCase =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-1");
// The same case through its workshop, Bryggen, which may deliver from Storgata Lager.
const QString kItemsCaseAtWorkshop =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-2/serviceorders/service-case-detail-1");

// SetUp links the device, logs in and then adds the service permission directly to the user's
// record in the store. That happens after the token was issued, so requests through the workshop's
// path count on permissions being read from the store at request time. The default path is the
// case's own store; a test passes another path to act as a different store on the same case.
class StandinCaseItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandinServer::Options o;
        o.dataFile = dir.filePath("standin.json");
        server = std::make_unique<StandinServer>(o);
        const auto linked = server->answer("POST", "/device/DEMO-1234/link", {},
                                           itemsBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                                 {"userCode", "1001"},
                                                                 {"password", "demo1001"},
                                                                 {"systemInformation", "Test PC"}}));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + itemsObject(linked).value("token").toString().toLatin1();
        const auto login = server->answer("POST", "/account", device,
                                          itemsBody(QJsonObject{{"userCode", "1001"}, {"password", "1234"}}));
        ASSERT_EQ(login.status, 200) << login.body.constData();
        kari = "Bearer " + itemsObject(login).value("accessToken").toString().toLatin1();
        // Kari works at the workshop too: the service permission in Bryggen as well.
        for (auto& user : server->store().users)
            if (user.userCode == u"1001")
                for (auto& access : user.stores)
                    if (access.storeUid == u"store-demo-2")
                        access.permissions << QStringLiteral("SERVICE_ORDER");
    }
    // The store in casePath decides which prices and warehouses apply, even where the case belongs
    // to another store. The caller chooses the line's uid in the body, and a second add with the
    // same uid is answered with 409.
    StandinServer::Answer add(const QJsonObject& body, const QString& casePath = kItemsCase)
    {
        return server->answer("POST", casePath + "/items", kari, itemsBody(body));
    }
    // The body carries just the fields to change; those left out keep their stored value, so a PUT
    // with a price alone leaves the quantity as it was.
    StandinServer::Answer change(const QString& uid, const QJsonObject& body)
    {
        return server->answer("PUT", kItemsCase + "/items/" + uid, kari, itemsBody(body));
    }
    StandinServer::Answer remove(const QString& uid, const QString& casePath = kItemsCase)
    {
        return server->answer("DELETE", casePath + "/items/" + uid, kari, {});
    }
    // The stored line with the uid, as the store holds it.
    QJsonObject storedLine(const QString& uid)
    {
        // An empty object stands both for a missing case and for a missing line, so isEmpty() is
        // the test for a line that was not stored or is gone. The line goes through text because
        // the store holds nlohmann JSON and the checks compare Qt values.
        const nlohmann::ordered_json* row =
            server->store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-case-detail-1"));
        if (!row)
            return {};
        for (const auto& item : row->value("items", nlohmann::ordered_json::array()))
            if (item.value("serviceOrderItemUid", std::string()) == uid.toStdString())
                return QJsonDocument::fromJson(QByteArray::fromStdString(item.dump())).object();
        return {};
    }
    // The stock of a product in a warehouse as the store holds it; -1 without a row.
    qint64 storedStock(const char* productUid, const char* warehouseUid)
    {
        // The stock key is product, slash, warehouse, whereas a serial unit's key starts with the
        // warehouse and is split by bars. A row without quantityStock reads as 0, unlike the -1
        // for no row. Real stock can be negative too, such as -100 for one piece short.
        const nlohmann::ordered_json* row = server->store()
                                                .table(QStringLiteral("stock"))
                                                .find(QLatin1String(productUid) + u'/' + QLatin1String(warehouseUid));
        return row ? row->value("quantityStock", qint64(0)) : -1;
    }
    // Being in stock means having a row in serialUnits: taking the unit removes the row and giving
    // it back restores it. The product is fixed to product-service-serial, and the serial must
    // match exactly, case included.
    bool unitInStock(const char* warehouseUid, const char* serial)
    {
        return server->store()
            .table(QStringLiteral("serialUnits"))
            .contains(QLatin1String(warehouseUid) + QStringLiteral("|product-service-serial|") + QLatin1String(serial));
    }
    // Gives -1 when the case or its grandTotal is missing; the first test rules that out before it
    // adds to the figure.
    qint64 storedGrandTotal()
    {
        const nlohmann::ordered_json* row =
            server->store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-case-detail-1"));
        return row ? (*row)["totals"].value("grandTotal", qint64(-1)) : -1;
    }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the directory with the data file is removed once the server is gone.
    QTemporaryDir dir;
    std::unique_ptr<StandinServer> server;
    QByteArray kari;
};

} // namespace standin_case_items_tests

using namespace standin_case_items_tests;

TEST_F(StandinCaseItems, ALinePricedFromTheStoreOrAsGivenOrFromTheSupplierIsStoredWithTheFiguresTheBackendComputes)
{
    const qint64 before = storedGrandTotal();
    ASSERT_GT(before, 0);
    struct Case {
        const char* uid;
        QJsonObject body;
        qint64 price;
        qint64 originalPrice;
        bool priceOverride;
        qint64 totalPrice;
        const char* warehouseName;
        const char* stockStoreUid;
        QString casePath = kItemsCase;
    };
    const Case cases[] = {
        // The store's price of the chain: 349.00.
        {"line-store-price",
         {{"productUid", "product-service-chain"}, {"warehouseUid", "warehouse-demo-1"}, {"quantity", 100}},
         34900,
         34900,
         false,
         34900,
         "Storgata Lager",
         "store-demo-1"},
        // A given price overrides it; the workshop takes the part from Storgata's warehouse, whose
        // store the line names.
        {"line-given-price",
         {{"productUid", "product-service-chain"},
          {"warehouseUid", "warehouse-demo-1"},
          {"quantity", 100},
          {"price", 30000}},
         30000,
         34900,
         true,
         30000,
         "Storgata Lager",
         "store-demo-1",
         kItemsCaseAtWorkshop},
        // The supplier sent it: no warehouse and nothing to pay, even without a store price.
        {"line-supplier",
         {{"productUid", "product-service-unpriced"}, {"fromSupplier", true}, {"quantity", 100}},
         0,
         0,
         false,
         0,
         "",
         ""},
        // Work of the store: priced, no warehouse.
        {"line-work", {{"productUid", "product-service-work"}, {"quantity", 200}}, 69900, 69900, false, 139800, "", ""},
    };
    // The four lines add 34900, 30000, 0 and 139800, so the case ends 204700 above where it began.
    // The work line shows how quantity counts: 69900 * 200 / 100 = 139800.
    qint64 expectedTotal = before;
    for (const Case& c : cases) {
        QJsonObject body = c.body;
        body.insert("serviceOrderItemUid", c.uid);
        const auto answer = add(body, c.casePath);
        ASSERT_EQ(answer.status, 200) << c.uid << " " << answer.body.constData();
        const QJsonObject line = storedLine(c.uid);
        // originalPrice keeps the store's price and price the one charged: the given 30000 stands
        // beside 34900 with priceOverride set. The supplier's line has 0 in both and no override.
        EXPECT_EQ(line.value("price").toInteger(), c.price) << c.uid;
        EXPECT_EQ(line.value("originalPrice").toInteger(), c.originalPrice) << c.uid;
        EXPECT_EQ(line.value("priceOverride").toBool(), c.priceOverride) << c.uid;
        EXPECT_EQ(line.value("totalPrice").toInteger(), c.totalPrice) << c.uid;
        EXPECT_EQ(line.value("warehouseName").toString(), QString::fromUtf8(c.warehouseName)) << c.uid;
        EXPECT_EQ(line.value("stockStoreUid").toString(), QString::fromUtf8(c.stockStoreUid)) << c.uid;
        expectedTotal += c.totalPrice;
        EXPECT_EQ(storedGrandTotal(), expectedTotal) << c.uid;
        // The answer is the case with the line on it.
        bool onAnswer = false;
        for (const auto& item : itemsObject(answer).value("items").toArray())
            onAnswer = onAnswer || item.toObject().value("serviceOrderItemUid").toString() == QLatin1String(c.uid);
        EXPECT_TRUE(onAnswer) << c.uid;
    }
}

TEST_F(StandinCaseItems, AnUnpricedLineIsRefusedUntilAPriceComesAndARepeatedUidIsRefusedAndBooksNothingTwice)
{
    const QJsonObject unpriced{{"serviceOrderItemUid", "line-unpriced"},
                               {"productUid", "product-service-unpriced"},
                               {"warehouseUid", "warehouse-demo-1"},
                               {"quantity", 100}};
    // The product has no store price, so without a given one the line can't be priced and nothing
    // is stored. That leaves the uid free, and the same line passes once a price is added.
    const auto refused = add(unpriced);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(itemsObject(refused).value("code").toString(), "ErrServiceOrderItemPriceRequired");
    EXPECT_TRUE(storedLine("line-unpriced").isEmpty());

    QJsonObject priced = unpriced;
    priced.insert("price", 4500);
    ASSERT_EQ(add(priced).status, 200);
    EXPECT_EQ(storedLine("line-unpriced").value("price").toInteger(), 4500);
    EXPECT_TRUE(storedLine("line-unpriced").value("priceOverride").toBool());
    const qint64 total = storedGrandTotal();

    const auto again = add(priced);
    // The repeat is refused as a duplicate key and the total stays, so a client that resends an
    // add can't put the part on the case twice.
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(itemsObject(again).value("code").toString(), "ErrDuplicatePrimaryKey");
    EXPECT_EQ(storedGrandTotal(), total);
}

TEST_F(StandinCaseItems, APartFromAWarehouseIsWithdrawnFromItsStockWithItsSerialUnitAndARefusalTakesNothing)
{
    // The demo: 3.00 PowerPacks in Storgata Lager (PP500-1001..1003), 2.00 in Storgata Bakrom
    // (PP500-3001); 4.00 chains in Storgata Lager, none counted in Bakrom.
    ASSERT_EQ(storedStock("product-service-serial", "warehouse-demo-1"), 300);
    ASSERT_EQ(storedStock("product-service-serial", "warehouse-demo-3"), 200);
    ASSERT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), 400);
    ASSERT_TRUE(unitInStock("warehouse-demo-1", "PP500-1001"));

    // The last three figures are the stock after the row, not the change it makes. They run on
    // from row to row, so inserting or moving a row means working out the ones after it again.
    struct Case {
        const char* uid;
        QJsonObject body;
        int status;
        const char* code;
        qint64 serialLager; // PowerPacks in Storgata Lager afterwards
        qint64 serialBakrom;
        qint64 chainLager;
    };
    // A null serial leaves serialNumber out of the body altogether, which is how the row for a
    // serial not given is made.
    const auto serialLine = [](const char* warehouse, const char* serial) {
        QJsonObject o{{"productUid", "product-service-serial"}, {"warehouseUid", warehouse}, {"quantity", 100}};
        if (serial)
            o.insert("serialNumber", serial);
        return o;
    };
    const Case cases[] = {
        // The unit leaves the warehouse it is taken from, and only that one.
        {"unit-1001", serialLine("warehouse-demo-1", "PP500-1001"), 200, "", 200, 200, 400},
        // Blanks around the serial are the typist's, not the unit's.
        {"unit-3001", serialLine("warehouse-demo-3", " PP500-3001 "), 200, "", 200, 100, 400},
        // Taken already, in another warehouse, differing in case, or not given: nothing moves.
        {"unit-1001-again", serialLine("warehouse-demo-1", "PP500-1001"), 404, "ErrWarehouseProductSerialNotFound", 200,
         100, 400},
        {"unit-elsewhere", serialLine("warehouse-demo-3", "PP500-1002"), 404, "ErrWarehouseProductSerialNotFound", 200,
         100, 400},
        {"unit-case", serialLine("warehouse-demo-1", "pp500-1002"), 404, "ErrWarehouseProductSerialNotFound", 200, 100,
         400},
        {"unit-none", serialLine("warehouse-demo-1", nullptr), 400, "", 200, 100, 400},
        // One serial is one unit.
        {"unit-two",
         [&] {
             // The lambda is called on the spot to change the quantity of a line built by
             // serialLine. PP500-1002 is still in stock at this point, so the refusal comes from
             // asking for 2.00 of one serial.
             auto o = serialLine("warehouse-demo-1", "PP500-1002");
             o["quantity"] = 200;
             return o;
         }(),
         400, "", 200, 100, 400},
        // From the supplier: no stock is touched and the serial is not looked for.
        {"unit-supplier",
         {{"productUid", "product-service-serial"},
          {"fromSupplier", true},
          {"serialNumber", "NEW-1"},
          {"quantity", 100}},
         200,
         "",
         200,
         100,
         400},
        // Without serials the stock goes down by the quantity.
        {"chain-2",
         {{"productUid", "product-service-chain"}, {"warehouseUid", "warehouse-demo-1"}, {"quantity", 200}},
         200,
         "",
         200,
         100,
         200},
    };
    // Storgata Lager goes from 300 to 200 with PP500-1001 and stays there; Bakrom goes from 200 to
    // 100 with PP500-3001. The five refusals and the supplier's line move nothing, and the last
    // row takes the chains from 400 to 200.
    for (const Case& c : cases) {
        QJsonObject body = c.body;
        body.insert("serviceOrderItemUid", c.uid);
        const auto answer = add(body);
        EXPECT_EQ(answer.status, c.status) << c.uid << " " << answer.body.constData();
        if (*c.code) {
            EXPECT_EQ(itemsObject(answer).value("code").toString(), QLatin1String(c.code)) << c.uid;
        }
        // A line must be stored exactly when the add is answered with 200, so a refused part
        // leaves neither a line nor a gap in the stock.
        EXPECT_EQ(storedLine(c.uid).isEmpty(), c.status != 200) << c.uid;
        EXPECT_EQ(storedStock("product-service-serial", "warehouse-demo-1"), c.serialLager) << c.uid;
        EXPECT_EQ(storedStock("product-service-serial", "warehouse-demo-3"), c.serialBakrom) << c.uid;
        EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), c.chainLager) << c.uid;
    }
    EXPECT_FALSE(unitInStock("warehouse-demo-1", "PP500-1001"));
    EXPECT_FALSE(unitInStock("warehouse-demo-3", "PP500-3001"));
    // PP500-1002 was named by refused rows, once for the wrong warehouse and once as two pieces,
    // and must still be there.
    EXPECT_TRUE(unitInStock("warehouse-demo-1", "PP500-1002"));
    // The stored serial is the one without blanks, equal to the serial in the unit's key in
    // serialUnits.
    EXPECT_EQ(storedLine("unit-3001").value("serialNumber").toString(), "PP500-3001");

    // A repeated uid withdraws nothing a second time.
    const auto again = add(QJsonObject{{"serviceOrderItemUid", "chain-2"},
                                       {"productUid", "product-service-chain"},
                                       {"warehouseUid", "warehouse-demo-1"},
                                       {"quantity", 200}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), 200);

    // Stock not counted in the warehouse goes below nought, as the backend lets it.
    ASSERT_EQ(storedStock("product-service-chain", "warehouse-demo-3"), -1);
    ASSERT_EQ(add(QJsonObject{{"serviceOrderItemUid", "chain-bakrom"},
                              {"productUid", "product-service-chain"},
                              {"warehouseUid", "warehouse-demo-3"},
                              {"quantity", 100}})
                  .status,
              200);
    // The -1 before meant no row. The add counts such stock from 0 and takes 100, giving -100; the
    // line is accepted, not refused for lack of stock.
    EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-3"), -100);
}

TEST_F(StandinCaseItems, APartComesOnlyFromAWarehouseThePathsStoreMayDeliverFromAndARefusalTakesNothing)
{
    struct Case {
        const char* uid;
        QString casePath;
        const char* warehouseUid;
        int status;
    };
    // Storgata delivers from its Lager and Bakrom, not from its Utstilling (no role) or Bryggen
    // Lager (reserve only); Bryggen delivers from Storgata Lager but not from Storgata Bakrom.
    const Case cases[] = {
        {"from-lager", kItemsCase, "warehouse-demo-1", 200},
        {"from-bakrom", kItemsCase, "warehouse-demo-3", 200},
        {"from-utstilling", kItemsCase, "warehouse-demo-5", 403},
        {"from-bryggen", kItemsCase, "warehouse-demo-2", 403},
        {"workshop-from-lager", kItemsCaseAtWorkshop, "warehouse-demo-1", 200},
        {"workshop-from-bakrom", kItemsCaseAtWorkshop, "warehouse-demo-3", 403},
    };
    // The warehouse-demo-3 rows show that the store in the path decides: the same part, warehouse
    // and user pass through Storgata and are refused through Bryggen. Stock and total are read
    // anew before each row since accepted rows change them, and a -1 for no row must still be -1
    // after a refusal.
    for (const Case& c : cases) {
        const qint64 stock = storedStock("product-service-chain", c.warehouseUid);
        const qint64 total = storedGrandTotal();
        const auto answer = add(QJsonObject{{"serviceOrderItemUid", c.uid},
                                            {"productUid", "product-service-chain"},
                                            {"warehouseUid", c.warehouseUid},
                                            {"quantity", 100}},
                                c.casePath);
        EXPECT_EQ(answer.status, c.status) << c.uid << " " << answer.body.constData();
        if (c.status == 200) {
            EXPECT_FALSE(storedLine(c.uid).isEmpty()) << c.uid;
            continue;
        }
        const QJsonObject error = itemsObject(answer);
        EXPECT_EQ(error.value("code").toString(), "ErrForbidden") << c.uid;
        EXPECT_FALSE(error.value("message").toString().isEmpty()) << c.uid;
        EXPECT_TRUE(storedLine(c.uid).isEmpty()) << c.uid;
        EXPECT_EQ(storedStock("product-service-chain", c.warehouseUid), stock) << c.uid;
        EXPECT_EQ(storedGrandTotal(), total) << c.uid;
    }
}

TEST_F(StandinCaseItems, AChangedQuantityMovesTheDifferenceAndARemovedLineGivesItsStockAndUnitBack)
{
    ASSERT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), 400);
    ASSERT_EQ(add(QJsonObject{{"serviceOrderItemUid", "chain"},
                              {"productUid", "product-service-chain"},
                              {"warehouseUid", "warehouse-demo-1"},
                              {"quantity", 100}})
                  .status,
              200);
    const qint64 withChain = storedGrandTotal();
    struct Step {
        qint64 quantity;
        int status;
        qint64 stockAfter;
    };
    // Up takes more, down gives back, nought or below is refused and moves nothing.
    const Step steps[] = {{300, 200, 100}, {150, 200, 250}, {0, 400, 250}, {-100, 400, 250}, {150, 200, 250}};
    // The add left 300 of 400 in stock, and after each step stock and line together still make
    // 400. From 100 to 300 takes 200 more and leaves 100; from 300 to 150 gives 150 back and
    // leaves 250. The refused 0 and -100 keep 250, and repeating 150 is accepted with a difference
    // of nought.
    for (const Step& step : steps) {
        const auto answer = change("chain", QJsonObject{{"quantity", step.quantity}});
        EXPECT_EQ(answer.status, step.status) << step.quantity << " " << answer.body.constData();
        EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), step.stockAfter) << step.quantity;
    }
    // 1.50 chains at 349.00: the line and the case follow.
    EXPECT_EQ(storedLine("chain").value("quantity").toInteger(), 150);
    EXPECT_EQ(storedLine("chain").value("totalPrice").toInteger(), 52350);
    EXPECT_EQ(storedGrandTotal(), withChain - 34900 + 52350);

    // A price of its own.
    ASSERT_EQ(change("chain", QJsonObject{{"price", 30000}}).status, 200);
    EXPECT_TRUE(storedLine("chain").value("priceOverride").toBool());
    // 30000 * 150 / 100 = 45000. The quantity was not in the body and stays 150, so no stock
    // moves.
    EXPECT_EQ(storedLine("chain").value("totalPrice").toInteger(), 45000);
    EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), 250);

    // Removed: the whole quantity goes back and the line leaves the totals.
    const auto removed = remove("chain");
    EXPECT_EQ(removed.status, 200) << removed.body.constData();
    EXPECT_TRUE(storedLine("chain").isEmpty());
    EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), 400);
    EXPECT_EQ(storedGrandTotal(), withChain - 34900);
    // Removed twice: not found, nothing given back again.
    EXPECT_EQ(remove("chain").status, 404);
    EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), 400);

    // A serial unit is one unit, and goes back into the warehouse it came from as it was.
    ASSERT_EQ(add(QJsonObject{{"serviceOrderItemUid", "unit"},
                              {"productUid", "product-service-serial"},
                              {"warehouseUid", "warehouse-demo-3"},
                              {"serialNumber", "PP500-3001"},
                              {"quantity", 100}})
                  .status,
              200);
    EXPECT_FALSE(unitInStock("warehouse-demo-3", "PP500-3001"));
    // The rule of one serial for one unit holds on a change too: 2.00 is refused and the stock
    // keeps the 100 left after the add.
    EXPECT_EQ(change("unit", QJsonObject{{"quantity", 200}}).status, 400);
    EXPECT_EQ(storedStock("product-service-serial", "warehouse-demo-3"), 100);
    ASSERT_EQ(remove("unit").status, 200);
    EXPECT_EQ(storedStock("product-service-serial", "warehouse-demo-3"), 200);
    ASSERT_TRUE(unitInStock("warehouse-demo-3", "PP500-3001"));
    const nlohmann::ordered_json* unit =
        server->store()
            .table(QStringLiteral("serialUnits"))
            .find(QStringLiteral("warehouse-demo-3|product-service-serial|PP500-3001"));
    ASSERT_NE(unit, nullptr);
    // The whole record comes back, its cost price and origin included, so the unit's data has to
    // be kept while it is on the line; building the row from the serial alone would lose them.
    EXPECT_EQ((*unit)["unit"].value("costPrice", qint64(0)), 41000);
    EXPECT_EQ((*unit)["unit"].value("origin", std::string()), "RECEIVE");

    // A line from the supplier moves no stock; another store's write changes nothing.
    ASSERT_EQ(add(QJsonObject{{"serviceOrderItemUid", "supplied"},
                              {"productUid", "product-service-chain"},
                              {"fromSupplier", true},
                              {"quantity", 100}})
                  .status,
              200);
    ASSERT_EQ(change("supplied", QJsonObject{{"quantity", 300}}).status, 200);
    EXPECT_EQ(storedStock("product-service-chain", "warehouse-demo-1"), 400);
    const QString otherStore =
        QStringLiteral("/tenants/tenant-demo/stores/store-demo-3/serviceorders/service-case-detail-1");
    // This fixes that the deletion fails, not with which status; what counts is that the line is
    // still on the case.
    EXPECT_NE(remove("supplied", otherStore).status, 200);
    EXPECT_FALSE(storedLine("supplied").isEmpty());
}

TEST_F(StandinCaseItems, ASeededLineFromTheWorkshopsWarehouseGoesBackThereWhenRemoved)
{
    // S-3001's first line, one "Motorsensor" (product-demo-1), was taken from Bryggen Lager, which
    // counts 2.50 of it.
    ASSERT_FALSE(storedLine("service-case-detail-1-item-1").isEmpty());
    ASSERT_EQ(storedStock("product-demo-1", "warehouse-demo-2"), 250);
    const qint64 total = storedGrandTotal();
    // The request goes through Storgata, which may not take parts from Bryggen Lager, yet giving
    // one back there works: the return follows the warehouse on the line, not the store in the
    // path. Bryggen Lager goes from 250 to 350, and Storgata Lager stays at 300.
    const auto removed = remove("service-case-detail-1-item-1");
    ASSERT_EQ(removed.status, 200) << removed.body.constData();
    EXPECT_TRUE(storedLine("service-case-detail-1-item-1").isEmpty());
    EXPECT_EQ(storedStock("product-demo-1", "warehouse-demo-2"), 350);
    EXPECT_EQ(storedStock("product-demo-1", "warehouse-demo-1"), 300);
    EXPECT_EQ(storedGrandTotal(), total - 89000);
}

TEST_F(StandinCaseItems, ABilledLineRefusesChangesAndDeletionAndStaysAsItWas)
{
    // find() gives a pointer into the live table, so the assignment below changes the stored case
    // itself. The order it names is not created in this test: a salesOrderUid on the line is
    // enough to make it count as billed.
    nlohmann::ordered_json* row =
        server->store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-case-detail-1"));
    ASSERT_TRUE(row);
    (*row)["items"][0]["salesOrderUid"] = "order-on-its-way";
    const QString uid = QString::fromStdString((*row)["items"][0]["serviceOrderItemUid"].get<std::string>());
    const QJsonObject before = storedLine(uid);
    const qint64 total = storedGrandTotal();

    const auto changed = change(uid, QJsonObject{{"quantity", 300}});
    EXPECT_EQ(changed.status, 400) << changed.body.constData();
    const auto removed = remove(uid);
    EXPECT_EQ(removed.status, 400) << removed.body.constData();
    EXPECT_EQ(storedLine(uid), before);
    EXPECT_EQ(storedGrandTotal(), total);
}

TEST_F(StandinCaseItems, APartsStockLogLineNamesItsCaseLineAndTheCaseOwesWhatItsLinesComeTo)
{
    const qint64 dueBefore = server->store()
                                 .table(QStringLiteral("serviceOrders"))
                                 .find(QStringLiteral("service-case-detail-1"))
                                 ->value("amountDue", qint64(-1));
    ASSERT_EQ(add(QJsonObject{{"serviceOrderItemUid", "chain-log-1"},
                              {"productUid", "product-service-chain"},
                              {"warehouseUid", "warehouse-demo-1"},
                              {"quantity", 100},
                              {"price", 25000}})
                  .status,
              200);
    ASSERT_EQ(change("chain-log-1", QJsonObject{{"quantity", 200}}).status, 200);
    ASSERT_EQ(remove("chain-log-1").status, 200);
    // The add takes 100, the change from 100 to 200 takes another 100 and the removal gives 200
    // back, each with its own log row.
    int lines = 0;
    for (const auto& [uid, row] : server->store().table(QStringLiteral("stockLogs")).rows()) {
        const auto& reference = row.value("referenceDetails", nlohmann::ordered_json::object());
        // Rows about other things than a service case are passed over. The ones left must all
        // belong to this line, so service case rows in the demo data would break the check.
        if (reference.value("responseType", std::string()) != "serviceOrder")
            continue;
        ++lines;
        EXPECT_EQ(reference["serviceOrder"].value("serviceOrderItemUid", std::string()), "chain-log-1") << row.dump();
        EXPECT_EQ(reference["serviceOrder"].value("serviceOrderUid", std::string()), "service-case-detail-1");
    }
    EXPECT_EQ(lines, 3) << "out, one more out, all back";

    // The demo case's lines come to 1 490,00 on no order; a new line of 250,00 adds to it.
    EXPECT_EQ(dueBefore, 149000);
    // The earlier line was added and removed again, so the amount due should be back at 149000
    // before this add. The final 174000 would be off if the removal had left something behind.
    ASSERT_EQ(add(QJsonObject{{"serviceOrderItemUid", "work-due-1"},
                              {"productUid", "product-service-chain"},
                              {"fromSupplier", false},
                              {"warehouseUid", "warehouse-demo-1"},
                              {"quantity", 100},
                              {"price", 25000}})
                  .status,
              200);
    EXPECT_EQ(server->store()
                  .table(QStringLiteral("serviceOrders"))
                  .find(QStringLiteral("service-case-detail-1"))
                  ->value("amountDue", qint64(-1)),
              149000 + 25000);
}

// The line takes the price of the store it is added in, the one whose product search offered it:
// at the workshop Bryggen's helmet price, at the case's store Storgata's.
TEST_F(StandinCaseItems, ALineTakesThePriceTheSearchOfTheStoreItIsAddedInShows)
{
    // Yields -1 when the search finds nothing and 0 when the price is missing; the caller's check
    // for a figure above 0 stops the test in both cases.
    const auto searchedPrice = [&](const char* storeUid) {
        const auto a = server->answer(
            "POST",
            QStringLiteral("/tenants/tenant-demo/stores/%1/products/search?pageSize=5").arg(QLatin1String(storeUid)),
            kari, itemsBody(QJsonObject{{"productUids", QJsonArray{"product-demo-1"}}}));
        EXPECT_EQ(a.status, 200) << a.body.constData();
        const QJsonArray items = itemsObject(a).value("items").toArray();
        return items.isEmpty()
            ? qint64(-1)
            : items.at(0).toObject().value("storeProductDetails").toObject().value("price").toInteger();
    };
    struct Case {
        const char* uid;
        QString casePath;
        const char* storeUid;
        const char* warehouseUid;
    };
    const Case cases[] = {
        {"helmet-at-workshop", kItemsCaseAtWorkshop, "store-demo-2", "warehouse-demo-2"},
        {"helmet-at-store", kItemsCase, "store-demo-1", "warehouse-demo-1"},
    };
    QList<qint64> prices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        const qint64 shown = searchedPrice(c.storeUid);
        ASSERT_GT(shown, 0);
        const auto added = add(QJsonObject{{"serviceOrderItemUid", c.uid},
                                           {"productUid", "product-demo-1"},
                                           {"warehouseUid", c.warehouseUid},
                                           {"quantity", 100}},
                               c.casePath);
        ASSERT_EQ(added.status, 200) << added.body.constData();
        EXPECT_EQ(storedLine(c.uid).value("price").toInteger(), shown);
        EXPECT_EQ(storedLine(c.uid).value("originalPrice").toInteger(), shown);
        EXPECT_FALSE(storedLine(c.uid).value("priceOverride").toBool());
        prices.append(shown);
    }
    // Without this difference the test would pass even if one store's price were used for both
    // paths.
    EXPECT_NE(prices.at(0), prices.at(1)) << "the two stores price the helmet differently";
}

// The sales order made from the case carries each line's reference; once paid and handed out it
// is delivered, its parts having left stock when they went on the case.
TEST_F(StandinCaseItems, TheCasesSaleCarriesTheLinesReferenceAndIsDeliveredWhenPaidAndHandedOut)
{
    // The reference goes in as orderItemReferenceValue on the case line and comes out as
    // orderItemReference on the sale's line.
    ASSERT_EQ(add(QJsonObject{{"serviceOrderItemUid", "chain-ref-1"},
                              {"productUid", "product-service-chain"},
                              {"warehouseUid", "warehouse-demo-1"},
                              {"orderItemReferenceValue", "482913"},
                              {"quantity", 100}})
                  .status,
              200);
    const auto billed = server->answer("POST", kItemsCase + "/orders", kari, "{}");
    ASSERT_EQ(billed.status, 200) << billed.body.constData();
    const QJsonObject sale = itemsObject(billed).value("salesOrder").toObject();
    const QString saleUid = sale.value("orderUid").toString();
    bool referenced = false;
    for (const auto& v : sale.value("items").toArray())
        if (v.toObject().value("orderItemReference").toString() == "482913")
            referenced = true;
    EXPECT_TRUE(referenced) << "the sale's lines: " << QJsonDocument(sale).toJson().constData();

    // Reads the order from the store anew at each call, since both the put and the hand-out event
    // change it there. A line counts as delivered when its delivered quantity equals the ordered
    // one.
    const auto deliveredLines = [&] {
        const auto order =
            server->store().table(QStringLiteral("orders")).get<tallyra::api::OrderResponseSchema>(saleUid);
        int n = 0;
        for (const auto& line : order->items)
            n += line.quantityDelivered == line.quantityOrdered ? 1 : 0;
        return std::pair<int, tallyra::api::OrderDeliveryStateENUM>(n, order->deliveryState);
    };
    const int lines = int(sale.value("items").toArray().size());
    // With no lines at all the later comparison would be 0 against 0 and prove nothing.
    ASSERT_GT(lines, 0);
    // Paid: still at the store until it is handed out.
    auto paid = *server->store().table(QStringLiteral("orders")).get<tallyra::api::OrderResponseSchema>(saleUid);
    // paid is a copy, so the two states take effect only with the put below. The payment is
    // written into the store instead of being sent as a request, and by itself it delivers no
    // line.
    paid.settleState = tallyra::api::OrderSettleStateENUM::complete;
    paid.orderState = tallyra::api::OrderOrderStateENUM::complete;
    server->store().table(QStringLiteral("orders")).put(saleUid, paid.toJson());
    EXPECT_EQ(deliveredLines().first, 0);
    // Setting the case to service-status-done is what hands it out. The order is already paid when
    // the event comes, and after it each line is delivered and the order's deliveryState is
    // complete.
    const auto handedOut = server->answer("POST", kItemsCase + "/events", kari,
                                          itemsBody(QJsonObject{{"serviceEventUid", "hand-out-1"},
                                                                {"eventType", "STATUS_CHANGED"},
                                                                {"serviceStatusUid", "service-status-done"},
                                                                {"visibility", "INTERNAL"}}));
    ASSERT_EQ(handedOut.status, 201) << handedOut.body.constData();
    EXPECT_EQ(deliveredLines().first, lines);
    EXPECT_EQ(deliveredLines().second, tallyra::api::OrderDeliveryStateENUM::complete);
}
