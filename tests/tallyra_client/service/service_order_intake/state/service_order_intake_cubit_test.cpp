/*
 * Runs the intake cubit against a recording HTTP client and checks the state it publishes while
 * replies arrive in order, late, failed or not at all. A test scripts replies by method and path,
 * builds a cubit over the shared client, starts a pick, and then reads the cubit's state and the
 * list of sent requests. Replies must be scripted before the step that asks for them, and replies
 * for the same path are used up in the order they were scripted. Held replies let a test act while
 * a read is still open, which is how overlapping picks and closing are covered.
 */
#include <gtest/gtest.h>

#include "core/state/spawn.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Coverage = ServiceOrderCoverageENUM;

namespace intake_cubit_tests {

// The paths below are built from this one, so it has to stay first: namespace-scope objects in one
// source file are initialised from top to bottom, and a path placed above it would join onto a
// string not yet constructed.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kTypes = kTenant + "/stores/store-1/serviceorders/types/";
const QString kInsurers = kTenant + "/serviceorders/insurancecompanies";
const QString kStoreSettings = kTenant + "/stores/store-1/serviceorders/settings";
// This path continues the one used for the open-case search. Requests are counted by comparing the
// whole path, so a counts request is not mistaken for a case search.
const QString kCounts = kTenant + "/serviceorders/search/counts";
const QString kPrinters = kTenant + "/printers";
const QString kCustomers = kTenant + "/customers/";
const QString kCaseSearch = kTenant + "/serviceorders/search";
const QString kAllTypes = kTenant + "/serviceorders/types";

// Picks one named reply out of the shared JSON fixture and turns it back into bytes for the
// client. The key has to exist there, because at() does not create missing entries.
QByteArray reads(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_intake", "intake_reads.json").at(key).dump());
}

// The name simply repeats the uid. The limit of two units is what makes three sale lines too many
// in the start test, so changing the default affects tests that leave the argument out.
ServiceType intakeCubitType(const char* uid, std::optional<qint64> maxUnits = 2)
{
    ServiceType type;
    type.serviceTypeUid = QString::fromLatin1(uid);
    type.name = type.serviceTypeUid;
    type.maxIntakeUnits = maxUnits;
    return type;
}

// Product and name are the same for each line, so tests tell lines apart by order, item, serial
// and customer. An empty serial or customer stands for a sale that brings none; the order number
// repeats the order uid.
ServiceIntakeSaleLine intakeCubitLine(const char* order, const char* item, const char* serial, const char* customer)
{
    ServiceIntakeSaleLine line;
    line.orderUid = QString::fromLatin1(order);
    line.orderNumber = line.orderUid;
    line.orderItemUid = QString::fromLatin1(item);
    line.productUid = QStringLiteral("p-phone");
    line.productName = QStringLiteral("Phone 15");
    line.serialnumber = QString::fromLatin1(serial);
    line.customerUid = QString::fromLatin1(customer);
    return line;
}

// Reaches the steps the registration run uses and sets states a run would leave.
class TestIntakeCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::checkOpenCases;
    using ServiceOrderIntakeCubit::refreshServiceType;
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    using ServiceOrderIntakeCubit::settleCoverage;
    // Replaces the whole state, not a part of it. Tests therefore start from a copy of the current
    // state and change a few fields, or else they would wipe what the earlier pick loaded.
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

// GoogleTest constructs a new fixture object for each test, so scripts, holds and sent requests do
// not leak from one test to the next. Within a test, cubits built here share one client.
class ServiceOrderIntakeCubitTest : public ::testing::Test {
protected:
    // Every read of a phone type answers from the fixture.
    void scriptType(const char* typeUid, const char* form)
    {
        client->script("GET", kTypes + typeUid + "/intakeform", 200, reads(form));
        client->script("GET", kTypes + typeUid + "/turnaround", 200, reads("turnaround"));
        client->script("GET", kInsurers, 200, reads("insurers"));
        client->script("GET", kStoreSettings, 200, reads("storeSettings"));
        // The counts path is scripted twice and the order matters: this first reply ends up as the
        // queue counts (7 and 12), the one at the end as the busy-day counts (3 and 5). Swapping
        // them would swap the two results.
        client->script("POST", kCounts, 200, reads("queueCounts"));
        // The slip's printers are asked first.
        client->script("GET", kPrinters, 200, reads("slipPrinters"));
        client->script("GET", kPrinters, 200, reads("labelPrinters"));
        client->script("POST", kCounts, 200, reads("busyCounts"));
    }

    // Tenant and store uids must match the path constants, or requests would miss their scripts.
    // The repositories are built over the same API object, so their traffic lands in the fixture's
    // client.
    std::shared_ptr<TestIntakeCubit> made(std::optional<ServiceOrderIntakeStart> start = std::nullopt)
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        ServiceOrderIntakeInputs inputs{user,
                                        ServiceRepository(api),
                                        CustomerRepository(api),
                                        ProductRepository(api),
                                        PrinterRepository(api),
                                        StoreRepository(api)};
        // A fixed zone keeps the expected ready time independent of the machine: 14:00 UTC on 30
        // December is 15:00 in Oslo, which is one hour ahead in winter.
        inputs.zone = QTimeZone("Europe/Oslo");
        inputs.start = std::move(start);
        return std::make_shared<TestIntakeCubit>(std::move(inputs));
    }

    // Compares the path without its query string. A request counts from the moment it is sent,
    // even while its reply is still held.
    qsizetype sentTo(const QString& method, const QString& path) const
    {
        return std::count_if(client->sent.begin(), client->sent.end(), [&](const RecordingClient::Sent& s) {
            return s.method == method && s.url.path() == path;
        });
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderIntakeCubitTest, APickReadsEverythingTheFormNeedsAndTypedAnswersWin)
{
    scriptType("type-phone", "formPhone");
    client->hold("GET", kTypes + "type-phone/intakeform");
    auto cubit = made();
    // The task is started without being waited for, because its form reply is held; running it to
    // its end here would never finish.
    spawn(cubit->onServiceTypePicked(intakeCubitType("type-phone")));
    ASSERT_TRUE(cubit->state().intakeForm.isInProgress());
    ASSERT_EQ(cubit->state().activeUnits().size(), 1);
    // The user answers the preselected question while the form is read.
    cubit->set(cubit->state().copyWith({.answers = ServiceIntakeAnswers{{"f-charger", {"yes", {}}}}}));
    client->release("GET", kTypes + "type-phone/intakeform");
    // The busy-day counts use the second reply on the counts path, so waiting for them also means
    // the queue counts were asked. Stopping at the completed form could check the remaining fields
    // too early.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().busyDayCounts.has_value(); }));

    const ServiceOrderIntakeState& s = cubit->state();
    EXPECT_TRUE(s.intakeForm.isComplete());
    EXPECT_EQ(s.answerOf("f-charger").value, "yes") << "a typed answer beats the preselected one";
    EXPECT_EQ(s.readyAtEstimateDay, QDate(2026, 12, 30));
    EXPECT_EQ(s.readyAtEstimateTimeText, "15:00") << "14:00 UTC in Oslo";
    // The prefilled choice is kept beside the current day and time. Here they are equal, since
    // nobody has changed the estimate yet.
    EXPECT_EQ(s.prefilledReadyAtEstimate, (ServiceIntakeReadyChoice{QDate(2026, 12, 30), "15:00"}));
    EXPECT_EQ(s.storeDueDayWarningCount, 4);
    EXPECT_EQ(s.queueCounts, (ServiceIntakeCounts{7, 12}));
    EXPECT_EQ(s.busyDayCounts, (ServiceIntakeCounts{3, 5}));
    // ASSERT stops the test where EXPECT would go on, which matters because the next line
    // dereferences the loaded data.
    ASSERT_TRUE(s.insuranceCompanies.isComplete());
    EXPECT_EQ(s.insuranceCompanies.data->size(), 1);
    const ServiceIntakePrintChoice slip = s.printChoiceOf(ServiceOrderPrintTypeENUM::intakeSlip);
    ASSERT_TRUE(slip.printers.isComplete());
    EXPECT_EQ(slip.printers.data->at(0).name, "back slip") << "sorted by lower-cased name";
    EXPECT_EQ(slip.printerUid, std::nullopt) << "two printers and no device printer: no guess";
    EXPECT_EQ(s.printChoiceOf(ServiceOrderPrintTypeENUM::label).printerUid, "pr-l");
    EXPECT_TRUE(s.serviceJobTypes.isError()) << "no options holder means no job types";
    EXPECT_TRUE(s.suggestedProducts.isComplete());
    // The suggestions count as complete without a product search having been sent, so completion
    // here does not imply a request.
    EXPECT_EQ(sentTo("POST", kTenant + "/stores/store-1/products/search"), 0);
    // Catches a read that was silently skipped: each scripted reply must have been used, including
    // both printer lists and both counts.
    EXPECT_EQ(client->unusedScripts(), 0);
}

// Form and turnaround both answer 500 while the store settings succeed. The error must stay on the
// form with some text, and no ready day may be made up, yet the warning count of 4 still arrives,
// so one failed read does not cancel the others.
TEST_F(ServiceOrderIntakeCubitTest, AFailedFormKeepsItsTextAndTheOtherReadsStillCount)
{
    client->script("GET", kTypes + "type-phone/intakeform", 500, R"({"message":"Form store down"})");
    client->script("GET", kTypes + "type-phone/turnaround", 500, "{}");
    client->script("GET", kStoreSettings, 200, reads("storeSettings"));
    auto cubit = made();
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone")));
    const ServiceOrderIntakeState& s = cubit->state();
    ASSERT_TRUE(s.intakeForm.isError());
    EXPECT_FALSE(s.intakeForm.error->isEmpty());
    EXPECT_EQ(s.readyAtEstimateDay, std::nullopt);
    EXPECT_EQ(s.storeDueDayWarningCount, 4);
    EXPECT_TRUE(s.answers.isEmpty());
}

TEST_F(ServiceOrderIntakeCubitTest, TypeAThenBDropsAsLateReadsAndAPayableOnlyTypeStartsFixed)
{
    // Holds one request only. Type B's form has its own path and goes straight through, which
    // makes A's reply the late one.
    client->holdNext("GET", kTypes + "type-a/intakeform");
    client->script("GET", kTypes + "type-a/intakeform", 200, reads("formBike"));
    client->script("GET", kTypes + "type-b/intakeform", 200, reads("formPhone"));
    auto cubit = made();
    spawn(cubit->onServiceTypePicked(intakeCubitType("type-a")));
    ServiceType payableOnly = intakeCubitType("type-b");
    // Four coverages are disabled, which leaves payable as the one the cubit can start with.
    payableOnly.disabledCoverages = {Coverage::consumerClaim, Coverage::warrantyClaim, Coverage::insuranceClaim,
                                     Coverage::serviceAgreement};
    spawn(cubit->onServiceTypePicked(payableOnly));
    // Checked before any events are pumped, so the starting coverage has to be set as part of the
    // pick itself and not once the form has loaded.
    EXPECT_EQ(cubit->state().coverage, Coverage::payable);
    EXPECT_EQ(cubit->state().screenCoverage, Coverage::payable);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().intakeForm.isComplete(); }));
    client->releaseOldest("GET", kTypes + "type-a/intakeform");
    // There is no condition to wait for when nothing should happen, so the loop runs for a fixed
    // time to give A's late form the chance to overwrite B's.
    test::pumpEvents(100);
    EXPECT_EQ(cubit->state().serviceType->serviceTypeUid, "type-b");
    EXPECT_EQ(cubit->state().intakeForm.data->form.serviceFormUid, "form-phone") << "A's form came too late";
}

// While a unit's outcome is unknown, a refreshed list of disabled coverages must be remembered but
// not applied. The test compares the entire state before and after the refresh, then lifts the
// lock and expects the list to take effect without a second read.
TEST_F(ServiceOrderIntakeCubitTest, ARefreshedCoverageListWaitsWhileAUnitIsUnknown)
{
    auto cubit = made();
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone")));
    ServiceOrderIntakeState unknown = cubit->state();
    // Index 0 is valid because picking a type leaves one active unit.
    unknown.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::unknown;
    cubit->set(unknown);
    client->script("GET", kAllTypes, 200,
                   R"({"items":[{"serviceTypeUid":"type-phone","tenantUid":"tenant-1","name":"Phones",
        "deprecated":false,"additionalTermsText":"","iconKey":"phone","showsDiagnosisAndResolution":false,
        "disabledCoverages":["CONSUMER_CLAIM","WARRANTY_CLAIM","INSURANCE_CLAIM","SERVICE_AGREEMENT"]}],
        "paging":{"pageNumber":1,"pageSize":50,"totalCount":1}})");
    test::runTask(cubit->refreshServiceType(intakeCubitType("type-phone")));
    EXPECT_EQ(cubit->state(), unknown) << "nothing changes while a unit is unknown";

    // This is a copy of the locked state with just the outcome changed, and it replaces the
    // published state. The waiting list still survives, so the cubit must keep it outside the
    // state.
    ServiceOrderIntakeState released = unknown;
    released.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::pending;
    cubit->set(released);
    cubit->settleCoverage();
    EXPECT_EQ(cubit->state().coverage, Coverage::payable) << "the waiting list is taken once the lock is gone";
    EXPECT_EQ(cubit->state().screenCoverage, Coverage::payable);
    EXPECT_EQ(cubit->state().offeredCoverages(), QList<Coverage>{Coverage::payable});
}

// The same start is run against two limits. Three lines over a limit of two raise the pick round
// from 0 to 1 and attach nothing, though the customer is still loaded; with a limit of three the
// quantity becomes 3 and the round stays 0.
TEST_F(ServiceOrderIntakeCubitTest, ThreeStartLinesOverALimitOfTwoAskForAPick)
{
    scriptType("type-phone", "formPhone");
    client->script("GET", kCustomers + "cust-x", 200, reads("customerX"));
    ServiceOrderIntakeStart start;
    start.saleNumber = QStringLiteral("o-1");
    start.saleLines = {intakeCubitLine("o-1", "i-1", "SN-1", "cust-x"), intakeCubitLine("o-1", "i-2", "SN-2", "cust-x"),
                       intakeCubitLine("o-1", "i-3", "SN-3", "cust-x")};
    start.customerUid = QStringLiteral("cust-x");
    start.attachesAll = true;
    auto cubit = made(start);
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone", 2)));
    EXPECT_EQ(cubit->state().startPickRound, 1);
    EXPECT_FALSE(cubit->state().attachedSale) << "no line is attached by itself";
    ASSERT_TRUE(cubit->state().customer);
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-x");

    // With a limit of three the same start attaches every line.
    scriptType("type-phone", "formPhone");
    client->script("GET", kCustomers + "cust-x", 200, reads("customerX"));
    auto roomy = made(start);
    test::runTask(roomy->onServiceTypePicked(intakeCubitType("type-phone", 3)));
    EXPECT_EQ(roomy->state().startPickRound, 0);
    EXPECT_EQ(roomy->state().batch.quantity, 3);
    // With several lines attached, the form's serial comes from the first of them. The product
    // answer stores the uid, while the readable name is kept separately in the displays.
    EXPECT_EQ(roomy->state().answerOf("f-serial").value, "SN-1");
    EXPECT_EQ(roomy->state().answerOf("f-product").value, "p-phone");
    EXPECT_EQ(roomy->state().displays.value("f-product"), "Phone 15");
}

// Follows the customer through a chain of sales: X, then Y held back, then X again, then Y for
// real. Just the last step may replace the customer and clear what was filled in for the previous
// one.
TEST_F(ServiceOrderIntakeCubitTest, SaleAThenBTakesBsCustomerAndAChangeEmptiesTheOldEmail)
{
    scriptType("type-phone", "formPhone");
    auto cubit = made();
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone")));

    client->script("GET", kCustomers + "cust-x", 200, reads("customerX"));
    test::runTask(cubit->onSaleLinesPicked({intakeCubitLine("o-1", "i-1", "SN-1", "cust-x")}, std::nullopt));
    ASSERT_EQ(cubit->state().customer->customerUid, "cust-x");
    EXPECT_FALSE(cubit->state().isResolvingSaleCustomer);

    ServiceOrderIntakeState filled = cubit->state();
    filled.answers.insert("f-email", {"x@example.no", {}});
    filled.answers.insert("f-charger", {"yes", {}});
    filled.accounts = {{"f-accounts",
                        {ServiceIntakeAccount{"k-1", "Apple ID", " X@example.no", "pw", std::nullopt},
                         ServiceIntakeAccount{"k-2", "Mail", "other@example.no", "pw2", std::nullopt}}}};
    cubit->set(filled);

    // Sale A brings Y, and before Y arrives sale B brings X again: Y's late answer is dropped.
    client->holdNext("GET", kCustomers + "cust-y");
    client->script("GET", kCustomers + "cust-y", 200, reads("customerY"));
    spawn(cubit->onSaleLinesPicked({intakeCubitLine("o-2", "i-7", "SN-7", "cust-y")}, std::nullopt));
    EXPECT_TRUE(cubit->state().isResolvingSaleCustomer);
    // No new reply for X is scripted, since X is still the current customer. This pick also has to
    // end the resolving flag that the unfinished Y lookup left on.
    test::runTask(cubit->onSaleLinesPicked({intakeCubitLine("o-1", "i-1", "SN-1", "cust-x")}, std::nullopt));
    EXPECT_FALSE(cubit->state().isResolvingSaleCustomer) << "X is in place already";
    client->releaseOldest("GET", kCustomers + "cust-y");
    test::pumpEvents(100);
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-x");
    EXPECT_EQ(cubit->state().answerOf("f-email").value, "x@example.no");

    // Sale B with Y taken over: what held X's e-mail is emptied.
    client->script("GET", kCustomers + "cust-y", 200, reads("customerY"));
    test::runTask(cubit->onSaleLinesPicked({intakeCubitLine("o-2", "i-7", "SN-7", "cust-y")}, std::nullopt));

    const ServiceOrderIntakeState& s = cubit->state();
    ASSERT_TRUE(s.customer);
    EXPECT_EQ(s.customer->customerUid, "cust-y");
    EXPECT_EQ(s.attachedSale->orderUid, "o-2");
    EXPECT_FALSE(s.answers.contains("f-email")) << "the e-mail filled for X is emptied";
    EXPECT_EQ(s.answerOf("f-charger").value, "yes");
    const QList<ServiceIntakeAccount> accounts = s.accounts.value("f-accounts");
    // The row itself stays and loses its username only, unlike the e-mail answer, which is removed
    // from the map. The second account holds a different address and is left alone.
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].username, "");
    EXPECT_EQ(accounts[1].username, "other@example.no");
}

// A sale overwrites the field its serial belongs to, even a typed value, but clears a field only
// if an earlier sale filled it. The four picks bring SN-1, nothing, nothing and a 15-digit IMEI,
// and after each one both fields are checked.
TEST_F(ServiceOrderIntakeCubitTest, APickedSaleReplacesOnlyTheSerialItBringsOrAnEarlierSaleWrote)
{
    scriptType("type-phone", "formPhoneImei");
    auto cubit = made();
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone")));
    ServiceOrderIntakeState typed = cubit->state();
    typed.answers.insert("f-imei", {"490154203237518", {}});
    cubit->set(typed);

    client->script("GET", kCustomers + "cust-x", 200, reads("customerX"));
    client->script("POST", kCaseSearch, 200, reads("noOrders"));
    test::runTask(cubit->onSaleLinesPicked({intakeCubitLine("o-1", "i-1", "SN-1", "cust-x")}, std::nullopt));
    EXPECT_EQ(cubit->state().answerOf("f-serial").value, "SN-1");
    EXPECT_EQ(cubit->state().answerOf("f-imei").value, "490154203237518") << "the sale's serial fills no IMEI";

    // A sale without a serial keeps the typed IMEI and drops the serial the first sale wrote.
    client->script("POST", kCaseSearch, 200, reads("noOrders"));
    test::runTask(cubit->onSaleLinesPicked({intakeCubitLine("o-1", "i-2", "", "cust-x")}, std::nullopt));
    EXPECT_EQ(cubit->state().answerOf("f-serial").value, "") << "it came from the earlier sale";
    EXPECT_EQ(cubit->state().answerOf("f-imei").value, "490154203237518");

    // A typed serial stays under a sale without one; a sale's IMEI takes the IMEI field.
    ServiceOrderIntakeState serial = cubit->state();
    // Typing over the field makes the value the user's own. The next sale without a serial must
    // therefore leave it, although the same kind of sale emptied SN-1 just before.
    serial.answers.insert("f-serial", {"TYPED-9", {}});
    cubit->set(serial);
    client->script("POST", kCaseSearch, 200, reads("noOrders"));
    test::runTask(cubit->onSaleLinesPicked({intakeCubitLine("o-1", "i-3", "", "cust-x")}, std::nullopt));
    EXPECT_EQ(cubit->state().answerOf("f-serial").value, "TYPED-9");
    client->script("POST", kCaseSearch, 200, reads("noOrders"));
    test::runTask(cubit->onSaleLinesPicked({intakeCubitLine("o-1", "i-4", "356938035643809", "cust-x")}, std::nullopt));
    EXPECT_EQ(cubit->state().answerOf("f-imei").value, "356938035643809");
    EXPECT_EQ(cubit->state().answerOf("f-serial").value, "TYPED-9");
}

// Serials are trimmed and lower-cased into one key, so "ABCD1234" and " abcd1234" share a single
// check. The rest covers when a check is dropped, repeated or reused.
TEST_F(ServiceOrderIntakeCubitTest, ASerialIsCheckedOnceAndALateCheckIsDropped)
{
    scriptType("type-phone", "formPhone");
    auto cubit = made();
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone")));

    client->holdNext("POST", kCaseSearch);
    client->script("POST", kCaseSearch, 200, reads("noOrders"));
    cubit->set(cubit->state().copyWith({.askedSaleText = Wrapped<QString>{QStringLiteral("ABCD1234")}}));
    spawn(cubit->onSaleLinesPicked({intakeCubitLine("o-1", "i-1", " abcd1234", "")}, std::nullopt));
    EXPECT_EQ(sentTo("POST", kCaseSearch), 1) << "one search for one serial in two spellings";
    EXPECT_TRUE(cubit->state().openCaseChecks.value("abcd1234").isInProgress());

    // A new pick of the type drops the open-case round; the late answer writes nothing.
    scriptType("type-phone", "formPhone");
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone")));
    client->releaseOldest("POST", kCaseSearch);
    test::pumpEvents(100);
    // Two things are proven at once: picking the type again emptied the earlier checks, and the
    // late reply did not put its entry back.
    EXPECT_TRUE(cubit->state().openCaseChecks.isEmpty());

    // A failed check is asked again at the next check; a finished one is not.
    client->script("POST", kCaseSearch, 500, "{}");
    cubit->set(cubit->state().copyWith({.askedSaleText = Wrapped<QString>{QStringLiteral("ZZZZ9999")}}));
    test::runTask(cubit->checkOpenCases());
    EXPECT_TRUE(cubit->state().openCaseChecks.value("zzzz9999").isError());
    client->script("POST", kCaseSearch, 200, reads("noOrders"));
    test::runTask(cubit->checkOpenCases());
    EXPECT_TRUE(cubit->state().openCaseChecks.value("zzzz9999").isComplete());
    test::runTask(cubit->checkOpenCases());
    // The three are the held search, the failed one and its retry. The last call adds none because
    // the check for zzzz9999 is already complete.
    EXPECT_EQ(sentTo("POST", kCaseSearch), 3);
}

// Closing comes before the reply is released, so the form answer reaches a closed cubit. The state
// can still be read and stays at in progress, as it was when the cubit closed.
TEST_F(ServiceOrderIntakeCubitTest, AClosedHolderPublishesNothingMore)
{
    scriptType("type-phone", "formPhone");
    client->hold("GET", kTypes + "type-phone/intakeform");
    auto cubit = made();
    spawn(cubit->onServiceTypePicked(intakeCubitType("type-phone")));
    cubit->close();
    client->release("GET", kTypes + "type-phone/intakeform");
    test::pumpEvents(150);
    EXPECT_TRUE(cubit->state().intakeForm.isInProgress());
}

} // namespace intake_cubit_tests

namespace intake_cubit_tests {

// An external line carries contact details instead of a customer uid, so the cubit has to search.
// The result is true when the clerk should create a customer, as with no match, and false here for
// three matches, where the number is published and no customer is chosen.
TEST_F(ServiceOrderIntakeCubitTest, AnExternalContactMatchingSeveralOrNoneAsksTheClerk)
{
    scriptType("type-phone", "formPhone");
    auto cubit = made();
    test::runTask(cubit->onServiceTypePicked(intakeCubitType("type-phone")));
    ServiceIntakeSaleLine line = intakeCubitLine("ext-1", "x-1", "SN-EXT", "");
    line.source = ServiceIntakeSaleSourceENUM::external;
    line.productUid.clear();
    line.sku = QStringLiteral("H-1");
    OrderAddress address;
    address.mobile = QStringLiteral("90000001");
    address.email = QStringLiteral("shared@example.no");
    line.customerAddress = address;

    const QByteArray customer = reads("customerX");
    // The same customer is repeated three times, and the expected number is still 3, so repeated
    // uids are not merged before counting.
    const QByteArray three = "{\"items\":[" + customer + "," + customer + "," + customer
        + "],\"paging\":{\"pageNumber\":1,\"pageSize\":10,\"totalCount\":3}}";
    client->script("POST", kTenant + "/customers/search", 200, three);
    client->script("POST", kCaseSearch, 200, reads("noOrders"));
    EXPECT_FALSE(test::runTask(cubit->onExternalSaleLinePicked(line, std::nullopt)));
    EXPECT_EQ(cubit->state().externalCustomerSeveral, 3);
    EXPECT_FALSE(cubit->state().isResolvingExternalCustomer);
    EXPECT_FALSE(cubit->state().customer);
    EXPECT_EQ(cubit->state().externalSalesOrderNumber, "ext-1");
    EXPECT_FALSE(cubit->state().answers.contains("f-product")) << "no catalogue product to prefill";
    EXPECT_FALSE(cubit->state().externalDescriptionLine.isEmpty());
    const auto searched = std::find_if(client->sent.begin(), client->sent.end(), [](const RecordingClient::Sent& s) {
        return s.url.path().endsWith("/customers/search");
    });
    // Has to stop the test when no search was sent, because the next line dereferences the
    // iterator.
    ASSERT_NE(searched, client->sent.end());
    EXPECT_TRUE(searched->bodyText()->contains("90000001"));

    client->script("POST", kTenant + "/customers/search", 200,
                   R"({"items":[],"paging":{"pageNumber":1,"pageSize":10,"totalCount":0}})");
    // Picking the same line again with no match must also reset the count of 3 left by the first
    // pick, and must not add a second unit.
    EXPECT_TRUE(test::runTask(cubit->onExternalSaleLinePicked(line, std::nullopt))) << "none matched: create one";
    EXPECT_EQ(cubit->state().externalCustomerSeveral, 0);
    EXPECT_EQ(cubit->state().batch.quantity, 1);
}

} // namespace intake_cubit_tests
