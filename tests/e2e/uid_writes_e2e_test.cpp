// Every write of the registry that carries a client-made uid, through its repository against the
// stand-in: the same input tried twice, the first try's answer lost and its read-back refused,
// books one record, and both tries carry the same uid.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTime>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/campaign/campaign.h"
#include "data/models/campaign/campaign_requests.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/customer_group/customer_group.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/price/pricelist.h"
#include "data/models/price/pricelist_price.h"
#include "data/models/receipt/receipt_response.h"
#include "data/models/supplier/supplier.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/price_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/write_registry.h"
#include "data/user/user_manager.h"
#include "standin/route_faults.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

constexpr const char* kUidTenant = "tenant-demo";
constexpr const char* kUidStore = "store-demo-1";

// The members are public because the case lambdas reach them through a reference to this class.
// The test body is a member of a class derived from it, and C++ does not let a derived class use
// protected members through a base reference.
class UidWritesEndToEnd : public ::testing::Test {
public:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
    }
    // Empties the AppRoot slots that SetUp filled with the addresses of members, the later one
    // first, before those members are destroyed.
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // The stand-in's rows of a table.
    int rowsOf(const char* table) { return h.standin().store().table(QString::fromLatin1(table)).size(); }
    // The order as the stand-in holds it.
    api::OrderResponseSchema storedOrder(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
    }
    // The counter is raised before use, so the notes read "order 1", "order 2" and so on. No two
    // orders made here in one test therefore have the same input, which keeps them apart from a
    // repeated try.
    Order newOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.note = QStringLiteral("order %1").arg(++m_orders);
        return runTask(repositories.orderRepository().createOrder(create, kUidStore, kUidTenant));
    }
    // Returns the answer to the line's own write, not the order from newOrder(), so the caller
    // finds the new line in items.
    Order orderWithLine()
    {
        const Order order = newOrder();
        OrderItemCreate line;
        line.productUid = QStringLiteral("product-sale-light");
        line.quantityOrdered = 100;
        return runTask(repositories.orderRepository().createOrderItem(line, order.orderUid, kUidStore, kUidTenant));
    }
    // The values of the key in the bodies the stand-in received for the operation, in order.
    QList<QString> sentUids(const QString& operationId, const QString& key)
    {
        // A body without the key adds an empty string instead of being skipped, so the list has
        // one entry per request. The caller counts the entries and checks separately that they are
        // not empty.
        QList<QString> out;
        for (const auto& r : h.standin().received())
            if (r.operationId == operationId)
                out << QJsonDocument::fromJson(r.body).object().value(key).toString();
        return out;
    }

    // Declared first, so the virtual clock is in place before the harness and the repositories are
    // built and is removed after they are gone.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Takes its API clients from h and therefore has to be declared after it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    int m_orders = 0;
};

// One uid row: what it needs made first, the same input sent once per call, and what the
// stand-in holds of the records it books.
struct UidCase {
    // The operation's name in the registry. It also selects the route that gets the fault and the
    // received requests that are compared.
    const char* operationId;
    // Makes what the write needs; returns the send of one try of the same input.
    std::function<std::function<void()>(UidWritesEndToEnd&)> prepare;
    // The records of the kind in the store (for the write's scope).
    std::function<int(UidWritesEndToEnd&)> count;
};

// The uid rows driven by the cases below are every uid row of the registry but these.
const QSet<QString> kUidRowsDrivenElsewhere = {
    // Driven through their controllers in the write-faults table, or needing a case, a box, a
    // receivement or a payment that this program does not make.
    "createOrderSettlement",
    "createSettlementOnReceipt",
    "createOrderPrePaymentSettlement",
    "refundOrderPrePaymentSettlement",
    "createPaymentForSettlement",
    "createCaptureOnReceipt",
    "createCustomerContactAndAddItToACustomer",
    "createCustomerContact",
    // Read back by its form on the duplicate refusal (CreatePurchaseOrderEndToEnd).
    "createPurchaseOrder",
    "addPurchaseOrderItem",
    "createReceivement",
    "createReceivementItem",
    // Read back by its form on the duplicate refusal (RmaOrdersEndToEnd).
    "createRMAOrder",
    "createRMAOrderItem",
    "createInternalPurchaseOrder",
    "createInternalPurchaseOrderItem",
    "createServiceOrder",
    "createServiceOrderEvent",
    "addServiceOrderItem",
    "submitServiceOrderChecklist",
    "createServiceOrderTermsAcceptance",
    "createServiceOrderSecret",
    "createServiceSavedList",
    "createServiceShipment",
    "createAsset",
    // Its read-back searches the store's messages, which this harness's device context cannot name
    // the organization for.
    "sendNotification",
};

} // namespace

TEST_F(UidWritesEndToEnd, TheSameInputTriedTwiceUnderALostAnswerBooksOnceUnderOneUid)
{
    using F = UidWritesEndToEnd;
    // A line's and a discount's count is the order's; the order is made once per case.
    auto linesOf = [](F& t, QString orderUid) { return int(t.storedOrder(orderUid).items.size()); };
    // Carries the order's uid from a case's prepare to its count, which are separate lambdas that
    // hold copies of this pointer. One string serves the order cases because the prepare that sets
    // it runs before the count that reads it, and the cases do not overlap.
    auto currentOrder = std::make_shared<QString>();
    const UidCase cases[] = {
        {"createOrder",
         [](F& t) -> std::function<void()> {
             OrderCreate create;
             create.deviceIdentifier = t.h.standin().store().devices.first().deviceIdentifier;
             create.note = QStringLiteral("Hentes fredag");
             // This input holds no uid. Both sends pass the same create, so the check for equal
             // uids at the end of the loop asks the repository to reuse the uid of the first try
             // for the second.
             return [&t, create] {
                 (void)runTask(t.repositories.orderRepository().createOrder(create, kUidStore, kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("orders"); }},
        {"createOrderItem",
         [currentOrder](F& t) -> std::function<void()> {
             *currentOrder = t.newOrder().orderUid;
             OrderItemCreate line;
             line.productUid = QStringLiteral("product-sale-light");
             line.quantityOrdered = 100;
             // The uid is copied into the lambda, so both tries name the same order. A send that
             // made its own order would be different input, and its line would be missing from the
             // order that is counted.
             return [&t, line, uid = *currentOrder] {
                 (void)runTask(t.repositories.orderRepository().createOrderItem(line, uid, kUidStore, kUidTenant));
             };
         },
         [currentOrder, linesOf](F& t) { return linesOf(t, *currentOrder); }},
        {"addDiscountToOrder",
         [currentOrder](F& t) -> std::function<void()> {
             *currentOrder = t.orderWithLine().orderUid;
             // The discount goes on an order that already has a line, and is counted in that
             // order's own list of discounts.
             OrderDiscountCreate discount;
             discount.origin = DiscountOriginENUM::manual;
             discount.type = DiscountTypeENUM::amount;
             discount.amount = 5000;
             return [&t, discount, uid = *currentOrder] {
                 (void)runTask(
                     t.repositories.orderRepository().addDiscountToOrder(discount, uid, kUidStore, kUidTenant));
             };
         },
         [currentOrder](F& t) { return int(t.storedOrder(*currentOrder).discounts.size()); }},
        {"createOrderHandling",
         [currentOrder](F& t) -> std::function<void()> {
             *currentOrder = t.newOrder().orderUid;
             const HandlingListResponse handlings =
                 runTask(t.repositories.handlingRepository().listHandlings(kUidTenant));
             OrderHandlingCreate create;
             create.handlingUid = handlings.items.first().handlingUid;
             return [&t, create, uid = *currentOrder] {
                 (void)runTask(
                     t.repositories.orderHandlingRepository().createOrderHandling(create, uid, kUidStore, kUidTenant));
             };
         },
         [currentOrder](F& t) { return int(t.storedOrder(*currentOrder).orderhandlings.size()); }},
        {"createOrderDelivery",
         [currentOrder](F& t) -> std::function<void()> {
             *currentOrder = t.orderWithLine().orderUid;
             // This case counts the whole orderDeliveries table and not one order's share. That is
             // enough because the table is counted after the order is made, so the write under
             // test is the one thing that can add a row in between.
             OrderDeliveryCreate create;
             create.externalDeliveryReference = QStringLiteral("Pakke 1");
             return [&t, create, uid = *currentOrder] {
                 (void)runTask(
                     t.repositories.orderRepository().createOrderDelivery(create, uid, kUidStore, kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("orderDeliveries"); }},
        {"createReceiptOnOrder",
         [](F& t) -> std::function<void()> {
             const Order order = t.orderWithLine();
             ReceiptCreateRequest create;
             // The receipt names its line by uid, which is known only from the answer that
             // orderWithLine() returns.
             create.orderItemUids = {order.items.first().orderItemUid};
             return [&t, create] {
                 (void)runTask(t.repositories.receiptRepository().createReceiptOnOrder(create, kUidStore, kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("orderReceipts"); }},
        {"createCustomer",
         [](F& t) -> std::function<void()> {
             CustomerCreate create;
             create.customerType = CustomerTypeENUM::person;
             create.firstname = QStringLiteral("Sindre");
             create.lastname = QStringLiteral("Bakke");
             create.mobile = QStringLiteral("+4795551234");
             create.countryCode = QStringLiteral("NO");
             // The form's uid, kept by its controller across the tries.
             create.customerUid = QStringLiteral("7b0f3c52-1d8e-4f4a-9a61-2c5d1e0b9f01");
             // Here the uid is part of the captured input, unlike in the order cases above, so the
             // repository has to pass it on unchanged in both tries.
             return [&t, create] {
                 (void)runTask(t.repositories.customerRepository().createCustomer(create, kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("customers"); }},
        {"createCustomerGroup",
         [](F& t) -> std::function<void()> {
             CustomerGroupCreate create;
             create.name = QStringLiteral("Bedriftskunder Storgata");
             create.customerGroupUid = QStringLiteral("5e2a9d14-7c3b-4b8e-8f20-93a6c1d4e7b2");
             return [&t, create] {
                 (void)runTask(t.repositories.customerGroupRepository().createCustomerGroup(create, kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("customerGroups"); }},
        {"createPricelist",
         [](F& t) -> std::function<void()> {
             PricelistCreate create;
             create.name = QStringLiteral("Klubbpriser sommer");
             create.pricelistUid = QStringLiteral("0c4f7a2e-3b19-4d6a-b8e5-71f2d9a0c3e4");
             return
                 [&t, create] { (void)runTask(t.repositories.priceRepository().createPricelist(create, kUidTenant)); };
         },
         [](F& t) { return t.rowsOf("pricelists"); }},
        {"createPrice",
         [](F& t) -> std::function<void()> {
             PricelistPriceCreate create;
             create.productUid = QStringLiteral("product-sale-visor");
             create.price = 19900;
             create.fromDate = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
             create.priceUid = QStringLiteral("9a1d5e83-6f2c-4b07-a4d9-e3c8b2f17a65");
             return [&t, create] {
                 (void)runTask(t.repositories.priceRepository().createPricelistPrice(
                     create, QStringLiteral("pricelist-summer"), kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("prices"); }},
        {"createCustomerAddress",
         [](F& t) -> std::function<void()> {
             CustomerAddressCreate create;
             create.type = CustomerAddressTypeENUM::deliveryAddress;
             create.firstname = QStringLiteral("Ingrid");
             create.lastname = QStringLiteral("Solberg");
             create.address = QStringLiteral("Hytteveien 3");
             create.postalCode = QStringLiteral("2390");
             create.city = QStringLiteral("Moelv");
             create.countryCode = QStringLiteral("NO");
             create.customerAddressUid = QStringLiteral("3e8b1c6d-2a54-4f9e-8d07-b5a4c9e21f38");
             return [&t, create] {
                 (void)runTask(t.repositories.customerRepository().createCustomerAddress(
                     create, QStringLiteral("cust-demo-1"), kUidTenant));
             };
         },
         [](F& t) {
             // Addresses are kept inside the customer's row and have no table of their own. If the
             // customer is missing the count is -1 both before and after, so the expected before +
             // 1 would be 0 and the check fails instead of passing by chance.
             const api::Json* row =
                 t.h.standin().store().table(QStringLiteral("customers")).find(QStringLiteral("cust-demo-1"));
             return row ? int(row->value("addresses", api::Json::array()).size()) : -1;
         }},
        // The back office's creates: each form sends the uid it made and keeps it across its tries.
        {"createCampaign",
         [](F& t) -> std::function<void()> {
             CampaignCreate create;
             create.name = QStringLiteral("Sykkelhjelmer vår");
             create.displayName = QStringLiteral("Hjelmer -20 %");
             create.validFrom = api::DateTime::utc(2027, 3, 1);
             create.validTo = api::DateTime::utc(2027, 3, 31);
             create.type = CampaignTypeENUM::campaign;
             create.discountType = CampaignDiscountTypeENUM::qualifiedProduct;
             create.storeUids = {QString::fromLatin1(kUidStore)};
             create.campaignUid = QStringLiteral("6d3b9f21-8e4a-4c57-b1d0-2f7a5e9c8b43");
             return [&t, create] {
                 (void)runTask(t.repositories.campaignRepository().createCampaign(create, kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("campaigns"); }},
        {"createSupplier",
         [](F& t) -> std::function<void()> {
             SupplierCreate create;
             create.name = QStringLiteral("Fjellutstyr AS");
             create.countryCode = QStringLiteral("NO");
             create.email = QStringLiteral("ordre@fjellutstyr.no");
             create.supplierUid = QStringLiteral("1f6c8a3e-5b27-4d90-9e14-7a2b6c3d8e05");
             return [&t, create] {
                 (void)runTask(t.repositories.supplierRepository().createSupplier(create, kUidTenant));
             };
         },
         [](F& t) { return t.rowsOf("suppliers"); }},
    };

    // Collects the operations that got a case, for the check against the registry after the loop.
    QSet<QString> driven;
    for (const UidCase& c : cases) {
        const QString op = QString::fromLatin1(c.operationId);
        SCOPED_TRACE(c.operationId);
        driven.insert(op);
        // A name the registry does not know, or one that is not protected by a uid, stops the test
        // here, because the key and the read-back route below come from this row.
        const WriteRow* row = writeRowOf(op);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->way, WriteWay::uid);
        const QString key = QString::fromLatin1(row->uidKey);
        // Runs before the counts. It makes the order that some counts look up, and its own writes
        // must not be taken for those of the two tries.
        std::function<void()> send = c.prepare(*this);
        const int before = c.count(*this);
        const int triesBefore = int(sentUids(op, key).size());

        // The first try lands, its answer is lost, and the read that would tell is refused.
        standin::RouteFault lost;
        lost.kind = standin::RouteFault::Kind::Lost;
        h.standin().faultRoute(op, lost);
        standin::RouteFault refused;
        refused.kind = standin::RouteFault::Kind::Refuse;
        refused.status = 500;
        // landedBy names the operation the repository uses to find out whether a write landed. It
        // has to fail as well: if it answered, the first try could be settled by the read and
        // would not throw.
        h.standin().faultRoute(QString::fromLatin1(row->landedBy), refused);
        EXPECT_ANY_THROW(send()) << "the first try's outcome is not known";
        // Both faults have to go before the second try, which needs the write route to answer and
        // the read-back to find the record.
        h.standin().routeFaults().clearAll();
        EXPECT_EQ(c.count(*this), before + 1) << "the first try landed";

        // The same input again: refused as a repeat and read back by its uid, booked once.
        EXPECT_NO_THROW(send()) << "the second try answers with the record the first made";
        // The same number as after the first try. If a table held 4 rows before, it holds 5 after
        // the lost try and must still hold 5 now.
        EXPECT_EQ(c.count(*this), before + 1) << "booked once";
        const QList<QString> uids = sentUids(op, key).mid(triesBefore);
        // An assertion and not an expectation, because the lines below index both entries.
        ASSERT_EQ(uids.size(), 2) << "two tries went out";
        // Needed beside the comparison below: two bodies without the key would give two empty
        // strings, which are equal.
        EXPECT_FALSE(uids[0].isEmpty()) << "the body carries " << key.toStdString();
        EXPECT_EQ(uids[0], uids[1]) << "the second try carries the first try's uid";
    }

    // Every uid row is driven here or named as driven elsewhere.
    for (const WriteRow& row : writeRows()) {
        // Rows guarded in another way have no client-made uid and are left out of this check.
        if (row.way != WriteWay::uid)
            continue;
        const QString op = QString::fromLatin1(row.operationId);
        // Together the two checks ask that a uid row stands in exactly one of the sets. A row new
        // to the registry is in neither and fails the first; a row that gets a case here but stays
        // in the list of exceptions is in both and fails the second.
        EXPECT_TRUE(driven.contains(op) || kUidRowsDrivenElsewhere.contains(op)) << "no case for " << row.operationId;
        EXPECT_FALSE(driven.contains(op) && kUidRowsDrivenElsewhere.contains(op)) << row.operationId;
    }
}
