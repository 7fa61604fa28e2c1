#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/models/tenant_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_external_cases_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_dialog.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/service_shipment_external_cases_view.h"
#include "service/shipments/service_shipments_page.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_shipments_journey_e2e {

// Maps a character of a case number to its Qt key by offset, since the digit and letter keys are
// numbered in sequence: '7' gives Key_0 + 7, and 'S' is lowered to 's', 18 after 'a', which gives
// Key_S. Letters must be within a to z for the offset to hold. Characters other than letters,
// digits and the hyphen give Key_unknown.
Qt::Key journeyKey(QChar c)
{
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    if (c.isLetter())
        return Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
    return c == u'-' ? Qt::Key_Minus : Qt::Key_unknown;
}

// A box sent from the page, received at the other end, and cases received back from a workshop,
// all by keys and clicks against the stand-in.
class ServiceShipmentsJourneyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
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
        const auto api = h.api().coreApi;
        // The act dialog gets its repositories from these global factories. They capture a copy of
        // the api handle and not the fixture, and TearDown empties them so that nothing from this
        // harness is left for the next test.
        openerSet<ServiceShipmentActRepositories>().service = [api] { return ServiceRepository(api); };
        openerSet<ServiceShipmentActRepositories>().templates = [api] { return TemplateRepository(api); };
        // A layout built with a widget as parent installs itself there; open() reaches it through
        // window.layout().
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        // The window would delete the page as its child, but not before TearDown is over. Deleting
        // it here lets it go while the banner, the repositories and the user manager are still in
        // place. A null page is fine for delete.
        delete page;
        test::pumpEvents(20);
        GlobalBanner::reset();
        openerSet<ServiceShipmentActRepositories>() = {};
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceRepository repository() { return ServiceRepository(h.api().coreApi); }
    void open(const TallyraUser& user, ServiceShipmentsViewENUM view, std::optional<QString> boxUid)
    {
        // The old page goes before the user changes, so it doesn't live on under another user. Box
        // and view pointers taken from it are invalid after this call and must be fetched again
        // from the new page.
        delete page;
        test::pumpEvents(10);
        // The user is set before the page is built, so that the user manager and the page's own
        // argument name the same store.
        users.setUser(user);
        page = new ServiceShipmentsPage(
            {repository(), user, ticks},
            std::make_shared<ServiceShipmentsOpenRequest>(ServiceShipmentsOpenRequest{view, std::move(boxUid)}));
        window.layout()->addWidget(page);
        page->show();
        test::pumpEvents(50);
    }
    ServiceShipmentBoxView* loadedBox()
    {
        ServiceShipmentBoxView* box = page->boxView();
        // GoogleTest's fatal assertions need a void function, so this helper records a plain
        // failure and returns null. Callers assert on the pointer before they use it.
        EXPECT_NE(box, nullptr);
        if (!box)
            return nullptr;
        // Waits for the cubit's read and not just for the view, because the buttons and rows
        // depend on the loaded shipment.
        EXPECT_TRUE(test::pumpUntil([&] { return box->cubit()->state().shipment.isComplete(); }, 15000));
        test::pumpEvents(50);
        return box;
    }
    // Imitates a hand scanner: one key press and release per character with timestamps 15 ms
    // apart, then Return 25 ms after the last character. For "SO-2001" that is 7 times 15, or 105
    // ms, with the Return at 130 ms. The times are passed in explicitly, so the speed of the test
    // machine doesn't change the rhythm.
    void burst(const QString& text)
    {
        for (const QChar c : text) {
            // The counter is a member and only grows, so a later burst always carries later
            // timestamps than the one before it.
            m_time += 15;
            test::keyDown(journeyKey(c), {}, m_time, false, QString(c));
            test::keyUp(journeyKey(c), {}, m_time);
        }
        m_time += 25;
        test::keyDown(Qt::Key_Return, {}, m_time);
        test::keyUp(Qt::Key_Return, {}, m_time);
        test::pumpEvents(5);
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        test::pumpEvents(10);
    }
    // The act dialog, once its reads are in; Ctrl+Enter, then it closes.
    void confirmAct(const char* shot)
    {
        ServiceShipmentActDialog* dialog = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // Looked up anew on each poll, since the dialog appears some time after the click.
                // Ctrl+Enter is sent only when the panes are visible and the submit button is
                // enabled; sent earlier, it would come before the reads are in.
                dialog = window.findChild<ServiceShipmentActDialog*>();
                return dialog && dialog->panes()->isVisible() && dialog->submitButton()->isEnabled();
            },
            15000));
        test::pumpEvents(30);
        test::screenshot(&window, shot);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Waits until the dialog is no longer a child of the window, not merely hidden. A later
        // confirmAct can then not pick up the dialog of the previous act.
        ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceShipmentActDialog*>() == nullptr; }, 15000));
        test::pumpEvents(30);
    }
    standin::Json row(const char* table, const QString& uid)
    {
        // Gives a copy of the row as it is now, or a null Json for an unknown uid. After an action
        // the row has to be read again.
        const standin::Json* found = h.standin().store().table(QString::fromLatin1(table)).find(uid);
        return found ? *found : standin::Json();
    }
    standin::Json itemOf(const standin::Json& box, const char* serviceOrderUid)
    {
        // A box without items is treated as an empty list. The result is a copy of the first item
        // with that order uid, or a null Json when the case isn't in the box.
        for (const auto& item : box.value("items", standin::Json::array()))
            if (item.value("serviceOrderUid", std::string()) == serviceOrderUid)
                return item;
        return standin::Json();
    }
    ServiceShipment packedBox(const char* uid, std::optional<QString> store, std::optional<QString> workshop,
                              QList<QString> cases)
    {
        // Prepares a box by direct repository calls, so the journeys start at the sending step.
        // The callers give either a store or a workshop as receiver and leave the other empty. The
        // box must exist before cases can be added, and the answer to the second call is what is
        // returned.
        test::runTask(repository().createServiceShipment(uid, store, workshop, QString(""), std::nullopt, kari.storeUid,
                                                         kari.tenantUid));
        return test::runTask(repository().addServiceShipmentItems(cases, uid, kari.storeUid, kari.tenantUid));
    }
    // The sender sends the packed box from its view.
    void sendFromTheBox(const ServiceShipment& packed, const char* shot)
    {
        open(kari, ServiceShipmentsViewENUM::notSent, packed.serviceShipmentUid);
        ServiceShipmentBoxView* box = loadedBox();
        ASSERT_NE(box, nullptr);
        // The button may be absent, so the pointer is tested before its state.
        ASSERT_TRUE(box->sendButton() && box->sendButton()->isEnabled());
        click(box->sendButton());
        confirmAct(shot);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    TallyraUser kari;
    // Declared before the window, so it is destroyed after it.
    test::ScopedScanDetector detector;
    // Shared with every page that open() builds, so ticks belong to the fixture and not to one
    // page. The test also reads them here directly.
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    QWidget window;
    ServiceShipmentsPage* page = nullptr;
    quint64 m_time = 900000;
};

} // namespace service_shipments_journey_e2e

using namespace service_shipments_journey_e2e;

TEST_F(ServiceShipmentsJourneyEndToEnd, ABoxSentFromItsViewIsReceivedAtBryggenForTheTwoCasesTickedByScan)
{
    const ServiceShipment packed = packedBox("3f0b6a2e-1c44-4d7e-9a55-6e2b1d0c7a01", QString("store-demo-2"),
                                             std::nullopt, {"so-demo-1", "so-demo-2", "so-demo-3"});
    sendFromTheBox(packed, "service_shipments_journey_send");
    const standin::Json sent = row("serviceShipments", packed.serviceShipmentUid);
    EXPECT_EQ(sent.value("status", std::string()), "IN_TRANSIT");
    EXPECT_FALSE(sent.value("sentAt", standin::Json()).is_null());
    // The uids so-demo-1, so-demo-2 and so-demo-3 belong to the numbers SO-2001, SO-2002 and
    // SO-2003 that are scanned further down. Sending moves each case's own state along with the
    // box.
    for (const char* uid : {"so-demo-1", "so-demo-2", "so-demo-3"})
        EXPECT_EQ(row("serviceOrders", uid).value("serviceState", std::string()), "IN_TRANSIT") << uid;

    // At Bryggen, where Kari works in the workshop too: the incoming box, two cases ticked by scan.
    standin::StandinUser* kariThere = h.standin().store().userByCode("1001");
    ASSERT_TRUE(kariThere);
    for (auto& access : kariThere->stores)
        if (access.storeUid == "store-demo-2")
            access.permissions.append("SERVICE_ORDER");
    // A copy that differs only in its store; kari stays the sender.
    TallyraUser bryggen = kari;
    bryggen.storeUid = "store-demo-2";
    open(bryggen, ServiceShipmentsViewENUM::incoming, packed.serviceShipmentUid);
    ServiceShipmentBoxView* box = loadedBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->receiveButton());
    // The focus is put on a button, so the scanned characters are not simply typed into a text
    // field.
    box->scanBar()->findButton()->setFocus();
    test::pumpEvents(5);
    burst("SO-2001");
    burst("SO-2003");
    ASSERT_TRUE(test::pumpUntil(
        [&] { return ticks->state().ticksFor(packed.serviceShipmentUid, "store-demo-2").size() == 2; }, 10000));
    test::pumpEvents(30);
    test::screenshot(&window, "service_shipments_journey_receiving_ticked");
    ASSERT_TRUE(box->receiveButton()->isEnabled());
    click(box->receiveButton());
    confirmAct("service_shipments_journey_receive");

    const standin::Json received = row("serviceShipments", packed.serviceShipmentUid);
    EXPECT_EQ(received.value("status", std::string()), "IN_TRANSIT") << "one case is still in the box";
    for (const char* uid : {"so-demo-1", "so-demo-3"}) {
        EXPECT_FALSE(itemOf(received, uid).value("receivedAt", standin::Json()).is_null()) << uid;
        // Receiving also moves the case itself to the receiving store, in addition to the time
        // written on the box's item.
        EXPECT_EQ(row("serviceOrders", uid).value("locationStoreUid", std::string()), "store-demo-2") << uid;
    }
    // The default is a null Json, so a missing receivedAt and one stored as null both count as not
    // received.
    EXPECT_TRUE(itemOf(received, "so-demo-2").value("receivedAt", standin::Json()).is_null());
    EXPECT_EQ(row("serviceOrders", "so-demo-2").value("serviceState", std::string()), "IN_TRANSIT");
}

TEST_F(ServiceShipmentsJourneyEndToEnd, ACaseAtAnExternalWorkshopIsTickedNotedAndReceivedBack)
{
    const ServiceShipment packed = packedBox("3f0b6a2e-1c44-4d7e-9a55-6e2b1d0c7a02", std::nullopt,
                                             QString("service-workshop-fiks"), {"so-demo-3"});
    sendFromTheBox(packed, "service_shipments_journey_send_workshop");
    ASSERT_EQ(row("serviceShipments", packed.serviceShipmentUid).value("status", std::string()), "IN_TRANSIT");

    // Opened without a box uid: this view lists cases across boxes.
    open(kari, ServiceShipmentsViewENUM::atExternalWorkshops, std::nullopt);
    ServiceShipmentExternalCasesView* view = page->externalCasesView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return view->rowOf("so-demo-3") != nullptr; }, 15000));
    test::pumpEvents(50);
    // Away from the scan field, on the case's row.
    view->rowOf("so-demo-3")->setFocus();
    test::pumpEvents(5);
    burst("SO-2003");
    ASSERT_TRUE(test::pumpUntil([&] { return page->externalCases()->ticks().contains("so-demo-3"); }, 10000));
    test::pumpEvents(30);

    // The note: opened from the ticked row, typed, Enter back to the scan field.
    auto* noteOpen = view->findChild<GlobalButton*>("ServiceShipmentExternalCaseNoteOpen-so-demo-3");
    ASSERT_NE(noteOpen, nullptr);
    // The note field is looked up after this click and polled for, as it has to exist and hold the
    // focus before any text is sent.
    click(noteOpen);
    GlobalTextFieldWidget* note = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            note = view->findChild<GlobalTextFieldWidget*>("ServiceShipmentExternalCaseNote-so-demo-3");
            return note && note->editor()->hasFocus();
        },
        5000));
    // Typed into whichever widget has the focus, which the poll above has just made sure is the
    // note's editor.
    QTest::keyClicks(QApplication::focusWidget(), "Chain replaced");
    test::tap(Qt::Key_Return);
    test::pumpEvents(30);
    EXPECT_TRUE(view->scanBar()->field()->editor()->hasFocus()) << "Enter in the note goes back to the scan field";
    auto* line = view->findChild<QWidget*>("ServiceShipmentExternalCaseNoteLine-so-demo-3");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    test::screenshot(&window, "service_shipments_journey_external_note");

    ASSERT_TRUE(view->receiveButton() && view->receiveButton()->isEnabled());
    click(view->receiveButton());
    confirmAct("service_shipments_journey_receive_external");

    const standin::Json back = row("serviceShipments", packed.serviceShipmentUid);
    // The box held this one case, so receiving it completes the box. In the journey to Bryggen one
    // of three cases stayed behind and the box remained IN_TRANSIT.
    EXPECT_EQ(back.value("status", std::string()), "RECEIVED");
    EXPECT_FALSE(itemOf(back, "so-demo-3").value("receivedAt", standin::Json()).is_null());
    // The case comes back to the store that sent it, not to a store named as the box's receiver.
    EXPECT_EQ(row("serviceOrders", "so-demo-3").value("locationStoreUid", std::string()), "store-demo-1");
    int notes = 0;
    // The four comparisons are joined first and the resulting bool is added, so an event counts 1
    // when all of them match and 0 otherwise. Counting instead of searching also catches a note
    // that is saved twice.
    for (const auto& [uid, event] : h.standin().store().table("serviceEvents").rows())
        notes += event.value("serviceOrderUid", std::string()) == "so-demo-3"
            && event.value("eventType", std::string()) == "NOTE"
            && event.value("visibility", std::string()) == "INTERNAL"
            && event.value("note", std::string()) == "Chain replaced";
    EXPECT_EQ(notes, 1) << "the note is saved as one internal note event";
    ASSERT_TRUE(test::pumpUntil([&] { return view->rowOf("so-demo-3") == nullptr; }, 10000))
        << "the received case leaves the list";
}

TEST_F(ServiceShipmentsJourneyEndToEnd, AScanWhileAnExternalCasesNoteIsTypedKeepsTheNoteAndTicksTheScannedCase)
{
    const ServiceShipment packed = packedBox("3f0b6a2e-1c44-4d7e-9a55-6e2b1d0c7a05", std::nullopt,
                                             QString("service-workshop-fiks"), {"so-demo-2", "so-demo-3"});
    sendFromTheBox(packed, "service_shipments_journey_send_workshop_two");
    open(kari, ServiceShipmentsViewENUM::atExternalWorkshops, std::nullopt);
    ServiceShipmentExternalCasesView* view = page->externalCasesView();
    ASSERT_NE(view, nullptr);
    // Both rows are awaited, since one is ticked now and the other is scanned while the note is
    // open.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return view->rowOf("so-demo-2") != nullptr && view->rowOf("so-demo-3") != nullptr; }, 15000));
    test::pumpEvents(50);
    view->rowOf("so-demo-3")->setFocus();
    test::pumpEvents(5);
    burst("SO-2003");
    ASSERT_TRUE(test::pumpUntil([&] { return page->externalCases()->ticks().contains("so-demo-3"); }, 10000));
    test::pumpEvents(30);
    auto* noteOpen = view->findChild<GlobalButton*>("ServiceShipmentExternalCaseNoteOpen-so-demo-3");
    ASSERT_NE(noteOpen, nullptr);
    click(noteOpen);
    GlobalTextFieldWidget* note = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            note = view->findChild<GlobalTextFieldWidget*>("ServiceShipmentExternalCaseNote-so-demo-3");
            return note && note->editor()->hasFocus();
        },
        5000));
    QTest::keyClicks(QApplication::focusWidget(), "Chain replaced");
    // No Return follows the text here, so the note still has the focus when the next scan begins.
    test::pumpEvents(30);

    // The other case scanned while the note has the focus: the note is as typed, the scan field
    // takes the focus and the scanned case is ticked.
    m_time += 2000;
    burst("SO-2002");
    ASSERT_TRUE(test::pumpUntil([&] { return page->externalCases()->ticks().contains("so-demo-2"); }, 10000));
    test::pumpEvents(30);
    // The text must be exactly what was typed, with none of the characters of SO-2002 left in it,
    // although the scan began with the focus in the note.
    EXPECT_EQ(note->text(), "Chain replaced");
    EXPECT_TRUE(view->scanBar()->field()->editor()->hasFocus());
    EXPECT_TRUE(view->scanBar()->field()->text().isEmpty());
    EXPECT_TRUE(page->externalCases()->ticks().contains("so-demo-3"));
    test::screenshot(&window, "service_shipments_journey_external_scan_in_note");
    // Nothing is written until the cases are received.
    EXPECT_EQ(row("serviceShipments", packed.serviceShipmentUid).value("status", std::string()), "IN_TRANSIT");
}

TEST_F(ServiceShipmentsJourneyEndToEnd, DeletingABoxAndTakingACaseBackAskFirstAndCtrlIOpensTheInbox)
{
    // Several widgets can carry the same object name, among them hidden ones, so all matches are
    // searched and the first visible one is returned. A plain findChild could return one that
    // isn't shown.
    const auto shownButton = [&](const char* name) -> QWidget* {
        for (QWidget* w : window.findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    const auto confirmButton = [&](const char* name) -> QWidget* {
        QWidget* found = nullptr;
        // The poll's result can be ignored because found holds the same answer: it is null if no
        // visible button turned up within the 5 s.
        test::pumpUntil([&] { return (found = shownButton(name)) != nullptr; }, 5000);
        return found;
    };
    const auto noDialog = [&] {
        // The confirm button stands for the whole dialog, also after Cancel. Being hidden is
        // enough to count as closed.
        return test::pumpUntil([&] { return shownButton("confirmDialogConfirm") == nullptr; }, 5000);
    };

    // Deleting: Escape keeps the box, the confirmation deletes it.
    const ServiceShipment doomed =
        packedBox("3f0b6a2e-1c44-4d7e-9a55-6e2b1d0c7a03", QString("store-demo-2"), std::nullopt, {"so-demo-1"});
    open(kari, ServiceShipmentsViewENUM::notSent, doomed.serviceShipmentUid);
    ServiceShipmentBoxView* box = loadedBox();
    ASSERT_NE(box, nullptr);
    auto* remove = box->findChild<GlobalButton*>("ServiceShipmentDelete");
    ASSERT_NE(remove, nullptr);
    click(remove);
    ASSERT_NE(confirmButton("confirmDialogConfirm"), nullptr);
    test::screenshot(&window, "service_shipments_journey_delete_asked");
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(noDialog());
    // Leaves a little time in which a delete request could still arrive, so that the check for the
    // row in the store means something.
    test::pumpEvents(30);
    EXPECT_NE(h.standin().store().table("serviceShipments").find(doomed.serviceShipmentUid), nullptr);
    // The page hasn't been reopened since, so the same button is still valid for the second try.
    click(remove);
    QWidget* yes = confirmButton("confirmDialogConfirm");
    ASSERT_NE(yes, nullptr);
    click(yes);
    EXPECT_TRUE(test::pumpUntil(
        [&] { return h.standin().store().table("serviceShipments").find(doomed.serviceShipmentUid) == nullptr; },
        10000));

    // Taking back a case of a box on its way: Cancel keeps it in, the confirmation takes it out.
    const ServiceShipment packed = packedBox("3f0b6a2e-1c44-4d7e-9a55-6e2b1d0c7a04", QString("store-demo-2"),
                                             std::nullopt, {"so-demo-2", "so-demo-3"});
    // Read before the box is sent, since sending changes the case. The status after the case is
    // taken back is compared with this value.
    const std::string before = row("serviceOrders", "so-demo-2").value("serviceStatusUid", std::string());
    sendFromTheBox(packed, "service_shipments_journey_send_then_take_back");
    // Sending opened a new page and deleted the one that the earlier box pointer came from, so the
    // pointer is replaced before its next use.
    box = page->boxView();
    ASSERT_NE(box, nullptr);
    QWidget* takeBack = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Polled because the button for taking back belongs to a box on its way and appears
            // only when the view shows the shipment as sent.
            takeBack = box->findChild<QWidget*>("ServiceShipmentCaseTakeBack-so-demo-2");
            return takeBack && takeBack->isVisible();
        },
        10000));
    click(takeBack);
    QWidget* no = confirmButton("confirmDialogCancel");
    ASSERT_NE(no, nullptr);
    test::screenshot(&window, "service_shipments_journey_take_back_asked");
    click(no);
    ASSERT_TRUE(noDialog());
    test::pumpEvents(30);
    EXPECT_TRUE(itemOf(row("serviceShipments", packed.serviceShipmentUid), "so-demo-2")
                    .value("takenBackAt", standin::Json())
                    .is_null());
    click(takeBack);
    yes = confirmButton("confirmDialogConfirm");
    ASSERT_NE(yes, nullptr);
    click(yes);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return !itemOf(row("serviceShipments", packed.serviceShipmentUid), "so-demo-2")
                        .value("takenBackAt", standin::Json())
                        .is_null();
        },
        10000));
    EXPECT_EQ(row("serviceOrders", "so-demo-2").value("serviceStatusUid", std::string()), before)
        << "the case has its earlier status again";
    EXPECT_EQ(row("serviceOrders", "so-demo-2").value("locationStoreUid", std::string()), "store-demo-1");
    // The other case of the same box must be left as it was; taking back acts on one item, not on
    // the whole shipment.
    EXPECT_TRUE(itemOf(row("serviceShipments", packed.serviceShipmentUid), "so-demo-3")
                    .value("takenBackAt", standin::Json())
                    .is_null());

    // Ctrl+I over the box: the service inbox, of the signed-in app's context.
    ServiceInboxAppVisibility visibility;
    visibility.isAppVisible = [] { return true; };
    ServiceInboxCountBackend countBackend = ServiceInboxCountBackend::of(repository());
    // Replaced before the backend is moved into the cubit below, after which this local must not
    // be used.
    countBackend.tenantHasServiceExtension = [] { return true; };
    std::shared_ptr<ServiceInboxCountCubit> count = ServiceInboxCountCubit::create(std::move(countBackend), visibility);
    const std::function<std::optional<ServiceInboxContext>()> savedContext =
        openerSet<ServiceInboxOpeners>().context.function();
    // The lambda sits in a global opener set and holds count by value, so the cubit stays alive as
    // long as the opener does. It also uses the fixture through this, which is why it must be
    // taken out before the test ends.
    openerSet<ServiceInboxOpeners>().context = [this, count]() -> std::optional<ServiceInboxContext> {
        return ServiceInboxContext{count, ServiceInboxBackend::of(repository()), kari};
    };
    // Runs however the test body is left, also after a failed assertion. The inbox dialog is
    // closed and its events are pumped before the count cubit is closed, and the previous opener
    // is put back last. The guard is declared after the locals it refers to, so they are still
    // alive when it runs.
    const auto restore = qScopeGuard([&] {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        count->close();
        openerSet<ServiceInboxOpeners>().context = savedContext;
    });
    // The shortcut is pressed with the focus inside the box view, so it has to work from there and
    // not just from an empty page.
    box->scanBar()->findButton()->setFocus();
    test::pumpEvents(5);
    test::tap(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceInboxView*>() != nullptr; }, 10000));
}

TEST_F(ServiceShipmentsJourneyEndToEnd, AHeldBackCaseIsBilledAndSetReadyOnceHoweverOftenItsActionIsPressed)
{
    // SO-2101 owes a line; Storgata's workshop sends it home to Bryggen.
    const ServiceShipment packed =
        packedBox("3f0b6a2e-1c44-4d7e-9a55-6e2b1d0c7a05", QString("store-demo-2"), std::nullopt, {"so-ship-bill-1"});
    sendFromTheBox(packed, "service_shipments_journey_send_owing");
    standin::StandinUser* kariThere = h.standin().store().userByCode("1001");
    ASSERT_TRUE(kariThere);
    for (auto& access : kariThere->stores)
        if (access.storeUid == "store-demo-2")
            access.permissions.append("SERVICE_ORDER");
    TallyraUser bryggen = kari;
    bryggen.storeUid = "store-demo-2";
    // The receiving below goes straight to the repository, before open() would switch the user, so
    // the user manager is moved to Bryggen by hand.
    users.setUser(bryggen);
    ServiceShipmentCustomerMessage none;
    none.mode = ServiceShipmentCustomerMessageModeENUM::none;
    // Received without sales orders: the case waits for its sale.
    test::runTask(repository().receiveServiceShipment(false, none, {"so-ship-bill-1"}, packed.serviceShipmentUid,
                                                      bryggen.storeUid, bryggen.tenantUid));
    // The starting point for the rest: the box is fully received while its case still lacks a
    // sales order.
    ASSERT_EQ(row("serviceShipments", packed.serviceShipmentUid).value("status", std::string()), "RECEIVED");

    open(bryggen, ServiceShipmentsViewENUM::incoming, packed.serviceShipmentUid);
    ServiceShipmentBoxView* box = loadedBox();
    ASSERT_NE(box, nullptr);
    QWidget* sale = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            sale = box->findChild<QWidget*>("ServiceShipmentCaseSaleReady-so-ship-bill-1");
            // Being enabled matters as well, since a click on a disabled button would do nothing
            // and the poll for the new status would time out.
            return sale && sale->isVisible() && sale->isEnabled();
        },
        15000));
    const auto salesOrders = [&] {
        int n = 0;
        for (const auto& r : h.standin().received())
            n += r.operationId == QLatin1String("createSalesOrderForServiceOrder");
        return n;
    };
    // Pressed twice before the first has answered: the second is ignored.
    const QPoint centre = sale->rect().center();
    QTest::mouseClick(sale, Qt::LeftButton, {}, centre);
    // Fetched again by name for the same reason, with no pumping in between, so the first sale is
    // still under way. If the button is gone by now, there is nothing to press a second time.
    if (QPointer<QWidget> again = box->findChild<QWidget*>("ServiceShipmentCaseSaleReady-so-ship-bill-1"))
        QTest::mouseClick(again, Qt::LeftButton, {}, centre);
    // saleUid names the case whose sale is running. It is set as soon as the button is pressed and
    // cleared when the work is over, which is what the second poll below waits for.
    EXPECT_EQ(box->saleUid(), std::optional<QString>("so-ship-bill-1"));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return row("serviceOrders", "so-ship-bill-1").value("serviceStatusUid", std::string())
                == "service-status-ready";
        },
        15000));
    ASSERT_TRUE(test::pumpUntil([&] { return !box->saleUid().has_value(); }, 10000));
    test::pumpEvents(50);
    // Counted after saleUid is cleared and the events are pumped, so a second request started by
    // the other press would have had time to arrive.
    EXPECT_EQ(salesOrders(), 1) << "one sales order for one press";
    // The order's uid is written on the case's line as well. A missing key falls back to an empty
    // string and fails the check like an empty value.
    EXPECT_FALSE(
        row("serviceOrders", "so-ship-bill-1").at("items").at(0).value("salesOrderUid", std::string()).empty());
    test::screenshot(&window, "service_shipments_journey_sale_done");
}
