/*
 * Checks how a service-order filter is put into words and which choices the filter dialog offers.
 * The helpers build a fixed set of loaded options. A parameterised suite edits an initial filter
 * and compares the resulting summary entries, text and order both, with a table of cases. Plain
 * tests then call the rule functions one at a time for answer choices, field search, store
 * summary, store order and state choices. Each test builds its own options, and many expectations
 * lean on the order in which those are listed.
 */
#include <gtest/gtest.h>

#include "service/service_orders/filter/service_orders_active_filters.h"
#include "service/service_orders/filter/service_orders_filter_rules.h"
#include "service/service_orders/service_orders_filter.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_orders_filter_summary_tests {

ServiceStore store(const char* uid, const char* name, bool active = true)
{
    return {QString::fromUtf8(uid), QString::fromUtf8(name), QStringLiteral("org-1"), active};
}

ServiceStatus status(const char* uid, const char* name, ServiceStateENUM state)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(name);
    s.serviceState = state;
    return s;
}

// The key is what a filter stores and the label is what a summary prints, so the cases can tell
// the two apart. The options only matter for a select field.
ServiceFormField field(const char* key, const char* label, ServiceFormFieldTypeENUM type, QList<QString> options = {},
                       bool archived = false)
{
    ServiceFormField f;
    f.fieldKey = QString::fromUtf8(key);
    f.label = QString::fromUtf8(label);
    f.fieldType = type;
    f.selectOptions = std::move(options);
    f.archived = archived;
    return f;
}

// The workshop's options as the filter dialog reads them: two stores (one inactive), three
// statuses, a bike type with a job type, a yes/no field and a colour choice.
ServiceOrdersOptionsState options()
{
    // Positions and spellings count here. Tests read the form fields by index, store-2 is inactive
    // but must still be named, and uids such as store-9, st-gone and p-2 are left out so that
    // cases can refer to something not loaded.
    ServiceOrdersOptionsState o;
    o.stores = AsyncData<QList<ServiceStore>>::complete(
        {store("store-1", "Oslo City"), store("store-2", "Bergen Workshop", false), store("store-3", "Alta")});
    o.serviceStatuses = AsyncData<QList<ServiceStatus>>::complete(
        {status("st-bench", "On the bench", ServiceStateENUM::inProgress),
         status("st-new", "New", ServiceStateENUM::notStarted), status("st-done", "Done", ServiceStateENUM::complete)});
    ServiceType bike;
    bike.serviceTypeUid = QStringLiteral("type-bike");
    bike.name = QStringLiteral("Bike service");
    o.serviceTypes = AsyncData<QList<ServiceType>>::complete({bike});
    ServiceJobType wheel;
    wheel.serviceJobTypeUid = QStringLiteral("job-wheel");
    wheel.serviceTypeUid = QStringLiteral("type-bike");
    wheel.name = QStringLiteral("Wheel truing");
    o.serviceJobTypes = AsyncData<QList<ServiceJobType>>::complete({wheel});
    // One colour option is the word "true" on purpose: it equals the stored yes of a yes/no field,
    // so a summary that translated by value rather than by field type would print Yes for a
    // colour. The charger field is archived, yet filters on it must still be labelled.
    o.serviceFormFields = AsyncData<QList<ServiceFormField>>::complete(
        {field("water", "Water damage", ServiceFormFieldTypeENUM::boolean),
         field("colour", "Colour", ServiceFormFieldTypeENUM::select, {"true", "Red", "Blue"}),
         field("charger", "Charger included", ServiceFormFieldTypeENUM::boolean, {}, true)});
    o.productNames = {{"p-1", "Chain 11 speed"}};
    return o;
}

DateRange custom(std::optional<QDate> start, std::optional<QDate> end)
{
    // A bound that isn't given stays as DateRange leaves it, which is how a half-open range is
    // made. Given dates become midnight in the computer's zone.
    DateRange r;
    r.type = DateRangeIntervalTypeENUM::custom;
    if (start)
        r.start = QDateTime(*start, QTime(0, 0));
    if (end)
        r.end = QDateTime(*end, QTime(0, 0));
    return r;
}

struct EntriesCase {
    const char* name;
    // Applied to a filter already initialised for store-1, so a case states only its difference
    // from that start.
    std::function<void(ServiceOrdersFilter&)> edit;
    QStringList entries;
};

class ServiceOrdersFilterEntries : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(ServiceOrdersFilterEntries, SpellOutTheActiveCriteriaInTheLinesOrder)
{
    // The initial filter is the baseline: the "Initial" case expects no entries, so looking at
    // one's own store is not reported as an active criterion, while another store or an emptied
    // store list is.
    ServiceOrdersFilter f = ServiceOrdersFilter::initial(QStringLiteral("store-1"));
    GetParam().edit(f);
    // Only tu-kari has a name, which lets a case show that an assignee without one is dropped from
    // the entry.
    const QMap<QString, QString> names{{"tu-kari", "Kari Holm"}};
    EXPECT_EQ(serviceOrdersActiveFilterEntries(f, names, options()), GetParam().entries);
}

const EntriesCase kEntriesCases[] = {
    {"Initial", [](ServiceOrdersFilter&) {}, {}},
    {"AnotherSingleStore",
     [](ServiceOrdersFilter& f) { f.caseStoreUids = {"store-2"}; },
     {"Store or workshop: Bergen Workshop"}},
    {"AllStores", [](ServiceOrdersFilter& f) { f.caseStoreUids = {}; }, {"Store or workshop: All stores"}},
    {"UnknownStoresGiveTheLabelAlone",
     [](ServiceOrdersFilter& f) {
         // No requested store is known here, so the entry shrinks to its label "Store". The
         // workshop list has one known uid of two and gives "Workshop: Alta", leaving store-9 out.
         f.storeUids = {"store-9"};
         f.workshopStoreUids = {"store-9", "store-3"};
     },
     {"Store", "Workshop: Alta"}},
    {"OpenOffAndStatesAndStatuses",
     [](ServiceOrdersFilter& f) {
         // The edits are not in the order of the expected entries: inTransit is set last but
         // reported second. The order comes from the summary, not from how the filter was filled.
         // The unknown status st-gone leaves no trace beside Done.
         f.open = false;
         f.serviceStates = {ServiceStateENUM::complete};
         f.serviceStatusUids = {"st-done", "st-gone"};
         f.inTransit = true;
     },
     {"Only open service orders: No", "On its way only", "State: Complete", "Status: Done"}},
    {"AssigneesTypesAndJobTypes",
     [](ServiceOrdersFilter& f) {
         // An empty uid is a criterion of its own and reads "Unassigned"; it must not be skipped
         // like the unknown tu-gone.
         f.assignedUserUids = {"", "tu-kari", "tu-gone"};
         f.serviceTypeUids = {"type-bike"};
         f.serviceJobTypeUids = {"job-wheel"};
     },
     {"Assignee: Unassigned, Kari Holm", "Service type: Bike service", "Job type: Wheel truing"}},
    {"CustomRangeWithOnlyAStart",
     [](ServiceOrdersFilter& f) { f.createdAt = custom(QDate(2026, 1, 5), std::nullopt); },
     {"Date created: 05.01.2026 \u2013"}},
    {"ARangeOfAType",
     [](ServiceOrdersFilter& f) {
         // A typed range prints its name, a custom one its dates. Overdue follows both ranges in
         // the expected list.
         f.readyAtEstimate = DateRange::today();
         f.finishedAt = custom(QDate(2026, 1, 1), QDate(2026, 1, 31));
         f.overdue = true;
     },
     {"Estimated: Today", "Finished: 01.01.2026 \u2013 31.01.2026", "Past estimate only"}},
    {"YesNoAndSelectAnswers",
     [](ServiceOrdersFilter& f) {
         // The same stored "true" reads Yes for the boolean water field and stays "true" for the
         // colour select.
         f.formValueFilters = {{"water", "true"}, {"colour", "true"}, {"charger", "false"}};
     },
     {"Water damage: Yes", "Colour: true", "Charger included: No"}},
    {"AFieldNoLongerLoaded",
     [](ServiceOrdersFilter& f) {
         // With no field to give a label or a type, the key and the raw answer are printed as they
         // are, so the active criterion stays visible.
         f.formValueFilters = {{"oldKey", "x"}};
     },
     {"oldKey: x"}},
    {"TextsAndProducts",
     [](ServiceOrdersFilter& f) {
         f.serial = "SN-1";
         f.claimNumber = "C-2";
         f.externalSalesOrderNumber = "E-3";
         f.externalServiceNumber = "X-4";
         // A product without a name becomes a dash instead of being dropped, unlike unknown
         // stores, statuses and assignees.
         f.productUids = {"p-1", "p-2"};
     },
     {"Serial number: SN-1", "Claim no.: C-2", "External order no.: E-3", "External service no.: X-4",
      "Products: Chain 11 speed, \u2014"}},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceOrdersFilterEntries, ::testing::ValuesIn(kEntriesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceOrdersFilterRules, AnswerChoicesAreYesAndNoOrTheSelectOptions)
{
    // Kept in a local because fields below is a reference into it; a reference into the temporary
    // from options() would dangle.
    const ServiceOrdersOptionsState o = options();
    const QList<ServiceFormField>& fields = *o.serviceFormFields.data;
    EXPECT_EQ(serviceOrdersAnswerChoicesFor(fields[0]),
              (QList<ServiceOrdersAnswerChoice>{{"true", "Yes"}, {"false", "No"}}));
    EXPECT_EQ(serviceOrdersAnswerChoicesFor(fields[1]),
              (QList<ServiceOrdersAnswerChoice>{{"true", "true"}, {"Red", "Red"}, {"Blue", "Blue"}}));
    // A free-text field has no fixed answers, so the list is empty.
    EXPECT_TRUE(serviceOrdersAnswerChoicesFor(field("note", "Note", ServiceFormFieldTypeENUM::text)).isEmpty());
}

TEST(ServiceOrdersFilterRules, ASearchKeepsTheFieldsWhoseLabelOrChoiceHoldsIt)
{
    // Copied, not referenced: the options() temporary is gone after this statement.
    const QList<ServiceFormField> fields = *options().serviceFormFields.data;
    const auto keys = [](const QList<ServiceFormField>& fs) {
        QList<QString> out;
        for (const auto& f : fs)
            out.append(f.fieldKey);
        return out;
    };
    // An empty search keeps the whole list in its own order, the archived field included.
    EXPECT_EQ(keys(serviceOrdersMatchingAnswerFields(fields, "")), (QList<QString>{"water", "colour", "charger"}));
    // "Yes" is a choice of every yes/no field.
    EXPECT_EQ(keys(serviceOrdersMatchingAnswerFields(fields, " yEs ")), (QList<QString>{"water", "charger"}));
    // Found through the option Blue, since the label "Colour" doesn't hold the text; the next
    // search matches a label instead.
    EXPECT_EQ(keys(serviceOrdersMatchingAnswerFields(fields, "blu")), (QList<QString>{"colour"}));
    EXPECT_EQ(keys(serviceOrdersMatchingAnswerFields(fields, "damage")), (QList<QString>{"water"}));
    EXPECT_TRUE(serviceOrdersMatchingAnswerFields(fields, "zzz").isEmpty());
}

TEST(ServiceOrdersFilterRules, TheCaseStoreSummaryNamesOneKnownStoreElseCounts)
{
    const QList<ServiceStore> stores = *options().stores.data;
    ServiceOrdersFilter f = ServiceOrdersFilter::initial(QStringLiteral("store-1"));
    EXPECT_EQ(serviceOrdersCaseStoresSummary(f, stores), "Oslo City");
    f.caseStoreUids = {};
    EXPECT_EQ(serviceOrdersCaseStoresSummary(f, stores), "All stores");
    // One uid that can't be named falls back to the count, "1 store", rather than to an empty
    // name.
    f.caseStoreUids = {"store-9"};
    EXPECT_EQ(serviceOrdersCaseStoresSummary(f, stores), "1 store");
    f.caseStoreUids = {"store-1", "store-2"};
    EXPECT_EQ(serviceOrdersCaseStoresSummary(f, stores), "2 stores");
}

TEST(ServiceOrdersFilterRules, StoresOfferTheOwnFirstThenTheOthersByName)
{
    const QList<ServiceStore> stores = *options().stores.data;
    const auto uids = [](const QList<ServiceStore>& ss) {
        QList<QString> out;
        for (const auto& s : ss)
            out.append(s.storeUid);
        return out;
    };
    // The own store leads although Alta sorts before it, and being inactive doesn't remove it.
    // With an unknown own store the list is purely by name: Alta, Bergen, Oslo.
    EXPECT_EQ(uids(serviceOrdersStoreChoices(stores, "store-2")), (QList<QString>{"store-2", "store-3", "store-1"}));
    EXPECT_EQ(uids(serviceOrdersStoreChoices(stores, "store-x")), (QList<QString>{"store-3", "store-2", "store-1"}));
}

TEST(ServiceOrdersFilterRules, AtAnExternalWorkshopIsOfferedWhenUsedOrChosen)
{
    using S = ServiceStateENUM;
    const QList<S> without = {S::awaitingProduct, S::notStarted,     S::inTransit, S::inProgress, S::waitingCustomer,
                              S::waitingSupplier, S::readyForPickup, S::complete,  S::cancelled};
    QList<S> with = without;
    // Index 6 puts the state after waitingSupplier (index 5) and before readyForPickup, so its
    // place in the list is checked as well as its presence.
    with.insert(6, S::atExternalWorkshop);
    const QList<ServiceStatus> statuses = *options().serviceStatuses.data;
    // The loaded statuses use only inProgress, notStarted and complete, so nothing calls for the
    // extra state. Choosing it in the filter, or one status that uses it, is enough to bring it
    // in.
    EXPECT_EQ(serviceOrdersStateFilterChoices({}, statuses), without);
    EXPECT_EQ(serviceOrdersStateFilterChoices({S::atExternalWorkshop}, statuses), with);
    QList<ServiceStatus> used = statuses;
    used.append(status("st-away", "At the repairer", S::atExternalWorkshop));
    EXPECT_EQ(serviceOrdersStateFilterChoices({}, used), with);
}

} // namespace service_orders_filter_summary_tests
