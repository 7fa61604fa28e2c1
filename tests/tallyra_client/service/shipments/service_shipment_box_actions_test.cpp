/*
 * Runs the box actions as coroutines against a recording client with scripted answers, and judges
 * them by the requests sent, the dialogs shown and the holds on the loading overlay. A test first
 * calls load(), which creates the cubit that box() hands out; runAction() then starts the action,
 * shown() finds its dialog, and a click lets the action go on until done turns true. An answer has
 * to be scripted, and held if its waiting time matters, before the step that asks for it. The case
 * search also runs on a virtual clock, so its typing delay passes when the test says so.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/dialogs/service_shipment_find_case_dialog.h"
#include "service/shipments/ui_functions/service_shipment_box_actions.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_shipment_box_actions_tests {

// Must agree with the tenant and store set in SetUp and with the "box-1" given to the cubit: it
// keys the scripted answers and also picks the requests that updates() counts.
const QString kBox = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceshipments/box-1");

// Overrides two fields of the packing fixture, so a test knows the stored value its edit is
// compared with. An empty argument is stored as an empty string, not as null.
QByteArray boxWith(const char* tracking, const char* note)
{
    api::Json box = loadWireFixture("service_shipments", "box_packing.json");
    box["trackingNumber"] = tracking;
    box["note"] = note;
    return QByteArray::fromStdString(box.dump());
}

// The packing list travels as JSON with the PDF inside as base64 text, not as raw PDF bytes.
QByteArray packingListAnswer()
{
    QFile f(QString::fromUtf8(fixturesDir()) + QStringLiteral("/pdf/receipt_two_pages.pdf"));
    f.open(QIODevice::ReadOnly);
    const QJsonObject file{{"content", QString::fromLatin1(f.readAll().toBase64())},
                           {"contentType", "application/pdf"},
                           {"filename", "SH-0100.pdf"}};
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

// Members are destroyed in reverse order, so the window and the dialogs in it go while the cubit
// and the client still exist.
class ServiceShipmentBoxActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // A layout constructed with the window as parent installs itself there, and addWidget
        // below makes the page the window's child, so neither is deleted by hand.
        new QVBoxLayout(&window);
        page = new QWidget;
        window.layout()->addWidget(page);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        user.tenantUid = "tenant-1";
        user.storeUid = "store-1";
    }
    // Dialogs close first and get some event loop time to go, then the banner is reset while its
    // window still exists. The cubit is closed last, and is null if the test never reached load().
    void TearDown() override
    {
        if (DialogHost* host = DialogHost::of(&window))
            host->closeAll();
        pumpEvents(10);
        GlobalBanner::reset();
        if (cubit)
            cubit->close();
    }
    // The read is scripted before onInit() asks for it. Once the shipment is complete, its data
    // can be dereferenced, as the tests do right after this call.
    void load(QByteArray box)
    {
        client->script("GET", kBox, 200, std::move(box));
        cubit = ServiceShipmentCubit::create("box-1", user, ServiceRepository(coreApiOver(client)), ticks);
        spawn(cubit->onInit(), QStringLiteral("test"));
        pumpUntil([&] { return cubit->state().shipment.isComplete(); });
    }
    // The repository is new on each call but sits on the same client, so its requests land in the
    // same sent list. Needs load() first, as the cubit is null until then.
    ServiceShipmentBoxContext box() { return {cubit, ServiceRepository(coreApiOver(client)), user}; }
    // Matches the exact path, so writes to addresses below the box are not counted. A request
    // without a body becomes an empty object and still counts as a write.
    QList<QJsonObject> updates() const
    {
        QList<QJsonObject> out;
        for (const auto& s : client->sent)
            if (s.method == "PUT" && s.url.path() == kBox)
                out << QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        return out;
    }
    // Returns while the action may still be waiting on a dialog or a held answer; the caller
    // settles that and then waits for done.
    void runAction(QCoro::Task<void> task)
    {
        // Reset for tests that run a second action, which would otherwise look finished because of
        // the first.
        done = false;
        // The flag and the task are passed as parameters because a coroutine keeps those in its
        // own frame. Captures would live in the lambda object, which is gone after this statement.
        spawn(
            [](bool* flag, QCoro::Task<void> t) -> QCoro::Task<void> {
                co_await std::move(t);
                *flag = true;
            }(&done, std::move(task)),
            QStringLiteral("test"));
        pumpEvents(30);
    }
    // The shown one: a closed dialog may linger hidden until it is deleted.
    template <class W>
    W* shown(const QString& name = {})
    {
        // Stays null if no match turns visible, so callers assert on it. The default null name
        // matches children of type W whatever their name.
        W* found = nullptr;
        pumpUntil([&] {
            for (W* w : window.findChildren<W*>(name))
                if (w->isVisible())
                    found = w;
            return found != nullptr;
        });
        return found;
    }
    // Asked through the page, which outlives a deleted box view. No overlay counts as zero holds.
    int overlayHolds()
    {
        GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(page);
        return overlay ? overlay->holdCount() : 0;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    std::shared_ptr<ServiceShipmentCubit> cubit;
    TallyraUser user;
    QWidget window;
    QWidget* page = nullptr;
    bool done = false;
};

// Blanks at the ends do not count: "  TRK-1  " equals the stored "TRK-1" and sends nothing, while
// "   " comes down to an empty text, which differs and is written.
TEST_F(ServiceShipmentBoxActionsTest, TheSameTrackingNumberWithBlanksWritesNothingAndAClearedOneWritesEmpty)
{
    load(boxWith("TRK-1", ""));
    runAction(onEditServiceShipmentTrackingNumber(page, box(), *cubit->state().shipment.data));
    auto* dialog = shown<ServiceShipmentTrackingNumberDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("TRK-1"));
    screenshot(window.findChild<GlobalDialog*>(QStringLiteral("ServiceShipmentTrackingNumberFrame")),
               "service-shipment-tracking-number");
    dialog->field()->setText("  TRK-1  ");
    QTest::mouseClick(dialog->findChild<GlobalButton*>("ServiceShipmentTrackingNumberSave"), Qt::LeftButton);
    pumpUntil([&] { return done; });
    // Means something only after done: before the action ends, an empty list could just be a write
    // still to come.
    EXPECT_TRUE(updates().isEmpty());

    client->script("PUT", kBox, 200, boxWith("", ""));
    runAction(onEditServiceShipmentTrackingNumber(page, box(), *cubit->state().shipment.data));
    dialog = shown<ServiceShipmentTrackingNumberDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->field()->setText("   ");
    QTest::mouseClick(dialog->findChild<GlobalButton*>("ServiceShipmentTrackingNumberSave"), Qt::LeftButton);
    pumpUntil([&] { return done; });
    ASSERT_EQ(updates().size(), 1);
    // Compares the whole body, so sending the note or another field along would fail here.
    EXPECT_EQ(updates().first(), (QJsonObject{{"trackingNumber", ""}}));
}

TEST_F(ServiceShipmentBoxActionsTest, ANoteSavedUnchangedWritesNothing)
{
    load(boxWith("", "Fragile"));
    runAction(onEditServiceShipmentNote(page, box(), *cubit->state().shipment.data));
    auto* frame = shown<GlobalDialog>();
    ASSERT_NE(frame, nullptr);
    // Save is told from the dialog's other buttons by its localized text.
    GlobalButton* save = nullptr;
    for (GlobalButton* b : frame->findChildren<GlobalButton*>())
        if (b->text().contains(AppLocalizations::current().save()))
            save = b;
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    pumpUntil([&] { return done; });
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(ServiceShipmentBoxActionsTest, ThePackingListIsAsWideAsTheScreenLess48AtMost760)
{
    // The width less 48, capped at 760: 700 gives 652, 1920 would give 1872 and is capped, and 808
    // gives exactly 760.
    EXPECT_EQ(serviceShipmentPackingListWidth(700), 652);
    EXPECT_EQ(serviceShipmentPackingListWidth(1920), 760);
    EXPECT_EQ(serviceShipmentPackingListWidth(808), 760);

    load(boxWith("", ""));
    // Narrowed before the action starts, so the viewer opens at 700 - 48 = 652 instead of the cap
    // that 1280 would give.
    window.resize(700, 600);
    pumpEvents(5);
    client->script("GET", kBox + "/packinglist", 200, packingListAnswer());
    runAction(onOpenServiceShipmentPackingList(page, box(), *cubit->state().shipment.data));
    auto* viewer = shown<GlobalDialog>();
    ASSERT_NE(viewer, nullptr);
    pumpEvents(20);
    EXPECT_EQ(viewer->width(), 652);
    // The overlay is already released while the viewer is still open.
    EXPECT_EQ(overlayHolds(), 0);
}

TEST_F(ServiceShipmentBoxActionsTest, TheOverlayGoesAfterAFailedReadAndAfterTheBoxWasClosedMeanwhile)
{
    load(boxWith("", ""));
    // Holding the answer keeps the read open long enough to see the overlay's one hold.
    client->holdNext("GET", kBox + "/packinglist");
    client->script("GET", kBox + "/packinglist", 500, "{\"message\":\"No printer paper\"}");
    runAction(onOpenServiceShipmentPackingList(page, box(), *cubit->state().shipment.data));
    EXPECT_EQ(overlayHolds(), 1);
    client->releaseOldest("GET", kBox + "/packinglist");
    pumpUntil([&] { return done; });
    EXPECT_EQ(overlayHolds(), 0);
    EXPECT_FALSE(GlobalBanner::current() == nullptr);

    // The box view goes while the list is read: the overlay goes all the same, and nothing opens.
    auto* boxView = new QWidget(page);
    boxView->show();
    client->holdNext("GET", kBox + "/packinglist");
    client->script("GET", kBox + "/packinglist", 200, packingListAnswer());
    runAction(onOpenServiceShipmentPackingList(boxView, box(), *cubit->state().shipment.data));
    EXPECT_EQ(overlayHolds(), 1);
    // Deletes the widget the action was started from while its answer is still held back.
    delete boxView;
    client->releaseOldest("GET", kBox + "/packinglist");
    pumpUntil([&] { return done; });
    EXPECT_EQ(overlayHolds(), 0);
    // Looks for hidden dialogs too, so it is stricter than shown().
    EXPECT_EQ(window.findChild<GlobalDialog*>(), nullptr);
}

// Each pair is a uid and a number laid over the same order fixture; the other fields are alike in
// all the cases.
QByteArray foundCases(std::initializer_list<std::pair<const char*, const char*>> cases)
{
    api::Json items = api::Json::array();
    for (const auto& [uid, number] : cases) {
        api::Json c = loadWireFixture("service", "service_order.json");
        c["serviceOrderUid"] = uid;
        c["serviceNumber"] = number;
        items.push_back(c);
    }
    return QByteArray::fromStdString(onePage(items).dump());
}

TEST_F(ServiceShipmentBoxActionsTest, FindingACaseSearchesAfterTypingAtOnceOnEnterDropsOvertakenAnswersAndQueuesThePick)
{
    VirtualClock clock;
    // Set before the dialog is built, so that its typing delay runs on this clock.
    AppRoot::self().replace<Clock>(&clock);
    load(boxWith("", ""));
    const QString search = QStringLiteral("/tenants/tenant-1/serviceorders/search");
    // The first search (empty text): one case already in the box is left out.
    client->script("POST", search, 200, foundCases({{"so-1", "SO-1001"}, {"so-7", "SO-1007"}}));
    runAction(onFindServiceShipmentCase(page, box(), nullptr));
    auto* dialog = shown<ServiceShipmentFindCaseDialog>();
    ASSERT_NE(dialog, nullptr);
    pumpUntil([&] { return dialog->tiles().size() == 1; });
    ASSERT_EQ(dialog->tiles().size(), 1);
    EXPECT_EQ(dialog->tiles().first()->objectName(), QStringLiteral("ServiceShipmentFoundCase-so-7"));
    // The last request sent is the opening search: open cases of store-1, newest-field sorting and
    // page size in the query.
    const QJsonObject first = QJsonDocument::fromJson(client->sent.last().bodyText().value_or("").toUtf8()).object();
    EXPECT_EQ(first.value("open"), QJsonValue(true));
    EXPECT_EQ(first.value("locationStoreUids"), QJsonValue(QJsonArray{"store-1"}));
    EXPECT_TRUE(client->sent.last().url.query().contains("sortBy=createdAt"));
    EXPECT_TRUE(client->sent.last().url.query().contains("pageSize=50"));
    screenshot(window.findChild<GlobalDialog*>("ServiceShipmentFindCaseFrame"), "service-shipment-find-case");

    // Typing waits 200 ms; the slow answer of "10" is overtaken by Enter on "100".
    const qsizetype before = client->sent.size();
    // The Enter below goes to whichever widget has the keys, so the field must hold them first.
    ASSERT_TRUE(test::holdsTheKeys(dialog->searchField()->lineEdit()));
    // The hold falls on the search for "10", which gets so-8 late; the search for "100" gets so-9
    // at once.
    client->holdNext("POST", search);
    client->script("POST", search, 200, foundCases({{"so-8", "SO-1008"}}));
    client->script("POST", search, 200, foundCases({{"so-9", "SO-1009"}}));
    dialog->searchField()->lineEdit()->setText("10");
    // setText() does not emit textEdited, so typing is imitated by emitting it.
    Q_EMIT dialog->searchField()->lineEdit()->textEdited("10");
    pumpEvents(5);
    EXPECT_EQ(client->sent.size(), before);
    clock.advance(200);
    pumpUntil([&] { return client->sent.size() == before + 1; });
    // No textEdited and no clock step here: the second request can come only from Enter.
    dialog->searchField()->lineEdit()->setText("100");
    keyDown(Qt::Key_Return);
    pumpUntil([&] { return client->sent.size() == before + 2; });
    pumpUntil([&] { return !dialog->tiles().isEmpty(); });
    // The overtaken answer arrives last; had it been used, the tile would now be so-8.
    client->releaseOldest("POST", search);
    pumpEvents(30);
    ASSERT_EQ(dialog->tiles().size(), 1);
    EXPECT_EQ(dialog->tiles().first()->objectName(), QStringLiteral("ServiceShipmentFoundCase-so-9"));

    // Picking a case queues it for the box.
    client->script("POST", kBox + "/items", 200, boxWith("", ""));
    QTest::mouseClick(dialog->tiles().first(), Qt::LeftButton);
    pumpUntil([&] { return done; });
    // The action ends once the case is queued, so the addition itself is awaited through the
    // cubit.
    pumpUntil([&] { return cubit->state().pendingScans == 0 && cubit->state().scanFeedback.value.has_value(); });
    int adds = 0;
    for (const auto& s : client->sent)
        adds += s.method == "POST" && s.url.path() == kBox + "/items";
    EXPECT_EQ(adds, 1);
    // The clock is local to this test, so the root lets go of it while it still exists.
    AppRoot::self().replace<Clock>(nullptr);
}

} // namespace service_shipment_box_actions_tests
