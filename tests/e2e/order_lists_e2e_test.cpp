#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/repository/device_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/items_action/items_action_views.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/customer_orders/customer_orders.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_view.h"
#include "l10n/localization_scope.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/notes.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Kari Nordmann at Storgata's Kasse 1 against the stand-in, with the tenant's order-deviation and
// SMS extensions switched on in the device context.
class OrderListsEndToEnd : public ::testing::Test {
protected:
    // Prepares the app-wide state the widgets rely on: language, key routing, user, device context
    // and banner host. The window is shown last, when all of that is in place.
    void SetUp() override
    {
        // The texts are checked in English, whatever an earlier test left.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        users.setUser(kari);
        // Fetched first and then extended, so the demo's own tenant data is kept; both extensions
        // must be appended before setDeviceInfo hands the result over.
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        // The tile tests count on this one: they expect a "deviations" count and a fourth tile.
        TenantExtension deviations;
        deviations.extensionCode = ExtensionCodeENUM::orderDeviation;
        deviations.active = true;
        deviations.name = QStringLiteral("Avvik");
        info.tenantInfo.extensions.append(deviations);
        // The picking test counts on this one: its handling dialog must come up with the mobile
        // number field enabled.
        TenantExtension sms;
        sms.extensionCode = ExtensionCodeENUM::sms;
        sms.active = true;
        sms.name = QStringLiteral("SMS");
        info.tenantInfo.extensions.append(sms);
        runTask(h.device().setDeviceInfo(info));
        window.resize(1280, 720);
        GlobalBanner::init(&window);
        // The window has to be active, since QApplication::focusWidget() is null without an active
        // window and the tests type through the focused widget.
        test::showActive(&window);
    }
    // Stops the tiles and closes the dialogs while the repositories still exist, and unregisters
    // the fixture's objects last.
    void TearDown() override
    {
        // Tests that use no tiles leave this null.
        if (tiles)
            tiles->close();
        DialogHost::of(&window)->closeAll();
        // Closed dialogs go away a little later, so the loop gets time to finish that before the
        // banner and the user are taken from under them.
        test::pumpEvents(20);
        // The banner was given the window, which is about to be destroyed.
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    test::ClientHarness h;
    // Takes API objects from h and must therefore be declared after it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // Hands out the holder through a callback, which captures this; the address is asked for when
    // a dialog opens and stays valid as long as the fixture.
    RootRepositories givenRepositories{[this] { return &repositories; }};
    // Makes the repositories reachable for the dialog openers during the fixture's lifetime.
    // Declared after the object it points to, so it is withdrawn first.
    ScopedOpeners<RootRepositories> givingRepositories{&givenRepositories};
    // Declared after the repositories, so the window and its child widgets are destroyed before
    // them. As a widget member it also needs a QApplication before the fixture is constructed.
    QWidget window;
    // Kept in the fixture and not in the test body, so TearDown can close it even when an
    // assertion ended the test early.
    std::shared_ptr<OrderHandlingTilesCubit> tiles;
};

TEST_F(OrderListsEndToEnd, TheTilesCountEveryDemoHandlingAndTheDeviations)
{
    tiles = OrderHandlingTilesCubit::create(
        OrderHandlingTilesBackend::of(repositories.handlingRepository(), repositories.orderRepository()), users.user());
    ASSERT_TRUE(test::pumpUntil([&] { return !tiles->state().ordersCounts.isIdle(); }, 10000));
    ASSERT_TRUE(tiles->state().ordersCounts.isComplete()) << tiles->state().ordersCounts.error->toStdString();
    QStringList keys;
    for (const OrderCount& c : tiles->state().ordersCounts.data->results) {
        keys << c.queryKey;
        EXPECT_GE(c.count, 0);
    }
    // The order matters too: the three handlings come first and the deviations last, whereas the
    // view puts the deviation tile in front.
    EXPECT_EQ(keys,
              (QStringList{"handling-demo-picking", "handling-demo-packing", "handling-demo-assembly", "deviations"}));
    ASSERT_TRUE(tiles->state().handlingList.isComplete());
    EXPECT_EQ(tiles->state().handlingList.data->first().name, "Plukking");
}

TEST_F(OrderListsEndToEnd, ThePickingTileOpensTheListOfItsHandlingAndRefreshesWhenItCloses)
{
    tiles = OrderHandlingTilesCubit::create(
        OrderHandlingTilesBackend::of(repositories.handlingRepository(), repositories.orderRepository()), users.user());
    ASSERT_TRUE(test::pumpUntil([&] { return tiles->state().ordersCounts.isComplete(); }, 10000));
    auto* view = makeOrderHandlingTilesView(tiles, {}, &window);
    view->resize(1000, 200);
    view->show();
    test::pumpEvents(20);
    ASSERT_EQ(view->tiles().size(), 4) << "the deviation tile, then the three handlings";
    // Tile 0 is the deviations, so index 1 is picking, the first handling.
    QTest::mouseClick(view->tiles().at(1)->tile(), Qt::LeftButton);

    OrderSearchView* list = nullptr;
    // The lambda stores what it finds in list, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(test::pumpUntil([&] { return (list = window.findChild<OrderSearchView*>()) != nullptr; }, 10000));
    auto* dialog = window.findChild<GlobalDialog*>(QStringLiteral("orderSearchDialog"));
    ASSERT_NE(dialog, nullptr);
    // The cast gives null for another kind of header, which the next assertion catches before the
    // title is read.
    auto* header = qobject_cast<GlobalModalHeaderWidget*>(dialog->header());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "Plukking");
    // The handling search goes over every demo order and the sales history: slow on a loaded machine.
    ASSERT_TRUE(test::pumpUntil([&] { return list->cubit()->state().status == PaginatedSearchStatus::success; }, 60000))
        << list->cubit()->state().errorMessage.toStdString();
    // At least, not equal: the tile counts orders that wait, while the list adds those already
    // begun.
    EXPECT_GE(list->loadedOrders().size(), *tiles->state().getHandlingOrderCount("handling-demo-picking"))
        << "the list also holds the orders whose picking has started";
    for (const Order& o : list->loadedOrders())
        EXPECT_EQ(o.storeUid, "store-demo-1") << o.orderNumber.toStdString();
    // This column is part of a handling's list, so its presence shows that the tile opened the
    // list in that form.
    EXPECT_NE(list->headerColumns()->findChild<QWidget*>(QStringLiteral("handlingHeaderStatus")), nullptr);

    // Closing the list refreshes the counts at once.
    tiles->onPausedChanged(false);
    // The baseline is taken right before closing, so the wait below passes on a counts request
    // that arrives after this point and not on an earlier one.
    const int before = int(h.standin().count("POST", QStringLiteral("/tenants/tenant-demo/orders/search/counts")));
    DialogHost::of(&window)->closeAll();
    EXPECT_TRUE(test::pumpUntil(
        [&] {
            return int(h.standin().count("POST", QStringLiteral("/tenants/tenant-demo/orders/search/counts"))) > before;
        },
        10000));
}

TEST_F(OrderListsEndToEnd, TheSettledListOpenedWithATextListsThatOrder)
{
    // Spawned instead of awaited, so the test itself goes on, pumps the loop and finds the view
    // the opener creates.
    spawn(onOpenOrderSearchSettled(&window, QStringLiteral("70049")), QStringLiteral("test"));
    OrderSearchView* view = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (view = window.findChild<OrderSearchView*>()) != nullptr; }, 10000));
    // An error on the first page ends the wait as well; the following assertion then reports its
    // message rather than a bare timeout.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return view->cubit()->state().status == PaginatedSearchStatus::success
                || view->cubit()->state().status == PaginatedSearchStatus::firstPageError;
        },
        10000));
    ASSERT_EQ(view->cubit()->state().status, PaginatedSearchStatus::success)
        << view->cubit()->state().errorMessage.toStdString();
    // Exactly one hit: the text has to narrow the list, not just bring the order to the top.
    ASSERT_EQ(view->loadedOrders().size(), 1);
    EXPECT_EQ(view->loadedOrders().first().orderNumber, "70049");
    // The row widget can appear later than the search result in the cubit, hence a wait of its
    // own.
    EXPECT_TRUE(test::pumpUntil(
        [&] { return window.findChild<GlobalListItem*>(QStringLiteral("orderRow-70049")) != nullptr; }, 5000));
}

// A settled order of the list, of each kind the demo has (the newest, of the sales history; a sold
// unit's; a paid delivery's), opened by a click, takes a note typed in its details: the stand-in
// keeps it and the details show it.
TEST_F(OrderListsEndToEnd, ASettledOrderOfTheListTakesANoteTypedInItsDetails)
{
    // The uid prefix proves that the first row is of the intended kind. It also labels the trace
    // and, without its dash, the screenshot.
    struct SettledCase {
        const char* searchText;
        const char* uidStart;
    } const cases[] = {{"", "history-"}, {"80001", "sold-order-"}, {"200001", "delivery-order-"}};
    // A row opens the order's details, as the app's setup registers them.
    FeatureDialogOpeners openers;
    // A coroutine that keeps its parameters in its own frame, which is why order and options come
    // by value. The captured this lives in the lambda object instead, so openers has to outlive
    // any dialog opened through it; it therefore stands outside the loop.
    openers.onOpenOrderDetailsDialog = [this](QWidget* context, Order order,
                                              OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        // The task is named first and moved into the await; the dialog's answer, if there is one,
        // becomes the opener's answer.
        auto details = OrderDetailsOpenDialog::open(context, {std::move(order), std::move(options)},
                                                    OrderDetailsOpenDialogContext::of(repositories));
        co_return co_await std::move(details);
    };
    // Ends before openers does, being declared after it, so no registered pointer outlives its
    // object.
    ScopedOpeners<FeatureDialogOpeners> givingOpeners{&openers};
    for (const SettledCase& c : cases) {
        SCOPED_TRACE(c.uidStart);
        // The list of this case: the one that was not there before (a closed one goes later).
        const QList<OrderSearchView*> earlier = window.findChildren<OrderSearchView*>();
        spawn(onOpenOrderSearchSettled(&window, QString::fromLatin1(c.searchText)), QStringLiteral("test"));
        OrderSearchView* view = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The view of the previous case may still be a child of the window, so a plain
                // findChild could return that one. Whatever is missing from earlier is the new
                // list.
                for (OrderSearchView* v : window.findChildren<OrderSearchView*>())
                    if (!earlier.contains(v))
                        view = v;
                return view != nullptr;
            },
            10000));
        // A long limit, as this search can cover the whole sales history.
        ASSERT_TRUE(
            test::pumpUntil([&] { return view->cubit()->state().status == PaginatedSearchStatus::success; }, 60000))
            << view->cubit()->state().errorMessage.toStdString();
        ASSERT_FALSE(view->loadedOrders().isEmpty());
        // A copy, so the order stays usable after the view reloads or closes.
        const Order first = view->loadedOrders().first();
        ASSERT_TRUE(first.orderUid.startsWith(QLatin1String(c.uidStart))) << first.orderUid.toStdString();
        GlobalListItem* row = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // Existing is not enough: the row must be visible before it can be clicked.
                return (row = view->findChild<GlobalListItem*>("orderRow-" + first.orderNumber)) != nullptr
                    && row->isVisible();
            },
            5000));
        test::pumpEvents(20);
        // The same technique as for the lists: note the details already there, then look for one
        // that is not among them.
        const QList<OrderDetailsLeftColumnWidget*> earlierDetails =
            window.findChildren<OrderDetailsLeftColumnWidget*>();
        QTest::mouseClick(row->rowButton(), Qt::LeftButton);

        OrderDetailsLeftColumnWidget* left = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                for (OrderDetailsLeftColumnWidget* l : window.findChildren<OrderDetailsLeftColumnWidget*>())
                    if (!earlierDetails.contains(l))
                        left = l;
                // Waits for the button and not just the column, because the notes section may be
                // filled in later than the column appears.
                return left && left->notesSection() && left->notesSection()->addNoteButton();
            },
            10000))
            << "the settled order's notes can be added to";
        GlobalButton* add = left->notesSection()->addNoteButton();
        // Opens the editor by keyboard: focus on the button, then Return.
        add->setFocus(Qt::TabFocusReason);
        test::tap(Qt::Key_Return);
        // Typing must wait for the editor to hold the focus, or the first keys would go to the
        // button. The check by class name also accepts subclasses of QPlainTextEdit.
        ASSERT_TRUE(test::pumpUntil(
            [] { return QApplication::focusWidget() && QApplication::focusWidget()->inherits("QPlainTextEdit"); }));
        test::typeText(QStringLiteral("Hentes av Per"));
        // Return alone would put a line break into the text; with Ctrl it sends the note.
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        const auto kept = [&] {
            const api::Json* order = h.standin().store().table(standin::order_figures::kOrders).find(first.orderUid);
            return order && order->value("note", "") == "Hentes av Per";
        };
        // On failure the banner's text is printed, as that is where the app would have told the
        // user what went wrong.
        ASSERT_TRUE(test::pumpUntil(kept, 10000))
            << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
        // The store having the note does not mean the screen has it, so the details are awaited
        // separately. The null checks cover the time in which the section shows no note yet.
        ASSERT_TRUE(test::pumpUntil([&] {
            auto* shown = window.findChildren<OrderDetailsLeftColumnWidget*>().last();
            return shown && shown->notesSection()->visibleNote()
                && shown->notesSection()->visibleNote()->noteText()->toPlainText() == QStringLiteral("Hentes av Per");
        }));
        ASSERT_NE(GlobalBanner::current(), nullptr);
        EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Note updated"));
        // The last character is cut off, so "history-" gives a name ending in "history".
        test::screenshot(&window, QStringLiteral("e2e_settled_order_note_") + QLatin1String(c.uidStart).chopped(1));
        // A line's note as the line actions send it.
        const api::Json* stored = h.standin().store().table(standin::order_figures::kOrders).find(first.orderUid);
        // The first line's uid comes from the stored row and names the line to update below.
        const QString line = QString::fromStdString(stored->at("items").at(0).value("orderItemUid", ""));
        OrderItemUpdate lineNote;
        lineNote.note = QStringLiteral("Gavepapir");
        const Order noted = runTask(repositories.orderRepository().updateOrderItem(
            lineNote, line, first.orderUid, first.storeUid, QStringLiteral("tenant-demo")));
        EXPECT_EQ(noted.items.at(0).note, QStringLiteral("Gavepapir"));
        // Looked up again instead of using stored, since the update may have replaced the row that
        // pointer refers to.
        EXPECT_EQ(h.standin()
                      .store()
                      .table(standin::order_figures::kOrders)
                      .find(first.orderUid)
                      ->at("items")
                      .at(0)
                      .value("note", ""),
                  "Gavepapir");
        // Closes both the details and the list, then pumps so that closing has progressed before
        // the next case opens its own.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
}

// The customer orders list marks a line delivered only when the order handed it out: the
// confirmed orders of the demo show their lines in stock or missing, with their customers' names.
TEST_F(OrderListsEndToEnd, TheCustomerOrdersShowWhatIsStillToHandOutAndWhoOrderedIt)
{
    // No search text is given here; the test picks its three orders out of what the list shows by
    // itself.
    spawn(onOpenCustomerOrderSearchDialog(&window), QStringLiteral("test"));
    OrderSearchView* view = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (view = window.findChild<OrderSearchView*>()) != nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return view->cubit()->state().status == PaginatedSearchStatus::success; }, 10000))
        << view->cubit()->state().errorMessage.toStdString();
    // Finds the body of an order's row by the order number. Null means that the row or its body is
    // not there yet, which lets callers poll it.
    const auto cellsOf = [&](const char* number) -> ListItemBodyOrderWithProductsWidget* {
        auto* row = window.findChild<GlobalListItem*>(QStringLiteral("orderRow-") + QLatin1String(number));
        return row ? row->findChild<ListItemBodyOrderWithProductsWidget*>(QStringLiteral("customerOrderRow")) : nullptr;
    };
    // The expected rows; 70041 has one line in stock and one missing, so it also shows that lines
    // are judged one by one.
    struct Shown {
        const char* order;
        const char* customer;
        // The chips of its lines, in order: in stock, not in stock.
        QList<ProductAvailabilityChip::State> lines;
    } const shown[] = {
        {"70043", "Aisha Rahman", {ProductAvailabilityChip::State::inStock}},
        {"70042", "Lars Eriksen", {ProductAvailabilityChip::State::notInStock}},
        {"70041",
         "Ingrid Solberg",
         {ProductAvailabilityChip::State::inStock, ProductAvailabilityChip::State::notInStock}},
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(c.order);
        ListItemBodyOrderWithProductsWidget* cells = nullptr;
        ASSERT_TRUE(test::pumpUntil([&] { return (cells = cellsOf(c.order)) != nullptr; }, 5000));
        // The name is a part of the cell, not a child widget, so it is asked for by key and not
        // with findChild.
        const ListCellPart* name = cells->part(QStringLiteral("customerOrdersCustomerName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text, QLatin1String(c.customer));
        // The view answers a copy: the order found must point into one that outlives the loop.
        const QList<Order> loaded = view->loadedOrders();
        const Order* order = nullptr;
        for (const Order& o : loaded)
            if (o.orderNumber == QLatin1String(c.order))
                order = &o;
        ASSERT_NE(order, nullptr);
        // An assertion and not an expectation, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(order->items.size(), c.lines.size());
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            // This checks the state worked out from the loaded order; the next check asks the row
            // itself that it has no delivered mark for the line.
            EXPECT_EQ(ProductAvailabilityChip::stateOf(order->items.at(i)), c.lines.at(i)) << i;
            EXPECT_EQ(cells->part(QStringLiteral("productAvailabilityDelivered") + QString::number(i)), nullptr)
                << "line " << i << " is not handed out";
        }
    }
    test::pumpEvents(50);
    test::screenshot(&window, QStringLiteral("e2e_customer_orders"));
}

// Follows one order from the tile through the list and the handling dialog to the SMS, and back to
// the list and the count. Later steps rest on earlier ones: the count taken at the start is
// compared at the very end.
TEST_F(OrderListsEndToEnd, AnOrderFromThePickingTileIsCompletedWithAnSms)
{
    tiles = OrderHandlingTilesCubit::create(
        OrderHandlingTilesBackend::of(repositories.handlingRepository(), repositories.orderRepository()), users.user());
    ASSERT_TRUE(test::pumpUntil([&] { return tiles->state().ordersCounts.isComplete(); }, 10000));
    // Kept for the last check, which expects one order fewer. The optional is dereferenced
    // straight away, which needs the completed counts awaited above.
    const qint64 waiting = *tiles->state().getHandlingOrderCount("handling-demo-picking");
    EXPECT_GE(waiting, 1) << "order 70001 waits for picking";
    auto* view = makeOrderHandlingTilesView(tiles, {}, &window);
    view->resize(1000, 200);
    view->show();
    test::pumpEvents(20);
    ASSERT_EQ(view->tiles().size(), 4);
    QTest::mouseClick(view->tiles().at(1)->tile(), Qt::LeftButton);

    OrderSearchView* list = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (list = window.findChild<OrderSearchView*>()) != nullptr; }, 10000));
    GlobalListItem* row = nullptr;
    // Waits for the row itself, as it appears only when the search is done; the error text of the
    // list is printed if it does not.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (row = window.findChild<GlobalListItem*>(QStringLiteral("orderRow-70001"))) != nullptr; }, 60000))
        << list->cubit()->state().errorMessage.toStdString();
    EXPECT_NE(window.findChild<GlobalListItem*>(QStringLiteral("orderRow-70002")), nullptr)
        << "an order whose picking has started is listed too";
    // Checked after 70001 has appeared, so the absence is not just that of a list still loading.
    EXPECT_EQ(window.findChild<GlobalListItem*>(QStringLiteral("orderRow-70003")), nullptr)
        << "an order picked already is not";
    test::pumpEvents(50);
    test::screenshot(&window, "e2e_picking_list");
    QTest::mouseClick(row->rowButton(), Qt::LeftButton);

    // The handling dialog over the list: every line marked, the SMS on with the pickup note.
    QWidget* dialog = nullptr;
    // Finds a visible widget of the dialog by name. Hidden ones with the same name are passed
    // over, and the dialog is captured by reference, so the lambda starts working once the wait
    // below has set it.
    auto shown = [&](const QString& name) -> QWidget* {
        if (!dialog)
            return nullptr;
        for (QWidget* w : dialog->findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    // The first visible line row, or null. Callers ask again each time instead of keeping the
    // pointer.
    auto lineRow = [&]() -> GlobalItemsActionDialogActionItemWidget* {
        if (!dialog)
            return nullptr;
        for (auto* r : dialog->findChildren<GlobalItemsActionDialogActionItemWidget*>())
            if (r->isVisible())
                return r;
        return nullptr;
    };
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Looked up anew on every turn, so the search starts again from the current dialog if
            // it was not there or was replaced.
            dialog = window.findChild<QWidget*>(QStringLiteral("orderHandlingOpenDialog"));
            return lineRow() != nullptr;
        },
        10000));
    // Focus must be on a line row for the next key. A lambda is passed so that the row can be
    // looked up afresh rather than held.
    ASSERT_TRUE(test::focusOn([&]() -> QWidget* { return lineRow() ? lineRow()->listItem()->rowButton() : nullptr; }));
    test::pumpEvents(20);
    // Ctrl+A marks the lines all at once, after which the button for completing is expected to
    // show.
    test::tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return shown(QStringLiteral("handlingComplete")) != nullptr; }, 5000));
    // The cast is null both for a missing widget and for one of another type, so the assertion
    // below covers the two.
    auto* mobile = qobject_cast<GlobalTextFieldWidget*>(shown(QStringLiteral("handlingMobile")));
    ASSERT_NE(mobile, nullptr);
    EXPECT_TRUE(mobile->lineEdit()->isEnabled()) << "the SMS is on";
    EXPECT_EQ(mobile->text(), "+4791234567");
    test::pumpEvents(100);
    test::screenshot(&window, "e2e_picking_handling_complete");

    // Ingrid has no e-mail address: completing is refused until "Send email" is unticked.
    const auto sentBefore = h.standin().store().table(QStringLiteral("notifications")).size();
    // The first attempt is meant to fail; it comes after the notification count was taken, so a
    // message sent by mistake would show in the later comparison.
    QTest::mouseClick(shown(QStringLiteral("handlingComplete")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }, 5000));
    EXPECT_EQ(GlobalBanner::current()->text(), "Enter an email address or untick “Send email”");
    EXPECT_EQ(
        int(h.standin().count(
            "PUT",
            QStringLiteral(
                "/tenants/tenant-demo/stores/store-demo-1/orders/search-order-70001/handlings/oh-demo-70001-picking"))),
        0);
    auto* email = shown(QStringLiteral("handlingEmailOption"));
    ASSERT_NE(email, nullptr);
    // A position is given because the default is the middle of the widget; this click lands near
    // its left end, halfway down.
    QTest::mouseClick(email, Qt::LeftButton, {}, QPoint(10, email->height() / 2));
    // The e-mail field turning disabled shows that the untick took effect; completing before that
    // could be refused again.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* field = qobject_cast<GlobalTextFieldWidget*>(shown(QStringLiteral("handlingEmail")));
            return field && !field->lineEdit()->isEnabled();
        },
        5000));
    // Asked for again after the change, since the earlier pointer was not kept.
    ASSERT_NE(shown(QStringLiteral("handlingComplete")), nullptr);
    QTest::mouseClick(shown(QStringLiteral("handlingComplete")), Qt::LeftButton);
    // The dialog closing is the sign that the completion was accepted.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return window.findChild<QWidget*>(QStringLiteral("orderHandlingOpenDialog")) == nullptr; }, 10000));

    // The SMS went to the customer with the order's number and its line.
    const auto sent = h.standin().store().table(QStringLiteral("notifications")).rows();
    // One message more than before, so neither the refused attempt nor the unticked e-mail has
    // produced one.
    ASSERT_EQ(sent.size(), sentBefore + 1);
    bool found = false;
    // The table can hold older messages, so the one of interest is picked by the customer's number
    // and searched as text, independent of its exact fields.
    for (const auto& [uid, message] : sent) {
        const QString text = QString::fromStdString(message.dump());
        if (!text.contains(QStringLiteral("+4791234567")))
            continue;
        found = true;
        EXPECT_TRUE(text.contains(QStringLiteral("SMS"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Ordre 70001"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Sykkelhjelm Pro"))) << text.toStdString();
    }
    // Without this the test would pass when no message matched, as the checks in the loop would
    // not have run.
    EXPECT_TRUE(found);
    // Fetched anew from the server; the order held by the list is from before the completion.
    const Order picked = runTask(repositories.orderRepository().getOrder(
        QStringLiteral("search-order-70001"), QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo")));
    ASSERT_FALSE(picked.orderhandlings.isEmpty());
    EXPECT_EQ(picked.orderhandlings.first().state, HandlingStateENUM::complete);

    // The list searches again without the picked order; closing it counts one order fewer.
    EXPECT_TRUE(test::pumpUntil(
        [&] {
            // The second condition matters: a list emptied for a reload also lacks 70001, and
            // 70002 shows that the new result has arrived.
            return window.findChild<GlobalListItem*>(QStringLiteral("orderRow-70001")) == nullptr
                && window.findChild<GlobalListItem*>(QStringLiteral("orderRow-70002")) != nullptr;
        },
        60000));
    test::pumpEvents(50);
    test::screenshot(&window, "e2e_picking_list_after");
    // Lets the tiles refresh again before the list closes, as in the test of the tile above.
    tiles->onPausedChanged(false);
    DialogHost::of(&window)->closeAll();
    EXPECT_TRUE(test::pumpUntil(
        [&] {
            // While counts are not complete there is no value and the wait goes on. With 2 orders
            // waiting at the start, it ends when the tile says 1.
            const auto count = tiles->state().ordersCounts.isComplete()
                ? tiles->state().getHandlingOrderCount("handling-demo-picking")
                : std::nullopt;
            return count && *count == waiting - 1;
        },
        10000));
}

} // namespace
