/*
 * Checks which placements of a form show for given answers, which answers are filled in
 * beforehand, and how typed values are checked. Forms are built in code, with conditions and
 * defaults where a case needs them. Visibility is worked out from the form and the answers, keyed
 * by field uid, so the cases share one form and vary only the answers. The IMEI and e-mail checks
 * take plain text, while two other rules decide from type, kind and validation whether a field is
 * checked at all.
 */
#include <gtest/gtest.h>

#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"

using namespace tallyra;
using Type = ServiceFormFieldTypeENUM;
using Kind = ServiceFormFieldSystemKindENUM;

namespace {

// The pair in when is the uid of the field looked at and the value it must hold. The system kind
// keeps its default, so a test that depends on it has to set it.
ServiceFormPlacement placement(const char* uid, Type type, std::optional<std::pair<const char*, const char*>> when = {},
                               QList<QString> defaults = {})
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.fieldType = type;
    if (when)
        p.visibleWhen =
            ServiceFormPlacementCondition{QString::fromLatin1(when->first), QString::fromLatin1(when->second)};
    p.defaultAnswers = std::move(defaults);
    return p;
}

QSet<QString> uids(std::initializer_list<const char*> names)
{
    QSet<QString> out;
    for (const char* n : names)
        out.insert(QString::fromLatin1(n));
    return out;
}

} // namespace

// A condition holds only if the field it points to is itself visible and has exactly the value
// named. detail therefore needs Water in damage as well as Sea in cause: with Fall in damage both
// disappear, although Sea is still among the answers. Placements that wait for each other never
// become visible, whatever they hold.
TEST(ServiceIntakeFormRules, WhatIsVisibleForTheAnswers)
{
    // damage (select) -> cause (shown for "Water") -> detail (shown for "Sea"); warranty (boolean)
    // -> receipt (shown for "true"); accessories (multi-select) -> charger note (shown for
    // "Charger"); a and b point at each other; orphan names a field not on the form.
    const QList<ServiceFormPlacement> form{
        placement("damage", Type::select),
        placement("cause", Type::text, std::pair{"damage", "Water"}),
        placement("detail", Type::text, std::pair{"cause", "Sea"}),
        placement("warranty", Type::boolean),
        placement("receipt", Type::text, std::pair{"warranty", "true"}),
        placement("emptyEquals", Type::text, std::pair{"warranty", ""}),
        placement("accessories", Type::multiSelect),
        placement("chargerNote", Type::text, std::pair{"accessories", "Charger"}),
        placement("a", Type::text, std::pair{"b", "x"}),
        placement("b", Type::text, std::pair{"a", "x"}),
        placement("orphan", Type::text, std::pair{"notOnTheForm", "x"}),
    };
    // Placements without a condition belong to the expected result of every case, so extra lists
    // only what the answers add.
    const auto always = uids({"damage", "warranty", "accessories"});
    struct Case {
        const char* name;
        // Each answer is a single value followed by a list of values. A multi-select condition
        // searches the list and the other types compare the value, so Charger stored as the value
        // of accessories shows nothing.
        ServiceIntakeAnswers answers;
        QSet<QString> extra;
    } cases[] = {
        {"nothing answered", {}, {}},
        {"the chain", {{"damage", {"Water", {}}}, {"cause", {"Sea", {}}}}, uids({"cause", "detail"})},
        {"another option hides the chain", {{"damage", {"Fall", {}}}, {"cause", {"Sea", {}}}}, {}},
        {"case and spaces count", {{"damage", {"water", {}}}, {"cause", {"Sea", {}}}}, {}},
        {"middle answered otherwise", {{"damage", {"Water", {}}}, {"cause", {"Lake", {}}}}, uids({"cause"})},
        {"a boolean compares its value", {{"warranty", {"true", {}}}}, uids({"receipt"})},
        {"an empty value never matches, even an empty equals", {{"warranty", {"", {}}}}, {}},
        {"multi-select holds the option", {{"accessories", {"", {"Case", "Charger"}}}}, uids({"chargerNote"})},
        {"multi-select value is not looked at", {{"accessories", {"Charger", {"Case"}}}}, {}},
        {"a two-way cycle stays hidden", {{"a", {"x", {}}}, {"b", {"x", {}}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serviceIntakeVisibleFieldUids(form, c.answers), always + c.extra);
    }
    const ServiceIntakeAnswers chain{{"damage", {"Water", {}}}, {"cause", {"Sea", {}}}};
    // The set compared above has no order, so the order of the form is checked here.
    QStringList order;
    for (const ServiceFormPlacement& p : serviceIntakeVisiblePlacements(form, chain))
        order << p.serviceFormFieldUid;
    EXPECT_EQ(order, (QStringList{"damage", "cause", "detail", "warranty", "accessories"})) << "the form's order";
}

// A multi-select takes all its defaults into the list, a select only the first one as its value.
// The default of a text field is not preselected, and a field without defaults gets no entry, not
// even an empty one.
TEST(ServiceIntakeFormRules, PreselectedAnswers)
{
    const QList<ServiceFormPlacement> form{
        placement("multi", Type::multiSelect, {}, {"A", "B"}),
        placement("select", Type::select, {}, {"A", "B"}),
        placement("yesNo", Type::boolean, {}, {"true"}),
        placement("text", Type::text, {}, {"Default"}),
        placement("noDefaults", Type::select),
    };
    EXPECT_EQ(serviceIntakePreselectedAnswers(form),
              (ServiceIntakeAnswers{{"multi", {"", {"A", "B"}}}, {"select", {"A", {}}}, {"yesNo", {"true", {}}}}));
}

// A rule applies to a custom field that is typed into, not to a system field or a choice. Wanting
// the customer's e-mail is narrower: the rule must be email and the field a text or textarea, so a
// number field with that rule is checked but does not want the address.
TEST(ServiceIntakeFormRules, ValidationAndTheCustomerEmailField)
{
    struct Case {
        const char* name;
        Type type;
        Kind kind;
        const char* validation;
        bool applies;
        bool wantsEmail;
    } cases[] = {
        {"custom text e-mail", Type::text, Kind::customField, "email", true, true},
        {"custom long text e-mail", Type::textarea, Kind::customField, "email", true, true},
        {"number with e-mail", Type::number, Kind::customField, "email", true, false},
        {"system field", Type::text, Kind::imei, "email", false, false},
        {"another rule", Type::text, Kind::customField, "phone", true, false},
        {"no rule", Type::text, Kind::customField, "", false, false},
        {"a choice", Type::select, Kind::customField, "email", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceFormPlacement p = placement("f", c.type);
        p.systemKind = c.kind;
        p.validation = QString::fromLatin1(c.validation);
        EXPECT_EQ(serviceIntakeValidationApplies(p), c.applies);
        EXPECT_EQ(serviceIntakeWantsCustomerEmail(p), c.wantsEmail);
    }
}

// An empty text passes the IMEI check, but three spaces do not: once anything is typed, 15 digits
// with a valid check digit must remain after separators are dropped.
TEST(ServiceIntakeValueChecks, ImeiAndEmail)
{
    // 490154203237518 is a 15-digit number with a valid Luhn check digit.
    struct Imei {
        const char* text;
        bool passes;
    } imeis[] = {
        {"", true},
        {"490154203237518", true},
        {"49 0154 2032 3751 8", true},
        {"49-015420.323751\t8", true},
        {"\u00a0490154203237518\u3000", true},
        {"490154203237519", false},
        {"49015420323751", false},
        {"4901542032375180", false},
        {"49015420323751A", false},
        {"   ", false},
    };
    for (const Imei& c : imeis) {
        SCOPED_TRACE(c.text);
        // The table holds an ideographic space, U+3000, which Latin-1 cannot express, so the text
        // has to be read as UTF-8.
        EXPECT_EQ(serviceIntakePassesImeiCheck(QString::fromUtf8(c.text)), c.passes);
    }
    // The byte order mark is not white space to the backend (QString::fromUtf8 would drop it).
    EXPECT_FALSE(serviceIntakePassesImeiCheck(QChar(0xFEFF) + QStringLiteral("490154203237518")));
    // A loose check that asks only for some text on both sides of an @. So a@@b and nodot@host
    // pass, while " @ b" fails because nothing but a space stands before the sign.
    struct Email {
        const char* text;
        bool looks;
    } emails[] = {
        {"a@b", true},  {"ingrid @ example.no", true},
        {"a@@b", true}, {"nodot@host", true},
        {"@b", false},  {"a@", false},
        {"ab", false},  {" @ b", false},
        {"", false},
    };
    for (const Email& c : emails) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(serviceIntakeLooksLikeEmail(QString::fromUtf8(c.text)), c.looks);
    }
}
