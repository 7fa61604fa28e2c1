#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/open/send_receivement_to_email/send_receivement_to_email_dialog.h"
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_cubit.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_cubit.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/TenantExtensionSchema.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;
using Action = PurchaseOrderReservationsActionTypeENUM;

namespace receiving_followup_e2e {

// Kari at Storgata's Kasse 1, after the goods of purchase order 40101 were confirmed or received:
// texting the waiting customers, and handing the received lines over to the store.
class ReceivingFollowUpEndToEnd : public ::testing::Test {
protected:
    // The serial number service is registered without a handler, as these tests take in helmets
    // only, which need no serial numbers. The SMS extension is switched on before any cubit
    // exists, so a cubit that reads it while loading finds it active.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<SerialnumberInputService>(&serials);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The tenant's SMS extension, off in the demo data, switched on.
        for (api::TenantExtensionSchema& e : h.standin().store().tenant.extensions)
            if (e.extensionCode == api::ExtensionCodeENUM::sms)
                e.active = true;
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        h.standin()
            .store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"), test::loadWireFixture("receiving", "standin_purchase_order.json"));
    }
    // Only the receivement cubit is known here; the notify and reservations cubits are locals that
    // their tests close themselves. Pending work is settled before the pointers to this fixture's
    // members leave AppRoot.
    void TearDown() override
    {
        if (receiving)
            receiving->close();
        test::settle();
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // A customer order of Storgata with helmet lines waiting on the purchase order's helmet line.
    QString seedCustomerOrder(int n, int lines, const char* mobile)
    {
        // Line uids count from 1: n = 3 with two lines gives order 100973 with
        // "order-followup-3-1" and "order-followup-3-2". The mobile number is the one the SMS is
        // later sent to.
        api::OrderResponseSchema o;
        o.orderUid = QStringLiteral("order-followup-%1").arg(n);
        o.orderNumber = QStringLiteral("10097%1").arg(n);
        o.storeUid = QStringLiteral("store-demo-1");
        o.storeName = QStringLiteral("Storgata");
        o.customerAddress.mobile = QString::fromLatin1(mobile);
        o.customerAddress.displayName = QStringLiteral("Kunde %1").arg(n);
        o.type = api::OrderTypeENUM::order;
        o.createdAt = api::DateTime::utc(2026, 12, 1, 10, n);
        o.lastModifiedAt = o.createdAt;
        for (int i = 1; i <= lines; ++i) {
            api::OrderItemResponseSchema line;
            line.orderItemUid = o.orderUid + QStringLiteral("-%1").arg(i);
            line.productUid = QStringLiteral("product-demo-1");
            line.name = QStringLiteral("Sykkelhjelm Pro");
            line.productType = api::ProductTypeENUM::stock;
            line.quantityOrdered = 100;
            line.quantityReserved = 100;
            line.reservationType = api::SalesReservationTypeENUM::purchaseorder;
            o.items.append(line);
        }
        // The order is stored first because the reservation update that follows refers to it by
        // uid. That update goes through the API, so the backend itself lists the lines on the
        // purchase order's helmet line, where the receivement finds them.
        h.standin().store().table(standin::order_figures::kOrders).put(o.orderUid, o.toJson());
        QList<OrderItemReservationUpdate> refs;
        for (const auto& line : o.items)
            refs.append({o.orderUid, line.orderItemUid});
        runTask(OrderRepository(h.api().coreApi)
                    .updateSalesOrderReservations({QStringLiteral("rcv-line-helmet"),
                                                   OrderItemsReservationUpdateReservationTypeENUM::purchaseorder, refs},
                                                  QStringLiteral("tenant-demo")));
        return o.orderUid;
    }

    // The receiving controller takes in the helmets with every reservation it can use.
    Receivement takeIn(ReceivementModeENUM mode, qint64 quantity, std::optional<api::DateTime> arrival)
    {
        // Returns the receivement as the backend stored it, so the follow-up cubits get its real
        // uid. A quantity of 200 covers two reserved lines of 100 each.
        const auto api = h.api().coreApi;
        // Kept in a member, not a local, so that TearDown can close it after the test has moved on
        // to the follow-up cubit.
        receiving = PurchaseOrderReceivementCubit::create(
            {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
            QStringLiteral("po-receiving-1"), QStringLiteral("store-demo-1"), mode, std::nullopt);
        // EXPECT is used throughout because the function returns a value, and the ASSERT macros
        // compile only in functions returning void.
        EXPECT_TRUE(test::pumpUntil([&] { return receiving->state().initStatus.isComplete(); }, 10000));
        const auto helmet = *receiving->state().getItem(QStringLiteral("rcv-line-helmet"));
        // With no customer order seeded the list of usable reservations is empty, and the helmets
        // are simply received; the email test relies on this.
        runTask(receiving->onItemChanged(
            QStringLiteral("rcv-line-helmet"),
            {quantity, std::nullopt, receivement_rules::reservationsThatReceivementCanUse(helmet)}));
        if (arrival)
            receiving->onExpectedArrivalChanged(arrival);
        runTask(receiving->onSubmitted());
        EXPECT_TRUE(receiving->state().createReceivementState.isComplete())
            << receiving->state().createReceivementState.error.value_or("").toStdString();
        return *receiving->state().createReceivementState.result;
    }

    // Reads the order afresh through the repository on each call. Called after takeIn(), it
    // therefore carries the reservations as the receivement left them, which the follow-up cubits
    // need as their starting point.
    PurchaseOrder purchaseOrder()
    {
        return runTask(PurchaseRepository(h.api().coreApi)
                           .getPurchaseOrder(QStringLiteral("po-receiving-1"), QStringLiteral("store-demo-1"),
                                             QStringLiteral("tenant-demo")));
    }

    // The template type sits on the outer row, while the message, recipient and uids sit in its
    // "notification" object, so the filter looks at one and the result holds the other.
    QList<api::Json> notifications(const char* templateType)
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("notifications")).rows())
            if (row.value("templateType", "") == templateType)
                out << row.at("notification");
        return out;
    }

    // The harness is declared before the cubit and so outlives it; the cubit's repositories share
    // the harness's API.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    SerialnumberInputService serials;
    std::shared_ptr<PurchaseOrderReceivementCubit> receiving;
};

TEST_F(ReceivingFollowUpEndToEnd, AConfirmationWithADateTextsBothTickedCustomersWithTheRenderedTemplate)
{
    const QString first = seedCustomerOrder(1, 1, "+4791110001");
    const QString second = seedCustomerOrder(2, 1, "+4791110002");
    // 200 covers one helmet for each of the two orders. Eleven o'clock UTC falls on 20 January in
    // any zone from UTC-11 to UTC+12, so the date in the message does not depend on where the test
    // runs.
    const Receivement confirmation = takeIn(ReceivementModeENUM::confirm, 200, api::DateTime::utc(2027, 1, 20, 11));

    const auto api = h.api().coreApi;
    // Built directly, this cubit loads nothing until init() is run, unlike the ones made with
    // create(), whose loading the tests merely wait for.
    auto notify = std::make_shared<PurchaseOrderReceivementNotifyCustomersCubit>(
        PurchaseOrderReceivementNotifyCustomersRepositories{OrderRepository(api), NotificationRepository(api),
                                                            TemplateRepository(api)},
        purchaseOrder(), confirmation);
    runTask(notify->init());
    ASSERT_TRUE(notify->state().initStatus.isComplete());
    ASSERT_EQ(notify->state().orderNotificationItems.size(), 2);
    ASSERT_TRUE(notify->state().smsTemplate.has_value());
    // The two toggles tick the orders, which start out unticked; toggling the same order again
    // would take it off the list.
    notify->onToggleOrderSelection(first);
    notify->onToggleOrderSelection(second);
    runTask(notify->sendNotifications());
    // Compared as a set, since the order in which the customers are texted is of no interest.
    EXPECT_EQ(notify->state().notifiedOrderUids, (QSet<QString>{first, second}));

    const QList<api::Json> sent = notifications("SMS_DELIVERY_CONFIRMATION");
    ASSERT_EQ(sent.size(), 2);
    QStringList messages;
    for (const api::Json& n : sent) {
        EXPECT_EQ(n.at("purchaseOrderUid"), "po-receiving-1");
        EXPECT_EQ(n.at("receivementUid"), confirmation.receivementUid.toStdString());
        messages << QString::fromStdString(n.at("message").get<std::string>());
    }
    // Sorted for the same reason. The texts differ first in the order number, so 100971 comes
    // before 100972.
    messages.sort();
    // The full text proves that the placeholders were filled: order number, store name, and the
    // arrival date written as day, month, year.
    EXPECT_EQ(messages,
              (QStringList{"Hei! Varene til ordre 100971 kommer til Storgata 20.01.2027.",
                           "Hei! Varene til ordre 100972 kommer til Storgata 20.01.2027."}));
    notify->close();
}

TEST_F(ReceivingFollowUpEndToEnd, TwoReceivedLinesOfOneOrderGoToTheWarehouseWithOneSmsAndOnePickupPrint)
{
    // Both lines belong to one order, which is what the single SMS and single print below depend
    // on; two orders of one line each would not test the grouping.
    const QString order = seedCustomerOrder(3, 2, "+4791110003");
    takeIn(ReceivementModeENUM::receive, 200, std::nullopt);

    const auto api = h.api().coreApi;
    auto followUp = PurchaseOrderReservationsCubit::create(
        {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
        purchaseOrder(), {Action::notifyCustomer, Action::printPickupLabels, Action::readyToBeDeliveredOut});
    ASSERT_TRUE(test::pumpUntil([&] { return followUp->state().initStatus.isComplete(); }, 10000))
        << followUp->state().initStatus.error.value_or("").toStdString();
    ASSERT_EQ(followUp->state().allItems.size(), 2);
    ASSERT_TRUE(followUp->state().selectedWarehouse.has_value());
    // Nothing is ticked at first, so one toggle of all selects both lines.
    runTask(followUp->onItemSelectionToggledAll());
    // The number of prints is taken before the submit, so prints already in the demo data do not
    // disturb the count.
    const qsizetype printsBefore = h.standin().store().table(QStringLiteral("orderPrints")).size();
    runTask(followUp->onSubmitted());
    // An action that succeeds is taken out of the selection, leaving the failed ones for another
    // try. An empty selection thus means that the SMS, the print and the handover all went
    // through.
    EXPECT_TRUE(followUp->state().selectedActionTypes.isEmpty()) << "every action succeeded";

    // The backend's books: both lines in the warehouse, still listed on the helmet line as handled.
    const auto kept = h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order);
    ASSERT_TRUE(kept.has_value());
    for (const auto& line : kept->items)
        EXPECT_EQ(line.reservationType, api::SalesReservationTypeENUM::warehouse);
    // The cubit was given the order as it stood before the handover, so finding the lines as
    // warehouse reservations here shows that its state was brought up to date after the submit.
    const PurchaseOrder after = *followUp->state().purchaseOrder.data;
    int handled = 0;
    // Each comparison adds 1 when it holds and 0 otherwise. Matching on the order's uid leaves out
    // other customers' reservations.
    for (const auto& line : after.items)
        for (const auto& r : line.reservations)
            handled += r.orderUid == order && r.reservationType == SalesReservationTypeENUM::warehouse;
    EXPECT_EQ(handled, 2);
    // One SMS of the arrival template, one pickup print of both lines.
    const QList<api::Json> sms = notifications("SMS_ORDER_ARRIVED_AT_STORE");
    ASSERT_EQ(sms.size(), 1);
    EXPECT_EQ(sms[0].at("recipient"), "+4791110003");
    EXPECT_EQ(sms[0].at("orderUid"), order.toStdString());
    standin::Table& prints = h.standin().store().table(QStringLiteral("orderPrints"));
    ASSERT_EQ(prints.size(), printsBefore + 1);
    // Print keys are numbered from 1, so the newest print's number equals the size of the table:
    // with one print before, the new key is "order-print-2".
    const api::Json print = *prints.find(QStringLiteral("order-print-%1").arg(prints.size()));
    EXPECT_EQ(print.at("orderUid"), order.toStdString());
    EXPECT_EQ(print.at("request").at("type"), "PICKUP");
    // JSON arrays compare element by element, so this requires both lines in one print, in the
    // order's own sequence.
    EXPECT_EQ(print.at("request").at("orderItemUids"),
              (api::Json::array({order.toStdString() + "-1", order.toStdString() + "-2"})));
    followUp->close();
}

TEST_F(ReceivingFollowUpEndToEnd, TheReceiptGoesToTheSupplierByEmailWithItsPdf)
{
    const Receivement received = takeIn(ReceivementModeENUM::receive, 200, std::nullopt);
    const auto cubit = std::make_shared<SendReceivementToEmailCubit>(received, ReceivementRepository(h.api().coreApi),
                                                                     QStringLiteral("store-demo-1"),
                                                                     QStringLiteral("ordre@leverandor.example"));
    SendReceivementToEmailCubit& mail = *cubit;
    // The form is handed over as a whole, starting with recipient, subject and text. The false
    // written here does not leave out the PDF: the stored mail is expected to have includePDF
    // true.
    mail.onFormDataChanged({QStringLiteral("ordre@leverandor.example"),
                            QStringLiteral("Mottak av 40101"),
                            QStringLiteral("Vedlagt mottaket."),
                            {},
                            false,
                            {}});
    runTask(mail.onSendReceivementToEmail());
    ASSERT_TRUE(mail.state().sendEmailState.isComplete())
        << mail.state().sendEmailState.error.value_or("").toStdString();
    // This reference is used only until the second send; the last check looks the table up again.
    const auto& mails = h.standin().store().table(QStringLiteral("receivementEmails")).rows();
    // Asserted, not merely expected, because front() on an empty table would be undefined.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails.front().second.at("receivementUid"), received.receivementUid.toStdString());
    EXPECT_EQ(mails.front().second.at("recipients"), api::Json::array({"ordre@leverandor.example"}));
    EXPECT_EQ(mails.front().second.at("subject"), "Mottak av 40101");
    EXPECT_EQ(mails.front().second.at("includePDF"), true);

    // A wrong address is the supplier's refusal on the dialog, and nothing more is kept.
    mail.onFormDataChanged({QStringLiteral("ordre"), QStringLiteral("S"), QStringLiteral("B"), {}, false, {}});
    // The same cubit is used again, so its state has to go from complete to error. The one mail
    // still counted below is the first.
    runTask(mail.onSendReceivementToEmail());
    EXPECT_TRUE(mail.state().sendEmailState.isError());
    EXPECT_EQ(h.standin().store().table(QStringLiteral("receivementEmails")).size(), 1);
}

} // namespace receiving_followup_e2e
