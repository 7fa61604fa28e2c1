/*
 * Checks the rules that turn a service case's events and messages into timeline rows, days, words,
 * edit rights and signatures. The small readers at the top build models from the JSON of
 * timeline.json, and helpers such as dayKeys and fixtureDays bring results and expectations into
 * one shape, so that a plain list comparison decides. Several tests instead build their models in
 * place and run a table of cases through one rule, with a name or input printed on failure. The
 * tests share the app language set in SetUp, and the ones about clocks also move the computer to
 * Tokyo while passing Oslo as the tenant's zone.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "core/theme/color_theme.h"
#include "core/time/date_utils.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/store.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/wire_fixtures.h"

using namespace tallyra;

namespace service_order_case_timeline_tests {

using Type = ServiceEventTypeENUM;
using Vis = VisibilityENUM;
using Role = ServiceEventMovedRoleENUM;

// Stands for the tenant's zone wherever a rule takes one. Oslo is UTC+1 in winter and UTC+2 in
// summer, so the early and mid March instants below read one hour later than their UTC text.
const QTimeZone kOslo("Europe/Oslo");

api::Json fixture() { return test::loadWireFixture("service_case", "timeline.json"); }
// A missing key gives an empty string, so fixture entries can leave out the fields that don't
// matter to them.
QString text(const api::Json& j, const char* key) { return QString::fromStdString(j.value(key, std::string())); }
// Takes only timestamps that parse, because the result is dereferenced directly.
api::DateTime at(const std::string& iso) { return *api::DateTime::parse(iso); }

// Looks the name up among the enum's own member names. A name that matches none becomes unknown
// and raises no error here, so a misspelt fixture type shows up later as a wrong row or word.
Type typeNamed(const QString& name)
{
    for (Type t : ServiceEventTypeENUMX::values()) {
        if (memberName(t) == name)
            return t;
    }
    return Type::unknown;
}

Vis visibilityNamed(const QString& name)
{
    for (Vis v : {Vis::internal, Vis::public_, Vis::report}) {
        // "public" is a C++ keyword, which is why the member is public_. The fixture may use
        // either spelling.
        if (memberName(v) == name || (v == Vis::public_ && name == QLatin1String("public")))
            return v;
    }
    return Vis::unknown;
}

// Optional texts fall back to empty, but createdAt is read with at(), which throws when the key is
// absent: an event without a time could not be placed in the timeline.
ServiceEvent eventOf(const api::Json& j)
{
    ServiceEvent e;
    e.serviceEventUid = text(j, "uid");
    e.storeUid = text(j, "store");
    e.eventType = typeNamed(text(j, "type"));
    e.visibility = visibilityNamed(text(j, "visibility"));
    e.tenantUserUid = text(j, "author");
    e.note = text(j, "note");
    e.createdAt = at(j.at("createdAt").get<std::string>());
    return e;
}

Notification messageOf(const api::Json& j)
{
    Notification n;
    n.notificationUid = text(j, "uid");
    n.serviceEventUid = text(j, "event");
    // Any type other than "sms", a missing one included, is read as e-mail.
    n.messageType = text(j, "type") == QLatin1String("sms") ? MessageTypeENUM::sms : MessageTypeENUM::email;
    n.createdAt = at(j.at("createdAt").get<std::string>());
    return n;
}

QList<ServiceEvent> eventsOf(const api::Json& list)
{
    QList<ServiceEvent> events;
    for (const api::Json& j : list)
        events.append(eventOf(j));
    return events;
}

ServiceOrder caseOf(const api::Json& j)
{
    ServiceOrder o;
    o.storeUid = text(j, "storeUid");
    o.workshopStoreUid = text(j, "workshopStoreUid");
    o.assignedUserUid = text(j, "assignedUserUid");
    return o;
}

QList<Store> storesOf(const api::Json& list)
{
    QList<Store> stores;
    for (const api::Json& j : list) {
        Store s;
        s.storeUid = text(j, "storeUid");
        s.name = text(j, "name");
        stores.append(s);
    }
    return stores;
}

// Days as [date, row keys...], the fixture's shape.
QList<QStringList> dayKeys(const QList<ServiceOrderCaseTimelineDay>& days)
{
    QList<QStringList> out;
    for (const ServiceOrderCaseTimelineDay& d : days) {
        // The list opens with the day's ISO date, such as 2026-03-12, and the row keys follow in
        // the order the rule returned them. Comparing whole lists therefore checks the grouping
        // and the order together.
        QStringList keys{d.day.date().toString(Qt::ISODate)};
        for (const ServiceOrderCaseTimelineRow& r : d.rows)
            keys.append(r.key());
        out.append(keys);
    }
    return out;
}

// The fixture already holds date and keys side by side, so only the strings are converted and no
// date is parsed.
QList<QStringList> fixtureDays(const api::Json& days)
{
    QList<QStringList> out;
    for (const api::Json& d : days) {
        QStringList keys;
        for (const api::Json& k : d)
            keys.append(QString::fromStdString(k.get<std::string>()));
        out.append(keys);
    }
    return out;
}

// Builds rows from uid and time alone and passes no messages, so the day tests depend on nothing
// but the instants.
QList<ServiceOrderCaseTimelineRow> rowsAt(const api::Json& times)
{
    QList<ServiceEvent> events;
    for (const api::Json& j : times) {
        ServiceEvent e;
        e.serviceEventUid = text(j, "uid");
        e.createdAt = at(j.at("createdAt").get<std::string>());
        events.append(e);
    }
    return serviceOrderCaseTimelineRows(events, {});
}

class ServiceOrderCaseTimelineTest : public ::testing::Test {
protected:
    // The expected words below are English, so the language is set before each test and does not
    // depend on what ran earlier.
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    // Asks for the current texts at each call, so it sees the language that SetUp chose.
    const AppLocalizations& l() const { return AppLocalizations::current(); }
};

TEST_F(ServiceOrderCaseTimelineTest, RowsMergeMessagesIntoTheirEventsAndStandAloneMessagesGetTheirOwnRow)
{
    const api::Json f = fixture();
    QList<Notification> messages;
    for (const api::Json& j : f.at("messages"))
        messages.append(messageOf(j));
    const QList<ServiceOrderCaseTimelineRow> rows = serviceOrderCaseTimelineRows(eventsOf(f.at("events")), messages);

    const api::Json& expected = f.at("rowsNewestFirst");
    // Stops the test on a different count, since the loop reads the expected list by the index of
    // the actual rows.
    ASSERT_EQ(rows.size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const api::Json& e = expected.at(std::size_t(i));
        SCOPED_TRACE(text(e, "key").toStdString());
        EXPECT_EQ(rows[i].key(), text(e, "key"));
        // Compares message uids as an ordered list, so a row that holds the right messages in the
        // wrong order fails too.
        QStringList sent;
        for (const Notification& n : rows[i].messages)
            sent.append(n.notificationUid);
        QStringList want;
        for (const api::Json& k : e.at("messages"))
            want.append(QString::fromStdString(k.get<std::string>()));
        EXPECT_EQ(sent, want);
    }
    // The message whose event is not loaded stands alone with its own time; an event row holds none.
    EXPECT_FALSE(rows[0].event.has_value());
    ASSERT_TRUE(rows[0].message.has_value());
    EXPECT_EQ(rows[0].time(), at("2026-03-11T12:00:00Z"));
    EXPECT_FALSE(rows[1].message.has_value());
}

TEST_F(ServiceOrderCaseTimelineTest, NewestFirstPutsTheLaterInstantFirstAndTheSmallerUidFirstAtOneInstant)
{
    const api::DateTime ten = at("2026-03-11T09:00:00Z");
    // The same instant held on another clock. It takes part in the last case, where the uid has to
    // decide because the instants are equal.
    const api::DateTime tenLocalEquivalent = ten.toLocal();
    struct Case {
        const char* name;
        api::DateTime a;
        const char* aUid;
        api::DateTime b;
        const char* bUid;
        int sign;
    };
    // A negative sign puts a before b. The first two cases give the later entry the larger uid, so
    // a comparison that looked at uids first would fail; a single microsecond is enough to decide.
    const Case cases[] = {
        {"later first", ten.addMicros(1), "z", ten, "a", -1},
        {"earlier after", ten, "a", ten.addMicros(1), "z", 1},
        {"same instant, smaller uid first", ten, "ev-a", ten, "ev-b", -1},
        {"same instant, larger uid after", ten, "ev-b", ten, "ev-a", 1},
        {"the same entry", ten, "ev-a", ten, "ev-a", 0},
        {"one instant on two clocks", ten, "ev-a", tenLocalEquivalent, "ev-b", -1},
    };
    for (const Case& c : cases) {
        const int r = compareServiceOrderCaseNewestFirst(c.a, c.aUid, c.b, c.bUid);
        // Reduces the result to -1, 0 or 1, because only its sign matters and its size is left
        // free.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.name;
    }
}

TEST_F(ServiceOrderCaseTimelineTest, DaysAreTheTenantsWallClockDaysWhateverZoneTheComputerIsIn)
{
    const api::Json f = fixture();
    // The computer is in Tokyo (both the process and the client's local calendar).
    test::ScopedProcessTimeZone process("JST-9");
    // Both clocks are moved so that neither can stand in for the tenant's zone unnoticed. In the
    // POSIX form "JST-9" the sign is inverted and means nine hours ahead of UTC. Tokyo is eight
    // hours ahead of Oslo in winter, so late evening there is already the next day here.
    ScopedLocalTimeZone local(QTimeZone("Asia/Tokyo"));

    EXPECT_EQ(dayKeys(serviceOrderCaseTimelineDays(rowsAt(f.at("lateNight").at("times")), kOslo)),
              fixtureDays(f.at("lateNight").at("days")));
    // The tenant's zone is a named one and not a fixed offset, since Oslo's distance from UTC
    // changes with summer time and the day has to follow from each instant.
    EXPECT_EQ(dayKeys(serviceOrderCaseTimelineDays(rowsAt(f.at("dstNight").at("times")), kOslo)),
              fixtureDays(f.at("dstNight").at("days")));
    // Without a tenant zone the computer's own days count: both late-night entries are on 12 March there.
    const QList<QStringList> tokyo =
        dayKeys(serviceOrderCaseTimelineDays(rowsAt(f.at("lateNight").at("times")), QTimeZone()));
    // A default QTimeZone is invalid and stands for no tenant zone. The same rows that were
    // grouped on Oslo's days now land under one date, which shows that the zone argument alone
    // moves the boundary.
    EXPECT_EQ(tokyo, (QList<QStringList>{{"2026-03-12", "ev-early", "ev-late"}}));
}

TEST_F(ServiceOrderCaseTimelineTest, StoreNamesShowOnceASecondStoreAppearsAndFollowTheWorkshop)
{
    const api::Json f = fixture();
    // The namer is built once from the store list and then asked by uid. Where it has no name to
    // give, it answers with an empty string and not with the uid, and the wording rules below rely
    // on that to leave a store out.
    const ServiceOrderCaseStoreNamer namer = serviceOrderCaseStoreNamer(storesOf(f.at("stores")));
    EXPECT_EQ(namer("store-oslo"), "Oslo City");
    EXPECT_EQ(namer("store-blank"), "");
    EXPECT_EQ(namer("store-elsewhere"), "");

    ServiceOrder oneStore;
    oneStore.storeUid = "store-oslo";
    ServiceEvent here;
    here.storeUid = "store-oslo";
    ServiceEvent system; // written by the system, no store
    // An entry without a store does not count as a second store, so a case with one store and
    // system entries stays without names.
    EXPECT_FALSE(serviceOrderCaseNamesEntryStores(oneStore, {here, system}));
    // A workshop that is the case's own store adds no second store either; the uids are compared,
    // not whether the field is filled.
    oneStore.workshopStoreUid = "store-oslo";
    EXPECT_FALSE(serviceOrderCaseNamesEntryStores(oneStore, {here}));
    ServiceEvent elsewhere;
    elsewhere.storeUid = "store-bergen";
    // One entry from another store is enough, even though the case itself still knows a single
    // store.
    EXPECT_TRUE(serviceOrderCaseNamesEntryStores(oneStore, {here, elsewhere}));

    const ServiceOrder c = caseOf(f.at("case"));
    const QList<ServiceEvent> events = eventsOf(f.at("events"));
    // With no events passed, the case's own store and workshop have to bring the answer. The facts
    // checked below build on this case, so the test stops here if it does not hold.
    ASSERT_TRUE(serviceOrderCaseNamesEntryStores(c, {}));
    struct Case {
        const char* name;
        ServiceEvent event;
        bool namesStores;
        ServiceOrderCaseEntryFacts facts;
    };
    // These cases pick events by position, so the order of "events" in the fixture matters: the
    // first belongs to the case's store and the second to the workshop. The last case reuses the
    // workshop event with names off and expects empty facts, the workshop flag included.
    const Case cases[] = {
        {"at the workshop", events[1], true, {"Bergen Workshop", true, "", ""}},
        {"at the case store", events[0], true, {"Oslo City", false, "", ""}},
        {"names not shown", events[1], false, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(serviceOrderCaseEntryFacts(k.event, l(), k.namesStores, c, {}, namer), k.facts) << k.name;
}

TEST_F(ServiceOrderCaseTimelineTest, StoreNamesLoseTheTenantsNameAndALaterStoreOfTheSameUidWins)
{
    test::TestDeviceContext context;
    api::Json answer = test::loadWireFixture("tenant", "device_info.json");
    // Overwrites the tenant's name and zone in the loaded answer, so that the expected store names
    // depend on values visible here and not on the fixture.
    answer["tenantInfo"]["name"] = "Fjord Sport AS";
    answer["tenantInfo"]["timezone"] = "Europe/Oslo";
    // The device info has to be in place before the namer is used: the namer is given only the
    // stores, so the tenant's name can reach it only through the device context.
    test::runTask(
        context.device().setDeviceInfo(DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(answer))));

    Store oslo;
    oslo.storeUid = "store-oslo";
    oslo.name = " Fjord Sport AS Oslo ";
    // The copy keeps the uid, so the list passed below holds store-oslo twice, with bergen in
    // between. The expected "Oslo City" comes from the later one; the first would have given
    // "Oslo".
    Store renamed = oslo;
    renamed.name = "Fjord Sport AS Oslo City";
    Store bergen;
    bergen.storeUid = "store-bergen";
    // Here the tenant's name stands in the middle. Taking it out must also close the gap, so
    // "Outlet Fjord Sport AS Bergen" becomes "Outlet Bergen" with one space.
    bergen.name = "Outlet Fjord Sport AS Bergen";
    const ServiceOrderCaseStoreNamer namer = serviceOrderCaseStoreNamer({oslo, bergen, renamed});
    EXPECT_EQ(namer("store-oslo"), "Oslo City");
    EXPECT_EQ(namer("store-bergen"), "Outlet Bergen");
}

TEST_F(ServiceOrderCaseTimelineTest, MovedWordsFollowTheRoleAndWhichStoresAreKnown)
{
    const ServiceOrderCaseStoreNamer namer = serviceOrderCaseStoreNamer(storesOf(fixture().at("stores")));
    struct Case {
        Role role;
        const char* from;
        const char* to;
        const char* words;
    };
    // The role picks the sentence and the stores that have a name pick its form. A uid the namer
    // can't resolve, such as store-gone, is treated like an empty one: Oslo to store-gone gives
    // just "Store changed from Oslo City". The roles none and unknown share the neutral "From ...
    // to ..." words. When neither side has a name the result is empty, so no half sentence is
    // shown.
    const Case cases[] = {
        {Role::store, "store-oslo", "store-bergen", "Store changed from Oslo City to Bergen Workshop"},
        {Role::store, "store-oslo", "store-gone", "Store changed from Oslo City"},
        {Role::store, "", "store-bergen", "Store changed to Bergen Workshop"},
        {Role::workshop, "store-oslo", "store-bergen", "Workshop changed from Oslo City to Bergen Workshop"},
        {Role::workshop, "store-oslo", "", "Workshop changed from Oslo City"},
        {Role::workshop, "store-gone", "store-bergen", "Workshop changed to Bergen Workshop"},
        {Role::location, "store-oslo", "store-bergen", "The case is now at Bergen Workshop (was at Oslo City)"},
        {Role::location, "store-oslo", "", "The case is no longer at Oslo City"},
        {Role::location, "", "store-bergen", "The case is now at Bergen Workshop"},
        {Role::none, "store-oslo", "store-bergen", "From Oslo City to Bergen Workshop"},
        {Role::unknown, "store-oslo", "store-gone", "From Oslo City"},
        {Role::none, "", "store-bergen", "To Bergen Workshop"},
        {Role::store, "store-gone", "store-lost", ""},
    };
    for (const Case& c : cases) {
        ServiceEvent e;
        e.eventType = Type::moved;
        e.movedRole = c.role;
        e.movedFromStoreUid = c.from;
        e.movedToStoreUid = c.to;
        EXPECT_EQ(serviceOrderCaseMovedWords(e, l(), namer), c.words)
            << memberName(c.role).toStdString() << " " << c.from << " " << c.to;
    }
    // The event type is checked as well as the fields: a note that carries a from-store still
    // gives no moved words.
    ServiceEvent note;
    note.eventType = Type::note;
    note.movedFromStoreUid = "store-oslo";
    EXPECT_EQ(serviceOrderCaseMovedWords(note, l(), namer), "");
}

TEST_F(ServiceOrderCaseTimelineTest, ShipmentStatusAndJobTypeOfAnEntry)
{
    ServiceOrderShipment leg;
    leg.serviceShipmentUid = "ship-1";
    // The spaces are there on purpose, as the number is expected trimmed.
    leg.shipmentNumber = "  SH-100 ";
    ServiceEvent sent;
    sent.eventType = Type::shipmentSent;
    sent.serviceShipmentUid = "ship-1";
    EXPECT_EQ(serviceOrderCaseEntryShipmentNumber(sent, {leg}), "SH-100");
    sent.serviceShipmentUid = "ship-unknown";
    // An unknown shipment gives no number at all. The status rule below differs, as it falls back
    // to the uid.
    EXPECT_EQ(serviceOrderCaseEntryShipmentNumber(sent, {leg}), "");

    ServiceStatus ready;
    ready.serviceStatusUid = "status-ready";
    ready.name = "Ready";
    ServiceEvent status;
    status.serviceStatusUid = "status-ready";
    EXPECT_EQ(serviceOrderCaseStatusName(status, {ready}), "Ready");
    status.serviceStatusUid = "status-gone";
    // A status that is not in the list shows its uid, so the entry still says something. Only an
    // entry without a status uid gives an empty name.
    EXPECT_EQ(serviceOrderCaseStatusName(status, {ready}), "status-gone");
    status.serviceStatusUid = "";
    EXPECT_EQ(serviceOrderCaseStatusName(status, {ready}), "");

    // jt-blank is known to the case but has a blank name there, and readType gives the same uid a
    // real one. That pair tests the step from the case's own names to the job types read
    // separately.
    const QList<ServiceJobTypeRef> caseTypes{{"jt-screen", " Screen swap "}, {"jt-blank", "  "}};
    ServiceJobType readType;
    readType.serviceJobTypeUid = "jt-blank";
    readType.name = "Battery";
    struct Case {
        Type type;
        const char* jobType;
        const char* name;
    };
    // The uid is trimmed first, so " jt-screen " is found. The name then comes from the case's
    // list, next from the read job types, and last from the uid itself, as for jt-nobody-knows. A
    // checklist entry with a blank uid belongs to the work agreed at intake, while a note without
    // one gets no name.
    const Case cases[] = {
        {Type::checklistCompleted, "  ", "Agreed at intake"},
        {Type::checklistSkipped, "", "Agreed at intake"},
        {Type::checklistCompleted, " jt-screen ", "Screen swap"},
        {Type::checklistCompleted, "jt-blank", "Battery"},
        {Type::checklistSkipped, "jt-nobody-knows", "jt-nobody-knows"},
        {Type::note, "", ""},
    };
    for (const Case& c : cases) {
        ServiceEvent e;
        e.eventType = c.type;
        e.serviceJobTypeUid = c.jobType;
        EXPECT_EQ(serviceOrderCaseEntryJobTypeName(e, l(), caseTypes, {readType}), c.name) << c.jobType;
    }
}

TEST_F(ServiceOrderCaseTimelineTest, OnlyTheAuthorEditsOwnEntriesFromAStoreThatOwnsTheCase)
{
    ServiceOrder completed;
    completed.storeUid = "store-oslo";
    completed.workshopStoreUid = "store-bergen";
    // The case is complete throughout, so the cases that allow editing also show that closing a
    // case does not lock its entries.
    completed.serviceState = ServiceStateENUM::complete;
    const ServiceOrderCaseReach owner = ServiceOrderCaseReach::of(completed, "store-oslo");
    const ServiceOrderCaseReach workshop = ServiceOrderCaseReach::of(completed, "store-bergen");
    // The same store as owner, but with the read-only argument set. The case using it differs from
    // the first one only in its reach, so the reach alone must refuse the edit.
    const ServiceOrderCaseReach readOnly = ServiceOrderCaseReach::of(completed, "store-oslo", true);
    const ServiceOrderCaseReach stranger = ServiceOrderCaseReach::of(completed, "store-tromso");
    struct Case {
        const char* name;
        Type type;
        std::optional<ServiceOrderCaseReach> reach;
        const char* user;
        bool may;
    };
    // The loop gives each entry the author user-tech, so the user column decides whether it is the
    // viewer's own. Note, diagnosis, resolution and store message can be edited by their author; a
    // status change or a customer message can't, even by the same user. Without a reach the answer
    // is no.
    const Case cases[] = {
        {"own note on a closed case", Type::note, owner, "user-tech", true},
        {"own diagnosis at the workshop", Type::diagnosis, workshop, "user-tech", true},
        {"own resolution", Type::resolution, owner, "user-tech", true},
        {"own message to the customer", Type::storeMessage, owner, "user-tech", true},
        {"a colleague's note", Type::note, owner, "user-desk", false},
        {"own status change", Type::statusChanged, owner, "user-tech", false},
        {"own customer message", Type::customerMessage, owner, "user-tech", false},
        {"opened read-only", Type::note, readOnly, "user-tech", false},
        {"another store", Type::note, stranger, "user-tech", false},
        {"no reach yet", Type::note, std::nullopt, "user-tech", false},
    };
    for (const Case& c : cases) {
        ServiceEvent e;
        e.eventType = c.type;
        e.tenantUserUid = "user-tech";
        EXPECT_EQ(serviceOrderCaseCanEditEntry(e, c.reach, c.user), c.may) << c.name;
    }
    ServiceEvent systemEntry;
    systemEntry.eventType = Type::note;
    // An empty author equals an empty user as text, so a plain comparison would let nobody in
    // particular edit a system entry.
    EXPECT_FALSE(serviceOrderCaseCanEditEntry(systemEntry, owner, "")) << "no author and no user";
}

TEST_F(ServiceOrderCaseTimelineTest, EditVisibilitiesKeepTheEntrysOwnChoiceInTheFixedOrder)
{
    struct Case {
        Type type;
        Vis visibility;
        QList<Vis> offered;
    };
    // Notes are offered all three choices. Diagnosis and resolution are offered internal and
    // public, and report joins them only when the entry already has it, between the two and not at
    // the end. An unknown visibility adds nothing, and a store message offers no choice at all.
    const Case cases[] = {
        {Type::note, Vis::public_, {Vis::internal, Vis::report, Vis::public_}},
        {Type::diagnosis, Vis::internal, {Vis::internal, Vis::public_}},
        {Type::diagnosis, Vis::report, {Vis::internal, Vis::report, Vis::public_}},
        {Type::resolution, Vis::unknown, {Vis::internal, Vis::public_}},
        {Type::storeMessage, Vis::public_, {}},
    };
    for (const Case& c : cases) {
        ServiceEvent e;
        e.eventType = c.type;
        e.visibility = c.visibility;
        EXPECT_EQ(serviceOrderCaseEditVisibilities(e), c.offered) << memberName(c.type).toStdString();
    }
    ServiceEvent note;
    note.note = " Checked ";
    note.visibility = Vis::internal;
    // Both texts are compared trimmed, so " Checked " and "Checked  " are equal and there is
    // nothing to save. A changed visibility counts on its own, with the text untouched.
    EXPECT_FALSE(serviceOrderCaseEditChanges(note, "Checked  ", Vis::internal));
    EXPECT_TRUE(serviceOrderCaseEditChanges(note, "Checked twice", Vis::internal));
    EXPECT_TRUE(serviceOrderCaseEditChanges(note, "Checked", Vis::public_));
}

TEST_F(ServiceOrderCaseTimelineTest, TheNewestTextOfAKindWinsEvenWhenBlankAndReportEntriesAreNoCaseTexts)
{
    const auto entry = [](const char* uid, Type type, Vis v, const char* note, const char* createdAt) {
        ServiceEvent e;
        e.serviceEventUid = uid;
        e.eventType = type;
        e.visibility = v;
        e.note = note;
        e.createdAt = at(createdAt);
        return e;
    };
    // The list is not in time order, so the rules have to search it. d-new is later than d-old but
    // blank, d-pub-b and d-pub-a share one instant with the larger uid listed first, and r-report
    // is the latest resolution but meant for the report.
    const QList<ServiceEvent> events{
        entry("d-old", Type::diagnosis, Vis::internal, "Screen cracked", "2026-03-09T10:00:00Z"),
        entry("d-new", Type::diagnosis, Vis::internal, "   ", "2026-03-10T10:00:00Z"),
        entry("d-pub-b", Type::diagnosis, Vis::public_, "Second of two", "2026-03-10T10:00:00Z"),
        entry("d-pub-a", Type::diagnosis, Vis::public_, "First of two", "2026-03-10T10:00:00Z"),
        entry("r-report", Type::resolution, Vis::report, "Printed only", "2026-03-11T10:00:00Z"),
        entry("r-int", Type::resolution, Vis::internal, "Replaced", "2026-03-08T10:00:00Z"),
    };
    // The newest internal diagnosis is blank, which means the text was emptied. Falling back to
    // d-old would bring "Screen cracked" back.
    EXPECT_FALSE(serviceOrderCaseNewestEntry(events, Type::diagnosis, Vis::internal).has_value());
    ASSERT_TRUE(serviceOrderCaseNewestEntry(events, Type::diagnosis, Vis::public_).has_value());
    // At one instant the smaller uid wins, as in the newest-first order, whatever the position in
    // the list.
    EXPECT_EQ(serviceOrderCaseNewestEntry(events, Type::diagnosis, Vis::public_)->serviceEventUid, "d-pub-a");

    QStringList diagnosis;
    for (const ServiceEvent& e : serviceOrderCaseTextEntries(events, Type::diagnosis))
        diagnosis.append(e.serviceEventUid);
    // The blank internal text drops out and one public entry remains, so at most the newest entry
    // of a visibility is listed.
    EXPECT_EQ(diagnosis, QStringList{"d-pub-a"});
    QStringList resolution;
    for (const ServiceEvent& e : serviceOrderCaseTextEntries(events, Type::resolution))
        resolution.append(e.serviceEventUid);
    EXPECT_EQ(resolution, QStringList{"r-int"});
}

TEST_F(ServiceOrderCaseTimelineTest, HolderAndReachableChannels)
{
    using Holder = ServiceOrderCaseHolderENUM;
    ServiceOrder c;
    EXPECT_TRUE(serviceOrderCaseHolder(c, "user-tech") == Holder::store);
    // With nobody assigned the store holds the case, even when the viewer's uid is empty too.
    // Comparing the two empty uids first would wrongly name the viewer as holder.
    EXPECT_TRUE(serviceOrderCaseHolder(c, "") == Holder::store);
    c.assignedUserUid = "user-tech";
    EXPECT_TRUE(serviceOrderCaseHolder(c, "user-tech") == Holder::viewer);
    EXPECT_TRUE(serviceOrderCaseHolder(c, "user-desk") == Holder::colleague);
    // An assigned case seen by an unknown viewer belongs to a colleague, since no match can be
    // shown.
    EXPECT_TRUE(serviceOrderCaseHolder(c, "") == Holder::colleague);

    using M = MessageTypeENUM;
    struct Case {
        const char* name;
        std::optional<ServiceOrderCaseContacts> contacts;
        bool closed;
        QList<M> channels;
    };
    // Missing contacts and empty contacts differ: nullopt means not read yet and keeps both
    // channels, while a read result without address or number leaves none. A closed case has no
    // channels in either state. SMS comes before e-mail in the result.
    const Case cases[] = {
        {"not known yet", std::nullopt, false, {M::sms, M::email}},
        {"both", ServiceOrderCaseContacts{"ingrid@example.com", "+4791234567"}, false, {M::sms, M::email}},
        {"e-mail only", ServiceOrderCaseContacts{"ingrid@example.com", ""}, false, {M::email}},
        {"mobile only", ServiceOrderCaseContacts{"", "+4791234567"}, false, {M::sms}},
        {"neither", ServiceOrderCaseContacts{}, false, {}},
        {"closed while loading", std::nullopt, true, {}},
        {"closed with both", ServiceOrderCaseContacts{"ingrid@example.com", "+4791234567"}, true, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(serviceOrderCaseReachableChannels(k.contacts, k.closed), k.channels) << k.name;
}

TEST_F(ServiceOrderCaseTimelineTest, SignaturesAreCompactJsonArraysOfWireValues)
{
    using M = MessageTypeENUM;
    // The text is trimmed before it goes in, so spaces around it don't make a new signature. The
    // array holds visibility, text and flag in that order, and the checks below show that changing
    // the flag or the visibility changes the result.
    EXPECT_EQ(serviceOrderCaseNoteSignature("  Called the customer ", true, Vis::internal),
              R"(["INTERNAL","Called the customer",true])");
    EXPECT_EQ(serviceOrderCaseNoteSignature("Called the customer", true, Vis::internal),
              serviceOrderCaseNoteSignature(" Called the customer", true, Vis::internal));
    EXPECT_NE(serviceOrderCaseNoteSignature("Called the customer", false, Vis::internal),
              serviceOrderCaseNoteSignature("Called the customer", true, Vis::internal));
    EXPECT_NE(serviceOrderCaseNoteSignature("Called the customer", true, Vis::report),
              serviceOrderCaseNoteSignature("Called the customer", true, Vis::internal));
    // The channels are sorted by their wire value, so choosing SMS first or e-mail first gives the
    // same signature. Quotes in the text are escaped as JSON; the raw string shows the backslashes
    // as they are.
    EXPECT_EQ(serviceOrderCaseMessageSignature({M::sms, M::email}, "Ready \"now\""),
              R"(["Ready \"now\"",["EMAIL","SMS"]])");
    EXPECT_EQ(serviceOrderCaseMessageSignature({M::email, M::sms}, "Ready"),
              serviceOrderCaseMessageSignature({M::sms, M::email}, "Ready"));
    // An unknown channel is written as an empty string and still takes its place in the array.
    EXPECT_EQ(serviceOrderCaseMessageSignature({M::unknown}, "x"), R"(["x",[""]])");
    EXPECT_EQ(serviceOrderCaseTextEventSignature(Type::diagnosis, " Worn battery\n", Vis::public_),
              R"(["DIAGNOSIS","PUBLIC","Worn battery"])");
    // Letters outside ASCII stay as they are and are not turned into escape sequences.
    EXPECT_EQ(serviceOrderCaseTextEventSignature(Type::resolution, "Ø", Vis::internal),
              R"(["RESOLUTION","INTERNAL","Ø"])");
}

TEST_F(ServiceOrderCaseTimelineTest, EventTimesSayTodayTomorrowOrTheDateInTheTenantsZone)
{
    test::ScopedProcessTimeZone process("JST-9");
    ScopedLocalTimeZone local(QTimeZone("Asia/Tokyo"));
    // 10:00 on Wednesday 11 March 2026 in Oslo.
    const QDateTime now(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
    struct Case {
        const char* name;
        QDateTime instant;
        const char* text;
    };
    // Days are compared on Oslo's calendar, not by hours passed: 12 March 08:00 UTC is only 23
    // hours after now and is still "Tomorrow". 22:30 UTC is 23:30 in Oslo but 07:30 the next
    // morning in Tokyo, so using the computer's zone would fail the second case. The year is added
    // only when it differs from the current one.
    const Case cases[] = {
        {"today", QDateTime(QDate(2026, 3, 11), QTime(13, 5), Qt::UTC), "Today 14:05"},
        {"23:30 tenant time is still today", QDateTime(QDate(2026, 3, 11), QTime(22, 30), Qt::UTC), "Today 23:30"},
        {"tomorrow", QDateTime(QDate(2026, 3, 12), QTime(8, 0), Qt::UTC), "Tomorrow 09:00"},
        {"another day", QDateTime(QDate(2026, 3, 20), QTime(8, 0), Qt::UTC), "Fri 20 Mar 09:00"},
        {"another year", QDateTime(QDate(2027, 1, 5), QTime(8, 7), Qt::UTC), "Tue 5 Jan 2027 09:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatServiceOrderCaseEventAt(c.instant, "en", l(), now, kOslo), c.text) << c.name;
}

TEST_F(ServiceOrderCaseTimelineTest, VisibilityHintsAndIconColours)
{
    const ColorTheme& colors = ColorTheme::of(RetailThemeSetting::tallyraDefault);
    struct Case {
        Vis visibility;
        const char* hint;
        QColor color;
    };
    // Public and report have fixed colours, while internal takes its colour from the theme. An
    // unknown visibility gets the hint and colour of internal, so it does not claim that the
    // customer can see the entry.
    const Case cases[] = {
        // The amber chip's text, a shade darker than 8F6600 so it reads on the chip's sand.
        {Vis::public_, "Customer is shown in the portal and printed on the papers.", QColor(0x7A, 0x57, 0x00)},
        {Vis::report, "Document is printed on the service papers.", QColor(0x00, 0x1B, 0x9F)},
        {Vis::internal, "Internal is for staff only.", colors.textMedium},
        {Vis::unknown, "Internal is for staff only.", colors.textMedium},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serviceOrderCaseVisibilityHint(c.visibility, l()), c.hint);
        EXPECT_EQ(serviceOrderCaseVisibilityIconColor(colors, c.visibility), c.color) << c.hint;
    }
}

} // namespace service_order_case_timeline_tests
