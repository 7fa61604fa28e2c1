#include <gtest/gtest.h>

#include <QTest>

#include <nlohmann/json.hpp>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "data/user/user_manager.h"
#include "service/service_order_case/ui_functions/on_create_sale_and_set_service_order_status.h"
#include "service/shipments/cubit/service_shipment_act_cubit.h"
#include "service/shipments/cubit/service_shipment_external_cases_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/dialogs/service_shipment_receive_result_dialog.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace service_shipment_acts_e2e_tests {

class ServiceShipmentActsEndToEnd : public ::testing::Test {
protected:
    ServiceShipmentActsEndToEnd() = default;
    // Lets a derived fixture choose the client options, which must be known when `h` is
    // constructed and so cannot wait for SetUp.
    explicit ServiceShipmentActsEndToEnd(ClientHarness::Options options) : h(options) {}
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        // The signed-in user carries its own tenant user uid besides the login codes, matching the
        // demo tenant's "user-demo-1".
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        window.resize(900, 600);
        window.show();
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The cubits are closed while the notifier and the user manager are still registered,
        // since both are unregistered at the end of this method.
        for (auto& c : acts)
            c->close();
        // Set by just one of the tests, so it is null in the others.
        if (external)
            external->close();
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Makes a new repository over the harness's one API client on each call, so callers can keep
    // or pass it by value.
    ServiceRepository repository() { return ServiceRepository(h.api().coreApi); }
    // Returns a copy, so a row fetched before a write does not show its effect and must be fetched
    // again. An unknown uid gives a null value, and calling `value()` on that throws, which fails
    // the test.
    standin::Json row(const char* table, const QString& uid)
    {
        const standin::Json* found = h.standin().store().table(QString::fromLatin1(table)).find(uid);
        return found ? *found : standin::Json();
    }
    // Counts the messages of one type for one case. Tests compare the number before and after an
    // act, so messages already in the seed do not matter.
    int messagesOf(const char* serviceOrderUid, const char* type)
    {
        int n = 0;
        for (const auto& [uid, r] : h.standin().store().table("notifications").rows()) {
            // Some rows wrap the message in a "notification" object and others are the message
            // itself, so the fields are read from whichever level holds them.
            const standin::Json& m = r.contains("notification") ? r.at("notification") : r;
            n += m.value("serviceOrderUid", std::string()) == serviceOrderUid
                && m.value("messageType", std::string()) == type;
        }
        return n;
    }
    // Creates an empty box under the caller's uid and then adds the cases, in that order because
    // the second request names the box. The shipment returned comes from the second request.
    // Callers give either a store or a workshop as the destination and leave the other empty.
    ServiceShipment boxWith(const char* uid, std::optional<QString> store, std::optional<QString> workshop,
                            QList<QString> cases)
    {
        runTask(repository().createServiceShipment(uid, store, workshop, QString(""), std::nullopt, kari.storeUid,
                                                   kari.tenantUid));
        return runTask(repository().addServiceShipmentItems(cases, uid, kari.storeUid, kari.tenantUid));
    }
    // Builds a cubit ready to submit: it has run `onInit`, and its reads are expected to be
    // complete. `boxes` pairs each shipment with the uids of the cases concerned, and `notes` maps
    // a case uid to its text.
    std::shared_ptr<ServiceShipmentActCubit> act(TallyraUser user, ServiceShipmentActENUM kind,
                                                 QList<ServiceShipmentActBox> boxes, QMap<QString, QString> notes = {})
    {
        ServiceShipmentActSetup setup;
        setup.act = kind;
        setup.boxes = std::move(boxes);
        setup.notes = std::move(notes);
        // Worked out from the moved-to members, since the parameters are empty or unspecified by
        // now. One box without notes gives false; two boxes, or one box with a note, give true.
        setup.isAcrossBoxes = setup.boxes.size() > 1 || !setup.notes.isEmpty();
        setup.userLanguage = "nb";
        setup.tenantLanguage = "nb";
        auto cubit = ServiceShipmentActCubit::create(user, repository(), TemplateRepository(h.api().coreApi), setup);
        // Kept by the fixture so that TearDown closes it even when an assertion ends the test
        // early.
        acts.append(cubit);
        runTask(cubit->onInit());
        EXPECT_TRUE(cubit->state().reads.isComplete()) << cubit->state().reads.error.value_or("").toStdString();
        return cubit;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    // Declared above the cubits, so they are destroyed before the clients they send through.
    ClientHarness h;
    TallyraUser kari;
    QWidget window;
    QList<std::shared_ptr<ServiceShipmentActCubit>> acts;
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    std::shared_ptr<ServiceShipmentExternalCasesCubit> external;
};

TEST_F(ServiceShipmentActsEndToEnd, ABoxSentWithItsRuleMessagesIsReceivedAtTheOtherStoreAndTheHeldBackCaseBilled)
{
    const ServiceShipment box =
        boxWith("7c1d9a52-3e44-4f0b-9a61-2b8f3c0d4e55", QString("store-demo-2"), std::nullopt, {"so-ship-bill-1"});
    const int smsBefore = messagesOf("so-ship-bill-1", "SMS");
    // The sends here pass no case uids with the box, whereas the receives name the cases to take
    // in.
    auto sending = act(kari, ServiceShipmentActENUM::send, {ServiceShipmentActBox{box, {}}});
    EXPECT_EQ(sending->otherName(), "Bryggen");
    runTask(sending->onSubmitted());
    ASSERT_TRUE(sending->state().write.isComplete()) << sending->state().write.error.value_or("").toStdString();
    // The stored shipment is read as well as the cubit's state, so a completed write that changed
    // nothing would be caught.
    EXPECT_EQ(row("serviceShipments", box.serviceShipmentUid).value("status", std::string()), "IN_TRANSIT");
    EXPECT_FALSE(row("serviceShipments", box.serviceShipmentUid).value("sentBy", std::string()).empty());
    // Bryggen is its home: the way home has its own status.
    EXPECT_EQ(row("serviceOrders", "so-ship-bill-1").value("serviceStatusUid", std::string()),
              "service-status-to-store");
    EXPECT_EQ(messagesOf("so-ship-bill-1", "SMS"), smsBefore + 1) << "one SMS per case with a rule";

    // Bryggen receives it without sales orders: the owing case is held back.
    // Kari works in Bryggen's workshop too.
    standin::StandinUser* kariThere = h.standin().store().userByCode("1001");
    ASSERT_TRUE(kariThere);
    for (auto& access : kariThere->stores)
        if (access.storeUid == "store-demo-2")
            access.permissions.append("SERVICE_ORDER");
    // Same person and login; changing the store uid is what moves the act to the receiving side.
    TallyraUser bryggen = kari;
    bryggen.storeUid = "store-demo-2";
    // The send's result is used rather than `box`, which still describes the shipment before it
    // was sent.
    const ServiceShipment sent = *sending->state().write.result->shipment;
    auto receiving = act(bryggen, ServiceShipmentActENUM::receive, {ServiceShipmentActBox{sent, {"so-ship-bill-1"}}});
    EXPECT_TRUE(receiving->offersCreateSales());
    // Turning sales off is what creates the held-back case: it still owes money, so it is reported
    // with `saleNotRequested` instead of being made ready.
    receiving->onCreateSalesChanged(false);
    runTask(receiving->onSubmitted());
    ASSERT_TRUE(receiving->state().write.isComplete()) << receiving->state().write.error.value_or("").toStdString();
    const ServiceShipmentActOutcome outcome = *receiving->state().write.result;
    ASSERT_TRUE(outcome.receiveOutcome);
    ASSERT_EQ(outcome.receiveOutcome->notReady.size(), 1);
    EXPECT_EQ(outcome.receiveOutcome->notReady[0].reason, ServiceShipmentReceiveNotReadyReasonENUM::saleNotRequested);
    // The status is handed over even though no case received it, because the result dialog needs
    // it to finish the case later.
    EXPECT_EQ(outcome.readyStatusUid, QString("service-status-ready"));
    // The box and its cases are judged separately: the box counts as received while the case
    // inside keeps its old status.
    EXPECT_EQ(row("serviceShipments", box.serviceShipmentUid).value("status", std::string()), "RECEIVED");
    EXPECT_EQ(row("serviceOrders", "so-ship-bill-1").value("serviceStatusUid", std::string()),
              "service-status-to-store")
        << "a held-back case gets no status";

    // From the result: the sales order first, then ready for pickup.
    ServiceRepository service = repository();
    // The callback runs later from the event loop, and a QPointer turns null if the window is gone
    // by then.
    QPointer<QWidget> context(&window);
    // Lives on the stack with `window` as parent. It is destroyed when the test body ends, which
    // removes it from the window before the window itself goes.
    ServiceShipmentReceiveResultDialog result(
        *outcome.receiveOutcome, outcome.readyStatusProblem, outcome.readyStatusUid,
        [context, service](QString uid, QString status) -> QCoro::Task<bool> {
            auto setting = onCreateSaleAndSetServiceOrderStatus(context.data(), service, uid, status);
            co_return co_await std::move(setting);
        },
        &window);
    result.show();
    auto* sale = result.findChild<GlobalButton*>("ServiceShipmentReceiveResultCreateSale");
    ASSERT_TRUE(sale);
    QTest::mouseClick(sale, Qt::LeftButton, {}, sale->rect().center());
    // The click merely starts the asynchronous sale and status change, so the test waits until the
    // dialog lists the case as done.
    ASSERT_TRUE(test::pumpUntil([&] { return result.done().contains("so-ship-bill-1"); }, 10000));
    // Fetched after the wait, because `row` gives a copy of the moment.
    const standin::Json billed = row("serviceOrders", "so-ship-bill-1");
    EXPECT_EQ(billed.value("serviceStatusUid", std::string()), "service-status-ready");
    // The fallback is an empty string, so a line without a sales order uid fails just like one
    // with an empty uid.
    EXPECT_FALSE(billed.at("items").at(0).value("salesOrderUid", std::string()).empty()) << "the line is on a sale";
}

TEST_F(ServiceShipmentActsEndToEnd, TwoWorkshopBoxesWhoseFirstDropsTheConnectionAreReceivedBoxByBox)
{
    // A second case of Storgata's own, beside SO-2003.
    standin::Json other = row("serviceOrders", "so-demo-3");
    // The copy needs its own uid and its own number: the uid is its key in the store, and the
    // number is what gets scanned below.
    other["serviceOrderUid"] = "so-ext-2";
    other["serviceNumber"] = "SO-2102";
    h.standin().store().table("serviceOrders").put("so-ext-2", other);
    const ServiceShipment first =
        boxWith("1a2b3c4d-0000-4000-8000-00000000a001", std::nullopt, QString("service-workshop-fiks"), {"so-demo-3"});
    const ServiceShipment second =
        boxWith("1a2b3c4d-0000-4000-8000-00000000a002", std::nullopt, QString("service-workshop-fiks"), {"so-ext-2"});
    // Both boxes must be on their way before the external cases are read, or there would be
    // nothing to tick.
    for (const ServiceShipment& box : {first, second}) {
        auto sending = act(kari, ServiceShipmentActENUM::send, {ServiceShipmentActBox{box, {}}});
        // No customer message is chosen, which keeps messaging out of a test about receiving.
        sending->onModeChosen(ServiceShipmentCustomerMessageModeENUM::none);
        runTask(sending->onSubmitted());
        ASSERT_TRUE(sending->state().write.isComplete()) << sending->state().write.error.value_or("").toStdString();
    }
    external = ServiceShipmentExternalCasesCubit::create(kari, repository(), ticks);
    runTask(external->onRead());
    ASSERT_TRUE(external->state().cases.isComplete());
    // Scanned in lower case on purpose: "so-2003" has to tick the case numbered SO-2003, just as
    // the exact "SO-2102" ticks its own.
    external->onTickScanned("so-2003");
    external->onTickScanned("SO-2102");
    ASSERT_EQ(external->ticks().size(), 2);
    // Notes are stored under a case's trip key and not its uid, so the cases that were read are
    // walked to find the right key.
    for (const auto& c : *external->state().cases.data) {
        if (c.item.serviceOrderUid == "so-demo-3")
            external->onNoteChanged(c.tripKey(), "Board replaced");
        if (c.item.serviceOrderUid == "so-ext-2")
            external->onNoteChanged(c.tripKey(), "  Screen swapped ");
    }
    // The ticked cases are grouped by shipment. One case was ticked in each of the two boxes, so
    // this gives two entries.
    const QList<ServiceShipmentActBox> boxes = external->receiveBoxes();
    ASSERT_EQ(boxes.size(), 2);

    standin::RouteFault drop;
    // The connection is lost on a receive request. The first box meets the fault and the second
    // goes through, which is how one act gets a mixed outcome.
    drop.kind = standin::RouteFault::Kind::Drop;
    h.standin().faultRoute("receiveServiceShipment", drop);
    auto receiving = act(kari, ServiceShipmentActENUM::receive, boxes, external->tickedNotes());
    runTask(receiving->onSubmitted());
    // A box that failed does not fail the write. The write completes, and the failure is found in
    // the outcome's `notReceived`.
    ASSERT_TRUE(receiving->state().write.isComplete()) << receiving->state().write.error.value_or("").toStdString();
    const ServiceShipmentReceiveOutcome r = *receiving->state().write.result->receiveOutcome;
    ASSERT_EQ(r.notReceived.size(), 1);
    // A lost connection does not tell whether the backend did the work, so the text says "may"
    // instead of claiming that nothing happened.
    EXPECT_EQ(r.notReceived[0].refusal.text, "The cases may already have been received.");
    // Boxes are handled in the given order, so the failed one is `boxes[0]`. Its case is taken
    // from the list because the test does not presume which case comes first.
    EXPECT_EQ(r.notReceived[0].item.serviceOrderUid, boxes[0].serviceOrderUids[0]);
    EXPECT_EQ(r.receivedCount(), 1);
    const QString receivedUid = boxes[1].serviceOrderUids[0];
    bool noteSaved = false;
    // Looks for a single event that fits on case, type and visibility together; separate events
    // matching one condition each would not do.
    for (const auto& [uid, event] : h.standin().store().table("serviceEvents").rows())
        noteSaved = noteSaved
            || (event.value("serviceOrderUid", std::string()) == receivedUid.toStdString()
                && event.value("eventType", std::string()) == "NOTE"
                && event.value("visibility", std::string()) == "INTERNAL");
    EXPECT_TRUE(noteSaved) << "the received case's note is an internal note event";
    EXPECT_EQ(row("serviceShipments", boxes[1].shipment.serviceShipmentUid).value("status", std::string()), "RECEIVED");

    // Feeding the outcome back must drop the received case from the external list, so it cannot be
    // ticked a second time.
    runTask(external->onReceived(r));
    QStringList left;
    for (const auto& c : *external->state().cases.data)
        left << c.item.serviceOrderUid;
    EXPECT_FALSE(left.contains(receivedUid));
}

// The clients give up on a request after a second.
class ServiceShipmentActsShortTimeoutEndToEnd : public ServiceShipmentActsEndToEnd {
protected:
    // Static because it is called for the base constructor's argument, before this object's own
    // part exists.
    static ClientHarness::Options shortTimeout()
    {
        ClientHarness::Options o;
        // Keeps the wait for an answer that never comes down to 1000 ms; the other options stay at
        // their defaults.
        o.requestTimeoutMs = 1000;
        return o;
    }
    ServiceShipmentActsShortTimeoutEndToEnd() : ServiceShipmentActsEndToEnd(shortTimeout()) {}
};

// Separates two writes inside one receive: the box is received, and then the note's request runs
// into the timeout. The case must count as received, with just the note in doubt.
TEST_F(ServiceShipmentActsShortTimeoutEndToEnd, ANoteWriteThatTimesOutLeavesTheCaseReceivedAndTheNoteListedAsUnsure)
{
    const ServiceShipment box =
        boxWith("1a2b3c4d-0000-4000-8000-00000000b001", std::nullopt, QString("service-workshop-fiks"), {"so-demo-3"});
    auto sending = act(kari, ServiceShipmentActENUM::send, {ServiceShipmentActBox{box, {}}});
    sending->onModeChosen(ServiceShipmentCustomerMessageModeENUM::none);
    runTask(sending->onSubmitted());
    ASSERT_TRUE(sending->state().write.isComplete()) << sending->state().write.error.value_or("").toStdString();
    const ServiceShipment sent = *sending->state().write.result->shipment;
    // Counts events with the trimmed text "New chain", so a note stored with its spaces, or stored
    // twice, would not give 1.
    const auto noteEvents = [&] {
        int n = 0;
        for (const auto& [uid, event] : h.standin().store().table("serviceEvents").rows())
            n += event.value("serviceOrderUid", std::string()) == "so-demo-3"
                && event.value("eventType", std::string()) == "NOTE"
                && event.value("note", std::string()) == "New chain";
        return n;
    };

    // The note is booked, but its answer never comes.
    standin::RouteFault silent;
    silent.kind = standin::RouteFault::Kind::Silent;
    // Affects the event route alone, so receiving the box is answered as usual and just the note
    // is left hanging.
    h.standin().faultRoute("createServiceOrderEvent", silent);
    // The note is passed with spaces around it to show that it is trimmed: " New chain " is
    // expected as "New chain" both in the outcome and in the store.
    auto receiving = act(kari, ServiceShipmentActENUM::receive, {ServiceShipmentActBox{sent, {"so-demo-3"}}},
                         {{"so-demo-3", " New chain "}});
    runTask(receiving->onSubmitted());
    ASSERT_TRUE(receiving->state().write.isComplete()) << receiving->state().write.error.value_or("").toStdString();
    const ServiceShipmentReceiveOutcome r = *receiving->state().write.result->receiveOutcome;
    EXPECT_TRUE(r.notReceived.isEmpty()) << "the box itself was received";
    EXPECT_EQ(r.receivedCount(), 1);
    // Asserted before the lookups below, which would otherwise read from an entry that does not
    // exist.
    ASSERT_TRUE(r.notesNotSaved.contains("so-demo-3"));
    EXPECT_EQ(r.notesNotSaved["so-demo-3"].note, "New chain");
    EXPECT_EQ(r.notesNotSaved["so-demo-3"].refusal.text, "The note may already have been saved.");
    // Nothing is left unreceived, yet the unsure note alone must give the outcome something more
    // to tell.
    EXPECT_TRUE(r.hasMoreToSay());
    EXPECT_EQ(row("serviceShipments", sent.serviceShipmentUid).value("status", std::string()), "RECEIVED");
    EXPECT_EQ(noteEvents(), 1) << "the stand-in booked the note it never answered";
}

} // namespace service_shipment_acts_e2e_tests
