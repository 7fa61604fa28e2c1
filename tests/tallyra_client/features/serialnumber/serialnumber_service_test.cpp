/*
 * Puts serial number requests to an input service and answers them through dialogs, then checks
 * how the availability call words a refusal. A probe starts a request and keeps its result. The
 * handler picks the request up on a later turn of the event loop and opens a dialog on the
 * fixture's window, where typed keys answer it. Tests with a dialog therefore show the handler
 * first, ask, pump events, and then type. The availability tests leave the service aside and play
 * the backend by answering the held client call themselves.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <stdexcept>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"
#include "features/serialnumber/serialnumber_availability.h"
#include "features/serialnumber/serialnumber_input_handler.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "serial_test_support.h"
#include "support/run_task.h"

using namespace tallyra;
using test::runTask;

namespace {

// Quantities count 100 to the piece: 100 asks for one serial number, 200 for two, and nullopt
// leaves the number open.
SerialnumberItem serialRequestItem(const QString& product, std::optional<qint64> expected, bool skip = true)
{
    SerialnumberItem item;
    item.uid = QStringLiteral("line-") + product;
    item.productUid = product;
    item.productName = QStringLiteral("Bike ") + product;
    item.storeUid = QStringLiteral("store-s");
    item.warehouseUid = QStringLiteral("wh-1");
    item.expectedQuantity = expected;
    item.skipAvailabilityCheck = skip;
    return item;
}

// A request in flight, with its answer once it has one.
struct SerialRequestProbe {
    // Empty until the request is answered, so has_value() is the tests' sign that the service has
    // let go of it.
    std::optional<SerialnumberInputResult> result;
    // The coroutine writes through this and holds the service by reference, so both must live
    // until the answer comes. The item is taken by value and lives in the coroutine's own frame.
    QCoro::Task<void> run(SerialnumberInputService& service, SerialnumberItem item)
    {
        auto asked = service.requestInput(std::move(item));
        result = co_await std::move(asked);
    }
};

// Makes the service under test the one registered in AppRoot. The handler is left to each test,
// because some behaviour depends on there being none.
class SerialServiceTest : public test::SerialWindowTest {
protected:
    void SetUp() override
    {
        SerialWindowTest::SetUp();
        AppRoot::self().replace<SerialnumberInputService>(&service);
    }
    void TearDown() override
    {
        // The handler was built on the base fixture's window and warehouses, so it goes before the
        // base takes its own things down.
        handler.reset();
        SerialWindowTest::TearDown();
        // The service is a member and dies with the fixture. Clearing the entry keeps AppRoot from
        // holding a pointer to it in the next test.
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
    }
    // Call this before asking: a request made with no handler is completed as invalid within the
    // call.
    void showHandler()
    {
        handler = std::make_unique<SerialnumberInputHandler>(new QWidget, warehouses, &window);
        handler->show();
    }

    SerialnumberInputService service;
    std::unique_ptr<SerialnumberInputHandler> handler;
};

TEST(SerialnumberItemRules, SingleExpectedAndValidResults)
{
    struct Case {
        std::optional<qint64> expected;
        QStringList given;
        bool single;
        bool valid;
    };
    // 150 rounds to no whole piece: it is not a single request, yet one serial number satisfies
    // it. 200 with just A1 is one short. With no expected quantity three serial numbers pass, but
    // an empty list does not.
    const Case cases[] = {
        {100, {"A1"}, true, true},        {100, {}, true, false},      {150, {"A1"}, false, true},
        {200, {"A1", "A2"}, false, true}, {200, {"A1"}, false, false}, {std::nullopt, {"A", "B", "C"}, false, true},
        {std::nullopt, {}, false, false},
    };
    for (const Case& c : cases) {
        SerialnumberItem item = serialRequestItem("p", c.expected).copyWith(c.given);
        // The -1 in the failure text stands for a case without an expected quantity.
        EXPECT_EQ(item.isSingleSerialnumberExpected(), c.single) << c.expected.value_or(-1);
        EXPECT_EQ(SerialnumberInputResult{item}.isValid(), c.valid) << c.expected.value_or(-1) << " " << c.given.size();
    }
    SerialnumberItem item = serialRequestItem("p", 100);
    item.serialnumbersToCompareWith = {"SOLD-1", "SOLD-2"};
    // The single dialog compares with one serial number, so the first of the two in the list is
    // taken.
    EXPECT_EQ(item.toSingleSerialnumberInputArgs().serialnumberToCompareWith, "SOLD-1");
    EXPECT_EQ(item.copyWith({"X"}).warehouseUid, "wh-1") << "no warehouse given keeps it";
    EXPECT_EQ(item.copyWith({"X"}, QString("wh-9")).warehouseUid, "wh-9");
}

TEST_F(SerialServiceTest, ARequestWithoutAHandlerCompletesAtOnceAndInvalid)
{
    SerialRequestProbe probe;
    auto running = probe.run(service, serialRequestItem("p1", 100));
    // No events are pumped before this check, so the answer has to come inside the call itself and
    // not on a later turn of the event loop.
    ASSERT_TRUE(probe.result.has_value()) << "nobody could answer it";
    EXPECT_FALSE(probe.result->isValid());
    EXPECT_FALSE(service.hasPendingRequest());
}

TEST_F(SerialServiceTest, AReplacedRequestIsAnsweredEmptyAndItsLateAnswerIsDropped)
{
    showHandler();
    QList<SerialnumberRequest> seen;
    QObject::connect(&service, &SerialnumberInputService::inputRequested, &window, [&](const auto& r) { seen << r; });
    SerialRequestProbe first, second;
    auto a = first.run(service, serialRequestItem("p1", 100));
    // Both requests are made before the event loop turns. The second replaces the first while the
    // signal for it is still outstanding, which is why the handlers see one request and not two.
    auto b = second.run(service, serialRequestItem("p2", 100));
    test::pumpEvents(30);
    ASSERT_TRUE(first.result.has_value()) << "the newer request replaced it";
    EXPECT_TRUE(first.result->serialnumbers().isEmpty());
    EXPECT_FALSE(second.result.has_value());
    ASSERT_EQ(seen.size(), 1) << "the replaced request never reached the handlers";
    EXPECT_EQ(seen[0].item.productUid, "p2");
    // An answer meant for the first request does not complete the second.
    EXPECT_FALSE(
        service.provideResult(seen[0].id - 1, SerialnumberInputResult{serialRequestItem("p1", 100).copyWith({"OLD"})}));
    // The id just below the pending one plays the older request. Refusing its answer must leave
    // the newer request open, still waiting for the keys typed next.
    EXPECT_TRUE(service.isPending(seen[0].id));
    test::typeText("NEW7");
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return second.result.has_value(); });
    ASSERT_TRUE(second.result.has_value());
    EXPECT_EQ(second.result->serialnumbers(), QStringList{"NEW7"});
}

TEST_F(SerialServiceTest, TheDialogOfAReplacedRequestDoesNotAnswerTheNewerOne)
{
    showHandler();
    SerialRequestProbe first, second;
    auto a = first.run(service, serialRequestItem("p1", 100));
    // Pumping here, between the two requests, lets the first dialog open. That is the difference
    // from the test above, where the first request never got one.
    test::pumpEvents(30);
    ASSERT_EQ(layerCount(), 1);
    // Kept now, because top() gives the newer dialog once the second request has opened its own.
    DialogLayer* firstDialog = top();
    auto b = second.run(service, serialRequestItem("p2", 100));
    test::pumpEvents(30);
    ASSERT_EQ(layerCount(), 2) << "the newer request has a dialog of its own";
    EXPECT_TRUE(first.result.has_value());
    // The older dialog is answered with p1's serial number: it must not reach p2's request.
    auto* oldField = firstDialog->findChild<GlobalTextFieldWidget*>("serialnumberField");
    // Typed keys would go to the newer dialog, so the older one is filled and confirmed through
    // its widgets.
    oldField->setText("P1-SERIAL");
    firstDialog->dialog()->findChild<GlobalButton*>("serialnumberConfirm")->click();
    test::pumpEvents(30);
    // The older dialog still closes on confirm, although its answer is dropped, and p2's dialog
    // stays.
    EXPECT_EQ(layerCount(), 1);
    EXPECT_FALSE(second.result.has_value());
    test::typeText("P2-SERIAL");
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return second.result.has_value(); });
    ASSERT_TRUE(second.result.has_value());
    EXPECT_EQ(second.result->serialnumbers(), QStringList{"P2-SERIAL"});
    EXPECT_EQ(second.result->item.productUid, "p2");
}

TEST_F(SerialServiceTest, TheExpectedQuantityPicksTheDialog)
{
    showHandler();
    struct Case {
        std::optional<qint64> expected;
        const char* dialog;
    };
    // Exactly 100 gives the single dialog. More than that, a part quantity or no quantity at all
    // gives the one for several serial numbers.
    const Case cases[] = {{100, "serialnumberInputDialog"},
                          {150, "multiSerialnumberInputDialog"},
                          {200, "multiSerialnumberInputDialog"},
                          {std::nullopt, "multiSerialnumberInputDialog"}};
    for (const Case& c : cases) {
        SerialRequestProbe probe;
        auto running = probe.run(service, serialRequestItem("p", c.expected));
        test::pumpEvents(30);
        EXPECT_EQ(topDialogName(), c.dialog) << c.expected.value_or(-1);
        test::tap(Qt::Key_Escape);
        test::pumpUntil([&] { return probe.result.has_value(); });
        // The probe and its task are locals of this round, so a request left unanswered must not
        // run on into the next.
        ASSERT_TRUE(probe.result.has_value());
        EXPECT_FALSE(probe.result->isValid()) << "a dismissed dialog gives what the request had";
    }
}

TEST_F(SerialServiceTest, EqualItemsInARowEachOpenADialog)
{
    showHandler();
    for (const char* serial : {"EQ1", "EQ2"}) {
        SerialRequestProbe probe;
        // The item is the same in both rounds. A handler that told requests apart by their item,
        // not by the request, would open nothing the second time.
        auto running = probe.run(service, serialRequestItem("same", 100));
        test::pumpEvents(30);
        ASSERT_EQ(layerCount(), 1) << serial;
        test::typeText(serial);
        test::tap(Qt::Key_Return);
        test::pumpUntil([&] { return probe.result.has_value(); });
        ASSERT_TRUE(probe.result.has_value());
        EXPECT_EQ(probe.result->serialnumbers(), QStringList{serial});
        EXPECT_TRUE(probe.result->isValid());
    }
}

TEST_F(SerialServiceTest, AHandlerThatGoesAwayBeforeTheRequestReachesItLeavesNothingPending)
{
    showHandler();
    SerialRequestProbe probe;
    auto running = probe.run(service, serialRequestItem("p", 100));
    // The request was accepted because a handler existed, but no event has run yet to deliver it.
    // Removing the handler in that gap must still complete the request, or its caller would wait
    // for good.
    handler.reset();
    test::pumpEvents(30);
    ASSERT_TRUE(probe.result.has_value());
    EXPECT_FALSE(probe.result->isValid());
    EXPECT_EQ(layerCount(), 0);
}

class SerialAvailabilityTest : public test::SerialWindowTest {};

TEST_F(SerialAvailabilityTest, RefusalsReadByDirectionAndOthersInTheBackendsWords)
{
    struct Case {
        AvailabilityTypeENUM type;
        const char* code;
        const char* text;
    };
    // For the two stock codes the direction alone decides the text: receiving reads as already in
    // stock, delivering as not in this warehouse. Another code keeps the backend's message.
    const Case cases[] = {
        {AvailabilityTypeENUM::receive, "ErrWarehouseProductSerialExists", "The serial number is already in stock"},
        {AvailabilityTypeENUM::receive, "ErrWarehouseProductSerialNotFound", "The serial number is already in stock"},
        {AvailabilityTypeENUM::deliver, "ErrWarehouseProductSerialExists",
         "The serial number does not exist in this warehouse"},
        {AvailabilityTypeENUM::deliver, "ErrWarehouseProductSerialNotFound",
         "The serial number does not exist in this warehouse"},
        {AvailabilityTypeENUM::deliver, "ErrSomethingElse", "refused ErrSomethingElse"},
    };
    for (const Case& c : cases) {
        // The outer optional says whether the call has finished, the inner one whether it gave a
        // refusal text.
        std::optional<std::optional<QString>> out;
        // The coroutine reaches its captures through this lambda object, so the lambda has to stay
        // alive until the task is done.
        auto body = [&]() -> QCoro::Task<void> {
            auto asked =
                serialnumberAvailabilityRefusal(c.type, "prod-1", "SN 1/2+3", std::nullopt, warehouses, "wh-2");
            out = co_await std::move(asked);
        };
        auto running = body();
        test::pumpUntil([&] { return !client->held.isEmpty(); });
        ASSERT_EQ(client->held.size(), 1);
        // The space becomes %20, the slash %2F and the plus %2B. A bare slash would split the
        // serial number into two path segments.
        EXPECT_EQ(client->encodedPath(0),
                  "/tenants/tenant-s/stores/store-s/warehouses/wh-2/stock/prod-1/serialnumbers/SN%201%2F2%2B3")
            << "the device's tenant and store; the serial number is one segment";
        EXPECT_EQ(client->query(0),
                  c.type == AvailabilityTypeENUM::receive ? "availabilityType=RECEIVE" : "availabilityType=DELIVER");
        client->refuse(0, c.code);
        test::pumpUntil([&] { return out.has_value(); });
        ASSERT_TRUE(out && *out) << c.code;
        EXPECT_EQ(**out, c.text) << c.code;
        // Emptied so that index 0 is the next round's request.
        client->held.clear();
    }
    // Accepted: no text. A failure that is no refusal: its user text.
    std::optional<std::optional<QString>> accepted;
    auto body = [&]() -> QCoro::Task<void> {
        auto asked = serialnumberAvailabilityRefusal(AvailabilityTypeENUM::deliver, "prod-1", "SN1", QString("store-o"),
                                                     warehouses, "wh-2");
        accepted = co_await std::move(asked);
    };
    auto running = test::start(body());
    test::pumpUntil([&] { return !client->held.isEmpty(); });
    EXPECT_TRUE(client->encodedPath(0).contains("/stores/store-o/")) << "a given store wins";
    client->answer(0, 200);
    test::pumpUntil([&] { return accepted.has_value(); });
    ASSERT_TRUE(accepted.has_value());
    EXPECT_FALSE(accepted->has_value());
    // The runtime_error is no refusal from the backend, so a handler that does nothing takes the
    // report meanwhile. The empty one set afterwards keeps it from staying on for later tests.
    setUnexpectedErrorHandler([](std::exception_ptr, const QString&) {});
    EXPECT_EQ(availabilityErrorText(std::make_exception_ptr(std::runtime_error("boom")), AvailabilityTypeENUM::receive),
              "Something went wrong");
    setUnexpectedErrorHandler({});
}

TEST_F(SerialAvailabilityTest, AMissingWarehouseIsRefusedWithoutACall)
{
    std::optional<std::optional<QString>> out;
    auto body = [&]() -> QCoro::Task<void> {
        auto asked = serialnumberAvailabilityRefusal(AvailabilityTypeENUM::deliver, "prod-1", "SN1", std::nullopt,
                                                     warehouses, QString());
        out = co_await std::move(asked);
    };
    auto running = test::start(body());
    // Nothing is pumped and no client answer is given: the null warehouse is refused before the
    // first wait.
    ASSERT_TRUE(out && *out);
    EXPECT_EQ(**out, "Select a warehouse before entering a serial number");
    EXPECT_TRUE(client->held.isEmpty());
}

TEST(SerialnumberUnavailable, TrimmedAndLowerCased)
{
    // Both sides are trimmed and lower-cased, then compared whole: "ab-120" does not match
    // "ab-12", and an empty list matches nothing.
    EXPECT_TRUE(serialnumberIsUnavailable("  AB-12 ", {"x", "ab-12"}));
    EXPECT_TRUE(serialnumberIsUnavailable("ab-12", {" AB-12\t"}));
    EXPECT_FALSE(serialnumberIsUnavailable("ab-120", {"ab-12"}));
    EXPECT_FALSE(serialnumberIsUnavailable("ab", {}));
}

} // namespace
