/*
 * Checks which texts, title and form fields a service case shows, given its order, its intake
 * form, its service type and its events. Form, type and events arrive as AsyncData, so the tables
 * cover reads that are running, failed or finished, and finished reads whose uid is not the one
 * the order names. The builders formOf, typeOf, placed and value fill just the fields the rules
 * look at, and the last tests follow form answers from the order to shown fields and printed text.
 */
#include <gtest/gtest.h>

#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_case_summary.h"
#include "service/service_order_case/rules/service_order_case_type_form.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_order_case_type_form_tests {

using Kind = ServiceFormFieldSystemKindENUM;
using FieldType = ServiceFormFieldTypeENUM;
using Events = AsyncData<QList<ServiceEvent>>;
using Form = AsyncData<ServiceForm>;
using Type = AsyncData<ServiceType>;

ServiceForm formOf(const char* uid, bool asksTitle, bool asksDescription)
{
    ServiceForm f;
    f.serviceFormUid = uid;
    f.asksTitle = asksTitle;
    f.asksDescription = asksDescription;
    return f;
}

ServiceType typeOf(const char* uid, bool shows)
{
    ServiceType t;
    t.serviceTypeUid = uid;
    t.showsDiagnosisAndResolution = shows;
    return t;
}

// A finished read with one entry of the given type and no note text. The sections below open on
// such an entry, so its presence counts and not its text.
Events eventsOfType(ServiceEventTypeENUM type)
{
    ServiceEvent e;
    e.eventType = type;
    return Events::complete({e});
}

TEST(ServiceOrderCaseTypeFormTest, TextSectionsFollowTheFormTheTypeAndTheEntriesThere)
{
    ServiceOrder withForm;
    withForm.intakeFormUid = "form-1";
    withForm.serviceTypeUid = "type-1";
    // Copied before the description is set, so this order differs from withForm only in having no
    // intake form.
    ServiceOrder noForm = withForm;
    noForm.intakeFormUid.clear();
    ServiceOrder described = withForm;
    described.description = "Will not start";

    const Form quietForm = Form::complete(formOf("form-1", false, false));
    const Form asksForm = Form::complete(formOf("form-1", true, true));
    const Form otherForm = Form::complete(formOf("form-2", false, false));
    const Type hides = Type::complete(typeOf("type-1", false));
    const Type shows = Type::complete(typeOf("type-1", true));
    // A finished read whose uid is not the order's type-1. Its flag says hide, so a section that
    // still shows proves that the flag of another type is ignored.
    const Type stale = Type::complete(typeOf("type-old", false));
    const Events none = Events::complete({});

    struct Case {
        const char* name;
        ServiceOrder serviceOrder;
        Events events;
        Form form;
        Type type;
        ServiceOrderCaseTextSections sections;
    };
    // The expected values are description, diagnosis and resolution. A read still running keeps
    // its section hidden, so nothing appears and then vanishes, while a failed read or one for
    // another uid shows it, so no text is lost from view. With a type that hides the texts, a
    // diagnosis entry opens only the diagnosis, but failed events open both, as either could
    // exist. A description on the order shows whatever the form asks.
    const Case cases[] = {
        {"no intake form, empty description", noForm, none, Form::inProgress(), hides, {true, false, false}},
        {"form asks nothing, no description", withForm, none, quietForm, hides, {false, false, false}},
        {"form still being read", withForm, none, Form::inProgress(), hides, {false, false, false}},
        {"form asks for a description", withForm, none, asksForm, hides, {true, false, false}},
        {"form read failed", withForm, none, Form::failed("offline"), hides, {true, false, false}},
        {"another form read", withForm, none, otherForm, hides, {true, false, false}},
        {"a description of its own", described, none, quietForm, hides, {true, false, false}},
        {"type shows the texts", withForm, none, quietForm, shows, {false, true, true}},
        {"a stale type counts as showing", withForm, none, quietForm, stale, {false, true, true}},
        {"type still being read, no entries", withForm, none, quietForm, Type::inProgress(), {false, false, false}},
        {"type hides, a diagnosis exists",
         withForm,
         eventsOfType(ServiceEventTypeENUM::diagnosis),
         quietForm,
         hides,
         {false, true, false}},
        {"type hides, a resolution exists",
         withForm,
         eventsOfType(ServiceEventTypeENUM::resolution),
         quietForm,
         hides,
         {false, false, true}},
        {"type hides, events failed", withForm, Events::failed("offline"), quietForm, hides, {false, true, true}},
        {"type hides, events not read", withForm, Events::inProgress(), quietForm, hides, {false, false, false}},
    };
    for (const Case& c : cases) {
        const ServiceOrderCaseTextSections s = serviceOrderCaseTextSections(c.serviceOrder, c.events, c.form, c.type);
        // Prints the three flags as digits, so a result of 010 means that only the diagnosis was
        // shown.
        EXPECT_EQ(s, c.sections) << c.name << ": " << s.description << s.diagnosis << s.resolution;
    }
}

TEST(ServiceOrderCaseTypeFormTest, TitleOffered)
{
    ServiceOrder o;
    o.intakeFormUid = "form-1";
    // The two flags are set against each other here and in the next check, so the title must
    // follow asksTitle and not asksDescription.
    EXPECT_FALSE(serviceOrderCaseOffersTitle(o, Form::complete(formOf("form-1", false, true))));
    EXPECT_TRUE(serviceOrderCaseOffersTitle(o, Form::complete(formOf("form-1", true, false))));
    EXPECT_FALSE(serviceOrderCaseOffersTitle(o, Form::inProgress()));
    EXPECT_TRUE(serviceOrderCaseOffersTitle(o, Form::complete(formOf("form-2", false, false))))
        << "not the case's form";
    o.title = "Cracked screen";
    // A title already on the order is offered before the form has been read, which the same
    // running read above did not allow for an empty one.
    EXPECT_TRUE(serviceOrderCaseOffersTitle(o, Form::inProgress()));
    ServiceOrder noForm;
    // Without an intake form there is nothing to wait for, so even an idle read offers the title.
    EXPECT_TRUE(serviceOrderCaseOffersTitle(noForm, Form::idle()));
}

// Without a condition the placement is shown regardless of the answers.
ServiceFormPlacement placed(const char* field, FieldType type, std::optional<ServiceFormPlacementCondition> when = {})
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = field;
    p.label = QString("Label ") + field;
    p.fieldType = type;
    p.visibleWhen = when;
    return p;
}

ServiceOrderFormValue value(const char* field, Kind kind, const char* text, QList<QString> values = {})
{
    ServiceOrderFormValue v;
    v.serviceFormFieldUid = field;
    v.label = QString("Label ") + field;
    v.systemKind = kind;
    v.value = text;
    v.values = values;
    return v;
}

TEST(ServiceOrderCaseTypeFormTest, ShownPlacementsAndAccountsFieldsFollowTheLatestAnswer)
{
    ServiceForm form;
    form.serviceFormUid = "form-1";
    // The accounts field shows while "locked" is answered "true".
    form.placements = {placed("locked", FieldType::boolean),
                       placed("accounts", FieldType::accounts, ServiceFormPlacementCondition{"locked", "true"}),
                       placed("cloud", FieldType::accounts)};
    ServiceOrder o;
    o.intakeFormUid = "form-1";
    // The same field is answered twice, and the later "true" opens the accounts field. Swapping
    // the two below leaves "false" as the latest, so only the unconditional cloud field remains.
    o.formValues = {value("locked", Kind::customField, "false"), value("locked", Kind::customField, "true")};

    const std::optional<QList<ServiceFormPlacement>> shown = serviceOrderCaseShownPlacements(o, form);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->size(), 3) << "a later answer of the same field wins";
    EXPECT_EQ(serviceOrderCaseAccountsFields(o, form),
              (QList<ServiceOrderCaseAccountsField>{{"accounts", "Label accounts"}, {"cloud", "Label cloud"}}));

    o.formValues = {value("locked", Kind::customField, "true"), value("locked", Kind::customField, "false")};
    EXPECT_EQ(serviceOrderCaseAccountsFields(o, form),
              (QList<ServiceOrderCaseAccountsField>{{"cloud", "Label cloud"}}));

    ServiceForm other = form;
    other.serviceFormUid = "form-2";
    // A form that is not the order's, no form, and a form without placements all give nullopt and
    // not an empty list, so a caller can tell "can't say" from "nothing shown". The accounts rule
    // turns the same state into an empty list.
    EXPECT_FALSE(serviceOrderCaseShownPlacements(o, other).has_value());
    EXPECT_TRUE(serviceOrderCaseAccountsFields(o, other).isEmpty());
    EXPECT_FALSE(serviceOrderCaseShownPlacements(o, std::nullopt).has_value());
    ServiceForm empty = form;
    empty.placements.clear();
    EXPECT_FALSE(serviceOrderCaseShownPlacements(o, empty).has_value());
}

TEST(ServiceOrderCaseTypeFormTest, UnitAnswersAndAnswerTexts)
{
    ServiceOrder o;
    o.formValues = {value("serial", Kind::serialNumber, "  SN-1 "), value("serial-blank", Kind::serialNumber, "   "),
                    value("imei", Kind::imei, "356938035643809"), value("colour", Kind::customField, "Blue"),
                    value("imei-empty", Kind::imei, "")};
    QList<QString> unit;
    for (const ServiceOrderFormValue& v : serviceOrderUnitAnswers(o))
        unit.append(v.serviceFormFieldUid);
    // Only the serial number and IMEI kinds with a non-blank value count, in the order of the
    // answers. The custom field is left out although it has text.
    EXPECT_EQ(unit, (QList<QString>{"serial", "imei"}));

    EXPECT_EQ(serviceOrderAnswerText(value("serial", Kind::serialNumber, "  SN-1 ")), "SN-1");
    // When the list has values, the single value "ignored" is not used.
    const ServiceOrderFormValue multi = value("parts", Kind::accessories, "ignored", {" a ", "", "b"});
    EXPECT_EQ(serviceOrderAnswerText(multi), " a , , b") << "the values joined untrimmed";
    // The label adds its own space after the colon and the joined text starts with another, hence
    // the two spaces. A single value is trimmed first, so " Blue" gives only one.
    EXPECT_EQ(serviceOrderAnswerLine(multi), "Label parts:  a , , b");
    EXPECT_EQ(serviceOrderAnswerLine(value("colour", Kind::customField, " Blue")), "Label colour: Blue");
}

} // namespace service_order_case_type_form_tests
