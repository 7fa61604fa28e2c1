/*
 * Tests the cubit behind a service order's details form: what it reads on opening, what it
 * refuses, and exactly what a save sends. Reads go to a recording client with scripted answers,
 * while saves go through a callback that notes the update and can be held open by a gate. An edit
 * changes the form in the cubit's state, and saving compares that form with the case, so just the
 * differences are sent. A virtual clock and a fixed time zone make the quick picks for the ready
 * time repeatable.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_order_case/details/service_order_case_details_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/shown_amount.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_details_cubit_tests {

using Field = ServiceOrderCaseDetailsFieldENUM;

// Passed to the cubit so that local days and times do not depend on the machine running the tests.
// Oslo is one hour ahead of UTC on the January dates used here.
const QTimeZone kDetailsOslo("Europe/Oslo");
const QString kDetailsTenant = QStringLiteral("/tenants/tenant-1");
const QString kDetailsTypes = kDetailsTenant + "/serviceorders/types";
const QString kDetailsJobTypes = kDetailsTenant + "/serviceorders/jobtypes";
const QString kDetailsForms = kDetailsTenant + "/serviceorders/forms";
const QString kDetailsInsurers = kDetailsTenant + "/serviceorders/insurancecompanies";
const QString kDetailsCounts = kDetailsTenant + "/serviceorders/search/counts";
const QString kDetailsInsurerCustomer = kDetailsTenant + "/customers/cust-old-insurer";
const QString kDetailsProducts = kDetailsTenant + "/stores/store-oslo/products/search";

// A missing key throws from at, so a misspelt fixture name fails the test instead of passing a
// null on.
api::Json detailsFixture(const char* key)
{
    return test::loadWireFixture("service_order_case", "case_details.json").at(key);
}
QByteArray detailsBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// Layers the overrides on the shared case, the later ones winning key by key. With saved set, it
// gives the case as the backend would return it after the edits to claim number and maximum price.
ServiceOrder detailsCase(bool saved = false)
{
    api::Json c = test::loadWireFixture("service_models", "case.json");
    c.update(detailsFixture("caseOverrides"));
    if (saved)
        c.update(detailsFixture("savedCaseOverrides"));
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(c));
}

class ServiceOrderCaseDetailsCubitTest : public ::testing::Test {
protected:
    // Queues the answers for one opening. An answer is used up when it is given, so a test that
    // opens several cubits queues a new set for each.
    void scriptOpening()
    {
        client->script("GET", kDetailsTypes, 200, detailsBody(detailsFixture("serviceTypes")));
        client->script("GET", kDetailsJobTypes, 200, detailsBody(detailsFixture("jobTypes")));
        client->script("GET", kDetailsInsurers, 200, detailsBody(detailsFixture("insuranceCompanies")));
        api::Json customer = test::loadWireFixture("customers", "customer_person.json");
        // The insurer's own fields are laid over an ordinary customer, which gives the opening
        // test its insurer name.
        customer.update(detailsFixture("insurerCustomer"));
        client->script("GET", kDetailsInsurerCustomer, 200, detailsBody(customer));
        // The forms list is queued twice, enough for two reads of the same path.
        client->script("GET", kDetailsForms, 200, detailsBody(detailsFixture("noForms")));
        client->script("GET", kDetailsForms, 200, detailsBody(detailsFixture("noForms")));
        client->script("POST", kDetailsProducts, 200, detailsBody(detailsFixture("noStoreProducts")));
    }
    // Builds the cubit without starting its reads, so a test can script different answers before
    // it calls onInit.
    std::shared_ptr<ServiceOrderCaseDetailsCubit> made(ServiceOrder serviceOrder = detailsCase())
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = test::coreApiOver(client);
        // The inputs copy uids out of the case, so they must be filled before the case is moved
        // into the cubit below. The callbacks point back at the fixture and see its fields as they
        // are when called, not as they were when the cubit was built.
        ServiceOrderCaseDetailsInputs inputs{
            .user = user,
            .service = ServiceRepository(api),
            .customers = CustomerRepository(api),
            .products = ProductRepository(api),
            .stores = StoreRepository(api),
            .caseStoreUid = serviceOrder.storeUid,
            .viewingStoreUid = QStringLiteral("store-oslo"),
            .serviceTypeUid = serviceOrder.serviceTypeUid,
            .insurerCustomerUid = serviceOrder.insuranceCompanyCustomerUid,
            .suggestedProductsStoreUid = QStringLiteral("store-oslo"),
            .zone = kDetailsOslo,
            .onFieldsUpdated = [this](ServiceOrderUpdate update) { return fieldsUpdated(std::move(update)); },
            .currentCase = [this] { return currentCase; },
        };
        return std::make_shared<ServiceOrderCaseDetailsCubit>(std::move(serviceOrder), std::move(inputs));
    }
    // Gives a cubit whose opening reads have finished, which most edits and saves below start
    // from.
    std::shared_ptr<ServiceOrderCaseDetailsCubit> opened()
    {
        scriptOpening();
        auto cubit = made();
        test::runTask(cubit->onInit());
        EXPECT_TRUE(cubit->state().serviceType.isComplete());
        return cubit;
    }
    // Stands for the write of the case. The update is noted before any waiting, so a test can
    // inspect it while the save is still running.
    QCoro::Task<AsyncState<>> fieldsUpdated(ServiceOrderUpdate update)
    {
        updates.append(update);
        if (!writeGate)
            co_return writeAnswer;
        // A copy in the coroutine's frame keeps the wait valid even if the test resets writeGate
        // in the meantime.
        const Completer<bool> gate = *writeGate;
        co_await gate;
        // Read after the gate opens, so the outcome can still be chosen while the save is held.
        co_return writeAnswer;
    }
    int countsRequests() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == "POST" && s.url.path() == kDetailsCounts ? 1 : 0;
        return n;
    }

    // A Monday morning, 10:02 in Oslo. Being declared first, the clock is destroyed last and stays
    // in force while the other members are taken down.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(9, 2), Qt::UTC)};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QList<ServiceOrderUpdate> updates;
    AsyncState<> writeAnswer = AsyncState<>::complete();
    // Empty means that saves are answered at once; a completer holds them until the test completes
    // it.
    std::optional<Completer<bool>> writeGate;
    // What the cubit gets when it asks for the case as it now stands. It stays empty unless a test
    // sets it to a saved case.
    std::optional<ServiceOrder> currentCase;
};

} // namespace service_order_case_details_cubit_tests

using namespace service_order_case_details_cubit_tests;

TEST_F(ServiceOrderCaseDetailsCubitTest, OpeningReadsTheListsAndNamesAnUnlistedInsurerFromItsCustomer)
{
    auto cubit = opened();
    const ServiceOrderCaseDetailsState& s = cubit->state();
    EXPECT_EQ(s.serviceType.data->name, "Repair") << "the case's type, not the first listed";
    EXPECT_EQ(s.serviceType.data->dueWarningCount, 3);
    EXPECT_EQ(s.serviceJobTypes.data->size(), 2);
    EXPECT_EQ(s.insuranceCompanies.data->size(), 1);
    EXPECT_EQ(s.insurerCustomerName, "Fjordvern Forsikring AS");
    EXPECT_TRUE(s.formsInUse.isComplete());
    EXPECT_FALSE(s.isReadingFormsInUse());
    // The two job types' products, each once.
    ASSERT_TRUE(s.suggestedProducts.isComplete());
    int productSearches = 0;
    for (const auto& sent : client->sent) {
        if (sent.url.path() == kDetailsProducts) {
            ++productSearches;
            const QString body = sent.bodyText().value_or(QString());
            EXPECT_TRUE(body.contains("prod-paste") && body.contains("prod-dcjack")) << body.toStdString();
            EXPECT_EQ(body.count("prod-paste"), 1);
        }
        if (sent.url.path() == kDetailsJobTypes) {
            EXPECT_TRUE(sent.url.query().contains("serviceTypeUid=type-repair")) << sent.url.toString().toStdString();
        }
        if (sent.url.path() == kDetailsInsurers) {
            // An old case may point at a company no longer in use, so the query must not filter on
            // that.
            EXPECT_FALSE(sent.url.query().contains("deprecated")) << "deprecated companies are listed too";
        }
    }
    EXPECT_EQ(productSearches, 1);

    // A listed insurer reads no customer; a failed list leaves its text and the other reads work.
    client->sent.clear();
    // Clearing the sent list keeps the first opening's requests apart from this one. The types
    // succeed and the insurers fail, which shows that one failing list leaves the other result
    // usable.
    client->script("GET", kDetailsTypes, 200, detailsBody(detailsFixture("serviceTypes")));
    client->script("GET", kDetailsInsurers, 500, "{}");
    ServiceOrder listed = detailsCase();
    listed.insuranceCompanyCustomerUid = "cust-insurer";
    auto other = made(listed);
    test::runTask(other->onInit());
    EXPECT_TRUE(other->state().insuranceCompanies.isError());
    EXPECT_FALSE(other->state().insuranceCompanies.error->isEmpty());
    EXPECT_TRUE(other->state().serviceType.isComplete());
    EXPECT_EQ(other->state().insurerCustomerName, "");
}

TEST_F(ServiceOrderCaseDetailsCubitTest, AnUntouchedFormClosesWithoutAWrite)
{
    auto cubit = opened();
    // Each edit here is undone again: the claim number returns to the case's own and the job type
    // is toggled twice. What counts is whether the values differ, not whether a field was touched.
    cubit->onClaimNumberChanged("CHANGED");
    cubit->onClaimNumberChanged("CLM-2025-88");
    cubit->onJobTypeToggled("job-board");
    cubit->onJobTypeToggled("job-board");
    test::runTask(cubit->onSaved([] { return true; }));
    // With nothing to send, the save still ends as complete, which lets the dialog close as after
    // a real write.
    EXPECT_TRUE(cubit->state().save.isComplete());
    EXPECT_TRUE(updates.isEmpty());
}

TEST_F(ServiceOrderCaseDetailsCubitTest, UnreadableValuesRefuseTheSaveAndSendNothing)
{
    struct Case {
        const char* what;
        std::function<void(ServiceOrderCaseDetailsCubit&)> edit;
        // What the date field says about its own text. The cubit cannot see that text, so onSaved
        // takes the answer as a callback.
        bool dateFieldValid;
        // Compared as a whole set, so a field refused without reason fails the test as much as one
        // that was missed.
        QSet<Field> refused;
    };
    const Case cases[] = {
        {"a time without a day",
         [](ServiceOrderCaseDetailsCubit& c) {
             // Clearing takes the case's own day away first. The padded time is readable once
             // trimmed, so the mark goes to the missing day and not to the time.
             test::runTask(c.onReadyAtEstimateCleared());
             c.onReadyAtEstimateTimeChanged(" 10:00 ");
         },
         true,
         {Field::readyAtEstimateDay}},
        {"hour 24",
         [](ServiceOrderCaseDetailsCubit& c) { c.onReadyAtEstimateTimeChanged("24:00"); },
         true,
         {Field::readyAtEstimateTime}},
        {"a one-digit hour",
         [](ServiceOrderCaseDetailsCubit& c) { c.onReadyAtEstimateTimeChanged("9:30"); },
         true,
         {Field::readyAtEstimateTime}},
        {"a negative deductible",
         [](ServiceOrderCaseDetailsCubit& c) { c.onDeductibleChanged("-5"); },
         true,
         {Field::deductible}},
        {"letters for prices",
         [](ServiceOrderCaseDetailsCubit& c) {
             // Both prices are unreadable and both must be marked, so checking does not stop at
             // the first refusal.
             c.onMaxPriceChanged("abc");
             c.onEstimatedPriceChanged("abc");
         },
         true,
         {Field::maxPrice, Field::estimatedPrice}},
        {"the date field's own refusal", [](ServiceOrderCaseDetailsCubit&) {}, false, {Field::readyAtEstimateDay}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->sent.clear();
        auto cubit = opened();
        c.edit(*cubit);
        test::runTask(cubit->onSaved([&] { return c.dateFieldValid; }));
        EXPECT_EQ(cubit->state().refusedFields, c.refused);
        // A refused save does not begin at all: the state stays idle instead of showing an error.
        EXPECT_TRUE(cubit->state().save.isIdle());
        // The updates are not cleared between rounds, so this also covers the earlier cases.
        EXPECT_TRUE(updates.isEmpty());
    }
    // Editing a refused field removes its mark, and only its own.
    auto cubit = opened();
    cubit->onMaxPriceChanged("abc");
    cubit->onDeductibleChanged("-5");
    test::runTask(cubit->onSaved([] { return true; }));
    EXPECT_EQ(cubit->state().refusedFields, (QSet<Field>{Field::deductible, Field::maxPrice}));
    cubit->onMaxPriceChanged("100");
    EXPECT_EQ(cubit->state().refusedFields, (QSet<Field>{Field::deductible}));
    // Leaving the insurance no longer refuses the deductible.
    cubit->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    EXPECT_TRUE(cubit->state().refusedFields.isEmpty());
}

TEST_F(ServiceOrderCaseDetailsCubitTest, OnlyWhatDiffersIsSentAndAClearedEstimateIsAnExplicitNull)
{
    auto cubit = opened();
    cubit->onClaimNumberChanged("  CLM-2025-90 ");
    cubit->onMaxPriceChanged("   ");
    // Typed with a space between the thousands, this reads as the same amount the case already
    // has, so it makes no difference to send.
    cubit->onEstimatedPriceChanged("1 299");
    cubit->onExternalServiceNumberChanged(" EXT-55 ");
    test::runTask(cubit->onReadyAtEstimateCleared());
    test::runTask(cubit->onSaved([] { return true; }));
    ASSERT_EQ(updates.size(), 1);
    ServiceOrderUpdate expected;
    expected.claimNumber = "CLM-2025-90";
    // A blank maximum price is sent as zero, unlike the cleared estimate, which needs a null.
    expected.maxPrice = 0;
    // A present wrapper with nothing in it stands for an explicit null. Leaving the field unset
    // would instead mean no change, and the old estimate would stay.
    expected.readyAtEstimate = Wrapped<api::DateTime>{};
    EXPECT_EQ(updates[0], expected) << "an estimated price equal to the case's and the padded number send nothing";
    EXPECT_TRUE(updates[0].clearsReadyAtEstimate());
    EXPECT_TRUE(cubit->state().save.isComplete());

    // A payable switch sends the coverage with the insurance fields emptied.
    updates.clear();
    auto payable = opened();
    payable->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    test::runTask(payable->onSaved([] { return true; }));
    ASSERT_EQ(updates.size(), 1);
    ServiceOrderUpdate leaving;
    leaving.coverage = ServiceOrderCoverageENUM::payable;
    // Empty texts and a zero are sent on purpose, because fields left unset would keep the old
    // insurance on the case.
    leaving.insuranceCompanyCustomerUid = "";
    leaving.claimNumber = "";
    leaving.deductible = 0;
    EXPECT_EQ(updates[0], leaving);
}

TEST_F(ServiceOrderCaseDetailsCubitTest, OnlyTheLastPickedDaysCountsAreShownAndTheCasesOwnDayReadsNothing)
{
    auto cubit = opened();
    // Monday 09:02 UTC is 10:02 in Oslo: in one hour is 11:05 today.
    client->holdNext("POST", kDetailsCounts);
    client->script("POST", kDetailsCounts, 200, detailsBody(detailsFixture("busyCounts")));
    client->holdNext("POST", kDetailsCounts);
    client->script("POST", kDetailsCounts, 200, detailsBody(detailsFixture("quietCounts")));
    bool firstDone = false;
    bool secondDone = false;
    // The cubit is passed by value and lives in the coroutine's frame. The flag is a reference to
    // a local, which works because the test waits for it before returning.
    spawn([](auto cubit, bool& done) -> QCoro::Task<void> {
        co_await cubit->onReadyAtEstimateQuickPicked(ServiceIntakeReadyQuickPickENUM::inOneHour, std::nullopt);
        done = true;
    }(cubit, firstDone));
    // Checked straight after the spawn, with the counts still held: the form takes the picked day
    // and time without waiting for the backend.
    EXPECT_EQ(cubit->state().form.readyAtEstimateDay, QDate(2026, 1, 5));
    // One hour on from 10:02 is 11:02, which the form shows as 11:05.
    EXPECT_EQ(cubit->state().form.readyAtEstimateTimeText, "11:05");
    spawn([](auto cubit, bool& done) -> QCoro::Task<void> {
        co_await cubit->onReadyAtEstimateDayChanged(QDate(2026, 1, 7), 10);
        done = true;
    }(cubit, secondDone));
    EXPECT_EQ(cubit->state().form.readyAtEstimateTimeText, "11:05") << "a day change keeps the time";
    // Both requests must be out before the first is released, otherwise its answer would not be
    // the late one.
    ASSERT_TRUE(test::pumpUntil([&] { return countsRequests() == 2; }));
    client->releaseOldest("POST", kDetailsCounts);
    ASSERT_TRUE(test::pumpUntil([&] { return firstDone; }));
    EXPECT_FALSE(cubit->state().busyDayCounts.value.has_value()) << "the first day's late answer is dropped";
    client->releaseOldest("POST", kDetailsCounts);
    ASSERT_TRUE(test::pumpUntil([&] { return secondDone; }));
    // The second day was the last one picked, so its counts are the ones shown.
    EXPECT_EQ(cubit->state().busyDayCounts.value, (ServiceIntakeCounts{1, 2}));

    // The case's own day (Thursday) gets no counts and reads none; the time text is kept.
    test::runTask(cubit->onReadyAtEstimateDayChanged(QDate(2026, 1, 8), 10));
    // The number of requests is unchanged, and the counts of the day before are removed instead of
    // being left beside the wrong day.
    EXPECT_EQ(countsRequests(), 2);
    EXPECT_FALSE(cubit->state().busyDayCounts.value.has_value());
    // The same day again keeps the counts it has; a time change reads nothing.
    client->script("POST", kDetailsCounts, 200, detailsBody(detailsFixture("busyCounts")));
    test::runTask(cubit->onReadyAtEstimateDayChanged(QDate(2026, 1, 9), std::nullopt));
    EXPECT_EQ(cubit->state().busyDayCounts.value, (ServiceIntakeCounts{4, 11}));
    // No further answer is scripted. Picking the 9th again keeps 4 and 11, and the total of three
    // requests below shows that nothing was read for it.
    test::runTask(cubit->onReadyAtEstimateDayChanged(QDate(2026, 1, 9), std::nullopt));
    cubit->onReadyAtEstimateTimeChanged("12:00");
    EXPECT_EQ(cubit->state().busyDayCounts.value, (ServiceIntakeCounts{4, 11}));
    EXPECT_EQ(countsRequests(), 3);
    // Clearing takes the time text and the counts along with the day, since both belong to it.
    test::runTask(cubit->onReadyAtEstimateCleared());
    EXPECT_FALSE(cubit->state().busyDayCounts.value.has_value());
    EXPECT_EQ(cubit->state().form.readyAtEstimateTimeText, "");
}

TEST_F(ServiceOrderCaseDetailsCubitTest, AnEditDuringTheSaveIsKeptOnTheSavedCase)
{
    auto cubit = opened();
    cubit->onClaimNumberChanged("CLM-2025-99");
    cubit->onMaxPriceChanged("3000");
    // With the gate set, the save stays in progress until the test completes it, which leaves room
    // for an edit in between.
    writeGate = Completer<bool>();
    bool done = false;
    spawn([](auto cubit, bool& done) -> QCoro::Task<void> {
        co_await cubit->onSaved([] { return true; });
        done = true;
    }(cubit, done));
    // The spawned save has already handed over its update and is now waiting at the gate.
    ASSERT_EQ(updates.size(), 1);
    EXPECT_TRUE(cubit->state().save.isInProgress());
    // A second save while one runs is ignored.
    test::runTask(cubit->onSaved([] { return true; }));
    EXPECT_EQ(updates.size(), 1);
    cubit->onExternalServiceNumberChanged("RMA-1");
    // Must be in place before the gate opens, because the cubit asks for the current case once the
    // write has been answered.
    currentCase = detailsCase(true);
    writeGate->complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    const ServiceOrderCaseDetailsState& s = cubit->state();
    EXPECT_TRUE(s.save.isIdle()) << "the dialog stays for another save";
    EXPECT_EQ(s.form.externalServiceNumber, "RMA-1");
    EXPECT_EQ(s.form.claimNumber, "CLM-2025-99");
    // The typed 3000 takes the saved case's way of writing it, while the external number edited
    // during the save is left as typed.
    EXPECT_EQ(s.form.maxPriceText, tallyra::test::shownAmounts("3 000")) << "as the saved case shows it";
    EXPECT_EQ(s.serviceOrder.claimNumber, "CLM-2025-99");
    // The case keeps the price in hundredths: 3000 becomes 300000.
    EXPECT_EQ(s.serviceOrder.maxPrice, 300000);

    // The next save sends only the late edit.
    writeGate.reset();
    test::runTask(cubit->onSaved([] { return true; }));
    ASSERT_EQ(updates.size(), 2);
    ServiceOrderUpdate late;
    late.externalServiceNumber = "RMA-1";
    // The form is now compared with the saved case, so the claim number and price from the first
    // save are not sent again.
    EXPECT_EQ(updates[1], late);
    EXPECT_TRUE(cubit->state().save.isComplete());
}

TEST_F(ServiceOrderCaseDetailsCubitTest, AFailedSaveShowsItsTextUntilTheNextEdit)
{
    auto cubit = opened();
    cubit->onClaimNumberChanged("CLM-1");
    writeAnswer = AsyncState<>::failed("The case was changed by someone else.");
    test::runTask(cubit->onSaved([] { return true; }));
    EXPECT_EQ(cubit->state().save.error, "The case was changed by someone else.");
    // The edit survives the failure, so the user can try again without typing it anew.
    EXPECT_EQ(cubit->state().form.claimNumber, "CLM-1");
    cubit->onPriorityChanged(PriorityENUM::high);
    EXPECT_TRUE(cubit->state().save.isIdle());

    // A failure without a text still has to show something, so a general message takes its place.
    writeAnswer = AsyncState<>::failed("");
    test::runTask(cubit->onSaved([] { return true; }));
    EXPECT_EQ(cubit->state().save.error, "Something went wrong");

    // Closed with the dialog: late answers publish nothing.
    cubit->close();
    // A copy and not a reference, so that the comparison after the edit is with the state as it
    // was before.
    const ServiceOrderCaseDetailsState before = cubit->state();
    cubit->onClaimNumberChanged("CLM-2");
    EXPECT_EQ(cubit->state(), before);
}
