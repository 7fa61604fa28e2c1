/*
 * Drives the cubit behind an open purchase order against scripted HTTP answers and checks both the
 * requests it sends and the states it publishes. Most tests start from loaded(), which performs
 * the first read and then empties the request log, so that only the tested action is counted.
 * Results such as a completed add last for one publication and are idle again in the next, so
 * tests that need one in passing record the published states and search them. Tests that loop over
 * cases replace the client first, because a cubit keeps the client it was made with.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/files/download_file.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "widgets/pdf/pdf_printer.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

const QString kOrderPath = QStringLiteral("/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1");
const QString kLinesPath = kOrderPath + QStringLiteral("/purchase-order-items");
const QString kSupplierProductsPath = QStringLiteral("/tenants/tenant-1/products/prod-helmet/suppliers");

api::Json orderJson() { return test::loadWireFixture("purchase_order_open", "order.json"); }

QByteArray bodyOf(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// The order as answered with one more line: a second helmet listed first, as new lines are.
api::Json orderWithNewHelmetFirst(const char* uid = "poi-new", qint64 unitPrice = 21000)
{
    // The copy keeps the product of the first line, so the product can't tell the two helmets
    // apart, only the uid can. The order grows from five lines to six, which is how the tests see
    // whether an answer was taken over.
    api::Json o = orderJson();
    api::Json line = o["items"][0];
    line["purchaseOrderItemUid"] = uid;
    line["unitPrice"] = unitPrice;
    line["supplierSku"] = "NB-HLM";
    line["sortOrder"] = 0;
    o["items"].insert(o["items"].begin(), line);
    return o;
}

// A request without a body gives an empty object, so a check on its fields fails instead of
// crashing.
QJsonObject sentJson(const RecordingClient::Sent& s)
{
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

// The uid has to match kSupplierProductsPath, where the price question looks for the product's
// supplier entry.
StoreProduct helmetProduct(ProductTypeENUM type = ProductTypeENUM::stock)
{
    StoreProduct p;
    p.productUid = QStringLiteral("prod-helmet");
    p.productType = type;
    return p;
}

// The pointers lead into client.sent. They hold only until that list grows or is cleared, or the
// client is replaced, so use them before the next request. The path is compared without its query.
QList<const RecordingClient::Sent*> sentTo(const RecordingClient& client, const QString& method, const QString& path)
{
    QList<const RecordingClient::Sent*> out;
    for (const auto& s : client.sent)
        if (s.method == method && s.url.path() == path)
            out.append(&s);
    return out;
}

class PurchaseOrderOpenCubitTest : public ::testing::Test {
protected:
    // The tenant uid set here ends up in the request paths. The local time zone is fixed because
    // the tests build dates with DateTime::local and one of them expects an exact UTC instant.
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        test::runTask(context.device().setDeviceInfo(info));
        setLocalTimeZone(QTimeZone("Europe/Oslo"));
    }

    // Only the role matters to the tests: it decides whether the user is asked about a changed
    // purchase price.
    static TallyraUser user(TenantRoleENUM role)
    {
        TallyraUser u;
        u.tenantUid = QStringLiteral("tenant-1");
        u.username = QStringLiteral("1001");
        TenantUser t;
        t.tenantRole = role;
        u.tenantUser = t;
        return u;
    }

    // Reads the client member at the time of the call, so a new client has to be set before this.
    std::shared_ptr<PurchaseOrderOpenCubit> make(TenantRoleENUM role = TenantRoleENUM::admin)
    {
        auto api = test::coreApiOver(client);
        return std::make_shared<PurchaseOrderOpenCubit>(
            PurchaseOrderOpenRepositories{SupplierRepository(api), StoreRepository(api), PurchaseRepository(api),
                                          ReceivementRepository(api)},
            user(role));
    }

    // Scripts the four reads of onInit. Only the status of the deliveries can vary, and 403 and
    // 500 share one body, so what the cubit does differently rests on the status alone.
    void scriptLoad(int receivementsStatus = 200)
    {
        client->script("GET", kOrderPath, 200, bodyOf(orderJson()));
        client->script("GET", "/tenants/tenant-1/stores/store-1", 200, test::fixtureAnswer("tenant", "store.json"));
        client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                       test::fixtureAnswer("purchase_order_open", "supplier.json"));
        client->script("GET", "/tenants/tenant-1/stores/store-1/receivements", receivementsStatus,
                       receivementsStatus == 200 ? test::fixturePageAnswer("purchasing", "receivement.json")
                                                 : QByteArray(R"({"code":"ErrForbidden","message":"Not allowed"})"));
    }

    std::shared_ptr<PurchaseOrderOpenCubit> loaded(TenantRoleENUM role = TenantRoleENUM::admin)
    {
        scriptLoad();
        auto cubit = make(role);
        test::runTask(cubit->onInit(QStringLiteral("po-open-1"), QStringLiteral("store-1")));
        // An EXPECT, because ASSERT macros return without a value and can't be used in a function
        // that returns one.
        EXPECT_TRUE(cubit->state().purchaseOrder.isComplete());
        // Drops the four reads of the load, so that client->sent.first() in a test is the action's
        // first request.
        client->sent.clear();
        return cubit;
    }

    // Every state the cubit publishes from now on.
    void record(PurchaseOrderOpenCubit& cubit)
    {
        published.clear();
        // The cubit is also the context object, so the connection ends with it. The lambda holds a
        // plain pointer, as a shared one would make the cubit keep itself alive.
        QObject::connect(&cubit, &CubitBase::changed, &cubit, [this, c = &cubit] { published.append(c->state()); });
    }

    // Declared first, so the process time zone is in place before the other members are built and
    // stays until they are gone.
    test::ScopedProcessTimeZone zone{"Europe/Oslo"};
    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QList<PurchaseOrderOpenState> published;
};

// Deliveries the user may not see count as none and the order still opens, but any other failure
// tried here, a 500, fails the whole read.
TEST_F(PurchaseOrderOpenCubitTest, TheFirstReadTakesOrderStoreSupplierAndConfirmedDeliveries)
{
    const struct {
        const char* name;
        int receivementsStatus;
        bool loads;
        qsizetype confirmed;
    } cases[] = {
        {"all there", 200, true, 1},
        {"deliveries forbidden", 403, true, 0},
        {"deliveries fail", 500, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither the requests nor unused answers of the last case may reach this one.
        client = std::make_shared<RecordingClient>();
        scriptLoad(c.receivementsStatus);
        auto cubit = make();
        test::runTask(cubit->onInit(QStringLiteral("po-open-1"), QStringLiteral("store-1")));
        // All four are sent in each case, since the deliveries are asked for last.
        ASSERT_EQ(client->sent.size(), 4);
        EXPECT_EQ(client->sent[0].url.path(), kOrderPath);
        EXPECT_EQ(client->sent[1].url.path(), "/tenants/tenant-1/stores/store-1");
        EXPECT_EQ(client->sent[2].url.path(), "/tenants/tenant-1/suppliers/sup-1");
        EXPECT_EQ(client->sent[3].url.query(QUrl::FullyDecoded),
                  "receivementPurchaseOrderUid=po-open-1&status=CONFIRMED");
        const PurchaseOrderOpenState& s = cubit->state();
        EXPECT_EQ(s.purchaseOrder.isComplete(), c.loads);
        EXPECT_EQ(s.purchaseOrder.isError(), !c.loads);
        EXPECT_EQ(s.confirmedReceivements.size(), c.confirmed);
        if (c.loads) {
            EXPECT_TRUE(s.supplier.isComplete());
            EXPECT_EQ(s.warehouseUidToReceiveAt.value, "wh-oslo");
            EXPECT_EQ(s.receivementItems.size(), 5);
        } else {
            // The supplier's own request was answered with 200, yet it isn't published when the
            // deliveries fail: the state is filled only once the whole read has succeeded.
            EXPECT_TRUE(s.supplier.isInProgress());
        }
    }
}

TEST_F(PurchaseOrderOpenCubitTest, AnAddedLineIsTheOneWithTheNewUid)
{
    // The helmet is on the order already and the backend lists the new line first.
    const struct {
        const char* name;
        ProductTypeENUM type;
        double quantity;
        // Quantities are sent in hundredths of a piece: 2.5 becomes 250, and 0.333 gives 33.3,
        // sent as 33.
        qint64 expectedQuantity;
        // A fixed package leaves the price out although the form below holds 21000, and without a
        // price sent there is no question about it.
        bool sendsUnitPrice;
        bool asksForThePrice;
    } cases[] = {
        {"two and a half pieces", ProductTypeENUM::stock, 2.5, 250, true, true},
        {"a third of a piece", ProductTypeENUM::stock, 0.333, 33, true, true},
        {"a fixed package", ProductTypeENUM::packageFixed, 1.0, 100, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded();
        client->script("POST", kLinesPath, 200, bodyOf(orderWithNewHelmetFirst()));
        client->script("GET", kSupplierProductsPath, 200,
                       test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
        // Started after the load and before the add, so the list holds the add's states alone.
        record(*cubit);
        AddProductFormData form;
        form.storeProduct = Wrapped<StoreProduct>{helmetProduct(c.type)};
        form.quantity = c.quantity;
        form.unitPrice = 21000;
        form.expectedDeliveryDate = Wrapped<api::DateTime>{api::DateTime::local(2025, 5, 2)};
        test::runTask(cubit->onNewAddItem(form));

        const QJsonObject body = sentJson(*sentTo(*client, "POST", kLinesPath).first());
        EXPECT_EQ(body.value("quantityOrdered").toInteger(), c.expectedQuantity);
        EXPECT_EQ(body.contains("unitPrice"), c.sendsUnitPrice);
        EXPECT_EQ(body.value("expectedDeliveryDate").toString(), "2025-05-02");
        // The completed add is looked up among the published states because the price question
        // that may follow publishes again and sets it back to idle.
        const auto added =
            std::find_if(published.begin(), published.end(), [](const auto& s) { return s.addItemState.isComplete(); });
        ASSERT_NE(added, published.end());
        // The existing helmet line is poi-a, so a match by product alone could return the wrong
        // line.
        EXPECT_EQ(added->addItemState.result->purchaseOrderItemUid, "poi-new");
        // The state that completes the add already holds the new order, so a listener finds the
        // line in it.
        EXPECT_EQ(added->purchaseOrder.data->items.size(), 6);
        // The date of an added line is kept in the state as the last one set.
        EXPECT_EQ(cubit->state().lastSetExpectedDeliveryDate, api::DateTime::local(2025, 5, 2));
        EXPECT_EQ(sentTo(*client, "GET", kSupplierProductsPath).size(), c.asksForThePrice ? 1 : 0);
    }
}

// The answer to a new line is lost: the order read back tells whether it landed. A line there is
// the add's; one not there yet is looked for every few seconds while it may still land, the order
// shown as read, and the same product then asks before it is sent again.
TEST_F(PurchaseOrderOpenCubitTest, ALineWhoseAnswerWasLostIsReadBackAndLookedForUntilItLands)
{
    const struct {
        const char* name;
        // The look that first finds the line; 0: the read right after the lost answer, -1: none.
        int landsAtLook;
    } cases[] = {{"landed at once", 0}, {"lands on the second look", 2}, {"never lands", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the cubit, so that the cubit's waiting runs on it and the looks below take
        // no real time.
        ScopedVirtualClock clock;
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded();
        // A gateway timeout says nothing about whether the line was stored, which is what makes
        // the answer count as lost.
        client->script("POST", kLinesPath, 504, QByteArray());
        // The order read back; a line that landed carries the uid the add sent.
        int look = 0;
        // Answers reads of the order only. For other requests it returns nullopt, which leaves
        // them to the scripted answers, such as the 504 above.
        client->responder = [&](const RecordingClient::Sent& s) -> std::optional<api::HttpResponse> {
            if (s.method != u"GET" || s.url.path() != kOrderPath)
                return std::nullopt;
            // look is 0 for the read right after the lost answer. With landsAtLook 2, looks 0 and
            // 1 answer with five lines and look 2 with six; with -1 the line never appears.
            const bool landed = c.landsAtLook == 0 || (c.landsAtLook > 0 && look >= c.landsAtLook);
            ++look;
            const QJsonObject sent = sentJson(*sentTo(*client, "POST", kLinesPath).first());
            // The add sends a uid of its own choosing. The line is given that uid here, as this is
            // what lets the cubit recognise it in the order read back.
            const QByteArray uid = sent.value("purchaseOrderItemUid").toString().toUtf8();
            return RecordingClient::respond(200,
                                            bodyOf(landed ? orderWithNewHelmetFirst(uid.constData()) : orderJson()));
        };
        client->script("GET", kSupplierProductsPath, 200,
                       test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
        AddProductFormData form;
        form.storeProduct = Wrapped<StoreProduct>{helmetProduct()};
        form.quantity = 1;
        form.unitPrice = 21000;
        test::runTask(cubit->onNewAddItem(form));
        // The line was found by the first read, so the add counts as done: nothing is left to wait
        // for and no second POST goes out.
        if (c.landsAtLook == 0) {
            EXPECT_EQ(cubit->state().purchaseOrder.data->items.size(), 6);
            EXPECT_TRUE(cubit->state().addItemMayStillLandProductUid.isEmpty());
            EXPECT_EQ(sentTo(*client, "POST", kLinesPath).size(), 1);
            cubit->close();
            continue;
        }
        ASSERT_TRUE(cubit->state().addItemState.isError());
        EXPECT_EQ(cubit->state().addItemState.error, lostAnswerText(WriteWay::guard));
        EXPECT_EQ(cubit->state().addItemMayStillLandProductUid, QStringLiteral("prod-helmet"));
        EXPECT_EQ(cubit->state().purchaseOrder.data->items.size(), 5);
        // Hides the fixture's list of the same name. It starts after the error was published, so a
        // completed add found in it can only come from a later look.
        QList<PurchaseOrderOpenState> published;
        QObject::connect(cubit.get(), &CubitBase::changed, cubit.get(), [&] { published.append(cubit->state()); });
        // Goes one look at a time and always ends past the limit: the last step starts at or
        // before kWriteMayLandWithinMs and adds a whole interval.
        for (int ms = 0; ms <= kWriteMayLandWithinMs; ms += PurchaseOrderOpenCubit::kLandingLookMs)
            clock->advance(PurchaseOrderOpenCubit::kLandingLookMs);
        // A line that landed completes the add, so its form closes; none leaves it as it was.
        const auto done =
            std::find_if(published.begin(), published.end(), [](const auto& s) { return s.addItemState.isComplete(); });
        ASSERT_EQ(done != published.end(), c.landsAtLook > 0);
        if (done != published.end()) {
            EXPECT_EQ(done->addItemState.result->productUid, QStringLiteral("prod-helmet"));
        }
        EXPECT_EQ(cubit->state().purchaseOrder.data->items.size(), c.landsAtLook > 0 ? 6 : 5)
            << "the order shown is the backend's";
        // Once the line has landed or the time is up, the product may be added again without being
        // asked about.
        EXPECT_TRUE(cubit->state().addItemMayStillLandProductUid.isEmpty());
        EXPECT_EQ(sentTo(*client, "POST", kLinesPath).size(), 1) << "sent once";
        // Three more intervals must bring no further read, which shows that the looking has
        // stopped in both outcomes.
        const qsizetype reads = sentTo(*client, "GET", kOrderPath).size();
        clock->advance(PurchaseOrderOpenCubit::kLandingLookMs * 3);
        EXPECT_EQ(sentTo(*client, "GET", kOrderPath).size(), reads) << "no more looks";
        // The responder refers to variables of this loop pass, so the cubit is closed before they
        // go out of scope.
        cubit->close();
    }
}

// Sourcing is a second request that follows the add. The add can't be taken back when it fails, so
// the state has to show both the error and the order with its new line.
TEST_F(PurchaseOrderOpenCubitTest, SourcingGoesToTheNewLineAndItsFailureKeepsTheAddedOrder)
{
    auto cubit = loaded();
    // poi-new is known only from the answer to the add, so the cubit must take the uid from there
    // and not from the other helmet line, poi-a.
    const QString sourcingPath = kLinesPath + QStringLiteral("/poi-new/inter-store-reservations");
    client->script("POST", kLinesPath, 200, bodyOf(orderWithNewHelmetFirst()));
    client->script("POST", sourcingPath, 422, R"({"code":"ErrInterStoreReservationQuantity","message":"Too many"})");
    AddProductFormData form;
    form.storeProduct = Wrapped<StoreProduct>{helmetProduct()};
    PurchaseOrderItemWithOrderInfo other;
    other.storeUid = QStringLiteral("store-2");
    other.purchaseOrderUid = QStringLiteral("po-other");
    other.purchaseOrderItemUid = QStringLiteral("poi-other");
    form.selectedInterStorePurchase = Wrapped<PurchaseOrderItemWithOrderInfo>{other};
    test::runTask(cubit->onNewAddItem(form));

    const auto sourced = sentTo(*client, "POST", sourcingPath);
    ASSERT_EQ(sourced.size(), 1);
    // The chosen line of the other store's order is sent as the seller's side.
    EXPECT_EQ(sentJson(*sourced.first()),
              QJsonDocument::fromJson(R"({"sellerStoreUid":"store-2","sellerPurchaseOrderUid":"po-other",)"
                                      R"("sellerPurchaseOrderItemUid":"poi-other"})")
                  .object());
    EXPECT_EQ(cubit->state().addItemState.error, "Too many");
    EXPECT_EQ(cubit->state().purchaseOrder.data->items.size(), 6);
    // No price question after a failed add.
    EXPECT_TRUE(sentTo(*client, "GET", kSupplierProductsPath).isEmpty());
}

// The question needs an admin and a price that differs from the supplier entry's 20000. The update
// here is sent in all three cases, so only the question depends on them.
TEST_F(PurchaseOrderOpenCubitTest, ThePriceQuestionIsForAdminsOnceAndOnlyForANewPrice)
{
    const struct {
        const char* name;
        TenantRoleENUM role;
        qint64 unitPrice;
        bool asked;
    } cases[] = {
        {"admin, new price", TenantRoleENUM::admin, 21000, true},
        {"admin, the entry's price", TenantRoleENUM::admin, 20000, false},
        {"back office user", TenantRoleENUM::backoffice, 21000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded(c.role);
        client->script("PUT", kLinesPath + "/poi-a", 200, bodyOf(orderJson()));
        client->script("GET", kSupplierProductsPath, 200,
                       test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
        record(*cubit);
        AddProductFormData form;
        form.storeProduct = Wrapped<StoreProduct>{helmetProduct()};
        form.quantity = 2;
        form.unitPrice = c.unitPrice;
        test::runTask(cubit->onNewUpdateItem(form, QStringLiteral("poi-a")));

        int prompts = 0;
        // Counted over all recorded states, since the question shows in one of them and is idle
        // again at the end. This also catches a question that is put twice.
        for (const auto& s : published)
            if (s.promptUpdateSupplierProductPurchasePriceState.isComplete()) {
                ++prompts;
                // The question carries the entry's uid, its present price of 20000 and the price
                // from the form.
                EXPECT_EQ(*s.promptUpdateSupplierProductPurchasePriceState.result,
                          (SupplierProductPurchasePriceUpdatePrompt{"sp-helmet", QString(), 20000, c.unitPrice}));
            }
        EXPECT_EQ(prompts, c.asked ? 1 : 0);
        EXPECT_TRUE(cubit->state().promptUpdateSupplierProductPurchasePriceState.isIdle());
    }
}

// The price on the form equals the line's, so the supplier's products aren't even read. A new
// supplier SKU alone is no reason to ask.
TEST_F(PurchaseOrderOpenCubitTest, AnUnchangedPriceOrAnSkuAloneAsksNothing)
{
    auto cubit = loaded();
    client->script("PUT", kLinesPath + "/poi-a", 200, bodyOf(orderJson()));
    AddProductFormData form;
    form.storeProduct = Wrapped<StoreProduct>{helmetProduct()};
    form.quantity = 2;
    form.unitPrice = 20000;
    form.supplierSku = QStringLiteral("NB-HLM");
    test::runTask(cubit->onNewUpdateItem(form, QStringLiteral("poi-a")));
    // The update still sends all three values, with the quantity of 2 as 200.
    EXPECT_EQ(sentJson(client->sent.first()),
              QJsonDocument::fromJson(R"({"quantityOrdered":200,"supplierSku":"NB-HLM","unitPrice":20000})").object());
    EXPECT_TRUE(sentTo(*client, "GET", kSupplierProductsPath).isEmpty());
}

// A missing SKU and an empty one are treated alike: the key is left out, so an SKU stored with the
// supplier isn't overwritten by an empty text.
TEST_F(PurchaseOrderOpenCubitTest, ConfirmingThePriceWritesItWithTheSkuWhenThereIsOne)
{
    const QString path = QStringLiteral("/tenants/tenant-1/suppliers/sup-1/products/sp-helmet");
    const struct {
        std::optional<QString> sku;
        const char* body;
    } cases[] = {
        {QStringLiteral("NB-HLM"), R"({"purchasePrice":21000,"supplierSku":"NB-HLM"})"},
        {std::nullopt, R"({"purchasePrice":21000})"},
        {QString(), R"({"purchasePrice":21000})"},
    };
    for (const auto& c : cases) {
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded();
        client->script("PUT", path, 200, R"({"createdAt":"2025-01-01T09:00:00Z","lastModifiedAt":"2025-01-01T09:00:00Z",
            "productUid":"prod-helmet","supplierUid":"sup-1","purchasePrice":21000,"supplierProductUid":"sp-helmet",
            "supplierSku":"NB-HLM"})");
        test::runTask(cubit->onUpdateSupplierProductPurchasePrice(21000, QStringLiteral("sp-helmet"), c.sku));
        ASSERT_EQ(client->sent.size(), 1);
        EXPECT_EQ(client->sent[0].url.path(), path);
        // Compared as text and not as parsed JSON, so a supplierSku sent as null or empty would
        // fail here.
        EXPECT_EQ(client->sent[0].bodyText(), QString::fromUtf8(c.body));
        EXPECT_TRUE(cubit->state().updateSupplierProductPurchasePriceState.isComplete());
    }
}

// Rows are sent one by one in list order and the first refusal ends the paste. Rows stored before
// it stay on the order, so they have to be shown next to the error.
TEST_F(PurchaseOrderOpenCubitTest, APasteFailingMidwayShowsTheRowsAlreadyAdded)
{
    auto cubit = loaded();
    client->script("POST", kLinesPath, 200, bodyOf(orderWithNewHelmetFirst("poi-new-1")));
    client->script("POST", kLinesPath, 422, R"({"code":"ErrProductNotFound","message":"No such product"})");
    // The second row meets the 422, and the third has no scripted answer because it must not be
    // sent.
    const QList<ParsedPurchaseOrderItemTableData> rows = {
        {QStringLiteral("prod-helmet"), QStringLiteral("NB-HLM"), 3, 21000, api::DateTime::local(2025, 6, 1)},
        {QStringLiteral("prod-gone"), QString(), 1, 0, std::nullopt},
        {QStringLiteral("prod-chain"), QString(), 2, 0, std::nullopt},
    };
    test::runTask(cubit->onNewAddPastedTableItems(rows));

    const auto posts = sentTo(*client, "POST", kLinesPath);
    // The helmet and the refused row; prod-chain was never tried.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(sentJson(*posts[0]),
              QJsonDocument::fromJson(R"({"expectedDeliveryDate":"2025-06-01","productUid":"prod-helmet",)"
                                      R"("quantityOrdered":300,"supplierSku":"NB-HLM","unitPrice":21000})")
                  .object());
    EXPECT_EQ(cubit->state().addPastedTableItemsState.error, "No such product");
    // The order is the one from the first row's answer: five lines and the new helmet.
    EXPECT_EQ(cubit->state().purchaseOrder.data->items.size(), 6);
}

// With no row there is no answer to take an order from, and that must not be mistaken for a failed
// paste.
TEST_F(PurchaseOrderOpenCubitTest, AnEmptyPasteIsNoFailure)
{
    auto cubit = loaded();
    test::runTask(cubit->onNewAddPastedTableItems({}));
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_FALSE(cubit->state().addPastedTableItemsState.isError());
    EXPECT_EQ(cubit->state().actionError(), std::nullopt);
}

// The guard against a double delete can't rest on deleteItemState, which falls back to idle on the
// next publication while the request is still running.
TEST_F(PurchaseOrderOpenCubitTest, ASecondDeleteWhileOneRunsIsIgnoredThoughTheStateMovedOn)
{
    auto cubit = loaded();
    client->script("DELETE", kLinesPath + "/poi-a", 200, bodyOf(orderJson()));
    // Keeps the answer back, so the first delete is still under way during the steps that follow.
    client->hold("DELETE", kLinesPath + "/poi-a");
    bool firstDone = false;
    std::exception_ptr firstError;
    // Starts the delete without waiting for it; firstDone turns true when it ends.
    auto first = test::detail::captureVoid(cubit->onDeleteItem(QStringLiteral("poi-a")), firstError, firstDone);
    test::pumpEvents(20);
    // Any other publication sets the delete state back to idle.
    cubit->onSetShowDetailedAmounts(true);
    // A precondition of the test: if the state still read in progress, the second delete could be
    // stopped by it and the check would prove nothing.
    ASSERT_TRUE(cubit->state().deleteItemState.isIdle());
    // This returns although the answer is still held, so the second call neither sends nor waits
    // for the first.
    test::runTask(cubit->onDeleteItem(QStringLiteral("poi-a")));
    EXPECT_EQ(sentTo(*client, "DELETE", kLinesPath + "/poi-a").size(), 1);
    client->release("DELETE", kLinesPath + "/poi-a");
    test::detail::spin(firstDone, 5000);
    // The ignored call must not disturb the first one, which still reports its result.
    EXPECT_TRUE(cubit->state().deleteItemState.isComplete());
}

// The cubit refuses such a delete from the order it already holds, with a text that depends on the
// receivement's status.
TEST_F(PurchaseOrderOpenCubitTest, ALineWithReceivementsIsNotDeleted)
{
    const struct {
        const char* name;
        const char* receivementStatus;
        const char* text;
    } cases[] = {
        {"confirmed only", "CONFIRMED",
         "The order line cannot be deleted because it is linked to a confirmation. Remove the confirmation first to "
         "delete the order line."},
        {"received", "RECEIVED", "Cannot delete items with receivement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        api::Json o = orderJson();
        // A complete receivement item borrowed from another order's wire data; only its status is
        // changed before it is put on line poi-a.
        api::Json r = test::loadWireFixture("purchasing", "purchase_order.json")["items"][1]["receivementItems"][0];
        r["receivementStatus"] = c.receivementStatus;
        o["items"][0]["receivementItems"] = api::Json::array({r});
        auto cubit = loaded();
        // Puts the changed order into the cubit without a request, so the log is still empty when
        // the delete is tried.
        test::runTask(cubit->onRefreshPurchaseOrder(
            PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(o))));
        test::runTask(cubit->onDeleteItem(QStringLiteral("poi-a")));
        EXPECT_TRUE(client->sent.isEmpty());
        EXPECT_EQ(cubit->state().deleteItemState.error, QString::fromUtf8(c.text));
    }
}

// The move is shown before the backend has agreed, so the cubit has to be able to restore the
// former order when it is refused.
TEST_F(PurchaseOrderOpenCubitTest, AMoveShowsAtOnceAndARefusedOneIsUndone)
{
    auto cubit = loaded();
    client->script("PUT", kLinesPath + "/poi-e", 409, R"({"code":"ErrConflict","message":"Moved meanwhile"})");
    record(*cubit);
    // A copy, because the list it comes from is rearranged by the move.
    const PurchaseOrderItem chain = cubit->state().purchaseOrder.data->items.last();
    test::runTask(cubit->onUpdateItemSortOrder(chain, 0));

    EXPECT_EQ(sentJson(client->sent.first()), QJsonDocument::fromJson(R"({"sortOrder":0})").object());
    // At least the state with the move shown and the one that reports the refusal; it also guards
    // the first() calls below.
    ASSERT_GE(published.size(), 2);
    // The line is already on top while its request is still in progress.
    EXPECT_EQ(published.first().purchaseOrder.data->items.first().purchaseOrderItemUid, "poi-e");
    EXPECT_TRUE(published.first().updateItemState.isInProgress());
    EXPECT_EQ(cubit->state().purchaseOrder.data->items.first().purchaseOrderItemUid, "poi-a");
    // The sort order is restored with the position: poi-e is last again with 5, not 0.
    EXPECT_EQ(cubit->state().purchaseOrder.data->items.last().sortOrder, 5);
    EXPECT_EQ(cubit->state().updateItemState.error, "Moved meanwhile");
}

// Each line gets its own request and a refusal doesn't stop the rest. Lines b and d fail, so the
// text counts 2 of 5 and quotes the first refusal, "Line locked", not "Other".
TEST_F(PurchaseOrderOpenCubitTest, ADateOnAllLinesCountsTheFailures)
{
    auto cubit = loaded();
    for (const char* uid : {"/poi-a", "/poi-c", "/poi-e"})
        client->script("PUT", kLinesPath + uid, 200, bodyOf(orderJson()));
    client->script("PUT", kLinesPath + "/poi-b", 422, R"({"code":"ErrLocked","message":"Line locked"})");
    client->script("PUT", kLinesPath + "/poi-d", 422, R"({"code":"ErrLocked","message":"Other"})");
    test::runTask(cubit->onUpdateExpectedDeliveryDateOnAllItems(api::DateTime::local(2025, 7, 1)));
    EXPECT_EQ(client->sent.size(), 5);
    EXPECT_EQ(cubit->state().updateExpectedDeliveryDateOnAllItemsState.error,
              "Estimated delivery date was not set on 2 of 5 products: Line locked");
    // Remembered although two lines refused the date.
    EXPECT_EQ(cubit->state().lastSetExpectedDeliveryDate, api::DateTime::local(2025, 7, 1));
}

// Fields not named in the braces keep their defaults and must not appear in the body. The supplier
// uid goes along in all three cases though the form doesn't set it.
TEST_F(PurchaseOrderOpenCubitTest, GeneralDataSendsOnlyWhatIsGiven)
{
    const struct {
        const char* name;
        PurchaseOrderGeneralFormData form;
        const char* body;
    } cases[] = {
        {"note", {.note = QStringLiteral("Ring first")}, R"({"note":"Ring first","supplierUid":"sup-1"})"},
        // 23:59:59 on 5 March in Oslo is 22:59:59 UTC.
        {"reserve after",
         {.reserveAfter = api::DateTime::local(2025, 3, 5, 9, 30)},
         R"({"supplierUid":"sup-1","reserveAfter":"2025-03-05T22:59:59.000Z"})"},
        {"discount", {.discountRate = 1250}, R"({"discountRate":1250,"supplierUid":"sup-1"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded();
        client->script("PUT", kOrderPath, 200, bodyOf(orderJson()));
        test::runTask(cubit->onGeneralDataUpdated(c.form));
        ASSERT_EQ(client->sent.size(), 1);
        // Compared as objects: the order of the keys is free, but one key too many fails.
        EXPECT_EQ(sentJson(client->sent[0]), QJsonDocument::fromJson(c.body).object());
        EXPECT_TRUE(cubit->state().updateGeneralDataState.isComplete());
    }
}

// A mail takes both the wish to send one and an address that isn't empty. The status is written
// first, so a refused mail leaves the order sent to the supplier and only keeps the dialog open.
TEST_F(PurchaseOrderOpenCubitTest, SendingToTheSupplierMailsOnlyAGivenAddress)
{
    const QString mailPath = kOrderPath + QStringLiteral("/email");
    const struct {
        const char* name;
        std::optional<QString> email;
        bool sendEmail;
        int mailStatus;
        int mails;
        // Idle where no mail was tried, which sets that apart from a mail that went out or was
        // refused.
        AsyncStatus mailState;
        bool closeDialog;
    } cases[] = {
        {"mailed", QStringLiteral("orders@nordicbikes.example"), true, 204, 1, AsyncStatus::complete, true},
        {"empty address", QString(), true, 204, 0, AsyncStatus::idle, true},
        {"not asked", QStringLiteral("orders@nordicbikes.example"), false, 204, 0, AsyncStatus::idle, true},
        {"mail refused", QStringLiteral("orders@nordicbikes.example"), true, 502, 1, AsyncStatus::error, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded();
        api::Json sent = orderJson();
        sent["status"] = "SENT_TO_SUPPLIER";
        client->script("PUT", kOrderPath, 200, bodyOf(sent));
        // Scripted in every case, so that an unwanted mail is caught by the count below and not by
        // a missing answer.
        client->script("POST", mailPath, c.mailStatus,
                       c.mailStatus == 204 ? QByteArray() : QByteArray(R"({"code":"ErrMail","message":"Mail down"})"));
        test::runTask(cubit->onNewSetAsSentToSupplier(c.email, c.sendEmail));
        EXPECT_EQ(sentJson(client->sent.first()),
                  QJsonDocument::fromJson(R"({"status":"SENT_TO_SUPPLIER","supplierUid":"sup-1"})").object());
        const auto mails = sentTo(*client, "POST", mailPath);
        // Stops here when the count is wrong, as first() below needs an entry.
        ASSERT_EQ(mails.size(), c.mails);
        if (c.mails) {
            EXPECT_EQ(mails.first()->bodyText(), R"({"recipients":["orders@nordicbikes.example"]})");
        }
        const PurchaseOrderOpenState& s = cubit->state();
        EXPECT_EQ(s.sendOrderToEmailState.status, c.mailState);
        // Complete even when the mail was refused; closeDialog in the result is what carries that
        // failure to the dialog.
        ASSERT_TRUE(s.updateStatusState.isComplete());
        EXPECT_EQ(*s.updateStatusState.result,
                  (PurchaseOrderStatusChange{PurchaseOrderStatusENUM::sentToSupplier, c.closeDialog}));
        EXPECT_EQ(s.purchaseOrder.data->status, PurchaseOrderStatusENUM::sentToSupplier);
    }
}

TEST_F(PurchaseOrderOpenCubitTest, StatusChangesSendTheirStatus)
{
    const struct {
        const char* name;
        std::function<QCoro::Task<void>(PurchaseOrderOpenCubit&)> run;
        const char* status;
        std::function<bool(const PurchaseOrderOpenState&)> done;
        // Whether the order in the state is replaced by the one in the answer. Where it is false,
        // the order shown keeps its former status even though the request succeeded.
        bool storesAnswer;
    } cases[] = {
        {"in transit", [](auto& c) { return c.onSetToInTransit(); }, "IN_TRANSIT",
         [](const auto& s) { return s.setToInTransitState.isComplete(); }, false},
        {"archive", [](auto& c) { return c.onArchive(); }, "CLOSED",
         [](const auto& s) { return s.archiveOrderState.isComplete(); }, false},
        {"partially received", [](auto& c) { return c.onSetToPartiallyReceived(); }, "PARTIALLY_RECEIVED",
         [](const auto& s) { return s.setToPartiallyReceivedState.isComplete(); }, true},
        {"received", [](auto& c) { return c.onSetAsReceived(true); }, "RECEIVED",
         [](const auto& s) {
             return s.updateStatusState.isComplete() && s.updateStatusState.result->closeDialog
                 && s.updateStatusState.result->status == PurchaseOrderStatusENUM::received;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        auto cubit = loaded();
        api::Json answer = orderJson();
        answer["status"] = c.status;
        client->script("PUT", kOrderPath, 200, bodyOf(answer));
        test::runTask(c.run(*cubit));
        EXPECT_EQ(sentJson(client->sent.first()).value("status").toString(), c.status);
        EXPECT_TRUE(c.done(cubit->state()));
        // The loaded order is new, so it must still be new exactly where the answer isn't stored:
        // after the archive call it is new, after the received call it is not.
        EXPECT_EQ(cubit->state().purchaseOrder.data->status == PurchaseOrderStatusENUM::new_, !c.storesAnswer);
    }
}

// Stands in for the save dialog: it keeps the suggested name and the bytes, and returns the path
// set in answer. An unset answer is a user who cancelled.
class OpenOrderSaveDialog : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>,
                                                 QByteArray bytes) override
    {
        names.append(suggestedName);
        lastBytes = bytes;
        co_return answer;
    }
    QStringList names;
    QByteArray lastBytes;
    std::optional<QString> answer;
};

// Stands in for the printer and keeps what it was given; printed set to false is a print that was
// cancelled.
class OpenOrderPrinter : public PdfPrinter {
public:
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName) override
    {
        jobs.append(jobName);
        lastBytes = bytes;
        co_return printed;
    }
    QStringList jobs;
    QByteArray lastBytes;
    bool printed = true;
};

// Backing out of saving or printing is the user's choice, so the state returns to idle and no
// action error is left.
TEST_F(PurchaseOrderOpenCubitTest, ThePdfIsNamedAfterOrderAndSupplierAndACancelIsIdle)
{
    OpenOrderSaveDialog saver;
    OpenOrderPrinter printer;
    // Both setters take plain pointers to objects on this test's stack, so they are set back to
    // null at the end, before the objects are gone.
    setSaveFileDialog(&saver);
    setPdfPrinter(&printer);
    const QByteArray pdf = R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"po.pdf"})";
    auto cubit = loaded();
    // One answer for each of the two downloads and two prints, as the document is fetched anew
    // every time.
    for (int i = 0; i < 4; ++i)
        client->script("GET", kOrderPath + "/download", 200, pdf);

    saver.answer = QStringLiteral("/tmp/Purchase order 1002 - Nordic Bikes AS.pdf");
    test::runTask(cubit->onDownloadOrderAsPdf());
    // The result for the user has neither the folder nor the extension, while the name suggested
    // to the dialog below does end in .pdf.
    EXPECT_EQ(cubit->state().downloadOrderAsPdfState.result, "Purchase order 1002 - Nordic Bikes AS");
    EXPECT_EQ(saver.names.last(), "Purchase order 1002 - Nordic Bikes AS.pdf");
    // The dialog must get the decoded document, not the text from the content field.
    EXPECT_EQ(saver.lastBytes, "%PDF-1.4\n");
    saver.answer.reset();
    test::runTask(cubit->onDownloadOrderAsPdf());
    EXPECT_TRUE(cubit->state().downloadOrderAsPdfState.isIdle());

    test::runTask(cubit->onPrintOrderAsPdf());
    EXPECT_TRUE(cubit->state().printOrderAsPdfState.isComplete());
    // A print job is no file, so its name goes without the extension.
    EXPECT_EQ(printer.jobs.last(), "Purchase order 1002 - Nordic Bikes AS");
    EXPECT_EQ(printer.lastBytes, "%PDF-1.4\n");
    printer.printed = false;
    test::runTask(cubit->onPrintOrderAsPdf());
    EXPECT_TRUE(cubit->state().printOrderAsPdfState.isIdle());
    EXPECT_EQ(cubit->state().actionError(), std::nullopt);
    // The tests share one process, so a pointer left here would reach later ones.
    setSaveFileDialog(nullptr);
    setPdfPrinter(nullptr);
}

// A user can leave the page while a request runs. The task must then end without an exception and
// let go of the cubit.
TEST_F(PurchaseOrderOpenCubitTest, NothingIsPublishedAfterClose)
{
    auto cubit = loaded();
    client->script("PUT", kOrderPath, 200, bodyOf(orderJson()));
    client->hold("PUT", kOrderPath);
    bool done = false;
    std::exception_ptr error;
    auto running = test::detail::captureVoid(cubit->onArchive(), error, done);
    test::pumpEvents(20);
    // Makes sure the request is really under way, as closing an idle cubit would test nothing.
    ASSERT_TRUE(cubit->state().archiveOrderState.isInProgress());
    cubit->close();
    client->release("PUT", kOrderPath);
    // Watches the cubit without keeping it alive. After the reset below, only the running task can
    // still hold it.
    std::weak_ptr<PurchaseOrderOpenCubit> weak = cubit;
    cubit.reset();
    test::detail::spin(done, 5000);
    EXPECT_TRUE(done);
    EXPECT_FALSE(error);
    // With the task finished, nothing may hold the cubit any more; a reference left in a callback
    // or a connection would show here.
    EXPECT_TRUE(weak.expired());
}

} // namespace
