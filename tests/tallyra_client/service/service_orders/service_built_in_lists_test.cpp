/*
 * Checks the searches behind the built-in service lists and the rules for offering those lists.
 * Time-bound lists take the current moment and a calendar zone; the tests pass moments at which
 * the zone's day differs from the UTC day or the computer's day. Other tests fix which stores and
 * assignees each list searches, and when a list is offered given other stores, external workshops
 * and a user. The last test stores device settings and then reads back the zone used as the
 * calendar.
 */
#include <gtest/gtest.h>

#include "data/device/device_manager.h"
#include "data/models/service/service_settings.h"
#include "service/service_orders/service_built_in_lists.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"

using namespace tallyra;

namespace service_built_in_lists_tests {

const QString kStore = QStringLiteral("store-1");
const QList<QString> kOthers{QStringLiteral("store-2"), QStringLiteral("store-3")};
// One hour ahead of UTC in winter and two in summer; the expected bounds below rest on that.
const QTimeZone kOslo("Europe/Oslo");

// Expected bounds are written in UTC, down to the millisecond, because a day's upper bound is its
// last millisecond and not the next midnight.
api::DateTime wireUtc(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0)
{
    return api::DateTime::fromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
}

ServiceOrderSearch search(ServiceBuiltInListENUM list, const QDateTime& now, const QString& user = "tu-1")
{
    // Other stores, own store and zone are fixed, so a test varies only the list, the moment and
    // the user.
    return serviceBuiltInListSearch(list, now, kOthers, kStore, user, kOslo);
}

TEST(ServiceBuiltInListsTest, LateOnSundayTheDayAndWeekAreTheTenantsWhileTheComputerIsOnMondayAlready)
{
    // 22:30 on Sunday 15 March in Oslo; the computer's zone (UTC+3) reads 00:30 on Monday.
    test::ScopedProcessTimeZone computer("UTC-3");
    // POSIX zone strings count west as positive, so "UTC-3" is three hours ahead. 21:30 UTC is
    // therefore 22:30 on Sunday in Oslo and 00:30 on Monday for the computer.
    const QDateTime now(QDate(2026, 3, 15), QTime(21, 30), Qt::UTC);

    const ServiceOrderSearch today = search(ServiceBuiltInListENUM::readyToday, now);
    EXPECT_EQ(today.open, true);
    EXPECT_EQ(today.caseStoreUids, QList<QString>{kStore});
    // Sunday in Oslo begins at 23:00 UTC on Saturday the 14th and ends at 22:59:59.999 UTC on the
    // 15th. Taking the computer's Monday would move both bounds a day on.
    EXPECT_EQ(today.fromReadyAtEstimate, wireUtc(2026, 3, 14, 23));
    EXPECT_EQ(today.toReadyAtEstimate, wireUtc(2026, 3, 15, 22, 59, 59, 999));

    const ServiceOrderSearch week = search(ServiceBuiltInListENUM::readyThisWeek, now);
    // The week runs from Monday to Sunday: Monday the 9th at midnight in Oslo is 23:00 UTC on the
    // 8th, and the end is that of the Sunday above.
    EXPECT_EQ(week.fromReadyAtEstimate, wireUtc(2026, 3, 8, 23));
    EXPECT_EQ(week.toReadyAtEstimate, wireUtc(2026, 3, 15, 22, 59, 59, 999));

    // A week that starts in winter and ends in summer time.
    const QDateTime lastSunday(QDate(2026, 3, 29), QTime(12, 0), Qt::UTC);
    // Monday the 23rd starts at UTC+1, giving 23:00 UTC on the 22nd, but Sunday the 29th ends at
    // UTC+2, giving 21:59:59.999. That week is 167 hours long, so adding seven times 24 hours to
    // its start would overshoot by one.
    const ServiceOrderSearch summer = search(ServiceBuiltInListENUM::readyThisWeek, lastSunday);
    EXPECT_EQ(summer.fromReadyAtEstimate, wireUtc(2026, 3, 22, 23));
    EXPECT_EQ(summer.toReadyAtEstimate, wireUtc(2026, 3, 29, 21, 59, 59, 999));
}

TEST(ServiceBuiltInListsTest, CompletedListsCountBackByCalendarDaysInLeapAndCommonYears)
{
    struct Case {
        ServiceBuiltInListENUM list;
        int year;
        const char* from;
    };
    // The current day counts as one of the days: seven days back from 10 March start on the 4th.
    // Thirty days start 29 days earlier, on 9 February, or on the 10th when there is a 29
    // February.
    const Case cases[] = {
        {ServiceBuiltInListENUM::completed30Days, 2025, "2025-02-09"},
        {ServiceBuiltInListENUM::completed30Days, 2024, "2024-02-10"},
        {ServiceBuiltInListENUM::completed7Days, 2025, "2025-03-04"},
        {ServiceBuiltInListENUM::completedToday, 2025, "2025-03-10"},
    };
    for (const Case& c : cases) {
        // 10 March, 00:30 in Oslo: still 9 March in UTC.
        const QDateTime now(QDate(c.year, 3, 9), QTime(23, 30), Qt::UTC);
        const ServiceOrderSearch s = search(c.list, now);
        // Both bounds are dereferenced below, so a search without them must stop the test here.
        ASSERT_TRUE(s.fromFinishedDate && s.toFinishedDate) << c.from;
        EXPECT_EQ(s.fromFinishedDate->toDateOnlyString(), c.from);
        EXPECT_EQ(s.toFinishedDate->toDateOnlyString(), QStringLiteral("%1-03-10").arg(c.year).toStdString());
        // Finished cases are picked by state and date, so the open criterion stays unset rather
        // than false.
        EXPECT_EQ(s.open, std::nullopt);
        EXPECT_EQ(s.storeUids, QList<QString>{kStore});
        EXPECT_EQ(s.serviceStates, QList<ServiceStateENUM>{ServiceStateENUM::complete});
    }
}

TEST(ServiceBuiltInListsTest, StoreRolesOfTheListsThatLookAtOtherStores)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
    // sentOn pairs the own store with the other stores as workshops. fromOtherStores swaps the two
    // and also requires the unit to be located at the own store.
    const ServiceOrderSearch sentOn = search(ServiceBuiltInListENUM::sentOn, now);
    EXPECT_EQ(sentOn.storeUids, QList<QString>{kStore});
    EXPECT_EQ(sentOn.workshopStoreUids, kOthers);
    const ServiceOrderSearch fromOthers = search(ServiceBuiltInListENUM::fromOtherStores, now);
    EXPECT_EQ(fromOthers.storeUids, kOthers);
    EXPECT_EQ(fromOthers.workshopStoreUids, QList<QString>{kStore});
    EXPECT_EQ(fromOthers.locationStoreUids, QList<QString>{kStore});
    const ServiceOrderSearch received = search(ServiceBuiltInListENUM::receivedNotReady, now);
    EXPECT_EQ(received.open, std::nullopt);
    EXPECT_EQ(received.serviceStates,
              (QList<ServiceStateENUM>{ServiceStateENUM::inTransit, ServiceStateENUM::atExternalWorkshop}));
    const ServiceOrderSearch grabs = search(ServiceBuiltInListENUM::upForGrabs, now);
    EXPECT_EQ(grabs.locationStoreUids, QList<QString>{kStore});
    // A list with one empty uid, not an empty list: the first asks for cases without an assignee,
    // the second would be no criterion at all.
    EXPECT_EQ(grabs.assignedUserUids, QList<QString>{QString()});
    EXPECT_EQ(search(ServiceBuiltInListENUM::pastReady, now).overdue, true);
    EXPECT_EQ(search(ServiceBuiltInListENUM::inTransit, now).inTransit, true);
}

TEST(ServiceBuiltInListsTest, MineWithoutATenantUserSearchesOneEmptyAssigneeAndIsNotOfferedToThatUser)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(search(ServiceBuiltInListENUM::mine, now).assignedUserUids, QList<QString>{QStringLiteral("tu-1")});
    // Without a user the search holds one empty assignee, the same value upForGrabs uses. Offering
    // "mine" then would show unassigned cases as one's own, which is why it is withheld below.
    EXPECT_EQ(search(ServiceBuiltInListENUM::mine, now, QString()).assignedUserUids, QList<QString>{QString()});
    // This check knows nothing of the user and so still says yes; the check that takes a user adds
    // that condition, and only for lists that need one, as readyToday shows.
    EXPECT_TRUE(serviceBuiltInListOffered(ServiceBuiltInListENUM::mine, false, {}));
    EXPECT_TRUE(serviceBuiltInListOfferedTo(ServiceBuiltInListENUM::mine, false, {}, QStringLiteral("tu-1")));
    EXPECT_FALSE(serviceBuiltInListOfferedTo(ServiceBuiltInListENUM::mine, false, {}, QString()));
    EXPECT_TRUE(serviceBuiltInListOfferedTo(ServiceBuiltInListENUM::readyToday, false, {}, QString()));
}

TEST(ServiceBuiltInListsTest, ListsOfOtherStoresAreOfferedOnlyWithOtherStoresOrExternalWorkshops)
{
    struct Case {
        ServiceBuiltInListENUM list;
        // The three expectations stand for neither other stores nor external workshops, external
        // workshops alone, and other stores alone. Only receivedNotReady is opened up by external
        // workshops alone.
        bool none;
        bool externalOnly;
        bool others;
    };
    const Case cases[] = {
        {ServiceBuiltInListENUM::mine, true, true, true},
        {ServiceBuiltInListENUM::completed30Days, true, true, true},
        {ServiceBuiltInListENUM::sentOn, false, false, true},
        {ServiceBuiltInListENUM::fromOtherStores, false, false, true},
        {ServiceBuiltInListENUM::inTransit, false, false, true},
        {ServiceBuiltInListENUM::receivedNotReady, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serviceBuiltInListOffered(c.list, false, {}), c.none) << qPrintable(toString(c.list));
        EXPECT_EQ(serviceBuiltInListOffered(c.list, true, {}), c.externalOnly) << qPrintable(toString(c.list));
        EXPECT_EQ(serviceBuiltInListOffered(c.list, false, kOthers), c.others) << qPrintable(toString(c.list));
    }

    const QList<ServiceStore> onlyOwn{{kStore, QStringLiteral("Oslo"), QStringLiteral("org"), true}};
    EXPECT_TRUE(serviceOverviewOtherStoreUids(onlyOwn, kStore).isEmpty());
    // A list that isn't offered gives nullopt, which a caller can tell from an offered list with
    // no other stores.
    EXPECT_EQ(
        serviceOrdersBuiltInListOtherStoreUids(ServiceBuiltInListENUM::receivedNotReady, false, {}, kStore, onlyOwn),
        std::nullopt);
    QList<ServiceStore> stores = onlyOwn;
    stores.prepend({QStringLiteral("store-9"), QStringLiteral("Bergen"), QStringLiteral("org"), true});
    // No other stores are passed in, so they are worked out from the store list by leaving out the
    // own one; store-9 remains.
    EXPECT_EQ(serviceOrdersBuiltInListOtherStoreUids(ServiceBuiltInListENUM::sentOn, false, {}, kStore, stores),
              QList<QString>{QStringLiteral("store-9")});
    // A list that is passed in wins over what the store list would give.
    EXPECT_EQ(serviceOrdersBuiltInListOtherStoreUids(ServiceBuiltInListENUM::sentOn, false, kOthers, kStore, stores),
              kOthers);
}

TEST(ServiceBuiltInListsTest, TheCalendarIsTheTenantsZoneOrTheComputersForAnUnknownZoneName)
{
    test::TestDeviceContext context;
    struct Case {
        const char* zoneName;
        QByteArray expected;
    };
    // The computer's zone id is read at run time, so the fallback cases hold on a computer in any
    // zone.
    const Case cases[] = {
        {"Europe/Oslo", "Europe/Oslo"},
        {"Mars/Olympus_Mons", QTimeZone::systemTimeZoneId()},
        {"", QTimeZone::systemTimeZoneId()},
    };
    for (const Case& c : cases) {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.tenantInfo.timezone = QString::fromLatin1(c.zoneName);
        info.storeInfo.storeUid = kStore;
        // Runs the task to its end before the zone is read, so that each round sees its own zone
        // name and not the previous one's.
        test::runTask(context.device().setDeviceInfo(info));
        EXPECT_EQ(serviceCalendarZone(context.device().tenantTimeZone()).id(), c.expected) << c.zoneName;
    }
}

} // namespace service_built_in_lists_tests
