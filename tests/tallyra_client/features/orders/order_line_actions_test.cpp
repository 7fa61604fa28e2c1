/*
 * Runs the flow that sells add-ons for a line of a settled order against fake calls. The recorder
 * hands out lambdas that log each asynchronous step in order and answer from flags a test sets
 * beforehand. The tests then compare the log, the banner text and the recorded arguments. A full
 * run goes through dialog, prepare, create, open and add, and an early stop shows up as a shorter
 * log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/keyboard/key_router.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "features/orders/widgets/order_line_actions.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"

using namespace tallyra;

namespace {

// Fakes of the sale's calls that record what was asked.
struct AddonCallsRecorder {
    QStringList asked;
    bool parkAccepted = true;
    bool createFails = false;
    std::optional<Order> inSale;
    std::optional<bool> skippedPassword;
    std::optional<qint64> addedQuantity;
    bool choiceEmpty = false;

    // The lambdas capture this, so the recorder must outlive the returned calls and stay at the
    // same address. Resetting it by assignment between runs respects that.
    AddAddonsAfterSaleCalls calls()
    {
        AddAddonsAfterSaleCalls c;
        c.openAddonsDialog = [this](QWidget*, OrderItem, bool insured, QString,
                                    QString storeUid) -> QCoro::Task<std::optional<OrderItemAddonsChoice>> {
            asked << QStringLiteral("dialog insured=%1 store=%2").arg(insured).arg(storeUid);
            co_return OrderItemAddonsChoice{QVariant(QStringLiteral("insurance")), choiceEmpty};
        };
        c.prepareSaleForNewOrder = [this](QWidget*, QString text) -> QCoro::Task<bool> {
            asked << QStringLiteral("prepare: ") + text;
            co_return parkAccepted;
        };
        // Reading the sale leaves no entry in the log, and neither does isOrderOpenInSale, so log
        // lengths count just the other steps.
        c.saleOrder = [this] { return inSale; };
        c.createOrderForAddons = [this](Order order) -> QCoro::Task<Order> {
            asked << QStringLiteral("create for ") + order.orderNumber;
            if (createFails)
                throw std::runtime_error("The order could not be created");
            Order created;
            created.orderUid = QStringLiteral("addon-order");
            co_return created;
        };
        c.openOrder = [this](QWidget*, Order order, bool skip) -> QCoro::Task<void> {
            asked << QStringLiteral("open ") + order.orderUid;
            skippedPassword = skip;
            // From here isOrderOpenInSale answers true for the new order's uid, as it would for a
            // sale that took the order.
            inSale = order;
            co_return;
        };
        c.isOrderOpenInSale = [this](const QString& uid) { return inSale && inSale->orderUid == uid; };
        c.addSelectedAddons = [this](QWidget*, OrderItemAddonsChoice, OrderItem, qint64 quantity) -> QCoro::Task<void> {
            asked << QStringLiteral("add");
            addedQuantity = quantity;
            co_return;
        };
        return c;
    }
};

class OrderLineActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-t");
        info.storeInfo.storeUid = QStringLiteral("store-t");
        test::runTask(context.device().setDeviceInfo(info));
        window.resize(800, 600);
        test::showActive(&window);
        GlobalBanner::init(&window);
        order.orderUid = QStringLiteral("settled-1");
        order.orderNumber = QStringLiteral("100050");
        order.settleState = OrderSettleStateENUM::complete;
        line.orderItemUid = QStringLiteral("line-1");
        line.quantityOrdered = 300;
        line.quantityCredited = 100;
    }
    // gtest destroys the fixture after TearDown, so the banner is reset while the window it was
    // given still exists.
    void TearDown() override { GlobalBanner::reset(); }
    void run() { test::runTask(onAddAddonsAfterSale(&window, recorder.calls(), {}, order, line)); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    test::TestDeviceContext context;
    QWidget window;
    Order order;
    OrderItem line;
    AddonCallsRecorder recorder;
};

TEST_F(OrderLineActionsTest, DecliningToParkDoesNothing)
{
    recorder.parkAccepted = false;
    run();
    // The exact list proves that nothing was created, opened or added. A false bool is written as
    // 0.
    EXPECT_EQ(recorder.asked,
              (QStringList{"dialog insured=0 store=store-t",
                           "prepare: Park or delete the open order before selling add-ons"}));
}

TEST_F(OrderLineActionsTest, ChoosingNothingDoesNothing)
{
    recorder.choiceEmpty = true;
    run();
    EXPECT_EQ(recorder.asked.size(), 1);
}

TEST_F(OrderLineActionsTest, AnUnsettledOrderStillInTheSaleStops)
{
    Order open;
    open.orderUid = QStringLiteral("busy");
    open.settleState = OrderSettleStateENUM::notStarted;
    recorder.inSale = open;
    run();
    // Two entries, the dialog and the preparation: parking was accepted, yet the unsettled order
    // left in the sale still ends the flow before an order is created.
    EXPECT_EQ(recorder.asked.size(), 2);
    EXPECT_EQ(bannerText(), QStringLiteral("Park or delete the open order before selling add-ons"));
}

TEST_F(OrderLineActionsTest, AddsWholeUncreditedPiecesThroughThePasswordGate)
{
    struct Case {
        qint64 ordered;
        qint64 credited;
        qint64 added;
    };
    // Quantities are in hundredths and the uncredited rest is cut to whole pieces: 300 - 100 = 200
    // gives 2, and 250 - 100 = 150 gives 1.
    for (const Case c : {Case{300, 100, 2}, Case{250, 100, 1}}) {
        // The first pass leaves the new order in inSale; the reset empties that along with the
        // log.
        recorder = {};
        line.quantityOrdered = c.ordered;
        line.quantityCredited = c.credited;
        run();
        EXPECT_EQ(recorder.asked.last(), QStringLiteral("add"));
        EXPECT_EQ(recorder.addedQuantity, c.added);
        EXPECT_EQ(recorder.skippedPassword, false) << "the new order is opened through the password gate";
    }
}

TEST_F(OrderLineActionsTest, AFailedCreateShowsItsTextAndOpensNothing)
{
    recorder.createFails = true;
    run();
    // skippedPassword is set only by the openOrder fake, so an empty value shows that it did not
    // run.
    EXPECT_FALSE(recorder.skippedPassword.has_value());
    EXPECT_FALSE(bannerText().isEmpty());
}

} // namespace
