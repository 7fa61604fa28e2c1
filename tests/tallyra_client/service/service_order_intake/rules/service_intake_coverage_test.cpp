/*
 * Pins down which coverages an intake offers, which form placements take a serial or a product,
 * and which open cases already hold a serial. The tests run tables of cases through the rule
 * functions and compare whole results, order included. The placement tests pick a form by name
 * from one JSON fixture, convert it through the wire schema as a backend reply would be, and
 * reduce the outcome to field uids to keep the tables short. The open case tests build their
 * orders in code instead.
 */
#include <gtest/gtest.h>

#include "core/enums/service_enums.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_item.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_open_cases.h"
#include "service/service_order_intake/rules/service_intake_placements.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceFormPlacementResponseSchema.h"

using namespace tallyra;
using Cov = ServiceOrderCoverageENUM;
using Sync = ServiceIntakeCoverageSyncENUM;

namespace {

// The forms of the fixture: lists of placements as the backend sends them.
QList<ServiceFormPlacement> coverageTestForm(const char* name)
{
    const api::Json forms = test::loadWireFixture("service_intake", "placements.json");
    QList<ServiceFormPlacement> out;
    // Appending keeps the order of the JSON array, which matters because the uid lists below are
    // compared in order.
    for (const auto& p : forms.at(name))
        out.append(ServiceFormPlacement::fromTallyraCore(api::ServiceFormPlacementResponseSchema::fromJson(p)));
    return out;
}

// Reduces placements to their uids in the same order, so a comparison also catches a swapped or
// repeated placement.
QStringList coverageFieldUids(const QList<ServiceFormPlacement>& placements)
{
    QStringList out;
    for (const ServiceFormPlacement& p : placements)
        out << p.serviceFormFieldUid;
    return out;
}

// Keeps "no placement" apart from a placement with an empty uid: nullopt stays nullopt and does
// not become an empty string.
std::optional<QString> coverageFieldUid(const std::optional<ServiceFormPlacement>& p)
{
    return p ? std::optional<QString>(p->serviceFormFieldUid) : std::nullopt;
}

// A valid IMEI (Luhn digit 8) and the same digits with a wrong last digit.
const QString kCoverageImei = QStringLiteral("490154203237518");
// The first 14 digits give a Luhn sum of 52 (22 from the plain digits, 30 from the doubled ones),
// so only 8 brings it to 60. With 9 the sum is 61 and the number is no IMEI.
const QString kCoverageNotImei = QStringLiteral("490154203237519");

} // namespace

// The offer follows the fixed order of the coverages, not that of the disabled list: disabling
// insurance and then consumer claims leaves payable, warranty, service agreement. Payable stays
// even when it is disabled itself, so the offer is not empty. A coverage is fixed when it is the
// only one offered.
TEST(ServiceIntakeCoverage, OfferedCoveragesKeepTheirOrderAndPayableAlways)
{
    struct Case {
        const char* name;
        // Both nullopt and an empty list must mean that nothing is disabled.
        std::optional<QList<Cov>> disabled;
        QList<Cov> offered;
        std::optional<Cov> fixed;
    } const cases[] = {
        {"nothing disabled",
         std::nullopt,
         {Cov::payable, Cov::consumerClaim, Cov::warrantyClaim, Cov::insuranceClaim, Cov::serviceAgreement},
         std::nullopt},
        {"an empty list", QList<Cov>{}, ServiceOrderCoverageENUMX::validValues(), std::nullopt},
        {"consumer and insurance claims disabled",
         QList<Cov>{Cov::insuranceClaim, Cov::consumerClaim},
         {Cov::payable, Cov::warrantyClaim, Cov::serviceAgreement},
         std::nullopt},
        {"everything disabled, payable stays and is fixed",
         QList<Cov>{Cov::payable, Cov::consumerClaim, Cov::warrantyClaim, Cov::insuranceClaim, Cov::serviceAgreement},
         {Cov::payable},
         Cov::payable},
        {"all but payable",
         QList<Cov>{Cov::consumerClaim, Cov::warrantyClaim, Cov::insuranceClaim, Cov::serviceAgreement},
         {Cov::payable},
         Cov::payable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed rule gets the list the first function returned, so a case that leaves payable
        // alone tests the two together.
        const QList<Cov> offered = serviceOfferedCoverages(c.disabled);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(serviceIntakeFixedCoverage(offered), c.fixed);
    }
    // These lists cannot come out of serviceOfferedCoverages, which keeps payable, so the fixed
    // rule is called directly. It goes by the number of coverages and not by payable: warranty
    // alone is fixed too.
    EXPECT_EQ(serviceIntakeFixedCoverage({}), std::nullopt);
    EXPECT_EQ(serviceIntakeFixedCoverage({Cov::warrantyClaim}), Cov::warrantyClaim);
}

// Here fixed is the single coverage the new type allows, current is what is chosen now, and screen
// is what the form itself set earlier. With a fixed coverage the result is setFixed, unless
// current already equals it. Without one, current is cleared only while it still equals screen:
// warranty and warranty gives empty, payable and warranty gives keep, because the user has changed
// it since.
TEST(ServiceIntakeCoverage, TheFormsCoverageFollowsATypeChangeUnlessTheUserChoseIt)
{
    struct Case {
        const char* name;
        std::optional<Cov> fixed;
        std::optional<Cov> current;
        std::optional<Cov> screen;
        // The second member holds a coverage only with setFixed; keep and empty must leave it
        // nullopt.
        ServiceIntakeCoverageSync sync;
    } const cases[] = {
        {"to several from one the form set: cleared",
         std::nullopt,
         Cov::warrantyClaim,
         Cov::warrantyClaim,
         {Sync::empty, std::nullopt}},
        {"to several, the user changed it in between: kept",
         std::nullopt,
         Cov::payable,
         Cov::warrantyClaim,
         {Sync::keep, std::nullopt}},
        {"to several, the user cleared it in between: kept empty",
         std::nullopt,
         std::nullopt,
         Cov::warrantyClaim,
         {Sync::keep, std::nullopt}},
        {"to several, the form set nothing: kept",
         std::nullopt,
         Cov::consumerClaim,
         std::nullopt,
         {Sync::keep, std::nullopt}},
        {"to one: set", Cov::warrantyClaim, std::nullopt, std::nullopt, {Sync::setFixed, Cov::warrantyClaim}},
        {"to one over the user's other choice: set",
         Cov::warrantyClaim,
         Cov::payable,
         std::nullopt,
         {Sync::setFixed, Cov::warrantyClaim}},
        {"to one that is already the coverage: kept",
         Cov::payable,
         Cov::payable,
         std::nullopt,
         {Sync::keep, std::nullopt}},
        {"from one to another one: set",
         Cov::payable,
         Cov::warrantyClaim,
         Cov::warrantyClaim,
         {Sync::setFixed, Cov::payable}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakeCoverageSync(c.fixed, c.current, c.screen), c.sync) << c.name;
}

// A per-unit placement is a serial placement without a condition. In serialAndConditionalImei the
// tracker IMEI counts as a serial placement but not as a per-unit one, and conditionalSerialOnly
// has no per-unit placement at all. A form without a product placement gives nullopt.
TEST(ServiceIntakePlacements, SerialPerUnitAndProductPlacementsOfAForm)
{
    struct Case {
        const char* form;
        QStringList serial;
        QStringList perUnit;
        std::optional<QString> product;
    } const cases[] = {
        {"serialAndImei", {"field-serial", "field-imei"}, {"field-serial", "field-imei"}, "field-product"},
        {"serialAndConditionalImei", {"field-tracker-imei", "field-frame"}, {"field-frame"}, std::nullopt},
        {"imeiOnly", {"field-imei"}, {"field-imei"}, std::nullopt},
        {"conditionalSerialOnly", {"field-serial"}, {}, std::nullopt},
        {"noSerial", {}, {}, "field-product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const QList<ServiceFormPlacement> form = coverageTestForm(c.form);
        EXPECT_EQ(coverageFieldUids(serviceIntakeSerialPlacements(form)), c.serial);
        EXPECT_EQ(coverageFieldUids(serviceIntakePerUnitPlacements(form)), c.perUnit);
        EXPECT_EQ(coverageFieldUid(serviceIntakeProductPlacement(form)), c.product);
    }
}

// The text decides the box. A valid IMEI goes to an IMEI placement if there is one and otherwise
// to a serial number placement; other text fits a serial number placement only, so an IMEI only
// form has nowhere to put TM5-1001. Hyphens between the digits do not count, so 49-015420-323751-8
// is still an IMEI, while a wrong check digit makes the same digits an ordinary serial.
TEST(ServiceIntakePlacements, ASerialGoesIntoTheBoxItsShapeAsks)
{
    struct Case {
        const char* name;
        const char* form;
        // When true, conditional placements are no candidates. That is why conditionalSerialOnly
        // gives field-serial with false but nothing with true, and why the IMEI in
        // serialAndConditionalImei lands in field-frame and not in field-tracker-imei.
        bool perUnitOnly;
        QString serial;
        std::optional<QString> target;
    } const cases[] = {
        {"an IMEI into the IMEI placement", "serialAndImei", false, kCoverageImei, "field-imei"},
        {"an IMEI typed in groups", "serialAndImei", false, QStringLiteral("49-015420-323751-8"), "field-imei"},
        {"a wrong check digit into the serial number", "serialAndImei", false, kCoverageNotImei, "field-serial"},
        {"letters into the serial number", "serialAndImei", false, QStringLiteral("TM5-1001"), "field-serial"},
        {"blank: nowhere", "serialAndImei", false, QStringLiteral("   "), std::nullopt},
        {"an IMEI without an IMEI placement into the serial number", "serialAndConditionalImei", true, kCoverageImei,
         "field-frame"},
        {"an IMEI only form takes an IMEI", "imeiOnly", false, kCoverageImei, "field-imei"},
        {"an IMEI only form has no box for letters", "imeiOnly", false, QStringLiteral("TM5-1001"), std::nullopt},
        {"a conditional serial placement, any placement allowed", "conditionalSerialOnly", false,
         QStringLiteral("EB-77"), "field-serial"},
        {"a conditional serial placement is never a per-unit target", "conditionalSerialOnly", true,
         QStringLiteral("EB-77"), std::nullopt},
        {"no serial placement", "noSerial", false, QStringLiteral("TM5-1001"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coverageFieldUid(serviceIntakeSerialTarget(coverageTestForm(c.form), c.perUnitOnly, c.serial)),
                  c.target)
            << c.name;

    // The box is chosen among any items that have a kind: here the sale's own fields.
    const QList<std::pair<QString, ServiceFormFieldSystemKindENUM>> items{
        {"imei box", ServiceFormFieldSystemKindENUM::imei},
        {"serial box", ServiceFormFieldSystemKindENUM::serialNumber},
        {"second serial box", ServiceFormFieldSystemKindENUM::serialNumber},
    };
    // A generic lambda has no single signature, so the std::function type is spelled out to settle
    // the item as the pair and the result as its kind.
    const std::function<ServiceFormFieldSystemKindENUM(const std::pair<QString, ServiceFormFieldSystemKindENUM>&)>
        kindOf = [](const auto& item) { return item.second; };
    EXPECT_EQ(serviceIntakeSerialBox(items, kindOf, kCoverageImei)->first, "imei box");
    // Of two boxes of the same kind the first in the list wins, and the spaces around the serial
    // do not affect the choice.
    EXPECT_EQ(serviceIntakeSerialBox(items, kindOf, QStringLiteral(" sn-1 "))->first, "serial box");
}

// A maximum outside 2 to 10 gives no batch and is not pulled into the range: 11 gives nullopt, not
// 10. Inside the range the limit is the maximum itself.
TEST(ServiceIntakePlacements, ABatchNeedsAPerUnitPlacementAndAMaximumOfTwoToTen)
{
    // This form has a per-unit placement, field-frame, so in the table the maximum alone decides
    // the result.
    const QList<ServiceFormPlacement> perUnitForm = coverageTestForm("serialAndConditionalImei");
    struct Case {
        std::optional<qint64> maximum;
        std::optional<int> limit;
    } const cases[] = {
        {std::nullopt, std::nullopt}, {1, std::nullopt}, {2, 2}, {5, 5}, {10, 10},
        {11, std::nullopt},           {0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakeBatchLimit(c.maximum, perUnitForm), c.limit)
            << (c.maximum ? std::to_string(*c.maximum) : "none");
    // 5 is an accepted maximum, as the table shows, so nullopt in these two calls can come only
    // from the form.
    EXPECT_EQ(serviceIntakeBatchLimit(5, coverageTestForm("conditionalSerialOnly")), std::nullopt)
        << "only a conditional serial placement";
    EXPECT_EQ(serviceIntakeBatchLimit(5, coverageTestForm("noSerial")), std::nullopt);
}

// The typed text comes first, then the others, each trimmed. Repeats are found without regard to
// case, in any script, and the form met first is kept: " tm5-1001 " followed by "TM5-1001" gives
// tm5-1001 once.
TEST(ServiceIntakeOpenCases, SerialsToCheckAreLongEnoughAndOnceEach)
{
    struct Case {
        const char* name;
        // Free text that may also be a name or a telephone number, so length is not enough:
        // "Ingrid Solberg" and "+47 400" are both longer than 4 characters and still left out.
        QString typed;
        // Length counts after trimming: "  ab  " has 6 characters but only 2 that matter and is
        // dropped, while " abcd " is kept with exactly 4.
        QList<QString> others;
        QList<QString> check;
    } const cases[] = {
        {"3 characters are not looked up, 4 are", QStringLiteral("ABC"), {"ABCD"}, {"ABCD"}},
        {"the typed text first, then the others",
         QStringLiteral("TM5-1001"),
         {"GE540-0001"},
         {"TM5-1001", "GE540-0001"}},
        {"spaces around and capitals: once, in the form first met",
         QStringLiteral(" tm5-1001 "),
         {"TM5-1001", "  TM5-1001"},
         {"tm5-1001"}},
        {"an other serial that is short once trimmed", QString(), {"  ab  ", " abcd "}, {"abcd"}},
        {"a typed name is not a serial", QStringLiteral("Ingrid Solberg"), {"TM5-2001"}, {"TM5-2001"}},
        {"a typed telephone is not a serial", QStringLiteral("+47 400"), {}, {}},
        {"letters of any script", QStringLiteral("ÆØÅ-12/3"), {"æøå-12/3"}, {"ÆØÅ-12/3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakeSerialsToCheck(c.typed, c.others), c.check) << c.name;
}

// An order matches when a serial number or IMEI answer, or the fitted or removed serial of a part,
// equals the serial sought, with outer spaces and case ignored. Cancelled and complete orders are
// left out even when they match.
TEST(ServiceIntakeOpenCases, OpenCasesCarryTheSerialInAnAnswerOrAPart)
{
    // Builds an order from short pairs: an answer is its kind and value, a part is the serial
    // fitted and the serial removed. Other fields keep their defaults.
    const auto caseOf = [](const char* uid, ServiceStateENUM state,
                           QList<std::pair<ServiceFormFieldSystemKindENUM, QString>> answers,
                           QList<std::pair<QString, QString>> parts) {
        ServiceOrder o;
        o.serviceOrderUid = QString::fromLatin1(uid);
        o.serviceState = state;
        for (const auto& [kind, value] : answers) {
            ServiceOrderFormValue v;
            v.systemKind = kind;
            v.value = value;
            o.formValues.append(v);
        }
        for (const auto& [serial, removed] : parts) {
            ServiceOrderItem item;
            item.serialNumber = serial;
            item.removedSerialNumber = removed;
            o.items.append(item);
        }
        return o;
    };
    using Kind = ServiceFormFieldSystemKindENUM;
    // Two entries are there to stay unfound. so-other-answer holds the right text under a location
    // label, so the kind of the answer must count and not just its value. so-empty has blank
    // serials throughout and would turn up in the blank searches below if blank were compared with
    // blank.
    const QList<ServiceOrder> orders{
        caseOf("so-serial", ServiceStateENUM::inProgress, {{Kind::serialNumber, "TM5-1001"}}, {}),
        caseOf("so-cancelled", ServiceStateENUM::cancelled, {{Kind::serialNumber, "TM5-1001"}}, {}),
        caseOf("so-complete", ServiceStateENUM::complete, {{Kind::serialNumber, "TM5-1001"}}, {}),
        caseOf("so-imei", ServiceStateENUM::notStarted, {{Kind::imei, " 490154203237518 "}}, {}),
        caseOf("so-other-answer", ServiceStateENUM::inProgress, {{Kind::locationLabel, "TM5-1001"}}, {}),
        caseOf("so-fitted", ServiceStateENUM::waitingSupplier, {}, {{"tm5-1001", ""}}),
        caseOf("so-removed", ServiceStateENUM::readyForPickup, {}, {{"NEW-1", " TM5-1001"}}),
        caseOf("so-empty", ServiceStateENUM::inProgress, {{Kind::serialNumber, ""}}, {{"", ""}}),
    };
    struct Case {
        QString serial;
        QStringList open;
    } const cases[] = {
        {QStringLiteral("tm5-1001 "), {"so-serial", "so-fitted", "so-removed"}},
        {QStringLiteral("490154203237518"), {"so-imei"}},
        {QStringLiteral("TM5-9999"), {}},
        {QStringLiteral("  "), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        QStringList found;
        // The uids are gathered in the order returned, so the matches must also keep the order of
        // the list passed in.
        for (const ServiceOrder& o : serviceIntakeOpenCasesForSerial(c.serial, orders))
            found << o.serviceOrderUid;
        EXPECT_EQ(found, c.open) << c.serial.toStdString();
    }
}
