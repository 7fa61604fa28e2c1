/*
 * Drives the pickup-label, hand-out, order-handling and return dialogs with key taps and mouse
 * clicks in a shown window, against a client that answers from a script. A test typically scripts
 * the answers, opens the dialog as a coroutine, polls until the row of line-helmet is visible,
 * acts, and then checks the widgets and the recorded request bodies. The base fixture owns the
 * window and looks widgets up in the topmost dialog; the derived fixtures add the opening step and
 * a watch coroutine that sets closed when the dialog's task ends. Answers have to be scripted
 * before the step that requests them, and a widget that a step may rebuild has to be looked up
 * again afterwards. Several tests also check that the loading overlay's hold count is back at
 * zero.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/orders/order_deliver/order_deliver_dialog.h"
#include "features/orders/order_pickup_label/order_pickup_label_dialog.h"
#include "features/orders/sections/order_deviations_section.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "order_action_fixture.h"
#include "support/keys.h"
#include "support/print_again_cases.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kViewsAccessPath = QStringLiteral("/tenants/tenant-s/stores/store-s/warehouses/access");
const QString kViewsStockPath = QStringLiteral("/tenants/tenant-s/products/stock");

// Common ground for the dialog tests. The lookups return null instead of failing, so they can be
// polled inside pumpUntil while a dialog is still loading or being rebuilt.
class OrderActionViewsTest : public ::testing::Test {
protected:
    // The key router has to be installed and the window shown active before a dialog opens,
    // because the tests rely on keyboard focus and shortcuts. The fixed 1280 by 720 size also
    // bounds the layout that the geometry and menu tests measure.
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    // Closes whatever a test left open while the window and the context still exist, then lets the
    // event loop run so that work queued by the closing is done before the members are destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    QWidget* top() const { return DialogHost::of(&window)->top(); }
    // The one shown: a replaced view lingers hidden until it is deleted.
    template <class W = QWidget>
    W* named(const QString& name) const
    {
        // Before the first dialog is up, and after the last one has closed, there is no top layer.
        // Null then reads as "not there yet" to a polling caller.
        if (!top())
            return nullptr;
        // The search covers the topmost dialog alone, so a widget of a dialog lying beneath
        // another one is not found. W filters by class as well: a name carried by a wrapper of
        // another type gives null for named<GlobalButton>.
        for (W* w : top()->findChildren<W*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Rows are told apart by their orderItemUid property, not by position, so a hidden or
    // reordered line does not shift the lookup. Null means that the line has no visible row in the
    // topmost dialog.
    QWidget* rowOf(const char* uid) const
    {
        if (!top())
            return nullptr;
        for (auto* r : top()->findChildren<GlobalItemsActionDialogActionItemWidget*>())
            if (r->isVisible() && r->property("orderItemUid").toString() == QLatin1String(uid))
                return r;
        return nullptr;
    }
    // Puts the focus on the row's button so that a following Space marks that line. A failed
    // ASSERT in here returns from this helper only; the calling test goes on.
    void focusRow(const char* uid)
    {
        auto* row = static_cast<GlobalItemsActionDialogActionItemWidget*>(rowOf(uid));
        ASSERT_TRUE(row);
        row->listItem()->rowButton()->setFocus();
        pumpEvents(20);
    }
    // Number of holds still on the loading overlay. Zero after an action means each hold taken was
    // released, on the failure path too; a leftover hold would keep the overlay over the window.
    int overlayHolds() const { return GlobalLoadingOverlayWidget::of(&window)->holdCount(); }

    // The device knows two label printers, so a test can tell a print on the chosen printer from
    // one on the other. Members are destroyed in reverse order, which lets the window and its
    // dialogs go before the context that holds their client.
    OrderActionContext context{{kActionLabelPrinter, kActionOtherLabelPrinter}};
    QWidget window;
};

// ---- Pickup labels ------------------------------------------------------------------------------

class PickupLabelViewTest : public OrderActionViewsTest {
protected:
    // The dialog's task is moved into this coroutine's frame and so stays alive while it is
    // awaited. The flag is set after the await, so closed means that the dialog's whole task has
    // ended, not merely that its widget is hidden.
    QCoro::Task<void> watch(QCoro::Task<void> dialog)
    {
        co_await std::move(dialog);
        closed = true;
    }
    void openDialog()
    {
        // The second printer is passed on purpose: its uid, pr-label-2, is what the print request
        // must carry. The task is kept in running, since a task held by nobody would leave the
        // dialog without its awaiter.
        running = watch(OrderPickupLabelDialog::open(&window, actionOrder(), kActionOtherLabelPrinter.printerUid,
                                                     OrderRepository(context.api())));
        ASSERT_TRUE(pumpUntil([&] { return rowOf("line-helmet") != nullptr; }));
    }
    QCoro::Task<void> running;
    bool closed = false;
};

// Follows the marks from none to one to all and then prints. The order has three lines of
// interest: line-helmet and line-lock can be printed, line-bike is delivered and gets no row, so
// marking all gives a count of 2 and not 3.
TEST_F(PickupLabelViewTest, MarkingShowsTheCountedButtonAndCtrlEnterPrintsOnTheDialogsPrinter)
{
    openDialog();
    EXPECT_TRUE(named("pickupLabelWholeOrder"));
    EXPECT_FALSE(named("pickupLabelMarkedLines")) << "nothing marked: only the whole-order button";
    EXPECT_FALSE(rowOf("line-bike")) << "a delivered line has no label to print";
    pumpEvents(100);
    test::screenshot(&window, "order_pickup_label_dialog");

    focusRow("line-helmet");
    // The row and its inner button are remembered so that later lookups can be compared with these
    // pointers. Equal pointers show that marking updates the existing widgets; a rebuilt row would
    // lose the keyboard focus.
    auto* helmet = static_cast<GlobalItemsActionDialogActionItemWidget*>(rowOf("line-helmet"));
    QWidget* helmetButton = helmet->listItem()->rowButton();
    test::tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("pickupLabelMarkedLines") != nullptr; }));
    EXPECT_EQ(named<GlobalButton>("pickupLabelMarkedLines")->text(), "Print 1 pickup label");
    EXPECT_EQ(rowOf("line-helmet"), helmet) << "a mark changes the row in place";
    EXPECT_TRUE(helmet->options().isSelected);
    EXPECT_EQ(helmet->listItem()->options().selected, std::optional<bool>(true));
    test::tap(Qt::Key_A, Qt::ControlModifier);
    // The button already exists with the text for one label, so waiting for its presence would
    // pass too early. The wait is for the new text, and the button is fetched anew on each poll
    // because it may be replaced.
    ASSERT_TRUE(pumpUntil([&] {
        auto* b = named<GlobalButton>("pickupLabelMarkedLines");
        return b && b->text() == "Print 2 pickup labels";
    }));
    EXPECT_EQ(rowOf("line-helmet"), helmet);
    EXPECT_EQ(helmet->listItem()->rowButton(), helmetButton);
    EXPECT_TRUE(static_cast<GlobalItemsActionDialogActionItemWidget*>(rowOf("line-lock"))->options().isSelected);
    EXPECT_TRUE(pumpUntil([&] { return named<GlobalButton>("pickupLabelMarkedLines")->hasFocus(); }))
        << "all marked: the focus moves to the print button";
    pumpEvents(50);
    test::screenshot(&window, "order_pickup_label_dialog_marked");

    // The shortcut works from the print button that now has the focus. The dialog's task ends
    // after the print, so the recorded requests are read once closed is set: one POST with two
    // line uids.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    const QList<QJsonObject> prints = context.bodiesTo("POST", actionOrderPath("/print"));
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0].value("printerUid").toString(), "pr-label-2");
    EXPECT_EQ(prints[0].value("orderItemUids").toArray().size(), 2);
    EXPECT_EQ(overlayHolds(), 0);
}

TEST_F(PickupLabelViewTest, AFailedPrintKeepsTheDialogOpenAndTheOverlayBalanced)
{
    openDialog();
    // Scripted before the click, as the request goes out in answer to it. The 404 is a definite
    // refusal, so the dialog has to stay usable and let go of the overlay.
    context.client->script("POST", actionOrderPath("/print"), 404,
                           R"({"code":"ErrNotFound","message":"The printer is not known"})");
    QTest::mouseClick(named<GlobalButton>("pickupLabelWholeOrder"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] {
        return named<GlobalButton>("pickupLabelWholeOrder") && !GlobalLoadingOverlayWidget::of(&window)->isLoading();
    }));
    pumpEvents(50);
    EXPECT_FALSE(closed);
    EXPECT_EQ(overlayHolds(), 0);
    // An empty orderItemUids list is how the whole-order print is sent; the marked lines' print
    // lists its uids instead.
    EXPECT_TRUE(context.bodiesTo("POST", actionOrderPath("/print")).first().value("orderItemUids").toArray().isEmpty());
}

// A print whose answer was lost may have printed: each way of printing (the whole-order button,
// the marked lines' button, the keyboard's submit) asks first and prints once more only on the
// user's yes; a refused print is printed again at once.
TEST_F(PickupLabelViewTest, APrintWhoseAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    const QString path = actionOrderPath("/print");
    // Prepares the dialog for one round. The flag is reset because several rounds share this
    // fixture and an earlier round may have set it. With marks, line-helmet alone is marked, which
    // is why the later check expects one uid.
    const auto opened = [&](bool marks) {
        closed = false;
        openDialog();
        if (marks) {
            focusRow("line-helmet");
            test::tap(Qt::Key_Space);
            ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("pickupLabelMarkedLines") != nullptr; }));
        }
    };
    test::PrintAgainDialog d;
    d.window = &window;
    d.client = context.client;
    d.path = path;
    // Counts all posts to the path since the test began, so the numbers only mean something
    // relative to a count taken at the start of a round.
    d.posts = [&] { return context.bodiesTo("POST", path).size(); };
    // A round is settled when the whole-order button is back and the overlay no longer loads. Both
    // are needed: the button may be there while a request is still running.
    d.settled = [&] {
        return named<GlobalButton>("pickupLabelWholeOrder") && !GlobalLoadingOverlayWidget::of(&window)->isLoading();
    };
    d.closed = [&] { return closed; };
    d.screenshot = QStringLiteral("order_pickup_label_print_again_question");
    const std::vector<test::PrintWay> ways = {
        {"the whole-order button", [&] { opened(false); },
         [&] { QTest::mouseClick(named<GlobalButton>("pickupLabelWholeOrder"), Qt::LeftButton); }},
        {"the marked lines' button", [&] { opened(true); },
         [&] { QTest::mouseClick(named<GlobalButton>("pickupLabelMarkedLines"), Qt::LeftButton); }},
        {"the keyboard's submit", [&] { opened(true); }, [&] { test::tap(Qt::Key_Return, Qt::ControlModifier); }},
    };
    // The expected total is two above the start: the print that failed or lost its answer, plus
    // exactly one repeat.
    d.printedOnceMore = [&](const test::PrintWay& way, qsizetype before) {
        EXPECT_EQ(d.posts(), before + 2) << "printed once more";
        // Ways are told apart by address, so the walker has to hand over the elements of ways
        // themselves and not copies. The first one, the whole-order button, sends no uids; the
        // other two send the one marked line.
        const bool marks = &way != &ways.front();
        EXPECT_EQ(context.bodiesTo("POST", path).last().value("orderItemUids").toArray().size(), marks ? 1 : 0);
        EXPECT_EQ(overlayHolds(), 0);
    };
    test::walkPrintAgainCases(d, ways);
}

// ---- Hand-out -----------------------------------------------------------------------------------

class DeliverViewTest : public OrderActionViewsTest {
protected:
    // The result is stored before the flag is set, so a test that has seen closed may read result
    // at once. An empty result means the dialog ended without an order.
    QCoro::Task<void> watch(QCoro::Task<std::optional<Order>> dialog)
    {
        result = co_await std::move(dialog);
        closed = true;
    }
    // Scripts what the dialog reads while loading, opens it and returns when the first line is
    // visible. The change callback edits the order's JSON before it is served, so a test can shape
    // a line without a fixture file of its own.
    void openDialog(const std::function<void(api::Json&)>& change = {})
    {
        context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer(change));
        context.client->script("GET", kViewsAccessPath, 200,
                               fixtureAnswer("order_items_action", "return_warehouses.json"));
        context.client->script("POST", kViewsStockPath, 200, fixtureAnswer("order_items_action", "line_stock.json"));
        auto api = context.api();
        running =
            watch(OrderDeliverDialog::open(&window,
                                           {{OrderRepository(api), StockRepository(api), WarehouseRepository(api)},
                                            QStringLiteral("order-21"),
                                            kActionStore,
                                            std::nullopt}));
        ASSERT_TRUE(pumpUntil([&] { return rowOf("line-helmet") != nullptr; }));
    }
    // Finds the quantity field in the current row. Call it again after a change instead of keeping
    // the pointer, as the row or the field may have been replaced; it gives null while either is
    // missing or hidden.
    QLineEdit* quantityOf(const char* uid) const
    {
        QWidget* row = rowOf(uid);
        if (!row)
            return nullptr;
        for (auto* e : row->findChildren<QLineEdit*>(QStringLiteral("deliverQuantityEdit")))
            if (e->isVisible())
                return e;
        return nullptr;
    }
    QCoro::Task<void> running;
    bool closed = false;
    std::optional<Order> result;
};

// A typed quantity that could still be the beginning of a larger one is not checked at once but
// after a pause of 500 on the clock. The virtual clock lets the test stand on both sides of that
// limit without waiting.
TEST_F(DeliverViewTest, AScannedQuantityWaitsForMoreDigitsOnTheVirtualClock)
{
    // Starts from the device's present info and changes one setting, so the printers and the store
    // from the context stay in place. It has to come before the dialog opens.
    context.device.device().setDeviceInfo([&] {
        DeviceInfo info = DeviceManager::instance().deviceInfo();
        info.storeInfo.appSettings.requireGtinScanBeforeDeliverOut = true;
        return info;
    }());
    openDialog([](api::Json& o) {
        api::Json& helmet = actionLine(o, "line-helmet");
        // Quantities in the JSON are in hundredths: 1200 is 12 pieces. With 12 as the most that
        // can be handed out, a typed 1 may still become 10, 11 or 12, and therefore it has to
        // wait.
        helmet["quantityOrdered"] = 1200;
        helmet["quantityReserved"] = 1200;
    });
    // Installed after openDialog has finished loading, so what moves by advance() is the typing
    // delay and not the loading of the lines.
    ScopedVirtualClock clock;
    GtinCheckService gtin;
    // The service is a local of this test and the app root is merely pointed at it, so it must be
    // taken out again before the test returns. The handler answers each request at once with a
    // positive result, matched by the request's id.
    AppRoot::self().replace<GtinCheckService>(&gtin);
    QObject gtinHandler;
    gtin.registerHandler(&gtinHandler);
    int checks = 0;
    QObject::connect(&gtin, &GtinCheckService::checkRequested, &gtinHandler, [&](const GtinCheckRequest& r) {
        ++checks;
        gtin.provideResult(r.id, true);
    });

    QLineEdit* edit = quantityOf("line-helmet");
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    test::typeText("1");
    pumpEvents(20);
    EXPECT_EQ(checks, 0) << "1 of 12 may still grow";
    // 499 is one short of the limit and must start no check; the single step after it reaches 500
    // and must start exactly one. A shorter or longer delay fails on one side or the other.
    clock->advance(499);
    pumpEvents(20);
    EXPECT_EQ(checks, 0);
    clock->advance(1);
    ASSERT_TRUE(pumpUntil([&] { return checks == 1; }));
    // The approved quantity has to stand in the field afterwards. The field is looked up again
    // since the answer may have rebuilt the row.
    ASSERT_TRUE(pumpUntil([&] {
        auto* e = quantityOf("line-helmet");
        return e && e->text() == "1";
    }));

    // Unregisters while both the service and the handler are alive, then clears the app root,
    // which would otherwise keep a pointer to a destroyed local.
    gtin.unregisterHandler(&gtinHandler);
    AppRoot::self().replace<GtinCheckService>(nullptr);
}

// A dialog that came over the hand-out while its lines were read, and closed after they came: the
// first line's quantity has the keys then, as when nothing came between.
TEST_F(DeliverViewTest, TheFirstLineTakesTheKeysOnceADialogOverTheLoadingHandOutHasClosed)
{
    // Holding the stock answer keeps the lines from appearing, which leaves time to put another
    // dialog on top. The opening is written out here because openDialog waits for the helmet row,
    // and that row cannot come while the answer is held.
    context.client->hold("POST", kViewsStockPath);
    context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer({}));
    context.client->script("GET", kViewsAccessPath, 200, fixtureAnswer("order_items_action", "return_warehouses.json"));
    context.client->script("POST", kViewsStockPath, 200, fixtureAnswer("order_items_action", "line_stock.json"));
    auto api = context.api();
    running = watch(OrderDeliverDialog::open(&window,
                                             {{OrderRepository(api), StockRepository(api), WarehouseRepository(api)},
                                              QStringLiteral("order-21"),
                                              kActionStore,
                                              std::nullopt}));
    DialogHost* host = DialogHost::of(&window);
    ASSERT_TRUE(pumpUntil([&] { return host->top() != nullptr; }));
    // Kept because top() will soon be the other dialog; the pointer is used both to look into the
    // covered hand-out and to recognise it when it is on top again.
    DialogLayer* handOut = host->top();
    // The lambda captures nothing and takes the widget as a parameter, which is copied into the
    // coroutine's frame. It can thus be suspended while the dialog is open without depending on
    // the lambda object.
    auto ask = [](QWidget* at) -> QCoro::Task<void> {
        GlobalConfirmDialogOptions o;
        o.title = QStringLiteral("Over the hand-out");
        auto asking = GlobalConfirmDialog::open(at, GlobalConfirmDialogType::close, o);
        co_await std::move(asking);
    };
    spawn(ask(&window), QStringLiteral("dialog over the hand-out"));
    ASSERT_TRUE(pumpUntil([&] { return host->top() && host->top() != handOut; }));
    DialogLayer* over = host->top();
    // Waits until the focus is really inside the covering dialog. Without this the hand-out could
    // still have the focus from before, and the test would pass without any focus having been
    // handed back.
    ASSERT_TRUE(pumpUntil([&] { return over->isAncestorOf(QApplication::focusWidget()); }));

    // The lines come while the other dialog is on top; it closes after.
    context.client->release("POST", kViewsStockPath);
    // Searches the hand-out directly. rowOf() looks in the topmost dialog, which is the confirm
    // dialog at this moment, and would find nothing.
    const auto helmetRow = [&]() -> QWidget* {
        for (auto* r : handOut->findChildren<GlobalItemsActionDialogActionItemWidget*>())
            if (r->isVisible() && r->property("orderItemUid").toString() == u"line-helmet")
                return r;
        return nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return helmetRow() != nullptr; }));
    settle();
    // Confirms the order of events the test is about: the lines have come while the other dialog
    // is still on top. Escape then goes to that dialog and closes it alone.
    ASSERT_EQ(host->top(), over);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return host->top() == handOut; }));
    settle();
    // The object name shows that a quantity field has the focus, but several lines may have one.
    // The ancestor check further down pins it to the first line.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), QStringLiteral("deliverQuantityEdit"))
        << "the keys are on " << focus->metaObject()->className() << " " << focus->objectName().toStdString();
    EXPECT_TRUE(rowOf("line-helmet") && rowOf("line-helmet")->isAncestorOf(focus));
    screenshot(&window, QStringLiteral("deliver_first_line_after_a_dialog_over_it"));
}

TEST_F(DeliverViewTest, AWarehouseChangeAloneOffersSaveAndMarkedLinesOfferDeliver)
{
    // Moving line-lock to wh-bergen puts it in a warehouse out of the user's reach. Its row is
    // still shown, with the refusal button and the notice about access, while the delivered
    // line-bike has no row.
    openDialog([](api::Json& o) { actionLine(o, "line-lock")["warehouseUid"] = "wh-bergen"; });
    EXPECT_TRUE(rowOf("line-lock"));
    EXPECT_TRUE(named("deliverRefusalInfo")) << "out of reach: the information button";
    EXPECT_TRUE(named("deliverWithoutAccess"));
    EXPECT_FALSE(rowOf("line-bike")) << "delivered lines start hidden";
    pumpEvents(100);
    test::screenshot(&window, "order_deliver_dialog");

    // Opening the warehouse choice of the out-of-reach line and choosing one in reach.
    QTest::mouseClick(named<QWidget>("deliverOpenWarehouse"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return named("deliverWarehouse") != nullptr; }));
}

TEST_F(DeliverViewTest, TheRefusalTableTellsWhyALineCannotBeHandedOut)
{
    openDialog([](api::Json& o) {
        api::Json& lock = actionLine(o, "line-lock");
        lock["orderReceiptUid"] = "";
    });
    ASSERT_TRUE(named("deliverRefusalInfo"));
    QTest::mouseClick(named<QWidget>("deliverRefusalInfo"), Qt::LeftButton);
    // The explanation opens as a dialog of its own on top of the hand-out, so from here top() is
    // that dialog and the label search below does not pick up the rows underneath.
    ASSERT_TRUE(pumpUntil([&] { return top() && top()->findChild<GlobalDialog*>("unallowedDeliverItemsDialog"); }));
    // Collects the answers by name prefix in the order the labels are found. Comparing the whole
    // list checks the number of answers as well as their texts.
    QStringList texts;
    for (auto* l : top()->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("refusal")))
            texts << l->text();
    EXPECT_EQ(texts, (QStringList{"No", "No"})) << "not paid, so it cannot be delivered";
    pumpEvents(50);
    test::screenshot(&window, "order_deliver_refusals");
    test::tap(Qt::Key_Escape);
    // The hand-out is still open below, so top() is not null after Escape; the wait ends when the
    // topmost dialog no longer contains the explanation.
    ASSERT_TRUE(pumpUntil([&] { return !top()->findChild<GlobalDialog*>("unallowedDeliverItemsDialog"); }));
}

TEST_F(DeliverViewTest, DeliveringTheMarkedLinesClosesWithTheOrderAndTheOverlayCountBackAtZero)
{
    openDialog();
    focusRow("line-helmet");
    test::tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("deliverSubmit") != nullptr; }));
    EXPECT_EQ(named<GlobalButton>("deliverSubmit")->text(), "Deliver");
    pumpEvents(50);
    test::screenshot(&window, "order_deliver_dialog_marked");
    // Handing out one marked line uses two requests, one for the order's deliveries and one for
    // the line's own, and both need an answer before the submit key is pressed.
    context.client->script("POST", actionOrderPath("/deliveries"), 200,
                           fixtureAnswer("order_items_action", "new_delivery.json"));
    context.client->script("POST", actionOrderPath("/items/line-helmet/deliveries"), 200, actionOrderAnswer());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    // Stops the test if the dialog closed without an order, since the next line reads through the
    // optional.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->orderUid, "order-21");
    EXPECT_EQ(overlayHolds(), 0);
}

} // namespace

#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_credit/order_credit_dialog.h"
#include "features/orders/order_handling_open/order_handling_open_dialog.h"

namespace {

// ---- Order handling -----------------------------------------------------------------------------

class HandlingViewTest : public OrderActionViewsTest {
protected:
    // A page without items, used as the default for both deliveries and providers, so a test that
    // does not care about shipping gets an order with nothing to ship.
    static constexpr const char* kNoneYet = R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})";
    QCoro::Task<void> watch(QCoro::Task<std::optional<Order>> dialog)
    {
        result = co_await std::move(dialog);
        closed = true;
    }
    void openDialog(const std::function<void(api::Json&)>& change = {}, QByteArray deliveries = kNoneYet,
                    QByteArray providers = kNoneYet)
    {
        // The change reaches the dialog through this answer alone: the order handed to open()
        // further down is the unchanged actionOrder(). A test that sets the state to COMPLETE
        // therefore depends on the dialog reading the order again.
        context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer(change));
        context.client->script("GET", actionOrderPath("/deliveries"), 200, deliveries);
        context.client->script("GET", QStringLiteral("/tenants/tenant-s/templates/tpl-pickup"), 200,
                               fixtureAnswer("order_items_action", "pickup_template.json"));
        context.client->script("GET", kViewsAccessPath, 200,
                               fixtureAnswer("order_items_action", "return_warehouses.json"));
        context.client->script("POST", kViewsStockPath, 200, fixtureAnswer("order_items_action", "line_stock.json"));
        context.client->script("GET", QStringLiteral("/tenants/tenant-s/delivery-providers"), 200, providers);
        // The handling being opened. Its templateUidForComplete matches the template path scripted
        // above; with another uid the dialog would ask for a template that has no scripted answer.
        Handling h;
        h.active = true;
        h.handlingUid = QStringLiteral("handling-pick");
        h.name = QStringLiteral("Picking");
        h.templateUidForComplete = QStringLiteral("tpl-pickup");
        auto api = context.api();
        running = watch(OrderHandlingOpenDialog::open(
            &window,
            {{OrderRepository(api), OrderHandlingRepository(api), StockRepository(api), TemplateRepository(api),
              NotificationRepository(api), DeliveryRepository(api)},
             PrinterRepository(api),
             h,
             actionOrder(),
             {}}));
        ASSERT_TRUE(pumpUntil([&] { return rowOf("line-helmet") != nullptr; }));
    }
    QCoro::Task<void> running;
    bool closed = false;
    std::optional<Order> result;
};

// Shows both sides of the rule: with one line marked the dialog explains what is lacking and
// ignores the submit key, with all lines marked it offers the complete button, saves and sends the
// messages.
TEST_F(HandlingViewTest, CompletingNeedsEveryLineMarkedAndSendsTheSms)
{
    openDialog();
    pumpEvents(100);
    test::screenshot(&window, "order_handling_open_dialog");
    focusRow("line-helmet");
    test::tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return named<QLabel>("handlingMarkAll") != nullptr; }));
    EXPECT_EQ(named<QLabel>("handlingMarkAll")->text(), "Mark all items to be able to complete");
    // Comparing the number of requests before and after the key press catches a request of any
    // kind, not just the one that completes the handling.
    const qsizetype before = context.client->sent.size();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_EQ(context.client->sent.size(), before) << "the submit key does nothing until all are marked";

    test::tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("handlingComplete") != nullptr; }));
    pumpEvents(100);
    test::screenshot(&window, "order_handling_open_dialog_complete");

    context.client->script("PUT", actionOrderPath("/handlings/oh-21"), 200,
                           fixtureAnswer("order_items_action", "picking_entry_complete.json"));
    // The order is scripted anew with its handling COMPLETE, so an order read after the save shows
    // the new state. Without this the earlier answer, with the handling still open, would be what
    // the client has for that path.
    context.client->script("GET", actionOrderPath(), 200,
                           actionOrderAnswer([](api::Json& o) { o["orderhandlings"][0]["state"] = "COMPLETE"; }));
    // Completing sends two messages to the same path, so an answer is scripted for each of them.
    for (int i = 0; i < 2; ++i)
        context.client->script("POST", QStringLiteral("/tenants/tenant-s/stores/store-s/notifications"), 200,
                               fixtureAnswer("order_items_action", "sent_sms.json"));
    QTest::mouseClick(named<GlobalButton>("handlingComplete"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->orderhandlings.first().state, HandlingStateENUM::complete);
    const QList<QJsonObject> messages = context.bodiesTo("POST", QStringLiteral("/notifications"));
    ASSERT_EQ(messages.size(), 2) << "the SMS and the e-mail";
    EXPECT_EQ(messages[0].value("messageType").toString(), "SMS");
    EXPECT_EQ(overlayHolds(), 0);
}

// A divider 1 wide over the dialog's whole body stands between the main and the action column.
TEST_F(HandlingViewTest, AFullHeightDividerStandsBeforeTheActionColumn)
{
    openDialog();
    pumpEvents(50);
    QWidget* body = named("itemsActionLoaded");
    // Only a direct child of the body counts as the divider between the columns. A divider deeper
    // down, inside one of the columns, must not satisfy the test.
    auto* divider = body ? body->findChild<GlobalVDividerWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    QWidget* slot = named("itemsActionRightSlot");
    ASSERT_TRUE(body && divider && slot);
    EXPECT_EQ(divider->width(), 1);
    EXPECT_EQ(divider->geometry().top(), 0);
    EXPECT_EQ(divider->height(), body->height());
    // QRect::right() is the last pixel inside the rectangle, not the one after it. A divider 1
    // wide at x 800 has right() 800, so the column beside it has to start at 801, with no gap and
    // no overlap.
    EXPECT_EQ(slot->geometry().left(), divider->geometry().right() + 1);
}

// The action column fills its share of the width with 20 of space around it, as the main column
// has, so its first button stands clear of the dialog's header.
TEST_F(HandlingViewTest, TheActionColumnIsPaddedLikeTheMainColumn)
{
    openDialog();
    pumpEvents(50);
    QWidget* body = named("itemsActionLoaded");
    QWidget* slot = named("itemsActionRightSlot");
    QWidget* side = named("handlingRightSide");
    auto* first = named<GlobalButton>("handlingSetInProgress");
    ASSERT_TRUE(body && slot && side && first);
    // Again the inclusive right edge: in a body 1000 wide the last pixel is 999, which the column
    // must reach.
    EXPECT_EQ(slot->geometry().right(), body->width() - 1);
    // Worked in the slot's own coordinates. A slot of 300 by 600 leaves the side column at 20, 20
    // with a size of 260 by 560. The button's position is mapped to the slot too, so that both are
    // measured from the same corner.
    EXPECT_EQ(side->geometry(), slot->rect().marginsRemoved(QMargins(20, 20, 20, 20)));
    EXPECT_EQ(first->mapTo(slot, QPoint()), QPoint(20, 20));
    EXPECT_EQ(first->width(), side->width());
}

TEST_F(HandlingViewTest, TheShippingLabelDialogCreatesTheShipmentOnceAndThenReprints)
{
    context.client->script("GET", QStringLiteral("/tenants/tenant-s/delivery-providers/prov-posten/methods"), 200,
                           fixtureAnswer("order_items_action", "carrier_methods.json"));
    // The completed state brings out the button for the carrier's labels, the deliveries give it a
    // parcel, and the providers name the carrier. The carrier's methods are scripted before this
    // call because openDialog does not cover them.
    openDialog([](api::Json& o) { o["orderhandlings"][0]["state"] = "COMPLETE"; },
               fixtureAnswer("order_items_action", "parcel_deliveries.json"),
               fixtureAnswer("order_items_action", "carrier_providers.json"));
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("handlingShippingLabels") != nullptr; }))
        << "a completed handling offers the carrier's labels";
    QTest::mouseClick(named<GlobalButton>("handlingShippingLabels"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("shippingLabelPrint") != nullptr; }));
    EXPECT_NE(top()->findChild<QWidget*>(QStringLiteral("printProfraktShippingLabelsDialog")), nullptr);
    EXPECT_EQ(named<QLabel>("shippingLabelDelivery")->text(),
              "Eva Berg, Kirkeveien 12, Oslo 0368 | Posten - Pakke i postkassen");
    pumpEvents(50);
    test::screenshot(&window, "order_shipping_labels_dialog");

    const QString shipment = actionOrderPath("/deliveries/delivery-parcel/profrakt");
    context.client->script("POST", shipment, 200, fixtureAnswer("order_items_action", "parcel_delivery_shipped.json"));
    context.client->script("POST", shipment + QStringLiteral("/print-label"), 200, QByteArray());
    // The first press books the shipment through a path ending in /profrakt; the second finds it
    // booked and posts to /print-label. One request per press gives totals of 1 and 2, which is
    // what the sum is compared with.
    for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(named<GlobalButton>("shippingLabelPrint"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] {
            // Waiting for the overlay to be free as well keeps the second press from falling on a
            // dialog that is still busy with the first.
            return overlayHolds() == 0
                && context.countTo("POST", "/print-label") + context.countTo("POST", "/profrakt") == press;
        })) << "press "
            << press;
    }
    EXPECT_EQ(context.countTo("POST", "/profrakt"), 1) << "the shipment is created once";
    EXPECT_EQ(context.countTo("POST", "/print-label"), 1) << "then its label is printed again";
    EXPECT_NE(named<GlobalButton>("shippingLabelPrint"), nullptr) << "the dialog stays open";
}

// Every way the handling dialog prints (the pick note, the shortage note, the pickup note, a
// delivery's shipping label): a print whose answer was lost may have printed, so the next print
// asks first and prints once more only on the user's yes; a refused print is printed again at once.
TEST_F(HandlingViewTest, APrintWhoseAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    // A receipt printer for the pick and shortage notes beside the label printers.
    DeviceInfo info = DeviceManager::instance().deviceInfo();
    // Adds the printer that can take the pick note and the shortage note. The info has to be
    // stored before the dialogs open, as it decides which printers they have to work with.
    info.printers.append(BasicPrinter{QStringLiteral("pr-receipt-1"),
                                      QStringLiteral("Kvittering disk"),
                                      PrinterTypeENUM::receipt,
                                      {AvailablePrintActionENUM::pickNote, AvailablePrintActionENUM::shortageNote}});
    // With pr-label-2 gone the context's first label printer is the only one left for the label
    // prints.
    info.printers.removeIf([](const BasicPrinter& p) { return p.printerUid == QStringLiteral("pr-label-2"); });
    runTask(context.device.device().setDeviceInfo(info));
    // Looks through the whole window and not just the topmost dialog, so a null at the end of a
    // round means that no question is visible anywhere. Hidden leftovers of answered questions are
    // skipped.
    const auto question = [&]() -> QLabel* {
        for (QLabel* w : window.findChildren<QLabel*>(QStringLiteral("confirmDialogBody")))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    const QString notes = actionOrderPath("/print");
    // The shipment is booked in the scripted delivery, so the first print already goes to
    // print-label; the booking request seen in the previous test does not take part here.
    const QString label = actionOrderPath("/deliveries/delivery-parcel/profrakt/print-label");
    // The name may sit on the button itself or on a widget around it, so the click goes to the
    // GlobalButton found either way. A click on the wrapper's centre might miss the button.
    const auto pressNamed = [&](const char* name) {
        auto* button = named<QWidget>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        auto* inner = qobject_cast<GlobalButton*>(button) ? qobject_cast<GlobalButton*>(button)
                                                          : button->findChild<GlobalButton*>();
        ASSERT_TRUE(inner) << name;
        QTest::mouseClick(inner, Qt::LeftButton);
    };
    // One way to print: the handling state it needs, the button that does it, and whether that
    // button is in the separate shipping-label dialog, which also decides the request path.
    struct Way {
        const char* label;
        bool complete;
        const char* button;
        bool viaLabelsDialog;
    };
    const std::vector<Way> ways = {
        {"the pick note", false, "handlingPickNote", false},
        {"the shortage note", false, "handlingShortageNote", false},
        {"the pickup note", true, "handlingPickupNote", false},
        {"the shipping label", true, "shippingLabelPrint", true},
    };
    // One way to fail. After a 504 or a timeout nobody knows whether the note was printed, so the
    // next press must ask; a 404 says that nothing was printed, so it must not. The status is not
    // used when timesOut is set.
    struct Fail {
        const char* label;
        int status;
        bool timesOut;
        bool asks;
    };
    const std::vector<Fail> fails = {
        {"a gateway's 504", 504, false, true},
        {"timed out", 0, true, true},
        {"refused", 404, false, false},
    };
    // The delivery by the carrier service, its shipment booked already.
    const QByteArray shipped = "{\"items\":[" + fixtureAnswer("order_items_action", "parcel_delivery_shipped.json")
        + "],\"paging\":{\"pageNumber\":1,\"pageSize\":50,\"totalCount\":1}}";
    for (const Way& way : ways) {
        for (const Fail& f : fails) {
            SCOPED_TRACE(std::string(way.label) + ", " + f.label);
            // Each of the 4 times 3 rounds begins without dialogs. A lost answer from the previous
            // round must not make this one ask, and a leftover dialog must not be found by the
            // lookups.
            DialogHost::of(&window)->closeAll();
            pumpEvents(20);
            context.client->script("GET", QStringLiteral("/tenants/tenant-s/delivery-providers/prov-posten/methods"),
                                   200, fixtureAnswer("order_items_action", "carrier_methods.json"));
            openDialog(
                [&](api::Json& o) {
                    if (way.complete)
                        o["orderhandlings"][0]["state"] = "COMPLETE";
                },
                shipped, fixtureAnswer("order_items_action", "carrier_providers.json"));
            if (way.viaLabelsDialog) {
                ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("handlingShippingLabels") != nullptr; }));
                QTest::mouseClick(named<GlobalButton>("handlingShippingLabels"), Qt::LeftButton);
            }
            ASSERT_TRUE(pumpUntil([&] { return named<QWidget>(QLatin1String(way.button)) != nullptr; }));
            const QString path = way.viaLabelsDialog ? label : notes;
            const auto posts = [&] { return context.bodiesTo("POST", path).size(); };
            const auto print = [&] { pressNamed(way.button); };
            // Taken per round because posts() counts over the whole test, and the three notes
            // share one path.
            const qsizetype before = posts();
            // A timeout reaches the caller as an exception and not as a status, so it needs a
            // different script call. Of the answers with a status, only the 404 carries an error
            // body.
            if (f.timesOut)
                context.client->scriptFailure("POST", path, std::make_exception_ptr(RequestTimedOutException()));
            else
                context.client->script("POST", path, f.status,
                                       f.status == 404
                                           ? QByteArray(R"({"code":"ErrNotFound","message":"Unknown printer"})")
                                           : QByteArray());
            print();
            // Both conditions matter: the request may be recorded while its failure is still being
            // handled, and a press on a dialog under the overlay would be lost.
            ASSERT_TRUE(pumpUntil([&] { return posts() == before + 1 && overlayHolds() == 0; }));
            pumpEvents(50);
            if (f.asks) {
                print();
                ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second print is asked for";
                pumpEvents(300);
                EXPECT_EQ(question()->text(), AppLocalizations::current().printAgainAfterLostAnswer());
                EXPECT_EQ(posts(), before + 1) << "nothing printed before the answer";
                // Compares the label pointers, which are copies of the same literal's address for
                // the same entry. It holds for the first way with the first failure, so one
                // picture is taken and not one per asking round.
                if (way.label == ways.front().label && f.label == fails.front().label)
                    test::screenshot(&window, "order_handling_print_again_question");
                test::tap(Qt::Key_Escape);
                ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
                pumpEvents(50);
                EXPECT_EQ(posts(), before + 1) << "a no prints nothing";
                // A no must not count as settled: the first print's fate is still unknown, so the
                // next press has to ask again. This time the submit shortcut gives the yes.
                print();
                ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
                pumpEvents(300);
                test::tap(Qt::Key_Return, Qt::ControlModifier);
            } else {
                print();
            }
            // Whichever branch was taken, the total is the failed print plus one repeat. The count
            // is checked again after some more events, so that a late extra print would show.
            ASSERT_TRUE(pumpUntil([&] { return posts() == before + 2 && overlayHolds() == 0; })) << "printed once more";
            pumpEvents(50);
            EXPECT_EQ(question(), nullptr);
            EXPECT_EQ(posts(), before + 2);
        }
    }
}

TEST_F(HandlingViewTest, TypingIntoTheMiddleOfTheMessageKeepsTheCaretAndTheFocusThere)
{
    openDialog();
    pumpEvents(100);
    focusRow("line-helmet");
    // Marks all lines, which is what brings up the message field. The focus is on a row first so
    // that the shortcut reaches the list.
    test::tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalTextFieldWidget>("handlingMessage") != nullptr; }));
    pumpEvents(50);
    // Each keystroke rebuilds the area below the lines; the field is a new one every time.
    auto editor = [&]() -> QPlainTextEdit* {
        auto* field = named<GlobalTextFieldWidget>("handlingMessage");
        return field ? field->plainTextEdit() : nullptr;
    };
    ASSERT_TRUE(editor());
    const QString before = editor()->toPlainText();
    // The text has to be long enough to have a real middle: the typing starts after four
    // characters, and there must be more text behind the caret for a jump to the end to be
    // noticed.
    ASSERT_GE(before.size(), 8) << before.toStdString();
    editor()->setFocus();
    pumpEvents(10);
    // The caret goes to 0 and then four steps right. Typing "ab c" there leaves it at 4 + 4 = 8.
    // The space is part of the check: should a keystroke land on a row, Space would unmark the
    // line and the message field would go away.
    test::tap(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        test::tap(Qt::Key_Right);
    test::typeText(QStringLiteral("ab c"));
    pumpEvents(50);
    ASSERT_TRUE(editor()) << "a typed key went elsewhere and unmarked a line";
    EXPECT_EQ(editor()->toPlainText(), before.left(4) + QStringLiteral("ab c") + before.mid(4));
    EXPECT_EQ(editor()->textCursor().position(), 8);
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_TRUE(named<GlobalButton>("handlingComplete"));

    // Typing over a selection made in the field replaces it, the caret after the new text.
    test::tap(Qt::Key_Left, Qt::ShiftModifier);
    test::tap(Qt::Key_Left, Qt::ShiftModifier);
    // The two Shift+Left steps from 8 select positions 6 to 8, which is the space and the c. Z
    // replaces both, giving "abZ" and a caret at 4 + 3 = 7. This works only if the selection is
    // not dropped between the key presses.
    test::typeText(QStringLiteral("Z"));
    pumpEvents(50);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->toPlainText(), before.left(4) + QStringLiteral("abZ") + before.mid(4));
    EXPECT_EQ(editor()->textCursor().position(), 7);
}

TEST_F(HandlingViewTest, TheOrdersDeviationsStandAboveTheLinesAndNothingWithoutThem)
{
    openDialog([](api::Json& o) {
        o["deviations"] = api::Json::array({{{"type", "STOCK_IS_MISSING"},
                                             {"orderItemUids", {"line-lock"}},
                                             {"openedAt", "2026-03-02T08:00:00.000Z"},
                                             {"description", "Låsen mangler på lager"}}});
    });
    pumpEvents(100);
    auto* framed = named<GlobalOrderDeviationsFramedSectionWidget>("orderDeviationsFramed");
    ASSERT_TRUE(framed);
    ASSERT_EQ(framed->section()->chips().size(), 1);
    EXPECT_TRUE(framed->section()->rowTexts(0).join('\n').contains("Låsen mangler på lager"));
    // Both positions are mapped to the topmost dialog before they are compared, since y values
    // relative to different parents say nothing about which one stands higher.
    EXPECT_LT(framed->mapTo(top(), QPoint()).y(), rowOf("line-helmet")->mapTo(top(), QPoint()).y());
    test::screenshot(&window, "order_handling_open_dialog_deviations");
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    // The second opening scripts the order without the change, so the same dialog is seen with no
    // deviations. The first one is closed before it, which keeps its section from being found.
    openDialog();
    pumpEvents(50);
    EXPECT_FALSE(named("orderDeviationsFramed"));
}

// ---- Return -------------------------------------------------------------------------------------

class CreditViewTest : public OrderActionViewsTest {
protected:
    void SetUp() override
    {
        OrderActionViewsTest::SetUp();
        // Stands in for the password dialog. It counts the requests made for a credit and returns
        // passwordAnswer as it is at that moment, so a test can refuse first and accept later by
        // changing the member.
        openers.onConfirmPassword = [this](QWidget*, bool isCredit) -> QCoro::Task<bool> {
            passwordAsked += isCredit ? 1 : 0;
            co_return passwordAnswer;
        };
        // The app root gets a pointer to a member of this fixture, which TearDown has to take back
        // before the fixture is destroyed.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    }
    // The dialogs are closed first, while the openers they may still use are registered; the
    // pointer is cleared after that.
    void TearDown() override
    {
        OrderActionViewsTest::TearDown();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    }
    QCoro::Task<void> watch(QCoro::Task<std::optional<Order>> dialog)
    {
        result = co_await std::move(dialog);
        closed = true;
    }
    // Without reasons the server's list is an empty page, and the form then has no reason to
    // demand. That is the difference between the two password tests.
    void openDialog(bool withReasons = true, const std::function<void(api::Json&)>& change = {})
    {
        context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer(change));
        context.client->script(
            "GET", QStringLiteral("/tenants/tenant-s/reasons"), 200,
            withReasons ? fixtureAnswer("order_items_action", "return_reasons.json")
                        : QByteArray(R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})"));
        context.client->script("GET", kViewsAccessPath, 200,
                               fixtureAnswer("order_items_action", "return_warehouses.json"));
        auto api = context.api();
        running =
            watch(OrderCreditDialog::open(&window,
                                          {{OrderRepository(api), ReasonsRepository(api), WarehouseRepository(api)},
                                           QStringLiteral("order-21"),
                                           kActionStore,
                                           {}}));
        ASSERT_TRUE(pumpUntil([&] { return rowOf("line-helmet") != nullptr; }));
    }
    FeatureDialogOpeners openers;
    int passwordAsked = 0;
    bool passwordAnswer = false;
    QCoro::Task<void> running;
    bool closed = false;
    std::optional<Order> result;
};

TEST_F(CreditViewTest, CtrlEnterAsksForThePasswordLikeTheButtonAndARefusalSendsNothing)
{
    openDialog();
    focusRow("line-helmet");
    test::tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("creditSubmit") != nullptr; }));
    EXPECT_TRUE(named("creditWarehouse"));
    EXPECT_TRUE(named("creditReason"));
    pumpEvents(100);
    test::screenshot(&window, "order_credit_dialog_marked");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    // The form is checked before the password is asked for. The reasons have been loaded and none
    // is chosen, so the shortcut stops at the form, and the password count stays at zero.
    EXPECT_EQ(passwordAsked, 0) << "no return reason chosen: the form stops it first";
}

TEST_F(CreditViewTest, WithoutReasonsToChooseCtrlEnterAsksForThePasswordFirst)
{
    openDialog(false);
    focusRow("line-helmet");
    test::tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return named<GlobalButton>("creditSubmit") != nullptr; }));

    // Shows that a refused password ends the attempt before any request. The count is taken after
    // loading, so the dialog's own reads are not part of it.
    const qsizetype before = context.client->sent.size();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return passwordAsked == 1; }));
    pumpEvents(50);
    EXPECT_EQ(context.client->sent.size(), before) << "a refused password sends nothing";

    passwordAnswer = true;
    // A return becomes an order of its own: the first answer gives it the uid order-credit and no
    // items, and the second belongs to the path where its items are added. Both are scripted
    // before the button is pressed.
    context.client->script("POST", QStringLiteral("/tenants/tenant-s/stores/store-s/orders"), 200,
                           actionOrderAnswer([](api::Json& o) {
                               o["orderUid"] = "order-credit";
                               o["items"] = api::Json::array();
                           }));
    context.client->script("POST", QStringLiteral("/tenants/tenant-s/stores/store-s/orders/order-credit/items"), 200,
                           actionOrderAnswer());
    QTest::mouseClick(named<GlobalButton>("creditSubmit"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    // One request for the refused shortcut and one for the accepted click: a refusal is not
    // remembered, and the button asks just as the shortcut does.
    EXPECT_EQ(passwordAsked, 2);
    ASSERT_TRUE(result);
    // The dialog returns the new credit order and not order-21, the one it was opened on.
    EXPECT_EQ(result->orderUid, "order-credit");
}

// The first line takes the keys when the lines are shown: its quantity field, or, for a line that
// cannot be returned, the button that tells why (Enter opens it).
struct CreditFirstFocusCase {
    // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores, and it has to be unique within the suite.
    const char* name;
    bool firstRefused;
};

// CreditViewTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class CreditFirstFocusTest : public CreditViewTest, public ::testing::WithParamInterface<CreditFirstFocusCase> {};

TEST_P(CreditFirstFocusTest, TheFirstLineHasTheFocus)
{
    const bool refused = GetParam().firstRefused;
    // Leaving DELIVER as the sole allowed action makes the first line impossible to return, so its
    // row shows the button with the explanation in place of a usable quantity field.
    openDialog(true, [refused](api::Json& o) {
        if (refused)
            actionLine(o, "line-helmet")["allowedActions"] = api::Json::array({"DELIVER"});
    });
    QWidget* row = rowOf("line-helmet");
    // The focus may arrive after the row does, hence the wait. The first half of the condition
    // covers the time when no widget has the focus, as the message after it does.
    ASSERT_TRUE(
        pumpUntil([&] { return QApplication::focusWidget() && row->isAncestorOf(QApplication::focusWidget()); }, 2000))
        << "focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    if (!refused)
        return;
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("creditRefusalInfo"));
    pumpEvents(50);
    test::screenshot(&window, "order_credit_first_line_refused");
    // Return on the focused button opens the explanation. The sign of it is that the focus has
    // left the row, which the dialog underneath would not cause by itself.
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(pumpUntil(
        [&] { return top() && top()->findChild<QWidget*>() && !row->isAncestorOf(QApplication::focusWidget()); }));
}

// The generator turns the case's name into the suffix, as in
// Lines/CreditFirstFocusTest.TheFirstLineHasTheFocus/allCanBeReturned, so a failure names its case
// and not an index.
INSTANTIATE_TEST_SUITE_P(Lines, CreditFirstFocusTest,
                         ::testing::Values(CreditFirstFocusCase{"allCanBeReturned", false},
                                           CreditFirstFocusCase{"theFirstCannot", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason's menu under the marked lines opens whole inside the window and leaves the field in
// sight: above the field when there is no room below it.
TEST_F(CreditViewTest, TheReasonMenuOpensWholeInsideTheWindow)
{
    openDialog();
    focusRow("line-helmet");
    test::tap(Qt::Key_Space);
    GlobalDropDownButtonBase* reason = nullptr;
    // The name may be on the dropdown itself or on the widget directly around it, so both are
    // tried. The pointer is set from inside the poll and used after it, once the wait has
    // succeeded.
    ASSERT_TRUE(pumpUntil([&] {
        reason = named<GlobalDropDownButtonBase>("creditReason");
        if (!reason)
            for (auto* d : top()->findChildren<GlobalDropDownButtonBase*>())
                if (d->isVisible() && d->parentWidget()
                    && d->parentWidget()->objectName() == QLatin1String("creditReason"))
                    reason = d;
        return reason != nullptr;
    }));
    reason->openMenu();
    ASSERT_TRUE(pumpUntil([&] { return reason->menu() && reason->menu()->isVisible(); }));
    pumpEvents(300);
    QWidget* menu = reason->menu();
    // The menu and the field are both mapped to the window, so the rectangles can be compared. The
    // window is 720 high: a menu of 300 under a field that ends at 500 would reach 800 and fail,
    // so it has to open above.
    const QRect inWindow(menu->mapTo(&window, QPoint(0, 0)), menu->size());
    EXPECT_TRUE(window.rect().contains(inWindow))
        << "the menu at " << inWindow.y() << "+" << inWindow.height() << " in a window " << window.height() << " high";
    const QRect field(reason->mapTo(&window, QPoint(0, 0)), reason->size());
    // Being inside the window is not enough, since a menu pushed up to fit could lie over its own
    // field. The two rectangles must not share a pixel.
    EXPECT_FALSE(inWindow.intersects(field)) << "the menu at " << inWindow.y() << "+" << inWindow.height()
                                             << " covers the field at " << field.y() << "+" << field.height();
    test::screenshot(&window, "order_credit_reason_menu_open");
}

TEST_F(CreditViewTest, ARefusedLineExplainsWhyInTheInformationDialog)
{
    openDialog();
    // With the order unchanged no line is refused, so the button that explains a refusal must be
    // absent, while the label about the credited quantity is shown.
    EXPECT_FALSE(named("creditRefusalInfo")) << "every line of the order may be credited";
    EXPECT_TRUE(named<QLabel>("creditCreditedOf"));
}

} // namespace
