/*
 * Drives the reservations dialog through real key presses and clicks against a scripted HTTP
 * client, and checks what the user then sees. The fixture scripts a received purchase order and
 * the sales orders it serves, opens the dialog in a coroutine and waits until its rows are shown
 * and one holds the focus. Tests then find widgets by object name, tick lines, confirm or close,
 * and compare labels, warnings and focus with expected values. Device settings and inter-store
 * orders must be chosen before the dialog is opened, because the answers and the device state are
 * prepared up front.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

#include "backoffice/purchase_orders/reservations/purchase_order_reservations_dialog.h"
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_views.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "features/items_action/items_action_views.h"
#include "features/openers/feature_dialog_openers.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/print_again_cases.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;
using namespace tallyra::test;
using Action = PurchaseOrderReservationsActionTypeENUM;

namespace reservations_dialog_test {

// These paths build on one another and are initialised from the top down, so each must stay below
// the one it uses. The tenant and store uids must match those setDevice puts in the device info,
// or the scripted paths belong to another store.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kStore = kTenant + QStringLiteral("/stores/store-1");
const QString kOrder = kStore + QStringLiteral("/purchase-orders/po-r1");
const QString kAccess = kStore + QStringLiteral("/warehouses/access");

QByteArray bodyOf(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// Quantities are in hundredths, so 100 is one piece. The number is derived from the order uid,
// order-a giving S-order-a, by the same rule as in salesOrder, so that both sources name an order
// alike.
api::Json reservation(const char* order, const char* line, qint64 quantity, const char* type)
{
    return {{"orderUid", order},
            {"orderItemUid", line},
            {"orderNumber", std::string("S-") + order},
            {"quantity", quantity},
            {"reservationType", type}};
}

// Received: 3 helmets, 1 phone. Order a on both lines, b on the helmet, w handled, d on the phone.
api::Json receivedOrder()
{
    // Built anew from the wire fixture on each call, so a change to one copy cannot leak into
    // another. The fixture must hold at least two items, as the first two become the helmet and
    // the phone.
    api::Json o = loadWireFixture("receiving", "order.json");
    api::Json helmet = o["items"][0];
    api::Json phone = o["items"][1];
    helmet["quantityReceived"] = 300;
    helmet["reservations"] = api::Json::array({reservation("order-a", "oli-a", 100, "PURCHASEORDER"),
                                               reservation("order-b", "oli-b", 200, "PURCHASEORDER"),
                                               reservation("order-w", "oli-w", 100, "WAREHOUSE")});
    phone["quantityReceived"] = 100;
    phone["reservations"] = api::Json::array({reservation("order-a", "oli-a2", 100, "PURCHASEORDER"),
                                              reservation("order-d", "oli-d", 100, "PURCHASEORDER")});
    // Replaces the whole list, so further items in the fixture cannot add rows or change the
    // totals the tests count on.
    o["items"] = api::Json::array({helmet, phone});
    return o;
}

// Order b also waits for a bell on another purchase order. An inter-store order is one another
// store has placed with this one; its customer address names that store.
api::Json salesOrder(const char* uid, bool interStore = false)
{
    // The uid drives the number and the mobile, which keeps the orders apart although they all
    // start from the same fixture.
    api::Json o = loadWireFixture("orders", "order.json");
    o["orderUid"] = uid;
    o["orderNumber"] = std::string("S-") + uid;
    o["customerAddress"]["mobile"] = std::string("+47900") + uid;
    if (interStore) {
        o["interStorePurchaseOrder"] = {{"purchaseOrderUid", "po-bergen"},
                                        {"purchaseNumber", "P-77"},
                                        {"storeUid", "store-2"},
                                        {"storeName", "Bergen"}};
        o["customerAddress"]["displayName"] = "Bergen sentrum";
    } else {
        o["interStorePurchaseOrder"] = nullptr;
    }
    // Only order b gets this extra line. It points at po-other instead of the purchase order under
    // test, which is why the first test expects exactly one chip for other reservations.
    if (std::string(uid) == "order-b") {
        api::Json other = o["items"][0];
        other["orderItemUid"] = "oli-b-bell";
        other["reservationType"] = "PURCHASEORDER";
        other["reservationDetails"]["warehouse"] = nullptr;
        other["reservationDetails"]["purchaseOrder"] = {
            {"purchaseOrderUid", "po-other"}, {"purchaseOrderItemUid", "poi-x"}, {"expectedDeliveryDate", nullptr},
            {"purchaseNumber", "1099"},       {"purchaseOrderNumber", "1099"},   {"quantityOrdered", 100},
            {"externalId", nullptr}};
        o["items"].push_back(other);
    }
    return o;
}

// GoogleTest builds a new fixture for each test, so the window, the client, the device context and
// the result start fresh. Helpers that use ASSERT macros must return void, because those macros
// leave the function with a plain return.
class ReservationsDialogTest : public ::testing::Test {
protected:
    // Starts from an empty DeviceInfo, so a false flag leaves the extension or the printer out.
    // Call it before openDialog when a test needs something other than the SetUp default.
    void setDevice(bool sms, bool printer)
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-oslo");
        if (sms) {
            TenantExtension e;
            e.extensionCode = ExtensionCodeENUM::sms;
            e.active = true;
            info.tenantInfo.extensions = {e};
        }
        if (printer)
            info.printers = {{QStringLiteral("pr-label"),
                              QStringLiteral("Etikett"),
                              PrinterTypeENUM::label,
                              {AvailablePrintActionENUM::pickupLabel}}};
        runTask(device.device().setDeviceInfo(info));
    }
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Both features are on by default, which gives the full set of three actions.
        setDevice(true, true);
        window.resize(1280, 720);
        // The window has to be active before any keys are sent: QApplication::focusWidget, which
        // focusedRow relies on, returns null while no window of the application has the focus.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed while the window still exists, and the pump lets their closing run
        // its course before the banner is reset. The window itself goes later, with the fixture's
        // members.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    template <class T = QWidget>
    QList<T*> visible(const QString& name) const
    {
        QList<T*> out;
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                out << w;
        return out;
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        const auto all = visible<T>(name);
        return all.isEmpty() ? nullptr : all.first();
    }
    // The uid of the row holding the focus, empty when none does.
    static QString focusedRow()
    {
        // The focus may sit on a control inside the row, so the walk goes up through the parents
        // until it meets a row widget.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto* row = qobject_cast<GlobalItemsActionDialogActionItemWidget*>(w))
                return row->property("orderItemUid").toString();
        return {};
    }
    void shoot(const QString& name)
    {
        // Gives pending layout and painting time to finish, so the picture shows the settled
        // state.
        pumpEvents(300);
        screenshot(&window, name);
    }

    void openDialog(QList<Action> initial = {Action::notifyCustomer, Action::printPickupLabels,
                                             Action::readyToBeDeliveredOut})
    {
        // All answers are scripted before the dialog starts, since its requests may go out as soon
        // as the coroutine runs. Order w is included although its handled line gets no row.
        client->script("GET", kOrder, 200, bodyOf(receivedOrder()));
        for (const char* uid : {"order-a", "order-b", "order-w", "order-d"})
            client->script("GET", kTenant + QStringLiteral("/orders/") + QString::fromLatin1(uid), 200,
                           bodyOf(salesOrder(uid, interStore.contains(QLatin1String(uid)))));
        client->script("GET", kAccess, 200, fixtureAnswer("receiving_followup", "return_access.json"));
        auto api = coreApiOver(client);
        // The lambda captures nothing and takes everything by value as parameters. Parameters are
        // copied into the coroutine frame and live until it ends, whereas captures would die with
        // this temporary lambda while the dialog is still open.
        spawn([](QWidget* at, std::shared_ptr<api::CoreApi> api, QList<Action> initial,
                 std::shared_ptr<std::optional<std::optional<PurchaseOrder>>> out) -> QCoro::Task<void> {
            auto opening = PurchaseOrderReservationsDialog::open(
                at,
                {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
                PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(receivedOrder())), initial);
            *out = co_await std::move(opening);
        }(&window, api, std::move(initial), result));
        // Five reservations give four rows: two for order a, one each for b and d, and none for
        // the handled w.
        ASSERT_TRUE(pumpUntil([&] { return visible(QStringLiteral("reservationsRow")).size() == 4; }));
        // The focus can arrive later than the rows. Without this wait a test's first key could go
        // elsewhere than to the first line.
        ASSERT_TRUE(pumpUntil([&] { return !focusedRow().isEmpty(); }));
    }

    // Gives one text per visible action, with " [x]" added when it is ticked. An empty list means
    // the actions section is not shown, which the tests also use as the sign that no line is
    // ticked.
    QStringList actionLabels() const
    {
        QStringList out;
        for (auto* tile : visible<GlobalCheckboxListTileWidget>(QStringLiteral("reservationsAction"))) {
            QString text;
            // A tile may hold labels without text, so the first one with text is taken as its
            // caption.
            for (auto* label : tile->findChildren<QLabel*>())
                if (!label->text().isEmpty()) {
                    text = label->text();
                    break;
                }
            // A tile with no value counts as unticked.
            out << text + (tile->value().value_or(false) ? QStringLiteral(" [x]") : QString());
        }
        return out;
    }

    // The orders read as inter-store orders.
    QStringList interStore;
    // Declared before the window so that it is destroyed after it, since members go in reverse
    // order.
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // The outer optional says whether the dialog has closed, the inner one what it returned. It is
    // shared with the coroutine, so a dialog closed as late as TearDown still has a place to
    // write. openDialog does not clear it, so after a second opening it may hold the earlier
    // outcome.
    std::shared_ptr<std::optional<std::optional<PurchaseOrder>>> result =
        std::make_shared<std::optional<std::optional<PurchaseOrder>>>();
};

// Follows the focus with Space through the lines, then checks the shortage warnings before and
// after everything is ticked.
TEST_F(ReservationsDialogTest, OneHeadingPerOrderAndSpaceOnTheLastLineOfAnOrderLandsOnTheFirstOfTheNext)
{
    openDialog();
    // Order a (two lines), b and d; w is handled and hidden.
    EXPECT_EQ(visible(QStringLiteral("reservationsHeading")).size(), 3);
    EXPECT_EQ(visible(QStringLiteral("reservationsOtherReservationsChip")).size(), 1);
    EXPECT_NE(find(QStringLiteral("itemsActionInformation")), nullptr);
    // A row's uid joins the purchase order item and the order line, here poi-helmet and oli-a. The
    // item alone would not do, because the helmet also has a row under order b.
    EXPECT_EQ(focusedRow(), "poi-helmetoli-a");
    // Nothing ticked: no actions section.
    EXPECT_TRUE(actionLabels().isEmpty());
    shoot(QStringLiteral("reservations_followup_open"));

    // Space marks the focused line and moves on within order a, then past the heading of order b
    // onto its line.
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return focusedRow() == "poi-phoneoli-a2"; })) << focusedRow().toStdString();
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return focusedRow() == "poi-helmetoli-b"; })) << focusedRow().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return !actionLabels().isEmpty(); }));
    EXPECT_EQ(actionLabels(),
              (QStringList{"Notify customer [x]", "Print labels [x]", "Ready to be delivered out [x]"}));
    EXPECT_NE(find(QStringLiteral("reservationsWarehouse")), nullptr);
    // Ticking all: helmets 100 + 200 + the handled 100 against 300 received.
    EXPECT_TRUE(visible(QStringLiteral("reservationsShortage")).isEmpty());
    tap(Qt::Key_A, Qt::ControlModifier);
    // Phones: 100 + 100 against 1 received: all four lines warn.
    ASSERT_TRUE(pumpUntil([&] { return visible(QStringLiteral("reservationsShortage")).size() == 4; }));
    // The first warning belongs to a helmet line: 100 + 200 + 100 is 400, shown as 4, against 300,
    // shown as 3. The handled order counts although it has no row.
    EXPECT_EQ(find<QLabel>(QStringLiteral("reservationsShortage"))->text(),
              QStringLiteral("Total reserved quantity 4 is more than total received quantity 3"));
    shoot(QStringLiteral("reservations_followup_ticked"));
}

// Checks that the question on closing depends on ticks, using Ctrl+A both to set them all and to
// clear them.
TEST_F(ReservationsDialogTest, SelectAllMovesToTheFirstActionAndClosingAsksOnlyWithTicks)
{
    openDialog();
    tap(Qt::Key_A, Qt::ControlModifier);
    // The focus lands on a control inside the tile, so the test asks whether the tile contains it.
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* f = QApplication::focusWidget();
        auto tiles = visible<GlobalCheckboxListTileWidget>(QStringLiteral("reservationsAction"));
        return f && !tiles.isEmpty() && tiles.first()->isAncestorOf(f);
    }));
    // Closing with ticks asks; Escape on the question keeps the dialog.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogConfirm")) != nullptr; }));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogConfirm")) == nullptr; }));
    // A check that something did not happen needs time to fail: if the second Escape also closed
    // the dialog, the result would be written during this pump.
    pumpEvents(50);
    EXPECT_FALSE(result->has_value());
    // Unticked, it closes at once with the purchase order.
    tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return actionLabels().isEmpty(); }));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value().has_value());
    EXPECT_EQ(result->value()->purchaseOrderUid, "po-r1");
}

// With every line ticked the dialog shows its actions, the warehouse and the confirm button: Tab and
// Shift+Tab from the first action reach each of them and every line.
TEST_F(ReservationsDialogTest, TabAndShiftTabReachEveryLineActionAndTheConfirm)
{
    openDialog();
    tap(Qt::Key_A, Qt::ControlModifier);
    // The walk must not start while controls are still being added, so the test waits for all
    // three actions and the confirm button first.
    ASSERT_TRUE(pumpUntil([&] { return actionLabels().size() == 3 && find(QStringLiteral("reservationsConfirm")); }));
    pumpEvents(100);
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    // The walk needs a starting point inside the dialog, so a focus that is missing or elsewhere
    // stops the test here.
    ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()));
    const TabWalks walks = walkTabBothWays(layer);
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
    // A compound control may pass the focus to a child, so a stop counts when it is the widget
    // itself or lies inside it.
    const auto reaches = [](const QList<QWidget*>& stops, QWidget* w) {
        return std::any_of(stops.begin(), stops.end(), [w](QWidget* s) { return s == w || w->isAncestorOf(s); });
    };
    for (const char* name : {"reservationsWarehouse", "reservationsConfirm"}) {
        QWidget* w = find(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(reaches(walks.forward, w)) << name << " by Tab";
        EXPECT_TRUE(reaches(walks.backward, w)) << name << " by Shift+Tab";
    }
    shoot(QStringLiteral("reservations_followup_tab_chain"));
}

TEST_F(ReservationsDialogTest, TheActionsFollowTheTenantsExtensionAndTheDevicesPrinter)
{
    // The case with both features on is covered by the first test. Delivering out depends on
    // neither the extension nor the printer, so it is in every row.
    const struct {
        bool sms, printer;
        QStringList labels;
    } cases[] = {
        {false, false, {"Ready to be delivered out [x]"}},
        {true, false, {"Notify customer [x]", "Ready to be delivered out [x]"}},
        {false, true, {"Print labels [x]", "Ready to be delivered out [x]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels.join(u',').toStdString());
        setDevice(c.sms, c.printer);
        openDialog();
        // Ticks the focused line, because the actions are shown only once something is ticked.
        tap(Qt::Key_Space);
        ASSERT_TRUE(pumpUntil([&] { return !actionLabels().isEmpty(); }));
        EXPECT_EQ(actionLabels(), c.labels);
        // The old dialog must be gone before the next round, or its rows would be found together
        // with the new ones and the count of four in openDialog would not hold.
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

TEST_F(ReservationsDialogTest, TheSummaryShowsEachActionAndDismissingItKeepsTheDialog)
{
    // Printing is left out of the initial actions, so confirming runs two actions and the summary
    // should hold two boxes.
    openDialog({Action::notifyCustomer, Action::readyToBeDeliveredOut});
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("reservationsConfirm")) != nullptr; }));
    client->script("POST", kTenant + QStringLiteral("/orders/reservations"), 200, "{}");
    client->script("GET", kOrder, 200, bodyOf(receivedOrder()));
    // Only the SMS step fails. The message in this body is the text the summary is expected to
    // show.
    client->script("POST", kStore + QStringLiteral("/notifications"), 500,
                   R"({"code":"ErrInternal","message":"The SMS gateway did not answer"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("reservationsSummary")) != nullptr; }));
    const auto boxes = visible(QStringLiteral("reservationsSummaryBox"));
    ASSERT_EQ(boxes.size(), 2);
    // The boxes are checked by position: delivering out comes first and succeeds, the notification
    // comes second and fails.
    EXPECT_FALSE(boxes[0]->property("failed").toBool());
    EXPECT_TRUE(boxes[1]->property("failed").toBool());
    EXPECT_EQ(find<QLabel>(QStringLiteral("reservationsSummaryError"))->text(),
              QStringLiteral("The SMS gateway did not answer"));
    shoot(QStringLiteral("reservations_followup_summary"));
    // Dismissed: the dialog stays, and only the failed SMS is still ticked.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("reservationsSummary")) == nullptr; }));
    pumpEvents(50);
    EXPECT_FALSE(result->has_value());
    // The finished action has lost its tick, the failed one keeps it for another try, and printing
    // was never ticked.
    EXPECT_EQ(actionLabels(), (QStringList{"Notify customer [x]", "Print labels", "Ready to be delivered out"}));
}

// Labels whose print's answer was lost may have printed: Confirm asks first and prints them once
// more only on the user's yes; a refused print goes again at once.
TEST_F(ReservationsDialogTest, LabelsWhosePrintsAnswerWasLostPrintAgainOnlyOnTheUsersYes)
{
    const QString path = kStore + QStringLiteral("/orders/order-a/print");
    const auto summary = [&] { return find(QStringLiteral("reservationsSummary")) != nullptr; };
    // The shared walk calls these hooks, which capture locals by reference, d itself included.
    // They are valid only within this test body.
    test::PrintAgainDialog d;
    d.window = &window;
    d.client = client;
    d.path = path;
    d.posts = [&] {
        // Counts only print requests for order a, so the dialog's other traffic does not disturb
        // the comparison.
        return std::count_if(client->sent.begin(), client->sent.end(), [&](const RecordingClient::Sent& r) {
            return r.method == QLatin1String("POST") && r.url.path() == path;
        });
    };
    // The first print ends in the summary; Escape goes back to the lines to print again.
    d.settled = summary;
    d.back = [&] {
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return !summary(); }));
        pumpEvents(50);
        // Scripted after the summary has gone, so that the next print of the same labels succeeds.
        client->script("POST", path, 200, "{}");
    };
    d.closed = summary;
    d.printedOnceMore = [&](const test::PrintWay&, qsizetype before) {
        // The first print and its single repeat make two requests. A higher count would mean
        // labels printed without the user's yes.
        EXPECT_EQ(d.posts(), before + 2) << "printed once more";
        EXPECT_FALSE(find(QStringLiteral("reservationsSummaryBox"))->property("failed").toBool());
    };
    d.screenshot = QStringLiteral("reservations_print_again_question");
    const std::vector<test::PrintWay> ways = {
        {"Confirm",
         [&] {
             // Each round begins with a new dialog, so no ticks or earlier print outcome carry
             // over. Ticking just the first line keeps the print to order a, the one whose path is
             // scripted.
             DialogHost::of(&window)->closeAll();
             pumpEvents(20);
             openDialog({Action::printPickupLabels});
             ASSERT_EQ(focusedRow(), QStringLiteral("poi-helmetoli-a"));
             tap(Qt::Key_Space);
             ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("reservationsConfirm")) != nullptr; }));
         },
         [&] { tap(Qt::Key_Return, Qt::ControlModifier); }},
    };
    test::walkPrintAgainCases(d, ways);
}

TEST_F(ReservationsDialogTest, AnInterStoreOrdersHeadingShowsTheIconAndTheOrderingStore)
{
    // Must come before openDialog, which builds the answer for order d from this list.
    interStore = {QStringLiteral("order-d")};
    openDialog();
    const auto headings = visible(QStringLiteral("reservationsHeading"));
    ASSERT_EQ(headings.size(), 3);
    const struct {
        QString number;
        bool interStore;
    } cases[] = {{"S-order-a", false}, {"S-order-b", false}, {"S-order-d", true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].number.toStdString());
        QWidget* heading = headings[i];
        EXPECT_EQ(heading->findChild<QLabel*>(QStringLiteral("reservationsHeadingNumber"))->text(), cases[i].number);
        // findChild gives null when there is no such widget, which is what an ordinary order's
        // heading should give for both the icon and the customer.
        auto* icon = heading->findChild<SymbolIconView*>(QStringLiteral("reservationsHeadingInterStore"));
        auto* customer = heading->findChild<QLabel*>(QStringLiteral("reservationsHeadingCustomer"));
        if (!cases[i].interStore) {
            EXPECT_EQ(icon, nullptr);
            EXPECT_EQ(customer, nullptr);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->codePoint(), ViewGlyph::swapHorizontal);
        EXPECT_TRUE(icon->isVisibleTo(&window));
        ASSERT_NE(customer, nullptr);
        EXPECT_EQ(customer->text(), "Bergen sentrum");
        // Finds the nearest scroll area around the heading and scrolls it into view with room
        // below, so the picture includes its line. The checks above do not depend on this.
        for (QWidget* w = heading; w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(heading, 0, 200);
                break;
            }
        shoot(QStringLiteral("reservations_followup_inter_store"));
    }
    // Its line cannot be ticked: ticking everything leaves it out.
    tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !actionLabels().isEmpty(); }));
    // The helmet lines now warn and are built anew; the phone line of order a stays in its place,
    // above order b's heading.
    pumpEvents(50);
    // Rebuilt rows may come last in the object tree, so the rows are ordered by their position
    // instead. QMap sorts by its key, here the y in the window, and values() then reads from top
    // to bottom.
    QMap<int, QString> onScreen;
    for (auto* row : visible<GlobalItemsActionDialogActionItemWidget>(QStringLiteral("reservationsRow")))
        onScreen.insert(row->mapTo(&window, QPoint(0, 0)).y(), row->property("orderItemUid").toString());
    EXPECT_EQ(onScreen.values(),
              (QStringList{"poi-helmetoli-a", "poi-phoneoli-a2", "poi-helmetoli-b", "poi-phoneoli-d"}));
    // Order d is the single line that must stay unticked. Without it phones come to 100 against
    // 100, so only the two helmet lines warn.
    for (auto* row : visible<GlobalItemsActionDialogActionItemWidget>(QStringLiteral("reservationsRow")))
        EXPECT_EQ(row->options().isSelected, row->property("orderItemUid").toString() != "poi-phoneoli-d")
            << row->property("orderItemUid").toString().toStdString();
}

TEST_F(ReservationsDialogTest, CtrlIAndShowMoreOpenTheRowsOrderAndShowMoreOnlyForViewing)
{
    FeatureDialogOpeners openers;
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    // Declared after openers, so it runs first at the end of the scope and AppRoot lets go of the
    // pointer before the local object is destroyed. It also runs when an ASSERT leaves the test
    // early.
    const auto restore = qScopeGuard([] { AppRoot::self().replace<FeatureDialogOpeners>(nullptr); });
    QStringList opened;
    openers.onOpenOrderDetailsDialog =
        [&opened](QWidget*, Order o, OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        // The " view" suffix records the mode, so one string shows both which order was opened and
        // whether it was for viewing only.
        opened << o.orderUid + (options.viewMode ? QStringLiteral(" view") : QString());
        co_return true;
    };
    openDialog();
    // The first line has the focus: Ctrl+I opens its order for work.
    ASSERT_EQ(focusedRow(), "poi-helmetoli-a");
    tap(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, QStringList{"order-a"});
    // A click on the third heading's button opens order d for viewing only.
    const auto more = visible<GlobalButton>(QStringLiteral("reservationsShowMore"));
    ASSERT_EQ(more.size(), 3);
    EXPECT_EQ(more[2]->toolTip(), "Show order");
    // The buttons follow the headings a, b and d, so index 2 is order d, while the focus was last
    // on a line of order a. This shows that the button uses its own heading's order.
    QTest::mouseClick(more[2], Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last(), "order-d view");
    // Nothing was ticked on the way and the dialog stays.
    EXPECT_TRUE(actionLabels().isEmpty());
    EXPECT_FALSE(result->has_value());
}

} // namespace reservations_dialog_test
