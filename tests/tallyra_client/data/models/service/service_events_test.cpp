// The log of a case and the staff's service inbox.

#include <map>

#include "data/models/service/service_event.h"
#include "data/models/service/service_user_notification.h"
#include "service_model_fixtures.h"
#include "tallyra_api/gen/ServiceEventCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceEventListResponse.h"
#include "tallyra_api/gen/ServiceEventUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistSubmitRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "tallyra_api/gen/ServiceUserNotificationListResponse.h"

using namespace tallyra;
using namespace tallyra::test::service_models;
using api::Json;

namespace {

// Takes the JSON and does not load the file itself, so that a test can alter single entries before
// they are parsed.
ServiceEventListResponse eventPage(const Json& in)
{
    return ServiceEventListResponse::fromTallyraCore(api::ServiceEventListResponse::fromJson(in));
}

// Loads the same page on each call and returns it by value. Callers that keep references to its
// entries must first store the page in a variable.
ServiceUserNotificationListResponse inbox()
{
    return ServiceUserNotificationListResponse::fromTallyraCore(
        api::ServiceUserNotificationListResponse::fromJson(load("inbox.json")));
}

} // namespace

TEST(ServiceEventModel, EveryFieldOfAnEntry)
{
    const ServiceEventListResponse page = eventPage(load("events.json"));
    // The count is 40 while this page holds three entries, so itemCount() must not be used as a
    // bound for indexing items.
    EXPECT_EQ(page.itemCount(), 40);
    ASSERT_EQ(page.items.size(), 3);

    const ServiceEvent& status = page.items[0];
    EXPECT_EQ(status.serviceEventUid, "ev-1");
    EXPECT_EQ(status.serviceOrderUid, "so-7001");
    EXPECT_EQ(status.storeUid, "store-bergen");
    EXPECT_EQ(status.serviceStatusUid, "status-ready");
    EXPECT_EQ(status.tenantUserUid, "user-tech");
    EXPECT_EQ(status.tenantUserDisplayName, "Jonas Berg");
    EXPECT_EQ(status.screenAccountTenantUserUid, "user-bench");
    EXPECT_EQ(status.note, "Ready for pickup");
    EXPECT_EQ(status.visibility, VisibilityENUM::public_);
    EXPECT_EQ(status.createdAt, utc(2025, 11, 18, 13));
    EXPECT_EQ(status.createdBy, "user-tech");
    EXPECT_EQ(status.lastModifiedAt, utc(2025, 11, 18, 13, 5));
    EXPECT_EQ(status.lastModifiedBy, "user-tech");
    EXPECT_TRUE(status.edited);
    // Each message has a state of its own: the SMS is complete while the e-mail of the same entry
    // failed. The last member is the recipient, a phone number or an e-mail address depending on
    // the type.
    EXPECT_EQ(status.notifications,
              (QList<ServiceEventNotification>{
                  {"n-1", MessageTypeENUM::sms, NotificationStateENUM::complete, "+4791234567"},
                  {"n-2", MessageTypeENUM::email, NotificationStateENUM::failed, "ingrid@example.com"}}));
    EXPECT_EQ(status.eventType, ServiceEventTypeENUM::statusChanged);
    EXPECT_TRUE(status.checklistResults.isEmpty());
    EXPECT_EQ(status.quoteAmount, std::nullopt);
    EXPECT_EQ(status.paidAmount, std::nullopt);
    // The wire's empty member is none, not unknown.
    EXPECT_EQ(status.quoteDecisionVia, ServiceQuoteDecisionViaENUM::none);
    EXPECT_EQ(status.paidVia, ServiceEventPaidViaENUM::none);
    EXPECT_EQ(status.movedRole, ServiceEventMovedRoleENUM::none);

    const ServiceEvent& checklist = page.items[1];
    EXPECT_EQ(checklist.visibility, VisibilityENUM::internal);
    EXPECT_TRUE(checklist.notifications.isEmpty()) << "no notifications key";
    EXPECT_EQ(checklist.eventType, ServiceEventTypeENUM::checklistCompleted);
    EXPECT_EQ(
        checklist.checklistResults,
        (QList<ServiceEventChecklistResult>{{"Battery health read", true}, {"Charger tested on another unit", false}}));
    EXPECT_EQ(checklist.quoteAmount, 129900);
    EXPECT_EQ(checklist.quoteDecisionVia, ServiceQuoteDecisionViaENUM::phone);
    EXPECT_EQ(checklist.paidAmount, 129900);
    EXPECT_EQ(checklist.paidVia, ServiceEventPaidViaENUM::customerPaymentPage);
    EXPECT_EQ(checklist.serviceJobTypeUid, "job-diagnose");
    EXPECT_EQ(checklist.movedRole, ServiceEventMovedRoleENUM::workshop);
    EXPECT_EQ(checklist.movedFromStoreUid, "store-oslo");
    EXPECT_EQ(checklist.movedToStoreUid, "store-bergen");
    EXPECT_EQ(checklist.serviceShipmentUid, "ship-3");
}

TEST(ServiceEventModel, ValuesNewToTheClientBecomeUnknownAndTheRestStays)
{
    // Copied on purpose. The page is a temporary that is gone after this statement, and a
    // reference to one of its entries would dangle.
    const ServiceEvent odd = eventPage(load("events.json")).items[2];
    EXPECT_EQ(odd.eventType, ServiceEventTypeENUM::unknown);
    EXPECT_EQ(odd.visibility, VisibilityENUM::unknown);
    EXPECT_EQ(odd.quoteDecisionVia, ServiceQuoteDecisionViaENUM::unknown);
    EXPECT_EQ(odd.paidVia, ServiceEventPaidViaENUM::unknown);
    EXPECT_EQ(odd.movedRole, ServiceEventMovedRoleENUM::unknown);
    EXPECT_EQ(odd.note, "Customer asked for the old part back");
    EXPECT_EQ(odd.createdBy, "portal");
    EXPECT_TRUE(odd.notifications.isEmpty());
    EXPECT_TRUE(odd.checklistResults.isEmpty()) << "neither list was sent";

    // Sets keys of the first entry, which reads as none when unaltered, to texts the client knows.
    // The unknown "QUEUED" affects only the state of its notification, whose type is still read as
    // sms.
    Json moved = load("events.json");
    moved["items"][0]["movedRole"] = "LOCATION";
    moved["items"][0]["paidVia"] = "STORE";
    moved["items"][0]["quoteDecisionVia"] = "PORTAL";
    moved["items"][0]["notifications"][0]["state"] = "QUEUED";
    const ServiceEvent e = eventPage(moved).items[0];
    EXPECT_EQ(e.movedRole, ServiceEventMovedRoleENUM::location);
    EXPECT_EQ(e.paidVia, ServiceEventPaidViaENUM::store);
    EXPECT_EQ(e.quoteDecisionVia, ServiceQuoteDecisionViaENUM::portal);
    EXPECT_EQ(e.notifications[0].state, NotificationStateENUM::unknown);
    EXPECT_EQ(e.notifications[0].type, MessageTypeENUM::sms);
}

TEST(ServiceEventModel, EqualityInFieldOrder)
{
    // This entry is used because it has two different checklist results, which the swap below
    // needs.
    const ServiceEvent a = eventPage(load("events.json")).items[1];
    ServiceEvent b = a;
    EXPECT_EQ(a, b);
    // Equal entries must have equal hashes, or a QHash or QSet would fail to find them.
    EXPECT_EQ(qHash(a), qHash(b));
    std::swap(b.checklistResults[0], b.checklistResults[1]);
    EXPECT_NE(a, b);
    // Unequal values may in general share a hash. This line asks for more: the order of the
    // results has to enter the hash, so a combination that ignores order would fail here.
    EXPECT_NE(qHash(a), qHash(b));
    ServiceEvent c = a;
    c.serviceShipmentUid = "ship-4";
    EXPECT_NE(a, c) << "the last field counts";
}

TEST(ServiceEventRequests, OnlyStaffTypesAreWritten)
{
    using T = ServiceEventTypeENUM;
    // The complete list of types that may be written. For any type not in this map, the loop below
    // expects a body without an eventType key.
    const std::map<T, const char*> written = {{T::statusChanged, "STATUS_CHANGED"},
                                              {T::note, "NOTE"},
                                              {T::diagnosis, "DIAGNOSIS"},
                                              {T::resolution, "RESOLUTION"},
                                              {T::storeMessage, "STORE_MESSAGE"}};
    // Walks the enum's own list of values, so a member that is added there gets checked too. It is
    // expected to stay unwritten until it has an entry in the map.
    for (T type : ServiceEventTypeENUMX::values()) {
        SCOPED_TRACE(toString(type).toStdString());
        const Json body =
            sent(ServiceEventCreate{"ev-new-1", std::nullopt, type, {}, false, "", VisibilityENUM::internal}
                     .toTallyraCore());
        if (const auto it = written.find(type); it != written.end())
            EXPECT_EQ(body.at("eventType"), it->second);
        else
            EXPECT_FALSE(body.contains("eventType")) << "the backend's unknown type";
    }
}

TEST(ServiceEventRequests, ChannelsAssigneeAndVisibility)
{
    using M = MessageTypeENUM;
    struct Case {
        const char* name;
        QList<M> channels;
        bool notifyAssignee;
        VisibilityENUM visibility;
        const char* sentJson;
    };
    // Each row gives the body its request must produce. Channels keep their order, and unknown
    // ones are left out. notifyAssignee appears only when true: the rows with false have no such
    // key. An unknown visibility drops its key as well, so nothing the client could not name is
    // sent back.
    const Case cases[] = {
        {"both channels",
         {M::email, M::sms},
         true,
         VisibilityENUM::public_,
         R"({"serviceEventUid": "ev-new-1", "serviceStatusUid": "status-ready", "eventType": "NOTE",
             "notifications": ["EMAIL", "SMS"], "notifyAssignee": true, "note": "Ring before noon", "visibility": "PUBLIC"})"},
        // No channel left: the request holds none, and the wire writes an absent list as [].
        {"only unknown channels",
         {M::unknown},
         false,
         VisibilityENUM::report,
         R"({"serviceEventUid": "ev-new-1", "serviceStatusUid": "status-ready", "eventType": "NOTE",
             "notifications": [], "note": "Ring before noon", "visibility": "REPORT"})"},
        {"no channels, unknown visibility",
         {},
         false,
         VisibilityENUM::unknown,
         R"({"serviceEventUid": "ev-new-1", "serviceStatusUid": "status-ready", "eventType": "NOTE",
             "notifications": [], "note": "Ring before noon"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceEventCreate create{"ev-new-1",
                                        QStringLiteral("status-ready"),
                                        ServiceEventTypeENUM::note,
                                        c.channels,
                                        c.notifyAssignee,
                                        "Ring before noon",
                                        c.visibility};
        expectSameBody(sent(create.toTallyraCore()), Json::parse(c.sentJson));
        // The body can't tell an absent list from an empty one, as both are written as [], so the
        // request record itself is checked. {email, sms} gives a list, while {} and {unknown} give
        // none. The comparison with {unknown} fits these rows, where unknown never stands beside a
        // known channel.
        EXPECT_EQ(create.toTallyraCore().notifications.has_value(),
                  !create.notifications.isEmpty() && create.notifications != QList<M>{M::unknown});
    }

    expectSameBody(sent(ServiceEventUpdate{"Called twice", VisibilityENUM::internal}.toTallyraCore()),
                   Json::parse(R"({"note": "Called twice", "visibility": "INTERNAL"})"));
}

TEST(ServiceEventRequests, ASkippedChecklistSendsNoResults)
{
    const QList<ServiceEventChecklistResult> results = {
        {"Board cleaned", true}, {"Power on test", false}, {"Fan replaced", true}};
    const ServiceOrderChecklistSubmitRequest completed{"ev-new-2", "job-board", ServiceChecklistOutcomeENUM::completed,
                                                       results, "All fine"};
    expectSameBody(
        sent(completed.toTallyraCore()),
        Json::parse(R"({"serviceEventUid": "ev-new-2", "serviceJobTypeUid": "job-board", "outcome": "COMPLETED",
                                   "results": [{"item": "Board cleaned", "checked": true},
                                               {"item": "Power on test", "checked": false},
                                               {"item": "Fan replaced", "checked": true}],
                                   "note": "All fine"})"));
    // Copied from the completed request with its three results still in place. Their absence from
    // the body below must therefore come from the outcome and not from an empty list, so callers
    // need not clear the results themselves.
    ServiceOrderChecklistSubmitRequest skipped = completed;
    skipped.outcome = ServiceChecklistOutcomeENUM::skipped;
    expectSameBody(
        sent(skipped.toTallyraCore()),
        Json::parse(R"({"serviceEventUid": "ev-new-2", "serviceJobTypeUid": "job-board", "outcome": "SKIPPED",
                                   "note": "All fine"})"));
}

TEST(ServiceEventRequests, AddingAnEntryAnswersWithTheEntryOrTheCase)
{
    const Json event = load("events.json").at("items").at(0);
    const api::ServiceEventResponseSchema eventRecord = api::ServiceEventResponseSchema::fromJson(event);
    const api::ServiceOrderResponseSchema caseRecord = api::ServiceOrderResponseSchema::fromJson(load("case.json"));

    // The two arguments are the possible answers to adding an entry, and the side that did not
    // come is nullopt.
    const ServiceEventCreateResponse entry = ServiceEventCreateResponse::fromTallyraCore(eventRecord, std::nullopt);
    ASSERT_TRUE(entry.event);
    EXPECT_EQ(entry.event->serviceEventUid, "ev-1");
    EXPECT_FALSE(entry.serviceOrder);

    const ServiceEventCreateResponse whole = ServiceEventCreateResponse::fromTallyraCore(std::nullopt, caseRecord);
    EXPECT_FALSE(whole.event);
    ASSERT_TRUE(whole.serviceOrder);
    EXPECT_EQ(whole.serviceOrder->serviceOrderUid, "so-7001");

    // Given both, the conversion keeps the entry and drops the case. Callers can look at event
    // first and turn to serviceOrder only when it is empty.
    const ServiceEventCreateResponse both = ServiceEventCreateResponse::fromTallyraCore(eventRecord, caseRecord);
    EXPECT_TRUE(both.event);
    EXPECT_FALSE(both.serviceOrder) << "never both";
}

TEST(ServiceInboxModel, EntriesOfKnownAndNewTypes)
{
    const ServiceUserNotificationListResponse page = inbox();
    EXPECT_EQ(page.itemCount(), 8);
    EXPECT_EQ(page.paging.pageNumber, 2);
    ASSERT_EQ(page.items.size(), 3);
    // Filled by position. The last two members are both times, so swapping them would compile and
    // only this comparison would notice.
    EXPECT_EQ(page.items[0],
              (ServiceUserNotification{"un-1", ServiceUserNotificationTypeENUM::quoteAnswered, "so-7001", "ev-9", "",
                                       "Quote approved on SV-7001", "Ingrid Haugen approved 1 299,00 by phone.",
                                       utc(2025, 11, 18, 15), utc(2025, 11, 18, 14, 55)}));
    EXPECT_EQ(page.items[1].type, ServiceUserNotificationTypeENUM::shipmentIncoming);
    EXPECT_EQ(page.items[1].serviceShipmentUid, "ship-3");
    EXPECT_EQ(page.items[1].readAt, std::nullopt) << "unread";
    const ServiceUserNotification& later = page.items[2];
    EXPECT_EQ(later.type, ServiceUserNotificationTypeENUM::unknown);
    EXPECT_EQ(later.title, "Storm tomorrow") << "still shown with its texts";
    EXPECT_EQ(later.body, "Pickups may be late.");
    EXPECT_EQ(later.serviceOrderUid, "so-7002");
}

TEST(ServiceInboxModel, MarkedReadAndUnread)
{
    // The page has to stay alive for the whole test, because the references below and those inside
    // the cases point into its items.
    const ServiceUserNotificationListResponse page = inbox();
    const ServiceUserNotification& read = page.items[0];
    const ServiceUserNotification& unread = page.items[1];
    const api::DateTime now = utc(2025, 11, 19, 9, 30);

    struct Case {
        const char* name;
        const ServiceUserNotification& entry;
        bool read;
        std::optional<api::DateTime> readAt;
    };
    // Marking an entry that is already read replaces its earlier time with now and does not keep
    // the first one. Marking an unread entry as unread changes nothing and is no error.
    const Case cases[] = {
        {"read again", read, true, now},
        {"unread made read", unread, true, now},
        {"read made unread", read, false, std::nullopt},
        {"unread stays unread", unread, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both calls return a changed copy and leave the entry alone. The rows rely on this, since
        // each of the two entries is used twice.
        const ServiceUserNotification changed = c.read ? c.entry.markedRead(now) : c.entry.markedUnread();
        EXPECT_EQ(changed.readAt, c.readAt);
        // Puts the old time back, so that comparing whole entries shows whether anything besides
        // readAt was changed.
        ServiceUserNotification rest = changed;
        rest.readAt = c.entry.readAt;
        EXPECT_EQ(rest, c.entry) << "every other field unchanged";
    }
}
