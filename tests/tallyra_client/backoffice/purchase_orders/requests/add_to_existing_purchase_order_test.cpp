// Adding purchase requests to an existing purchase order, against a recording backend: the order
// of the lines, notes, the merge of a product's quantity into its lines, failures counted, Retry
// going on with the rest; and the purchase requests page's actions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/requests/add_to_existing_purchase_order_cubit.h"
#include "backoffice/purchase_orders/requests/add_to_existing_purchase_order_dialog.h"
#include "backoffice/purchase_orders/requests/purchase_requests_page.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

using namespace tallyra;
using namespace tallyra::test;

namespace add_to_existing_tests {

// These paths must agree with the uids set in SetUp and in existingOrderJson (tenant-n, store-own,
// po-a), since answers are scripted and sent requests are looked up by method and path.
const QString kOrderPath = QStringLiteral("/tenants/tenant-n/stores/store-own/purchase-orders/po-a");
const QString kAddPath = kOrderPath + QStringLiteral("/purchase-order-items");
const QString kReservePath = QStringLiteral("/tenants/tenant-n/orders/reservations");

// One line of the purchase order as a test states it. The two trailing members have defaults, so a
// line written as {"n1", "prod-bike", 100} is un-noted and has nothing reserved.
struct ExistingLine {
    const char* uid;
    const char* product;
    qint64 ordered;
    const char* note = "";
    // Part of ordered that another customer order already holds; 0 leaves the line's reservations
    // empty.
    qint64 reserved = 0;
};

// Starts from a whole wire fixture so that the schema finds its other fields, then overrides what
// the tests depend on: the uids used in the paths, a NEW order, and exactly the lines given.
api::Json existingOrderJson(const QList<ExistingLine>& lines)
{
    api::Json o = loadWireFixture("purchasing", "purchase_order.json");
    o["purchaseOrderUid"] = "po-a";
    o["storeUid"] = "store-own";
    o["status"] = "NEW";
    o["reserveAfter"] = "0001-01-01T00:00:00.000Z";
    // Taken as a template before the items are emptied below; the other way round there would be
    // no first item to copy.
    api::Json line = o["items"][0];
    line["purchaseOrderItemLinks"] = api::Json::array();
    o["items"] = api::Json::array();
    // One template object serves all the lines. Every field that differs is set again on each
    // pass, the reservations included, so nothing of the line before is carried over; push_back
    // stores a copy.
    for (const ExistingLine& l : lines) {
        line["purchaseOrderItemUid"] = l.uid;
        line["productUid"] = l.product;
        line["quantityOrdered"] = l.ordered;
        line["note"] = l.note;
        line["reservations"] = api::Json::array();
        if (l.reserved > 0)
            line["reservations"].push_back(
                {{"orderUid", "o-old"}, {"orderItemUid", "oi-old"}, {"orderNumber", "900"}, {"quantity", l.reserved}});
        o["items"].push_back(line);
    }
    return o;
}
// The backend's answer with these lines. The same body serves the addition, the update and the
// reading of the order, as the tests script it for all three.
QByteArray existingOrderAnswer(const QList<ExistingLine>& lines)
{
    return QByteArray::fromStdString(existingOrderJson(lines).dump());
}
// Goes through the response schema from the same JSON as existingOrderAnswer, so the order a cubit
// starts with and the orders it is answered with differ just in their lines.
PurchaseOrder existingOrder(const QList<ExistingLine>& lines)
{
    return PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(existingOrderJson(lines)));
}

// A customer order line waiting to be purchased. The store is the fixture's own, which is also the
// store in the path where the product's own purchase price is read.
PurchaseRequestOrderLine requestLine(const char* orderUid, const char* lineUid, qint64 sortOrder, qint64 quantity,
                                     const char* note = "", const char* product = "prod-bike")
{
    PurchaseRequestOrderLine l;
    l.order.orderUid = QString::fromUtf8(orderUid);
    l.order.storeUid = QStringLiteral("store-own");
    l.item.orderItemUid = QString::fromUtf8(lineUid);
    l.item.sortOrder = sortOrder;
    l.item.quantityOrdered = quantity;
    l.item.note = QString::fromUtf8(note);
    l.item.productUid = QString::fromUtf8(product);
    return l;
}

// Holds a device in tenant-n and store-own and one recording client under all the repositories. A
// test scripts the answers first, then runs the cubit, then reads what was sent.
class AddToExistingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-n");
        info.storeInfo.storeUid = QStringLiteral("store-own");
        runTask(device.device().setDeviceInfo(info));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-n");
        device.user().setUser(user);
    }

    // The tests fill either lines or products and pass nullopt for the other, which decides
    // whether order lines are added one by one or product quantities are merged. By default the
    // purchase order starts without lines.
    std::shared_ptr<AddToExistingPurchaseOrderCubit> cubitFor(std::optional<QList<PurchaseRequestOrderLine>> lines,
                                                              std::optional<QList<PurchaseRequestProduct>> products,
                                                              const QList<ExistingLine>& existing = {})
    {
        return std::make_shared<AddToExistingPurchaseOrderCubit>(
            existingOrder(existing), std::move(lines), std::move(products), repositories(), QStringLiteral("tenant-n"));
    }
    // Leaves the supplier and product repositories unset, so the tests built on it script no price
    // lookups; the supplier price test fills them in itself.
    AddToExistingPurchaseOrderRepositories repositories() { return {PurchaseRepository(api), OrderRepository(api)}; }
    // Parsed bodies of the sent requests with this method and exactly this path, in sending order.
    // A path below it, such as a line's own PUT path, does not match. A request without a body
    // counts as {}, so the size is still the number of requests.
    QList<api::Json> bodies(const char* method, const QString& path) const
    {
        QList<api::Json> out;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String(method) && s.url.path() == path)
                out.append(api::Json::parse(s.bodyText().value_or(QStringLiteral("{}")).toStdString()));
        return out;
    }
    // The (order line, purchase order line) pairs the reservations asked for, in order.
    QList<std::pair<std::string, std::string>> reserved() const
    {
        // A reservation body carries one purchase order line in uid and a list of order lines in
        // orders, so a body with two order lines gives two pairs with the same second part.
        QList<std::pair<std::string, std::string>> out;
        for (const api::Json& b : bodies("POST", kReservePath))
            for (const api::Json& o : b.at("orders"))
                out.append({o.at("orderItemUid").get<std::string>(), b.at("uid").get<std::string>()});
        return out;
    }

    TestDeviceContext device;
    // Must stay declared before api, whose initialiser uses it: members are initialised in
    // declaration order.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<api::CoreApi> api = coreApiOver(client);
};

TEST_F(AddToExistingTest, OrdersBAndAAreAddedOrderByOrderInTheirLineOrder)
{
    // Given mixed on purpose. B leads because the first line given belongs to it, although A comes
    // first alphabetically. Within B, b-2 goes last for its sort order 2, while b-0 and b-1 share
    // sort order 1 and are told apart by uid.
    const QList<PurchaseRequestOrderLine> given = {requestLine("B", "b-2", 2, 100), requestLine("A", "a-1", 1, 100),
                                                   requestLine("B", "b-1", 1, 100, "gift wrap"),
                                                   requestLine("B", "b-0", 1, 100)};
    QStringList uids;
    for (const auto& l : AddToExistingPurchaseOrderCubit::orderedLines(given))
        uids << l.item.orderItemUid;
    EXPECT_EQ(uids, (QStringList{"b-0", "b-1", "b-2", "a-1"})) << "B first, by sort order then uid";

    // The entry keeps the purchase order line to add together with the customer order it is to be
    // reserved for, so the reservation can follow once the new line has a uid.
    const auto entry = AddToExistingPurchaseOrderCubit::itemWithReservationOf(requestLine("A", "a-1", 1, 300, ""));
    EXPECT_EQ(entry.lineToAdd.note, std::nullopt) << "an empty note is no note";
    EXPECT_EQ(entry.lineToAdd.quantityOrdered, 300);
    EXPECT_EQ(entry.orderUid, "A");
    // given[2] is b-1, the one line with a note.
    EXPECT_EQ(AddToExistingPurchaseOrderCubit::itemWithReservationOf(given[2]).lineToAdd.note, "gift wrap");
}

// A customer order line put on a purchase order comes in at the order's supplier's purchase price
// and product code, as a line added by search does; a product that supplier does not offer comes
// in without a price of its own.
TEST_F(AddToExistingTest, AnOrderLineTakesTheSuppliersPriceAndCode)
{
    // Each case names the offers answered for prod-bike and what the added line must then carry.
    const struct {
        const char* name;
        const char* offers;
        // Expected unitPrice; nullopt means the request must not have the key at all.
        std::optional<qint64> price;
        std::string sku;
        // The product's own purchase price, read when the supplier does not offer it.
        std::optional<qint64> ownPrice = std::nullopt;
    } cases[] = {
        {"offered",
         R"({"items":[{"supplierProductUid":"sp-other","productUid":"prod-bike","supplierUid":"sup-other","supplierSku":"OT-1","purchasePrice":50000,
                       "createdAt":"2025-01-01T00:00:00.000Z","lastModifiedAt":"2025-01-01T00:00:00.000Z"},
                      {"supplierProductUid":"sp-1","productUid":"prod-bike","supplierUid":"sup-1","supplierSku":"SUP-BIKE","purchasePrice":289900,
                       "createdAt":"2025-01-01T00:00:00.000Z","lastModifiedAt":"2025-01-01T00:00:00.000Z"}],
             "paging":{"pageNumber":1,"pageSize":50,"totalCount":2}})",
         289900, "SUP-BIKE"},
        {"not offered by the supplier", R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})",
         std::nullopt, ""},
        {"not offered, the product's purchase price",
         R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})", 120000, "", 120000},
    };
    // One run makes up to five kinds of call: the supplier offers, the product where it is needed,
    // the addition, the reservation and the final reading. All are scripted again for each case,
    // as the client is shared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the additions of the earlier cases would be counted too, and the size check
        // of 1 below would fail from the second case on.
        client->sent.clear();
        client->script("GET", QStringLiteral("/tenants/tenant-n/products/prod-bike/suppliers"), 200, c.offers);
        client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
        client->script("POST", kReservePath, 200, "");
        client->script("GET", kOrderPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
        // A copy for this case, so the product repository set for the last case does not reach the
        // others.
        AddToExistingPurchaseOrderRepositories withSuppliers = repositories();
        withSuppliers.suppliers = SupplierRepository(api);
        // Set just in the last case. In the second case there is no product repository to ask, so
        // the line goes out without a price; here the product answers 120000 and the line carries
        // that.
        if (c.ownPrice) {
            api::Json product = api::Json::parse(fixtureAnswer("catalogue", "store_product.json").toStdString());
            product["productUid"] = "prod-bike";
            product["purchasePrice"] = *c.ownPrice;
            client->script("GET", QStringLiteral("/tenants/tenant-n/stores/store-own/products/prod-bike"), 200,
                           QByteArray::fromStdString(product.dump()));
            withSuppliers.products = ProductRepository(api);
        }
        // The first case lists another supplier's offer of 50000 ahead of the order's own, so
        // taking simply the first offer would give 50000 in place of 289900.
        auto cubit = std::make_shared<AddToExistingPurchaseOrderCubit>(
            existingOrder({}), QList<PurchaseRequestOrderLine>{requestLine("A", "a-1", 1, 100)}, std::nullopt,
            withSuppliers, QStringLiteral("tenant-n"));
        runTask(cubit->onInit());
        ASSERT_TRUE(cubit->state().isComplete());
        const QList<api::Json> added = bodies("POST", kAddPath);
        ASSERT_EQ(added.size(), 1);
        // Accepts both a body that wraps its lines in items and one that is the line itself; the
        // check is about the line's fields.
        const api::Json& line = added[0].contains("items") ? added[0].at("items").at(0) : added[0];
        // contains is also true for a key with a null value, so this demands that the price is
        // left out, not sent as null.
        EXPECT_EQ(line.contains("unitPrice"), c.price.has_value()) << line.dump();
        if (c.price) {
            EXPECT_EQ(line.at("unitPrice").get<qint64>(), *c.price) << line.dump();
            // With the default, a missing supplierSku and an empty one both equal the "" expected
            // in the last case.
            EXPECT_EQ(line.value("supplierSku", std::string()), c.sku) << line.dump();
        }
    }
}

// Three lines, the second refused: it is counted, the others added and reserved; the result is
// the purchase order read again.
TEST_F(AddToExistingTest, AFailedLineIsCountedAndTheRunGoesOn)
{
    // Answers for one method and path are used up in the order they are scripted, so the three
    // additions get 200, 409 and 200. The two kinds of call may be scripted interleaved, which
    // shows the run: add, reserve, add the next.
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
    client->script("POST", kReservePath, 200, "");
    // No reservation is scripted after this one: a refused line has no purchase order line to
    // reserve on.
    client->script("POST", kAddPath, 409, R"({"code":"ErrPurchaseOrderLocked","message":"locked"})");
    // All lines are of the same product, so the product cannot tell which line is new. n1 was
    // there after the first addition, which leaves n3 as the line for a-1.
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}, {"n3", "prod-bike", 100}}));
    client->script("POST", kReservePath, 200, "");
    client->script("GET", kOrderPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}, {"n3", "prod-bike", 100}}));
    auto cubit =
        cubitFor(QList<PurchaseRequestOrderLine>{requestLine("B", "b-1", 1, 100), requestLine("B", "b-2", 2, 100),
                                                 requestLine("A", "a-1", 1, 100)},
                 std::nullopt);
    runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().isComplete());
    EXPECT_EQ(cubit->state().result->failedCount, 1);
    // Two lines, as in the last reading; the refused line is seen in failedCount alone.
    EXPECT_EQ(cubit->state().result->purchaseOrder.items.size(), 2);
    EXPECT_EQ(reserved(), (QList<std::pair<std::string, std::string>>{{"b-1", "n1"}, {"a-1", "n3"}}))
        << "each line reserved on its own new line";
}

// The reading at the end fails: Retry adds nothing again and only reads; the count stays.
TEST_F(AddToExistingTest, RetryAddsOnlyTheRest)
{
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
    client->script("POST", kReservePath, 200, "");
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}, {"n2", "prod-bike", 100}}));
    // The second line was added but could not be reserved. That is counted and does not stop the
    // run, which goes on to the reading.
    client->script("POST", kReservePath, 404, R"({"code":"ErrNotFound","message":"no line"})");
    client->script("GET", kOrderPath, 503, R"({"code":"ErrUnavailable","message":"Try again later"})");
    auto cubit =
        cubitFor(QList<PurchaseRequestOrderLine>{requestLine("A", "a-1", 1, 100), requestLine("A", "a-2", 2, 100)},
                 std::nullopt);
    runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().isError());
    // Just the reading is scripted for the second run, because both lines were dealt with in the
    // first. Running onInit again on the same cubit is what Retry amounts to, so its progress has
    // to survive the error.
    client->script("GET", kOrderPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}, {"n2", "prod-bike", 100}}));
    runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().isComplete());
    // The sent requests were not cleared between the runs, so 2 covers both of them; a line added
    // again would make it 3 or more.
    EXPECT_EQ(bodies("POST", kAddPath).size(), 2) << "no line added twice";
    EXPECT_EQ(cubit->state().result->failedCount, 1) << "the line not reserved still counts";

    // Products: the first product is merged, the second's addition fails; Retry goes on with it.
    client->sent.clear();
    // Helmet and lock are each asked for by one line of the same customer order, o-1, with 100
    // apiece and no note.
    PurchaseRequestProduct helmet;
    helmet.productUid = QStringLiteral("prod-helmet");
    helmet.totalQuantityOrdered = 100;
    PurchaseRequestOrder helmetOrder;
    helmetOrder.orderUid = QStringLiteral("o-1");
    helmetOrder.items = {PurchaseRequestOrderItem{QStringLiteral("oi-h"), 100, QString(), 1}};
    helmet.orders = {helmetOrder};
    // A value copy, so the new uids below leave the helmet's product and order line as they were.
    PurchaseRequestProduct lock = helmet;
    lock.productUid = QStringLiteral("prod-lock");
    lock.orders[0].items[0].orderItemUid = QStringLiteral("oi-l");
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"h1", "prod-helmet", 100}}));
    // Unlike the refused order line earlier, a product that cannot be added ends the run in the
    // error state and is not added to failedCount, which is still 0 after the successful Retry.
    client->script("POST", kAddPath, 500, R"({"code":"ErrInternal","message":"boom"})");
    auto products = cubitFor(std::nullopt, QList<PurchaseRequestProduct>{helmet, lock});
    runTask(products->onInit());
    ASSERT_TRUE(products->state().isError());
    // The answer lists the helmet line of the first run beside the new lock line, as the backend
    // would hold both by now. Two reservation answers follow, one for each product's requesting
    // line.
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"h1", "prod-helmet", 100}, {"l1", "prod-lock", 100}}));
    client->script("POST", kReservePath, 200, "");
    client->script("POST", kReservePath, 200, "");
    client->script("GET", kOrderPath, 200, existingOrderAnswer({{"h1", "prod-helmet", 100}, {"l1", "prod-lock", 100}}));
    runTask(products->onInit());
    ASSERT_TRUE(products->state().isComplete());
    const QList<api::Json> adds = bodies("POST", kAddPath);
    // Helmet, the failed lock and the lock again make three. A Retry from the start would have
    // sent the helmet a second time and made four.
    ASSERT_EQ(adds.size(), 3);
    EXPECT_EQ(adds[0].at("productUid"), "prod-helmet");
    EXPECT_EQ(adds[1].at("productUid"), "prod-lock");
    EXPECT_EQ(adds[2].at("productUid"), "prod-lock") << "the helmet is not added again";
    EXPECT_EQ(products->state().result->failedCount, 0);
}

// 300 requested by two orders, 100 of it noted: the noted line goes on as its own line, and the
// 200 onto the product's un-noted line: kept when it has room, raised when not, new when none.
TEST_F(AddToExistingTest, AProductOf300With100NotedAnd200)
{
    PurchaseRequestProduct bike;
    bike.productUid = QStringLiteral("prod-bike");
    // The sum over both orders, 100 noted and 200 un-noted; the orders' items below must add up to
    // it.
    bike.totalQuantityOrdered = 300;
    PurchaseRequestOrder first;
    first.orderUid = QStringLiteral("o-1");
    first.items = {PurchaseRequestOrderItem{QStringLiteral("oi-1"), 100, QStringLiteral("red frame"), 1}};
    PurchaseRequestOrder second;
    second.orderUid = QStringLiteral("o-2");
    // A null note counts as no note, so these 200 may share a line with other un-noted quantity.
    second.items = {PurchaseRequestOrderItem{QStringLiteral("oi-2"), 200, QString(), 1}};
    bike.orders = {first, second};

    // adds is the number of POSTs expected and update the quantity expected in a PUT on the line
    // "old", nullopt when that line must be left alone.
    struct Case {
        const char* name;
        QList<ExistingLine> existing;
        int adds;
        std::optional<qint64> update;
    };
    // Room is ordered less reserved. In the first case 500 - 200 = 300, enough for 200, so the
    // line stays. In the second 300 - 200 = 100 is too little, so it is raised to 200 + 200 = 400.
    // In the third the note differs, so the line is no candidate however much room it has.
    const Case cases[] = {
        {"room for 200 on the un-noted line", {{"old", "prod-bike", 500, "", 200}}, 1, std::nullopt},
        {"too little room: raised to 200 plus the reserved", {{"old", "prod-bike", 300, "", 200}}, 1, 400},
        {"only a noted line: a new line of 200", {{"old", "prod-bike", 500, "other note"}}, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        // The order as it stands once the noted line is in. Every answer of the run repeats it,
        // even after a second addition or the update, so the checks below rest on the requests
        // sent and not on the lines that come back.
        QList<ExistingLine> afterNoted = c.existing;
        afterNoted.append({"n-noted", "prod-bike", 100, "red frame"});
        client->script("POST", kAddPath, 200, existingOrderAnswer(afterNoted));
        if (c.adds == 2)
            client->script("POST", kAddPath, 200, existingOrderAnswer(afterNoted));
        if (c.update)
            client->script("PUT", kAddPath + QStringLiteral("/old"), 200, existingOrderAnswer(afterNoted));
        client->script("GET", kOrderPath, 200, existingOrderAnswer(afterNoted));
        // Starts from the lines before the run, without n-noted, so the cubit has to learn of that
        // line from the answer.
        auto cubit = cubitFor(std::nullopt, QList<PurchaseRequestProduct>{bike}, c.existing);
        runTask(cubit->onInit());
        ASSERT_TRUE(cubit->state().isComplete()) << cubit->state().error.value_or(QString()).toStdString();
        const QList<api::Json> adds = bodies("POST", kAddPath);
        ASSERT_EQ(adds.size(), c.adds);
        // The noted quantity goes first in all three cases; the un-noted rest is placed after it.
        EXPECT_EQ(adds[0].at("quantityOrdered"), 100);
        EXPECT_EQ(adds[0].at("note"), "red frame");
        if (c.adds == 2) {
            EXPECT_EQ(adds[1].at("quantityOrdered"), 200);
            // The note must be absent, not sent as an empty text.
            EXPECT_FALSE(adds[1].contains("note"));
        }
        const QList<api::Json> updates = bodies("PUT", kAddPath + QStringLiteral("/old"));
        // A PUT in a case without an update would mean that a line with enough room, or one with
        // another note, had been changed.
        ASSERT_EQ(updates.size(), c.update ? 1 : 0);
        if (c.update) {
            EXPECT_EQ(updates[0].at("quantityOrdered"), *c.update);
        }
        EXPECT_FALSE(bodies("POST", kReservePath).isEmpty()) << "the requesting lines are reserved afterwards";
    }
}

// ---- The page

class PurchaseRequestsPageTest : public AddToExistingTest {
public:
    // Adds a real window to the cubit fixture, since dialogs, focus and key presses need one.
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called here, and first: the
        // device's tenant and store must be in place before widgets are shown.
        AddToExistingTest::SetUp();
        window.resize(1280, 720);
        // The window must be active, as Qt gives no widget the keyboard focus in an inactive one,
        // and several tests check the focus or press keys.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Runs before the members are destroyed, so the dialogs are closed while the window still
    // exists. The pump lets what closing leaves to the event loop finish, and the banner lets go
    // of the window last.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Everything is built over the one api, so whatever the page or a dialog opened from it asks
    // for shows up in client->sent.
    PurchaseRequestsPageRepositories pageRepositories()
    {
        PurchaseOrderDialogRepositories dialog{
            {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
            {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
            {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
            {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
            {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)},
            {}};
        CreatePurchaseOrderDialogRepositories create{{StoreRepository(api), CurrencyRepository(api),
                                                      SupplierRepository(api), PurchaseRepository(api),
                                                      OrderRepository(api)},
                                                     WarehouseRepository(api)};
        // The last part holds plain pointers to the fixture's stores and suppliers, which
        // therefore must outlive any page built from it.
        return {{std::move(dialog), std::move(create)}, OrderRepository(api), {&stores, &suppliers}};
    }
    StoreRepository stores{api};
    SupplierRepository suppliers{api};
    // Declared last and so destroyed first, together with its child pages, while the repositories
    // they point to are still alive.
    QWidget window;
};

// The list has one entry per line and supplier and is not made unique: two lines naming sup-1 give
// it twice. Code that wants distinct suppliers has to reduce the list itself.
TEST_F(PurchaseRequestsPageTest, OneSupplierOfTwoLinesIsPassedTwice)
{
    PurchaseRequestOrderLine a = requestLine("A", "a-1", 1, 100);
    a.item.suppliers = {PurchaseRequestSupplier{QStringLiteral("sup-1"), QStringLiteral("Nordic Phones AS")}};
    PurchaseRequestOrderLine b = requestLine("B", "b-1", 1, 100);
    b.item.suppliers = a.item.suppliers;
    const QList<PurchaseRequestSupplier> passed = purchaseRequestSuppliersOf({a, b});
    ASSERT_EQ(passed.size(), 2);
    EXPECT_EQ(passed[0].supplierUid, "sup-1");
    EXPECT_EQ(passed[1].supplierUid, "sup-1");
}

// With nothing ticked, Ctrl+Enter and the actions open nothing.
TEST_F(PurchaseRequestsPageTest, CtrlEnterWithNothingTickedDoesNothing)
{
    // No path is scripted in this test; the same empty page of results answers whatever the page
    // reads while it loads.
    client->answer =
        RecordingClient::respond(200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":20,"totalCount":0}})");
    auto* page = new PurchaseReceivementCustomerReservationsPage(pageRepositories(), &window);
    page->resize(1280, 720);
    page->show();
    // Lets the page finish loading before the requests are counted; a late load would otherwise
    // look like a request made by one of the actions.
    pumpEvents(200);
    const qsizetype before = client->sent.size();
    page->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The shortcut goes through the page's key handling, these two calls go straight to the
    // actions, so the empty selection has to be handled in the actions as well.
    page->onCreateFromOrderLines();
    page->onAddOrderLinesToExisting();
    // Gives a dialog or request started by mistake the time to appear before its absence is
    // checked.
    pumpEvents(100);
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty()) << "no dialog opens";
    EXPECT_EQ(client->sent.size(), before);
}

// The add dialog's error view, Retry from it, and the result it closes with.
TEST_F(PurchaseRequestsPageTest, TheAddDialogShowsTheErrorAndRetries)
{
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
    client->script("POST", kReservePath, 200, "");
    client->script("GET", kOrderPath, 503, R"({"code":"ErrUnavailable","message":"Try again later"})");
    // The outer optional is empty until the dialog has closed; the inner one is what it closed
    // with, empty when there is no result. It is shared because the coroutine writes it while the
    // test reads it.
    auto result = std::make_shared<std::optional<std::optional<AddToExistingPurchaseOrderResult>>>();
    // Everything is passed as a parameter and nothing captured: parameters are copied into the
    // coroutine's frame, while captures would live in this temporary lambda, gone once the
    // coroutine is suspended.
    spawn([](QWidget* at, AddToExistingPurchaseOrderRepositories r, PurchaseOrder po,
             QList<PurchaseRequestOrderLine> lines,
             std::shared_ptr<std::optional<std::optional<AddToExistingPurchaseOrderResult>>> out) -> QCoro::Task<void> {
        auto opening = AddToExistingPurchaseOrderDialog::open(at, std::move(r), std::move(po), std::move(lines));
        *out = co_await std::move(opening);
    }(&window, repositories(), existingOrder({}), QList<PurchaseRequestOrderLine>{requestLine("A", "a-1", 1, 100)},
                                                                                                  result));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<GlobalErrorWidget*>() != nullptr; }));
    pumpEvents(300);
    auto* frame = window.findChild<GlobalDialog*>(QStringLiteral("addToExistingPurchaseOrderDialog"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible()) << "the error is in the titled frame";
    // Merely finding the error view in the window would also succeed if it lay outside the frame.
    EXPECT_TRUE(frame->isAncestorOf(window.findChild<GlobalErrorWidget*>()));
    screenshot(&window, QStringLiteral("add_to_existing_purchase_order_error"));
    // Scripted before the key press, since Retry may send its request at once.
    client->script("GET", kOrderPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
    // Return is pressed without focusing anything first, so Retry must already be what the key
    // acts on when the error appears.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    // Tests the inner optional: the dialog closed with a result, not merely closed.
    ASSERT_TRUE(result->value());
    EXPECT_EQ(result->value()->failedCount, 0);
    EXPECT_EQ(bodies("POST", kAddPath).size(), 1) << "Retry adds the line no second time";
}

// On its error view Tab and Shift+Tab from where the focus is reach every control (Retry first of all).
TEST_F(PurchaseRequestsPageTest, TheAddDialogsErrorViewIsWalkedByTabAndShiftTab)
{
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
    client->script("POST", kReservePath, 200, "");
    client->script("GET", kOrderPath, 503, R"({"code":"ErrUnavailable","message":"Try again later"})");
    // The result is not needed, as the dialog stays on its error view until the test closes it.
    spawn([](QWidget* at, AddToExistingPurchaseOrderRepositories r, PurchaseOrder po,
             QList<PurchaseRequestOrderLine> lines) -> QCoro::Task<void> {
        auto opening = AddToExistingPurchaseOrderDialog::open(at, std::move(r), std::move(po), std::move(lines));
        co_await std::move(opening);
    }(&window, repositories(), existingOrder({}), QList<PurchaseRequestOrderLine>{requestLine("A", "a-1", 1, 100)}));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<GlobalErrorWidget*>() != nullptr; }));
    pumpEvents(100);
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    // A precondition of the walks: they start from where the focus is, and from outside the layer
    // they would say nothing about the dialog.
    ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()))
        << "the error view holds the focus";
    // Walked both ways because a control can be reachable forwards and still be skipped backwards.
    // The helper names the controls missed, so an empty list is the pass.
    const TabWalks walks = walkTabBothWays(layer);
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);
}

// While the addition runs the layer shows the working indicator alone, without the titled frame;
// Escape then closes it with no result.
TEST_F(PurchaseRequestsPageTest, WhileItRunsOnlyTheIndicatorShowsAndEscapeClosesIt)
{
    // Withholds the answer to the addition until release, which keeps the dialog in its working
    // state for as long as the checks take. It must be set before the dialog opens and sends the
    // request.
    client->hold("POST", kAddPath);
    client->script("POST", kAddPath, 200, existingOrderAnswer({{"n1", "prod-bike", 100}}));
    auto result = std::make_shared<std::optional<std::optional<AddToExistingPurchaseOrderResult>>>();
    spawn([](QWidget* at, AddToExistingPurchaseOrderRepositories r, PurchaseOrder po,
             QList<PurchaseRequestOrderLine> lines,
             std::shared_ptr<std::optional<std::optional<AddToExistingPurchaseOrderResult>>> out) -> QCoro::Task<void> {
        auto opening = AddToExistingPurchaseOrderDialog::open(at, std::move(r), std::move(po), std::move(lines));
        *out = co_await std::move(opening);
    }(&window, repositories(), existingOrder({}), QList<PurchaseRequestOrderLine>{requestLine("A", "a-1", 1, 100)},
                                                                                                  result));
    // Declared outside the predicate, which fills it on each try, so the widget found can be used
    // afterwards.
    QWidget* working = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        working = window.findChild<QWidget*>(QStringLiteral("addToExistingPurchaseOrderWorking"));
        return working && working->isVisible();
    }));
    pumpEvents(300);
    auto* frame = window.findChild<GlobalDialog*>(QStringLiteral("addToExistingPurchaseOrderDialog"));
    // The frame exists from the start and is hidden, so the check is on its visibility and not on
    // whether it can be found.
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->isVisible()) << "no titled frame while it works";
    EXPECT_NE(working->findChild<GlobalWorkingIndicatorWidget*>(), nullptr);
    // The indicator's place in window coordinates. In a window of 1280 by 720 its centre has to
    // lie within 30 pixels of (640, 360) each way.
    const QRect indicator(working->findChild<GlobalWorkingIndicatorWidget*>()->mapTo(&window, QPoint(0, 0)),
                          working->findChild<GlobalWorkingIndicatorWidget*>()->size());
    EXPECT_LT(std::abs(indicator.center().x() - window.width() / 2), 30) << "centred";
    EXPECT_LT(std::abs(indicator.center().y() - window.height() / 2), 30) << "centred";
    screenshot(&window, QStringLiteral("add_to_existing_purchase_order_working"));
    // Without the focus here, Escape would not be sure to reach the dialog.
    EXPECT_TRUE(working->hasFocus());
    tap(Qt::Key_Escape);
    // The outer value arrives although the addition is still held back, so closing does not wait
    // for the backend.
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_FALSE(result->value()) << "closed while it ran: no result";
    // The answer now comes in after the dialog has closed. The pump has it handled while the
    // fixture is still alive, so that what is left of the run ends inside this test.
    client->release("POST", kAddPath);
    pumpEvents(100);
}

} // namespace add_to_existing_tests
