#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/tenant_user.h"
#include "data/repository/service_repository.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/dialogs/service_shipment_create_dialog.h"
#include "service/shipments/dialogs/service_shipment_find_case_dialog.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/service_shipment_external_cases_view.h"
#include "service/shipments/service_shipments_page.h"
#include "service/shipments/widgets/service_shipment_cases_widget.h"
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
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_shipments_page_e2e {

// Covers what a service number is made of: digits, letters and '-'. For '4' the digit value 4 is
// added to Key_0 and gives Key_4; 'O' is lowered to 'o', 14 past 'a', and gives Key_O.
Qt::Key pageE2eKey(QChar c)
{
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    if (c.isLetter())
        return Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
    return c == u'-' ? Qt::Key_Minus : Qt::Key_unknown;
}

// Members are destroyed in reverse order of declaration, so the window goes before the ticks, the
// harness, the user manager and the notifier that its widgets may use. Keep the window below them.
class ServiceShipmentsPageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // AppRoot is handed pointers to members of this fixture, which is why TearDown puts null
        // back before those members are gone.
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
        // The window owns this layout. open() adds the page through window.layout(), so it has to
        // be in place first.
        new QVBoxLayout(&window);
        window.resize(1280, 720);
        // A widget reports hasFocus() only while its window is active, and the tests wait on
        // exactly that.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Order matters: open dialogs close while the page they came from still exists, then the
        // page goes, then queued work runs while the user manager and notifier are still
        // registered. Deleting a null page does nothing, so a test that fails before open() also
        // ends well.
        DialogHost::of(&window)->closeAll();
        delete page;
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceRepository repository() { return ServiceRepository(h.api().coreApi); }
    void open(ServiceShipmentsOpenRequestPtr request)
    {
        // The page starts without a parent; adding it to the layout makes the window its parent.
        // The pump lets its first events run before the caller looks at it.
        page = new ServiceShipmentsPage({repository(), kari, ticks}, std::move(request));
        window.layout()->addWidget(page);
        page->show();
        test::pumpEvents(50);
    }
    // A scanner's burst; after moveAfter keys, move() runs (the focus moves, a dialog opens).
    void burst(const QString& text, int moveAfter = -1, const std::function<void()>& move = {})
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // move() runs just before the key at this index. With 3 and "SO-2001", the keys S, O
            // and '-' go to the old focus, and 2001 and the Return come after the move. The
            // default -1 matches no index, and an empty function is skipped because calling one
            // throws.
            if (i == moveAfter && move)
                move();
            m_time += 15;
            test::keyDown(pageE2eKey(c), {}, m_time, false, QString(c));
            test::keyUp(pageE2eKey(c), {}, m_time);
        }
        m_time += 25;
        test::keyDown(Qt::Key_Return, {}, m_time);
        test::keyUp(Qt::Key_Return, {}, m_time);
        test::pumpEvents(5);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    TallyraUser kari;
    test::ScopedScanDetector detector;
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    QWidget window;
    // Null until open() has run. The window is its parent, but TearDown deletes it earlier to
    // control the order.
    ServiceShipmentsPage* page = nullptr;
    // Never reset between bursts, so several bursts in one test keep rising timestamps.
    quint64 m_time = 900000;
};

} // namespace service_shipments_page_e2e

using namespace service_shipments_page_e2e;

TEST_F(ServiceShipmentsPageEndToEnd, CtrlNOpensTheCreateDialogFromTheList)
{
    open(nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return page->list()->state().itemList.isComplete(); }, 15000));
    test::pumpEvents(50);
    ASSERT_NE(page->toolbar(), nullptr);
    // The focus is put on a toolbar button, so the shortcut has to work from outside the list rows
    // too. The dialog is then searched for under the window, not under the page.
    page->toolbar()->createButton()->setFocus();
    test::tap(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceShipmentCreateDialog*>() != nullptr; }, 10000));
}

TEST_F(ServiceShipmentsPageEndToEnd, ThreeBurstsAddTwoCasesAndRefuseOneAndThePackingListOpens)
{
    // The box is made through the repository rather than the dialog, so its uid is known before
    // the page opens and the open request can name it.
    const ServiceShipment created = test::runTask(repository().createServiceShipment(
        "8a1d4c52-77b1-4f0e-9a3d-2c6e5b7f9d10", QString("store-demo-2"), std::nullopt, std::nullopt,
        QString("Handle with care"), kari.storeUid, kari.tenantUid));
    open(std::make_shared<ServiceShipmentsOpenRequest>(
        ServiceShipmentsOpenRequest{ServiceShipmentsViewENUM::notSent, created.serviceShipmentUid}));
    // Checked without waiting: a request with a uid has to give a box view by the time open()
    // returns. Only the shipment's data is polled for.
    ASSERT_NE(page->boxView(), nullptr);
    ServiceShipmentBoxView* box = page->boxView();
    ASSERT_TRUE(test::pumpUntil([&] { return box->cubit()->state().shipment.isComplete(); }, 15000));
    test::pumpEvents(50);
    // Waiting for the box to focus its scan field comes before moving the focus away; otherwise
    // that late focus could undo the move.
    ASSERT_TRUE(test::pumpUntil([&] { return box->scanBar()->field()->editor()->hasFocus(); }, 5000));
    // Away from the field, three bursts: two cases at this store, one that is not.
    box->scanBar()->findButton()->setFocus();
    test::pumpEvents(5);
    // The bursts follow each other without waiting for an answer, so a scan can arrive while an
    // earlier one is still being handled. The wait for pendingScans to reach 0 covers all three.
    burst("SO-2001");
    burst("SO-2004");
    burst("SO-2002");
    ASSERT_TRUE(test::pumpUntil([&] { return box->cubit()->state().pendingScans == 0; }, 15000));
    test::pumpEvents(30);
    const auto stored = h.standin().store().table("serviceShipments").find(created.serviceShipmentUid);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->at("items").size(), 2u);
    // Items keep the order of the scans, and the refused SO-2004 in the middle leaves no gap:
    // SO-2001 is at 0 and SO-2002 at 1.
    EXPECT_EQ(stored->at("items")[0].at("serviceNumber"), "SO-2001");
    EXPECT_EQ(stored->at("items")[1].at("serviceNumber"), "SO-2002");
    ASSERT_EQ(box->cubit()->state().scanRefusals.size(), 1);
    EXPECT_EQ(box->cubit()->state().scanRefusals[0].number, "SO-2004");
    // The flash is on the case added last, named by its case uid and not by the scanned number.
    EXPECT_EQ(box->cases()->flashedUid(), std::optional<QString>("so-demo-2"));
    EXPECT_TRUE(box->sendButton() && box->sendButton()->isEnabled());
    test::screenshot(&window, "service_shipments_page_e2e_packing");

    auto* packing = box->findChild<GlobalButton*>("ServiceShipmentPackingList");
    ASSERT_NE(packing, nullptr);
    QTest::mouseClick(packing, Qt::LeftButton);
    GlobalDialog* viewer = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            viewer = window.findChild<GlobalDialog*>();
            return viewer != nullptr;
        },
        15000));
    test::pumpEvents(50);
    // Opening the viewer must have released the loading overlay; a hold left behind would keep the
    // page covered.
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(page)->holdCount(), 0);
    EXPECT_EQ(viewer->width(), 760);
}

namespace service_shipments_page_e2e {

// Where the focus is in the box when a case is scanned, and what moves in the middle of the burst.
enum class BoxFocus { scanField, findButton, sendButton };
// The change happens between two keys of one burst, so the start and the end of a number meet
// different focus.
enum class BoxMidBurst { nothing, focusToFind, findDialogOpens };

// One row of the table. The name ends up in both the test's name and the screenshot's, so it must
// be unique and hold only letters, digits and underscores. In each row exactly one of added and
// refused is true: a scan is either packed or reported, never lost.
struct BoxScanCase {
    const char* name;
    BoxFocus focus;
    BoxMidBurst midBurst;
    bool added;   // the case went into the box
    bool refused; // told as not used
};

class ServiceShipmentBoxScanCases : public ServiceShipmentsPageEndToEnd,
                                    public ::testing::WithParamInterface<BoxScanCase> {};

TEST_P(ServiceShipmentBoxScanCases, AScanIsOneCaseWholeWhereverTheFocusIsAndNoFieldOrButtonGetsItsKeys)
{
    const BoxScanCase& c = GetParam();
    QStringList refused;
    // Gathers the codes the detector reports as refused. Comparing the whole list later catches a
    // scan dropped without a word as well as one reported twice.
    ScanDetector::instance().setRefusedScanHandler([&refused](const QStringList& codes) { refused << codes; });
    const ServiceShipment created = test::runTask(repository().createServiceShipment(
        "5d7e2a90-1b3c-4e8f-a2d4-7c9b0e1f3a65", QString("store-demo-2"), std::nullopt, std::nullopt,
        QString("Scanned by the table"), kari.storeUid, kari.tenantUid));
    open(std::make_shared<ServiceShipmentsOpenRequest>(
        ServiceShipmentsOpenRequest{ServiceShipmentsViewENUM::notSent, created.serviceShipmentUid}));
    ServiceShipmentBoxView* box = page->boxView();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return box->cubit()->state().shipment.isComplete(); }, 15000));
    ASSERT_TRUE(test::pumpUntil([&] { return box->scanBar()->field()->editor()->hasFocus(); }, 5000));
    test::pumpEvents(20);
    switch (c.focus) {
    case BoxFocus::scanField:
        break;
    case BoxFocus::findButton:
        box->scanBar()->findButton()->setFocus();
        break;
    case BoxFocus::sendButton:
        ASSERT_TRUE(box->sendButton());
        box->sendButton()->setFocus();
        break;
    }
    test::pumpEvents(5);
    // Saved before the burst because its closing Return may arrive while the Send button has the
    // focus; the same status afterwards shows that the shipment was not sent.
    const std::string statusBefore =
        h.standin().store().table("serviceShipments").find(created.serviceShipmentUid)->value("status", std::string());
    std::function<void()> move;
    if (c.midBurst == BoxMidBurst::focusToFind)
        move = [box] { box->scanBar()->findButton()->setFocus(); };
    else if (c.midBurst == BoxMidBurst::findDialogOpens)
        move = [box] { QTest::mouseClick(box->scanBar()->findButton(), Qt::LeftButton); };
    // With no mid-burst change, move is empty and burst() skips it, so the index 3 has no effect
    // in those rows.
    burst("SO-2001", 3, move);
    ASSERT_TRUE(test::pumpUntil([&] { return box->cubit()->state().pendingScans == 0; }, 15000));
    // When the box takes no scan there is nothing pending and the wait above is met at once, so
    // this pump gives the refusal time to show up.
    test::pumpEvents(100);
    const auto stored = h.standin().store().table("serviceShipments").find(created.serviceShipmentUid);
    ASSERT_NE(stored, nullptr);
    if (c.added) {
        ASSERT_EQ(stored->at("items").size(), 1u);
        EXPECT_EQ(stored->at("items")[0].at("serviceNumber"), "SO-2001");
    } else {
        EXPECT_EQ(stored->at("items").size(), 0u);
    }
    EXPECT_EQ(refused, c.refused ? QStringList{QStringLiteral("SO-2001")} : QStringList{});
    EXPECT_EQ(stored->value("status", std::string()), statusBefore) << "nothing pressed Send";
    EXPECT_EQ(box->scanBar()->field()->text(), QString()) << "no fragment in the scan field";
    // Most rows open no dialog and pass this block by. When the dialog is there, its search field
    // must be empty, though it appeared with 2001 still to be typed.
    if (auto* find = window.findChild<ServiceShipmentFindCaseDialog*>()) {
        auto* search = find->findChild<GlobalTextFieldSearchWidget*>(QStringLiteral("ServiceShipmentFindCaseSearch"));
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->lineEdit()->text(), QString()) << "the search did not get the rest of the burst";
    }
    test::screenshot(&window, QStringLiteral("service_shipments_page_e2e_scan_%1").arg(c.name));
}

// The last argument makes readable names: the first row runs as Scans/ServiceShipmentBoxScanCases
// with the suffix inTheScanField instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Scans, ServiceShipmentBoxScanCases,
    ::testing::Values(BoxScanCase{"inTheScanField", BoxFocus::scanField, BoxMidBurst::nothing, true, false},
                      BoxScanCase{"onTheFindButton", BoxFocus::findButton, BoxMidBurst::nothing, true, false},
                      BoxScanCase{"onTheSendButton", BoxFocus::sendButton, BoxMidBurst::nothing, true, false},
                      BoxScanCase{"focusMovedMidBurst", BoxFocus::scanField, BoxMidBurst::focusToFind, true, false},
                      // The find dialog covers the box before the Return: the box takes no scan then.
                      BoxScanCase{"findDialogOpensMidBurst", BoxFocus::scanField, BoxMidBurst::findDialogOpens, false,
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace service_shipments_page_e2e
