#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_cubit.h"
#include "backoffice/rma_orders/rma_orders_page/rma_orders_cubit.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

const QString kCreateRmaTenantPath = QStringLiteral("/tenants/tenant-1");

QByteArray createRmaBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

QJsonObject createRmaSent(const RecordingClient::Sent& s)
{
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

// The order as the backend answers it: under the given uid, with lines of the given uids.
api::Json createRmaOrderJson(const QString& uid, const QList<QString>& lineUids = {})
{
    api::Json o = test::loadWireFixture("rma_order_open", "order.json");
    o["rmaOrderUid"] = uid.toStdString();
    api::Json lines = api::Json::array();
    const api::Json line = o["items"][0];
    for (const QString& lineUid : lineUids) {
        api::Json l = line;
        l["rmaOrderItemUid"] = lineUid.toStdString();
        lines.push_back(l);
    }
    o["items"] = lines;
    return o;
}

api::Json createRmaSupplierProducts(const QList<std::pair<const char*, qint64>>& offers)
{
    api::Json page = test::loadWireFixture("purchasing", "supplier_products.json");
    const api::Json first = page["items"][0];
    api::Json items = api::Json::array();
    for (const auto& [supplier, price] : offers) {
        api::Json p = first;
        p["supplierUid"] = supplier;
        p["purchasePrice"] = price;
        items.push_back(p);
    }
    page["items"] = items;
    page["paging"]["totalCount"] = items.size();
    return page;
}

// Two receptions of the serial, the first before the sale (on 2024-02-14), the second after.
api::Json createRmaTimeline()
{
    api::Json page = test::loadWireFixture("products", "serial_timeline.json");
    api::Json received = page["items"][0];
    api::Json sold = page["items"][1];
    api::Json later = received;
    later["occurredAt"] = "2024-03-01T08:00:00.000Z";
    later["receivement"]["receivementUid"] = "rec-2";
    page["items"] = api::Json::array({received, sold, later});
    return page;
}

api::Json createRmaReceipt(const char* supplierUid, const char* serial, qint64 unitCost)
{
    api::Json r = test::loadWireFixture("purchasing", "receivement.json");
    r["supplier"]["supplierUid"] = supplierUid;
    r["items"][0]["serialnumber"] = serial;
    r["items"][0]["unitCost"] = unitCost;
    return r;
}

CreateRmaOrderServiceCase createRmaCase(QString serial = QStringLiteral(" SN-0001 "))
{
    CreateRmaOrderServiceCase c;
    c.serviceNumber = QStringLiteral("S-1204");
    c.storeUid = QStringLiteral("store-1");
    c.productUid = QStringLiteral("prod-phone-1");
    c.productName = QStringLiteral("Phone X 128 GB");
    c.serialNumber = std::move(serial);
    c.saleDate = api::DateTime::fromQDateTime(QDateTime(QDate(2024, 2, 14), QTime(16, 40), Qt::UTC));
    return c;
}

ProductQuantityDetails createRmaProduct(const char* uid, qint64 quantity, qint64 unitCost)
{
    ProductQuantityDetails p;
    p.productUid = QString::fromLatin1(uid);
    p.productName = QString::fromLatin1(uid);
    p.quantity = quantity;
    p.unitCost = unitCost;
    return p;
}

class CreateRmaOrderCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-device");
        test::runTask(context.device().setDeviceInfo(info));
    }

    CreateRmaOrderRepositories repositories()
    {
        auto api = test::coreApiOver(client);
        return {PurchaseRepository(api), ReceivementRepository(api), RMAOrderRepository(api), ServiceRepository(api),
                SupplierRepository(api)};
    }

    std::shared_ptr<CreateRmaOrderCubit> withCase(CreateRmaOrderServiceCase unit = createRmaCase(),
                                                  CreateRmaOrderLinkToServiceOrder link = {})
    {
        return std::make_shared<CreateRmaOrderCubit>(std::move(link), std::nullopt, std::nullopt, repositories(),
                                                     std::move(unit));
    }

    std::shared_ptr<CreateRmaOrderCubit> withProducts(QList<ProductQuantityDetails> products)
    {
        return std::make_shared<CreateRmaOrderCubit>(CreateRmaOrderLinkToServiceOrder{}, std::move(products),
                                                     std::nullopt, repositories(), std::nullopt);
    }

    QString orderPath(const CreateRmaOrderCubit& c) const
    {
        return kCreateRmaTenantPath + "/rma-orders/" + c.rmaOrderUid();
    }

    QList<RecordingClient::Sent> sentOf(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(s);
        return out;
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// ---- The prefill's rules

TEST(CreateRmaOrderPrefillRulesTest, TheReceptionBeforeTheSaleIsTheOneThatBroughtTheUnitIn)
{
    const auto timeline =
        SerialTimelineListResponse::fromTallyraCore(api::SerialTimelineListResponse::fromJson(createRmaTimeline()))
            .items;
    const auto at = [](int month, int day) {
        return api::DateTime::fromQDateTime(QDateTime(QDate(2024, month, day), QTime(12, 0), Qt::UTC));
    };
    const struct {
        std::optional<api::DateTime> sale;
        const char* receipt;
    } cases[] = {
        {at(2, 14), "rec-1"},    // the later reception came after the sale
        {at(3, 5), "rec-2"},     // both before: the latest
        {std::nullopt, "rec-2"}, // no sale date: the latest of all
        {at(1, 1), "rec-2"},     // none before the sale: the latest of all
    };
    for (const auto& c : cases) {
        const auto entry = createRmaOrderReceivedEntry(timeline, c.sale);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->receivement->receivementUid, QString::fromLatin1(c.receipt));
    }
    EXPECT_FALSE(createRmaOrderReceivedEntry(QList<SerialTimelineEntry>{timeline.at(1)}, at(2, 14)));
}

TEST(CreateRmaOrderPrefillRulesTest, AReceiptGivesItsSupplierAndTheCostOfTheFoldedSerial)
{
    const auto receipt = [](const char* supplier, const char* serial) {
        return Receivement::fromTallyraCore(
            api::ReceivementResponseSchema::fromJson(createRmaReceipt(supplier, serial, 38000)));
    };
    const auto supply = createRmaOrderSupplyOfReceipt(receipt("sup-1", "sn-0001"), QStringLiteral("  SN-0001 "));
    ASSERT_TRUE(supply);
    EXPECT_EQ(supply->supplierUid, QStringLiteral("sup-1"));
    EXPECT_EQ(supply->unitCost, 38000);
    const auto otherSerial = createRmaOrderSupplyOfReceipt(receipt("sup-1", "SN-9"), QStringLiteral("SN-0001"));
    ASSERT_TRUE(otherSerial);
    EXPECT_FALSE(otherSerial->unitCost);
    EXPECT_FALSE(createRmaOrderSupplyOfReceipt(receipt("", "SN-0001"), QStringLiteral("SN-0001")));
}

TEST(CreateRmaOrderPrefillRulesTest, APurchaseOrderLineCostsItsLocalCostUnlessItsLocalPriceIsZero)
{
    api::Json po = test::loadWireFixture("purchasing", "purchase_order.json");
    api::Json& line = po["items"][0];
    line["purchaseOrderItemUid"] = "poi-x";
    line["unitCost"] = 9000;
    line["localCurrency"]["unitCost"] = 95000;
    line["localCurrency"]["unitPrice"] = 0;
    auto order = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(po));
    EXPECT_EQ(createRmaOrderPurchaseOrderUnitCost(order, QStringLiteral("poi-x")), 9000);
    line["localCurrency"]["unitPrice"] = 100000;
    order = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(po));
    EXPECT_EQ(createRmaOrderPurchaseOrderUnitCost(order, QStringLiteral("poi-x")), 95000);
    EXPECT_FALSE(createRmaOrderPurchaseOrderUnitCost(order, QStringLiteral("poi-none")));
}

// ---- Prefill of a case

TEST_F(CreateRmaOrderCubitTest, WithoutSerialTheSupplierIsTheOnlyOneOfferingTheProduct)
{
    const QString suppliersPath = kCreateRmaTenantPath + "/products/prod-phone-1/suppliers";
    const struct {
        QList<std::pair<const char*, qint64>> offers;
        const char* supplier;
    } cases[] = {{{{"sup-7", 1000}}, "sup-7"}, {{{"sup-7", 1000}, {"sup-8", 900}}, ""}, {{}, ""}};
    for (const auto& c : cases) {
        client->sent.clear();
        client->script("GET", suppliersPath, 200, createRmaBody(createRmaSupplierProducts(c.offers)));
        auto cubit = withCase(createRmaCase(QStringLiteral("  ")));
        test::runTask(cubit->onInit());
        EXPECT_TRUE(cubit->state().prefill.isComplete());
        EXPECT_EQ(cubit->state().supplierUid, QString::fromLatin1(c.supplier));
        for (const auto& s : client->sent)
            EXPECT_FALSE(s.url.path().contains(QStringLiteral("/timeline")));
    }
}

TEST_F(CreateRmaOrderCubitTest, TheReceiptOfTheReceptionBeforeTheSaleGivesSupplierAndPrice)
{
    client->script("GET", kCreateRmaTenantPath + "/serialnumbers/SN-0001/timeline", 200,
                   createRmaBody(createRmaTimeline()));
    client->script("GET", kCreateRmaTenantPath + "/stores/store-1/receivements/rec-1", 200,
                   createRmaBody(createRmaReceipt("sup-1", "sn-0001", 38000)));
    auto cubit = withCase();
    test::runTask(cubit->onInit());
    EXPECT_EQ(cubit->state().supplierUid, QStringLiteral("sup-1"));
    // The serial is read trimmed, as recorded in its case.
    const auto reads = sentOf("GET", kCreateRmaTenantPath + "/serialnumbers/SN-0001/timeline");
    ASSERT_EQ(reads.size(), 1);

    // The line goes at the receipt's cost while its supplier stays chosen.
    client->script("POST", kCreateRmaTenantPath + "/rma-orders", 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid())));
    client->script("POST", orderPath(*cubit) + "/items", 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {cubit->rmaOrderItemUids().at(0)})));
    test::runTask(cubit->onSubmit());
    const auto lines = sentOf("POST", orderPath(*cubit) + "/items");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(createRmaSent(lines[0])["requestedUnitPrice"].toInteger(), 38000);
    EXPECT_EQ(createRmaSent(lines[0])["serialNumber"].toString(), QStringLiteral("SN-0001"));
    EXPECT_EQ(createRmaSent(lines[0])["requestedQuantity"].toInteger(), 100);
}

TEST_F(CreateRmaOrderCubitTest, AReceiptWithoutSupplierFallsBackToTheOnlySupplier)
{
    client->script("GET", kCreateRmaTenantPath + "/serialnumbers/SN-0001/timeline", 200,
                   createRmaBody(createRmaTimeline()));
    client->script("GET", kCreateRmaTenantPath + "/stores/store-1/receivements/rec-1", 200,
                   createRmaBody(createRmaReceipt("", "SN-0001", 38000)));
    client->script("GET", kCreateRmaTenantPath + "/products/prod-phone-1/suppliers", 200,
                   createRmaBody(createRmaSupplierProducts({{"sup-9", 2000}})));
    auto cubit = withCase();
    test::runTask(cubit->onInit());
    EXPECT_EQ(cubit->state().supplierUid, QStringLiteral("sup-9"));
}

TEST_F(CreateRmaOrderCubitTest, AChangedSupplierPricesTheLineAtItsOwnPurchasePrice)
{
    client->script("GET", kCreateRmaTenantPath + "/serialnumbers/SN-0001/timeline", 200,
                   createRmaBody(createRmaTimeline()));
    client->script("GET", kCreateRmaTenantPath + "/stores/store-1/receivements/rec-1", 200,
                   createRmaBody(createRmaReceipt("sup-1", "SN-0001", 38000)));
    auto cubit = withCase();
    test::runTask(cubit->onInit());
    cubit->onSupplierChanged(QStringLiteral("sup-2"));
    client->script("GET", kCreateRmaTenantPath + "/products/prod-phone-1/suppliers", 200,
                   createRmaBody(createRmaSupplierProducts({{"sup-1", 1}, {"sup-2", 41500}})));
    client->script("POST", kCreateRmaTenantPath + "/rma-orders", 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid())));
    client->script("POST", orderPath(*cubit) + "/items", 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {cubit->rmaOrderItemUids().at(0)})));
    test::runTask(cubit->onSubmit());
    const auto lines = sentOf("POST", orderPath(*cubit) + "/items");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(createRmaSent(lines[0])["requestedUnitPrice"].toInteger(), 41500);
    EXPECT_EQ(createRmaSent(sentOf("POST", kCreateRmaTenantPath + "/rma-orders")[0])["supplierUid"].toString(),
              QStringLiteral("sup-2"));
}

TEST_F(CreateRmaOrderCubitTest, AFailedPurchaseOrderReadIsTheOnlyPrefillFailureShown)
{
    CreateRmaOrderServiceCase unit = createRmaCase();
    unit.purchaseOrderUid = QStringLiteral("po-1");
    unit.purchaseOrderItemUid = QStringLiteral("poi-1");
    unit.purchaseOrderStoreUid = QStringLiteral("store-2");
    client->script("GET", kCreateRmaTenantPath + "/stores/store-2/purchase-orders/po-1", 500,
                   R"({"code":"ErrInternal","message":"Purchase orders are down"})");
    auto cubit = withCase(unit);
    test::runTask(cubit->onInit());
    EXPECT_TRUE(cubit->state().prefill.isError());
    EXPECT_EQ(cubit->state().supplierUid, QString());

    // A failing timeline is silent.
    client->script("GET", kCreateRmaTenantPath + "/serialnumbers/SN-0001/timeline", 500, R"({"code":"ErrInternal"})");
    client->script("GET", kCreateRmaTenantPath + "/products/prod-phone-1/suppliers", 500, R"({"code":"ErrInternal"})");
    auto silent = withCase();
    test::runTask(silent->onInit());
    EXPECT_TRUE(silent->state().prefill.isComplete());
    EXPECT_EQ(silent->state().supplierUid, QString());
}

// ---- The case's submit

TEST_F(CreateRmaOrderCubitTest, ALostOrderAndALostLineAreReadBackNotMadeTwice)
{
    QList<QString> linked;
    auto link = [&linked](QString uid) -> QCoro::Task<std::optional<QString>> {
        linked.append(uid);
        co_return std::nullopt;
    };
    auto cubit = withCase(createRmaCase(), link);
    cubit->onSupplierChanged(QStringLiteral("sup-1"));
    cubit->onWarehouseChanged(QStringLiteral("wh-1"));
    const QString created = kCreateRmaTenantPath + "/rma-orders";
    const QString lineUid = cubit->rmaOrderItemUids().at(0);
    client->scriptFailure("POST", created, std::make_exception_ptr(std::runtime_error("connection reset")));
    test::runTask(cubit->onSubmit());
    EXPECT_TRUE(cubit->state().createRmaOrderState.isError());
    EXPECT_FALSE(cubit->state().serviceCaseRmaOrder);
    EXPECT_FALSE(cubit->state().isSubmittingServiceCase);

    // The order was stored all the same; the line's answer is lost next.
    client->script("GET", orderPath(*cubit), 200, createRmaBody(createRmaOrderJson(cubit->rmaOrderUid())));
    client->script("GET", kCreateRmaTenantPath + "/products/prod-phone-1/suppliers", 200,
                   createRmaBody(createRmaSupplierProducts({{"sup-1", 41000}})));
    client->scriptFailure("POST", orderPath(*cubit) + "/items",
                          std::make_exception_ptr(std::runtime_error("connection reset")));
    test::runTask(cubit->onSubmit());
    EXPECT_TRUE(cubit->state().createRmaOrderState.isError());
    ASSERT_TRUE(cubit->state().serviceCaseRmaOrder);
    EXPECT_TRUE(cubit->state().hasServiceCaseLinkFailed);

    // The line was stored too: read back, linked, done.
    client->script("GET", orderPath(*cubit), 200, createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {lineUid})));
    test::runTask(cubit->onSubmit());
    EXPECT_TRUE(cubit->state().createRmaOrderState.isComplete());
    EXPECT_EQ(sentOf("POST", created).size(), 1);
    EXPECT_EQ(sentOf("POST", orderPath(*cubit) + "/items").size(), 1);
    EXPECT_EQ(createRmaSent(sentOf("POST", created)[0])["rmaOrderUid"].toString(), cubit->rmaOrderUid());
    EXPECT_EQ(createRmaSent(sentOf("POST", orderPath(*cubit) + "/items")[0])["rmaOrderItemUid"].toString(), lineUid);
    EXPECT_EQ(linked, QList<QString>{lineUid});
}

TEST_F(CreateRmaOrderCubitTest, AFailedLinkIsTriedAgainAloneAndADuplicateCountsAsLanded)
{
    int calls = 0;
    auto link = [&calls](QString) -> QCoro::Task<std::optional<QString>> {
        ++calls;
        if (calls == 1)
            co_return QStringLiteral("The case is busy");
        co_return std::nullopt;
    };
    auto cubit = withCase(createRmaCase(QString()), link);
    cubit->onSupplierChanged(QStringLiteral("sup-1"));
    const QString lineUid = cubit->rmaOrderItemUids().at(0);
    client->script("POST", kCreateRmaTenantPath + "/rma-orders", 409,
                   R"({"code":"ErrDuplicatePrimaryKey","message":"exists"})");
    client->script("GET", orderPath(*cubit), 200, createRmaBody(createRmaOrderJson(cubit->rmaOrderUid())));
    client->script("GET", kCreateRmaTenantPath + "/products/prod-phone-1/suppliers", 200,
                   createRmaBody(createRmaSupplierProducts({})));
    client->script("POST", orderPath(*cubit) + "/items", 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {lineUid})));
    test::runTask(cubit->onSubmit());
    EXPECT_TRUE(cubit->state().createRmaOrderState.isError());
    EXPECT_EQ(cubit->state().createRmaOrderState.error, QStringLiteral("The case is busy"));
    EXPECT_TRUE(cubit->state().hasServiceCaseLinkFailed);
    // No supplier offers it: the unit goes at 0.
    EXPECT_EQ(createRmaSent(sentOf("POST", orderPath(*cubit) + "/items")[0])["requestedUnitPrice"].toInteger(), 0);
    client->sent.clear();
    test::runTask(cubit->onSubmit());
    EXPECT_TRUE(cubit->state().createRmaOrderState.isComplete());
    EXPECT_FALSE(cubit->state().hasServiceCaseLinkFailed);
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_EQ(calls, 2);
}

// ---- The products' submit

TEST_F(CreateRmaOrderCubitTest, ARetryAfterAFailedSecondLineCreatesOnlyThatLineUnderItsUid)
{
    auto cubit = withProducts({createRmaProduct("prod-a", 200, 1500), createRmaProduct("prod-b", 100, 0)});
    cubit->onSupplierChanged(QStringLiteral("sup-1"));
    cubit->onWarehouseChanged(QStringLiteral("wh-1"));
    EXPECT_EQ(cubit->state().storeUid, QStringLiteral("store-device"));
    const QList<QString> lineUids = cubit->rmaOrderItemUids();
    ASSERT_EQ(lineUids.size(), 2);
    const QString items = orderPath(*cubit) + "/items";
    client->script("POST", kCreateRmaTenantPath + "/rma-orders", 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid())));
    client->script("POST", items, 200, createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {lineUids[0]})));
    client->script("POST", items, 500, R"({"code":"ErrInternal","message":"Lines are down"})");
    test::runTask(cubit->onSubmit());
    EXPECT_TRUE(cubit->state().createRmaOrderState.isError());

    client->script("GET", orderPath(*cubit), 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {lineUids[0]})));
    client->script("POST", items, 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {lineUids[0], lineUids[1]})));
    test::runTask(cubit->onSubmit());
    ASSERT_TRUE(cubit->state().createRmaOrderState.isComplete());
    EXPECT_EQ(cubit->state().createRmaOrderState.result->items.size(), 2);
    EXPECT_EQ(sentOf("POST", kCreateRmaTenantPath + "/rma-orders").size(), 1);
    const auto sentLines = sentOf("POST", items);
    ASSERT_EQ(sentLines.size(), 3);
    EXPECT_EQ(createRmaSent(sentLines[0])["rmaOrderItemUid"].toString(), lineUids[0]);
    EXPECT_EQ(createRmaSent(sentLines[0])["requestedQuantity"].toInteger(), 200);
    EXPECT_EQ(createRmaSent(sentLines[0])["requestedUnitPrice"].toInteger(), 1500);
    EXPECT_EQ(createRmaSent(sentLines[0])["warehouseUid"].toString(), QStringLiteral("wh-1"));
    EXPECT_EQ(createRmaSent(sentLines[1])["rmaOrderItemUid"].toString(), lineUids[1]);
    EXPECT_EQ(createRmaSent(sentLines[2])["rmaOrderItemUid"].toString(), lineUids[1]);
}

TEST_F(CreateRmaOrderCubitTest, AReasonChangeClearsItsReferenceAndTheReasonGoesAsItsDescription)
{
    auto cubit = withProducts({});
    Reason a;
    a.code = QStringLiteral("A1");
    a.description = QStringLiteral("Defective on arrival");
    a.requiresReference = true;
    cubit->onReasonChanged(a);
    EXPECT_TRUE(cubit->state().requireReasonReference());
    cubit->onReasonReferenceChanged(QStringLiteral("INV-7"));
    cubit->onOurReferenceChanged(QStringLiteral("ours"));
    cubit->onSupplierChanged(QStringLiteral("sup-1"));
    Reason b = a;
    b.code = QStringLiteral("B2");
    b.description = QStringLiteral("Wrong item");
    b.requiresReference = false;
    cubit->onReasonChanged(b);
    EXPECT_EQ(cubit->state().reasonReference, QString());
    EXPECT_FALSE(cubit->state().requireReasonReference());
    client->script("POST", kCreateRmaTenantPath + "/rma-orders", 200,
                   createRmaBody(createRmaOrderJson(cubit->rmaOrderUid())));
    test::runTask(cubit->onSubmit());
    ASSERT_TRUE(cubit->state().createRmaOrderState.isComplete());
    const QJsonObject body = createRmaSent(sentOf("POST", kCreateRmaTenantPath + "/rma-orders")[0]);
    EXPECT_EQ(body["reason"].toString(), QStringLiteral("Wrong item"));
    EXPECT_EQ(body["ourReference"].toString(), QStringLiteral("ours"));
    EXPECT_EQ(body["storeUid"].toString(), QStringLiteral("store-device"));
    // The next change makes the one-shot result idle again.
    cubit->onOurReferenceChanged(QStringLiteral("x"));
    EXPECT_TRUE(cubit->state().createRmaOrderState.isIdle());
}

// ---- The list

class RMAOrdersCubitTest : public CreateRmaOrderCubitTest {
protected:
    std::shared_ptr<RMAOrdersCubit> list()
    {
        client->answer =
            RecordingClient::respond(200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
        return std::make_shared<RMAOrdersCubit>(RMAOrderRepository(test::coreApiOver(client)));
    }
    QUrlQuery lastQuery() const { return QUrlQuery(client->sent.last().url); }
};

TEST_F(RMAOrdersCubitTest, TheHeadersCycleTheirSort)
{
    auto cubit = list();
    const auto sortNow = [&] {
        return std::make_pair(cubit->state().sortBy.value_or(QString()), cubit->state().sortDirection);
    };
    const auto desc = SortDirectionENUM::desc;
    const auto asc = SortDirectionENUM::asc;
    cubit->onSortChanged(RMAOrderSortByENUM::rmaNumber);
    EXPECT_EQ(sortNow(), std::make_pair(QStringLiteral("rmaNumber"), std::optional(asc)));
    cubit->onSortChanged(RMAOrderSortByENUM::rmaNumber);
    EXPECT_EQ(sortNow(), std::make_pair(QStringLiteral("rmaNumber"), std::optional(desc)));
    cubit->onSortChanged(RMAOrderSortByENUM::rmaNumber);
    EXPECT_EQ(sortNow(), std::make_pair(QStringLiteral("createdAt"), std::optional(desc)));
    cubit->onSortChanged(RMAOrderSortByENUM::createdAt);
    EXPECT_EQ(sortNow(), std::make_pair(QStringLiteral("createdAt"), std::optional(asc)));
    cubit->onSortChanged(RMAOrderSortByENUM::createdAt);
    EXPECT_EQ(sortNow(), std::make_pair(QStringLiteral("createdAt"), std::optional(desc)));
    cubit->onSortChanged(RMAOrderSortByENUM::createdAt);
    EXPECT_EQ(sortNow(), std::make_pair(QStringLiteral("createdAt"), std::optional(asc)));
    cubit->onSortChanged(RMAOrderSortByENUM::supplierName);
    EXPECT_EQ(sortNow(), std::make_pair(QStringLiteral("supplierName"), std::optional(asc)));
    test::pumpUntil([&] { return !client->sent.isEmpty() && lastQuery().queryItemValue("sortBy") == "supplierName"; });
    EXPECT_EQ(lastQuery().queryItemValue("sortDirection"), QStringLiteral("ASC"));
    cubit->close();
}

TEST_F(RMAOrdersCubitTest, TheFiltersGoAsTheListAsksForThem)
{
    auto cubit = list();
    cubit->onStatusToggled(RMAOrderStatusResponseENUM::sentToSupplier);
    cubit->onStatusToggled(RMAOrderStatusResponseENUM::new_);
    EXPECT_EQ(cubit->state().filter.statuses.value.size(), 2);
    cubit->onStatusToggled(RMAOrderStatusResponseENUM::sentToSupplier);
    cubit->onStatusToggled(RMAOrderStatusResponseENUM::new_);
    EXPECT_TRUE(cubit->state().filter.statuses.value.isEmpty());
    DateRange onlyStart;
    onlyStart.type = DateRangeIntervalTypeENUM::custom;
    onlyStart.start = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    cubit->onDateRangeChanged(onlyStart);
    cubit->onReasonChanged(QStringLiteral("Wrong item"));
    client->sent.clear();
    // The filter's changes settle into one read.
    ASSERT_TRUE(test::pumpUntil([&] {
        return client->sent.size() == 1 && cubit->state().status != PaginatedSearchStatus::firstPageSearching;
    }));
    cubit->onQueryChanged(QStringLiteral("  RMA-10 "));
    ASSERT_TRUE(test::pumpUntil([&] { return client->sent.size() >= 2; }));
    const QUrlQuery first(client->sent.at(0).url);
    EXPECT_EQ(first.queryItemValue("rmaOrderFromDate"), QStringLiteral("2026-12-01"));
    EXPECT_FALSE(first.hasQueryItem("rmaOrderToDate"));
    EXPECT_FALSE(first.hasQueryItem("rmaOrderStatus"));
    EXPECT_EQ(first.queryItemValue("rmaOrderReason"), QStringLiteral("Wrong item"));
    EXPECT_EQ(first.queryItemValue("rmaOrderStoreUid"), QStringLiteral("store-device"));
    EXPECT_EQ(first.queryItemValue("pageSize"), QStringLiteral("30"));
    EXPECT_EQ(first.queryItemValue("sortBy"), QStringLiteral("createdAt"));
    EXPECT_EQ(first.queryItemValue("sortDirection"), QStringLiteral("DESC"));
    const QUrlQuery searched(client->sent.at(1).url);
    EXPECT_EQ(searched.queryItemValue("rmaOrderSearch"), QStringLiteral("rma-10"));
    cubit->close();
}

} // namespace

TEST_F(CreateRmaOrderCubitTest, EveryLineOfAReturnMadeFromAPurchaseOrderNamesItsPurchaseNumber)
{
    PurchaseOrder received;
    received.purchaseOrderUid = QStringLiteral("po-48");
    received.purchaseNumber = QStringLiteral("40048");
    received.storeUid = QStringLiteral("store-device");
    received.supplierUid = QStringLiteral("sup-1");
    struct Source {
        const char* name;
        std::optional<PurchaseOrder> purchaseOrder;
        std::optional<QString> expected;
    };
    for (const Source& source : {Source{"from the purchase order", received, QStringLiteral("40048")},
                                 Source{"from chosen products", std::nullopt, std::nullopt}}) {
        client->sent.clear();
        auto cubit = std::make_shared<CreateRmaOrderCubit>(
            CreateRmaOrderLinkToServiceOrder{},
            QList<ProductQuantityDetails>{createRmaProduct("prod-a", 200, 1500), createRmaProduct("prod-b", 100, 700)},
            source.purchaseOrder, repositories(), std::nullopt);
        cubit->onSupplierChanged(QStringLiteral("sup-1"));
        cubit->onWarehouseChanged(QStringLiteral("wh-1"));
        const QList<QString> lineUids = cubit->rmaOrderItemUids();
        const QString items = orderPath(*cubit) + "/items";
        client->script("POST", kCreateRmaTenantPath + "/rma-orders", 200,
                       createRmaBody(createRmaOrderJson(cubit->rmaOrderUid())));
        client->script("POST", items, 200, createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {lineUids[0]})));
        client->script("POST", items, 200,
                       createRmaBody(createRmaOrderJson(cubit->rmaOrderUid(), {lineUids[0], lineUids[1]})));
        test::runTask(cubit->onSubmit());
        ASSERT_TRUE(cubit->state().createRmaOrderState.isComplete()) << source.name;
        const auto lines = sentOf("POST", items);
        ASSERT_EQ(lines.size(), 2) << source.name;
        for (const auto& line : lines) {
            const QJsonObject body = createRmaSent(line);
            if (source.expected)
                EXPECT_EQ(body["originalPurchaseNumber"].toString(), *source.expected) << source.name;
            else
                EXPECT_FALSE(body.contains("originalPurchaseNumber")) << source.name;
        }
        cubit->close();
    }
}
