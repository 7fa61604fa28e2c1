/*
 * Checks how a case's job types become rows to pick from or to read, with one JSON fixture
 * supplying both the tenant's job types and those the case carries. The helpers turn that fixture
 * into models, flatten the resulting choices into plain rows and compare them in order. One test
 * covers the editable list, which merges offered and carried job types; the other covers the
 * read-only rows and text lines, which follow the case alone.
 */
#include <gtest/gtest.h>

#include "l10n/localization_scope.h"
#include "service/service_order_case/details/service_order_case_job_type_choices.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceJobTypeRefSchema.h"
#include "tallyra_api/gen/ServiceJobTypeResponseSchema.h"

using namespace tallyra;

namespace service_order_case_job_type_choices_tests {

api::Json jobTypesFixture(const char* key)
{
    // Returning by value copies the element out of the loaded document, so callers hold no
    // reference into it.
    return test::loadWireFixture("service_order_case", "case_job_types.json").at(key);
}

QList<ServiceJobType> tenantJobTypes()
{
    QList<ServiceJobType> out;
    // The page needs a name because at() returns a reference into it, which must stay valid while
    // the loop runs.
    const api::Json page = jobTypesFixture("jobTypes");
    for (const api::Json& item : page.at("items"))
        out.append(ServiceJobType::fromTallyraCore(api::ServiceJobTypeResponseSchema::fromJson(item)));
    return out;
}

// With carries false the job type list stays empty, while the service type still decides what is
// offered.
ServiceOrder bikeCase(bool carries)
{
    ServiceOrder o;
    o.serviceTypeUid = "type-bike";
    if (carries) {
        const api::Json carried = jobTypesFixture("carried");
        for (const api::Json& ref : carried)
            o.serviceJobTypes.append(ServiceJobTypeRef::fromTallyraCore(api::ServiceJobTypeRefSchema::fromJson(ref)));
    }
    return o;
}

// The part of a choice that is compared; known is false when no job type of the tenant stands
// behind the uid.
struct ChoiceRow {
    QString uid;
    QString name;
    bool deprecated;
    bool known;
};

QList<ChoiceRow> rowsOf(const QList<ServiceOrderCaseJobTypeChoice>& choices)
{
    QList<ChoiceRow> rows;
    for (const auto& c : choices)
        rows.append({c.serviceJobTypeUid, c.name, c.deprecated, c.jobType.has_value()});
    return rows;
}

void expectRows(const QList<ChoiceRow>& actual, const QList<ChoiceRow>& expected)
{
    // A size mismatch ends the helper here, so the loop cannot index past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].uid.toStdString());
        EXPECT_EQ(actual[i].uid, expected[i].uid);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].deprecated, expected[i].deprecated);
        EXPECT_EQ(actual[i].known, expected[i].known);
    }
}

} // namespace service_order_case_job_type_choices_tests

using namespace service_order_case_job_type_choices_tests;

TEST(ServiceOrderCaseJobTypeChoicesTest, OfferedSortedThenCarriedOnesNoLongerOfferedEachOnce)
{
    // The language sits in a shared instance, so it is set before the choices are sorted and put
    // back to English at the end, or later tests could run in Norwegian.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    const QList<ServiceJobType> jobTypes = tenantJobTypes();
    // Offered: the type's job types not deprecated, "Å" after "W" in Norwegian. Then, in the
    // case's order: another type's job type by its tenant name without a chip, a lost uid with a
    // blank name as the uid, the deprecated one with its chip, a lost one by its trimmed name.
    expectRows(rowsOf(serviceOrderCaseJobTypeChoices(bikeCase(true), jobTypes)),
               {{"job-chain", "Chain swap", false, true},
                {"job-wheel", "Wheel truing", false, true},
                {"job-aa", "Årskontroll", false, true},
                {"job-ski-wax", "Waxing", false, true},
                {"job-gone", "job-gone", false, false},
                {"job-old-brakes", "Brake bleed (old)", true, true},
                {"job-lost", "Headset service", false, false}});
    // A case carrying nothing sees only the offered ones; a type without job types none.
    EXPECT_EQ(serviceOrderCaseJobTypeChoices(bikeCase(false), jobTypes).size(), 3);
    ServiceOrder watch;
    watch.serviceTypeUid = "type-watch";
    EXPECT_TRUE(serviceOrderCaseJobTypeChoices(watch, jobTypes).isEmpty());
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

TEST(ServiceOrderCaseJobTypeChoicesTest, TheReadOnlyViewShowsWhatTheCaseCarriesRepeatsKept)
{
    const QList<ServiceJobType> jobTypes = tenantJobTypes();
    // Names come from the case here: "Waxing (as stored)" instead of the tenant's "Waxing".
    // Nothing is merged, so job-ski-wax appears twice, in the case's order.
    expectRows(rowsOf(serviceOrderCaseCarriedJobTypeChoices(bikeCase(true), jobTypes)),
               {{"job-ski-wax", "Waxing (as stored)", false, true},
                {"job-gone", "job-gone", false, false},
                {"job-old-brakes", "Brake bleed", true, true},
                {"job-chain", "Chain", false, true},
                {"job-ski-wax", "Waxing again", false, true},
                {"job-lost", "Headset service", false, false}});
    // The lines need no tenant list, yet a blank name still falls back to the uid, as "job-gone"
    // shows.
    EXPECT_EQ(
        serviceOrderCaseJobTypeLines(bikeCase(true)),
        (QList<QString>{"Waxing (as stored)", "job-gone", "Brake bleed", "Chain", "Waxing again", "Headset service"}));
    EXPECT_TRUE(serviceOrderCaseJobTypeLines(bikeCase(false)).isEmpty());
}
