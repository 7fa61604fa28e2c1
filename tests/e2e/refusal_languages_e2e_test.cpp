#include <gtest/gtest.h>

#include <functional>

#include "core/diagnostics/exception_message.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_requests.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/service_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/serialnumber/serialnumber_availability.h"
#include "l10n/localization_scope.h"
#include "service/shipments/rules/service_shipment_scan_feedback.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

const QString kRefusalStore = QStringLiteral("store-demo-1");
const QString kRefusalTenant = QStringLiteral("tenant-demo");

// Kari at Storgata's till, the app in the language each case names.
class RefusalLanguagesEndToEnd : public ::testing::Test {
public:
    void SetUp() override
    {
        // Read before a case changes the language, so that TearDown can hand the shared setting
        // back to later tests in the same process.
        languageBefore = LocalizationScope::instance().appLanguageCode();
        // The root gets pointers to members of this fixture, which is why TearDown has to take
        // them out again before those members are destroyed.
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
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
    }
    void TearDown() override
    {
        // An empty saved code is not put back as it is; "en" takes its place.
        LocalizationScope::instance().setAppLanguageCode(languageBefore.isEmpty() ? QStringLiteral("en")
                                                                                  : languageBefore);
        // Undone in the reverse order of SetUp. TearDown runs while the members still exist, so
        // the root is not left pointing at destroyed objects.
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // An order of Storgata with one helmet at 799,00 left to pay.
    Order helmetOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        const Order made = runTask(repositories.orderRepository().createOrder(create, kRefusalStore, kRefusalTenant));
        standin::StandinStore& st = h.standin().store();
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        api::OrderItemResponseSchema line;
        // The same line uid goes into each order made here, and the test later picks these orders
        // out of the table by it.
        line.orderItemUid = QStringLiteral("refusal-line-1");
        line.productUid = QStringLiteral("product-demo-1");
        line.name = QStringLiteral("Sykkelhjelm Pro");
        line.productType = api::ProductTypeENUM::stock;
        // Quantities count hundredths, so 100 is one helmet; 79900 is likewise 799,00.
        line.quantityOrdered = 100;
        line.totalPrice = 79900;
        wire.items.append(line);
        // The totals agree with the line. With 799,00 remaining, the gift card payment of 600,00
        // is below what is owed, so the card's balance is the limit it runs into.
        wire.orderTotals.grandTotal = 79900;
        wire.settlementTotals.remaining = 79900;
        wire.settlementTotals.remainingRounded = 79900;
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return made;
    }
    // The text the client shows for the failure of the call.
    template <class Task>
    QString shownFor(Task task)
    {
        // The task's failure comes out of runTask as an exception. Catching everything and passing
        // on the current exception lets exceptionMessage choose the words from the actual type.
        try {
            runTask(std::move(task));
        } catch (...) {
            return exceptionMessage(std::current_exception());
        }
        // Matches no expected sentence, so a call that unexpectedly succeeds fails its row with a
        // readable reason.
        return QStringLiteral("(the call was not refused)");
    }

    QString languageBefore;
    // Declared ahead of the harness, so the virtual clock exists before the harness is built and
    // outlives it.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from the harness's APIs, so it must stay declared after h: members are initialised in
    // the order of their declaration.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
};

} // namespace

// What the client shows for a refusal: the backend's words in the app's language where the client
// has none of its own for the code, its own words where it knows the code.
TEST_F(RefusalLanguagesEndToEnd, RefusalsShowInTheAppsLanguage)
{
    using Refused = std::function<QString(RefusalLanguagesEndToEnd&)>;
    // A case closed at Storgata scanned into a new box to Bryggen: the scan's line as the box shows it.
    const Refused closedCase = [](RefusalLanguagesEndToEnd& t) {
        // The language is part of the uid, giving refusal-box-sv and refusal-box-de, so the second
        // language does not try to create the first one's box again.
        const QString box = QStringLiteral("refusal-box-") + LocalizationScope::instance().appLanguageCode();
        // Runs outside shownFor: if the box itself cannot be created, the exception leaves the
        // case instead of passing for the refusal under test.
        runTask(t.repositories.serviceRepository().createServiceShipment(
            box, QStringLiteral("store-demo-2"), std::nullopt, QString(), std::nullopt, kRefusalStore, kRefusalTenant));
        // The feedback puts the client's own lead, such as "S-3009 lades inte till.", in front of
        // the backend's sentence, so the expected text covers both parts.
        ServiceShipmentScanFeedback feedback;
        feedback.kind = ServiceShipmentScanFeedbackENUM::notAdded;
        feedback.number = QStringLiteral("S-3009");
        feedback.message = t.shownFor(t.repositories.serviceRepository().addServiceShipmentItems(
            {QStringLiteral("service-case-detail-9")}, box, kRefusalStore, kRefusalTenant));
        return feedback.text();
    };
    const Refused unknownCampaignCode = [](RefusalLanguagesEndToEnd& t) {
        OrderDiscountCreate code;
        code.discountCode = QStringLiteral("KAMPANJE99");
        code.origin = DiscountOriginENUM::campaign;
        // helmetOrder() runs while the arguments are evaluated, before shownFor's try block. The
        // temporary order lives to the end of the whole expression, by which time the task has
        // finished with its uid.
        return t.shownFor(t.repositories.orderRepository().addDiscountToOrder(code, t.helmetOrder().orderUid,
                                                                              kRefusalStore, kRefusalTenant));
    };
    // 600,00 from the card 70001234, which holds 500,00.
    const Refused giftCardWithoutBalance = [](RefusalLanguagesEndToEnd& t) {
        OrderSettlementCreate pay;
        pay.amount = 60000;
        pay.storePaymentMethodUid = QStringLiteral("payment-method-demo-TALLYRAGIFTCARD");
        pay.parameters = QList<SettlementParameterRequest>{{QStringLiteral("REFERENCE"), QStringLiteral("70001234")}};
        return t.shownFor(t.repositories.orderRepository().createOrderSettlement(pay, t.helmetOrder().orderUid,
                                                                                 kRefusalStore, kRefusalTenant));
    };
    // The client knows the code of a serial number missing from the warehouse.
    const Refused serialNotInWarehouse = [](RefusalLanguagesEndToEnd& t) {
        // This check reports a refusal as an optional text and not as an exception, so it bypasses
        // shownFor and needs its own fallback for "no refusal".
        return runTask(serialnumberAvailabilityRefusal(AvailabilityTypeENUM::deliver, QStringLiteral("product-demo-1"),
                                                       QStringLiteral("NO-SUCH-SERIAL"), kRefusalStore,
                                                       t.repositories.warehouseRepository(),
                                                       QStringLiteral("warehouse-demo-1")))
            .value_or(QStringLiteral("(no refusal)"));
    };
    struct Case {
        const char* name;
        Refused refused;
        const char* language;
        const char* shown;
    } const cases[] = {
        {"a closed case", closedCase, "sv", "S-3009 lades inte till. Ärende S-3009 är avslutat"},
        {"a closed case", closedCase, "de", "S-3009 wurde nicht hinzugefügt. Fall S-3009 ist abgeschlossen"},
        {"an unknown campaign code", unknownCampaignCode, "sv", "Okänd kampanjkod KAMPANJE99"},
        {"an unknown campaign code", unknownCampaignCode, "de", "Unbekannter Kampagnencode KAMPANJE99"},
        {"a gift card without balance", giftCardWithoutBalance, "sv", "Presentkortet har inte tillräckligt saldo"},
        {"a gift card without balance", giftCardWithoutBalance, "de",
         "Das Guthaben der Geschenkkarte reicht nicht aus"},
        {"a serial number the client has words for", serialNotInWarehouse, "sv",
         "Serienumret finns inte i det här lagret"},
        {"a serial number the client has words for", serialNotInWarehouse, "de",
         "Die Seriennummer ist in diesem Lager nicht vorhanden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.language);
        // Set before the call, since the closed case reads the language for its box uid and the
        // texts are produced during the call.
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        EXPECT_EQ(c.refused(*this), QString::fromUtf8(c.shown));
    }
    // The refusals booked nothing: no discount, no settlement, no case in a box.
    for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrders).rows()) {
        const auto order = api::OrderResponseSchema::fromJson(row);
        // Leaves out orders that helmetOrder did not make. The empty check has to come first
        // because first() needs an element.
        if (order.items.isEmpty() || order.items.first().orderItemUid != u"refusal-line-1")
            continue;
        EXPECT_TRUE(order.discounts.isEmpty()) << order.orderUid.toStdString();
        EXPECT_TRUE(order.settlements.isEmpty()) << order.orderUid.toStdString();
    }
    const auto card = h.standin().store().table(QStringLiteral("giftcards")).find(QStringLiteral("70001234"));
    ASSERT_TRUE(card);
    // Still 500,00 after two attempts at 600,00, one in each language.
    EXPECT_EQ((*card)["card"].value("balance", qint64(0)), 50000);
}
