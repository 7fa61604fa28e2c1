/*
 * Checks the batch of units behind an intake: which units are active, when the batch freezes, how
 * copies are made and which answers each unit sends. Two builders make units in a given state and
 * batches whose quantity may differ from their number of units, since much of the behaviour
 * depends on that difference. The later tests cover pure functions without a batch: the folding of
 * serials for comparison, the text of each answer problem and the field that belongs to a print
 * type.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/enums/service_enums.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_problems.h"
#include "service/service_order_intake/rules/service_intake_units.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using UnitState = ServiceIntakeUnitStateENUM;

namespace {

ServiceIntakeUnit unitsTestUnit(const char* rowId, UnitState state = UnitState::pending)
{
    ServiceIntakeUnit u;
    u.rowId = QString::fromLatin1(rowId);
    u.outcome.state = state;
    // Only a landed unit has a service order. Its uid comes from the row id set above, so unit "a"
    // gets so-a; the other states leave the order unset.
    if (state == UnitState::landed) {
        u.outcome.serviceOrder = ServiceOrder{};
        u.outcome.serviceOrder->serviceOrderUid = QStringLiteral("so-") + u.rowId;
    }
    return u;
}

ServiceIntakeBatch unitsTestBatch(int quantity, QList<ServiceIntakeUnit> units)
{
    // The unit row-0 exists only until copyWith puts the given list in its place. The quantity is
    // passed on as it is, so a test can ask for 2 with three units or for 5 with one.
    return ServiceIntakeBatch::initial(QStringLiteral("row-0")).copyWith(quantity, std::move(units));
}

} // namespace

TEST(ServiceIntakeBatch, StartsWithOnePendingUnitAndCountsOnlyItsActiveUnits)
{
    const ServiceIntakeBatch initial = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
    EXPECT_EQ(initial.quantity, 1);
    ASSERT_EQ(initial.units.size(), 1);
    EXPECT_EQ(initial.units[0].rowId, "row-1");
    EXPECT_EQ(initial.units[0].outcome, ServiceIntakeUnitOutcome::pending());
    EXPECT_TRUE(initial.units[0].values.isEmpty());
    EXPECT_FALSE(initial.units[0].saleLink);
    EXPECT_TRUE(initial.receipt.isEmpty());
    EXPECT_TRUE(initial.registeredLineUids.isEmpty());
    EXPECT_TRUE(initial.registeredSaleKey.isEmpty());

    // Units kept from a larger quantity are not active, and their outcome does not count.
    const ServiceIntakeBatch kept =
        unitsTestBatch(2, {unitsTestUnit("a"), unitsTestUnit("b"), unitsTestUnit("c", UnitState::unknown)});
    // The quantity cuts the list: of a, b and c only the first two are active, so the unknown
    // state of c stays out of the next check.
    EXPECT_EQ(kept.activeUnits().size(), 2);
    EXPECT_FALSE(kept.hasUnknownUnit());
    // Raising the quantity to 3 makes the kept unit c active again, with the state it had before.
    EXPECT_TRUE(kept.copyWith(3).hasUnknownUnit());
    // The smaller of quantity and list size counts: 5 and 1 give 1, without reading past the end.
    EXPECT_EQ(unitsTestBatch(5, {unitsTestUnit("a")}).activeUnits().size(), 1) << "all of a shorter list";

    // Positions start at 1, so 0 is outside and 1 is unit a. Position 3 still finds c although the
    // quantity is 2: unitAt looks at the kept units too, unlike activeUnits.
    struct At {
        int position;
        std::optional<QString> rowId;
    } const positions[] = {{0, std::nullopt}, {1, "a"}, {3, "c"}, {4, std::nullopt}, {-1, std::nullopt}};
    for (const At& at : positions) {
        SCOPED_TRACE(at.position);
        const auto unit = kept.unitAt(at.position);
        // Reduces the unit found to its row id, so that a missing unit and a wrong one fail in the
        // same comparison.
        EXPECT_EQ(unit ? std::optional<QString>(unit->rowId) : std::nullopt, at.rowId);
    }
}

TEST(ServiceIntakeBatch, FreezesOnceAUnitOfSeveralIsNoLongerPending)
{
    struct Case {
        const char* name;
        ServiceIntakeBatch batch;
        // Freezing takes two things at once: more than one active unit, and one of them no longer
        // pending. A single landed unit therefore stays open, and so do two pending ones with a
        // landed third beyond the quantity.
        bool frozen;
    } const cases[] = {
        {"one unit, landed", unitsTestBatch(1, {unitsTestUnit("a", UnitState::landed)}), false},
        {"one unit, unknown", unitsTestBatch(1, {unitsTestUnit("a", UnitState::unknown)}), false},
        {"three pending", unitsTestBatch(3, {unitsTestUnit("a"), unitsTestUnit("b"), unitsTestUnit("c")}), false},
        {"three, the second landed",
         unitsTestBatch(3, {unitsTestUnit("a"), unitsTestUnit("b", UnitState::landed), unitsTestUnit("c")}), true},
        {"three, the last unknown",
         unitsTestBatch(3, {unitsTestUnit("a"), unitsTestUnit("b"), unitsTestUnit("c", UnitState::unknown)}), true},
        {"two active, the kept third landed",
         unitsTestBatch(2, {unitsTestUnit("a"), unitsTestUnit("b"), unitsTestUnit("c", UnitState::landed)}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.batch.isFrozen(), c.frozen) << c.name;
}

TEST(ServiceIntakeBatch, CopiesChangeOnlyTheFieldsNamed)
{
    const ServiceIntakeBatch batch = unitsTestBatch(2, {unitsTestUnit("a"), unitsTestUnit("b")});
    ServiceIntakeReceiptUnit receipt{QStringLiteral("a"), 1, QStringLiteral("SN-1"), {}};
    // An empty argument leaves its field as it was. The arguments go by position: quantity, units,
    // receipt, registered lines, sale key. This copy thus keeps the first two and replaces the
    // other three.
    const ServiceIntakeBatch copy =
        batch.copyWith(std::nullopt, std::nullopt, QList<ServiceIntakeReceiptUnit>{receipt},
                       QList<QString>{QStringLiteral("line-1")}, QStringLiteral("order:o-1"));
    EXPECT_EQ(copy.quantity, 2);
    EXPECT_EQ(copy.units, batch.units);
    EXPECT_EQ(copy.receipt, QList<ServiceIntakeReceiptUnit>{receipt});
    EXPECT_EQ(copy.registeredLineUids, QList<QString>{"line-1"});
    EXPECT_EQ(copy.registeredSaleKey, "order:o-1");
    // Equality has to look at the replaced fields as well, since quantity and units are still the
    // same in both batches.
    EXPECT_NE(copy, batch);
    EXPECT_EQ(batch.copyWith(), batch);
}

TEST(ServiceIntakeAnswersForUnit, PerUnitFieldsTakeTheUnitsAnswerAndSharedOnesKeepUnitOnes)
{
    // Holds both kinds of answer, a single text and a list of choices, so that the shared fields
    // are seen to survive in either form.
    const ServiceIntakeAnswers unitOne{
        {"serial", {"SN-1", {}}},
        {"imei", {"490154203237518", {}}},
        {"colour", {"Red", {}}},
        {"accessories", {"", {"Charger"}}},
    };
    // Only these two fields may differ between units; the others are shared and always come from
    // unit 1.
    const QList<QString> perUnit{"serial", "imei"};
    struct Case {
        const char* name;
        // No map at all means unit 1 itself, which sends its answers unchanged. With a map, a
        // per-unit field that is empty or missing is dropped and does not fall back to unit 1:
        // {serial: ""} leaves only colour and accessories, and never sends SN-1 a second time.
        std::optional<QHash<QString, QString>> values;
        ServiceIntakeAnswers expected;
    } const cases[] = {
        {"no values map: unit 1's answers", std::nullopt, unitOne},
        {"both per-unit answers",
         QHash<QString, QString>{{"serial", "SN-2"}, {"imei", "353918050000004"}},
         {{"serial", {"SN-2", {}}},
          {"imei", {"353918050000004", {}}},
          {"colour", {"Red", {}}},
          {"accessories", {"", {"Charger"}}}}},
        {"an empty per-unit answer is not sent, a missing one neither",
         QHash<QString, QString>{{"serial", ""}},
         {{"colour", {"Red", {}}}, {"accessories", {"", {"Charger"}}}}},
        {"a value for a shared field is not used",
         QHash<QString, QString>{{"serial", "SN-3"}, {"imei", "x"}, {"colour", "Blue"}},
         {{"serial", {"SN-3", {}}}, {"imei", {"x", {}}}, {"colour", {"Red", {}}}, {"accessories", {"", {"Charger"}}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakeAnswersForUnit(unitOne, perUnit, c.values), c.expected) << c.name;
}

TEST(ServiceIntakeFoldSerial, SpacesAndCapitalsFoldAway)
{
    // Blanks go only at the ends, here two spaces and a tab, while the hyphen inside stays part of
    // the serial.
    EXPECT_EQ(serviceIntakeFoldSerial(QStringLiteral("  TM5-1001\t")), serviceIntakeFoldSerial("tm5-1001"));
    // Letters outside ASCII have to be lowered too, so a fold that handles only A to Z would fail
    // here.
    EXPECT_EQ(serviceIntakeFoldSerial(QStringLiteral(" ÆØÅ-12 ")), "æøå-12");
    // A serial of blanks alone folds to the empty text, the same as no serial.
    EXPECT_EQ(serviceIntakeFoldSerial(QStringLiteral("   ")), "");
}

TEST(ServiceIntakeProblems, EveryProblemHasItsTextAndAPatternTheFieldsOwnSentence)
{
    const AppLocalizations& l = AppLocalizations::current();
    struct Case {
        ServiceIntakeProblemENUM problem;
        // Counts only for the pattern problem, and only when it is not blank. Two spaces fall back
        // to the general format text, and the imei row shows that other problems ignore the
        // sentence.
        QString ruleSentence;
        QString text;
    } const cases[] = {
        {ServiceIntakeProblemENUM::required, {}, l.serviceIntakeAnswerRequired()},
        {ServiceIntakeProblemENUM::notANumber, {}, l.serviceIntakeAnswerNumber()},
        {ServiceIntakeProblemENUM::email, {}, l.serviceIntakeAnswerEmail()},
        {ServiceIntakeProblemENUM::phone, {}, l.serviceIntakeAnswerPhone()},
        {ServiceIntakeProblemENUM::pattern, {}, l.serviceIntakeAnswerFormat()},
        {ServiceIntakeProblemENUM::pattern, QStringLiteral("  "), l.serviceIntakeAnswerFormat()},
        {ServiceIntakeProblemENUM::pattern, QStringLiteral("Two letters and four digits."),
         QStringLiteral("Two letters and four digits.")},
        {ServiceIntakeProblemENUM::imei, {}, l.serviceIntakeAnswerImei()},
        {ServiceIntakeProblemENUM::imei, QStringLiteral("Only for patterns."), l.serviceIntakeAnswerImei()},
    };
    QSet<QString> texts;
    for (const Case& c : cases) {
        EXPECT_EQ(serviceIntakeProblemText(c.problem, c.ruleSentence), c.text) << c.text.toStdString();
        EXPECT_FALSE(c.text.isEmpty());
        texts.insert(c.text);
    }
    // Nine rows give seven texts, because the general format text and the imei text each occur
    // twice. Two problems sharing one text would bring the number down.
    EXPECT_EQ(texts.size(), 7) << "six texts of their own and the field's sentence";
    // The rows above compare with the current localization and hold for any language; this line
    // pins the wording itself and needs the English texts.
    EXPECT_EQ(serviceIntakeProblemText(ServiceIntakeProblemENUM::required), "This question has to be answered.");

    EXPECT_EQ(serviceIntakePrinterField(ServiceOrderPrintTypeENUM::intakeSlip), ServiceIntakeFieldENUM::slipPrinter);
    EXPECT_EQ(serviceIntakePrinterField(ServiceOrderPrintTypeENUM::label), ServiceIntakeFieldENUM::labelPrinter);
    // An unknown print type is treated like the intake slip, so a field is found for it as well.
    EXPECT_EQ(serviceIntakePrinterField(ServiceOrderPrintTypeENUM::unknown), ServiceIntakeFieldENUM::slipPrinter);
}
