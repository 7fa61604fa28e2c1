/*
 * Checks the state that the add-product form's cubit builds when it is prepared, and how that
 * state answers to input. Each test scripts HTTP answers on a recording client, builds a cubit
 * through the fixture, runs onInit to its end and then reads state(). The client also logs what
 * was sent, so a test can prove that a read did not happen. Amounts, quantities and rates travel
 * as whole hundredths, while the form's quantity is a floating-point number of pieces. No widgets
 * are involved.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/purchase_orders/open/add_product/purchase_order_add_product_form_cubit.h"
#include "l10n/app_localizations.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// The paths repeat the uids that formHelmet and make put into the setup (tenant-1, store-1,
// prod-helmet). Changing one of those uids without the path leaves the scripted answer unused and
// makes callsTo count nothing.
const QString kHelmetSuppliers = QStringLiteral("/tenants/tenant-1/products/prod-helmet/suppliers");
const QString kAccess = QStringLiteral("/tenants/tenant-1/stores/store-1/warehouses/access");
const QString kStock = QStringLiteral("/tenants/tenant-1/products/stock");
const QString kAvailability = QStringLiteral("/tenants/tenant-1/inter-store-purchases");
// The other store's order, addressed with the store and order uids that formLine(true) writes into
// the reservation.
const QString kOtherOrder = QStringLiteral("/tenants/tenant-1/stores/store-rep/purchase-orders/po-rep-1");

// A stock product with three prices that compete for the starting unit price, in hundredths: 15000
// is 150,00. A zero purchase price stands for none, which is how one case below reaches the
// store's cost.
StoreProduct formHelmet(qint64 purchasePrice = 15000, qint64 costPrice = 12000, qint64 commission = 0)
{
    StoreProduct p;
    p.productUid = QStringLiteral("prod-helmet");
    p.name = QStringLiteral("Helmet");
    p.productType = ProductTypeENUM::stock;
    p.purchasePrice = purchasePrice;
    p.storeProductDetails.costPrice = costPrice;
    p.commission = commission;
    return p;
}

// A saved line of 2,5 pieces (250) at 210,00 (21000). The price differs from both of formHelmet's
// prices, so a test can tell that the line's own value was taken. With reserved set, the line also
// points at line poi-rep-1 of order po-rep-1 in store-rep.
PurchaseOrderItem formLine(bool reserved)
{
    PurchaseOrderItem line;
    line.purchaseOrderItemUid = QStringLiteral("poi-a");
    line.productUid = QStringLiteral("prod-helmet");
    line.productName = QStringLiteral("Helmet");
    line.quantityOrdered = 250;
    line.unitPrice = 21000;
    line.supplierSku = QStringLiteral("NB-HLM");
    line.note = QStringLiteral("Blue ones");
    line.expectedDeliveryDate = api::DateTime::local(2025, 4, 10);
    // The reservation holds uids and no purchase number, so a number in the form's state has to
    // come from reading the other order.
    if (reserved) {
        InterStoreSalesOrderItem inter;
        inter.storeUid = QStringLiteral("store-rep");
        SalesReservationPurchaseOrder po;
        po.purchaseOrderUid = QStringLiteral("po-rep-1");
        po.purchaseOrderItemUid = QStringLiteral("poi-rep-1");
        inter.reservationDetails.purchaseOrder = po;
        line.interStoreSalesOrder = inter;
    }
    return line;
}

// GoogleTest builds a new fixture object for each test, so the scripted answers and the log of
// sent requests do not carry over between tests. Within one test they do, which is why some tests
// clear the log midway.
class PurchaseOrderAddProductFormCubitTest : public ::testing::Test {
protected:
    // Builds a cubit that has not read anything yet. Without a line the form is for a new one;
    // with a line it edits that one. A represented store adds the stock and availability reads,
    // and discountRate is in hundredths of a percent, so 1000 is 10 %.
    std::shared_ptr<PurchaseOrderAddProductFormCubit> make(StoreProduct product,
                                                           std::optional<PurchaseOrderItem> line = std::nullopt,
                                                           std::optional<QString> represented = std::nullopt,
                                                           std::optional<api::DateTime> lastSet = std::nullopt,
                                                           qint64 discountRate = 0)
    {
        // The four repositories share one API object over the fixture's client, so their requests
        // land in the same log.
        auto api = test::coreApiOver(client);
        PurchaseOrderAddProductFormSetup setup;
        setup.product = std::move(product);
        setup.storeUid = QStringLiteral("store-1");
        setup.supplierUid = QStringLiteral("sup-1");
        setup.representedStoreUid = std::move(represented);
        setup.lastSetExpectedDeliveryDate = lastSet;
        setup.purchaseOrderItem = std::move(line);
        setup.discountRate = discountRate;
        setup.tenantUid = QStringLiteral("tenant-1");
        return std::make_shared<PurchaseOrderAddProductFormCubit>(
            PurchaseOrderAddProductFormRepositories{SupplierRepository(api), StockRepository(api),
                                                    WarehouseRepository(api), PurchaseRepository(api)},
            std::move(setup));
    }
    // Runs the preparation to its end before handing the cubit back, so the state can be read at
    // once. Answers must be scripted before this call.
    std::shared_ptr<PurchaseOrderAddProductFormCubit> initialised(std::shared_ptr<PurchaseOrderAddProductFormCubit> c)
    {
        test::runTask(c->onInit());
        return c;
    }
    // Counts by path alone, whatever the method or the answer's status, so a request that failed
    // counts too.
    int callsTo(const QString& path) const
    {
        int n = 0;
        for (const auto& s : client->sent)
            if (s.url.path() == path)
                ++n;
        return n;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(PurchaseOrderAddProductFormCubitTest, ANewLineTakesThePriceAndCodeByTheSuppliersEntries)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Each row gives the supplier answer, the product and the expected start. With no entries, a
    // purchase price of 0 falls through to the cost, 12000; with the order's supplier among the
    // entries, its 20000 beats the product's own 15000.
    const struct {
        const char* name;
        std::string answer;
        StoreProduct product;
        qint64 price;
        std::optional<QString> sku;
        std::optional<QString> message;
    } cases[] = {
        {"no entries: the product's purchase price", "supplier_products_none.json", formHelmet(15000, 12000), 15000,
         std::nullopt, std::nullopt},
        {"no entries and no purchase price: the store's cost", "supplier_products_none.json", formHelmet(0, 12000),
         12000, std::nullopt, std::nullopt},
        {"the order's supplier's entry wins", "supplier_products.json", formHelmet(15000), 20000,
         QStringLiteral("NB-HLM"), std::nullopt},
        {"commission and only other suppliers: refused, own price", "supplier_products_other.json",
         formHelmet(15000, 12000, 500), 15000, std::nullopt,
         l.purchaseOrderAddProductFormDialogErrorProductWithCommissionAndOtherSupplier()},
        {"commission and no entries at all: no message", "supplier_products_none.json", formHelmet(15000, 12000, 500),
         15000, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the rows, so it is emptied for the zero counts at the end to speak
        // of this row alone.
        client->sent.clear();
        // The answer with the order's own supplier lies in another fixture folder than the two
        // others.
        const std::string area =
            c.answer == "supplier_products.json" ? "purchase_order_open" : "purchase_order_add_product";
        client->script("GET", kHelmetSuppliers, 200, test::fixtureAnswer(area, c.answer));
        auto cubit = initialised(make(c.product));
        const PurchaseOrderAddProductFormState& s = cubit->state();
        EXPECT_TRUE(s.initFormDataState.isComplete());
        EXPECT_EQ(s.formData.unitPrice, c.price);
        EXPECT_EQ(s.formData.supplierSku, c.sku);
        // A new line starts at one whole piece, not at zero.
        EXPECT_EQ(s.formData.quantity, 1.0);
        EXPECT_FALSE(s.formData.expectedDeliveryDate.value.has_value());
        // The message is compared in the rows that expect none as well, so a refusal shown for a
        // product without entries would fail here.
        EXPECT_EQ(s.errorMessage.value, c.message);
        // A supplier without a represented store reads no stock.
        EXPECT_EQ(callsTo(kAccess), 0);
        EXPECT_EQ(callsTo(kStock), 0);
        EXPECT_EQ(callsTo(kAvailability), 0);
    }
}

TEST_F(PurchaseOrderAddProductFormCubitTest, AnEditedLineKeepsItsOwnDateAndFindsItsReservation)
{
    // The dialog last set another date on another line: the edited line keeps its own.
    const api::DateTime otherDate = api::DateTime::local(2025, 6, 1);
    client->script("GET", kOtherOrder, 200,
                   test::fixtureAnswer("purchase_order_add_product", "other_store_order.json"));
    // No represented store is passed: the store to read from comes out of the line's own
    // reservation.
    auto cubit = initialised(make(formHelmet(), formLine(true), std::nullopt, otherDate));
    const AddProductFormData& f = cubit->state().formData;
    EXPECT_TRUE(cubit->state().initFormDataState.isComplete());
    EXPECT_EQ(f.quantity, 2.5);
    // The way back to the wire's unit: 2,5 pieces × 100 = 250, the quantity the line came with.
    EXPECT_EQ(addProductFormQuantityHundredths(f), 250);
    EXPECT_EQ(f.unitPrice, 21000);
    EXPECT_EQ(f.supplierSku, QStringLiteral("NB-HLM"));
    EXPECT_EQ(f.note, QStringLiteral("Blue ones"));
    EXPECT_EQ(f.expectedDeliveryDate.value, api::DateTime::local(2025, 4, 10));
    // An ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(f.selectedInterStorePurchase.value.has_value());
    EXPECT_EQ(f.selectedInterStorePurchase.value->purchaseOrderItemUid, QStringLiteral("poi-rep-1"));
    // The number is not part of formLine, so it shows that the selection was filled from the other
    // order's answer.
    EXPECT_EQ(f.selectedInterStorePurchase.value->purchaseNumber, QStringLiteral("50002"));
    // Editing reads no supplier entries.
    EXPECT_EQ(callsTo(kHelmetSuppliers), 0);

    // The reserved line is gone from the other order: no selection.
    api::Json other = test::loadWireFixture("purchase_order_add_product", "other_store_order.json");
    // The order is still found but its first line now has another uid, so the lookup by poi-rep-1
    // finds no match. The preparation must complete all the same.
    other["items"][0]["purchaseOrderItemUid"] = "poi-rep-other";
    client->script("GET", kOtherOrder, 200, QByteArray::fromStdString(other.dump()));
    auto gone = initialised(make(formHelmet(), formLine(true)));
    EXPECT_TRUE(gone->state().initFormDataState.isComplete());
    EXPECT_FALSE(gone->state().formData.selectedInterStorePurchase.value.has_value());

    // A line without a date stays without one, whatever the dialog set last.
    PurchaseOrderItem undated = formLine(false);
    undated.expectedDeliveryDate.reset();
    auto plain = initialised(make(formHelmet(), undated, std::nullopt, otherDate));
    EXPECT_FALSE(plain->state().formData.expectedDeliveryDate.value.has_value());
}

TEST_F(PurchaseOrderAddProductFormCubitTest, ARepresentedStoreBringsItsStockAndReservableLines)
{
    client->script("GET", kHelmetSuppliers, 200, test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
    client->script("GET", kAccess, 200, test::fixtureAnswer("purchase_order_add_product", "warehouse_access.json"));
    client->script("POST", kStock, 200, test::fixtureAnswer("purchase_order_add_product", "stock.json"));
    client->script("POST", kAvailability, 200, test::fixtureAnswer("purchase_order_add_product", "availability.json"));
    // Passing store-rep as the represented store is what switches on the warehouse, stock and
    // availability reads that the first test proves absent.
    auto cubit = initialised(make(formHelmet(), std::nullopt, QStringLiteral("store-rep")));
    const PurchaseOrderAddProductFormState& s = cubit->state();
    // The stock figures are dereferenced below, so the test stops here if they were not loaded.
    ASSERT_TRUE(s.initFormDataState.isComplete());
    ASSERT_TRUE(s.interStoreStockInfo.data.has_value());
    EXPECT_EQ(s.interStoreStockInfo.data->totalQuantityStock, 1200);
    // 500 hundredths, five pieces, are what can be reserved, against the 1200 in stock: the two
    // figures come from separate answers and must not be mixed up.
    EXPECT_EQ(s.totalInterStoreAvailableQuantity(), 500);
    // Only the represented store's warehouses are asked for.
    for (const auto& sent : client->sent)
        if (sent.url.path() == kStock) {
            // The body is read back from the log, since the scripted stock answer comes whatever
            // uids were asked for.
            const QJsonObject body = QJsonDocument::fromJson(sent.bodyText()->toUtf8()).object();
            EXPECT_EQ(body.value("warehouseUids").toVariant().toStringList(), QStringList({"wh-rep-1", "wh-rep-2"}));
        }

    // A failing availability read leaves only the list unread.
    client->script("GET", kHelmetSuppliers, 200, test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
    client->script("GET", kAccess, 200, test::fixtureAnswer("purchase_order_add_product", "warehouse_access.json"));
    client->script("POST", kStock, 200, test::fixtureAnswer("purchase_order_add_product", "stock.json"));
    client->script("POST", kAvailability, 500, QByteArray(R"({"code":"ErrInternal","message":"down"})"));
    auto unread = initialised(make(formHelmet(), std::nullopt, QStringLiteral("store-rep")));
    EXPECT_TRUE(unread->state().initFormDataState.isComplete());
    EXPECT_TRUE(unread->state().interStoreStockInfo.isComplete());
    // The failed read falls back to idle and not to an error, and the sum over an unread list is
    // 0. The stock information beside it stays complete.
    EXPECT_TRUE(unread->state().interStoreAvailability.isIdle());
    EXPECT_EQ(unread->state().totalInterStoreAvailableQuantity(), 0);

    // No warehouse of the represented store: nothing loaded, no error.
    client->sent.clear();
    client->script("GET", kHelmetSuppliers, 200, test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
    client->script("GET", kAccess, 200,
                   test::fixtureAnswer("purchase_order_add_product", "warehouse_access_own_only.json"));
    auto none = initialised(make(formHelmet(), std::nullopt, QStringLiteral("store-rep")));
    EXPECT_TRUE(none->state().initFormDataState.isComplete());
    EXPECT_TRUE(none->state().interStoreStockInfo.isIdle());
    EXPECT_EQ(callsTo(kStock), 0);

    // A failing stock read is the preparation's failure, and the retry prepares again.
    client->script("GET", kHelmetSuppliers, 200, test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
    client->script("GET", kAccess, 200, test::fixtureAnswer("purchase_order_add_product", "warehouse_access.json"));
    client->script("POST", kStock, 500, QByteArray(R"({"code":"ErrInternal","message":"Stock is down"})"));
    // This cubit is kept for the retry: the second onInit runs on the same object, starting from
    // its error state.
    auto failed = initialised(make(formHelmet(), std::nullopt, QStringLiteral("store-rep")));
    EXPECT_TRUE(failed->state().initFormDataState.isError());
    // The retry starts from the beginning, so the supplier and warehouse answers are scripted
    // again along with the stock, and the availability, which the failed round had no answer for,
    // is added.
    client->script("GET", kHelmetSuppliers, 200, test::fixtureAnswer("purchase_order_open", "supplier_products.json"));
    client->script("GET", kAccess, 200, test::fixtureAnswer("purchase_order_add_product", "warehouse_access.json"));
    client->script("POST", kStock, 200, test::fixtureAnswer("purchase_order_add_product", "stock.json"));
    client->script("POST", kAvailability, 200, test::fixtureAnswer("purchase_order_add_product", "availability.json"));
    test::runTask(failed->onInit());
    EXPECT_TRUE(failed->state().initFormDataState.isComplete());
    EXPECT_EQ(failed->state().totalInterStoreAvailableQuantity(), 500);
}

TEST_F(PurchaseOrderAddProductFormCubitTest, InputsChangeOneFieldAndTotalsAreExact)
{
    client->script("GET", kHelmetSuppliers, 200,
                   test::fixtureAnswer("purchase_order_add_product", "supplier_products_none.json"));
    StoreProduct packed = formHelmet();
    // 12,5 pieces to a pack, a fraction chosen to show the rounding down in the pack input below.
    packed.tradeUnit = 1250;
    auto cubit = initialised(make(packed, std::nullopt, std::nullopt, std::nullopt, 1000));
    // Three packs give 3 × 12 = 36 and not 37,5: the half piece of the trade unit is dropped. The
    // 3,5 packs tried next also give 36, so the pack count is cut to whole packs as well.
    cubit->onDpackChanged(300);
    EXPECT_EQ(cubit->state().formData.quantity, 36.0);
    cubit->onDpackChanged(350);
    EXPECT_EQ(cubit->state().formData.quantity, 36.0);
    // A direct quantity keeps its fraction, unlike the pack input: 150 becomes 1,5 pieces.
    cubit->onQuantityChanged(150);
    EXPECT_EQ(cubit->state().formData.quantity, 1.5);
    cubit->onNoteChanged(QStringLiteral("  two boxes \n"));
    EXPECT_EQ(cubit->state().formData.note, QStringLiteral("two boxes"));
    // Unlike the note, which loses its outer spaces and line break, the supplier's code is stored
    // exactly as given.
    cubit->onSupplierSkuChanged(QStringLiteral(" NB 1 "));
    EXPECT_EQ(cubit->state().formData.supplierSku, QStringLiteral(" NB 1 "));

    // The discount is the 10 % given to make. For 333 and 3333: 3,33 × 33,33 = 110,9889, rounded
    // to 11099, and 90 % of it gives 9989. A negative quantity counts as a total of 0, not as a
    // negative amount.
    const struct {
        qint64 quantity;
        qint64 price;
        qint64 total;
        qint64 afterDiscount;
    } totals[] = {
        {200, 10000, 20000, 18000},
        // 0,1 × 0,1 (a tenth of a piece at ten øre) rounds to one øre.
        {10, 10, 1, 1},
        {333, 3333, 11099, 9989},
        {-100, 10000, 0, 0},
    };
    // The rows run on one cubit, and both inputs are set in each round, so nothing of the row
    // before remains in the totals.
    for (const auto& t : totals) {
        SCOPED_TRACE(t.quantity);
        cubit->onQuantityChanged(t.quantity);
        cubit->onUnitPriceChanged(t.price);
        EXPECT_EQ(cubit->state().totalCostPrice().asIntApiValue(), t.total);
        EXPECT_EQ(cubit->state().totalCostPriceAfterDiscount().asIntApiValue(), t.afterDiscount);
    }
    cubit->onQuantityChanged(200);
    cubit->onUnitPriceChanged(10000);
    // The rate is in hundredths too: 2 × 100,00 less 10 % is 180,00, and 180,00 × 11,50 = 2
    // 070,00, or 207000.
    EXPECT_EQ(cubit->state().totalCostPriceAfterDiscountInDefaultCurrency(1150).asIntApiValue(), 207000);

    PurchaseOrderItemWithOrderInfo line;
    line.purchaseOrderItemUid = QStringLiteral("poi-rep-1");
    cubit->onSelectedInterStorePurchaseChanged(line);
    // The whole line is compared, so the selection must be kept unchanged and not just by its uid.
    EXPECT_EQ(cubit->state().formData.selectedInterStorePurchase.value, line);
    cubit->onSelectedInterStorePurchaseCleared();
    EXPECT_FALSE(cubit->state().formData.selectedInterStorePurchase.value.has_value());
}

} // namespace
