// The intake's closed days read from the stand-in: the store's open days and the tenant's
// holidays of the years around today, and none at all when the store cannot be read; and its
// counts of the open cases on a ready day and in the queue.

#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/repository/service_repository.h"
#include "data/user/user_manager.h"
#include "service/shared/service_intake_ready_date.h"
#include "support/client_harness.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

class ServiceClosedDaysEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser ola;
        ola.username = "1002";
        ola.password = "demo1002";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        ola.tenantUser = tenantUser;
        users.setUser(ola);
    }
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceIntakeClosedDays closedDays()
    {
        return runTask(fetchServiceIntakeClosedDays(repositories.serviceRepository(), repositories.storeRepository(),
                                                    "store-demo-1", "tenant-demo", QTimeZone("Europe/Oslo")));
    }
    QStringList holidayYearsAsked()
    {
        QStringList years;
        for (const auto& r : h.standin().received())
            if (r.operationId == u"listServiceHolidays")
                years << r.query.value(QStringLiteral("year")).value_or(QString());
        years.sort();
        return years;
    }

    // 5 January 2026 by the client's clock.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
};

} // namespace

TEST_F(ServiceClosedDaysEndToEnd, ClosedDaysComeFromTheStoreAndTheHolidays)
{
    const ServiceIntakeClosedDays closed = closedDays();
    // Storgata has no opening hours on Sundays.
    EXPECT_EQ(closed.closedWeekdays, (QSet<int>{7}));
    // Norway's active holidays and the one of every country, of the years the stand-in holds;
    // not Sweden's, not the inactive one.
    EXPECT_EQ(closed.closedDates,
              (QSet<QDate>{QDate(2026, 1, 1), QDate(2026, 5, 17), QDate(2026, 12, 24), QDate(2026, 12, 25),
                           QDate(2027, 1, 1), QDate(2027, 5, 17), QDate(2027, 12, 24), QDate(2027, 12, 25)}));
    EXPECT_EQ(holidayYearsAsked(), (QStringList{"2025", "2026", "2027", "2028"}));
    EXPECT_EQ(h.standin().count("GET", "/tenants/tenant-demo/stores/store-demo-1"), 1);
}

TEST_F(ServiceClosedDaysEndToEnd, NoClosedDaysWhenTheStoreReadFails)
{
    h.standin().faultRoute("getStore", {standin::RouteFault::Kind::Refuse, 500});
    const ServiceIntakeClosedDays closed = closedDays();
    EXPECT_FALSE(closed.hasAny());
    EXPECT_TRUE(h.standin().routeFaults().isEmpty()) << "the store was asked";
    EXPECT_EQ(holidayYearsAsked().size(), 4) << "the holidays were read all the same";
    // Read again once the store answers.
    EXPECT_TRUE(closedDays().hasAny());
}

// Storgata's workshop with four open cases of two types and a ready one; the intake asks how busy
// 12 March 2026 is and how long the queue is, as its count requests say.
TEST_F(ServiceClosedDaysEndToEnd, BusyDayAndQueueCountsComeFromTheOpenCasesOfTheWorkshop)
{
    const api::Json base = test::loadWireFixture("service", "service_order.json");
    // Only these cases: the demo's workshop cases are counted elsewhere.
    h.standin().store().table(QStringLiteral("serviceOrders")) = {};
    struct Row {
        const char* uid;
        const char* workshop;
        const char* type;
        const char* state;
        api::Json readyAt;
    } const rows[] = {
        {"so-day-phone", "store-demo-1", "service-type-phone", "IN_PROGRESS", "2026-03-12T22:30:00.000Z"},
        {"so-day-bike", "store-demo-1", "service-type-bike", "WAITING_SUPPLIER", "2026-03-11T23:00:00.000Z"},
        {"so-day-ready", "store-demo-1", "service-type-phone", "READY_FOR_PICKUP", "2026-03-12T10:00:00.000Z"},
        {"so-later-phone", "store-demo-1", "service-type-phone", "NOT_STARTED", "2026-03-20T10:00:00.000Z"},
        {"so-bryggen", "store-demo-2", "service-type-phone", "IN_PROGRESS", "2026-03-12T10:00:00.000Z"},
    };
    for (const Row& r : rows) {
        api::Json row = base;
        row["serviceOrderUid"] = r.uid;
        row["storeUid"] = r.workshop;
        row["workshopStoreUid"] = r.workshop;
        row["serviceTypeUid"] = r.type;
        row["serviceState"] = r.state;
        row["readyAtEstimate"] = r.readyAt;
        h.standin().store().table(QStringLiteral("serviceOrders")).put(QString::fromLatin1(r.uid), row);
    }
    const qsizetype casesBefore = h.standin().store().table(QStringLiteral("serviceOrders")).size();
    const ServiceRepository service = repositories.serviceRepository();
    const ServiceIntakeCounts day = serviceIntakeBusyDayCounts(runTask(
        service.getCountOfServiceOrders(serviceIntakeBusyDayCountsRequest(QDate(2026, 3, 12), "service-type-phone",
                                                                          "store-demo-1", QTimeZone("Europe/Oslo")),
                                        "tenant-demo")));
    // 23:30 and midnight in Oslo, the ready case not counted.
    EXPECT_EQ(day, (ServiceIntakeCounts{1, 2}));
    const ServiceIntakeCounts queue = serviceIntakeQueueCounts(runTask(service.getCountOfServiceOrders(
        serviceIntakeQueueCountsRequest("service-type-phone", "store-demo-1"), "tenant-demo")));
    EXPECT_EQ(queue, (ServiceIntakeCounts{2, 3}));
    EXPECT_EQ(h.standin().count("POST", "/tenants/tenant-demo/serviceorders/search/counts"), 2);
    // The store is read again: each request works on a copy of it.
    EXPECT_EQ(h.standin().store().table(QStringLiteral("serviceOrders")).size(), casesBefore)
        << "a count changes no case";
}
