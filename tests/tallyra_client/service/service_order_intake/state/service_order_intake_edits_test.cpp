/*
 * Drives the order intake cubit through its edit handlers, checks and finishing step, and compares
 * the state it publishes with what is expected. The fixture builds the cubit over real
 * repositories and a recording client, so scripted answers feed the reads and the list of sent
 * requests shows what went out. Tests put a prepared state in place with set(), call handlers,
 * then read state() again, often comparing the whole state so that an unexpected change anywhere
 * fails. Slow answers are imitated by holding a request, spawning the task, and releasing the
 * request later.
 */
#include <gtest/gtest.h>

#include <QDebug>
#include <QUuid>

#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "service/service_order_intake/rules/service_intake_batch.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceFormPlacementResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Field = ServiceIntakeFieldENUM;
using Fields = QSet<ServiceIntakeFieldENUM>;
using Problem = ServiceIntakeProblemENUM;
using Paper = ServiceOrderPrintTypeENUM;

namespace intake_edits_tests {

// Carries the same tenant as the user in made(). The two must agree, or the scripted paths no
// longer match the requests the repositories build.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kCustomers = kTenant + "/customers/";
const QString kCounts = kTenant + "/serviceorders/search/counts";

// Takes one named part of the shared fixture file and turns it back into bytes, so it can serve as
// a scripted response body.
QByteArray editsReads(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_intake", "intake_reads.json").at(key).dump());
}

// Goes through the response schema and then the conversion to the app's own type, rather than
// building placements by hand. The question ids used in the tests, such as q-serial and q-email,
// therefore have to exist in the fixture file for the checks to see them.
QList<ServiceFormPlacement> editsForm()
{
    const api::Json fixture = test::loadWireFixture("service_intake", "checks_form.json");
    QList<ServiceFormPlacement> out;
    for (const auto& p : fixture.at("checksForm"))
        out.append(ServiceFormPlacement::fromTallyraCore(api::ServiceFormPlacementResponseSchema::fromJson(p)));
    return out;
}

// The name repeats the uid, which is enough here because the tests tell printers apart by uid.
Printer editsPrinter(const char* uid)
{
    Printer p;
    p.printerUid = QString::fromLatin1(uid);
    p.name = p.printerUid;
    return p;
}

// Sets the state and leaves the other members at their defaults, so an outcome made here carries
// no service order and no sent line.
ServiceIntakeUnitOutcome editsOutcome(ServiceIntakeUnitStateENUM state)
{
    ServiceIntakeUnitOutcome o;
    o.state = state;
    return o;
}

// The starting point for the refusal test, which subtracts the withdrawn fields from this set. A
// field missing here would not be watched by that test, so a new field belongs in this list too.
const Fields kAllFields{
    Field::customer,    Field::title,      Field::description,    Field::readyAtEstimate, Field::readyAtEstimateTime,
    Field::coverage,    Field::deductible, Field::estimatedPrice, Field::maxPrice,        Field::slipPrinter,
    Field::labelPrinter};

// Opens publish() to the tests. A state that would take many steps, or a server answer, to reach
// can then be set up at once.
class EditsCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    // Replaces the whole state without passing through any handler, so no lock, trimming or read
    // applies to it.
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

class ServiceOrderIntakeEditsTest : public ::testing::Test {
protected:
    // Each call gives a new cubit with its own state, but they all share the fixture's client.
    // Scripts and sent requests therefore add up across cubits made within one test.
    std::shared_ptr<EditsCubit> made()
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
        // A fixed zone keeps results that depend on the local day the same on every machine.
        inputs.zone = QTimeZone("Europe/Oslo");
        auto cubit = std::make_shared<EditsCubit>(std::move(inputs));
        // Placed last so that each test starts from a filled-in form that passes the fixed field
        // check, as the "all well" row further down confirms.
        cubit->set(readState());
        return cubit;
    }

    // A phone type allowing three units, its form read, one customer chosen, payable coverage.
    static ServiceOrderIntakeState readState()
    {
        ServiceOrderIntakeState s;
        ServiceType type;
        type.serviceTypeUid = QStringLiteral("type-phone");
        // Three is also the largest quantity the tests ask for, so onQuantityChanged(3) is
        // accepted at the limit.
        type.maxIntakeUnits = 3;
        type.dueWarningCount = 2;
        s.serviceType = type;
        ServiceFormResolved form;
        form.form.asksTitle = true;
        // Asked and required are separate flags. The title starts as both, while the description
        // is asked but may stay empty; single cases below flip one flag at a time.
        form.form.requiresTitle = true;
        form.form.asksDescription = true;
        form.form.requiresDescription = false;
        form.form.placements = editsForm();
        s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
        Customer customer;
        customer.customerUid = QStringLiteral("cust-x");
        s.customer = customer;
        s.title = QStringLiteral("Cracked screen");
        s.coverage = ServiceOrderCoverageENUM::payable;
        s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        // The day and its counts belong together: picking this same day again must keep {1, 1}
        // without a request, while another day must clear and replace them.
        s.readyAtEstimateDay = QDate(2026, 12, 30);
        s.busyDayCounts = ServiceIntakeCounts{1, 1};
        return s;
    }

    // Compares the path without the query, so requests that differ only in their query count as
    // the same one.
    qsizetype sentTo(const QString& method, const QString& path) const
    {
        return std::count_if(client->sent.begin(), client->sent.end(), [&](const RecordingClient::Sent& s) {
            return s.method == method && s.url.path() == path;
        });
    }

    // Googletest builds a new fixture object for each test, so scripts and sent requests do not
    // carry over from one test to the next.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// Every row starts with all fields refused and makes one edit. Comparing the full set catches both
// a refusal that stays too long and one that goes too early.
TEST_F(ServiceOrderIntakeEditsTest, EachEditWithdrawsOnlyItsOwnRefusal)
{
    using C = ServiceOrderCoverageENUM;
    struct Case {
        const char* name;
        std::function<void(EditsCubit&)> edit;
        // The fields whose refusal the edit must take away; the rest must remain. For "insurance"
        // that is coverage and both prices, so eight of the eleven stay, the deductible among
        // them, because an insurance claim still uses it.
        Fields withdrawn;
    } cases[] = {
        {"title", [](EditsCubit& c) { c.onTitleChanged("x"); }, {Field::title}},
        {"description", [](EditsCubit& c) { c.onDescriptionChanged("x"); }, {Field::description}},
        {"claim number", [](EditsCubit& c) { c.onClaimNumberChanged("x"); }, {}},
        {"deductible", [](EditsCubit& c) { c.onDeductibleChanged("x"); }, {Field::deductible}},
        {"estimated price", [](EditsCubit& c) { c.onEstimatedPriceChanged("x"); }, {Field::estimatedPrice}},
        {"max price", [](EditsCubit& c) { c.onMaxPriceChanged("x"); }, {Field::maxPrice}},
        {"time",
         [](EditsCubit& c) { c.onReadyAtEstimateTimeChanged("x"); },
         {Field::readyAtEstimate, Field::readyAtEstimateTime}},
        {"insurer", [](EditsCubit& c) { c.onInsurerChanged(std::nullopt); }, {}},
        {"payable", [](EditsCubit& c) { c.onCoverageChanged(C::payable); }, {Field::coverage, Field::deductible}},
        {"agreement",
         [](EditsCubit& c) { c.onCoverageChanged(C::serviceAgreement); },
         {Field::coverage, Field::deductible}},
        {"insurance",
         [](EditsCubit& c) { c.onCoverageChanged(C::insuranceClaim); },
         {Field::coverage, Field::estimatedPrice, Field::maxPrice}},
        {"warranty",
         [](EditsCubit& c) { c.onCoverageChanged(C::warrantyClaim); },
         {Field::coverage, Field::deductible, Field::estimatedPrice, Field::maxPrice}},
        {"label tick", [](EditsCubit& c) { c.onPrintTickChanged(Paper::label, false); }, {Field::labelPrinter}},
        {"slip printer",
         [](EditsCubit& c) { c.onPrinterChanged(Paper::intakeSlip, editsPrinter("pr-1")); },
         {Field::slipPrinter}},
        {"answer",
         [](EditsCubit& c) {
             c.onAnswerChanged("q-email", {"a@b", {}});
         },
         {}},
        {"unit value", [](EditsCubit& c) { c.onUnitValueChanged(2, "q-serial", "SN2"); }, {}},
        {"account",
         [](EditsCubit& c) {
             c.onAccountChanged("q-accounts", {"acc-1", "Google", "", "", std::nullopt});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = made();
        ServiceOrderIntakeState refused = cubit->state();
        // Adds a second unit, since unit 1 answers in the form and has no problems of its own in
        // the batch. Handlers address a unit by its number, 2, while problems are stored under its
        // row id, row-2.
        refused.batch = serviceIntakeBatchWithQuantity(refused.batch, 2, [] { return QStringLiteral("row-2"); });
        refused.fieldProblems = kAllFields;
        // Two refused answers, of which the "answer" row edits just q-email. That q-ten stays
        // refused shows the withdrawal goes by question and does not empty the map.
        refused.answerProblems = {{"q-email", Problem::email}, {"q-ten", Problem::pattern}};
        refused.unitProblems = {{"row-2", {{"q-serial", Problem::required}, {"q-imei", Problem::imei}}}};
        refused.accounts = {{"q-accounts", {{"acc-1", "", "kari", "", std::nullopt}}}};
        // The flags are label missing and password missing, in that order. The "account" edit
        // supplies the label "Google" and an empty password, so the first flag must clear and the
        // second must stay.
        refused.accountProblems = {{"acc-1", {true, true}}};
        cubit->set(refused);
        c.edit(*cubit);
        const ServiceOrderIntakeState& s = cubit->state();
        EXPECT_EQ(s.fieldProblems, kAllFields - c.withdrawn);
        EXPECT_EQ(s.answerProblems.contains("q-email"), std::string(c.name) != "answer");
        EXPECT_TRUE(s.answerProblems.contains("q-ten"));
        EXPECT_EQ(s.unitProblems.value("row-2").contains("q-serial"), std::string(c.name) != "unit value");
        EXPECT_TRUE(s.unitProblems.value("row-2").contains("q-imei"));
        const ServiceIntakeAccountRefusal account = s.accountProblems.value("acc-1");
        EXPECT_EQ(account.labelMissing, std::string(c.name) != "account");
        EXPECT_TRUE(account.passwordMissing);
    }
}

// Covers what ends up stored: trimmed or dropped values, where a unit's value lives, and what a
// change of coverage takes with it.
TEST_F(ServiceOrderIntakeEditsTest, AnswersUnitsAndCoverageStoreWhatTheFieldsSay)
{
    auto cubit = made();
    // The third argument is the text to show for the answer. It is kept apart from the answer
    // itself, under the same question id.
    cubit->onAnswerChanged("q-email", {"a@b", {}}, QStringLiteral("shown"));
    EXPECT_EQ(cubit->state().displays.value("q-email"), "shown");
    cubit->onAnswerChanged("q-email", {"a@b", {}}, QString());
    EXPECT_FALSE(cubit->state().displays.contains("q-email")) << "an empty display goes, the answer stays";
    EXPECT_EQ(cubit->state().answerOf("q-email").value, "a@b");
    // An answer with neither text nor list entries removes the key instead of storing an empty
    // value, so contains() can be read as "answered". The q-parts case below shows that such an
    // answer does not create a key either.
    cubit->onAnswerChanged("q-email", {});
    EXPECT_FALSE(cubit->state().answers.contains("q-email"));
    cubit->onAnswerChanged("q-parts", {"", {}});
    EXPECT_FALSE(cubit->state().answers.contains("q-parts"));

    // Surrounding spaces are cut before storing, because the later check wants exactly two digits,
    // a colon and two digits.
    cubit->onReadyAtEstimateTimeChanged(" 09:30 ");
    EXPECT_EQ(cubit->state().readyAtEstimateTimeText, "09:30");

    cubit->onQuantityChanged(3);
    ASSERT_EQ(cubit->state().activeUnits().size(), 3);
    // Unit 1 is special: its value goes into the form's answers and its batch row stays empty.
    // Units 2 and up keep their values in the batch, as unit 3 shows next.
    cubit->onUnitValueChanged(1, "q-serial", "SN1");
    EXPECT_EQ(cubit->state().answerOf("q-serial").value, "SN1");
    EXPECT_TRUE(cubit->state().batch.units.at(0).values.isEmpty()) << "unit 1 answers in the form";
    cubit->onUnitValueChanged(3, "q-serial", "SN3");
    EXPECT_EQ(cubit->state().unitValueOf(3, "q-serial"), "SN3");
    ServiceOrderIntakeState landed = cubit->state();
    // Unit numbers start at 1 but the list index at 0, so index 2 is unit 3.
    landed.batch = serviceIntakeBatchWithOutcome(landed.batch, editsOutcome(ServiceIntakeUnitStateENUM::landed),
                                                 landed.batch.units.at(2).rowId);
    cubit->set(landed);
    cubit->onUnitValueChanged(3, "q-serial", "changed");
    EXPECT_EQ(cubit->state(), landed) << "a landed unit keeps its value";

    // Starts over with a new cubit, because the landed unit above would leave the first one with a
    // frozen batch.
    auto plain = made();
    plain->onCoverageChanged(ServiceOrderCoverageENUM::insuranceClaim);
    plain->onDeductibleChanged("500");
    plain->onClaimNumberChanged("C-1");
    // The third value is the insurer's customer uid, which the handler copies into the state as
    // insurerCustomerUid. Leaving insurance must clear that copy along with the deductible and
    // claim number, or a payable order would keep insurance details.
    plain->onInsurerChanged(InsuranceCompany{"ins-1", "Trygg", "cust-ins", "Trygg AS", false});
    EXPECT_EQ(plain->state().insurerCustomerUid, "cust-ins");
    plain->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    EXPECT_EQ(plain->state().insurerCustomerUid, std::nullopt);
    EXPECT_EQ(plain->state().deductible, "");
    EXPECT_EQ(plain->state().claimNumber, "");
}

// Runs the same edits under three conditions that hold the batch. The first group must change
// nothing under any of them; the two paper edits are treated differently.
TEST_F(ServiceOrderIntakeEditsTest, TheLocksBlockWhatTheyGuard)
{
    struct Lock {
        const char* name;
        std::function<void(ServiceOrderIntakeState&)> apply;
        // True when the lock also covers ticks and printer choices. A landed or unknown unit
        // leaves those open, so a printer can still be changed while the rest is fixed.
        bool registering;
    } locks[] = {
        {"registering", [](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>::inProgress(); },
         true},
        {"frozen",
         [](ServiceOrderIntakeState& s) {
             s.batch =
                 serviceIntakeBatchWithOutcome(s.batch, editsOutcome(ServiceIntakeUnitStateENUM::landed), "row-1");
         },
         false},
        {"unknown unit",
         [](ServiceOrderIntakeState& s) {
             s.batch =
                 serviceIntakeBatchWithOutcome(s.batch, editsOutcome(ServiceIntakeUnitStateENUM::unknown), "row-2");
         },
         false},
    };
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.name);
        auto cubit = made();
        ServiceOrderIntakeState locked = cubit->state();
        // Grown to two units before the lock is applied, because the "unknown unit" lock refers to
        // row-2, which must exist by then.
        locked.batch = serviceIntakeBatchWithQuantity(locked.batch, 2, [] { return QStringLiteral("row-2"); });
        lock.apply(locked);
        cubit->set(locked);
        cubit->onQuantityChanged(3);
        cubit->onAccountAdded("q-accounts");
        cubit->onAccountRemoved("q-accounts", "q-accounts:opening");
        // This is the key of the row shown before any account has been stored. With a key that
        // matched nothing, the edit would be ignored even without a lock and would prove little.
        cubit->onAccountChanged("q-accounts", {"q-accounts:opening", "Google", "", "pw", std::nullopt});
        cubit->onServiceTypeChangeConfirmed();
        cubit->onSaleRemoved();
        // One comparison after six calls is enough: if any of them got through and altered the
        // state, it would differ from the locked one.
        EXPECT_EQ(cubit->state(), locked);
        cubit->onPrintTickChanged(Paper::label, false);
        cubit->onPrinterChanged(Paper::intakeSlip, editsPrinter("pr-1"));
        EXPECT_EQ(cubit->state() == locked, lock.registering) << "only a running registration holds the papers";
    }
}

TEST_F(ServiceOrderIntakeEditsTest, AccountsAddRemoveAndChangeInPlace)
{
    auto cubit = made();
    // Nothing is stored for the question yet, so the one row is supplied by accountsOf() itself.
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").size(), 1) << "the opening row";
    // Removing the opening row has to leave a trace in the state. Otherwise the question would
    // look untouched and accountsOf() would offer the opening row again.
    cubit->onAccountRemoved("q-accounts", "q-accounts:opening");
    EXPECT_TRUE(cubit->state().accountsOf("q-accounts").isEmpty()) << "an emptied list stays empty";
    cubit->onAccountAdded("q-accounts");
    cubit->onAccountAdded("q-accounts");
    const QList<ServiceIntakeAccount> two = cubit->state().accountsOf("q-accounts");
    ASSERT_EQ(two.size(), 2);
    EXPECT_NE(two[0].key, two[1].key);
    // A text that is not a UUID has no known version, so this also proves that the key parses.
    // Random keys let two rows added one after the other be told apart.
    EXPECT_EQ(QUuid(two[0].key).version(), QUuid::Random);
    // The copy keeps its key, and the key is how the handler finds the row. The second row must
    // come through unchanged and in its place.
    cubit->onAccountChanged("q-accounts", two[0].copyWith({.label = "Apple"}));
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").at(0).label, "Apple");
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").at(1), two[1]);
    cubit->onAccountRemoved("q-accounts", "no-such-key");
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").size(), 2);
}

// Two customers are chosen in quick succession and the first one's answer arrives last. The later
// choice must win whatever order the answers come in.
TEST_F(ServiceOrderIntakeEditsTest, ALateCustomerReadIsDropped)
{
    client->script("GET", kCustomers + "cust-x", 200, editsReads("customerX"));
    client->script("GET", kCustomers + "cust-y", 200, editsReads("customerY"));
    // Keeps X's answer back until release(), so that Y can be chosen and read to the end in the
    // meantime.
    client->hold("GET", kCustomers + "cust-x");
    auto cubit = made();
    ServiceOrderIntakeState none = cubit->state();
    none.customer.reset();
    // Refusals and notes tied to the previous customer choice are planted here; choosing a
    // customer must clear them at once, before the read has answered.
    none.fieldProblems = {Field::customer};
    none.saleCustomerProblem = QStringLiteral("not taken over");
    none.externalCustomerSeveral = 3;
    cubit->set(none);
    Customer x;
    x.customerUid = QStringLiteral("cust-x");
    Customer y;
    y.customerUid = QStringLiteral("cust-y");
    // Spawned rather than run to the end, since the held answer would keep it waiting. The handler
    // publishes the choice and the running read before it first waits, which the next checks rely
    // on.
    spawn(cubit->onCustomerChanged(x));
    EXPECT_TRUE(cubit->state().customerDetails.isInProgress());
    EXPECT_FALSE(cubit->state().isRefused(Field::customer));
    EXPECT_EQ(cubit->state().externalCustomerSeveral, 0);
    EXPECT_EQ(cubit->state().saleCustomerProblem, std::nullopt);
    test::runTask(cubit->onCustomerChanged(y));
    ASSERT_TRUE(cubit->state().customerDetails.isComplete());
    client->release("GET", kCustomers + "cust-x");
    // Lets X's waiting task continue. Without this the checks below would pass simply because the
    // late answer had not been handled yet.
    test::pumpEvents();
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-y");
    EXPECT_EQ(cubit->state().customerDetails.data->customerUid, "cust-y") << "X's late answer is dropped";

    Customer edited = *cubit->state().customerDetails.data;
    edited.email = QStringLiteral("new@example.no");
    // X is no longer the chosen customer, so the edit is matched by uid and dropped. The edited
    // copy of Y has the right uid and replaces the details.
    cubit->onCustomerEdited(x);
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-y") << "an edit of another customer is ignored";
    cubit->onCustomerEdited(edited);
    EXPECT_EQ(cubit->state().customerDetails.data->email, "new@example.no");
}

TEST_F(ServiceOrderIntakeEditsTest, TheSameDayTwiceReadsNothingAndANewDayReadsItsCounts)
{
    client->script("POST", kCounts, 200, editsReads("busyCounts"));
    auto cubit = made();
    ServiceOrderIntakeState refused = cubit->state();
    refused.fieldProblems = {Field::readyAtEstimate, Field::readyAtEstimateTime};
    cubit->set(refused);
    // The same day as in readState(). Picking it still withdraws the day's refusal, but it sends
    // no request and keeps the counts {1, 1}.
    test::runTask(cubit->onReadyAtEstimateDayChanged(QDate(2026, 12, 30)));
    EXPECT_EQ(sentTo("POST", kCounts), 0);
    EXPECT_EQ(cubit->state().busyDayCounts, (ServiceIntakeCounts{1, 1}));
    EXPECT_EQ(cubit->state().fieldProblems, Fields{Field::readyAtEstimateTime}) << "a day keeps the time's refusal";

    // Held so the moment between choosing the day and getting its counts can be observed. Showing
    // the old day's counts during that time would be misleading, hence the empty value.
    client->hold("POST", kCounts);
    spawn(cubit->onReadyAtEstimateDayChanged(QDate(2026, 12, 31)));
    EXPECT_EQ(cubit->state().busyDayCounts, std::nullopt) << "cleared until the new day is read";
    client->release("POST", kCounts);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().busyDayCounts.has_value(); }));
    EXPECT_EQ(cubit->state().busyDayCounts, (ServiceIntakeCounts{3, 5}));
    // Counts both picks of the test: none for the repeated day and one for the new day.
    EXPECT_EQ(sentTo("POST", kCounts), 1);
}

TEST_F(ServiceOrderIntakeEditsTest, PrintAgainIgnoresAPrintedOrPrintingPaper)
{
    const QString printPath = kTenant + "/stores/store-1/serviceorders/so-1/print";
    client->script("POST", printPath, 204, {});
    auto cubit = made();
    ServiceOrderIntakeState printed = cubit->state();
    // Both papers of so-1 are in a state that must not start another print: one is done and the
    // other is under way.
    printed.prints["so-1"] = {{Paper::intakeSlip, {ServiceIntakePrintStateENUM::printed, "pr-1", {}}},
                              {Paper::label, {ServiceIntakePrintStateENUM::printing, "pr-2", {}}}};
    // The failed label belongs to so-2. Pressing print for so-3, which has no prints recorded,
    // must not pick up this entry.
    printed.prints["so-2"] = {{Paper::label, {ServiceIntakePrintStateENUM::failed, "pr-2", "Out of paper"}}};
    cubit->set(printed);
    ServiceOrder so1;
    so1.serviceOrderUid = QStringLiteral("so-1");
    test::runTask(cubit->onPrintAgainPressed(so1, Paper::intakeSlip));
    test::runTask(cubit->onPrintAgainPressed(so1, Paper::label));
    ServiceOrder so3;
    so3.serviceOrderUid = QStringLiteral("so-3");
    test::runTask(cubit->onPrintAgainPressed(so3, Paper::label));
    EXPECT_EQ(cubit->state(), printed);
    // Checked after the three ignored presses together; an unchanged state alone would not rule
    // out a request.
    EXPECT_TRUE(client->sent.isEmpty());

    ServiceOrderIntakeState failed = printed;
    // With an unknown result the paper may be printed again. The press reuses the stored printer
    // pr-1, and success replaces the "Timed out" message with an empty one.
    failed.prints["so-1"][Paper::intakeSlip] = {ServiceIntakePrintStateENUM::unknown, "pr-1", "Timed out"};
    cubit->set(failed);
    test::runTask(cubit->onPrintAgainPressed(so1, Paper::intakeSlip));
    EXPECT_EQ(sentTo("POST", printPath), 1);
    EXPECT_EQ(cubit->state().printsOf("so-1").value(Paper::intakeSlip),
              (ServiceIntakePrint{ServiceIntakePrintStateENUM::printed, "pr-1", {}}));
}

// Each row changes one thing in a valid form and names the fields that must be refused, through
// checkedFieldProblems() alone, without publishing anything.
TEST_F(ServiceOrderIntakeEditsTest, TheFixedFieldCheckRefusesInTheFormsOrder)
{
    using C = ServiceOrderCoverageENUM;
    QList<Printer> two{editsPrinter("pr-1"), editsPrinter("pr-2")};
    struct Case {
        const char* name;
        std::function<void(ServiceOrderIntakeState&)> change;
        // Tells the check whether the date form accepted its input. When false, the day is refused
        // even though the state itself holds a valid one.
        bool formValid;
        Fields refused;
    } cases[] = {
        {"all well", [](ServiceOrderIntakeState&) {}, true, {}},
        {"no customer", [](ServiceOrderIntakeState& s) { s.customer.reset(); }, true, {Field::customer}},
        {"spaces-only title", [](ServiceOrderIntakeState& s) { s.title = "   "; }, true, {Field::title}},
        {"title not asked",
         [](ServiceOrderIntakeState& s) {
             s.title.clear();
             // requiresTitle is still true here, so the row shows that a requirement counts only
             // while the title is asked for.
             s.intakeForm.data->form.asksTitle = false;
         },
         true,
         {}},
        {"description demanded",
         [](ServiceOrderIntakeState& s) { s.intakeForm.data->form.requiresDescription = true; },
         true,
         {Field::description}},
        {"09:30", [](ServiceOrderIntakeState& s) { s.readyAtEstimateTimeText = "09:30"; }, true, {}},
        {"9:30",
         [](ServiceOrderIntakeState& s) { s.readyAtEstimateTimeText = "9:30"; },
         true,
         {Field::readyAtEstimateTime}},
        {"24:00",
         [](ServiceOrderIntakeState& s) { s.readyAtEstimateTimeText = "24:00"; },
         true,
         {Field::readyAtEstimateTime}},
        {"23:59 without a day",
         [](ServiceOrderIntakeState& s) {
             // The time is fine by itself, but a time needs a day, so the refusal lands on the
             // day. In the next row "24:00" is also out of range, as 23:59 is the last valid time,
             // and both fields are refused.
             s.readyAtEstimateTimeText = "23:59";
             s.readyAtEstimateDay.reset();
         },
         true,
         {Field::readyAtEstimate}},
        {"24:00 without a day",
         [](ServiceOrderIntakeState& s) {
             s.readyAtEstimateTimeText = "24:00";
             s.readyAtEstimateDay.reset();
         },
         true,
         {Field::readyAtEstimate, Field::readyAtEstimateTime}},
        {"the date form refused", [](ServiceOrderIntakeState&) {}, false, {Field::readyAtEstimate}},
        {"no coverage",
         [](ServiceOrderIntakeState& s) {
             // Without a coverage it is not known which amounts apply, so the bad price and
             // deductible are passed over and coverage alone is refused.
             s.coverage.reset();
             s.estimatedPrice = "-5";
             s.deductible = "abc";
         },
         true,
         {Field::coverage}},
        {"payable, empty and negative", [](ServiceOrderIntakeState& s) { s.maxPrice = "-1"; }, true, {Field::maxPrice}},
        {"payable, 12.50", [](ServiceOrderIntakeState& s) { s.estimatedPrice = "12.50"; }, true, {}},
        {"insurance, bad deductible",
         [](ServiceOrderIntakeState& s) {
             // Only the amounts that go with the coverage are checked: "12abc" is refused as a
             // deductible, while "-5" is ignored because the estimated price belongs to other
             // coverages.
             s.coverage = C::insuranceClaim;
             s.deductible = "12abc";
             s.estimatedPrice = "-5";
         },
         true,
         {Field::deductible}},
        {"ticked slip, no printers listed",
         [](ServiceOrderIntakeState& s) {
             // With an empty printer list there is nothing to choose, so a ticked paper does not
             // block the order. The next row lists two printers, and the missing choice is then
             // refused.
             s.printChoices[Paper::intakeSlip] = {AsyncData<QList<Printer>>::complete({}), true, std::nullopt};
         },
         true,
         {}},
        {"ticked slip, printers listed and none chosen",
         [&](ServiceOrderIntakeState& s) {
             s.printChoices[Paper::intakeSlip] = {AsyncData<QList<Printer>>::complete(two), true, std::nullopt};
         },
         true,
         {Field::slipPrinter}},
        {"label printer not listed",
         [&](ServiceOrderIntakeState& s) {
             // A chosen uid is not enough; it must be in the list. "gone" is neither pr-1 nor
             // pr-2, so it is treated like no choice.
             s.printChoices[Paper::label] = {AsyncData<QList<Printer>>::complete(two), true, QString("gone")};
         },
         true,
         {Field::labelPrinter}},
        {"unticked label",
         [&](ServiceOrderIntakeState& s) {
             s.printChoices[Paper::label] = {AsyncData<QList<Printer>>::complete(two), false, std::nullopt};
         },
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = made();
        ServiceOrderIntakeState s = cubit->state();
        c.change(s);
        cubit->set(s);
        EXPECT_EQ(cubit->checkedFieldProblems(c.formValid), c.refused);
    }
}

// Takes one batch through three stages, frozen by a landed unit, open again, and sent with unknown
// results, to show how the checks narrow at each stage.
TEST_F(ServiceOrderIntakeEditsTest, ChecksOfABatchWhereUnitThreeHasLanded)
{
    auto cubit = made();
    ServiceOrderIntakeState s = cubit->state();
    s.answers = {{"q-serial", {"SN1", {}}}, {"q-count", {"1", {}}}, {"q-parts", {"", {"Case"}}}};
    // The label is empty, which is a problem on purpose: it must be reported while the batch is
    // open and passed over once it is frozen.
    s.accounts = {{"q-accounts", {{"a1", "", "kari", "secret-pw", std::nullopt}}}};
    int n = 1;
    // The counter is raised before use, so the two added units become row-2 and row-3 next to the
    // existing row-1.
    s.batch = serviceIntakeBatchWithQuantity(s.batch, 3, [&] { return QStringLiteral("row-%1").arg(++n); });
    // The check digit is wrong: the first fourteen digits give a Luhn sum of 52, which calls for
    // an 8, but the number ends in 9. Units 2 and 3 also lack a serial, so each has two problems.
    s.batch = serviceIntakeBatchWithValue(s.batch, "q-imei", 2, "490154203237519");
    s.batch = serviceIntakeBatchWithValue(s.batch, "q-imei", 3, "490154203237519");
    s.batch = serviceIntakeBatchWithOutcome(s.batch, editsOutcome(ServiceIntakeUnitStateENUM::landed), "row-3");
    cubit->set(s);
    const ServiceIntakeCheckResults frozen = cubit->checks(true);
    EXPECT_EQ(frozen.unitProblems,
              (QHash<QString, ServiceIntakeAnswerProblems>{
                  {"row-2", {{"q-serial", Problem::required}, {"q-imei", Problem::imei}}}}))
        << "unit 3 has landed; unit 1 is the form's own";
    EXPECT_TRUE(frozen.accountProblems.isEmpty()) << "a frozen batch's accounts are not checked again";
    EXPECT_EQ(frozen.answerProblems, (ServiceIntakeAnswerProblems{}));

    // Putting unit 3 back to pending lifts the freeze. Its problems now count beside unit 2's, and
    // the account without a label is refused.
    s.batch = serviceIntakeBatchWithOutcome(s.batch, ServiceIntakeUnitOutcome::pending(), "row-3");
    cubit->set(s);
    const ServiceIntakeCheckResults open = cubit->checks(true);
    EXPECT_EQ(open.unitProblems.size(), 2);
    EXPECT_EQ(open.accountProblems, (ServiceIntakeAccountRefusals{{"a1", {true, false}}}));
    cubit->publishChecks(open);
    EXPECT_EQ(cubit->state().accountProblems, open.accountProblems);
    // Publishing the check results stores the refusals but does not start a registration.
    EXPECT_TRUE(cubit->state().registration.isIdle());

    ServiceOrderIntakeState resend = s;
    // With every unit unknown, the next send repeats a request that may already have succeeded, so
    // its contents are not judged again. The missing customer and the bad IMEIs are still there,
    // yet the unchosen label printer is the one refusal.
    for (const char* row : {"row-1", "row-2", "row-3"})
        resend.batch =
            serviceIntakeBatchWithOutcome(resend.batch, editsOutcome(ServiceIntakeUnitStateENUM::unknown), row);
    resend.customer.reset();
    resend.printChoices[Paper::label] = {AsyncData<QList<Printer>>::complete({editsPrinter("pr-1")}), true,
                                         std::nullopt};
    cubit->set(resend);
    const ServiceIntakeCheckResults resent = cubit->checks(true);
    EXPECT_EQ(resent.fieldProblems, Fields{Field::labelPrinter}) << "a resend checks the printers only";
    EXPECT_TRUE(resent.answerProblems.isEmpty());
    EXPECT_TRUE(resent.unitProblems.isEmpty());
}

// Looks for the secrets in each place the state can turn into text: the debug stream, the test
// printer and the log.
TEST_F(ServiceOrderIntakeEditsTest, NoDebugTextOrLogLineShowsAPasswordOrPasscode)
{
    QStringList logs;
    // Collects the lines written while answers are edited and checked, with the log's name in
    // front.
    setNamedLogSink([&](const QString& name, const QString& line) { logs.append(name + u'|' + line); });
    auto cubit = made();
    cubit->onAccountChanged("q-accounts", {"q-accounts:opening", "", "kari", "hunter2-pw", std::nullopt});
    cubit->onAnswerChanged("q-passcode", {"918273", {}});
    cubit->onAnswerChanged("q-pin", {"4455-pin", {}});
    // A long run of one letter with a different last one, given to q-slow. A log line about the
    // check may show the expression but must not contain this answer.
    cubit->onAnswerChanged("q-slow", {QString(40, u'a') + "b", {}});
    cubit->publishChecks(cubit->checks(true));
    // The sink refers to the local list, so it has to be removed before the test returns; a later
    // log line would otherwise write to a list that is gone.
    setNamedLogSink({});
    EXPECT_EQ(cubit->state().accountProblems.value("q-accounts:opening"), (ServiceIntakeAccountRefusal{true, false}));
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").at(0).password, "hunter2-pw");

    QString debugText;
    // The temporary stream writes its text out when it is destroyed at the end of the statement,
    // so debugText is complete on the next line.
    QDebug(&debugText) << cubit->state() << cubit->state().accountsOf("q-accounts").at(0);
    std::ostringstream printed;
    // Googletest uses this printer when a comparison of two states fails, so a failing test must
    // not reveal the secrets either.
    PrintTo(cubit->state(), &printed);
    const QString all = debugText + QString::fromStdString(printed.str()) + logs.join('\n');
    // Proves that the account rows really are in the text. Without it, the missing secrets could
    // simply mean that nothing was printed.
    EXPECT_TRUE(debugText.contains("kari")) << debugText.toStdString();
    for (const char* secret : {"hunter2-pw", "918273", "4455-pin"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret << " in " << all.toStdString();
    EXPECT_FALSE(logs.join('\n').contains(QString(40, u'a') + "b")) << "a logged expression never shows the answer";

    // Spaces can be part of a password, so it is stored exactly as typed, unlike the time text,
    // which is trimmed.
    cubit->onAccountChanged("q-accounts", {"q-accounts:opening", "Bank", "", "  spaced  ", std::nullopt});
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").at(0).password, "  spaced  ") << "never trimmed";
}

TEST_F(ServiceOrderIntakeEditsTest, AConfirmedTypeChangeKeepsOnlyWhatOutlivesTheForm)
{
    auto cubit = made();
    ServiceOrderIntakeState s = cubit->state();
    s.hasRegistered = true;
    s.hasChangedCase = true;
    s.startPickRound = 4;
    s.closedDays.closedWeekdays = {7};
    cubit->set(s);
    cubit->onServiceTypeChangeConfirmed();
    // Built from a default state plus the four values that survive, so everything else must be
    // back at its default. A new member that should outlive the form has to be added here as well.
    ServiceOrderIntakeState expected;
    expected.hasRegistered = true;
    expected.hasChangedCase = true;
    expected.startPickRound = 4;
    expected.closedDays = s.closedDays;
    EXPECT_EQ(cubit->state(), expected);

    cubit->onNewServiceOrderForCustomerPressed();
    EXPECT_EQ(cubit->state(), expected) << "no batch result, nothing to close";
    ServiceOrderIntakeState result = expected;
    // A receipt is what makes hasBatchResult() true, so the same call that did nothing above now
    // has something to close.
    result.batch.receipt = {ServiceIntakeReceiptUnit{"row-1", 1, "SN1", {}}};
    cubit->set(result);
    cubit->onNewServiceOrderForCustomerPressed();
    EXPECT_FALSE(cubit->state().hasBatchResult());
    cubit->onOpenedCaseChanged();
    EXPECT_TRUE(cubit->state().hasChangedCase);
}

// Finishes a run in which two of three units have landed, first with the third in doubt and then
// with it still pending.
TEST_F(ServiceOrderIntakeEditsTest, FinishingAFrozenBatchShowsItsReceiptAndClearsTheForm)
{
    client->script("GET", kTenant + "/serviceorders/types", 200,
                   R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
    // Two answers for one path, the queue's counts first and the day's counts second. The {3, 5}
    // expected at the end is the day's, so swapping these lines would break that check.
    client->script("POST", kCounts, 200, editsReads("queueCounts"));
    client->script("POST", kCounts, 200, editsReads("busyCounts"));
    auto cubit = made();
    ServiceOrderIntakeState s = cubit->state();
    s.answers = {{"q-serial", {"SN1", {}}}, {"q-email", {"a@b", {}}}};
    s.description = QStringLiteral("Won't charge");
    // The day and time the form returns to after the run, in place of the ones now in the state.
    s.prefilledReadyAtEstimate = ServiceIntakeReadyChoice{QDate(2027, 1, 8), "12:00"};
    s.printChoices[Paper::label] = {AsyncData<QList<Printer>>::complete({editsPrinter("pr-l")}), false,
                                    QString("pr-l")};
    s.accounts = {{"q-accounts", {{"a1", "Google", "", "pw", std::nullopt}}}};
    s.fieldProblems = {Field::maxPrice};
    int n = 1;
    s.batch = serviceIntakeBatchWithQuantity(s.batch, 3, [&] { return QStringLiteral("row-%1").arg(++n); });
    // The receipt label prefers the IMEI, but this one is just spaces. Unit 2 must therefore be
    // labelled with its serial, SN2.
    s.batch = serviceIntakeBatchWithValue(s.batch, "q-imei", 2, "  ");
    s.batch = serviceIntakeBatchWithValue(s.batch, "q-serial", 2, "SN2");
    // Left from earlier. Finishing must add to this list and keep it, giving line-0, line-row-1
    // and line-row-2.
    s.batch.registeredLineUids = {"line-0"};
    // Row-3 is left pending on purpose; it was never registered, so it gets no receipt entry and
    // disappears with the old batch.
    for (const char* row : {"row-1", "row-2"}) {
        ServiceIntakeUnitOutcome landed = editsOutcome(ServiceIntakeUnitStateENUM::landed);
        landed.serviceOrder = ServiceOrder{};
        landed.serviceOrder->serviceOrderUid = QStringLiteral("so-") + row;
        landed.sentLineUid = QStringLiteral("line-") + row;
        s.batch = serviceIntakeBatchWithOutcome(s.batch, landed, row);
    }
    // A copy with unit 3 in doubt is tried first. Clearing the form now could lose track of an
    // order that may exist, so the press must leave the state untouched.
    ServiceOrderIntakeState unknown = s;
    unknown.batch =
        serviceIntakeBatchWithOutcome(unknown.batch, editsOutcome(ServiceIntakeUnitStateENUM::unknown), "row-3");
    cubit->set(unknown);
    test::runTask(cubit->onFinishRunPressed());
    EXPECT_EQ(cubit->state(), unknown) << "a unit that may have landed holds the batch";

    cubit->set(s);
    test::runTask(cubit->onFinishRunPressed());
    const ServiceOrderIntakeState& after = cubit->state();
    ASSERT_EQ(after.batch.receipt.size(), 2);
    EXPECT_EQ(after.batch.receipt[0].label, "SN1") << "unit 1 takes the form's answer";
    EXPECT_EQ(after.batch.receipt[1].label, "SN2") << "a blank IMEI is passed over";
    EXPECT_EQ(after.batch.receipt[1].position, 2);
    EXPECT_EQ(after.batch.registeredLineUids, (QList<QString>{"line-0", "line-row-1", "line-row-2"}));
    // The next batch starts over with a single pending unit, while the receipt and registered
    // lines of the finished one stay beside it.
    EXPECT_EQ(after.batch.quantity, 1);
    EXPECT_EQ(after.activeUnits().at(0).outcome, ServiceIntakeUnitOutcome::pending());
    EXPECT_TRUE(after.hasBatchResult());
    EXPECT_TRUE(after.title.isEmpty());
    EXPECT_TRUE(after.description.isEmpty());
    // Not simply empty: answers the form preselects are put back, just as on a newly opened form.
    EXPECT_EQ(after.answers, after.preselectedAnswers());
    EXPECT_TRUE(after.accounts.isEmpty());
    EXPECT_TRUE(after.fieldProblems.isEmpty());
    EXPECT_EQ(after.readyAtEstimateDay, QDate(2027, 1, 8));
    EXPECT_EQ(after.readyAtEstimateTimeText, "12:00");
    EXPECT_TRUE(after.printChoiceOf(Paper::label).isTicked) << "ticked again for the next batch";
    EXPECT_EQ(after.printChoiceOf(Paper::label).printerUid, "pr-l");
    EXPECT_EQ(after.formRound, 1);
    EXPECT_EQ(after.customer, s.customer) << "the customer stays for the next batch";
    EXPECT_EQ(after.busyDayCounts, (ServiceIntakeCounts{3, 5})) << "the new day's counts are read again";
    // Confirms that the types and both counts were requested, so the reads after finishing did
    // take place.
    EXPECT_EQ(client->unusedScripts(), 0);
}

} // namespace intake_edits_tests
