/*
 * Exercises the form that adds units of a product to a service case, from typed serials to the
 * drafts handed to a unit sender. The fixture replaces that sender with a lambda that records
 * drafts and replays scripted answers, while warehouse reads go to a recording client, so a test
 * can tell stock checks and writes apart. Submitting checks first: a missing warehouse or a
 * refused serial ends it before a draft is made. Units are then sent in order until one is refused
 * or the run is stopped.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/time/clock.h"
#include "service/service_order_case/parts/service_order_case_part_add_cubit.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_part_add_cubit_tests {

// The product in the path is p-battery, the uid that made() puts in the setup; a scripted answer
// is met only while the two agree.
QString serialPath(const QString& warehouseUid, const QString& serial)
{
    return QStringLiteral("/tenants/tenant-1/stores/store-1/warehouses/%1/stock/p-battery/serialnumbers/%2")
        .arg(warehouseUid, serial);
}

api::Json addFixture(const char* key) { return test::loadWireFixture("service_order_case", "case_parts.json").at(key); }

class ServiceOrderCasePartAddCubitTest : public ::testing::Test {
protected:
    // answers: what the unit sender answers for each draft in turn (added when it runs out).
    std::shared_ptr<ServiceOrderCasePartAddCubit> made(ServiceOrderCasePartAddSetup setup)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        // Overwrites whatever the test's setup held, so a test decides only the remaining fields.
        setup.productUid = QStringLiteral("p-battery");
        setup.storeUid = QStringLiteral("store-1");
        // The sender lambda captures the fixture, so the cubit must not outlive the test. Cubits
        // made in one test share drafts, answers and client.
        return std::make_shared<ServiceOrderCasePartAddCubit>(
            WarehouseRepository(test::coreApiOver(client)), user, setup,
            [this](ServiceOrderPartDraft draft) -> QCoro::Task<ServiceOrderPartUnitResult> {
                drafts.append(draft);
                if (answers.isEmpty())
                    co_return ServiceOrderPartUnitAdded{};
                co_return answers.takeFirst();
            });
    }
    static ServiceOrderCasePartAddSetup stock(QString warehouseUid = QStringLiteral("wh-1"))
    {
        ServiceOrderCasePartAddSetup s;
        // The stock check is not switched on here; tests that need it set checksSerialsInWarehouse
        // themselves.
        s.isStockProduct = true;
        s.initialWarehouseUid = warehouseUid;
        return s;
    }
    static void typeSerials(ServiceOrderCasePartAddCubit& cubit, const QStringList& serials)
    {
        // The count goes first because serials are typed in by unit index, and the units have to
        // exist by then.
        cubit.onUnitCountChanged(int(serials.size()));
        for (int i = 0; i < serials.size(); ++i)
            cubit.onSerialNumberChanged(i, serials.at(i));
    }

    ScopedVirtualClock clock;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QList<ServiceOrderPartDraft> drafts;
    QList<ServiceOrderPartUnitResult> answers;
};

} // namespace service_order_case_part_add_cubit_tests

using namespace service_order_case_part_add_cubit_tests;

TEST_F(ServiceOrderCasePartAddCubitTest, TheUnitCountIsHeldBetweenOneAndTwentyAndKeepsWhatWasTyped)
{
    auto cubit = made(stock());
    cubit->onUnitCountChanged(3);
    cubit->onSerialNumberChanged(0, QStringLiteral("A-1"));
    cubit->onRemovedSerialNumberChanged(1, QStringLiteral("OLD-2"));
    struct Step {
        int count;
        int units;
    };
    // One cubit goes through all the steps: 25 is cut to 20, 0 and -2 leave the 20 standing
    // instead of dropping to 1, and 2 and 4 are taken as given.
    const Step steps[] = {{25, 20}, {0, 20}, {-2, 20}, {2, 2}, {4, 4}};
    for (const Step& s : steps) {
        cubit->onUnitCountChanged(s.count);
        EXPECT_EQ(cubit->state().units.size(), s.units) << s.count;
    }
    // Units 0 and 1 keep their text through growing to 20, shrinking to 2 and growing to 4.
    EXPECT_EQ(cubit->state().units.at(0).serialNumber, "A-1");
    EXPECT_EQ(cubit->state().units.at(1).removedSerialNumber, "OLD-2");
    EXPECT_TRUE(cubit->state().units.at(2).serialNumber.isEmpty());
    EXPECT_TRUE(cubit->state().units.at(3).serialNumber.isEmpty());
}

TEST_F(ServiceOrderCasePartAddCubitTest, SerialsAreRefusedAsDuplicatesBeforeAnyCall)
{
    struct Case {
        const char* name;
        QStringList serials;
        // One flag per typed serial, in the same order.
        QList<bool> refused;
    };
    // Comparison ignores case and surrounding blanks. Of two equal typed serials the later is
    // refused, so ab-100 passes and AB-100 does not. A serial already on the case refuses the unit
    // repeating it, even the first.
    const Case cases[] = {
        {"differing in case", {"ab-100", "AB-100"}, {false, true}},
        {"differing in blanks", {" AB-100", "AB-100  "}, {false, true}},
        {"already on the case", {"dsp12-0001 ", "NEW-1"}, {true, false}},
        {"all different", {"X-1", "X-2"}, {false, false}},
    };
    for (const Case& c : cases) {
        ServiceOrderCasePartAddSetup setup = stock();
        setup.caseSerials = {QStringLiteral("DSP12-0001")};
        auto cubit = made(setup);
        // The list belongs to the fixture and would still hold the drafts of the previous case.
        drafts.clear();
        typeSerials(*cubit, c.serials);
        test::runTask(cubit->onSubmitted(true, QString()));
        const bool anyRefused = c.refused.contains(true);
        for (int i = 0; i < c.refused.size(); ++i)
            EXPECT_EQ(cubit->state().units.at(i).serialRefusal.has_value(), c.refused.at(i)) << c.name << i;
        // One refused serial holds back the whole submit, including units whose own serial was
        // accepted.
        EXPECT_EQ(drafts.size(), anyRefused ? 0 : c.serials.size()) << c.name;
        // Empty even when the serials are accepted: the stock check is off and units leave through
        // the sender lambda, not the client.
        EXPECT_TRUE(client->sent.isEmpty()) << c.name;
        EXPECT_EQ(cubit->state().submit.isIdle(), anyRefused) << c.name;
    }
    // The refusal names the duplicate.
    auto cubit = made(stock());
    typeSerials(*cubit, {"S-1", "s-1"});
    test::runTask(cubit->onSubmitted(true, QString()));
    EXPECT_EQ(cubit->state().units.at(1).serialRefusal.value_or(QString()), "The serial number is already in use");
}

TEST_F(ServiceOrderCasePartAddCubitTest, TheThirdOfFourRefusedKeepsTheFirstTwoAndTheNextSubmitStartsAtTheThird)
{
    auto cubit = made(stock());
    typeSerials(*cubit, {"S-1", "S-2", "S-3", "S-4"});
    // Three answers are enough for four units, because the refusal ends the run before S-4 is
    // sent.
    answers = {ServiceOrderPartUnitAdded{}, ServiceOrderPartUnitAdded{},
               ServiceOrderPartUnitRefused{QStringLiteral("The warehouse is closed")}};
    test::runTask(cubit->onSubmitted(true, QStringLiteral("REF-9")));
    const auto& units = cubit->state().units;
    EXPECT_TRUE(units.at(0).isAdded);
    EXPECT_TRUE(units.at(1).isAdded);
    EXPECT_FALSE(units.at(2).isAdded);
    EXPECT_EQ(units.at(2).writeRefusal.value_or(QString()), "The warehouse is closed");
    EXPECT_FALSE(units.at(3).isAdded);
    EXPECT_EQ(drafts.size(), 3);
    EXPECT_TRUE(cubit->state().submit.isError());
    EXPECT_EQ(cubit->state().firstRefusedUnitIndex(), 2);
    // Each draft is one unit of the warehouse with its serial and the reference.
    EXPECT_EQ(drafts.at(1).serialNumber, "S-2");
    EXPECT_EQ(drafts.at(1).warehouseUid, "wh-1");
    EXPECT_EQ(drafts.at(1).orderItemReferenceValue, "REF-9");

    // Once a unit is added the source and the count are fixed.
    cubit->onUnitCountChanged(1);
    cubit->onFromSupplierChosen();
    // Had the count of 1 been taken, S-3 and S-4 would be gone before the retry.
    EXPECT_EQ(cubit->state().units.size(), 4);
    EXPECT_FALSE(cubit->state().isFromSupplier);

    drafts.clear();
    // The scripted answers are used up, so both remaining units get the default answer, added. S-1
    // and S-2 are skipped as already added; sending them again would add them twice.
    test::runTask(cubit->onSubmitted(true, QStringLiteral("REF-9")));
    ASSERT_EQ(drafts.size(), 2);
    EXPECT_EQ(drafts.at(0).serialNumber, "S-3");
    EXPECT_EQ(drafts.at(1).serialNumber, "S-4");
    EXPECT_TRUE(cubit->state().submit.isComplete());
    EXPECT_TRUE(cubit->state().isDone());
}

TEST_F(ServiceOrderCasePartAddCubitTest, AStockLineNeedsAWarehouseOrTheSupplierAndASupplierLineSkipsTheStockCheck)
{
    ServiceOrderCasePartAddSetup setup = stock(QString());
    // Switched on so that the empty request list at the end proves the supplier choice skips the
    // check, not that the check was off.
    setup.checksSerialsInWarehouse = true;
    auto cubit = made(setup);
    typeSerials(*cubit, {"PP-1"});
    test::runTask(cubit->onSubmitted(true, QString()));
    EXPECT_TRUE(cubit->state().isWarehouseMissing);
    EXPECT_TRUE(drafts.isEmpty());

    cubit->onFromSupplierChosen();
    // Choosing the supplier clears the flag at once, without another submit.
    EXPECT_FALSE(cubit->state().isWarehouseMissing);
    test::runTask(cubit->onSubmitted(true, QString()));
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_TRUE(drafts.at(0).fromSupplier);
    EXPECT_TRUE(drafts.at(0).warehouseUid.isEmpty());
    EXPECT_FALSE(drafts.at(0).price.has_value());
    // Not tested against the stock.
    EXPECT_TRUE(client->sent.isEmpty());
    // Neither warehouse nor price goes out for it.
    const ServiceOrderItemCreate create = drafts.at(0).withPrice(500).toCreate(QStringLiteral("uid-1"));
    // The price of 500 set on the supplier draft is dropped when the request is built.
    EXPECT_FALSE(create.warehouseUid.has_value());
    EXPECT_FALSE(create.price.has_value());
}

TEST_F(ServiceOrderCasePartAddCubitTest, SerialsReceivedIntoStockMustBeInTheChosenWarehouse)
{
    ServiceOrderCasePartAddSetup setup = stock(QStringLiteral("wh-1"));
    setup.checksSerialsInWarehouse = true;
    auto cubit = made(setup);
    typeSerials(*cubit, {"PP-1", "PP-2"});
    // An empty body with status 200 is enough for the serial to count as found.
    client->script("GET", serialPath("wh-1", "PP-1"), 200, QByteArray());
    client->script("GET", serialPath("wh-1", "PP-2"), 404,
                   QByteArray::fromStdString(addFixture("serialNotFound").dump()));
    test::runTask(cubit->onSubmitted(true, QString()));
    EXPECT_FALSE(cubit->state().units.at(0).serialRefusal.has_value());
    EXPECT_EQ(cubit->state().units.at(1).serialRefusal.value_or(QString()),
              "The serial number does not exist in this warehouse");
    // PP-1 passed, yet it is held back too: the stock check is finished before the first unit is
    // written.
    EXPECT_TRUE(drafts.isEmpty());
    EXPECT_TRUE(cubit->state().submit.isIdle());
}

TEST_F(ServiceOrderCasePartAddCubitTest, ADismissedPriceQuestionStopsWithoutTryingTheRest)
{
    auto cubit = made(stock());
    typeSerials(*cubit, {"S-1", "S-2", "S-3"});
    // A stop is not a refusal: the submit returns to idle instead of an error, S-1 stays added and
    // S-3 is not tried.
    answers = {ServiceOrderPartUnitAdded{}, ServiceOrderPartUnitStopped{}};
    test::runTask(cubit->onSubmitted(true, QString()));
    EXPECT_EQ(drafts.size(), 2);
    EXPECT_TRUE(cubit->state().submit.isIdle());
    EXPECT_TRUE(cubit->state().hasAddedUnits());
    EXPECT_FALSE(cubit->state().isDone());
}
