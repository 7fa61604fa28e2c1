// The intake's state holder against the stand-in: a demo service type picked in Storgata reads its
// form, turnaround, insurers, store settings, counts and printers, and a picked sale line brings
// its customer.

#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "standin/server.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

class ServiceIntakeReadsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Monday 5 January 2026 on both sides.
        h.standin().setClock(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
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
        // AppRoot holds the addresses of fixture members, so they are taken out before the members
        // are destroyed.
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    std::shared_ptr<ServiceOrderIntakeCubit> made()
    {
        return std::make_shared<ServiceOrderIntakeCubit>(ServiceOrderIntakeInputs{
            kari, repositories.serviceRepository(), repositories.customerRepository(), repositories.productRepository(),
            repositories.printerRepository(), repositories.storeRepository(), nullptr, QTimeZone("Europe/Oslo")});
    }
    ServiceType demoType(const char* uid)
    {
        const QList<ServiceType> types = runTask(repositories.serviceRepository().listAllServiceTypes("tenant-demo"));
        for (const ServiceType& type : types)
            if (type.serviceTypeUid == QLatin1String(uid))
                return type;
        ADD_FAILURE() << "no demo type " << uid;
        return {};
    }
    int received(const char* operationId)
    {
        int n = 0;
        for (const auto& r : h.standin().received())
            n += r.operationId == QLatin1String(operationId) ? 1 : 0;
        return n;
    }

    // Declared first, so the virtual clock is in place before the harness is built and stays until
    // it is gone.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
};

} // namespace

TEST_F(ServiceIntakeReadsEndToEnd, ADemoTypeReadsItsFormTurnaroundCountsAndPrinters)
{
    auto cubit = made();
    runTask(cubit->onServiceTypePicked(demoType("service-type-bike")));
    const ServiceOrderIntakeState& s = cubit->state();

    ASSERT_TRUE(s.intakeForm.isComplete()) << s.intakeForm.error.value_or(QString()).toStdString();
    EXPECT_EQ(s.intakeForm.data->form.serviceFormUid, "service-form-bike-storgata") << "Storgata's own form";
    // Five working days from Monday 10:00 UTC: Monday the 12th, 11:00 in Oslo.
    EXPECT_EQ(s.readyAtEstimateDay, QDate(2026, 1, 12));
    // Counting from Monday the 5th, the 6th to the 9th are four working days, the weekend is
    // passed over, and the 12th is the fifth. Oslo is one hour ahead of UTC in January, so 10:00
    // becomes 11:00.
    EXPECT_EQ(s.readyAtEstimateTimeText, "11:00");
    EXPECT_EQ(s.storeDueDayWarningCount, 2);
    ASSERT_TRUE(s.insuranceCompanies.isComplete());
    EXPECT_EQ(s.insuranceCompanies.data->size(), 2) << "the deprecated insurer is not offered";
    ASSERT_TRUE(s.queueCounts.has_value());
    EXPECT_TRUE(s.queueCounts->ofType && s.queueCounts->atStore);
    ASSERT_TRUE(s.busyDayCounts.has_value()) << "Storgata warns of busy days";
    // Two requests of this kind in total: the busy-day counts must not add a third to it.
    EXPECT_EQ(received("getCountOfServiceOrders"), 2);
    // No printer has been chosen in this test, so these are the ones the cubit picks by itself
    // after its reads.
    EXPECT_EQ(s.printChoiceOf(ServiceOrderPrintTypeENUM::intakeSlip).printerUid, "printer-demo-receipt-1");
    EXPECT_EQ(s.printChoiceOf(ServiceOrderPrintTypeENUM::label).printerUid, "printer-demo-label-1");
    EXPECT_EQ(received("listPrinters"), 2);
}

TEST_F(ServiceIntakeReadsEndToEnd, APickedSaleLineBringsItsCustomerFromTheStandin)
{
    auto cubit = made();
    runTask(cubit->onServiceTypePicked(demoType("service-type-bike")));
    ServiceIntakeSaleLine line;
    line.orderUid = "order-e2e";
    line.orderItemUid = "item-e2e";
    line.productUid = "product-demo-1";
    line.productName = "Sykkelhjelm Pro";
    line.serialnumber = "HJ-2026-0001";
    line.customerUid = "cust-demo-1";
    runTask(cubit->onSaleLinesPicked({line}, std::nullopt));
    // The customer lookup may still be on its way when the pick's task ends, so the test waits for
    // the flag; the next assertion then tells a failed lookup from a slow one.
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return !cubit->state().isResolvingSaleCustomer; }));
    ASSERT_TRUE(cubit->state().customer);
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-1");
    EXPECT_EQ(cubit->state().customerDetails.data->email, cubit->state().customer->email);
    EXPECT_EQ(cubit->state().attachedSale->orderUid, "order-e2e");
    // One getCustomer has to fill both customer and customerDetails; a second read for the details
    // would make this 2.
    EXPECT_EQ(received("getCustomer"), 1);
}

TEST_F(ServiceIntakeReadsEndToEnd, AnExternalLineAttachesWithTheCustomerItsContactFinds)
{
    auto cubit = made();
    runTask(cubit->onServiceTypePicked(demoType("service-type-bike")));
    ServiceIntakeSaleLine line;
    // This external line has an order number but no order uid or customer uid, so the customer has
    // to be found from the address.
    line.source = ServiceIntakeSaleSourceENUM::external;
    line.orderNumber = "EXT-5001";
    line.orderItemUid = "ext-item-1";
    line.productName = "Sykkelhjelm fra nettbutikken";
    line.sku = "HJ-99";
    line.serialnumber = "EXT-SN-1";
    OrderAddress address;
    // The lookup has to cope with blanks around the number and capitals in the e-mail address and
    // still arrive at cust-demo-1.
    address.mobile = " +4791234567 ";
    address.email = "INGRID.SOLBERG@epost.example";
    line.customerAddress = address;
    EXPECT_FALSE(runTask(cubit->onExternalSaleLinePicked(line, std::nullopt)));
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return cubit->state().customerDetails.isComplete(); }));
    const ServiceOrderIntakeState& s = cubit->state();
    ASSERT_TRUE(s.customer);
    EXPECT_EQ(s.customer->customerUid, "cust-demo-1") << "Ingrid's phone and e-mail";
    EXPECT_EQ(s.externalSalesOrderNumber, "EXT-5001");
    EXPECT_EQ(s.batch.quantity, 1);
    EXPECT_TRUE(s.externalDescriptionLine.contains("HJ-99"));
    // Mobile and e-mail are both given, and a single search has to cover them.
    EXPECT_EQ(received("searchCustomers"), 1);
}
