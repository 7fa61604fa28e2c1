/*
 * Checks the intake state as a plain value: states are built by hand, changed directly or through
 * copyWith, and their derived answers compared with expected ones, with no client or cubit
 * involved. All tests but the first start from one helper state with a service type, a completed
 * form and two answers, and then alter the part under test. Much of what they check depends on
 * parts that must be read together, such as the quantity with the unit rows, or the shared answers
 * with a unit's own.
 */
#include <gtest/gtest.h>

#include "service/service_order_intake/state/service_order_intake_state.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using Coverage = ServiceOrderCoverageENUM;
using Field = ServiceIntakeFieldENUM;
using Problem = ServiceIntakeProblemENUM;

namespace {

ServiceFormPlacement intakeStateTestPlacement(const char* uid, ServiceFormFieldSystemKindENUM kind)
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.systemKind = kind;
    return p;
}

// A form with one per-unit serial field and a shared colour field, for a type of up to 5 units.
ServiceOrderIntakeState intakeStateTestWithForm()
{
    ServiceFormResolved resolved;
    // Asked for but not required, so demandsDescription() is false for this form.
    resolved.form.asksDescription = true;
    resolved.form.requiresDescription = false;
    // The serial number kind is what sets the first field apart: perUnitFieldUids() lists f-serial
    // and not f-colour.
    resolved.form.placements = {intakeStateTestPlacement("f-serial", ServiceFormFieldSystemKindENUM::serialNumber),
                                intakeStateTestPlacement("f-colour", ServiceFormFieldSystemKindENUM::customField)};
    ServiceType type;
    type.serviceTypeUid = QStringLiteral("t-1");
    type.maxIntakeUnits = 5;
    ServiceOrderIntakeState state;
    state.serviceType = type;
    state.intakeForm = AsyncData<ServiceFormResolved>::complete(resolved);
    // The first unit has no answers of its own here, so SN-1 serves as its serial, while red holds
    // for the whole batch.
    state.answers = {{"f-serial", {"SN-1", {}}}, {"f-colour", {"red", {}}}};
    // Starts with a single row, so units appended by a test begin at position 2.
    state.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
    return state;
}

// The values are this unit's own answers by field uid. The rest starts empty, so a test that needs
// a sale link sets it afterwards.
ServiceIntakeUnit intakeStateTestUnit(const char* rowId, QHash<QString, QString> values = {})
{
    return ServiceIntakeUnit{QString::fromLatin1(rowId), std::move(values), {}, std::nullopt};
}

ServiceOrder intakeStateTestOrder(const char* number)
{
    ServiceOrder order;
    order.serviceNumber = QString::fromLatin1(number);
    return order;
}

} // namespace

TEST(ServiceOrderIntakeState, StartsEmptyAndCopiesTellNoneFromUnchanged)
{
    const ServiceOrderIntakeState initial;
    EXPECT_TRUE(initial.activeUnits().isEmpty()) << "nothing to register before a type is chosen";
    // The quantity is already 1 while activeUnits() is empty, so the quantity alone does not tell
    // whether there is anything to register.
    EXPECT_EQ(initial.batch.quantity, 1);
    EXPECT_FALSE(initial.isSharedLocked());
    EXPECT_TRUE(initial.demandsDescription()) << "a form not read demands a description";
    EXPECT_EQ(initial.batchLimit(), std::nullopt);
    // No choice has been made for this print type, so the answer is the default: ticked, with no
    // printer picked and no printers loaded.
    const ServiceIntakePrintChoice slip = initial.printChoiceOf(ServiceOrderPrintTypeENUM::intakeSlip);
    EXPECT_TRUE(slip.isTicked);
    EXPECT_TRUE(slip.printers.isIdle());
    EXPECT_EQ(slip.printerUid, std::nullopt);
    EXPECT_TRUE(initial.printsOf(QStringLiteral("so-1")).isEmpty());

    ServiceOrderIntakeState withCoverage = initial;
    // Both optional fields get a value first, so the copies below have something to keep or to
    // lose.
    withCoverage.coverage = Coverage::payable;
    withCoverage.askedSaleText = QStringLiteral("SN");
    const ServiceOrderIntakeState titled = withCoverage.copyWith({.title = QStringLiteral("Cracked screen")});
    EXPECT_EQ(titled.coverage, Coverage::payable) << "an absent field keeps its value";
    EXPECT_EQ(titled.title, "Cracked screen");
    // An optional field needs two levels: leaving it out keeps the old value, while a Wrapped
    // holding nothing clears it. A bare optional could not tell these two apart.
    const ServiceOrderIntakeState cleared =
        withCoverage.copyWith({.coverage = Wrapped<Coverage>{std::nullopt}, .askedSaleText = Wrapped<QString>{}});
    EXPECT_EQ(cleared.coverage, std::nullopt) << "a given none clears the field";
    EXPECT_EQ(cleared.askedSaleText, std::nullopt);

    ServiceOrderIntakeState otherJobs = initial;
    // A field missing from the comparison would make two different states look equal, and one
    // missing from copyWith would be lost at the next change, so both are checked.
    otherJobs.serviceJobTypes = AsyncData<QList<ServiceJobType>>::failed(QStringLiteral("down"));
    EXPECT_NE(otherJobs, initial) << "the job types count in equality";
    EXPECT_EQ(otherJobs.copyWith({.title = QStringLiteral("x")}).serviceJobTypes, otherJobs.serviceJobTypes);
}

TEST(ServiceOrderIntakeState, UnitAnswersAndProblemsByPosition)
{
    ServiceOrderIntakeState state = intakeStateTestWithForm();
    // The quantity has to rise along with the appended row, since rows beyond it do not count as
    // active.
    state.batch.quantity = 2;
    state.batch.units.append(intakeStateTestUnit("row-2", {{"f-serial", "SN-2"}}));
    // Shared problems are keyed by field uid, while a later unit's are keyed by its row id first
    // and then by field uid.
    state.answerProblems = {{"f-colour", Problem::required}};
    state.unitProblems = {{"row-2", {{"f-serial", Problem::pattern}}}};
    EXPECT_EQ(state.batchLimit(), 5);
    EXPECT_TRUE(state.isSeveral());
    EXPECT_EQ(state.perUnitFieldUids(), QList<QString>{"f-serial"});

    // Positions count from 1, and 0 reads the same as the first unit. Position 2 takes SN-2 from
    // its own row instead of the shared SN-1, and does not repeat the colour problem, which is
    // reported at the first unit. An unset serial means the answer is absent, not blank.
    struct Case {
        int position;
        std::optional<QString> serial;
        std::optional<Problem> serialProblem;
        std::optional<Problem> colourProblem;
    } const cases[] = {
        {0, "SN-1", std::nullopt, Problem::required},
        {1, "SN-1", std::nullopt, Problem::required},
        {2, "SN-2", Problem::pattern, std::nullopt},
        // No third unit: its per-unit answers go, the shared ones stay.
        {3, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const ServiceIntakeAnswers answers = state.answersForUnit(c.position);
        // value() returns a default answer for a missing key, so contains() is asked first to tell
        // an absent serial from an empty one.
        EXPECT_EQ(answers.contains("f-serial") ? std::optional(answers.value("f-serial").value) : std::nullopt,
                  c.serial);
        EXPECT_EQ(answers.value("f-colour").value, "red");
        EXPECT_EQ(state.unitProblemOf(c.position, "f-serial"), c.serialProblem);
        EXPECT_EQ(state.unitProblemOf(c.position, "f-colour"), c.colourProblem);
    }
    EXPECT_EQ(state.answerOf("f-none"), ServiceIntakeAnswer{});
}

TEST(ServiceOrderIntakeState, LocksCoverageDescriptionAndTheFirstRefusedField)
{
    const ServiceOrderIntakeState open = intakeStateTestWithForm();
    ServiceOrderIntakeState unknown = open;
    // One unit with an unknown outcome is enough to lock the state, even with no registration
    // running.
    unknown.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::unknown;
    ServiceOrderIntakeState registering = open;
    registering.registration = AsyncState<ServiceOrder>::inProgress();
    ServiceOrderIntakeState refused = open;
    // A refused registration opens the state again, unlike one still in progress.
    refused.registration = AsyncState<ServiceOrder>::failed(QStringLiteral("no"));
    // The table refers to the states instead of copying them, so they must be declared before it
    // and outlive it.
    struct Case {
        const char* name;
        const ServiceOrderIntakeState& state;
        bool locked;
    } const cases[] = {{"open", open, false},
                       {"unknown unit", unknown, true},
                       {"registering", registering, true},
                       {"refused", refused, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.isSharedLocked(), c.locked);
        EXPECT_EQ(c.state.isLookupLocked(), c.locked);
    }

    ServiceOrderIntakeState payableOnly = open;
    // Four of the five coverages are disabled, which leaves payable as the only choice and so
    // fixes it. With all five on offer nothing is fixed.
    payableOnly.serviceType->disabledCoverages = {Coverage::consumerClaim, Coverage::warrantyClaim,
                                                  Coverage::insuranceClaim, Coverage::serviceAgreement};
    EXPECT_EQ(payableOnly.fixedCoverage(), Coverage::payable);
    EXPECT_EQ(open.fixedCoverage(), std::nullopt);
    EXPECT_EQ(open.offeredCoverages().size(), 5);

    EXPECT_FALSE(open.hasBusyDayLimit());
    EXPECT_TRUE(open.copyWith({.storeDueDayWarningCount = Wrapped<qint64>{3}}).hasBusyDayLimit());
    EXPECT_FALSE(open.demandsDescription()) << "the form asks but does not require it";
    ServiceOrderIntakeState notAsked = open;
    // Not asking wins over requiring: a description the form never asks for is not demanded.
    notAsked.intakeForm.data->form.asksDescription = false;
    notAsked.intakeForm.data->form.requiresDescription = true;
    EXPECT_FALSE(notAsked.demandsDescription());

    EXPECT_EQ(open.copyWith({.readyAtEstimateTimeText = QStringLiteral("14:05")}).readyAtEstimateTime(),
              (TimeOfDay{14, 5}));
    // The hour runs from 0 to 23, so 24:00 gives no time instead of rolling over to midnight.
    EXPECT_EQ(open.copyWith({.readyAtEstimateTimeText = QStringLiteral("24:00")}).readyAtEstimateTime(), std::nullopt);

    EXPECT_EQ(open.copyWith({.fieldProblems = QSet<Field>{Field::labelPrinter}}).firstRefusedFieldAbovePlacements(),
              std::nullopt)
        << "a refused printer never counts";
    // A QSet has no order of its own, so title must be chosen over maxPrice by the state and not
    // by the order written here.
    EXPECT_EQ(open.copyWith({.fieldProblems = QSet<Field>{Field::maxPrice, Field::slipPrinter, Field::title}})
                  .firstRefusedFieldAbovePlacements(),
              Field::title);
}

TEST(ServiceOrderIntakeState, SerialsToCheckAndTheOpenCasesFound)
{
    ServiceOrderIntakeState state = intakeStateTestWithForm();
    // Three rows but a quantity of 2, so row-3 is not active and its link to CCCC3 must be
    // ignored. Row-2 is active but has no link, which leaves AAAA1.
    state.batch.quantity = 2;
    state.batch.units.append(intakeStateTestUnit("row-2"));
    state.batch.units.append(intakeStateTestUnit("row-3"));
    state.batch.units[0].saleLink = ServiceIntakeSaleLink{"i-1", "p", "AAAA1", std::nullopt};
    state.batch.units[2].saleLink = ServiceIntakeSaleLink{"i-3", "p", "CCCC3", std::nullopt};
    EXPECT_TRUE(state.attachedSerials().isEmpty()) << "no attached sale";

    ServiceIntakeSaleLine sale;
    sale.serialnumber = QStringLiteral("EXT-999");
    state.attachedSale = sale;
    EXPECT_EQ(state.attachedSerials(), QList<QString>{"AAAA1"}) << "only active units with a link";
    // For an external sale the serial comes from the sale line itself, and the links on the units
    // are passed over.
    state.attachedSale->source = ServiceIntakeSaleSourceENUM::external;
    EXPECT_EQ(state.attachedSerials(), QList<QString>{"EXT-999"});
    state.attachedSale->source = ServiceIntakeSaleSourceENUM::internal;

    // The spaces around the text are dropped before it is used, and the asked serial comes ahead
    // of the attached one. AAAA1 is listed as written, although its check is stored under aaaa1.
    state.askedSaleText = QStringLiteral(" bbbb2 ");
    state.openCaseChecks = {
        {"bbbb2", AsyncData<QList<ServiceOrder>>::complete({intakeStateTestOrder("S-7"), intakeStateTestOrder("S-8")})},
        {"aaaa1", AsyncData<QList<ServiceOrder>>::failed(QStringLiteral("down"))}};
    EXPECT_EQ(state.saleSerialsToCheck(), (QList<QString>{"bbbb2", "AAAA1"}));
    ASSERT_EQ(state.openCasesOnAskedText().size(), 2);
    // Each serial reports one service number: bbbb2 has S-7 and S-8 and gives the first. The check
    // for AAAA1 failed, so it adds no entry.
    EXPECT_EQ(state.serviceNumbersOnOpenSerials(), (QList<std::pair<QString, QString>>{{"bbbb2", "S-7"}}));

    // A text the lookup would not search as a serial finds no open cases of its own.
    state.askedSaleText = QStringLiteral("ab");
    EXPECT_TRUE(state.openCasesOnAskedText().isEmpty());
}
