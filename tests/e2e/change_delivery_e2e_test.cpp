#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "features/sale/change_delivery/change_delivery_choice_sections.h"
#include "features/sale/change_delivery/change_delivery_delivery_tiles.h"
#include "features/sale/change_delivery/change_delivery_not_saved_dialog.h"
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_form_widget.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/localization_scope.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/function_slots.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Used both when the order is created and when it is read back; the purchase order search has to
// send this same store.
const QString kMoveStore = QStringLiteral("store-demo-1");
const QString kMoveTenant = QStringLiteral("tenant-demo");

// Kari on the demo PC with an open order of two helmet lines reserved in Storgata's warehouse,
// whose order address is Ingrid's; the change-delivery dialog opened for both lines.
class ChangeDeliveryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot is given pointers to members of this fixture, so TearDown has to take them out
        // again before the members are destroyed.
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
        // runTask runs a coroutine to its end and hands back its result, which lets the setup read
        // as plain steps. The device information comes from the backend and needs the device
        // linked above.
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        // The texts of the tasks are checked in English, whatever an earlier test left.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The window must be shown and active, because the tests send real key presses and ask
        // which widget has the focus.
        test::showActive(&window);
        GlobalBanner::init(&window);
        sale = SaleCubit::create(SaleBackend::of(
            repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
            repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
            repositories.handlingRepository(), repositories.orderHandlingRepository()));
        runTask(sale->onInit());
        // The state of the initialisation is waited for separately; an order opened while it is
        // still in progress would meet a half-prepared sale.
        ASSERT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        orderUid = seedOrder();
        runTask(sale->onOpenOrder(orderUid, kMoveStore));
        // A failed ASSERT here makes gtest skip the test body, while TearDown still runs. The sale
        // is already set by then.
        ASSERT_TRUE(sale->state().hasOpenOrder());
        ASSERT_EQ(sale->state().order.data->items.size(), 2);
    }
    void TearDown() override
    {
        // The order matters: the dialogs go first, while the window, the sale and the registered
        // objects still exist, and the pump lets their waiting coroutines finish. Only then is the
        // sale closed and AppRoot cleared.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        sale->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    QString seedOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        const Order made = runTask(repositories.orderRepository().createOrder(create, kMoveStore, kMoveTenant));
        standin::StandinStore& st = h.standin().store();
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        // Gives move-line-1 with HELM-1 and move-line-2 with HELM-2. Both are the same product and
        // differ only in uid, name, sku and place in the order, so later checks can expect
        // product-demo-1 on both lines while still telling them apart.
        for (int i = 1; i <= 2; ++i) {
            api::OrderItemResponseSchema line;
            line.orderItemUid = QStringLiteral("move-line-%1").arg(i);
            line.productUid = QStringLiteral("product-demo-1");
            line.name = i == 1 ? QStringLiteral("Sykkelhjelm Pro") : QStringLiteral("Sykkelhjelm Pro (barn)");
            line.sku = QStringLiteral("HELM-%1").arg(i);
            line.productType = api::ProductTypeENUM::stock;
            line.quantityOrdered = 100;
            line.totalPrice = 79900;
            line.sortOrder = i;
            // The lines start out reserved in a warehouse and have no delivery. The tests rely on
            // that: an empty deliveryUid means that the sale has not yet seen the move.
            line.warehouseUid = QStringLiteral("warehouse-demo-1");
            line.warehouseName = QStringLiteral("Storgata Lager");
            line.reservationType = api::SalesReservationTypeENUM::warehouse;
            wire.items.append(line);
        }
        wire.customerAddress.firstname = QStringLiteral("Ingrid");
        wire.customerAddress.lastname = QStringLiteral("Solberg");
        wire.customerAddress.address = QStringLiteral("Storgata 12");
        wire.customerAddress.postalCode = QStringLiteral("0155");
        wire.customerAddress.city = QStringLiteral("Oslo");
        wire.customerAddress.countryCode = QStringLiteral("NO");
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return made.orderUid;
    }
    OrderItemChangeDeliveryCubit::Repositories dialogRepositories()
    {
        return OrderItemChangeDeliveryCubit::Repositories::over(h.api().coreApi);
    }
    // Opens the dialog for the lines the sale holds now and comes back when its shared data is
    // loaded. A function that returns a value cannot use ASSERT, so failures are noted with EXPECT
    // and the caller asserts on the pointer, which is null when no dialog came up.
    OrderItemChangeDeliveryDialog* openDialog()
    {
        // The task ends only when the dialog is closed, so it is started and left running instead
        // of awaited here. Its end shows in the closed flag.
        spawn(waitClosed(
                  onOpenChangeDeliveryDialog(&window, sale, {}, sale->state().order.data->items, dialogRepositories())),
              QStringLiteral("test"));
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<OrderItemChangeDeliveryDialog*>() != nullptr; }));
        auto* dialog = window.findChild<OrderItemChangeDeliveryDialog*>();
        if (dialog) {
            EXPECT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().sharedData.isComplete(); }));
        }
        test::pumpEvents(40);
        return dialog;
    }
    // Takes the task by value, which keeps it alive in the coroutine's own frame while it is
    // suspended. The result is stored before the flag, so a test that has waited for closed can
    // read hadResult at once.
    QCoro::Task<void> waitClosed(QCoro::Task<bool> dialog)
    {
        hadResult = co_await std::move(dialog);
        closed = true;
    }
    // Presses the middle of the widget and then lets the events run, so whatever the click sets
    // off directly has happened on return. Slower effects still need a pumpUntil.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        test::pumpEvents(30);
    }
    // Delivered to address, the new delivery chosen, its home method picked in the form.
    void chooseNewHomeDelivery(OrderItemChangeDeliveryDialog* dialog)
    {
        // Each find and cast is asserted before use, so a changed layout of the dialog stops the
        // helper here with a clear failure. The third of the three segments is the delivery to an
        // address.
        auto* outs = qobject_cast<DeliverOutOptionsSectionWidget*>(dialog->section("deliverOutOptionsSection"));
        ASSERT_TRUE(outs);
        auto* group = qobject_cast<GlobalSegmentedRadioButtonsBase*>(outs->group());
        ASSERT_TRUE(group && group->segments().size() == 3);
        click(group->segments()[2]);
        // The key is optional and has three cases: no value means nothing is chosen, an empty
        // string is the new delivery and a uid is an existing one. Comparing with QString() is
        // true only for the second case.
        ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().selectedTileKey() == QString(); }))
            << "without address deliveries the new delivery is the choice";
        DeliveryTileWidget* tile = nullptr;
        ASSERT_TRUE(test::pumpUntil([&] {
            // The tile of the new delivery is the one with the empty key. It must also be selected
            // and visible and have its form, since the form is where the method gets picked.
            for (auto* t : dialog->findChildren<DeliveryTileWidget*>())
                if (t->tileKey().isEmpty() && t->isSelected() && t->form() && t->isVisible())
                    tile = t;
            return tile != nullptr;
        }));
        auto* box = dynamic_cast<GlobalDropDownButtonBase*>(tile->form()->providerDropdown());
        ASSERT_TRUE(box);
        box->face()->setFocus();
        test::tap(Qt::Key_Return);
        test::pumpEvents(0);
        // Time in these tests runs on the virtual clock, so the delay before the menu takes the
        // focus passes only when the clock is advanced. The pump before it lets the menu open and
        // start its wait; the one after lets the focus move.
        vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        test::pumpEvents(10);
        ASSERT_TRUE(box->menu());
        // The menu shows the methods in the order of this list, so the index found here is also
        // the number of the row to click.
        const QList<DeliveryProviderWithMethod> offered =
            dialog->cubit()->tileCubit(QString())->state().availableDeliveryProvidersWithMethods;
        // Stays -1 when the home method is not among those offered, and the assertion then stops
        // the helper before a wrong row is asked for.
        int home = -1;
        for (int i = 0; i < offered.size(); ++i)
            if (offered[i].deliveryProviderMethod.deliveryProviderMethodUid == QStringLiteral("method-demo-bring-home"))
                home = i;
        ASSERT_GE(home, 0);
        QTest::mouseClick(box->menu()->row(home), Qt::LeftButton);
        test::pumpEvents(30);
        ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().canSubmit(); }))
            << "the new delivery has address, method and both lines";
    }
    // Members are built from top to bottom and destroyed in reverse, so the virtual clock is in
    // place before the others exist and outlasts them. The harness has to stand above the
    // repositories, which are built from its API objects, and the window goes before the sale it
    // shows.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<SaleCubit> sale;
    QWidget window;
    QString orderUid;
    // Written by waitClosed when the dialog's task ends: hadResult is the answer, closed says that
    // there is one. False in hadResult means nothing until closed is true.
    bool hadResult = false;
    bool closed = false;
};

} // namespace

// The plain case, without any purchase order: one new delivery is made and both lines go onto it.
TEST_F(ChangeDeliveryEndToEnd, TwoLinesMoveToANewDelivery)
{
    auto* dialog = openDialog();
    ASSERT_TRUE(dialog);
    chooseNewHomeDelivery(dialog);
    click(dialog->confirmButton());
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }));
    EXPECT_TRUE(hadResult);

    // Read afresh from the backend rather than from the sale, so the check does not depend on the
    // sale having been updated.
    const Order backend = runTask(repositories.orderRepository().getOrder(orderUid, kMoveStore, kMoveTenant));
    ASSERT_EQ(backend.items.size(), 2);
    const QString deliveryUid = backend.items[0].deliveryUid;
    EXPECT_FALSE(deliveryUid.isEmpty()) << "the lines are on a delivery";
    EXPECT_EQ(backend.items[1].deliveryUid, deliveryUid) << "both on the same one";
    // The dialog can be closed a moment before the sale has the new order, so its copy is polled
    // instead of compared once.
    ASSERT_TRUE(test::pumpUntil([&] {
        const auto& items = sale->state().order.data->items;
        return items.size() == 2 && items[0].deliveryUid == deliveryUid;
    })) << "the sale took the saved order";
}

namespace {

// The purchase-order-lines dialog is not made yet: here it answers "add to an existing purchase
// order" at once, and the customer prompt before it goes on without a customer.
QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>> answerAddToExisting(QWidget*,
                                                                                   PurchaseOrderItemsForProductArgs)
{
    // Only the action is set; the other fields keep their defaults.
    PurchaseOrderItemsForProductResult result;
    result.action = PurchaseOrderItemsForProductAction::addToExistingPurchaseOrder;
    co_return result;
}

QCoro::Task<std::optional<bool>> goOnWithoutCustomer(QWidget*, GlobalConfirmDialogType, GlobalConfirmDialogOptions)
{
    // This is an optional that holds false, thus an answer given by the user, and not the empty
    // optional, which holds no answer.
    co_return false;
}

} // namespace

// The lines go onto an existing purchase order: the save opens the purchase order search over the
// stand-in's orders of Storgata that are new, an order that takes reservations only later is greyed
// and cannot be chosen, and the order chosen with Enter is what the dialog's controller submits and
// the line goes onto.
TEST_F(ChangeDeliveryEndToEnd, AddingToAnExistingPurchaseOrderChoosesItInTheSearch)
{
    // A copy of the set in use, with three entries exchanged, so that the remaining dialogs open
    // as before. AppRoot gets a pointer to this local object, so it must be taken out before the
    // test function ends.
    SaleActionDialogs dialogs = test::copyOfSet(openerSet<SaleActionDialogs>());
    dialogs.purchaseOrderItemsForProduct = answerAddToExisting;
    dialogs.confirm = goOnWithoutCustomer;
    dialogs.canUsePurchaseOrders = [](QString) { return true; };
    AppRoot::self().replace<SaleActionDialogs>(&dialogs);
    // Its destructor also runs when an ASSERT leaves the test early. Being declared after dialogs
    // it is destroyed first, so AppRoot never points to a set that is gone.
    struct Restore {
        ~Restore() { AppRoot::self().replace<SaleActionDialogs>(nullptr); }
    } restore;
    const auto storedBefore = h.standin().store().table(QStringLiteral("purchaseOrders")).rows();

    auto* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The second segment takes the lines from a purchase order instead of from stock at hand.
    // Choosing it asks the exchanged dialogs above, and the wait below ends when their answer has
    // reached the cubit's state.
    auto* source = qobject_cast<GlobalSegmentedRadioButtonsBase*>(
        dialog->section("itemSourceSection")->findChild<QWidget*>(QStringLiteral("itemSourceOptions")));
    ASSERT_TRUE(source && source->segments().size() == 2);
    click(source->segments()[1]);
    ASSERT_TRUE(test::pumpUntil([&] {
        return dialog->cubit()->state().pendingPurchaseOrderKind()
            == OrderItemPurchaseSelectionKind::addToExistingPurchaseOrder;
    }));
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->confirmButton()->isEnabled(); }));
    click(dialog->confirmButton());

    GlobalDialog* search = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        // 40007 is the last of the four expected rows, so its presence shows that the list is
        // filled and not just begun.
        search = window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSearchDialog"));
        return search && search->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40007"));
    }));
    test::settleLayouts();
    auto* view = search->findChild<PurchaseOrderSearchView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->list()->searchRow()->searchField()->lineEdit()->placeholderText(),
              "Search for supplier or purchase number");
    QStringList rows;
    // The prefix "purchaseOrderRow-" has 17 characters, so mid(17) leaves the purchase number:
    // "purchaseOrderRow-40028" becomes "40028".
    for (auto* row : search->findChildren<GlobalListItem*>(QRegularExpression("^purchaseOrderRow-")))
        rows << row->objectName().mid(17);
    EXPECT_EQ(rows, QStringList({"40028", "40021", "40014", "40007"})) << "Storgata's new orders, newest first";
    const auto& received = h.standin().received();
    // Searched from the back, which finds the latest search request even when the dialog sent more
    // than one.
    const auto searched = std::find_if(received.crbegin(), received.crend(), [](const auto& r) {
        return r.operationId == QStringLiteral("searchPurchaseOrders");
    });
    ASSERT_NE(searched, received.crend());
    const auto body = nlohmann::json::parse(searched->body.toStdString());
    // The filter has to be part of the request. Rows that merely look right could also come from a
    // list filtered on the client.
    EXPECT_EQ(body["orderStatuses"], nlohmann::json({"NEW"}));
    EXPECT_EQ(body["storeUids"], nlohmann::json({kMoveStore.toStdString()}));

    test::focusOnRow<GlobalListItem>(search, QStringLiteral("purchaseOrderRow-40021"), Qt::TabFocusReason);
    GlobalListItem* later = search->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40021"));
    // The row can have the focus without being selectable, so both ways of choosing it are tried,
    // Enter and a click, and neither may close the search.
    EXPECT_FALSE(later->property("purchaseOrderSelectable").toBool());
    test::tap(Qt::Key_Return);
    click(later->rowButton());
    EXPECT_TRUE(window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSearchDialog")))
        << "an order reserved for later keeps the search open";
    test::screenshot(&window, QStringLiteral("change_delivery_existing_purchase_order_search"));

    search->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40014"))
        ->rowButton()
        ->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().obtainedPurchaseOrder.has_value(); }));
    EXPECT_EQ(dialog->cubit()->state().obtainedPurchaseOrder->purchaseOrderUid, "po-demo-14");
    EXPECT_EQ(dialog->cubit()->state().obtainedPurchaseOrder->purchaseNumber, "40014");
    // The sale's line goes onto the chosen order; every other order stays as it was.
    const auto stored = [&](const QString& uid) {
        return h.standin().store().table(QStringLiteral("purchaseOrders")).find(uid);
    };
    std::size_t linesBefore = 0;
    for (const auto& [uid, row] : storedBefore)
        if (uid == QStringLiteral("po-demo-14"))
            linesBefore = row.at("items").size();
    // Zero would mean that the order was not in the copy or had no lines. Asserting this makes the
    // growth checked next a real addition to a known order.
    ASSERT_GT(linesBefore, 0u);
    EXPECT_TRUE(test::pumpUntil([&] {
        const auto* order = stored(QStringLiteral("po-demo-14"));
        return order && order->at("items").size() > linesBefore;
    })) << "the line is added to the chosen order";
    // Runs after the wait for the new line, so the save has done its write by now. Whole rows are
    // compared, which catches a change in any field of another order.
    for (const auto& [uid, row] : storedBefore)
        if (uid != QStringLiteral("po-demo-14")) {
            const auto* now = stored(uid);
            ASSERT_TRUE(now) << uid.toStdString();
            EXPECT_EQ(*now, row) << uid.toStdString() << " is not changed";
        }
}

// After the lines went onto an existing purchase order, that order opens in its dialog before the
// change of delivery ends; what is done there is on the stand-in, and closing it makes the sale
// read its order again.
TEST_F(ChangeDeliveryEndToEnd, TheObtainedPurchaseOrderOpensAndClosingItReadsTheSaleAgain)
{
    SaleActionDialogs dialogs = test::copyOfSet(openerSet<SaleActionDialogs>());
    dialogs.purchaseOrderItemsForProduct = answerAddToExisting;
    dialogs.confirm = goOnWithoutCustomer;
    dialogs.canUsePurchaseOrders = [](QString) { return true; };
    AppRoot::self().replace<SaleActionDialogs>(&dialogs);
    PurchaseOrderCreateOpeners& openers = openerSet<PurchaseOrderCreateOpeners>();
    // The opener in place is kept so that Restore can put it back. Unlike the sale's dialogs, this
    // set is changed where it stands, so it would otherwise stay changed for the tests that
    // follow.
    const auto registered = openers.openPurchaseOrderEditDialog.function();
    openers.openPurchaseOrderEditDialog = [this](QWidget* context, QString uid, QString store) {
        // The groups are filled by position, so the repositories must stand in the order of the
        // struct's fields. The lambda uses this fixture's repositories and must not be called
        // after the test; Restore sees to that.
        PurchaseOrderDialogRepositories r{
            {repositories.supplierRepository(), repositories.storeRepository(), repositories.purchaseRepository(),
             repositories.receivementRepository()},
            {repositories.purchaseRepository(), repositories.receivementRepository(),
             repositories.warehouseRepository(), repositories.orderRepository()},
            {repositories.orderRepository(), repositories.notificationRepository(), repositories.templateRepository()},
            {repositories.purchaseRepository(), repositories.warehouseRepository(), repositories.orderRepository(),
             repositories.notificationRepository()},
            {repositories.configRepository(), repositories.printerRepository(), repositories.productRepository()},
            {}};
        return PurchaseOrderDialog::open(context, std::move(r), std::move(uid), std::move(store));
    };
    struct Restore {
        std::function<QCoro::Task<std::optional<PurchaseOrderDialogResult>>(QWidget*, QString, QString)> opener;
        ~Restore()
        {
            AppRoot::self().replace<SaleActionDialogs>(nullptr);
            openerSet<PurchaseOrderCreateOpeners>().openPurchaseOrderEditDialog = opener;
        }
    } restore{registered};
    // The purchase order is read in Kari's tenant.
    TallyraUser kari = users.user();
    kari.tenantUid = kMoveTenant;
    users.setUser(kari);

    auto* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* source = qobject_cast<GlobalSegmentedRadioButtonsBase*>(
        dialog->section("itemSourceSection")->findChild<QWidget*>(QStringLiteral("itemSourceOptions")));
    ASSERT_TRUE(source && source->segments().size() == 2);
    click(source->segments()[1]);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->confirmButton()->isEnabled(); }));
    click(dialog->confirmButton());
    GlobalListItem* row = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* search = window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSearchDialog"));
        row = search ? search->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40014")) : nullptr;
        return row != nullptr;
    }));
    test::settleLayouts();
    // The row is chosen by keyboard, so the focus must be on it first; Enter would otherwise go to
    // the search field.
    ASSERT_TRUE(
        test::focusOnRow<GlobalListItem>(window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSearchDialog")),
                                         QStringLiteral("purchaseOrderRow-40014"), Qt::TabFocusReason));
    test::tap(Qt::Key_Return);

    PurchaseOrderDialogHeaderWidget* header = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Found again in each poll, since the header shows up before its order is loaded. The
            // purchase number in its text tells that the right order is there.
            header = window.findChild<PurchaseOrderDialogHeaderWidget*>(QStringLiteral("purchaseOrderDialogHeader"));
            return header && header->isVisible() && header->text().contains(QStringLiteral("40014"));
        },
        10000));
    EXPECT_FALSE(closed) << "the change of delivery waits for the purchase order";
    // The change-delivery dialog itself is gone by now, yet its task has not ended: it waits until
    // the purchase order dialog is closed. That is why closed is still false.
    EXPECT_EQ(window.findChild<OrderItemChangeDeliveryDialog*>(), nullptr);
    GlobalButton* note = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            note = window.findChild<GlobalButton*>(QStringLiteral("purchaseOrderNoteButton"));
            // Enter presses whatever has the focus, so being visible is not enough here.
            return note && note->isVisible() && note->hasFocus();
        },
        8000));
    test::tap(Qt::Key_Return);
    // The first layer is the purchase order dialog, the second the note editor opened from it. The
    // text may be typed only when the editor is there.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    test::pumpEvents(100);
    test::typeText(QStringLiteral("For Ingrid"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    const auto stored = [&] {
        return h.standin().store().table(QStringLiteral("purchaseOrders")).find(QStringLiteral("po-demo-14"));
    };
    ASSERT_TRUE(
        test::pumpUntil([&] { return stored() && stored()->value("note", std::string()) == "For Ingrid"; }, 8000));

    const auto orderReads = [&] {
        return std::count_if(h.standin().received().cbegin(), h.standin().received().cend(),
                             [](const auto& r) { return r.operationId == QStringLiteral("getOrder"); });
    };
    // Back to one layer means that the note editor is closed, so the Escape below goes to the
    // purchase order dialog. The reads are counted before that key; a further one then belongs to
    // the closing.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 1; }));
    const auto readsBefore = orderReads();
    test::pumpEvents(100);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }, 8000));
    EXPECT_TRUE(hadResult);
    EXPECT_GT(orderReads(), readsBefore) << "the sale read its order again";
}

namespace {

// Stands in the same place of the set as answerAddToExisting and differs only in the action, which
// sends the save to the create dialog instead of the search.
QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>>
answerCreatePurchaseOrder(QWidget*, PurchaseOrderItemsForProductArgs)
{
    PurchaseOrderItemsForProductResult result;
    result.action = PurchaseOrderItemsForProductAction::createPurchaseOrder;
    co_return result;
}

} // namespace

// The lines go onto a new purchase order: the save opens the create purchase order dialog, the
// order made there for Bike Import is what the dialog's controller submits, and both helmet lines
// are on it in the stand-in, reserved for the sale's order.
TEST_F(ChangeDeliveryEndToEnd, ANewPurchaseOrderIsMadeInItsDialogAndTakesTheLines)
{
    SaleActionDialogs dialogs = test::copyOfSet(openerSet<SaleActionDialogs>());
    dialogs.purchaseOrderItemsForProduct = answerCreatePurchaseOrder;
    dialogs.confirm = goOnWithoutCustomer;
    dialogs.canUsePurchaseOrders = [](QString) { return true; };
    AppRoot::self().replace<SaleActionDialogs>(&dialogs);
    PurchaseOrderCreateOpeners& openers = openerSet<PurchaseOrderCreateOpeners>();
    const auto registered = openers.openCreatePurchaseOrderDialog.function();
    // Replaced in place like the edit opener in the test above, with the saved function put back
    // by Restore at the end.
    openers.openCreatePurchaseOrderDialog = [this](QWidget* context) {
        return CreatePurchaseOrderDialog::open(
            context,
            {{repositories.storeRepository(), repositories.currencyRepository(), repositories.supplierRepository(),
              repositories.purchaseRepository(), repositories.orderRepository()},
             repositories.warehouseRepository()});
    };
    struct Restore {
        std::function<QCoro::Task<std::optional<PurchaseOrder>>(QWidget*)> opener;
        ~Restore()
        {
            AppRoot::self().replace<SaleActionDialogs>(nullptr);
            openerSet<PurchaseOrderCreateOpeners>().openCreatePurchaseOrderDialog = opener;
        }
    } restore{registered};
    // The back office's store field lists the stores of an administrator of the tenant.
    TallyraUser admin = users.user();
    // The tenant user can be dereferenced without a check because SetUp gave this user one.
    admin.tenantUid = kMoveTenant;
    admin.tenantUser->tenantRole = TenantRoleENUM::admin;
    users.setUser(admin);
    // Only the uids are kept: the test needs to tell new orders from old ones, not to compare
    // their contents.
    QSet<QString> before;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("purchaseOrders")).rows())
        before.insert(uid);

    auto* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* source = qobject_cast<GlobalSegmentedRadioButtonsBase*>(
        dialog->section("itemSourceSection")->findChild<QWidget*>(QStringLiteral("itemSourceOptions")));
    ASSERT_TRUE(source && source->segments().size() == 2);
    click(source->segments()[1]);
    ASSERT_TRUE(test::pumpUntil([&] {
        return dialog->cubit()->state().pendingPurchaseOrderKind()
            == OrderItemPurchaseSelectionKind::createPurchaseOrder;
    }));
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->confirmButton()->isEnabled(); }));
    click(dialog->confirmButton());

    GlobalDropDownButtonBase* supplier = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            supplier = window.findChild<GlobalDropDownButtonBase*>(QStringLiteral("createPurchaseOrderSupplier"));
            return supplier && supplier->isVisible();
        },
        8000));
    supplier->focusTarget()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    // Open and filled are two different steps. The virtual clock is advanced once the menu exists,
    // so that its delayed focus can arrive; the list of suppliers is waited for afterwards.
    ASSERT_TRUE(test::pumpUntil([&] { return supplier->isMenuOpen() && supplier->menu(); }));
    test::pumpEvents(0);
    vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
    // The suppliers come from the stand-in: on a loaded machine they may not be there yet, nor the
    // focus in the menu's search.
    ASSERT_TRUE(test::pumpUntil([&] {
        return supplier->menu() && supplier->listCount() > 0 && supplier->menu()->searchField()
            && supplier->menu()->searchField()->hasFocus();
    }));
    test::typeText(QStringLiteral("Bike Import"));
    // A negative row means that the typed text matches nothing yet. Enter is pressed only when the
    // supplier can be found, or it would choose nothing or another one.
    ASSERT_TRUE(test::pumpUntil([&] { return supplier->rowForSearchText(QStringLiteral("Bike Import")) >= 0; }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] {
        // Looked up by name again instead of using the pointer from before, which does not depend
        // on the field having survived the choice.
        supplier = window.findChild<GlobalDropDownButtonBase*>(QStringLiteral("createPurchaseOrderSupplier"));
        return supplier && supplier->hasValue();
    }));
    EXPECT_EQ(supplier->face()->shownText(), "Bike Import");
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().obtainedPurchaseOrder.has_value(); }, 8000));
    // A copy of the uid, because the dialog and its state go away before the checks below use it.
    const QString made = dialog->cubit()->state().obtainedPurchaseOrder->purchaseOrderUid;
    EXPECT_FALSE(before.contains(made));
    const auto newOrder = [&] { return h.standin().store().table(QStringLiteral("purchaseOrders")).find(made); };
    // The purchase order is obtained before the lines are moved, so the table is read only after
    // the whole change of delivery has ended.
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }, 8000));
    ASSERT_NE(newOrder(), nullptr);
    // supplier-demo-3 is Bike Import, the supplier picked by its name above.
    EXPECT_EQ(newOrder()->at("supplierUid"), "supplier-demo-3");
    EXPECT_EQ(newOrder()->at("status"), "NEW");
    // A set, so two lines sharing one uid would count once and the size check below would fail.
    QSet<QString> lineUids;
    for (const auto& line : newOrder()->at("items")) {
        EXPECT_EQ(line.at("productUid"), "product-demo-1");
        lineUids.insert(QString::fromStdString(line.at("purchaseOrderItemUid").get<std::string>()));
    }
    EXPECT_EQ(lineUids.size(), 2) << "a line per helmet line";
    const auto wire =
        *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
    // Checks the link from the other side: each sale line has to name a purchase order line that
    // was collected above. The trace adds the line's uid to a failure message.
    for (const auto& line : wire.items) {
        SCOPED_TRACE(line.orderItemUid.toStdString());
        ASSERT_TRUE(line.reservationDetails.purchaseOrder.has_value());
        EXPECT_TRUE(lineUids.contains(line.reservationDetails.purchaseOrder->purchaseOrderItemUid));
    }
    // Counts the rows whose uid was not there before. One is expected although two lines were
    // moved: they share the order.
    int ordersMade = 0;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("purchaseOrders")).rows())
        ordersMade += before.contains(uid) ? 0 : 1;
    EXPECT_EQ(ordersMade, 1);
}

namespace {

// The save of the new home delivery with the third task's write refused: create, put on, then the
// delivery's update (the fourth write) fails.
class ChangeDeliveryFailedSaveEndToEnd : public ChangeDeliveryEndToEnd {
protected:
    // Makes the choices, arms the failure, then saves. The first two tasks take three writes
    // between them, so the fourth write belongs to the third task. A change in the number of
    // writes per task would move the failure to another row of the report. Returns null, with a
    // failure noted, when the report does not appear.
    ChangeDeliveryNotSavedDialog* saveWithTheThirdTaskFailing(OrderItemChangeDeliveryDialog* dialog)
    {
        chooseNewHomeDelivery(dialog);
        h.standin().failWrite(4);
        click(dialog->confirmButton());
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ChangeDeliveryNotSavedDialog*>() != nullptr; }));
        test::pumpEvents(30);
        return window.findChild<ChangeDeliveryNotSavedDialog*>();
    }
    // One label per row, in the order of the report. Each row must contain the label, as it is
    // read without a check.
    static QStringList rowLabels(ChangeDeliveryNotSavedDialog* notSaved)
    {
        QStringList out;
        for (QWidget* row : notSaved->rows())
            out << row->findChild<QLabel*>("changeDeliveryTaskLabel")->text();
        return out;
    }
    // The status is kept on the row as a dynamic property holding the enum's number, so the tests
    // compare with int(ChangeDeliveryTaskStatus::...). A property that was never set would be read
    // as 0.
    static QList<int> rowStatuses(ChangeDeliveryNotSavedDialog* notSaved)
    {
        QList<int> out;
        for (QWidget* row : notSaved->rows())
            out << row->property("taskStatus").toInt();
        return out;
    }
};

} // namespace

// Checks the report itself: done, done, failed, and nothing after the failure attempted.
TEST_F(ChangeDeliveryFailedSaveEndToEnd, AFailureOnTheThirdTaskListsTheTasks)
{
    auto* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* notSaved = saveWithTheThirdTaskFailing(dialog);
    ASSERT_TRUE(notSaved);
    const QStringList labels = rowLabels(notSaved);
    // Guards the fixed positions used below. More tasks may follow the third, and their number is
    // left open.
    ASSERT_GE(labels.size(), 3);
    EXPECT_EQ(labels.mid(0, 3),
              (QStringList{"Create new delivery", "Put 2 items on New delivery", "Update New delivery"}));
    const QList<int> statuses = rowStatuses(notSaved);
    EXPECT_EQ(statuses.mid(0, 3),
              (QList<int>{int(ChangeDeliveryTaskStatus::done), int(ChangeDeliveryTaskStatus::done),
                          int(ChangeDeliveryTaskStatus::failed)}));
    // Whatever stands after the failed task must not have been started, since the save stops at
    // the first failure.
    for (int i = 3; i < statuses.size(); ++i)
        EXPECT_EQ(statuses[i], int(ChangeDeliveryTaskStatus::notRun)) << i;
    EXPECT_TRUE(notSaved->rows()[2]->findChild<QLabel*>("changeDeliveryTaskError")) << "the failure's text";
    test::screenshot(window.findChild<QWidget*>("changeDeliveryNotSavedFrame"), "change_delivery_e2e_not_saved");
    EXPECT_FALSE(closed) << "the change-delivery dialog stays open";

    // Closing the report reloads: the delivery made on the way is the choice now.
    click(notSaved->closeButton());
    ASSERT_TRUE(test::pumpUntil([&] {
        // Before the reload the key is the empty one of the new delivery, so a key with content
        // shows that the dialog now points to the delivery that really exists.
        const auto key = dialog->cubit()->state().selectedTileKey();
        return key && !key->isEmpty() && dialog->cubit()->state().sharedData.isComplete();
    }));
    const Order backend = runTask(repositories.orderRepository().getOrder(orderUid, kMoveStore, kMoveTenant));
    // The first two tasks were done before the failure, so the backend's lines already carry the
    // new delivery. The dialog must have chosen that one rather than offer to create a second.
    EXPECT_EQ(*dialog->cubit()->state().selectedTileKey(), backend.items[0].deliveryUid);
}

// Goes on where the test before stops: the user gives up after the partial save, and the sale has
// to learn what was changed on the backend.
TEST_F(ChangeDeliveryFailedSaveEndToEnd, ClosingAfterAPartialSaveMakesTheSaleReadItsOrder)
{
    auto* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* notSaved = saveWithTheThirdTaskFailing(dialog);
    ASSERT_TRUE(notSaved);
    click(notSaved->closeButton());
    ASSERT_TRUE(test::pumpUntil([&] {
        const auto key = dialog->cubit()->state().selectedTileKey();
        return !notSaved->isVisible() && key && !key->isEmpty() && dialog->cubit()->state().sharedData.isComplete();
    })) << "reloaded with the created delivery";
    // Fixes the starting point: the lines in the sale are still without a delivery, so the match
    // at the end can only come from a new read.
    EXPECT_TRUE(sale->state().order.data->items[0].deliveryUid.isEmpty()) << "the sale has not read the order yet";

    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }));
    EXPECT_TRUE(hadResult) << "a partial save gives a result without an order";
    const Order backend = runTask(repositories.orderRepository().getOrder(orderUid, kMoveStore, kMoveTenant));
    // Without this the last comparison could be met by two empty uids, and the test would pass
    // although nothing had been moved.
    ASSERT_FALSE(backend.items[0].deliveryUid.isEmpty());
    EXPECT_TRUE(test::pumpUntil([&] {
        const auto& items = sale->state().order.data->items;
        return !items.isEmpty() && items[0].deliveryUid == backend.items[0].deliveryUid;
    })) << "the sale read its order again";
}
