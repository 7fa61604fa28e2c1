#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>

#include "app/user/user_manager.h"
#include "core/files/base64_encoded_file.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "standin/areas/orders.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

class OrderRepositoryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        TokenRefreshNotifier::setInstance(&notifier);
        UserManager::setInstance(&users);
        h.linkDemoDevice();
        // Kari Nordmann of Storgata; the user client signs her in on its first call.
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
    }
    void TearDown() override
    {
        UserManager::setInstance(nullptr);
        TokenRefreshNotifier::setInstance(nullptr);
    }

    // What the demo till says is its open order.
    QString tillsLastOrder()
    {
        return standin::order_figures::lastOpenOrder(h.standin().store(), QStringLiteral("till-demo-1")).first;
    }

    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    const QString tenant = QStringLiteral("tenant-demo");
    const QString store = QStringLiteral("store-demo-1");
};

} // namespace

TEST_F(OrderRepositoryEndToEnd, CreateReadParkAndDeleteAnOrder)
{
    OrderRepository& orders = repositories.orderRepository();
    OrderCreate create;
    create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
    create.type = OrderTypeENUM::order;
    create.vatFree = false;
    const Order made = runTask(orders.createOrder(create, store, tenant));
    EXPECT_EQ(made.orderState, OrderOrderStateENUM::open);
    EXPECT_FALSE(made.orderNumber.isEmpty());
    EXPECT_TRUE(made.isDeleteAllowed());
    EXPECT_TRUE(made.isOfferAllowed());
    EXPECT_EQ(tillsLastOrder(), made.orderUid);

    EXPECT_EQ(runTask(orders.getOrder(made.orderUid, store, tenant)), made);
    EXPECT_EQ(runTask(orders.getOrderByOrderUid(made.orderUid, tenant)), made);

    OrderCreate note;
    note.internalNote = QStringLiteral("Hentes fredag");
    EXPECT_EQ(runTask(orders.updateOrder(note, made.orderUid, store, tenant)).internalNote, "Hentes fredag");

    const Order parked = runTask(orders.changeOrderStatus(made.orderUid, OrderChangeStatusENUM::parked, store, tenant));
    EXPECT_EQ(parked.orderState, OrderOrderStateENUM::parked);
    EXPECT_EQ(tillsLastOrder(), "");
    const Order reopened = runTask(orders.changeOrderStatus(made.orderUid, OrderChangeStatusENUM::open, store, tenant));
    EXPECT_EQ(reopened.orderState, OrderOrderStateENUM::open);

    const Base64EncodedFile pdf = runTask(orders.downloadOrderPdf(made.orderUid, store, tenant));
    QByteArray bytes = QByteArray::fromBase64(pdf.content.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    EXPECT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(document.pageCount(), 1);

    runTask(orders.deleteOrder(made.orderUid, store, tenant));
    EXPECT_THROW(runTask(orders.getOrder(made.orderUid, store, tenant)), TallyraCoreApiException);
    EXPECT_EQ(tillsLastOrder(), "");
}
