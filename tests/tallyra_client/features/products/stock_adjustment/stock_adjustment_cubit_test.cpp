/*
 * Tests the stock adjustment cubit: the request body of each kind, the values a kind starts with,
 * moves between warehouses, and the round of questions for serial numbers. Answers are scripted
 * per method and path before the call that needs them; the cubit then reads the stock, takes the
 * typed values and submits, and the tests compare its state and the recorded requests. Quantities
 * and costs are whole numbers in hundredths, so 250 is 2,5 pieces and 12345 is 123.45. Choosing a
 * kind fills in start values, so it comes before the typed ones.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/root/app_root.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "stock_adjustment_fixture.h"
#include "support/run_task.h"
#include "tallyra_api/api_helper.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

class StockAdjustmentCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<ProductStockAdjustmentCubit> atFloor(bool manager = true)
    {
        // Choosing the warehouse reads its stock, so the answer has to be scripted first. runTask
        // waits for that read, and the cubit returned is ready for an adjustment.
        context.client->script("GET", stockPath("wh-floor"), 200, stockFixture("stock_floor.json"));
        auto cubit = context.cubit(manager);
        runTask(cubit->onWarehouseChanged(stockWarehouse("wh-floor", "Butikk")));
        return cubit;
    }
    // The cubit takes its product from here, so a test that needs another product setting changes
    // it before calling atFloor().
    StockAdjustmentContext context;
};

// Bodies are compared as whole objects, so a key that belongs to another kind fails the test.
TEST_F(StockAdjustmentCubitTest, EachKindSendsItsOwnKeys)
{
    // Strings stand for what the user types; a null one means that the field is not touched.
    struct Case {
        StockAdjustmentType type;
        const char* quantity; // typed, none for a cost price
        const char* cost;
        QJsonObject body;
    };
    // A withdrawal of 2,5 is typed as a positive number and sent as a change of -250. A new
    // quantity sends the level itself, 700, with its cost, and a cost price sends no quantity.
    // Comma and point are both accepted as decimal sign.
    const Case cases[] = {
        {StockAdjustmentType::adjustQuantity,
         "2,5",
         nullptr,
         {{"changeQuantity", -250}, {"reason", "Knust"}, {"serialnumbers", QJsonArray()}}},
        {StockAdjustmentType::setNewQuantity,
         "7",
         "120,00",
         {{"averageCost", 12000}, {"quantity", 700}, {"reason", "Knust"}, {"serialnumbers", QJsonArray()}}},
        {StockAdjustmentType::setCostPrice,
         nullptr,
         "123.45",
         {{"averageCost", 12345}, {"reason", "Knust"}, {"serialnumbers", QJsonArray()}}},
    };
    for (const Case& c : cases) {
        // A fresh cubit for each case, so no values are left over from the kind before.
        auto cubit = atFloor();
        // Must come before the typed values, because choosing a kind sets quantity and cost to its
        // own start values.
        cubit->onAdjustmentTypeChanged(c.type);
        if (c.quantity)
            cubit->onQuantityChanged(api::parseStringToApiDecimalValueOrNull(QString::fromUtf8(c.quantity)));
        if (c.cost)
            cubit->onCostChanged(api::parseStringToApiDecimalValueOrNull(QString::fromUtf8(c.cost)));
        cubit->onReasonChanged(QStringLiteral("Knust"));
        context.client->script("PUT", stockPath("wh-floor"), 200, stockFixture("stock_changed.json"));
        runTask(cubit->onSubmitted());
        EXPECT_TRUE(cubit->state().stockAdjustingState.isComplete());
        EXPECT_EQ(context.lastBody(stockPath("wh-floor")), c.body) << int(c.type);
    }
}

TEST_F(StockAdjustmentCubitTest, KindsStartFromTheStockAndTheStoredCostAsItIs)
{
    auto cubit = atFloor();
    ASSERT_TRUE(cubit->state().productStock.isComplete());
    cubit->onAdjustmentTypeChanged(StockAdjustmentType::setNewQuantity);
    // A new level starts from what is in stock, nine pieces, and from the stored cost without
    // rounding.
    EXPECT_EQ(cubit->state().quantity, 900);
    EXPECT_EQ(cubit->state().newAverageCost, 12345);
    EXPECT_EQ(plainCurrencyUnits(12345), "123.45");
    // Zeros at the end are dropped, but one decimal stays: 10000 gives "100.0", not "100".
    EXPECT_EQ(plainCurrencyUnits(10000), "100.0");
    EXPECT_EQ(plainCurrencyUnits(12340), "123.4");
    EXPECT_EQ(api::parseStringToApiDecimalValueOrNull(plainCurrencyUnits(12345)), 12345) << "the field reads it back";
    cubit->onAdjustmentTypeChanged(StockAdjustmentType::moveBetweenWarehouses);
    // A move starts at one piece, whatever the stock is, and has no cost, so the cost from the
    // kind before is cleared.
    EXPECT_EQ(cubit->state().quantity, 100);
    EXPECT_EQ(cubit->state().newAverageCost, std::nullopt);
    cubit->onReasonChanged(QStringLiteral("Flyttes"));

    // Another warehouse clears the kind and the values, and reads its stock.
    context.client->script("GET", stockPath("wh-back"), 404, kStockNotFound);
    runTask(cubit->onWarehouseChanged(stockWarehouse("wh-back", "Bakrom")));
    const ProductStockAdjustmentState& s = cubit->state();
    EXPECT_EQ(s.adjustmentType, std::nullopt);
    EXPECT_EQ(s.quantity, std::nullopt);
    EXPECT_EQ(s.reason, "Flyttes") << "the reason is kept";
    // The 404 for the stock ends as an error state with a text for the user, not as an empty
    // stock.
    ASSERT_TRUE(s.productStock.isError());
    EXPECT_EQ(s.productStock.error,
              "No inventory registered at this warehouse. You must have registered inventory before you can run a "
              "stock withdrawal on this product.");
    // Choosing a kind is still possible, but the submit stops because there is no stock to adjust.
    cubit->onAdjustmentTypeChanged(StockAdjustmentType::adjustQuantity);
    runTask(cubit->onSubmitted());
    EXPECT_EQ(context.requestsTo("PUT", stockPath("wh-back")), 0) << "nothing goes without stock";

    // Another store drops the warehouse too, so the stock goes back to idle and the old error
    // disappears.
    cubit->onStoreChanged(QStringLiteral("store-2"));
    EXPECT_EQ(cubit->state().warehouse, std::nullopt);
    EXPECT_TRUE(cubit->state().productStock.isIdle());
    EXPECT_EQ(cubit->state().adjustmentType, std::nullopt);
}

TEST_F(StockAdjustmentCubitTest, AMoveNeedsItsTargetAndAFailedMoveReportsNoSuccess)
{
    auto cubit = atFloor();
    cubit->onAdjustmentTypeChanged(StockAdjustmentType::moveBetweenWarehouses);
    // The quantity is already 100 from choosing the kind, so the target is the one thing missing.
    runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().stockAdjustingState.isIdle()) << "no target: nothing sent, nothing in progress";
    EXPECT_EQ(context.requestsTo("POST", stockPath("wh-floor", "/move")), 0);

    cubit->onTargetWarehouseChanged(stockWarehouse("wh-back", "Bakrom"));
    cubit->onQuantityChanged(300);
    context.client->script("POST", stockPath("wh-floor", "/move"), 422,
                           R"({"code":"ErrNotEnoughStock","message":"Not enough stock to move"})");
    runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().stockAdjustingState.isError());
    // The source warehouse is in the path and the target in the body.
    EXPECT_EQ(context.lastBody(stockPath("wh-floor", "/move")),
              (QJsonObject{{"quantity", 300}, {"serialnumbers", QJsonArray()}, {"warehouseUid", "wh-back"}}));
    EXPECT_EQ(cubit->state().quantity, 300) << "the values stay";

    context.client->script("POST", stockPath("wh-floor", "/move"), 200, stockFixture("stock_floor.json"));
    // Submits again without setting anything, which works because the failed move kept the target
    // and the quantity.
    runTask(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().stockAdjustingState.isComplete());
    EXPECT_EQ(stockAdjustmentSuccessMessage(cubit->state()), "3 x Sykkelhjelm Pro moved from Butikk to Bakrom");
}

TEST_F(StockAdjustmentCubitTest, TheCostPriceRightAndTheSuccessTexts)
{
    // Starts as a seller with the default setting; the admin role alone gives the right.
    TallyraUser admin = StockAdjustmentContext::seller();
    admin.tenantUser->tenantRole = TenantRoleENUM::admin;
    // A manager whose own store is another one: the right does not reach across stores.
    TallyraUser otherStoreManager = StockAdjustmentContext::seller(true);
    otherStoreManager.storeUid = QStringLiteral("store-2");
    const std::pair<TallyraUser, bool> cases[] = {
        {StockAdjustmentContext::seller(false), false},
        {StockAdjustmentContext::seller(true), true},
        {admin, true},
        {otherStoreManager, false},
        {TallyraUser::empty(), false},
    };
    for (const auto& [user, may] : cases)
        EXPECT_EQ(mayChangeCostPrice(user), may);

    // Filled in by hand, without a cubit, since the message is built from the state alone.
    ProductStockAdjustmentState s;
    s.product = context.product;
    // Texts show 250 as "2,5" with a comma but the cost 12000 as "120.0" with a point. The
    // withdrawal reads as a positive amount here.
    s.quantity = 250;
    s.newAverageCost = 12000;
    s.adjustmentType = StockAdjustmentType::adjustQuantity;
    EXPECT_EQ(stockAdjustmentSuccessMessage(s), "2,5 pieces of Sykkelhjelm Pro were withdrawn from stock");
    s.adjustmentType = StockAdjustmentType::setNewQuantity;
    EXPECT_EQ(stockAdjustmentSuccessMessage(s),
              "Stock level of Sykkelhjelm Pro is changed to 2,5 pcs, with cost price 120.0");
    s.adjustmentType = StockAdjustmentType::setCostPrice;
    EXPECT_EQ(stockAdjustmentSuccessMessage(s), "Cost price of Sykkelhjelm Pro is changed to 120.0");
}

// Plays the part of the serial number dialog: the submit asks through the service, and the test
// gives an answer that is too short.
TEST_F(StockAdjustmentCubitTest, SerialNumbersAreAskedForAsManyPiecesAndAnInvalidAnswerSendsNothing)
{
    // Set before atFloor(), which makes the cubit with this product.
    context.product.serialNoRequired = SerialNoRequiredENUM::onReceive;
    auto cubit = atFloor();
    cubit->onAdjustmentTypeChanged(StockAdjustmentType::setNewQuantity);
    cubit->onQuantityChanged(200);
    cubit->onReasonChanged(QStringLiteral("Telling"));

    SerialnumberInputService service;
    // The cubit finds the service through AppRoot, so this local one has to be in place before the
    // submit.
    AppRoot::self().replace<SerialnumberInputService>(&service);
    QObject handler;
    service.registerHandler(&handler);
    std::optional<SerialnumberRequest> asked;
    QObject::connect(&service, &SerialnumberInputService::inputRequested,
                     [&](const SerialnumberRequest& r) { asked = r; });
    bool done = false;
    // Cubit and flag are parameters and not captures, so they live in the coroutine's frame while
    // it waits.
    auto submitting = [](std::shared_ptr<ProductStockAdjustmentCubit> c, bool* flag) -> QCoro::Task<void> {
        auto task = c->onSubmitted();
        co_await std::move(task);
        *flag = true;
    };
    // Started without waiting: the submit pauses until provideResult is called further down, so
    // runTask would not return here.
    auto task = test::start(submitting(cubit, &done));
    ASSERT_TRUE(pumpUntil([&] { return asked.has_value(); }));
    EXPECT_EQ(asked->item.expectedQuantity, 200);
    EXPECT_TRUE(asked->item.skipAvailabilityCheck) << "a new stock level skips the availability check";
    EXPECT_EQ(asked->item.warehouseUid, "wh-floor");
    EXPECT_EQ(asked->item.availabilityType, AvailabilityTypeENUM::deliver);
    // The request's id ties the answer to the question. 200 means two pieces, but a single number
    // is given.
    service.provideResult(asked->id, {asked->item.copyWith({QStringLiteral("SN-1")})});
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // The service is a local object, so it is taken out of AppRoot before it goes out of scope.
    service.unregisterHandler(&handler);
    AppRoot::self().replace<SerialnumberInputService>(nullptr);
    EXPECT_EQ(context.requestsTo("PUT", stockPath("wh-floor")), 0) << "one of two serial numbers is not enough";
    // An incomplete answer ends the submit without an error and without leaving it in progress.
    EXPECT_TRUE(cubit->state().stockAdjustingState.isIdle());
}

} // namespace
