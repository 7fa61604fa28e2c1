#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/service_repository.h"
#include "data/user/user_manager.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace service_shipments_e2e_tests {

class ServiceShipmentsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
    }
    void TearDown() override
    {
        // Only tests that call openBox have a cubit to close. It is closed while the user manager
        // and the notifier are still registered.
        if (box)
            box->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceRepository repository() { return ServiceRepository(h.api().coreApi); }
    standin::Json row(const char* table, const QString& uid)
    {
        // The row is copied, so a value read before an action doesn't follow later writes to the
        // table. An unknown uid gives a null Json.
        const standin::Json* found = h.standin().store().table(QString::fromLatin1(table)).find(uid);
        return found ? *found : standin::Json();
    }
    void openBox(const QString& uid)
    {
        box = ServiceShipmentCubit::create(uid, kari, repository(), ticks);
        // onInit is run to its end here, so the tests can read shipment.data directly after this
        // call. The error text of a failed read goes into the assertion's message.
        runTask(box->onInit());
        ASSERT_TRUE(box->state().shipment.isComplete()) << box->state().shipment.error.value_or("").toStdString();
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    TallyraUser kari;
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    std::shared_ptr<ServiceShipmentCubit> box;
};

TEST_F(ServiceShipmentsEndToEnd, ALostCreateRetriedWithItsUidLeavesOneBox)
{
    const qsizetype before = h.standin().store().table("serviceShipments").size();
    standin::RouteFault lost;
    lost.kind = standin::RouteFault::Kind::Lost;
    // The fault has to be in place before the first create call, as that is the call whose answer
    // is to be lost.
    h.standin().faultRoute("createServiceShipment", lost);
    const QString uid = "2f0c5a8e-8d4e-4d55-9f51-0a0b7d1c2e11";
    // The lost answer is read back by the uid; the repeat is refused as a duplicate and read back too.
    const ServiceShipment first = runTask(repository().createServiceShipment(
        uid, QString("store-demo-2"), std::nullopt, QString(""), std::nullopt, kari.storeUid, kari.tenantUid));
    EXPECT_EQ(first.serviceShipmentUid, uid);
    const ServiceShipment created = runTask(repository().createServiceShipment(
        uid, QString("store-demo-2"), std::nullopt, QString(""), std::nullopt, kari.storeUid, kari.tenantUid));
    EXPECT_EQ(created.serviceShipmentUid, uid);
    EXPECT_EQ(created.status, ServiceShipmentStatusENUM::notSent);
    // Two create calls with the same uid have been made by now, yet the table has grown by one
    // row.
    EXPECT_EQ(h.standin().store().table("serviceShipments").size(), before + 1);

    // The new box is listed first under the sender's boxes not sent, beside the demo's SH-1105.
    const ServiceShipmentListResponse notSent =
        runTask(repository().listServiceShipments(ServiceShipmentDirectionENUM::outgoing, 1, 1, std::nullopt,
                                                  {ServiceShipmentStatusENUM::notSent}, kari.storeUid, kari.tenantUid));
    // The list was asked for one item on the first page, so one item comes back while totalCount
    // still counts both matching boxes. That the item is the new box shows the order of the list.
    ASSERT_EQ(notSent.items.size(), 1);
    EXPECT_EQ(notSent.items[0].serviceShipmentUid, uid);
    EXPECT_EQ(notSent.paging.totalCount, 2);
    // Bryggen sees it under incoming.
    const ServiceShipmentListResponse inTransit = runTask(
        repository().listServiceShipments(ServiceShipmentDirectionENUM::outgoing, 1, 50, std::nullopt,
                                          {ServiceShipmentStatusENUM::inTransit}, kari.storeUid, kari.tenantUid));
    // The new box is not sent yet, so this status filter leaves it out and the count stays at the
    // one seeded box.
    EXPECT_EQ(inTransit.paging.totalCount, 1) << "the seeded box on its way";
}

TEST_F(ServiceShipmentsEndToEnd, ThreeQueuedScansAnswerAddedNotAddedAndAlreadyIn)
{
    const ServiceShipment created = runTask(
        repository().createServiceShipment("6b7e0c44-2d0a-4a3f-8d7e-5c1f0e9a2b33", QString("store-demo-2"),
                                           std::nullopt, std::nullopt, std::nullopt, kari.storeUid, kari.tenantUid));
    openBox(created.serviceShipmentUid);
    // Lower case with a space at each end, yet it has to count as the same case as the "SO-2001"
    // scanned third. The three calls follow each other without waiting, so the later ones arrive
    // while the first is still pending.
    box->onCaseNumberScanned(" so-2001 ");
    box->onCaseNumberScanned("SO-2004");
    box->onCaseNumberScanned("SO-2001");
    // pendingScans falls back to 0 when the queue is worked off; the state compared below is final
    // only then.
    ASSERT_TRUE(test::pumpUntil([&] { return box->state().pendingScans == 0; }, 10000));

    const auto& refusals = box->state().scanRefusals;
    // Of the three scans, just SO-2004 leaves a refusal. The repeated SO-2001 is reported as
    // alreadyIn through scanFeedback and is not added to this list.
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0].kind, ServiceShipmentScanFeedbackENUM::notAdded);
    EXPECT_EQ(refusals[0].number, "SO-2004");
    EXPECT_FALSE(refusals[0].message.isEmpty());
    EXPECT_EQ(box->state().scanFeedback.value->kind, ServiceShipmentScanFeedbackENUM::alreadyIn);
    // scanFeedback holds the latest answer, and its turn counts the scans: added is 1, not added
    // is 2, already in is 3.
    EXPECT_EQ(box->state().scanFeedback.value->turn, 3);

    // The stand-in's box holds the one case, on its way back to its home store.
    const auto stored =
        api::ServiceShipmentResponseSchema::fromJson(row("serviceShipments", created.serviceShipmentUid));
    ASSERT_EQ(stored.items.size(), 1);
    EXPECT_EQ(stored.items[0].serviceOrderUid, "so-demo-1");
    EXPECT_EQ(stored.items[0].leg, api::ServiceShipmentLegENUM::toStore);
}

TEST_F(ServiceShipmentsEndToEnd, TakingACaseBackRestoresItsEarlierStatus)
{
    openBox("ship-demo-1");
    // A copy taken before the write, so the second attempt at the end sends the same item as the
    // first, although the cubit's state has moved on.
    const ServiceShipmentItem item = box->state().shipment.data->items[0];
    const qsizetype history = h.standin().store().table("serviceOrderStatusHistory").size();
    runTask(box->onCaseTakenBack(item));
    ASSERT_TRUE(box->state().itemWrite.isComplete()) << box->state().itemWrite.error.value_or("").toStdString();
    // On success the result carries the case's number, SO-2005, while the stored row is found by
    // its uid, so-demo-5.
    EXPECT_EQ(box->state().itemWrite.result, QString("SO-2005"));
    EXPECT_TRUE(box->state().shipment.data->items[0].takenBackAt.has_value());

    const standin::Json serviceCase = row("serviceOrders", "so-demo-5");
    EXPECT_EQ(serviceCase.value("serviceStatusUid", ""), "service-status-bench");
    EXPECT_EQ(serviceCase.value("serviceState", ""), "IN_PROGRESS");
    // Taking back adds a history row instead of removing the one from the sending, hence one more
    // than before.
    EXPECT_EQ(h.standin().store().table("serviceOrderStatusHistory").size(), history + 1) << "history kept";

    // Once back, it cannot be taken back again.
    runTask(box->onCaseTakenBack(item));
    EXPECT_TRUE(box->state().itemWrite.isError());
}

} // namespace service_shipments_e2e_tests
