/*
 * Shows one box to its sender, store-1, and to its receiver, store-2, and checks that the view
 * follows the cubit through scans, ticks, refusals and a failed load. open() scripts the read,
 * builds the cubit and the view around it and waits for the load to end; tests then scan with
 * burst() or press widgets, and compare the cubit's state with the rows, buttons and feedback
 * line. Two times run side by side: the virtual clock ends the flash, and m_time stamps the key
 * events. Several tests keep widget pointers from before a change, to prove that it updates
 * widgets in place instead of rebuilding them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_orders/service_order_cells.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/widgets/service_shipment_case_rows.h"
#include "service/shipments/widgets/service_shipment_cases_widget.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_shipment_box_view_tests {

const QString kStore1 = QStringLiteral("/tenants/tenant-1/stores/store-1");
const QString kStore2 = QStringLiteral("/tenants/tenant-1/stores/store-2");

// Returns a fresh copy on each call, so a test can edit its box freely. It holds so-1 and so-2;
// tests add further cases.
api::Json packingBox() { return loadWireFixture("service_shipments", "box_packing.json"); }

// The packing box on its way to store 2, with a third case.
api::Json boxOnItsWay()
{
    // The added case makes three in all, which is the count the receiving test expects once
    // everything is ticked.
    api::Json box = packingBox();
    box["status"] = "IN_TRANSIT";
    box["sentAt"] = "2026-12-02T09:00:00.000Z";
    box["sentBy"] = "user-1";
    box["items"].push_back(loadWireFixture("service_shipments", "added_item.json"));
    return box;
}

QByteArray dumped(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// Counts on Qt's key codes running in order: '3' becomes Key_0 + 3, and 'S' is lowered to 's', 18
// after 'a', so Key_A + 18, which is Key_S. Letters must be A to Z, in either case. The character
// itself travels separately as the event's text.
Qt::Key keyOfChar(QChar c)
{
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    if (c.isLetter())
        return Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
    return c == u'-' ? Qt::Key_Minus : Qt::Key_unknown;
}

// The clock is declared first and so is destroyed last, after the window and the cubit.
class ServiceShipmentBoxViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Set before open() builds the cubit and the view, so that their timing runs on the
        // virtual clock from the start.
        AppRoot::self().replace<Clock>(&clock);
        window.resize(1280, 720);
        new QVBoxLayout(&window);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // The view goes before the cubit it shows is closed, and deleting it also takes it out of the
    // window's layout. Both may still be null if open() was not reached. The real clock comes back
    // last, so the teardown itself still runs on the virtual one.
    void TearDown() override
    {
        if (DialogHost* host = DialogHost::of(&window))
            host->closeAll();
        delete view;
        pumpEvents(10);
        GlobalBanner::reset();
        if (cubit)
            cubit->close();
        AppRoot::self().replace<Clock>(nullptr);
    }
    // The store decides the role: the same box-1 is read through the given store's path. A status
    // other than 200 loads a failure.
    void open(const QString& store, QByteArray box, int status = 200)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = store;
        const QString path = QStringLiteral("/tenants/tenant-1/stores/%1/serviceshipments/box-1").arg(store);
        client->script("GET", path, status, std::move(box));
        ServiceRepository repository(coreApiOver(client));
        cubit = ServiceShipmentCubit::create("box-1", user, repository, ticks);
        // The view and the cubit share one ticks object, and the callback counts how often the
        // view asks to be closed.
        view = new ServiceShipmentBoxView({cubit, repository, user}, nullptr, ticks, [this] { ++closes; });
        window.layout()->addWidget(view);
        view->show();
        spawn(cubit->onInit(), QStringLiteral("test"));
        // Waits for the load to end, not to succeed, so that a failed load returns from here as
        // well.
        pumpUntil([&] { return !cubit->state().shipment.isInProgress(); });
        pumpEvents(10);
    }
    // Imitates a scanner: a key every 15 ms, then Enter 25 ms after the last one. "SO-1003" has
    // seven characters, so from 500000 its last key is stamped 500105 and Enter 500130. The stamps
    // are given by hand, so the pace does not depend on how fast the test runs.
    void burst(const QString& text)
    {
        for (const QChar c : text) {
            m_time += 15;
            keyDown(keyOfChar(c), {}, m_time, false, QString(c));
            keyUp(keyOfChar(c), {}, m_time);
        }
        m_time += 25;
        keyDown(Qt::Key_Return, {}, m_time);
        keyUp(Qt::Key_Return, {}, m_time);
    }
    // Pumps after the click, so callers see its effects without waiting themselves.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(10);
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    VirtualClock clock;
    ScopedScanDetector detector;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    std::shared_ptr<ServiceShipmentCubit> cubit;
    QWidget window;
    ServiceShipmentBoxView* view = nullptr;
    int closes = 0;
    // Carried on from one key event to the next, so the stamps keep rising within a test.
    // Advancing the virtual clock does not move it.
    quint64 m_time = 500000;
};

TEST_F(ServiceShipmentBoxViewTest, ABurstWithNoFieldFocusedAddsTheCaseAndFlashesItsRowUntilTheFlashEnds)
{
    open("store-1", dumped(packingBox()));
    ASSERT_TRUE(view->scanBar()->isVisible());
    ServiceShipmentCaseRowWidget* row = view->cases()->rowOf("so-1");
    ASSERT_NE(row, nullptr);
    // Puts the focus on a row, so the burst's keys do not go into a text field. The view reports
    // true below, and the burst is still taken as a case.
    row->setFocus();
    pumpEvents(5);
    EXPECT_TRUE(view->suppressesScans());
    // The answer to an addition is the whole box, so the new row comes out of this answer.
    api::Json added = packingBox();
    added["items"].push_back(loadWireFixture("service_shipments", "added_item.json"));
    api::Json order = loadWireFixture("service", "service_order.json");
    order["serviceOrderUid"] = "so-3";
    order["serviceNumber"] = "SO-1003";
    // A scan takes two requests: the number is looked up to get the uid so-3, then the case is
    // posted to the box. Holding just the post leaves the scan pending for the checks on Send.
    client->script("GET", kStore1 + "/serviceorders/numbers/SO-1003", 200, dumped(order));
    client->holdNext("POST", kStore1 + "/serviceshipments/box-1/items");
    client->script("POST", kStore1 + "/serviceshipments/box-1/items", 200, dumped(added));
    burst(QStringLiteral("SO-1003"));
    pumpUntil([&] { return cubit->state().pendingScans == 1; });
    // Send waits while the addition runs.
    ASSERT_NE(view->sendButton(), nullptr);
    EXPECT_FALSE(view->sendButton()->isEnabled());
    client->releaseOldest("POST", kStore1 + "/serviceshipments/box-1/items");
    pumpUntil([&] { return cubit->state().pendingScans == 0; });
    pumpEvents(10);
    EXPECT_EQ(view->cases()->flashedUid(), std::optional<QString>("so-3"));
    ASSERT_NE(view->cases()->rowOf("so-3"), nullptr);
    EXPECT_EQ(view->cases()->rowOf("so-3")->background(), std::optional<QColor>(QColor::fromRgba(0xFFE5E9FC)));
    EXPECT_TRUE(view->sendButton()->isEnabled());
    ASSERT_NE(view->scanBar()->feedbackLabel(), nullptr);
    EXPECT_TRUE(view->scanBar()->feedbackLabel()->text().startsWith("SO-1003"));
    screenshot(view, "service-shipment-box-packing");
    // One millisecond past the end of the flash. Until this step the flash cannot run out, however
    // long the screenshot takes.
    clock.advance(ServiceShipmentCaseRows::kFlashMs + 1);
    pumpEvents(5);
    EXPECT_EQ(view->cases()->flashedUid(), std::nullopt);
    EXPECT_EQ(view->cases()->rowOf("so-3")->background(), std::nullopt);
}

// The lookup of the number already fails with 404, so no addition is scripted.
TEST_F(ServiceShipmentBoxViewTest, ARefusalDismissedGivesTheFocusBackToTheScanField)
{
    open("store-1", dumped(packingBox()));
    client->script("GET", kStore1 + "/serviceorders/numbers/SO-9999", 404,
                   fixtureAnswer("service_shipments", "unknown_case.json"));
    view->scanBar()->field()->setText("SO-9999");
    click(view->scanBar()->submitButton());
    // Both conditions are needed: the count of pending scans is also zero before the scan has been
    // taken up.
    pumpUntil([&] { return cubit->state().pendingScans == 0 && !cubit->state().scanRefusals.isEmpty(); });
    pumpEvents(10);
    // The refusal's turn is part of its line's object name.
    const int turn = cubit->state().scanRefusals.first().turn;
    auto* line = view->findChild<QWidget*>(QStringLiteral("ServiceShipmentScanRefusal-%1").arg(turn));
    ASSERT_NE(line, nullptr);
    screenshot(view, "service-shipment-box-refusal");
    // Moves the focus away from the scan field, so that finding it there afterwards is the work of
    // the dismissal.
    view->cases()->rowOf("so-1")->setFocus();
    auto* dismiss = line->findChild<GlobalButton*>(QStringLiteral("ServiceShipmentScanRefusalDismiss"));
    ASSERT_NE(dismiss, nullptr);
    click(dismiss);
    EXPECT_TRUE(cubit->state().scanRefusals.isEmpty());
    EXPECT_TRUE(view->scanBar()->field()->editor()->hasFocus());
    EXPECT_FALSE(view->suppressesScans());
}

TEST_F(ServiceShipmentBoxViewTest, AFailedLoadShowsBackAndRetryAndTheRetryReadsAgain)
{
    open("store-1", "{\"message\":\"down\"}", 500);
    EXPECT_TRUE(cubit->state().shipment.isError());
    auto* error = view->findChild<QWidget*>(QStringLiteral("ServiceShipmentBoxError"));
    ASSERT_NE(error, nullptr);
    ASSERT_NE(view->findChild<GlobalButton*>(QStringLiteral("ServiceShipmentBoxBack")), nullptr);
    // Scripted after the first read has failed, so this answer is left for the retry.
    client->script("GET", kStore1 + "/serviceshipments/box-1", 200, dumped(packingBox()));
    GlobalButton* retry = nullptr;
    // Keeps the last button found, which takes Retry to be the last, or the sole, button in the
    // error area.
    for (GlobalButton* b : error->findChildren<GlobalButton*>())
        retry = b;
    ASSERT_NE(retry, nullptr);
    click(retry);
    pumpUntil([&] { return cubit->state().shipment.isComplete(); });
    pumpEvents(10);
    EXPECT_NE(view->cases()->rowOf("so-2"), nullptr);
    // Looked up again, as the reload may have replaced the button seen in the error state.
    click(view->findChild<GlobalButton*>(QStringLiteral("ServiceShipmentBoxBack")));
    EXPECT_EQ(closes, 1);
}

// Two kinds of absence are checked: the scan bar is built but hidden, while the buttons this store
// may not use do not exist at all.
TEST_F(ServiceShipmentBoxViewTest, AReceiverOfABoxNotYetSentSeesOnlyThePackingListTheFactsAndTheCases)
{
    open("store-2", dumped(packingBox()));
    EXPECT_FALSE(view->scanBar()->isVisible());
    EXPECT_EQ(view->sendButton(), nullptr);
    EXPECT_EQ(view->receiveButton(), nullptr);
    EXPECT_NE(view->findChild<GlobalButton*>(QStringLiteral("ServiceShipmentPackingList")), nullptr);
    EXPECT_EQ(view->findChild<GlobalButton*>(QStringLiteral("ServiceShipmentDelete")), nullptr);
    EXPECT_EQ(view->findChild<GlobalButton*>(QStringLiteral("ServiceShipmentTrackingEdit")), nullptr);
    EXPECT_NE(view->cases()->rowOf("so-1"), nullptr);
    EXPECT_TRUE(view->suppressesScans());
}

TEST_F(ServiceShipmentBoxViewTest, ReceivingTicksByRowHeaderAndButtonsWithTheirLabels)
{
    open("store-2", dumped(boxOnItsWay()));
    ASSERT_NE(view->receiveButton(), nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_EQ(view->receiveButton()->text(), l.serviceShipmentsReceive());
    EXPECT_FALSE(view->receiveButton()->isEnabled());
    EXPECT_FALSE(view->clearTicksButton()->isEnabled());
    ASSERT_NE(view->cases()->tickAllBox(), nullptr);
    // The header box has three values: false for none ticked, nullopt for some and true for all.
    EXPECT_EQ(view->cases()->tickAllBox()->value(), std::optional<bool>(false));

    // Enter on a focused row ticks it; holding Enter ticks it once.
    ServiceShipmentCaseRowWidget* row = view->cases()->rowOf("so-1");
    row->setFocus();
    // A second's gap keeps this press apart from any earlier keys, so it does not read as part of
    // a burst.
    m_time += 1000;
    keyDown(Qt::Key_Return, {}, m_time);
    // Repeats at 30, 60 and 90 ms, flagged as auto-repeat. If they counted, four toggles would
    // leave the row unticked and the check below would fail.
    for (int i = 0; i < 3; ++i)
        keyDown(Qt::Key_Return, {}, m_time + 30 * (i + 1), true);
    keyUp(Qt::Key_Return, {}, m_time + 200);
    pumpEvents(5);
    EXPECT_EQ(cubit->ticks(), QList<QString>{"so-1"});
    EXPECT_EQ(view->cases()->tickAllBox()->value(), std::nullopt);
    EXPECT_TRUE(row->hasFocus());
    // Space on a ticked row unticks it.
    m_time += 1000;
    // The press alone unticks; no release is sent.
    keyDown(Qt::Key_Space, {}, m_time, false, " ");
    pumpEvents(5);
    EXPECT_TRUE(cubit->ticks().isEmpty());

    // The mixed header ticks all; the buttons follow.
    cubit->onTickToggled("so-2", true);
    pumpEvents(5);
    view->cases()->tickAllBox()->press();
    pumpEvents(5);
    EXPECT_EQ(cubit->ticks().size(), 3);
    EXPECT_EQ(view->receiveButton()->text(), l.serviceShipmentsReceiveCount(3));
    EXPECT_TRUE(view->receiveButton()->isEnabled());
    EXPECT_FALSE(view->tickAllButton()->isEnabled());
    EXPECT_EQ(view->cases()->tickAllBox()->value(), std::optional<bool>(true));
    // Pressing the header leaves the focus in the scan field, ready for the next scan.
    EXPECT_TRUE(view->scanBar()->field()->editor()->hasFocus());
    screenshot(view, "service-shipment-box-receiving");
    // With all three ticked, the same press takes every tick off.
    view->cases()->tickAllBox()->press();
    pumpEvents(5);
    EXPECT_TRUE(cubit->ticks().isEmpty());
}

TEST_F(ServiceShipmentBoxViewTest, ALongBoxKeepsItsRowsAndScrollsTheAddedCaseIntoSight)
{
    // Thirty cases, more than the table shows at once.
    api::Json box = packingBox();
    // A copy, taken before the items are emptied on the next line; it is the pattern for all the
    // cases made here.
    const api::Json first = box["items"][0];
    box["items"] = api::Json::array();
    // Gives so-1 with SO-1001 up to so-30 with SO-1030, so uid and number stay in step.
    for (int n = 1; n <= 30; ++n) {
        api::Json item = first;
        item["serviceOrderUid"] = "so-" + std::to_string(n);
        item["serviceNumber"] = "SO-" + std::to_string(1000 + n);
        box["items"].push_back(item);
    }
    open("store-1", dumped(box));
    QScrollArea* scroll = view->cases()->scrollArea();
    // If thirty rows fitted, the new one would be in sight without scrolling and the checks at the
    // end would prove nothing.
    ASSERT_LT(scroll->viewport()->height(), 30 * int(ServiceShipmentCasesWidget::rowHeight()));
    // Kept from before the scan, to be compared with the row and button found after it.
    ServiceShipmentCaseRowWidget* firstRow = view->cases()->rowOf("so-1");
    auto* takeOut = view->findChild<GlobalButton*>("ServiceShipmentCaseTakeOut-so-1");
    ASSERT_NE(takeOut, nullptr);

    api::Json added = box;
    api::Json item = first;
    item["serviceOrderUid"] = "so-31";
    item["serviceNumber"] = "SO-1031";
    item["title"] = "Battery swells";
    added["items"].push_back(item);
    api::Json order = loadWireFixture("service", "service_order.json");
    order["serviceOrderUid"] = "so-31";
    order["serviceNumber"] = "SO-1031";
    client->script("GET", kStore1 + "/serviceorders/numbers/SO-1031", 200, dumped(order));
    client->script("POST", kStore1 + "/serviceshipments/box-1/items", 200, dumped(added));
    burst(QStringLiteral("SO-1031"));
    // Waits for the flash as well, because no scan is pending yet at the moment the burst ends.
    pumpUntil([&] { return cubit->state().pendingScans == 0 && view->cases()->flashedUid() == "so-31"; });
    // Leaves time for the new row to be laid out and scrolled to before its place is measured.
    pumpEvents(20);

    // The rows of the cases already in, and their cells, are the same widgets.
    EXPECT_EQ(view->cases()->rowOf("so-1"), firstRow);
    EXPECT_EQ(view->findChild<GlobalButton*>("ServiceShipmentCaseTakeOut-so-1"), takeOut);
    EXPECT_EQ(view->findChildren<QWidget*>("ServiceShipmentBoxHeader").size(), 1) << "one header, the old one gone";
    // The added case's row, last, is scrolled into sight whole.
    ServiceShipmentCaseRowWidget* row = view->cases()->rowOf("so-31");
    ASSERT_NE(row, nullptr);
    // The row's rectangle in viewport coordinates; contains() then demands the full height, not
    // just an edge in sight.
    const QRect at(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(at))
        << at.y() << " in a viewport of " << scroll->viewport()->height();
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    screenshot(view, "service-shipment-box-long-added");
}

TEST_F(ServiceShipmentBoxViewTest, ScansOneAfterAnotherKeepTheFeedbackLineAndTheRowsWhileTheFlashMoves)
{
    open("store-1", dumped(packingBox()));
    api::Json third = loadWireFixture("service_shipments", "added_item.json");
    api::Json fourth = third;
    fourth["serviceOrderUid"] = "so-4";
    fourth["serviceNumber"] = "SO-1004";
    fourth["title"] = "Brakes squeal";
    // The answers build on each other: so-1 to so-3 first, then so-4 as well, as the box would
    // really grow.
    api::Json withThird = packingBox();
    withThird["items"].push_back(third);
    api::Json withFourth = withThird;
    withFourth["items"].push_back(fourth);
    const QString addPath = kStore1 + "/serviceshipments/box-1/items";
    // Leaves the scan pending with its addition held. Each call needs an answer() after it, which
    // releases that addition and waits until no scan is pending.
    const auto scan = [&](const QString& uid, const QString& number, const api::Json& answer) {
        api::Json order = loadWireFixture("service", "service_order.json");
        order["serviceOrderUid"] = uid.toStdString();
        order["serviceNumber"] = number.toStdString();
        client->script("GET", kStore1 + "/serviceorders/numbers/" + number, 200, dumped(order));
        client->holdNext("POST", addPath);
        client->script("POST", addPath, 200, dumped(answer));
        burst(number);
        pumpUntil([&] { return cubit->state().pendingScans == 1; });
        pumpEvents(5);
    };
    const auto answer = [&] {
        client->releaseOldest("POST", addPath);
        pumpUntil([&] { return cubit->state().pendingScans == 0; });
        pumpEvents(10);
    };
    // An indicator that is missing and one that is hidden both count as not working.
    const auto working = [&] {
        auto* mark = view->scanBar()->feedbackLine()->findChild<GlobalWorkingIndicatorWidget*>();
        return mark && mark->isVisible();
    };
    const std::optional<QColor> flash = QColor::fromRgba(0xFFE5E9FC);

    scan("so-3", "SO-1003", withThird);
    EXPECT_TRUE(working());
    answer();
    // A QPointer turns null when its widget is deleted, so a new label that happens to get the old
    // address cannot pass for the kept one.
    QPointer<QLabel> label = view->scanBar()->feedbackLabel();
    ASSERT_NE(label, nullptr);
    QPointer<QWidget> line = label->parentWidget();
    auto* takeOutThird = view->findChild<GlobalButton*>("ServiceShipmentCaseTakeOut-so-3");
    ASSERT_NE(takeOutThird, nullptr);
    EXPECT_EQ(view->cases()->rowOf("so-3")->background(), flash);
    EXPECT_FALSE(working());

    // The next scan works under the same line, and its answer only changes the line's text.
    scan("so-4", "SO-1004", withFourth);
    // While the fourth case is pending, the label still tells of the third; its text changes with
    // the answer.
    EXPECT_EQ(view->scanBar()->feedbackLabel(), label.data());
    EXPECT_TRUE(label->text().startsWith("SO-1003"));
    EXPECT_TRUE(working());
    answer();
    ASSERT_EQ(view->scanBar()->feedbackLabel(), label.data());
    EXPECT_EQ(label->parentWidget(), line.data());
    EXPECT_TRUE(label->text().startsWith("SO-1004")) << label->text().toStdString();
    EXPECT_FALSE(working());
    // The flash moved from the third row to the fourth; the third row's cells are the same.
    EXPECT_EQ(view->cases()->flashedUid(), std::optional<QString>("so-4"));
    EXPECT_EQ(view->cases()->rowOf("so-4")->background(), flash);
    EXPECT_EQ(view->cases()->rowOf("so-3")->background(), std::nullopt);
    // The third row lost its flash, yet its button is the one from before: the flash changes the
    // background without rebuilding the cells.
    EXPECT_EQ(view->findChild<GlobalButton*>("ServiceShipmentCaseTakeOut-so-3"), takeOutThird);
    EXPECT_TRUE(line->isVisible());
    screenshot(view, "service-shipment-box-second-scan");

    // A case already in: the line takes the notice's look, and the flash goes back to its row.
    burst(QStringLiteral("SO-1003"));
    pumpUntil([&] { return view->cases()->flashedUid() == std::optional<QString>("so-3"); });
    pumpEvents(10);
    ASSERT_NE(view->scanBar()->feedbackLabel(), nullptr);
    // Unlike between two additions, the notice has a label of its own, so a different widget is
    // expected here.
    EXPECT_NE(view->scanBar()->feedbackLabel(), label.data());
    EXPECT_TRUE(view->scanBar()->feedbackLabel()->isVisible());
    // Either outcome will do: the line is deleted, which makes the pointer null, or it still
    // exists but is hidden.
    EXPECT_TRUE(!line || !line->isVisible()) << "the old line is gone at once";
    EXPECT_EQ(view->cases()->rowOf("so-3")->background(), flash);
    EXPECT_EQ(view->cases()->rowOf("so-4")->background(), std::nullopt);
    EXPECT_EQ(view->findChild<GlobalButton*>("ServiceShipmentCaseTakeOut-so-3"), takeOutThird);
    screenshot(view, "service-shipment-box-scan-already-in");
    clock.advance(ServiceShipmentCaseRows::kFlashMs + 1);
    pumpEvents(5);
    EXPECT_EQ(view->cases()->rowOf("so-3")->background(), std::nullopt);
}

TEST_F(ServiceShipmentBoxViewTest, ATickChangesTheRowAndTheReceiveButtonInPlace)
{
    open("store-2", dumped(boxOnItsWay()));
    ServiceShipmentCaseRowWidget* row = view->cases()->rowOf("so-1");
    ASSERT_NE(row, nullptr);
    // These pointers are taken before the first tick; the comparisons after it show that row,
    // cells and button were kept.
    auto* title = row->findChild<ServiceOrderTextCellWidget*>();
    auto* mark = row->findChild<ServiceShipmentTickBoxWidget*>("ServiceShipmentCaseTick-so-1");
    GlobalButton* receive = view->receiveButton();
    ASSERT_TRUE(title && mark && receive);
    const AppLocalizations& l = AppLocalizations::current();
    // Finds the cell's labels anew on each call, so it reads the current text even if the labels
    // inside were replaced.
    const auto receivedText = [&] {
        QStringList texts;
        for (QLabel* label : row->findChild<QWidget*>("ServiceShipmentCaseReceivedCell")->findChildren<QLabel*>())
            texts << label->text();
        return texts.join(u'|');
    };
    EXPECT_EQ(receivedText(), l.serviceShipmentsInTransit());

    // At the receiving store a burst ticks the case that is already listed, and no request is
    // scripted for it.
    burst(QStringLiteral("SO-1001"));
    pumpEvents(10);
    ASSERT_EQ(cubit->ticks(), QList<QString>{"so-1"});
    EXPECT_EQ(view->cases()->rowOf("so-1"), row);
    EXPECT_EQ(row->findChild<ServiceOrderTextCellWidget*>(), title) << "the title cell is kept";
    EXPECT_EQ(row->findChild<ServiceShipmentTickBoxWidget*>("ServiceShipmentCaseTick-so-1"), mark);
    EXPECT_EQ(mark->value(), std::optional<bool>(true));
    EXPECT_EQ(receivedText(), l.serviceShipmentsTicked());
    EXPECT_EQ(view->receiveButton(), receive);
    EXPECT_EQ(receive->text(), l.serviceShipmentsReceiveCount(1));
    EXPECT_TRUE(receive->isEnabled());
    // text() is the button's own value, while labelView() is the label on screen; each could
    // change without the other, so both are checked. The pointer is used again after the untick,
    // so that label must be kept too.
    auto* shown = qobject_cast<QLabel*>(receive->labelView());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), l.serviceShipmentsReceiveCount(1)) << "the label drawn follows";

    // The mark, pressed, takes the tick off again with the kept actions.
    mark->press();
    pumpEvents(10);
    EXPECT_TRUE(cubit->ticks().isEmpty());
    EXPECT_EQ(mark->value(), std::optional<bool>(false));
    EXPECT_EQ(receivedText(), l.serviceShipmentsInTransit());
    EXPECT_EQ(view->receiveButton(), receive);
    EXPECT_EQ(shown->text(), l.serviceShipmentsReceive());
    EXPECT_FALSE(receive->isEnabled());
    // A tap on the row ticks it again.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    pumpEvents(10);
    EXPECT_EQ(cubit->ticks(), QList<QString>{"so-1"});
    screenshot(view, "service-shipment-box-ticked-in-place");
}

} // namespace service_shipment_box_view_tests
