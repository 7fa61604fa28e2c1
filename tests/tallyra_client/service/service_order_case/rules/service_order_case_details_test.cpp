/*
 * Tests the rules behind the details form of a service order case: how a case becomes form texts,
 * which texts are refused, and how an edited form becomes an update holding only the differences.
 * Amounts are whole numbers of hundredths and the ready estimate is an instant, shown as a day and
 * time in the Oslo zone, so many checks concern the way there and back. Further tests cover
 * rebasing a form after a save, the choices offered for priority, coverage and insurer, and which
 * facts are shown. Most are tables of named cases, each run on a fresh copy of a base value. The
 * update cases come from a JSON fixture, which applyCase and applyForm lay over a case and its
 * form.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_case_details.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ServiceOrderUpdateRequestSchema.h"

using namespace tallyra;

namespace service_order_case_details_tests {

using Coverage = ServiceOrderCoverageENUM;
using Field = ServiceOrderCaseDetailsFieldENUM;
using Kind = ServiceFormFieldSystemKindENUM;

const QTimeZone kOslo("Europe/Oslo");

// Throws when the key is absent or its value is not a string, so callers test for an optional key
// first.
QString text(const api::Json& j, const char* key) { return QString::fromStdString(j.at(key).get<std::string>()); }

// Looks an enum member up by its name. An unknown name fails the test but does not stop it; the
// default member is returned only so that the function has a value to give.
template <class E>
E memberNamed(const QList<E>& members, const QString& name)
{
    for (E m : members) {
        if (memberName(m) == name)
            return m;
    }
    ADD_FAILURE() << "no member " << name.toStdString();
    return E{};
}

// A JSON null means no instant, which keeps "no estimate" apart from a text that has to be parsed.
std::optional<api::DateTime> instantOf(const api::Json& j)
{
    if (j.is_null())
        return std::nullopt;
    return api::DateTime::parse(j.get<std::string>());
}

// The fixture's case fields over a case.
void applyCase(ServiceOrder& o, const api::Json& j)
{
    // A key that is absent leaves its field alone. This lets the same function first apply the
    // shared base case and then a single update's own changes over it.
    if (j.contains("priority"))
        o.priority = memberNamed(PriorityENUMX::values(), text(j, "priority"));
    if (j.contains("coverage"))
        o.coverage = memberNamed(ServiceOrderCoverageENUMX::values(), text(j, "coverage"));
    if (j.contains("insuranceCompanyCustomerUid"))
        o.insuranceCompanyCustomerUid = text(j, "insuranceCompanyCustomerUid");
    if (j.contains("claimNumber"))
        o.claimNumber = text(j, "claimNumber");
    if (j.contains("deductible"))
        o.deductible = j.at("deductible").get<qint64>();
    if (j.contains("maxPrice"))
        o.maxPrice = j.at("maxPrice").get<qint64>();
    if (j.contains("estimatedPrice"))
        o.estimatedPrice = j.at("estimatedPrice").get<qint64>();
    if (j.contains("readyAtEstimate"))
        o.readyAtEstimate = instantOf(j.at("readyAtEstimate"));
    if (j.contains("externalServiceNumber"))
        o.externalServiceNumber = text(j, "externalServiceNumber");
    if (j.contains("jobTypes")) {
        // The listed job types replace the earlier ones; without the clear, a second pass would
        // append to the base case's list. The names stay empty, as the fixture gives only uids.
        o.serviceJobTypes.clear();
        for (const api::Json& uid : j.at("jobTypes"))
            o.serviceJobTypes.append({QString::fromStdString(uid.get<std::string>()), QString()});
    }
}

// Works like applyCase, but on the form, where amounts and the time are the texts as typed.
// Unparsed texts can therefore go through the same path as in the real form. Keys left out keep
// what the form took from the case.
void applyForm(ServiceOrderCaseDetailsForm& f, const api::Json& j)
{
    if (j.contains("priority"))
        f.priority = memberNamed(PriorityENUMX::values(), text(j, "priority"));
    if (j.contains("coverage"))
        f.coverage = memberNamed(ServiceOrderCoverageENUMX::values(), text(j, "coverage"));
    if (j.contains("insurer"))
        f.insurerCustomerUid = text(j, "insurer");
    if (j.contains("claimNumber"))
        f.claimNumber = text(j, "claimNumber");
    if (j.contains("deductibleText"))
        f.deductibleText = text(j, "deductibleText");
    if (j.contains("maxPriceText"))
        f.maxPriceText = text(j, "maxPriceText");
    if (j.contains("estimatedPriceText"))
        f.estimatedPriceText = text(j, "estimatedPriceText");
    // An absent day keeps the case's day, while an explicit null removes it. An update that clears
    // the estimate depends on that difference.
    if (j.contains("day"))
        f.readyAtEstimateDay =
            j.at("day").is_null() ? std::nullopt : std::optional<QDate>(QDate::fromString(text(j, "day"), Qt::ISODate));
    if (j.contains("time"))
        f.readyAtEstimateTimeText = text(j, "time");
    if (j.contains("externalServiceNumber"))
        f.externalServiceNumber = text(j, "externalServiceNumber");
    if (j.contains("jobTypes")) {
        f.serviceJobTypeUids.clear();
        for (const api::Json& uid : j.at("jobTypes"))
            f.serviceJobTypeUids.append(QString::fromStdString(uid.get<std::string>()));
    }
}

TEST(ServiceOrderCaseDetailsTest, AmountTextsAndClearableAmounts)
{
    // Zero is shown as an empty field, so an amount that is not set and one of zero look the same.
    EXPECT_EQ(serviceOrderCaseAmountText(0), "");
    EXPECT_EQ(serviceOrderCaseAmountText(1250), "12,50");
    EXPECT_EQ(serviceOrderCaseAmountText(123456), tallyra::test::shownAmounts("1 234,56"));
    // Whole amounts without decimals; the shared money text groups the thousands.
    EXPECT_EQ(serviceOrderCaseAmountText(150000), tallyra::test::shownAmounts("1 500"));

    struct Case {
        const char* typed;
        std::optional<qint64> amount;
    };
    // Empty or blank text clears the amount and reads as 0, while a missing result means that the
    // text is refused. A comma or a single point can mark the decimals: "12,5" gives 1250. In
    // "1.500,00" the comma does, so the point only groups and the result is 150000. Several points
    // also group, which turns "1.2.3" into 123 whole units, or 12300.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"12.50", 1250},
        {"12,50", 1250},
        {" 12,5 ", 1250},
        {"1 500", 150000},
        {"1.500,00", 150000},
        {"150 kr", 15000},
        {"-5", std::nullopt},
        {" -0,01", std::nullopt},
        {"kr", std::nullopt},
        {"1.2.3", 12300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceOrderCaseClearableAmount(c.typed), c.amount) << '"' << c.typed << '"';
    // What the form shows reads back as the same amount.
    for (qint64 amount : {qint64(150000), qint64(1250), qint64(123456), qint64(99999999)})
        EXPECT_EQ(serviceOrderCaseClearableAmount(serviceOrderCaseAmountText(amount)), amount);
}

TEST(ServiceOrderCaseDetailsTest, TheFormOfACaseShowsItsEstimateInTheTenantsZone)
{
    ServiceOrder o;
    o.priority = PriorityENUM::low;
    o.coverage = Coverage::payable;
    o.maxPrice = 150000;
    // Oslo is one hour ahead of UTC on this date, so the instant is 23:59:59 on 13 March there.
    // That last second stands for a day without a time, and the time text stays empty.
    o.readyAtEstimate = api::DateTime::utc(2026, 3, 13, 22, 59, 59);
    o.serviceJobTypes = {{"jt-b", "B"}, {"jt-a", "A"}};
    const ServiceOrderCaseDetailsForm f = ServiceOrderCaseDetailsForm::of(o, kOslo);
    EXPECT_EQ(f.readyAtEstimateDay, QDate(2026, 3, 13));
    EXPECT_EQ(f.readyAtEstimateTimeText, "") << "end of day";
    EXPECT_EQ(f.maxPriceText, tallyra::test::shownAmounts("1 500"));
    EXPECT_EQ(f.deductibleText, "");
    EXPECT_EQ(f.serviceJobTypeUids, (QList<QString>{"jt-b", "jt-a"}));
    // Summer time began that morning, so Oslo is now two hours ahead: 22:30 UTC on the 29th is
    // 00:30 on the 30th. Both the day and the time must come from the converted instant.
    o.readyAtEstimate = api::DateTime::utc(2026, 3, 29, 22, 30);
    EXPECT_EQ(ServiceOrderCaseDetailsForm::of(o, kOslo).readyAtEstimateTimeText, "00:30");
    EXPECT_EQ(ServiceOrderCaseDetailsForm::of(o, kOslo).readyAtEstimateDay, QDate(2026, 3, 30));
}

TEST(ServiceOrderCaseDetailsTest, RefusedFieldsInTheirOrder)
{
    // A form without refused fields, from which each case departs. Its max price of 100 lies below
    // the estimate of 900 on purpose, since the two are not checked against each other.
    ServiceOrderCaseDetailsForm good;
    good.coverage = Coverage::insuranceClaim;
    good.readyAtEstimateDay = QDate(2026, 3, 13);
    good.readyAtEstimateTimeText = "14:00";
    good.maxPriceText = "100";
    good.estimatedPriceText = "900";
    struct Case {
        const char* name;
        std::function<void(ServiceOrderCaseDetailsForm&)> edit;
        // Passed beside the form, because an optional day cannot tell an empty date field from one
        // holding text that is no date.
        bool dateValid;
        QList<Field> refused;
    };
    const Case cases[] = {
        {"a max price below the estimate is accepted", [](auto&) {}, true, {}},
        {"negative deductible on a claim", [](auto& f) { f.deductibleText = "-5"; }, true, {Field::deductible}},
        {"negative deductible off a claim",
         [](auto& f) {
             // The deductible is checked only while the coverage is an insurance claim, so the
             // same "-5" passes here.
             f.coverage = Coverage::payable;
             f.deductibleText = "-5";
         },
         true,
         {}},
        {"date field invalid", [](auto&) {}, false, {Field::readyAtEstimateDay}},
        {"time without a day", [](auto& f) { f.readyAtEstimateDay.reset(); }, true, {Field::readyAtEstimateDay}},
        {"hour 24", [](auto& f) { f.readyAtEstimateTimeText = "24:00"; }, true, {Field::readyAtEstimateTime}},
        {"one-digit hour", [](auto& f) { f.readyAtEstimateTimeText = "9:00"; }, true, {Field::readyAtEstimateTime}},
        {"everything at once",
         [](auto& f) {
             // The "7" counts twice: it is a time without a day, which refuses the day, and it is
             // not in the two-digit form, which refuses the time. The expected list also fixes the
             // order of the refused fields.
             f.deductibleText = "x";
             f.readyAtEstimateDay.reset();
             f.readyAtEstimateTimeText = "7";
             f.maxPriceText = "-1";
             f.estimatedPriceText = "kr";
         },
         true,
         {Field::deductible, Field::readyAtEstimateDay, Field::readyAtEstimateTime, Field::maxPrice,
          Field::estimatedPrice}},
    };
    for (const Case& c : cases) {
        // A copy for each case, so that one edit does not leak into the next.
        ServiceOrderCaseDetailsForm f = good;
        c.edit(f);
        EXPECT_EQ(serviceOrderCaseDetailsRefusedFields(f, c.dateValid), c.refused) << c.name;
    }
}

TEST(ServiceOrderCaseDetailsTest, TheUpdateSendsOnlyWhatDiffersFromTheCase)
{
    const api::Json fixture = test::loadWireFixture("service_case", "details_updates.json");
    for (const api::Json& u : fixture.at("updates")) {
        SCOPED_TRACE(u.at("name").get<std::string>());
        ServiceOrder o;
        applyCase(o, fixture.at("case"));
        // The update's own case fields go on before the form is made, so the form starts equal to
        // the case and only the fixture's form edits can differ.
        if (u.contains("case"))
            applyCase(o, u.at("case"));
        ServiceOrderCaseDetailsForm form = ServiceOrderCaseDetailsForm::of(o, kOslo);
        applyForm(form, u.at("form"));

        const std::optional<ServiceOrderUpdate> update = serviceOrderCaseDetailsUpdate(o, form, kOslo);
        // A null in the fixture means that nothing differs, and then there must be no update at
        // all rather than an empty one.
        if (u.at("sent").is_null()) {
            EXPECT_FALSE(update.has_value());
            continue;
        }
        ASSERT_TRUE(update.has_value());
        // Null members are dropped so that the comparison sees just the fields that carry a value.
        api::Json body = api::omitNullValues(update->toTallyraCore().toJson());
        std::optional<api::DateTime> sentEstimate;
        // The estimate is taken out of the body and compared as an instant, so the test does not
        // depend on how the date text is written.
        if (body.contains("readyAtEstimate")) {
            sentEstimate = api::DateTime::parse(body.at("readyAtEstimate").get<std::string>());
            body.erase("readyAtEstimate");
        }
        // Both sides are parsed again into the library's default JSON type, which sorts its keys,
        // so the order of the fields does not matter.
        EXPECT_EQ(nlohmann::json::parse(body.dump()), nlohmann::json::parse(u.at("sent").dump()));
        // When the fixture names no estimate, none may have been sent.
        EXPECT_EQ(sentEstimate, u.contains("readyAtEstimate") ? instantOf(u.at("readyAtEstimate")) : std::nullopt);
        // Clearing has its own flag, because an absent estimate in the body would otherwise look
        // the same as one left unchanged. The fixture names the flag only where it is true.
        EXPECT_EQ(update->clearsReadyAtEstimate(), u.value("clearsReadyAtEstimate", false));
    }
}

TEST(ServiceOrderCaseDetailsTest, JobTypesKeepTheCasesOrderThenTheOrderChosen)
{
    // From the case's a, b, c the choice keeps a and c in the case's order, although c was chosen
    // first. The new d follows, and b is gone.
    EXPECT_EQ(serviceOrderCaseJobTypeUidsInOrder({"a", "b", "c"}, {"d", "c", "a"}), (QList<QString>{"a", "c", "d"}));
    EXPECT_EQ(serviceOrderCaseJobTypeUidsInOrder({}, {"z", "y"}), (QList<QString>{"z", "y"}));
    EXPECT_EQ(serviceOrderCaseJobTypeUidsInOrder({"a"}, {}), QList<QString>{});
}

TEST(ServiceOrderCaseDetailsTest, RebasingKeepsTheUsersNewerEditsOverTheSavedCase)
{
    // Three versions meet here: the form as it was sent, the form as the user has it now, and the
    // case as saved. A field that differs between the two forms is a newer edit and stays; the
    // others are taken from the saved case.
    ServiceOrder before;
    before.priority = PriorityENUM::high;
    before.coverage = Coverage::payable;
    before.maxPrice = 10000;
    before.serviceJobTypes = {{"jt-a", ""}, {"jt-b", ""}};
    before.readyAtEstimate = api::DateTime::utc(2026, 3, 13, 13, 0);
    ServiceOrderCaseDetailsForm sent = ServiceOrderCaseDetailsForm::of(before, kOslo);
    sent.maxPriceText = "200";
    // The save landed (and the backend set another estimate); meanwhile the user changed the
    // priority and ticked the job types again in another order.
    ServiceOrder latest = before;
    latest.maxPrice = 20000;
    latest.readyAtEstimate = api::DateTime::utc(2026, 3, 14, 13, 0);
    ServiceOrderCaseDetailsForm current = sent;
    current.priority = PriorityENUM::none;
    // The same two job types as before in another order, which must not count as an edit.
    current.serviceJobTypeUids = {"jt-b", "jt-a"};

    const ServiceOrderCaseDetailsForm rebased = serviceOrderCaseDetailsRebasedForm(latest, current, sent, kOslo);
    EXPECT_EQ(rebased.priority, PriorityENUM::none);
    EXPECT_EQ(rebased.maxPriceText, "200");
    EXPECT_EQ(rebased.readyAtEstimateDay, QDate(2026, 3, 14)) << "untouched since the save: the case's";
    EXPECT_EQ(rebased.serviceJobTypeUids, (QList<QString>{"jt-a", "jt-b"})) << "the same set: the case's order";
    // An update made from the rebased form must hold the priority alone. The saved max price and
    // the backend's new estimate already match the form, so they are not sent back.
    const std::optional<ServiceOrderUpdate> rest = serviceOrderCaseDetailsUpdate(latest, rebased, kOslo);
    ASSERT_TRUE(rest.has_value());
    ServiceOrderUpdate onlyPriority;
    onlyPriority.priority = PriorityENUM::none;
    EXPECT_EQ(*rest, onlyPriority);
}

TEST(ServiceOrderCaseDetailsTest, ChoicesKeepTheCasesOwnValueFirst)
{
    // Low is not offered to other cases. A case that has it gets it as an extra first choice,
    // whereas high is already in the usual list and keeps its place there.
    ServiceOrder low;
    low.priority = PriorityENUM::low;
    EXPECT_EQ(serviceOrderCasePriorityChoices(low),
              (QList<PriorityENUM>{PriorityENUM::low, PriorityENUM::highest, PriorityENUM::high, PriorityENUM::none}));
    ServiceOrder high;
    high.priority = PriorityENUM::high;
    EXPECT_EQ(serviceOrderCasePriorityChoices(high),
              (QList<PriorityENUM>{PriorityENUM::highest, PriorityENUM::high, PriorityENUM::none}));

    const QList<Coverage> all{Coverage::payable, Coverage::consumerClaim, Coverage::warrantyClaim,
                              Coverage::insuranceClaim, Coverage::serviceAgreement};
    EXPECT_EQ(serviceOrderCaseCoverageChoices(Coverage::payable, std::nullopt), all);
    // The list passed in takes coverages away: insuranceClaim disappears. Payable stays although
    // it is listed, and so does warrantyClaim, which is the case's own value and moves to the
    // front. Without a list, all five come in their usual order.
    EXPECT_EQ(serviceOrderCaseCoverageChoices(
                  Coverage::warrantyClaim,
                  QList<Coverage>{Coverage::payable, Coverage::warrantyClaim, Coverage::insuranceClaim}),
              (QList<Coverage>{Coverage::warrantyClaim, Coverage::payable, Coverage::consumerClaim,
                               Coverage::serviceAgreement}));

    // The case's insurer is matched against the third value, the customer uid, and not against the
    // company's own uid. The last value marks a deprecated company.
    const InsuranceCompany gjensidige{"ic-1", "Gjensidige", "cust-1", "Gjensidige ASA", false};
    const InsuranceCompany oldIf{"ic-2", "If (old)", "cust-2", "If Skade", true};
    const QList<InsuranceCompany> companies{gjensidige, oldIf};
    struct Case {
        const char* name;
        const char* insurer;
        const char* customerName;
        QList<QString> choiceNames;
        const char* insurerName;
    };
    // A deprecated company is offered only to the case that already has it. An insurer missing
    // from the list is added with its customer's name, or with the bare uid when no name is known,
    // so the current value can still be shown.
    const Case cases[] = {
        {"no insurer", "", "", {"Gjensidige"}, ""},
        {"a listed insurer", "cust-1", "", {"Gjensidige"}, "Gjensidige"},
        {"a deprecated insurer comes first", "cust-2", "", {"If (old)", "Gjensidige"}, "If (old)"},
        {"missing, with the customer's name",
         "cust-9",
         "Tryg Forsikring",
         {"Tryg Forsikring", "Gjensidige"},
         "Tryg Forsikring"},
        {"missing, no name read", "cust-9", "", {"cust-9", "Gjensidige"}, "cust-9"},
    };
    for (const Case& c : cases) {
        QList<QString> names;
        const QList<InsuranceCompany> choices = serviceOrderCaseInsurerChoices(c.insurer, companies, c.customerName);
        for (const InsuranceCompany& ic : choices)
            names.append(ic.name);
        EXPECT_EQ(names, c.choiceNames) << c.name;
        EXPECT_EQ(serviceOrderCaseInsurerName(c.insurer, companies, c.customerName), c.insurerName) << c.name;
    }
    // The added entry has an empty company uid, carries the customer's name in both name fields
    // and is marked deprecated like other values kept only for this case.
    const QList<InsuranceCompany> madeUp = serviceOrderCaseInsurerChoices("cust-9", companies, "Tryg Forsikring");
    EXPECT_EQ(madeUp.first(), (InsuranceCompany{"", "Tryg Forsikring", "cust-9", "Tryg Forsikring", true}));
}

TEST(ServiceOrderCaseDetailsTest, FactsAboutTheCase)
{
    ServiceOrder o;
    o.priority = PriorityENUM::none;
    ServiceForm placesPriority;
    placesPriority.placements = {ServiceFormPlacement{}};
    placesPriority.placements[0].systemKind = Kind::priority;
    // For a case without a priority the forms decide. A failed read still shows it; once read, it
    // shows only if a form places the priority field.
    EXPECT_TRUE(serviceOrderCaseShowsPriority(o, AsyncData<QList<ServiceForm>>::failed("offline")));
    EXPECT_TRUE(serviceOrderCaseShowsPriority(o, AsyncData<QList<ServiceForm>>::complete({placesPriority})));
    EXPECT_FALSE(serviceOrderCaseShowsPriority(o, AsyncData<QList<ServiceForm>>::complete({ServiceForm{}})));
    // A priority that is set shows whatever the forms say, even when there are none.
    o.priority = PriorityENUM::low;
    EXPECT_TRUE(serviceOrderCaseShowsPriority(o, AsyncData<QList<ServiceForm>>::complete({})));

    ServiceOrder claim;
    claim.coverage = Coverage::insuranceClaim;
    EXPECT_FALSE(serviceOrderCaseShowsInsurance(claim));
    // A claim number of blanks counts as empty, so the claim still has nothing to show.
    claim.claimNumber = "  ";
    EXPECT_FALSE(serviceOrderCaseShowsInsurance(claim));
    claim.deductible = 100;
    EXPECT_TRUE(serviceOrderCaseShowsInsurance(claim));
    // The deductible is still there, but insurance facts belong to insurance claims only.
    claim.coverage = Coverage::warrantyClaim;
    EXPECT_FALSE(serviceOrderCaseShowsInsurance(claim));

    ServiceOrder closed;
    closed.storeUid = "store-oslo";
    closed.serviceState = ServiceStateENUM::complete;
    // A completed case without job types does not read suggested products. Job types are enough to
    // do so, even when it is seen from another store.
    EXPECT_FALSE(serviceOrderCaseReadsSuggestedProducts(closed, ServiceOrderCaseReach::of(closed, "store-oslo")));
    closed.serviceJobTypes = {{"jt-a", "A"}};
    EXPECT_TRUE(serviceOrderCaseReadsSuggestedProducts(closed, ServiceOrderCaseReach::of(closed, "store-tromso")));
    ServiceOrder open = closed;
    // The copy brought the job types along; they are removed so that only the state in progress
    // can explain the result.
    open.serviceJobTypes.clear();
    open.serviceState = ServiceStateENUM::inProgress;
    EXPECT_TRUE(serviceOrderCaseReadsSuggestedProducts(open, ServiceOrderCaseReach::of(open, "store-oslo")));
}

// The label is the field's uid in capitals, while a placement's label starts with "Placed". A
// shelf fact therefore shows by its label whether it came from an answer or from the form.
ServiceOrderFormValue answer(const char* field, Kind kind, const char* value, bool redacted = false)
{
    ServiceOrderFormValue v;
    v.serviceFormFieldUid = field;
    v.label = QString(field).toUpper();
    v.systemKind = kind;
    v.value = value;
    v.redacted = redacted;
    return v;
}

// Without a condition the field is placed unconditionally; with one, it depends on another field's
// answer.
ServiceFormPlacement placement(const char* field, Kind kind, std::optional<ServiceFormPlacementCondition> when = {})
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = field;
    p.label = QString("Placed ") + field;
    p.systemKind = kind;
    p.visibleWhen = when;
    return p;
}

TEST(ServiceOrderCaseDetailsTest, TheShelfAndTheIntakeAnswers)
{
    ServiceOrder o;
    o.intakeFormUid = "form-1";
    // The positions matter, as cases below change the shelf at index 1 and the stored answer at
    // index 3. Two shelf answers are included to show that the first one is used as the shelf and
    // the second remains an ordinary answer.
    o.formValues = {answer("serial", Kind::serialNumber, "SN1"), answer("shelf", Kind::locationLabel, "C2"),
                    answer("shelf2", Kind::locationLabel, "D4"), answer("stored", Kind::customField, "yes")};
    QList<QString> left;
    for (const ServiceOrderFormValue& v : serviceOrderCaseIntakeAnswers(o))
        left.append(v.serviceFormFieldUid);
    EXPECT_EQ(left, (QList<QString>{"serial", "shelf2", "stored"})) << "only the first shelf answer is the shelf";

    ServiceForm form;
    form.serviceFormUid = "form-1";
    // The shelf shows only while "stored" is answered "yes".
    form.placements = {placement("stored", Kind::customField),
                       placement("shelf", Kind::locationLabel, ServiceFormPlacementCondition{"stored", "yes"})};
    struct Case {
        const char* name;
        std::function<void(ServiceOrder&, std::optional<ServiceForm>&)> edit;
        std::optional<ServiceOrderCaseShelfFact> fact;
    };
    // The last flag is true only when the form is given, the shelf field is visible and its answer
    // is not redacted. An existing answer gives a fact even if hidden, with the flag false.
    // Without an answer, only a visible placement gives one, with an empty value and the
    // placement's label.
    const Case cases[] = {
        {"stored and visible", [](auto&, auto&) {}, ServiceOrderCaseShelfFact{"shelf", "SHELF", "C2", true}},
        {"redacted", [](auto& c, auto&) { c.formValues[1].redacted = true; },
         ServiceOrderCaseShelfFact{"shelf", "SHELF", "C2", false}},
        {"hidden by its condition", [](auto& c, auto&) { c.formValues[3].value = "no"; },
         ServiceOrderCaseShelfFact{"shelf", "SHELF", "C2", false}},
        {"no form given", [](auto&, auto& f) { f.reset(); }, ServiceOrderCaseShelfFact{"shelf", "SHELF", "C2", false}},
        {"no answer, a visible shelf field",
         [](auto& c, auto&) { c.formValues = {answer("stored", Kind::customField, "yes")}; },
         ServiceOrderCaseShelfFact{"shelf", "Placed shelf", "", true}},
        {"no answer, the shelf field hidden",
         [](auto& c, auto&) { c.formValues = {answer("stored", Kind::customField, "no")}; }, std::nullopt},
        {"no answer, no intake form on the case",
         [](auto& c, auto&) {
             // The form is still passed in, but the case no longer refers to it by uid, so its
             // placements do not count.
             c.formValues.clear();
             c.intakeFormUid.clear();
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Both the case and the form are copied, since an edit may change answers by index or drop
        // the form altogether.
        ServiceOrder k = o;
        std::optional<ServiceForm> f = form;
        c.edit(k, f);
        EXPECT_EQ(serviceOrderCaseShelfFact(k, f), c.fact) << c.name;
    }
}

} // namespace service_order_case_details_tests
