/*
 * Runs the open-form cubit, the create cubit and the function that builds the action rows against
 * a client that answers from scripts and records what was sent. A test queues its answers first,
 * then runs a cubit action to its end with runTask, and finally checks both the cubit's state and
 * the recorded requests. The shared fixture supplies the device info, the two stores, the save
 * dialog and a ready first read, after which the record is emptied so that later counts cover just
 * the action under test. The create tests build on the same fixture, while the action-row test
 * builds its state by hand and sends nothing.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/internal_purchase_orders/create/internal_purchase_order_create_cubit.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_actions.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_cubit.h"
#include "core/files/download_file.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/InternalPurchaseOrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// Must stay above kIpoOrder, which is built from it: namespace-scope objects in one source file
// are initialised in the order they are defined.
const QString kIpoBase = QStringLiteral("/tenants/tenant-1/organizations/org-1/internal-purchase-orders");
const QString kIpoOrder = kIpoBase + QStringLiteral("/ipo-1");

// Returned by value, so a test can change status, note or lines in its own copy without affecting
// the answer another call builds.
api::Json ipoOrderJson() { return test::loadWireFixture("internal_purchase_orders", "order.json"); }
QByteArray ipoBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
// What a line operation answers: the line written.
QByteArray ipoLineBody() { return ipoBody(ipoOrderJson()["items"][0]); }

// The organization is fixed to org-1 because the request paths, the device info and the cubits
// made here use that one too. The uid must match the store part of the scripted warehouse paths.
Store ipoStore(const char* uid, const char* name, const char* warehouse)
{
    Store s;
    s.storeUid = QString::fromLatin1(uid);
    s.name = QString::fromLatin1(name);
    s.defaultWarehouseUid = QString::fromLatin1(warehouse);
    s.organizationUid = QStringLiteral("org-1");
    return s;
}

// A request without a body, or with one that is not a JSON object, gives an empty object. Lookups
// on it then yield 0 or an empty string instead of failing, so an expected 0 also holds for an
// absent key.
QJsonObject ipoSentJson(const RecordingClient::Sent& s)
{
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

// Answers the cubit's save request without showing a dialog or writing a file: the bytes are
// ignored and the path is just the suggested name under /tmp.
class IpoSaveDialog final : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>, QByteArray) override
    {
        names.append(suggestedName);
        // No path means the user cancelled, which the cubit must tell apart from a finished save.
        if (cancel)
            co_return std::nullopt;
        co_return QStringLiteral("/tmp/") + suggestedName;
    }
    QStringList names;
    bool cancel = false;
};

// GoogleTest builds a new fixture object for each test, so client, dialog and stores start fresh
// every time. Inside one test they are shared, which matters to the tests that loop over a table
// of cases.
class InternalPurchaseOrderOpenFormCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        // These ids have to agree with the ones in kIpoBase and with the ones make() passes on.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.organizationUid = QStringLiteral("org-1");
        test::runTask(context.device().setDeviceInfo(info));
        // Registers a plain pointer to a fixture member, so it has to be taken back before the
        // fixture is destroyed.
        setSaveFileDialog(&saves);
    }
    // Without this the registered pointer would outlive the dialog it points to and dangle into
    // the next test.
    void TearDown() override { setSaveFileDialog(nullptr); }

    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> make()
    {
        // The API is built over whatever client holds at this moment. A test that swaps in a new
        // client must do so before calling make(), or the cubit keeps talking to the old one.
        auto api = test::coreApiOver(client);
        return std::make_shared<InternalPurchaseOrderOpenFormCubit>(
            InternalPurchaseOrderOpenFormRepositories{InternalPurchaseRepository(api), WarehouseRepository(api),
                                                      StockRepository(api)},
            QStringLiteral("org-1"), QStringLiteral("tenant-1"));
    }

    // Queues what the first read of an order with lines asks for: the order, the warehouses of
    // both stores and the stock of the products.
    void scriptLoad(const api::Json& order)
    {
        client->script("GET", kIpoOrder, 200, ipoBody(order));
        client->script("GET", "/tenants/tenant-1/stores/store-oslo/warehouses", 200,
                       test::fixtureAnswer("internal_purchase_orders", "warehouses_oslo.json"));
        client->script("GET", "/tenants/tenant-1/stores/store-bergen/warehouses", 200,
                       test::fixtureAnswer("internal_purchase_orders", "warehouses_bergen.json"));
        // Stock is read with a POST, so it would count in sentOf("POST") next to a newly added
        // line if loaded() did not empty the record.
        client->script("POST", "/tenants/tenant-1/products/stock", 200,
                       test::fixtureAnswer("internal_purchase_orders", "stock.json"));
    }

    // The order of steps matters: the answers are queued before onInit asks for them, and the
    // record is emptied after it has finished. The default order is loaded anew on each call.
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> loaded(const api::Json& order = ipoOrderJson())
    {
        scriptLoad(order);
        auto cubit = make();
        test::runTask(cubit->onInit(oslo, QStringLiteral("ipo-1"), bergen));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns something.
        EXPECT_TRUE(cubit->state().order.isComplete());
        client->sent.clear();
        return cubit;
    }

    // Keeps the order in which requests were sent, so tests may use positions in the list to check
    // which write came first.
    QList<RecordingClient::Sent> sentOf(const QString& method) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method)
                out.append(s);
        return out;
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    IpoSaveDialog saves;
    // The default warehouse is what a line falls back to when it names none of its own; tests
    // expect wh-oslo-1 for that reason.
    Store oslo = ipoStore("store-oslo", "Oslo", "wh-oslo-1");
    Store bergen = ipoStore("store-bergen", "Bergen", "wh-bergen-1");
};

TEST_F(InternalPurchaseOrderOpenFormCubitTest, TheFirstReadTakesOrderWarehousesAndTheSendingStoresStock)
{
    auto cubit = loaded();
    const InternalPurchaseOrderOpenFormState& s = cubit->state();
    EXPECT_EQ(s.toStore.data->name, QStringLiteral("Bergen"));
    ASSERT_EQ(s.fromStoreWarehouses.data->size(), 2);
    ASSERT_EQ(s.toStoreWarehouses.data->size(), 1);
    // Newest first; the lines with something sent in the order's own order.
    ASSERT_EQ(s.items().size(), 3);
    // Nothing of line-3 was sent, so it leads items() but drops out of itemsWithSendQuantity(): 3
    // lines become 2, and line-1 comes first there.
    EXPECT_EQ(s.items().first().internalPurchaseOrderItemUid, QStringLiteral("line-3"));
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(s.itemsWithSendQuantity().size(), 2);
    EXPECT_EQ(s.itemsWithSendQuantity().first().internalPurchaseOrderItemUid, QStringLiteral("line-1"));
    // A line without its own warehouse ships from the store's default, and its stock limits it.
    const InternalPurchaseOrderItem helmet = s.order.data->items.at(0);
    EXPECT_EQ(s.getItemShipFromWarehouseUid(helmet), QStringLiteral("wh-oslo-1"));
    EXPECT_EQ(s.itemShipFromWarehouse(helmet)->name, QStringLiteral("Oslo Lager"));
    EXPECT_EQ(s.getMaxQuantityToSend(helmet), 5);
    // The same product in the other warehouse: 1 instead of 5. The limit above therefore depends
    // on the warehouse the line ships from, not on the store's total.
    EXPECT_EQ(s.getQuantityAvailable(QStringLiteral("wh-oslo-2"), QStringLiteral("prod-helmet")), 1);
    // A product without a stock entry allows nothing.
    EXPECT_EQ(s.getMaxQuantityToSend(s.order.data->items.at(2)), 0);
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, AnOrderWithoutLinesReadsNoStock)
{
    api::Json order = ipoOrderJson();
    // With no lines there are no products to ask about. The answers are queued by hand here,
    // without scriptLoad(), because no stock answer belongs to this case.
    order["items"] = api::Json::array();
    client->script("GET", kIpoOrder, 200, ipoBody(order));
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/warehouses", 200,
                   test::fixtureAnswer("internal_purchase_orders", "warehouses_oslo.json"));
    client->script("GET", "/tenants/tenant-1/stores/store-bergen/warehouses", 200,
                   test::fixtureAnswer("internal_purchase_orders", "warehouses_bergen.json"));
    auto cubit = make();
    test::runTask(cubit->onInit(oslo, QStringLiteral("ipo-1"), bergen));
    EXPECT_TRUE(cubit->state().order.isComplete());
    // Idle, not complete with an empty list: the stock read was not started at all. The record was
    // not emptied in this test, so the POST check below covers the whole first read.
    EXPECT_TRUE(cubit->state().productStockInfo.isIdle());
    EXPECT_TRUE(sentOf("POST").isEmpty());
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, WarehousesAreReadInAllPages)
{
    client->script("GET", kIpoOrder, 200, ipoBody(ipoOrderJson()));
    api::Json first = test::loadWireFixture("internal_purchase_orders", "warehouses_oslo.json");
    // Two warehouses on the page but a total of 3 tells the reader that another page follows.
    first["paging"]["totalCount"] = 3;
    // The last page holds one entry with a page size of 2, so the pages add up to 2 + 1 = 3, which
    // meets the total and ends the reading.
    api::Json second = api::Json::parse(R"({"items": [{"createdAt": "2026-01-01T00:00:00.000Z",
        "lastModifiedAt": "2026-01-01T00:00:00.000Z", "externalId": "", "name": "Oslo Verksted",
        "warehouseUid": "wh-oslo-3"}], "paging": {"pageNumber": 2, "pageSize": 2, "totalCount": 3}})");
    // Both pages have the same path and are told apart by the order they are queued in, so the
    // first page has to be scripted first.
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/warehouses", 200, ipoBody(first));
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/warehouses", 200, ipoBody(second));
    client->script("GET", "/tenants/tenant-1/stores/store-bergen/warehouses", 200,
                   test::fixtureAnswer("internal_purchase_orders", "warehouses_bergen.json"));
    auto cubit = make();
    test::runTask(cubit->onInit(oslo, QStringLiteral("ipo-1"), bergen));
    ASSERT_EQ(cubit->state().fromStoreWarehouses.data->size(), 3);
    EXPECT_EQ(cubit->state().fromStoreWarehouses.data->last().name, QStringLiteral("Oslo Verksted"));
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, AFailedFirstReadKeepsTheErrorText)
{
    client->script("GET", kIpoOrder, 404, R"({"code":"ErrNotFound","message":"No such order"})");
    auto cubit = make();
    test::runTask(cubit->onInit(oslo, QStringLiteral("ipo-1"), bergen));
    EXPECT_TRUE(cubit->state().order.isError());
    // An error without text counts as empty here and fails the check, as the form would have
    // nothing to show.
    EXPECT_FALSE(cubit->state().order.error.value_or(QString()).isEmpty());
    // The sending store is handed in by the caller and not read from the backend, so it stays
    // available although the order could not be loaded.
    EXPECT_TRUE(cubit->state().fromStore.isComplete());
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, SendingDetailsSendOnlyWhatChanged)
{
    // An empty optional is a value the user did not touch; the last three columns count only where
    // sends is true. A write names the warehouse even when it was not passed: quantity 400 alone
    // for line-1 goes out with wh-oslo-1, the store's default. Line-2 already has 300 sent, yet
    // passing serial numbers is enough to write it again. Moving line-2 to another warehouse
    // resets its quantity to 0 and drops its serial numbers. Line-9 is not in the order, so its
    // change is dropped.
    const struct {
        const char* name;
        const char* line;
        std::optional<qint64> quantity;
        std::optional<QList<QString>> serials;
        std::optional<QString> warehouse;
        bool sends;
        qint64 quantitySent;
        int serialCount;
        const char* warehouseSent;
    } cases[] = {
        {"the same quantity", "line-1", 300, std::nullopt, std::nullopt, false, 0, 0, ""},
        {"the default warehouse again", "line-1", std::nullopt, std::nullopt, QStringLiteral("wh-oslo-1"), false, 0, 0,
         ""},
        {"another quantity", "line-1", 400, std::nullopt, std::nullopt, true, 400, 0, "wh-oslo-1"},
        {"serial numbers always", "line-2", 300, QList<QString>{"SN-1", "SN-2", "SN-3"}, std::nullopt, true, 300, 3,
         "wh-oslo-2"},
        {"another warehouse clears", "line-2", std::nullopt, std::nullopt, QStringLiteral("wh-oslo-1"), true, 0, 0,
         "wh-oslo-1"},
        {"a line that went", "line-9", 100, std::nullopt, std::nullopt, false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = loaded();
        // Queued for the rows that send nothing as well: an unwanted PUT would then be answered
        // normally and be caught by the check on the record, not by a failed request.
        client->script("PUT", kIpoOrder + QStringLiteral("/items/") + QLatin1String(c.line) + QStringLiteral("/send"),
                       200, ipoLineBody());
        // The PUT answers with just the line, so the whole order is made available for a read
        // afterwards.
        client->script("GET", kIpoOrder, 200, ipoBody(ipoOrderJson()));
        test::runTask(cubit->onUpdateItemSendQuantity(QString::fromLatin1(c.line), c.quantity, c.serials, c.warehouse));
        const auto puts = sentOf("PUT");
        if (!c.sends) {
            EXPECT_TRUE(puts.isEmpty());
            // A change that needs no write leaves the state idle, so no success is reported for
            // something that was not sent.
            EXPECT_TRUE(cubit->state().updateItemState.isIdle());
            continue;
        }
        ASSERT_EQ(puts.size(), 1);
        const QJsonObject body = ipoSentJson(puts.first());
        EXPECT_EQ(body.value("quantitySent").toInteger(), c.quantitySent);
        EXPECT_EQ(body.value("serialnumbers").toArray().size(), c.serialCount);
        EXPECT_EQ(body.value("shipFromWarehouseUid").toString(), QLatin1String(c.warehouseSent));
        EXPECT_TRUE(cubit->state().updateItemState.isComplete());
    }
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, ReceivingBooksEveryLineLastFirstThenCompletes)
{
    // Receiving starts from an arrived order; the fixture's own status is replaced before the
    // first read.
    api::Json arrived = ipoOrderJson();
    arrived["status"] = "ARRIVED";
    auto cubit = loaded(arrived);
    for (const char* line : {"line-3", "line-2", "line-1"})
        client->script("PUT", kIpoOrder + QStringLiteral("/items/") + QLatin1String(line) + QStringLiteral("/receive"),
                       200, ipoLineBody());
    api::Json complete = arrived;
    complete["status"] = "COMPLETE";
    client->script("PUT", kIpoOrder, 200, ipoBody(complete));
    test::runTask(cubit->onSetStatusToReceived(QStringLiteral("wh-bergen-1")));
    const auto puts = sentOf("PUT");
    // Three lines and then the order itself make 4 writes. The status goes last, so an order does
    // not become complete while one of its lines is still unbooked.
    ASSERT_EQ(puts.size(), 4);
    EXPECT_TRUE(puts.at(0).url.path().endsWith("/items/line-3/receive"));
    EXPECT_TRUE(puts.at(1).url.path().endsWith("/items/line-2/receive"));
    EXPECT_TRUE(puts.at(2).url.path().endsWith("/items/line-1/receive"));
    // What was sent is received; a line with nothing sent with 0.
    EXPECT_EQ(ipoSentJson(puts.at(0)).value("quantityReceived").toInteger(), 0);
    EXPECT_EQ(ipoSentJson(puts.at(1)).value("quantityReceived").toInteger(), 300);
    EXPECT_EQ(ipoSentJson(puts.at(1)).value("receiveToWarehouseUid").toString(), QStringLiteral("wh-bergen-1"));
    // The fourth write goes to the order, not to a line, and carries the new status.
    EXPECT_EQ(ipoSentJson(puts.at(3)).value("status").toString(), QStringLiteral("COMPLETE"));
    EXPECT_EQ(cubit->state().updateStatusState.result, InternalPurchaseOrderStatusENUM::complete);
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, AReceiveFailingAtTheSecondLineLeavesTheOrderArrived)
{
    api::Json arrived = ipoOrderJson();
    arrived["status"] = "ARRIVED";
    auto cubit = loaded(arrived);
    client->script("PUT", kIpoOrder + QStringLiteral("/items/line-3/receive"), 200, ipoLineBody());
    client->script("PUT", kIpoOrder + QStringLiteral("/items/line-2/receive"), 500,
                   R"({"code":"ErrInternal","message":"Down"})");
    test::runTask(cubit->onSetStatusToReceived(QStringLiteral("wh-bergen-1")));
    // Line-3 is booked, line-2 fails, and the run stops there: neither line-1 nor the status is
    // sent. Two writes instead of four show that.
    EXPECT_EQ(sentOf("PUT").size(), 2);
    EXPECT_TRUE(cubit->state().updateStatusState.isError());
    // The line already booked does not move the status, since that write comes after all the
    // lines.
    EXPECT_EQ(cubit->state().status(), InternalPurchaseOrderStatusENUM::arrived);
    EXPECT_TRUE(cubit->state().actionError().has_value());
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, ANoteChangeIsSeenOnceAndSendsOnlyTheNote)
{
    auto cubit = loaded();
    api::Json noted = ipoOrderJson();
    noted["note"] = "Fragile";
    client->script("PUT", kIpoOrder, 200, ipoBody(noted));
    // States are copied as they are published, because the result of a note change belongs to a
    // single state and is gone from the next one.
    QList<InternalPurchaseOrderOpenFormState> published;
    // The cubit is also the context object, so the connection ends with it and the lambda is not
    // called after that.
    QObject::connect(cubit.get(), &CubitBase::changed, cubit.get(), [&] { published.append(cubit->state()); });
    test::runTask(cubit->onUpdateOrderNote(QStringLiteral("Fragile")));
    const QJsonObject body = ipoSentJson(sentOf("PUT").first());
    // Comparing the full key list proves that no status or other field travels along, which a
    // lookup of the note alone would not show.
    EXPECT_EQ(body.keys(), QStringList{QStringLiteral("note")});
    ASSERT_FALSE(published.isEmpty());
    EXPECT_TRUE(published.last().updateGeneralDataState.isComplete());
    EXPECT_EQ(published.last().order.data->note, QStringLiteral("Fragile"));
    // The next state carries it no more.
    EXPECT_TRUE(cubit->state().copyWith({}).updateGeneralDataState.isIdle());
}

// The answer to a new line is lost: the order read back tells whether it landed. A line there is
// the add's; one not there yet is looked for every few seconds while it may still land, the order
// shown as read, and the product is marked so that adding it again asks first.
TEST_F(InternalPurchaseOrderOpenFormCubitTest, ALineWhoseAnswerWasLostIsReadBackAndLookedForUntilItLands)
{
    // The order with a fourth line, copied from the first so that it has all the fields a line
    // needs, then given its own uid and product.
    api::Json withLamp = ipoOrderJson();
    api::Json lamp = withLamp["items"][0];
    lamp["internalPurchaseOrderItemUid"] = "line-new";
    lamp["product"]["productUid"] = "prod-lamp";
    withLamp["items"].push_back(lamp);
    const struct {
        const char* name;
        // The look that first finds the line; 0: the read right after the lost answer, -1: none.
        int landsAtLook;
    } cases[] = {{"landed at once", 0}, {"lands on the second look", 2}, {"never lands", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the cubit so that it exists when the cubit is made and is destroyed
        // after it; the repeated looks run on this clock and not on real time.
        ScopedVirtualClock clock;
        // A new client for each case drops the responder, the record and the unused answers of the
        // case before. It must come before loaded(), which binds the cubit to it.
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded();
        // A gateway timeout with no body leaves open whether the line was stored, unlike a
        // refusal.
        client->script("POST", kIpoOrder + QStringLiteral("/items"), 504, QByteArray());
        // The order read back; a line that landed carries the uid the add sent.
        int look = 0;
        // Set after loaded(), so the first read still uses the scripted answers. It takes over
        // reads of the order and returns nothing for other requests, which leaves those to the
        // scripts. It captures locals by reference and must not be called after this round of the
        // loop.
        client->responder = [&](const RecordingClient::Sent& s) -> std::optional<api::HttpResponse> {
            if (s.method != u"GET" || s.url.path() != kIpoOrder)
                return std::nullopt;
            // Counts reads from 0, where 0 is the one right after the lost answer. With
            // landsAtLook 2, reads 0 and 1 show 3 lines and the next read shows 4; with -1 both
            // conditions stay false and the line is not shown.
            const bool landed = c.landsAtLook == 0 || (c.landsAtLook > 0 && look >= c.landsAtLook);
            ++look;
            // The uid is chosen on the client's side, so it is taken from the recorded POST. The
            // line must come back with that uid to be recognised as the one just added.
            const api::Json sent =
                api::Json::parse(sentOf("POST").first().bodyText().value_or(QString()).toStdString());
            api::Json held = withLamp;
            held["items"].back()["internalPurchaseOrderItemUid"] = sent.at("internalPurchaseOrderItemUid");
            return RecordingClient::respond(200, ipoBody(landed ? held : ipoOrderJson()));
        };
        internal_purchase_orders::AddProductFormData form;
        StoreProduct product;
        product.productUid = QStringLiteral("prod-lamp");
        form.storeProduct = product;
        form.quantity = 2;
        test::runTask(cubit->onAddItem(form));
        if (c.landsAtLook == 0) {
            EXPECT_TRUE(cubit->state().addItemState.isComplete());
            // The fixture's 3 lines and the new one. The add counts as done although its own
            // answer was lost, and the line was not posted a second time.
            EXPECT_EQ(cubit->state().order.data->items.size(), 4);
            EXPECT_TRUE(cubit->state().addItemMayStillLandProductUid.isEmpty());
            EXPECT_EQ(sentOf("POST").size(), 1);
            // Closed while the clock and the locals used by the responder still exist.
            cubit->close();
            continue;
        }
        ASSERT_TRUE(cubit->state().addItemState.isError());
        // The error tells the user that the outcome is unknown; it is not the text of a plain
        // failure.
        EXPECT_EQ(cubit->state().addItemState.error, lostAnswerText(WriteWay::guard));
        EXPECT_EQ(cubit->state().addItemMayStillLandProductUid, QStringLiteral("prod-lamp"));
        EXPECT_EQ(cubit->state().order.data->items.size(), 3);
        // Starting at 0 and including the limit, the loop goes one step past the window: a window
        // of 10 with steps of 3 would give 4 steps and 12 in all. Small steps let the looks happen
        // one after another, as they would in real time.
        for (int ms = 0; ms <= kWriteMayLandWithinMs; ms += InternalPurchaseOrderOpenFormCubit::kLandingLookMs)
            clock->advance(InternalPurchaseOrderOpenFormCubit::kLandingLookMs);
        EXPECT_EQ(cubit->state().order.data->items.size(), c.landsAtLook > 0 ? 4 : 3)
            << "the order shown is the backend's";
        // The mark goes away in both cases: when the line is found and when the window has passed
        // without it.
        EXPECT_TRUE(cubit->state().addItemMayStillLandProductUid.isEmpty());
        EXPECT_EQ(sentOf("POST").size(), 1) << "sent once";
        // The number of reads is noted and the clock moved by three more intervals; an unchanged
        // number shows that the looking has stopped and no timer is left running.
        const qsizetype reads = sentOf("GET").size();
        clock->advance(InternalPurchaseOrderOpenFormCubit::kLandingLookMs * 3);
        EXPECT_EQ(sentOf("GET").size(), reads) << "no more looks";
        cubit->close();
    }
}

// A refusal is a plain failure: nothing read back, nothing marked.
TEST_F(InternalPurchaseOrderOpenFormCubitTest, ARefusedLineIsAFailureWithTheBackendsText)
{
    auto cubit = loaded();
    // The backend did answer, so it is certain that the line was not stored and there is nothing
    // to look for.
    client->script("POST", kIpoOrder + QStringLiteral("/items"), 422,
                   R"({"code":"ErrProductNotFound","message":"No such product"})");
    internal_purchase_orders::AddProductFormData form;
    StoreProduct product;
    product.productUid = QStringLiteral("prod-lamp");
    form.storeProduct = product;
    test::runTask(cubit->onAddItem(form));
    ASSERT_TRUE(cubit->state().addItemState.isError());
    EXPECT_TRUE(cubit->state().addItemState.error->contains(QStringLiteral("No such product")));
    EXPECT_TRUE(cubit->state().addItemMayStillLandProductUid.isEmpty());
    // The record was emptied after the first read, so a GET here could only be a read caused by
    // the failed add.
    EXPECT_TRUE(sentOf("GET").isEmpty());
}

TEST_F(InternalPurchaseOrderOpenFormCubitTest, ThePdfIsNamedAfterOrderAndStoresAndACancelledSaveLeavesNoBanner)
{
    auto cubit = loaded();
    EXPECT_EQ(cubit->orderPdfFilename(), QStringLiteral("Order 1042 from Oslo to Bergen.pdf"));
    // The answer brings a filename of its own, which must not win over the name built from order
    // number and stores.
    const QByteArray pdf = R"({"content": "JVBERi0=", "contentType": "application/pdf", "filename": "x.pdf"})";
    client->script("GET", kIpoOrder + QStringLiteral("/download"), 200, pdf);
    test::runTask(cubit->onDownloadOrderAsPdf());
    EXPECT_EQ(cubit->state().downloadOrderAsPdfState.result, QStringLiteral("Order 1042 from Oslo to Bergen.pdf"));
    saves.cancel = true;
    // Queued a second time because the second download asks the backend again; the cancel comes
    // after the file was fetched.
    client->script("GET", kIpoOrder + QStringLiteral("/download"), 200, pdf);
    test::runTask(cubit->onDownloadOrderAsPdf());
    // Back to idle, neither an error nor the result of the earlier download, so nothing of the
    // first save stays on display.
    EXPECT_TRUE(cubit->state().downloadOrderAsPdfState.isIdle());
}

// ---- The action chooser's rows

TEST_F(InternalPurchaseOrderOpenFormCubitTest, TheChooserOffersWhatTheStatusAndTheBackendAllow)
{
    using A = InternalPurchaseOrderOpenActionENUM;
    // In a row, true marks an action that is shown but blocked, with an optional reason. Status
    // actions come from the allowed list: with IN_TRANSIT allowed the row is readyToSend, blocked
    // while nothing was sent, and with an empty list there is none. A new order offers delete_
    // even where CANCELLED is not allowed; later statuses offer cancel if it is. An order without
    // lines has no PDF rows, and its readyForConfirmation is blocked. The note "x" turns addNote
    // into editNote.
    const struct {
        const char* name;
        const char* status;
        std::vector<const char*> allowed;
        bool lines;
        bool sent;
        const char* note;
        bool printer;
        QList<InternalPurchaseOrderActionRow> rows;
    } cases[] = {
        {"new with lines",
         "NEW",
         {"READY_FOR_CONFIRMATION", "CANCELLED"},
         true,
         false,
         "",
         true,
         {{A::saveAndClose},
          {A::readyForConfirmation},
          {A::addNote},
          {A::downloadPdf},
          {A::printPdf},
          {A::printLabels},
          {A::delete_}}},
        {"new without lines",
         "NEW",
         {"READY_FOR_CONFIRMATION"},
         false,
         false,
         "x",
         true,
         {{A::saveAndClose}, {A::readyForConfirmation, true}, {A::editNote}, {A::printLabels}, {A::delete_}}},
        {"preparing, nothing sent, no printer",
         "PREPARING_FOR_SHIPMENT",
         {"IN_TRANSIT", "CANCELLED"},
         true,
         false,
         "",
         false,
         {{A::saveAndClose},
          {A::readyToSend, true},
          {A::addNote},
          {A::downloadPdf},
          {A::printPdf},
          {A::printLabels, true, QStringLiteral("No label printer connected")},
          {A::cancel}}},
        {"ready, as the sender",
         "READY_FOR_CONFIRMATION",
         {"PREPARING_FOR_SHIPMENT", "CANCELLED"},
         true,
         false,
         "",
         true,
         {{A::saveAndClose},
          {A::confirmFromStore},
          {A::addNote},
          {A::downloadPdf},
          {A::printPdf},
          {A::printLabels},
          {A::cancel}}},
        {"arrived",
         "ARRIVED",
         {"COMPLETE"},
         true,
         true,
         "",
         true,
         {{A::saveAndClose},
          {A::receiveItemsToWarehouse},
          {A::addNote},
          {A::downloadPdf},
          {A::printPdf},
          {A::printLabels}}},
        {"in transit, as the sender",
         "IN_TRANSIT",
         {},
         true,
         true,
         "",
         true,
         {{A::saveAndClose}, {A::addNote}, {A::downloadPdf}, {A::printPdf}, {A::printLabels}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api::Json order = ipoOrderJson();
        order["status"] = c.status;
        order["note"] = c.note;
        // The list from the fixture is replaced, not extended, so that just the statuses of this
        // case are allowed.
        order["allowedStatuses"] = api::Json::array();
        for (const char* a : c.allowed)
            order["allowedStatuses"].push_back(a);
        // The quantities matter only if there are lines; where sent is true they stay as the
        // fixture has them.
        if (!c.lines)
            order["items"] = api::Json::array();
        else if (!c.sent)
            for (auto& line : order["items"])
                line["quantitySent"] = 0;
        // Built through the response schema and the model conversion, so status texts such as
        // "ARRIVED" take the same way as in a real answer.
        InternalPurchaseOrderOpenFormState s;
        s.order = AsyncData<InternalPurchaseOrder>::complete(
            InternalPurchaseOrder::fromTallyraCore(api::InternalPurchaseOrderResponseSchema::fromJson(order)));
        // Compares whole lists, so the order of the rows, the blocked marks and the reason texts
        // are all covered.
        EXPECT_EQ(internalPurchaseOrderActionRows(s, c.printer), c.rows);
    }
}

// ---- Creating

class InternalPurchaseOrderCreateCubitTest : public InternalPurchaseOrderOpenFormCubitTest {
protected:
    // Gives a form that is ready to submit: both stores chosen and the uids predictable. The
    // receiving store is also the creating one.
    std::shared_ptr<InternalPurchaseOrderCreateCubit> makeCreate()
    {
        auto api = test::coreApiOver(client);
        auto cubit = std::make_shared<InternalPurchaseOrderCreateCubit>(
            InternalPurchaseOrderCreateRepositories{StoreRepository(api), InternalPurchaseRepository(api)},
            QStringLiteral("tenant-1"), QStringLiteral("org-1"), QStringLiteral("store-bergen"));
        int n = 0;
        // The counter lives inside the lambda and goes up with each call: uid-1, then uid-2. A
        // cubit that asked for a new uid on a retry would be noticed by the number.
        cubit->newOrderUid = [n]() mutable { return QStringLiteral("uid-%1").arg(++n); };
        cubit->onFromStoreChanged(oslo);
        cubit->onToStoreChanged(bergen);
        return cubit;
    }
};

TEST_F(InternalPurchaseOrderCreateCubitTest, TheCreateCarriesTheStoresTheCreatingStoreAndAClientUid)
{
    auto cubit = makeCreate();
    api::Json created = ipoOrderJson();
    created["status"] = "NEW";
    client->script("POST", kIpoBase, 200, ipoBody(created));
    test::runTask(cubit->onSubmitted());
    ASSERT_EQ(sentOf("POST").size(), 1);
    const QJsonObject body = ipoSentJson(sentOf("POST").first());
    EXPECT_EQ(body.value("sendingStoreUid").toString(), QStringLiteral("store-oslo"));
    EXPECT_EQ(body.value("receivingStoreUid").toString(), QStringLiteral("store-bergen"));
    // Comes from the store passed to the constructor, not from the chosen sides; here it equals
    // the receiving store and differs from the sending one.
    EXPECT_EQ(body.value("creatingStoreUid").toString(), QStringLiteral("store-bergen"));
    EXPECT_EQ(body.value("internalPurchaseOrderUid").toString(), QStringLiteral("uid-1"));
    EXPECT_TRUE(cubit->state().createInternalPurchaseOrder.isComplete());
    // One side's store is not offered on the other.
    EXPECT_EQ(cubit->state().unavailableToStoreUids(), QList<QString>{QStringLiteral("store-oslo")});
    EXPECT_EQ(cubit->state().unavailableFromStoreUids(), QList<QString>{QStringLiteral("store-bergen")});
}

TEST_F(InternalPurchaseOrderCreateCubitTest, ARetryAfterALostAnswerSendsTheSameUidAndReadsTheOrderBack)
{
    auto cubit = makeCreate();
    // The first attempt gets no usable answer, although the order may have been stored. The two
    // POST answers are used in the order they are queued.
    client->script("POST", kIpoBase, 504, "");
    // A duplicate key for the client's own uid means the first attempt did land, so the cubit
    // reads that order instead of reporting an error.
    client->script("POST", kIpoBase, 409, R"({"code":"ErrDuplicatePrimaryKey","message":"exists"})");
    client->script("GET", kIpoBase + QStringLiteral("/uid-1"), 200, ipoBody(ipoOrderJson()));
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().createInternalPurchaseOrder.isError());
    test::runTask(cubit->onSubmitted());
    const auto posts = sentOf("POST");
    ASSERT_EQ(posts.size(), 2);
    // Still uid-1: with a new uid the backend could not recognise the retry and would store a
    // second order.
    EXPECT_EQ(ipoSentJson(posts.at(1)).value("internalPurchaseOrderUid").toString(), QStringLiteral("uid-1"));
    ASSERT_TRUE(cubit->state().createInternalPurchaseOrder.isComplete());
    // The number comes from the order read back, since neither POST returned one.
    EXPECT_EQ(cubit->state().createInternalPurchaseOrder.result->internalPurchaseOrderNumber, QStringLiteral("1042"));
}

TEST_F(InternalPurchaseOrderCreateCubitTest, AMissingStoreSendsNothing)
{
    auto api = test::coreApiOver(client);
    auto cubit = std::make_shared<InternalPurchaseOrderCreateCubit>(
        InternalPurchaseOrderCreateRepositories{StoreRepository(api), InternalPurchaseRepository(api)},
        QStringLiteral("tenant-1"), QStringLiteral("org-1"), QStringLiteral("store-bergen"));
    // makeCreate() is not used because it fills in both sides; here the receiving store is left
    // out on purpose.
    cubit->onFromStoreChanged(oslo);
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(sentOf("POST").isEmpty());
    // The submit ends in an error state without a request, so the user still gets a message.
    EXPECT_EQ(cubit->state().createInternalPurchaseOrder.error, QStringLiteral("Something went wrong"));
}

} // namespace
