#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>
#include <optional>

#include "core/files/base64_encoded_file.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/device_info.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/payment/order_payment_method_list_response.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "standin/areas/orders.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

class OrderRepositoryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    }
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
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

// Every read and write of the open sale beside the order itself decodes in the client.
TEST_F(OrderRepositoryEndToEnd, WhatTheSaleReadsBesideTheOrder)
{
    OrderRepository& orders = repositories.orderRepository();
    OrderCreate create;
    create.customerUid = QStringLiteral("cust-demo-3");
    create.customerContactUid = QStringLiteral("contact-demo-1");
    const Order made = runTask(orders.createOrder(create, store, tenant));
    EXPECT_TRUE(made.hasCustomerContact());

    EXPECT_EQ(runTask(repositories.customerRepository().getCustomer(made.customerUid, tenant)).displayName,
              "Nordmarka Sykkelklubb");
    EXPECT_EQ(runTask(repositories.customerContactRepository().getCustomerContactOnCustomer(
                          made.customerContact.customerContactUid, made.customerUid, tenant))
                  .displayName,
              "Per Hansen");
    const CustomerLoyaltyPoints points =
        runTask(repositories.customerRepository().getCustomerLoyaltyPoints("cust-demo-1", tenant));
    EXPECT_EQ(points.balance, 2500);
    EXPECT_EQ(points.expiringBalance, 500);

    const DeliveryProviderWithMethodListResponse providers =
        runTask(repositories.deliveryRepository().listDeliveryMethodsWithProvider(tenant));
    EXPECT_EQ(providers.items.size(), 3);
    EXPECT_TRUE(runTask(orders.listDeliveriesForAnOrder(made.orderUid, store, tenant)).items.isEmpty());
    EXPECT_TRUE(runTask(orders.listOrderAdditionalNotes(made.orderUid, store, tenant)).items.isEmpty());
    const OrderPaymentMethodListResponse methods =
        runTask(orders.listAvailablePaymentMethodsForOrder(made.orderUid, store, tenant));
    // The store's cash first, then the demo methods of the payment area.
    ASSERT_EQ(methods.items.size(), 11);
    EXPECT_EQ(methods.items[0].paymentMethodCode, PaymentMethodCodeENUM::cash);
    EXPECT_EQ(methods.items[0].visibility, PaymentMethodVisibilityENUM::featured);

    const HandlingListResponse handlings = runTask(repositories.handlingRepository().listHandlings(tenant));
    ASSERT_EQ(handlings.items.size(), 3);
    OrderHandlingCreate handling;
    handling.handlingUid = handlings.items[1].handlingUid;
    const OrderHandling attached =
        runTask(repositories.orderHandlingRepository().createOrderHandling(handling, made.orderUid, store, tenant));
    EXPECT_EQ(attached.name, handlings.items[1].name);
    EXPECT_EQ(runTask(orders.getOrder(made.orderUid, store, tenant)).orderhandlings.size(), 1);
    runTask(repositories.orderHandlingRepository().deleteOrderHandling(attached.orderHandlingUid, made.orderUid, store,
                                                                       tenant));
    EXPECT_TRUE(runTask(orders.getOrder(made.orderUid, store, tenant)).orderhandlings.isEmpty());

    runTask(orders.sendOrderReceipt("per.hansen@nordmarkask.example", made.orderUid, OrderEmailTypeENUM::receipt, store,
                                    tenant));
    EXPECT_EQ(h.standin().store().table("orderEmails").size(), 1);

    // Two receipts without payments, as a restore meets them: the order lists both.
    for (int i = 0; i < 2; ++i)
        standin::order_figures::addReceipt(h.standin().store(), made.orderUid, api::ReceiptStateENUM::notStarted,
                                           h.standin().now());
    const Order withReceipts = runTask(orders.getOrder(made.orderUid, store, tenant));
    EXPECT_EQ(withReceipts.uniqueReceiptUids().size(), 2);
    EXPECT_FALSE(withReceipts.isDeleteAllowed());
    ReceiptTenantSearchRequest search;
    search.storeUids = QList<QString>{store};
    search.orderNumber = made.orderNumber;
    const ReceiptListResponse receipts =
        runTask(repositories.receiptRepository().searchForReceiptsInAllStoresOnTenant(search, tenant));
    ASSERT_EQ(receipts.items.size(), 2);
    EXPECT_TRUE(receipts.items[0].hasNoPayments());
    runTask(repositories.receiptRepository().deleteReceipt(receipts.items[0].orderReceiptUid, store, tenant));
    EXPECT_EQ(runTask(orders.getOrder(made.orderUid, store, tenant)).uniqueReceiptUids(),
              QList<QString>{receipts.items[1].orderReceiptUid});
    EXPECT_THROW(runTask(orders.deleteOrder(made.orderUid, store, tenant)), TallyraCoreApiException);
}

TEST(StandinDeviceContextEndToEnd, AutoLogoutOptionsAndTheBackOfficePc)
{
    struct DeviceContextCase {
        const char* code;
        std::optional<qint64> tenantSeconds;
        std::optional<QString> deviceValue;
        qint64 autoLogout;
        bool hasTill;
    };
    const QList<DeviceContextCase> deviceContextCases = {
        {"DEMO-1234", std::nullopt, std::nullopt, 300, true}, {"DEMO-1234", 20, std::nullopt, 20, true},
        {"DEMO-1234", 20, QStringLiteral("12"), 12, true},    {"DEMO-1234", 20, QStringLiteral("-1"), 20, true},
        {"OFFICE01", std::nullopt, std::nullopt, 300, false},
    };
    for (const DeviceContextCase& c : deviceContextCases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.deviceValue.value_or("-").toStdString());
        ScopedVirtualClock vc;
        ClientHarness::Options options;
        options.autoLogoutSeconds = c.tenantSeconds;
        options.deviceAutoLogout = c.deviceValue;
        ClientHarness h(options);
        h.linkDemoDevice(QString::fromLatin1(c.code));
        const DeviceInfo info = DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()));
        EXPECT_EQ(info.autoLogoutDurationInSeconds(), c.autoLogout);
        EXPECT_EQ(info.hasTillInfo(), c.hasTill);
        EXPECT_EQ(info.storeInfo.storeUid, "store-demo-1");
    }
}
