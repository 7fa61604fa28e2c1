/*
 * Runs SaleCubit without its screens, over repositories that talk to the backend of ClientHarness.
 * SetUp registers the notifier and the user manager, links the device, sets the user and reads the
 * device information; startedSale then builds a cubit on that. The tests run the cubit's commands
 * to their end with runTask, so the matching state can be read right after, and several compare it
 * with the order fetched again through the repository.
 */
#include <gtest/gtest.h>

#include <QPdfDocument>
#include <memory>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/pdf/pdf_printer.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Keeps the document the engine hands to the print dialog and says it was printed.
class SaleE2ePrinter : public PdfPrinter {
public:
    QByteArray bytes;
    QString jobName;
    // Moves both arguments into the members, so the document is still there for the test when the
    // coroutine has gone. A second print would overwrite the first.
    QCoro::Task<bool> printPdf(QByteArray b, QString name) override
    {
        bytes = std::move(b);
        jobName = std::move(name);
        co_return true;
    }
};

class SaleEngineEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot gets pointers to members of this fixture, so TearDown has to take them out again
        // before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // Kari Nordmann of Storgata; the user client signs her in on its first call.
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        readDeviceInfo();
    }
    void TearDown() override
    {
        // The cubits are closed while the user manager and the notifier are still registered.
        for (const auto& sale : sales)
            sale->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // As a sign-in does: the device information with the till's last order.
    void readDeviceInfo()
    {
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
    }
    // A signed-in engine over the real repositories, started and its restore done.
    SaleCubit& startedSale()
    {
        auto sale = SaleCubit::create(SaleBackend::of(
            repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
            repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
            repositories.handlingRepository(), repositories.orderHandlingRepository()));
        // The fixture stays an owner, so the returned reference remains valid when a later call
        // makes the vector grow: it refers to the cubit, not to the vector's slot.
        sales.push_back(sale);
        runTask(sale->onInit());
        // The task of onInit may end with initState still in progress, hence the wait. The checks
        // are EXPECT because ASSERT needs a void function; after a failed start the caller still
        // goes on.
        EXPECT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        EXPECT_TRUE(sale->state().initState.isComplete());
        return *sale;
    }
    // The order as the stand-in holds it now.
    Order backendOrder(const QString& orderUid)
    {
        // An order that can't be fetched makes runTask throw here, which the deletion test relies
        // on.
        return runTask(repositories.orderRepository().getOrder(orderUid, QStringLiteral("store-demo-1"),
                                                               QStringLiteral("tenant-demo")));
    }
    QString createOrderIn(SaleCubit& sale)
    {
        // Answers an empty uid when no order is open, so that order.data is not read while empty.
        // Callers assert on it before they go on.
        runTask(sale.onCreateNewOrder(false, false));
        EXPECT_TRUE(sale.state().hasOpenOrder());
        return sale.state().hasOpenOrder() ? sale.state().order.data->orderUid : QString();
    }

    // Members are built downwards and destroyed upwards: the virtual clock is there before the
    // harness, h before the repositories, whose initializer calls h.api(), and the cubits go while
    // the repositories still exist.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::vector<std::shared_ptr<SaleCubit>> sales;
};

TEST_F(SaleEngineEndToEnd, ASignedInEngineCreatesAndParksAnOrder)
{
    SaleCubit& sale = startedSale();
    const QString uid = createOrderIn(sale);
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_EQ(backendOrder(uid).orderState, OrderOrderStateENUM::open);

    runTask(sale.onOrderParked());
    ASSERT_TRUE(sale.state().orderParkState.isComplete())
        << sale.state().orderParkState.error.value_or(QString()).toStdString();
    // Parking takes the order out of the state, so its uid is read from the result.
    EXPECT_EQ(sale.state().orderParkState.result->orderUid, uid);
    EXPECT_FALSE(sale.state().hasOpenOrder());
    EXPECT_EQ(backendOrder(uid).orderState, OrderOrderStateENUM::parked);
}

TEST_F(SaleEngineEndToEnd, AnOpenOrderIsRestoredByALaterStart)
{
    const QString uid = createOrderIn(startedSale());
    ASSERT_FALSE(uid.isEmpty());

    // The next sign-in reads the device again; its till now names the open order.
    readDeviceInfo();
    EXPECT_EQ(h.device().deviceInfo().tillInfo.lastOrderUid, uid);
    SaleCubit& later = startedSale();
    ASSERT_TRUE(later.state().hasOpenOrder());
    EXPECT_EQ(later.state().order.data->orderUid, uid);
    // Nothing is pumped after startedSale, so these parts of the restored order must be loaded by
    // the time the start counts as complete.
    EXPECT_TRUE(later.state().deliveries.isComplete());
    EXPECT_TRUE(later.state().additionalNotes.isComplete());
    EXPECT_TRUE(later.state().paymentMethods.isComplete());
    EXPECT_TRUE(later.state().deliveryProviders.isComplete());
}

TEST_F(SaleEngineEndToEnd, ADeletedOrderIsGone)
{
    SaleCubit& sale = startedSale();
    const QString uid = createOrderIn(sale);
    ASSERT_FALSE(uid.isEmpty());
    // Read while the order is still open; the deletion answers with this number.
    const QString number = sale.state().order.data->orderNumber;

    runTask(sale.onOrderDeleted());
    ASSERT_TRUE(sale.state().orderDeleteState.isComplete())
        << sale.state().orderDeleteState.error.value_or(QString()).toStdString();
    EXPECT_EQ(*sale.state().orderDeleteState.result, number);
    EXPECT_THROW(backendOrder(uid), TallyraCoreApiException);
}

TEST_F(SaleEngineEndToEnd, TheOrderPdfGoesToThePrintDialogAndDecodes)
{
    SaleE2ePrinter printer;
    setPdfPrinter(&printer);
    SaleCubit& sale = startedSale();
    ASSERT_FALSE(createOrderIn(sale).isEmpty());
    const QString number = sale.state().order.data->orderNumber;

    runTask(sale.onPrintOrderAsPdf());
    setPdfPrinter(nullptr);
    ASSERT_TRUE(sale.state().printOrderAsPdfState.isComplete())
        << sale.state().printOrderAsPdfState.error.value_or(QString()).toStdString();
    EXPECT_TRUE(printer.jobName.contains(number));
    // Loading the captured bytes checks more than that the printer was called: they must form a
    // PDF with at least one page.
    std::unique_ptr<QPdfDocument> document = loadPdfDocument(printer.bytes);
    ASSERT_NE(document, nullptr);
    EXPECT_GE(document->pageCount(), 1);
}

} // namespace
