/*
 * Runs the create-purchase-order cubit without any widgets, against a client that answers from
 * scripts and records what was sent. The fixture stores a device context, opened() scripts the
 * first reads and waits for them, and a test then changes the state through the cubit's handlers
 * and submits it. Results are checked on two sides: the cubit's state, and the JSON bodies that
 * sentTo() picks out of the recorded requests. An answer is scripted before the call that needs
 * it, and one client serves every cubit of a test, so its record grows until it is cleared.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "backoffice/purchase_orders/create/create_purchase_order_cubit.h"
#include "data/models/device_info.h"
#include "data/models/warehouse/warehouse.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace create_purchase_order_cubit_tests {

// The paths below are built from this one when the program starts, in the order they are written,
// so it has to stay above them. Its tenant and store uids must match the ones SetUp puts in the
// device info.
const QString kStorePath = QStringLiteral("/tenants/tenant-n/stores/store-oslo");
const QString kAddressesPath = kStorePath + QStringLiteral("/addresses");
const QString kCreatePath = kStorePath + QStringLiteral("/purchase-orders");
const QString kCurrenciesPath = QStringLiteral("/tenants/tenant-n/currencies");
const QString kSuppliersPath = QStringLiteral("/tenants/tenant-n/suppliers");
const QString kReservationsPath = QStringLiteral("/tenants/tenant-n/orders/reservations");

QByteArray createFixture(const char* name) { return test::fixtureAnswer("create_purchase_order", name); }

// A requested product of one customer order line without a note: one line of 3 pieces.
PurchaseRequestProduct requestedPhone()
{
    // Quantities count hundredths of a piece, so 300 is 3 pieces. The total equals the quantity of
    // the single order line below; change both together.
    PurchaseRequestProduct p;
    p.productUid = QStringLiteral("prod-phone");
    p.totalQuantityOrdered = 300;
    // The product names its own supplier. With no separate list of requested suppliers, this one
    // is enough for the cubit to choose sup-eur on opening, which the retry test relies on.
    p.suppliers = {{QStringLiteral("sup-eur"), QStringLiteral("Euro Bikes GmbH")}};
    PurchaseRequestOrder order;
    order.orderUid = QStringLiteral("order-7");
    PurchaseRequestOrderItem item;
    item.orderItemUid = QStringLiteral("oli-7");
    item.quantityOrdered = 300;
    order.items = {item};
    p.orders = {order};
    return p;
}

// GoogleTest builds a new fixture for each test, so the device context, the client's scripts and
// its record start empty every time. Cubits opened within one test share them.
class CreatePurchaseOrderCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device info has to be stored before a cubit is opened: it gives the tenant and store
        // whose paths are scripted, and the krone that is used when a supplier brings no currency.
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-n");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        info.storeInfo.name = QStringLiteral("Oslo City");
        CurrencyDenomination krone;
        krone.currencyCode = QStringLiteral("NOK");
        krone.denomination = 100;
        info.currencyDenominations = {krone};
        test::runTask(context.device().setDeviceInfo(info));
    }

    // Gives back a cubit whose first load has ended. Nothing but create() is called to start that
    // load, so the four answers are scripted ahead of it. Another address fixture can be named to
    // open the form with other stored addresses.
    std::shared_ptr<CreatePurchaseOrderCubit> opened(CreatePurchaseOrderInputs inputs = {},
                                                     const char* addresses = "addresses.json")
    {
        client->script("GET", kStorePath, 200, createFixture("store.json"));
        client->script("GET", kCurrenciesPath, 200, createFixture("currencies.json"));
        client->script("GET", kSuppliersPath, 200, createFixture("suppliers.json"));
        client->script("GET", kAddressesPath, 200, createFixture(addresses));
        auto api = test::coreApiOver(client);
        auto cubit =
            CreatePurchaseOrderCubit::create(std::move(inputs),
                                             {StoreRepository(api), CurrencyRepository(api), SupplierRepository(api),
                                              PurchaseRepository(api), OrderRepository(api)});
        // The wait also ends on a failed load, so the next check tells success from failure and
        // prints the load's own error. Both are EXPECT because an ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(test::pumpUntil([&] { return !cubit->state().initState.isInProgress(); }));
        EXPECT_TRUE(cubit->state().initState.isComplete())
            << cubit->state().initState.error.value_or(QString()).toStdString();
        return cubit;
    }

    // Finds an offered supplier by uid. An unknown uid throws with that uid as its message, which
    // fails the test there instead of going on with a wrong supplier. The result refers to the
    // element in the list, not to a copy.
    static const Supplier& supplier(const CreatePurchaseOrderCubit& cubit, const char* uid)
    {
        for (const Supplier& s : cubit.state().availableSuppliers)
            if (s.supplierUid == QLatin1String(uid))
                return s;
        throw std::runtime_error(uid);
    }

    // Collects the bodies in the order they were sent. The path is compared without its query. A
    // request with no body, such as a GET, still adds an empty object, so the size of the list is
    // the number of requests.
    QList<QJsonObject> sentTo(const QByteArray& method, const QString& path) const
    {
        QList<QJsonObject> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object());
        return out;
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// Which suppliers are offered and what a chosen one brings: its currency and rate, or the
// device's currency and no rate.
TEST_F(CreatePurchaseOrderCubitTest, SuppliersOfferedAndTheCurrencyTheyBring)
{
    // Rates are whole hundredths: 1150 stands for 11.50 and 95 for 0.95. A null choose leaves the
    // supplier as the cubit opened it, and a null currency means that none is selected.
    const struct {
        const char* name;
        QList<PurchaseRequestSupplier> requested;
        const char* choose;
        int offered;
        const char* currency;
        std::optional<qint64> rate;
        bool rateField;
    } cases[] = {
        {"one requested supplier is chosen at once", {{"sup-eur", "Euro Bikes GmbH"}}, nullptr, 1, "EUR", 1150, true},
        {"unknown requested suppliers offer all", {{"sup-gone", "Gone AS"}}, nullptr, 3, nullptr, std::nullopt, false},
        {"no currency: the device's and no rate", {}, "sup-1", 3, "NOK", std::nullopt, false},
        {"another currency with its rate", {}, "sup-sek", 3, "SEK", 95, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreatePurchaseOrderInputs inputs;
        inputs.purchaseRequestSuppliers = c.requested;
        auto cubit = opened(inputs);
        EXPECT_EQ(cubit->state().availableSuppliers.size(), c.offered);
        if (c.choose)
            cubit->onSupplierChanged(supplier(*cubit, c.choose));
        const auto& s = cubit->state();
        // A missing currency on either side becomes an empty string, so the case without a
        // supplier compares equal without a branch of its own.
        EXPECT_EQ(s.selectedCurrency ? s.selectedCurrency->currencyCode : QString(), QString::fromLatin1(c.currency));
        EXPECT_EQ(s.currencyExchangeRate, c.rate);
        EXPECT_EQ(s.showCurrencyExchangeRateInput(), c.rateField);
        // This holds for the unknown requested supplier alone: three suppliers are offered and
        // none may be picked for the user. With a single one offered, the cubit has already chosen
        // it.
        if (!c.choose && c.offered > 1) {
            EXPECT_FALSE(s.selectedSupplier);
        }
        cubit->close();
    }
}

// The text becomes hundredths whichever decimal sign is used: "2,5" and "2.5" both give 250, so a
// single decimal counts as tenths. Text that is not a number gives no rate rather than zero.
TEST_F(CreatePurchaseOrderCubitTest, TheRateReadsCommaAndPointAndEmptyIsNoRate)
{
    auto cubit = opened();
    cubit->onSupplierChanged(supplier(*cubit, "sup-eur"));
    const struct {
        const char* text;
        std::optional<qint64> rate;
    } cases[] = {{"2,5", 250}, {"2.5", 250}, {"11,50", 1150}, {"", std::nullopt}, {"abc", std::nullopt}};
    // All texts go to the same cubit, one after the other. The empty text therefore has to clear
    // the 1150 left by "11,50", not just leave an unset rate alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        cubit->onCurrencyExchangeRateChanged(QString::fromLatin1(c.text));
        EXPECT_EQ(cubit->state().currencyExchangeRate, c.rate);
    }
    cubit->close();
}

// The default delivery address is chosen; an edit that leaves it clears the choice, one that keeps
// its texts keeps it; a store change starts from the new store's own address typed in.
TEST_F(CreatePurchaseOrderCubitTest, AddressChoicesFollowEditsAndAStoreChangeResetsThem)
{
    auto cubit = opened();
    const auto& s = cubit->state();
    ASSERT_TRUE(s.selectedStoreAddress);
    EXPECT_EQ(s.selectedStoreAddress->storeAddressUid, "addr-shop");
    EXPECT_EQ(s.selectedInvoiceAddress->storeAddressUid, "addr-invoice");
    EXPECT_EQ(s.deliveryInfo, (PurchaseOrderDeliveryInfo{"Fjord Sport Oslo City", "Storgata 1", "Oslo", "0155"}));
    EXPECT_FALSE(s.isManualDeliveryEntry);

    // copyWith takes its arguments in another order than the braces above: the city is second and
    // the name third. Setting the city to the "Oslo" it already has changes no text, so the stored
    // address stays chosen.
    cubit->onDeliveryInfoChanged(
        s.deliveryInfo.copyWith(std::nullopt, QStringLiteral("Oslo"), std::nullopt, std::nullopt));
    EXPECT_TRUE(cubit->state().selectedStoreAddress);
    cubit->onDeliveryInfoChanged(cubit->state().deliveryInfo.copyWith(
        std::nullopt, std::nullopt, QStringLiteral("Fjord Sport Lager"), std::nullopt));
    EXPECT_FALSE(cubit->state().selectedStoreAddress);
    EXPECT_EQ(cubit->state().deliveryInfo.name, "Fjord Sport Lager");
    EXPECT_EQ(cubit->state().deliveryInfo.address, "Storgata 1");

    // No address stands for manual entry. It empties all four texts, including the name typed just
    // before, and sets the manual flag.
    cubit->onStoreAddressChanged(std::nullopt);
    EXPECT_EQ(cubit->state().deliveryInfo, PurchaseOrderDeliveryInfo{});
    EXPECT_TRUE(cubit->state().isManualDeliveryEntry);

    // Switching the proposal on fills in the store's own warehouse, with reserved items not
    // counted. The two changes after it must add up: choosing another warehouse keeps the flag
    // that was just switched on.
    cubit->onToggleAutoOrderProposalChanged();
    ASSERT_TRUE(cubit->state().autoOrderProposal);
    EXPECT_EQ(cubit->state().autoOrderProposal->warehouseUid, "wh-oslo");
    EXPECT_FALSE(cubit->state().autoOrderProposal->countReservedItems);
    cubit->onToggleCountReservedItemsChanged();
    Warehouse other;
    other.warehouseUid = QStringLiteral("wh-central");
    cubit->onWarehouseChanged(other);
    EXPECT_EQ(cubit->state().autoOrderProposal,
              (PurchaseOrderCreateAutoOrderProposal{QStringLiteral("wh-central"), true}));

    // This store carries its own address texts, because the delivery info after the change is
    // built from them and not from a stored address.
    Store bergen;
    bergen.storeUid = QStringLiteral("store-bergen");
    bergen.name = QStringLiteral("Bergen");
    bergen.address = QStringLiteral("Strandgata 4");
    bergen.city = QStringLiteral("Bergen");
    bergen.postalCode = QStringLiteral("5013");
    // The store change reads the new store's addresses, so their answer has to be in place before
    // onStoreChanged runs.
    client->script("GET", QStringLiteral("/tenants/tenant-n/stores/store-bergen/addresses"), 200,
                   createFixture("addresses.json"));
    test::runTask(cubit->onStoreChanged(bergen));
    const auto& after = cubit->state();
    EXPECT_EQ(after.selectedStore->storeUid, "store-bergen");
    // The change also undoes the manual entry and the proposal made above, whose warehouse was
    // picked for the former store. The two delivery addresses of the new store are offered, but
    // neither is chosen.
    EXPECT_FALSE(after.selectedStoreAddress);
    EXPECT_FALSE(after.selectedInvoiceAddress);
    EXPECT_FALSE(after.autoOrderProposal);
    EXPECT_FALSE(after.isManualDeliveryEntry);
    EXPECT_EQ(after.deliveryInfo, (PurchaseOrderDeliveryInfo{"Bergen", "Strandgata 4", "Bergen", "5013"}));
    EXPECT_EQ(after.deliveryAddresses().size(), 2);

    // A failed read keeps the store; nothing stored is offered.
    Store trondheim = bergen;
    // Just the uid differs from the Bergen store, so the uid alone shows below which store the
    // cubit kept after the failed read.
    trondheim.storeUid = QStringLiteral("store-trondheim");
    client->script("GET", QStringLiteral("/tenants/tenant-n/stores/store-trondheim/addresses"), 500,
                   createFixture("server_error.json"));
    test::runTask(cubit->onStoreChanged(trondheim));
    EXPECT_EQ(cubit->state().selectedStore->storeUid, "store-bergen");
    EXPECT_TRUE(cubit->state().storeAddresses.isError());
    EXPECT_TRUE(cubit->state().deliveryAddresses().isEmpty());
    cubit->close();
}

// The lines sent: the given lines (none for an empty list), else one per requested product, else none.
TEST_F(CreatePurchaseOrderCubitTest, TheLinesOfTheNewOrderComeFromTheInputs)
{
    // The inputs in the table are given in the order requested products, ready-made lines,
    // requested suppliers. An empty list of lines is not the same as no list: it says outright
    // that the order has no lines.
    PurchaseOrderItemCreate given;
    given.productUid = QStringLiteral("prod-given");
    given.quantityOrdered = 500;
    const struct {
        const char* name;
        CreatePurchaseOrderInputs inputs;
        QStringList products;
        // The key is expected in every case: an order without lines sends an empty array and does
        // not leave "items" out.
        bool itemsKey;
    } cases[] = {
        {"given lines", {std::nullopt, QList<PurchaseOrderItemCreate>{given}, std::nullopt}, {"prod-given"}, true},
        {"an empty list", {std::nullopt, QList<PurchaseOrderItemCreate>{}, std::nullopt}, {}, true},
        {"requested products",
         {QList<PurchaseRequestProduct>{requestedPhone()}, std::nullopt, std::nullopt},
         {"prod-phone"},
         true},
        {"nothing", {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The client outlives each case. Without this the second case would find two create bodies
        // and fail the size check.
        client->sent.clear();
        auto cubit = opened(c.inputs);
        // The requested product brings its supplier with it, while the other cases open with none
        // and need one before they can submit.
        if (!cubit->state().selectedSupplier)
            cubit->onSupplierChanged(supplier(*cubit, "sup-eur"));
        client->script("POST", kCreatePath, 200, createFixture("created_order.json"));
        // Orders made from requested products go on to a reservation step after the create, and
        // the submission is complete only when that succeeds as well.
        client->script("POST", kReservationsPath, 200, "{}");
        test::runTask(cubit->onSubmitted());
        EXPECT_TRUE(cubit->state().purchaseOrderCreateState.isComplete());
        const QList<QJsonObject> bodies = sentTo("POST", kCreatePath);
        ASSERT_EQ(bodies.size(), 1);
        QStringList products;
        for (const auto& l : bodies[0].value("items").toArray())
            products << l.toObject().value("productUid").toString();
        EXPECT_EQ(products, c.products);
        EXPECT_EQ(bodies[0].contains("items"), c.itemsKey);
        cubit->close();
    }
}

// A requested product's line carries the chosen supplier's purchase price and product code, as a
// line added by search does; without an offer of that supplier it carries none of its own.
TEST_F(CreatePurchaseOrderCubitTest, ARequestedProductsLineTakesTheChosenSuppliersPrice)
{
    const struct {
        const char* name;
        const char* answer;
        std::optional<double> price;
        QString sku;
    } cases[] = {
        {"offered", "phone_suppliers.json", 12345, QStringLiteral("EB-PH-1")},
        {"not offered by the supplier", nullptr, std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        auto cubit = opened({QList<PurchaseRequestProduct>{requestedPhone()}, std::nullopt, std::nullopt});
        cubit->onSupplierChanged(supplier(*cubit, "sup-eur"));
        // The submission needs the supplier's offer for the line it sends, so the answer is set
        // before it. The second case answers with a valid empty page: the read succeeds and finds
        // no offer, which must not stop the order.
        if (c.answer)
            client->script("GET", QStringLiteral("/tenants/tenant-n/products/prod-phone/suppliers"), 200,
                           createFixture(c.answer));
        else
            client->script("GET", QStringLiteral("/tenants/tenant-n/products/prod-phone/suppliers"), 200,
                           R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})");
        client->script("POST", kCreatePath, 200, createFixture("created_order.json"));
        client->script("POST", kReservationsPath, 200, "{}");
        test::runTask(cubit->onSubmitted());
        EXPECT_TRUE(cubit->state().purchaseOrderCreateState.isComplete());
        const QList<QJsonObject> bodies = sentTo("POST", kCreatePath);
        ASSERT_EQ(bodies.size(), 1);
        const QJsonObject line = bodies[0].value("items").toArray().first().toObject();
        // Without an offer the key itself has to be absent; a price of zero or null would fail
        // here. The product code is checked more loosely, as a missing key also reads as an empty
        // string.
        EXPECT_EQ(line.contains("unitPrice"), c.price.has_value());
        if (c.price) {
            EXPECT_EQ(line.value("unitPrice").toDouble(), *c.price);
        }
        EXPECT_EQ(line.value("supplierSku").toString(), c.sku);
        cubit->close();
    }
}

// What goes out: the delivery texts, supplier, currency and rate, proposal and invoice address with a
// version 4 uid, and nothing else.
TEST_F(CreatePurchaseOrderCubitTest, TheCreateBodyHoldsTheFormAndAClientUid)
{
    auto cubit = opened();
    cubit->onSupplierChanged(supplier(*cubit, "sup-eur"));
    // The typed rate replaces the 11.50 that the supplier brought, so 1175 in the body proves that
    // the user's rate is the one sent.
    cubit->onCurrencyExchangeRateChanged(QStringLiteral("11,75"));
    cubit->onToggleAutoOrderProposalChanged();
    client->script("POST", kCreatePath, 200, createFixture("created_order.json"));
    test::runTask(cubit->onSubmitted());
    // value(0) gives an empty object when nothing was sent, so a failed submission shows up in the
    // key check instead of as an access outside the list.
    const QJsonObject body = sentTo("POST", kCreatePath).value(0);
    QStringList keys = body.keys();
    keys.sort();
    // The whole key list is compared, so a field added to the body fails here until it is listed.
    // "items" belongs to it although this order has no lines.
    EXPECT_EQ(keys,
              (QStringList{"autoOrderProposal", "currency", "deliveryAddress", "deliveryCity", "deliveryName",
                           "deliveryPostalCode", "exchangeRate", "invoiceAddress", "items", "purchaseOrderUid",
                           "supplierUid"}));
    EXPECT_EQ(body.value("exchangeRate").toInteger(), 1175);
    EXPECT_EQ(body.value("currency").toString(), "EUR");
    EXPECT_EQ(body.value("deliveryName").toString(), "Fjord Sport Oslo City");
    EXPECT_EQ(body.value("invoiceAddress").toObject().value("vatNumber").toString(), "NO999999999MVA");
    EXPECT_EQ(QUuid::fromString(body.value("purchaseOrderUid").toString()).version(), QUuid::Random);
    // The result carries the uid from the server's answer, not the random one made for the
    // request.
    EXPECT_EQ(cubit->state().purchaseOrderCreateState.result->purchaseOrderUid, "po-new");
    cubit->close();
}

// A failure keeps the uid for the retry; a duplicate refusal reads the order back by that uid; a
// failed reservation step is retried without a second create.
TEST_F(CreatePurchaseOrderCubitTest, RetriesMakeNoSecondOrder)
{
    CreatePurchaseOrderInputs inputs;
    inputs.purchaseRequestProducts = QList<PurchaseRequestProduct>{requestedPhone()};
    auto cubit = opened(inputs);
    ASSERT_TRUE(cubit->state().selectedSupplier);

    // First try: the gateway times out, so the client cannot know whether the order was made. That
    // is why the uid has to survive this error.
    client->script("POST", kCreatePath, 504, "");
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().purchaseOrderCreateState.isError());

    // Second try: the create is refused as a duplicate, the order is read back, and then the
    // reservation fails. The read-back has no script of its own; the client's general answer
    // serves it. The state ends as an error although the order exists.
    client->script("POST", kCreatePath, 409, createFixture("duplicate.json"));
    client->answer = RecordingClient::respond(200, createFixture("created_order.json"));
    client->script("POST", kReservationsPath, 500, createFixture("server_error.json"));
    test::runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().purchaseOrderCreateState.isError());
    const QList<QJsonObject> creates = sentTo("POST", kCreatePath);
    ASSERT_EQ(creates.size(), 2);
    const QString uid = creates[0].value("purchaseOrderUid").toString();
    EXPECT_EQ(creates[1].value("purchaseOrderUid").toString(), uid);
    EXPECT_EQ(sentTo("GET", kCreatePath + u'/' + uid).size(), 1);

    // Third try: just the reservation is left to do. The counts below prove it, with still two
    // creates but now two reservations.
    client->script("POST", kReservationsPath, 200, "{}");
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().purchaseOrderCreateState.isComplete());
    EXPECT_EQ(cubit->state().purchaseOrderCreateState.result->purchaseOrderUid, "po-new");
    EXPECT_EQ(sentTo("POST", kCreatePath).size(), 2);
    const QList<QJsonObject> reservations = sentTo("POST", kReservationsPath);
    ASSERT_EQ(reservations.size(), 2);
    EXPECT_EQ(reservations[1].value("uid").toString(), "poi-new-1");
    EXPECT_EQ(reservations[1].value("reservationType").toString(), "PURCHASEORDER");
    cubit->close();
}

} // namespace create_purchase_order_cubit_tests
