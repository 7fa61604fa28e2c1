// The signed-in app as the program starts it: every opener, navigation hook and dialog slot that the
// shared views call is filled, so nothing a user can reach opens nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <typeinfo>

#include "app/main/area_setup.h"
#include "backoffice/campaigns/campaign_openers.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/report/history_report_openers.h"
#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"
#include "core/state/spawn.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"
#include "features/customers/contacts/customer_contact_search.h"
#include "features/customers/customer_feature_context.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/notifications/search/notification_search_view.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_items/order_item_delivery_info.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/sections/order_action_button.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_entry.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "features/products/products_page/products_page.h"
#include "features/products/search/product_search_views.h"
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"
#include "features/sale/more/more_dialog.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "features/setup/counter_screens.h"
#include "features/setup/customer_menu_targets.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "l10n/app_localizations.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"
#include "pages/sale/touch/touch_mode_view.h"
#include "pages/setup/sale_menu_targets.h"
#include "payment_completed_focus.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_case/ui_functions/service_order_case_unit_actions.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "shown_in.h"
#include "signed_in_app.h"
#include "standin/demo_catalogue.h"
#include "standin/store.h"
#include "support/function_slots.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"

using namespace tallyra;

namespace {

// Where the keys are (the focused control and its parents) and the top dialog, for a failed wait.
QString focusPath()
{
    // Runs from the focused control outwards, as in "QLineEdit(a) < QWidget(b)", with empty
    // brackets for a control without an object name.
    QStringList chain;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        chain << QStringLiteral("%1(%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    // A dialog is described by the first named widget inside it. "none" stays when there is no
    // active window, no dialog or no name in it.
    QString top = QStringLiteral("none");
    if (QWidget* any = QApplication::activeWindow())
        if (DialogLayer* layer = DialogHost::of(any)->top())
            for (QWidget* w : layer->findChildren<QWidget*>())
                if (!w->objectName().isEmpty()) {
                    top = w->objectName();
                    break;
                }
    return (chain.isEmpty() ? QStringLiteral("nothing") : chain.join(QStringLiteral(" < ")))
        + QStringLiteral("; top dialog: ") + top;
}

// The sale's dialogs start as stand-ins that log their absence until the app registers the real
// ones; such a slot is as good as empty.
QStringList placeholderSaleDialogs(const SaleActionDialogs& dialogs)
{
    // Compares the registered set with a fresh standard() one, slot by slot, and returns the names
    // of those still on a placeholder. An empty slot is not listed here; emptyFunctionSlots finds
    // those.
    QStringList names;
    // These names are matched by position, so functionSlotNames and the walk below must meet the
    // function members in the same order.
    const QStringList all = test::functionSlotNames<SaleActionDialogs>();
    const SaleActionDialogs standard = SaleActionDialogs::standard();
    // A slot the app left as the standard one holds the very same kind of callable.
    test::slots_detail::forEachMember(dialogs, [&](const auto&... ours) {
        // Both walks unpack the same struct, so the two packs have equal length and the fold pairs
        // each member with its standard counterpart.
        test::slots_detail::forEachMember(standard, [&](const auto&... theirs) {
            qsizetype index = 0;
            (
                [&](const auto& mine, const auto& base) {
                    using M = std::decay_t<decltype(mine)>;
                    // Members that are not functions are passed over without moving the index;
                    // counting them would shift each later name by one.
                    if constexpr (test::slots_detail::IsFunction<M>::value) {
                        const QString name = all.value(index);
                        ++index;
                        // A slot's kind of callable is that of the function it holds.
                        const auto held = [](const auto& slot) -> decltype(auto) {
                            // An opener slot is a wrapper, so its own type says nothing about the
                            // callable inside; function() has to be asked. In the other branch the
                            // parentheses make decltype(auto) yield a reference instead of a copy.
                            if constexpr (test::slots_detail::IsOpenerSlot<std::decay_t<decltype(slot)>>::value)
                                return (slot.function());
                            else
                                return (slot);
                        };
                        const char* type = mine ? held(mine).target_type().name() : "";
                        // Equal types alone are not enough, since the app may rightly keep a
                        // working standard slot. The callable's type name must also contain
                        // "missingSale", so renaming the function that makes the placeholders
                        // would make this check find nothing.
                        if (mine && base && held(mine).target_type() == held(base).target_type()
                            && QByteArray(type).contains("missingSale"))
                            names << name;
                    }
                }(ours, theirs),
                ...);
        });
    });
    return names;
}

QStringList missingMenuButtons(const AppMenuTargets& targets)
{
    QStringList missing;
    // Written out by hand: an action added to the menu is not checked until it is added here. The
    // text beside it is what a failure prints.
    const QList<std::pair<AppMenuAction, const char*>> actions{
        {AppMenuAction::customerOrders, "customerOrders"},
        {AppMenuAction::messages, "messages"},
        {AppMenuAction::customerContacts, "customerContacts"},
        {AppMenuAction::quickTotalsSales, "quickTotalsSales"},
        {AppMenuAction::quickTotalsOrderIntake, "quickTotalsOrderIntake"},
        {AppMenuAction::warehouseHistory, "warehouseHistory"},
        {AppMenuAction::serialHistory, "serialHistory"},
        {AppMenuAction::zReport, "zReport"},
        {AppMenuAction::cashControlReport, "cashControlReport"},
        {AppMenuAction::myPage, "myPage"},
        {AppMenuAction::settings, "settings"},
        {AppMenuAction::logOut, "logOut"},
    };
    // An action without an entry and one with an empty hook read alike, so both are reported.
    for (const auto& [action, name] : actions)
        if (!targets.buttons.value(action))
            missing << QString::fromLatin1(name);
    return missing;
}

class AppOpenersEndToEnd : public test::SignedInAppTest {
protected:
    // What every signed-in PC shares: the process-wide registries and the menu's hooks.
    void expectSharedOpenersFilled(test::ProgramRun& run)
    {
        // Comparing the list of empty slots with an empty list prints the missing names on
        // failure. EXPECT lets the later registries be checked too, so one run shows the whole
        // gap. This has to follow the sign-in, as the checks concern the app once it has started.
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<FeatureDialogOpeners>()), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<SaleActionDialogs>()), QStringList());
        // The placeholders are real callables, so the emptiness check above lets them through;
        // this one catches them.
        EXPECT_EQ(placeholderSaleDialogs(openerSet<SaleActionDialogs>()), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<PaymentEntryContext>()), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<DeliveryChangeDialogOpeners>()), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<OrderSearchEnvironment>()), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<CampaignDialogOpeners>()), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<CampaignOpenDialogParts>()), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(run.root().lookup<TillContext>()), QStringList());
        EXPECT_TRUE(bool(run.root().lookup<AppNavigation>().openCustomerSearch));
        const AppMenuTargets& targets = run.root().lookup<AppMenuTargets>();
        EXPECT_EQ(test::emptyFunctionSlots(targets), QStringList());
        // A shipment line of the inbox opens the shipments page.
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<ServiceInboxOpeners>()), QStringList());
        // The buttons are looked up by action, not held as one member each, so they get a check of
        // their own.
        EXPECT_EQ(missingMenuButtons(targets), QStringList());
        // Every document of the history reports opens, the transfers between stores too.
        EXPECT_EQ(test::emptyFunctionSlots(openerSet<HistoryReportOpeners>()), QStringList());
        // The case's unit history opens the serial history.
        EXPECT_TRUE(bool(openerSet<ServiceOrderCaseOpeners>().serialHistory));
        EXPECT_EQ(test::emptyFunctionSlots(customerFeatureContext(run.root())), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(notificationSearchContext(run.root().repositories())), QStringList());
        EXPECT_EQ(test::emptyFunctionSlots(moreDialogActions(saleRootParts(run.root()))), QStringList());
    }

    // Reads the order as the server side holds it at this moment, or nothing if the uid is
    // unknown. A wait must call it again on each turn, since an earlier result does not follow
    // later changes.
    std::optional<api::OrderResponseSchema> storedOrder(const QString& uid)
    {
        return standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
    }
    // The demo till is closed: the first payment asks for its float.
    void openTheTillIfAsked(test::ProgramRun& run)
    {
        // No dialog within three seconds is not a failure: the till may be open already, and the
        // payment goes on.
        if (test::pumpUntil([&] { return test::shownIn(run.window(), QStringLiteral("openTillView")) != nullptr; },
                            3000)) {
            // Gives the view time to settle before the float is typed; the keys go to whatever
            // holds the focus.
            test::pumpEvents(250);
            test::typeDemoKeys(QStringLiteral("1000"));
            test::tap(Qt::Key_Return, Qt::ControlModifier);
        }
    }
    // Polls until a visible widget of that name and type is there and returns it, or null once the
    // time is up. The pointer is the one of the last poll, so it should be used at once where the
    // view is rebuilt.
    template <class W = QWidget>
    W* shownWait(test::ProgramRun& run, const QString& name, int ms = 15000)
    {
        W* found = nullptr;
        test::pumpUntil([&] { return (found = test::shownIn<W>(run.window(), name)) != nullptr; }, ms);
        return found;
    }
    // A product of the stand-in's demo catalogue: its first barcode.
    static QString demoBarcode(const QString& uid)
    {
        // An unknown uid gives an empty string, which the caller has to check. A product without a
        // barcode throws instead, because at() demands the entry.
        for (const auto& [id, record] : standin::demoCatalogue().products)
            if (id == uid)
                return QString::fromStdString(record.at("gtins").at(0).at("gtin").get<std::string>());
        return {};
    }
    // The method's amount tile in the payment shown, the typed amount over its own, Enter; true
    // once paid.
    bool payOnTile(test::ProgramRun& run, const QString& method, const QString& amount)
    {
        // The method is the last part of the tile's object name: "cash" leads to
        // paymentMethodAmountTile_payment-method-demo-cash.
        const QString name = QStringLiteral("paymentMethodAmountTile_payment-method-demo-") + method;
        if (!shownWait(run, name))
            return false;
        // The tiles are made anew as the payment changes: the one shown now.
        const auto onTile = [&] {
            QWidget* tile = test::shownIn(run.window(), name);
            return tile && tile->isAncestorOf(QApplication::focusWidget());
        };
        // The list takes the focus once the payment is ready for a method; Down moves it on.
        const auto inTile = [](QWidget* w) {
            for (; w; w = w->parentWidget())
                if (w->objectName().startsWith(QLatin1String("paymentMethodAmountTile_")))
                    return true;
            return false;
        };
        // Pressing Down before the focus has reached the tiles would move it in another control,
        // so any tile having the focus is waited for first.
        if (!test::pumpUntil([&] { return inTile(QApplication::focusWidget()); }, 10000))
            return false;
        // Walks down the list until the wanted tile has the focus, at most eight steps. Waiting
        // for the focus to change after each press keeps a slow move from being counted as none
        // and pressed past.
        for (int i = 0; i < 8 && !onTile(); ++i) {
            QWidget* before = QApplication::focusWidget();
            test::tap(Qt::Key_Down);
            test::pumpUntil([&] { return QApplication::focusWidget() != before; }, 2000);
        }
        if (!onTile())
            return false;
        // Ctrl+A selects the amount the tile proposes, so the typed one replaces it. An empty
        // amount leaves the proposal as it is, which is how the test of the hand-out pays the rest
        // in cash.
        if (!amount.isEmpty()) {
            test::tap(Qt::Key_A, Qt::ControlModifier);
            test::typeText(amount);
        }
        test::tap(Qt::Key_Return);
        // Both a full settlement and a pre-payment end the wait. A caller that needs one of them
        // has to check which view is shown.
        return test::pumpUntil(
            [&] {
                return test::shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView"))
                    || test::shownIn(run.window(), QStringLiteral("paymentPrePaymentCompletedView"));
            },
            20000);
    }
    static bool paymentShown(test::ProgramRun& run)
    {
        // A view that is still in the widget tree but hidden does not count, so closing is noticed
        // before deletion.
        for (auto* view : run.window().findChildren<PaymentDialogView*>())
            if (view->isVisible())
                return true;
        return false;
    }
    standin::StandinDevice* deviceOnTill(const QString& tillUid)
    {
        for (standin::StandinDevice& d : standin.store().devices)
            if (d.tillUid == tillUid)
                return &d;
        return nullptr;
    }
};

} // namespace

// The keyboard sale's context is built on the spot from the running program's root, and not one of
// its slots may be empty.
TEST_F(AppOpenersEndToEnd, TheKeyboardTillFillsEveryOpenerHookAndSlot)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("demo1234")));
    ASSERT_NO_FATAL_FAILURE(expectSharedOpenersFilled(run));
    EXPECT_EQ(test::emptyFunctionSlots(keyboardSaleContext(saleRootParts(run.root()), run.root().repositories())),
              QStringList());
}

// Here four slots are expected to be empty, in this order. The test fails when another slot is
// left empty, and also when one of these four gets filled beforehand, so the list has to follow
// such a change.
TEST_F(AppOpenersEndToEnd, TheTouchTillFillsEveryOpenerHookAndSlot)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInOnThePad(run));
    ASSERT_NO_FATAL_FAILURE(expectSharedOpenersFilled(run));
    // The view fills the product area's controllers and the panel's own hooks when it is built.
    EXPECT_EQ(test::emptyFunctionSlots(touchSaleContext(saleRootParts(run.root()), run.root().repositories())),
              (QStringList{QStringLiteral("products.quickSale"), QStringLiteral("panel.makeHandlingTiles"),
                           QStringLiteral("panel.onOrderClosed"), QStringLiteral("panel.onOrderLoaded")}));
}

// The device code alone makes the difference to the first test: it links the PC as an office one.
// No sale context is checked for it.
TEST_F(AppOpenersEndToEnd, TheBackOfficePcFillsEveryOpenerHookAndSlot)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    ASSERT_NO_FATAL_FAILURE(expectSharedOpenersFilled(run));
}

// The links a user follows from where they work.
TEST_F(AppOpenersEndToEnd, APhoneNumberTypedIntoTheMenuSearchOpensTheCustomerSearchWithIt)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(salePage(run));
    // The menu may be deleted while events are pumped; the QPointer turns null then, and the waits
    // below can tell.
    QPointer<AppMainMenuNavigator> menu = mainMenu(run);
    ASSERT_TRUE(menu);
    // The first digit takes the menu search to the customer search, which gets the rest.
    test::typeDemoKeys(QStringLiteral("91234567"));
    CustomerSearchView* search = topDialogView<CustomerSearchView>(run);
    ASSERT_TRUE(search);
    // The digits are split between two search fields, so the full text is compared: a first digit
    // lost or doubled in the handover shows up here.
    EXPECT_TRUE(test::pumpUntil([&] { return search->searchText() == u"91234567"; }, 5000))
        << search->searchText().toStdString();
    // The menu must have stopped searching and kept nothing of the number, or both searches would
    // react to the same keys.
    EXPECT_TRUE(menu->isSearchSuspended());
    EXPECT_TRUE(menu->searchField()->text().isEmpty());
    // The stand-in's customer with that mobile number.
    EXPECT_TRUE(test::pumpUntil([&] { return showsLabel(search, QStringLiteral("Ingrid Solberg")); }, 10000));
    test::screenshot(&run.window(), QStringLiteral("e2e_menu_phone_customer_search"));
    // Escape closes the customer search alone; the menu takes its search back.
    // The customer search keeps the keys: the menu beneath took none of them.
    EXPECT_TRUE(search->isAncestorOf(QApplication::focusWidget()));
    test::tapUncovered(Qt::Key_Escape);
    // A deleted menu also ends the wait, so that the lambda does not read it; the ASSERT after it
    // then reports that the menu is gone.
    ASSERT_TRUE(test::pumpUntil([&] { return !menu || !menu->isSearchSuspended(); }, 5000));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(test::pumpUntil([&] { return menu->searchField()->lineEdit()->hasFocus(); }, 5000));
}

TEST_F(AppOpenersEndToEnd, TheMenuRowCustomerContactsListsTheContactsOfTheStandin)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(salePage(run));
    ASSERT_TRUE(mainMenu(run));
    // The signed-in user reads the menu in Norwegian: "Kundekontakter".
    test::typeDemoKeys(QStringLiteral("kundekontakt"));
    // The menu gets a moment to filter its rows; Down then moves from the search field to the hit
    // and Enter opens it.
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    CustomerContactSearchView* contacts = topDialogView<CustomerContactSearchView>(run);
    ASSERT_TRUE(contacts);
    // Typing at once could send the letters to the menu search beneath, so the focus has to be
    // inside the dialog first.
    ASSERT_TRUE(test::pumpUntil([&] { return contacts->isAncestorOf(QApplication::focusWidget()); }, 5000));
    test::typeDemoKeys(QStringLiteral("per"));
    // The stand-in's contact of Nordmarka Sykkelklubb.
    EXPECT_TRUE(test::pumpUntil([&] { return showsLabel(contacts, QStringLiteral("Per Hansen")); }, 10000));
    test::screenshot(&run.window(), QStringLiteral("e2e_menu_customer_contacts"));
}

TEST_F(AppOpenersEndToEnd, TheReportsRowsAndTheMoreTileOpenTheStockAndTheSerialHistory)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(salePage(run));
    ASSERT_TRUE(mainMenu(run));
    // "Lagerhistorikk" in the Reports folder: the stock history on the store list of the stand-in.
    test::typeDemoKeys(QStringLiteral("lagerhistorikk"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    WarehouseHistoryView* stock = topDialogView<WarehouseHistoryView>(run);
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->currentRoute(), QStringLiteral("/"));
    EXPECT_TRUE(test::pumpUntil([&] { return showsLabel(stock, QStringLiteral("Bryggen")); }, 10000));
    test::pumpEvents(100);
    test::tapUncovered(Qt::Key_Escape);
    // Waits until the view is deleted, not just covered or hidden. The last part of this test
    // opens the same kind of view and must not find this one.
    ASSERT_TRUE(test::pumpUntil([&] { return !run.window().findChild<WarehouseHistoryView*>(); }, 5000));
    test::pumpEvents(100);

    // "Serienummersøk": the serial search with nothing searched yet.
    auto* top = DialogHost::of(&run.window())->top();
    // Closing the report may or may not leave the menu open, so both cases are handled: with no
    // menu on top, it is opened anew.
    if (!top || !top->findChild<AppMainMenuNavigator*>())
        ASSERT_TRUE(mainMenu(run));
    else {
        // The menu stays under the closed report, its search holding what was typed.
        top->findChild<AppMainMenuNavigator*>()->searchField()->setText(QString());
        // The keys that follow go to the focused widget, so the field needs the focus as well as
        // an empty text.
        top->findChild<AppMainMenuNavigator*>()->searchField()->lineEdit()->setFocus();
    }
    test::pumpEvents(50);
    test::typeDemoKeys(QStringLiteral("serienummers"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    SerialHistoryView* serial = topDialogView<SerialHistoryView>(run);
    ASSERT_TRUE(serial);
    EXPECT_TRUE(serial->prompt());
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return !run.window().findChild<SerialHistoryView*>(); }, 5000));

    // The sale's More tile "Lagerhistorikk".
    spawn(moreDialogActions(saleRootParts(run.root())).stockHistory(&run.window()), QStringLiteral("test"));
    // The earlier report is known to be deleted by now, so a view found here was opened by the
    // tile's action.
    ASSERT_TRUE(topDialogView<WarehouseHistoryView>(run));
    test::tapUncovered(Qt::Key_Escape);
    EXPECT_TRUE(test::pumpUntil([&] { return !run.window().findChild<WarehouseHistoryView*>(); }, 5000));
}

TEST_F(AppOpenersEndToEnd, FOnASaleLineOpensItsChangeOfDelivery)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* sale = saleWithALine(run);
    ASSERT_TRUE(sale);
    // Down leaves the product search for the sale line. F has to be pressed there, since in the
    // search field it would be a letter to type.
    test::tap(Qt::Key_Down);
    test::pumpEvents(50);
    test::tap(Qt::Key_F);
    QWidget* change = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Looks in the top dialog alone and resets the pointer on each poll, so a dialog that
            // has closed or is covered by another is not taken for this one.
            auto* top = DialogHost::of(&run.window())->top();
            change = top ? top->findChild<QWidget*>(QStringLiteral("orderItemChangeDeliveryDialog")) : nullptr;
            return change && change->isVisible();
        },
        10000));
    test::screenshot(&run.window(), QStringLiteral("e2e_line_change_delivery_from_f"));
}

// The till of this PC was removed in the back office while a sale is open: the payment's open-till
// dialog says the till is gone; "Connect to till" parks the sale before the PC is linked anew.
TEST_F(AppOpenersEndToEnd, ConnectToTillParksTheOpenSaleThenLinksThePcToAnotherTill)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* sale = saleWithALine(run);
    ASSERT_TRUE(sale);
    SaleCubit& cubit = run.root().lookup<SaleCubit>();
    const QString uid = cubit.state().order.data->orderUid;
    standin::StandinDevice* device = deviceOnTill(QStringLiteral("till-demo-1"));
    ASSERT_TRUE(device);
    // With no device on the second till at the start, one found there later proves that this run
    // linked it.
    ASSERT_FALSE(deviceOnTill(QStringLiteral("till-demo-2")));
    // The till is "removed" by pointing the device at a uid that no till has. The fetch runs to
    // its end here, so the program knows of it before the payment is opened.
    device->tillUid = QStringLiteral("till-gone");
    test::runTask(run.root().lookup<TillCubit>().onFetchTill());

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    GlobalErrorWidget* error = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // An error without buttons does not end the wait, because first() is called on the
            // list below.
            error = qobject_cast<GlobalErrorWidget*>(test::shownIn(run.window(), QStringLiteral("openTillError")));
            return error && !error->buttons().isEmpty();
        },
        10000));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_open_till_not_found"));
    // Fixes the state before the click: the order is still open while the error is shown, so the
    // parking seen later comes from "Connect to till".
    const auto open = storedOrder(uid);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->orderState, api::OrderOrderStateENUM::open);

    QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto parked = storedOrder(uid);
            return parked && parked->orderState == api::OrderOrderStateENUM::parked;
        },
        10000));
    OnboardingView* onboarding = topDialogView<OnboardingView>(run);
    ASSERT_TRUE(onboarding);
    // The code is sent as plain key presses, which are lost or land elsewhere if the field does
    // not have the focus yet.
    ASSERT_TRUE(test::pumpUntil([&] { return onboarding->deviceCodeField()->editor()->hasFocus(); }, 5000));
    test::typeDemoKeys(QStringLiteral("demo5678"));
    test::tap(Qt::Key_Return);
    test::typeDemoKeys(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    test::typeDemoKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The link is read from the server side: the device has moved to the till that belongs to the
    // other code.
    ASSERT_TRUE(test::pumpUntil([&] { return deviceOnTill(QStringLiteral("till-demo-2")) != nullptr; }, 10000));
    // Read again after the linking, to show that the order is still parked and kept its line.
    const auto parked = storedOrder(uid);
    ASSERT_TRUE(parked);
    EXPECT_EQ(parked->orderState, api::OrderOrderStateENUM::parked);
    EXPECT_EQ(parked->items.size(), 1);
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_connect_to_till_linked"));
    // The program closed over the success view ends without reading the till on a closed client.
}

// The till of this PC was removed in the back office: the till tab's status dialog says so, and
// "Connect to till" links the PC to another till; the seller signs in again on it.
TEST_F(AppOpenersEndToEnd, TheTillStatusDialogsConnectToTillLinksThePcToAnotherTill)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(salePage(run));
    standin::StandinDevice* device = deviceOnTill(QStringLiteral("till-demo-1"));
    ASSERT_TRUE(device);
    ASSERT_FALSE(deviceOnTill(QStringLiteral("till-demo-2")));
    device->tillUid = QStringLiteral("till-gone");
    test::runTask(run.root().lookup<TillCubit>().onFetchTill());

    // The tab's object name ends in the number of the enum value, so it follows a reordering of
    // SaleNavBarTabENUM by itself.
    auto* tab = test::shownIn(run.window(), QStringLiteral("saleNavBarTab_%1").arg(int(SaleNavBarTabENUM::till)));
    ASSERT_TRUE(tab);
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    GlobalErrorWidget* error = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            error = qobject_cast<GlobalErrorWidget*>(test::shownIn(run.window(), QStringLiteral("tillStatusView")));
            // The button is pressed with Enter further down, so it must have the focus and not
            // merely be there.
            return error && !error->buttons().isEmpty() && error->buttons().first()->hasFocus();
        },
        10000));
    // The expected text comes from the current localization, so the check holds in whichever
    // language the user reads.
    EXPECT_TRUE(showsLabel(error, AppLocalizations::current().tillDialogsErrorTillNotFoundSubtitle()));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_till_status_not_found"));

    // Enter on the focused "Connect to till": the linking of the PC, its code field focused.
    test::tap(Qt::Key_Return);
    OnboardingView* onboarding = topDialogView<OnboardingView>(run);
    ASSERT_TRUE(onboarding);
    ASSERT_TRUE(test::pumpUntil([&] { return onboarding->deviceCodeField()->editor()->hasFocus(); }, 5000));
    test::typeDemoKeys(QStringLiteral("demo5678"));
    test::tap(Qt::Key_Return);
    test::typeDemoKeys(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    test::typeDemoKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return deviceOnTill(QStringLiteral("till-demo-2")) != nullptr; }, 10000));
    // "Continue to login" has the focus: Enter takes the app to the sign-in of the new link, where
    // the PC stands on the other till.
    QAbstractButton* next = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Looks at the focused widget instead of searching by name, because Enter presses
            // whatever has the focus.
            next = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            return next && next->objectName() == u"continueToLogin" && next->isVisible();
        },
        10000));
    test::tap(Qt::Key_Return);
    // Two waits, since the login page may have its view before the body holds the keyboard form.
    // The page is looked up again in each poll, as the old one goes with the old link.
    ASSERT_TRUE(test::pumpUntil([&] { return loginPage(run) && loginPage(run)->view(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return loginPage(run)->view()->body()->keyboardForm() != nullptr; }, 10000));
    test::typeDemoKeys(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    test::typeDemoKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    // This helper has fatal checks of its own; without the wrapper a failure in it would not stop
    // the test here.
    ASSERT_NO_FATAL_FAILURE(signedInAt(run));
    const TillCubit& till = run.root().lookup<TillCubit>();
    // The till's data is empty until it has been fetched, so its presence is tested before the
    // name is read.
    EXPECT_TRUE(test::pumpUntil(
        [&] { return till.state().tillData.data && till.state().tillData.data->till.name == u"Kasse 2"; }, 15000));
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_till_status_connected"));
}

// The products page's label printing: "Add products" opens the product search with ticking; the
// ticked product joins the dialog and both get their labels on the stand-in.
TEST_F(AppOpenersEndToEnd, LabelPrintingsAddProductsTicksAnotherProductAndPrintsBoth)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(salePage(run));
    ASSERT_TRUE(mainMenu(run));
    test::typeDemoKeys(QStringLiteral("produkter"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ProductsPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Four things must hold before typing: the page exists, is visible, has no dialog over
            // it and has finished its first search. With the menu still on top, the text would go
            // there.
            page = run.window().findChild<ProductsPage*>();
            return page && page->isVisible() && DialogHost::of(&run.window())->top() == nullptr
                && page->searchView()->cubit()->state().status == PaginatedSearchStatus::success;
        },
        10000));
    QLineEdit* search = page->searchView()->list()->searchRow()->searchField()->lineEdit();
    QTest::mouseClick(search, Qt::LeftButton);
    test::typeText(QStringLiteral("Sykkelhjelm Pro"));
    GlobalListItem* helmet = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Rows are named after the product's uid. The success status is asked for again, so
            // that the row belongs to a finished search and is not about to be replaced when it
            // gets the focus.
            helmet = page->findChild<GlobalListItem*>(QStringLiteral("product-demo-1"));
            return helmet && helmet->isVisible()
                && page->searchView()->cubit()->state().status == PaginatedSearchStatus::success;
        },
        10000));
    // Ctrl+P acts on the focused row, so the focus decides which product the label dialog starts
    // with.
    helmet->rowButton()->setFocus();
    test::tap(Qt::Key_P, Qt::ControlModifier);

    ProductLabelPrintBodyWidget* body = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* top = DialogHost::of(&run.window())->top();
            body = top ? top->findChild<ProductLabelPrintBodyWidget*>() : nullptr;
            return body && body->rows()->row(QStringLiteral("product-demo-1"));
        },
        10000));
    // Serves two ends: the pointer tells the label dialog from the product search opened over it,
    // and it turns null once the dialog is deleted, which is how the end of the printing is seen.
    QPointer<QWidget> labelDialog = DialogHost::of(&run.window())->top();
    auto* add = shownWait(run, QStringLiteral("labelAddProducts"));
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton);

    // The product search over the label dialog, its search field focused.
    StoreProductSearchView* picker = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* top = DialogHost::of(&run.window())->top();
            // Until the search has opened, the label dialog itself is on top; without the
            // comparison it would be searched for a picker.
            picker = top && top != labelDialog ? top->findChild<StoreProductSearchView*>() : nullptr;
            return picker && picker->list()->searchRow()->searchField()->lineEdit()->hasFocus();
        },
        10000));
    test::typeText(QStringLiteral("Drikkeflaske"));
    GlobalListItem* bottle = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            bottle = picker->findChild<GlobalListItem*>(QStringLiteral("product-demo-2"));
            return bottle && bottle->isVisible() && picker->cubit()->state().status == PaginatedSearchStatus::success;
        },
        10000));
    // Space ticks the focused row and leaves the search open; the number of selected items
    // confirms it before anything is submitted.
    bottle->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    ASSERT_TRUE(test::pumpUntil([&] { return picker->cubit()->state().selectedItems.size() == 1; }, 5000));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_label_add_products_ticked"));
    // Searched in the top dialog only, so a button in the label dialog beneath cannot be hit.
    auto* submit = test::shownIn(*DialogHost::of(&run.window())->top(), QStringLiteral("storeProductSelectSubmit"));
    ASSERT_TRUE(submit);
    QTest::mouseClick(submit, Qt::LeftButton);

    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The same label dialog must be on top again, not a new one. Its pointer is tested
            // first because body lives inside it.
            return labelDialog && DialogHost::of(&run.window())->top() == labelDialog
                && body->rows()->row(QStringLiteral("product-demo-2"));
        },
        10000));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_label_dialog_with_added_product"));
    // Ctrl+Enter is pressed from within the added row, so the dialog has to take it while a
    // quantity field holds the focus.
    body->rows()->row(QStringLiteral("product-demo-2"))->quantityField()->lineEdit()->setFocus();
    test::pumpEvents(20);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return !labelDialog; }, 10000));
    const auto& prints = standin.store().tables.value(QStringLiteral("productPrints"));
    QStringList printed;
    for (const auto& [uid, row] : prints.rows())
        printed << QString::fromStdString(row.at("productUid").get<std::string>());
    // The rows come in the order of their own keys, not of the products. Sorted, the list must be
    // exactly the two uids: a product printed twice fails as well as one left out.
    printed.sort();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("product-demo-1"), QStringLiteral("product-demo-2")}));
}

// A package scanned on the sale shows its slots first: Escape leaves it off the order, Add puts it on.
TEST_F(AppOpenersEndToEnd, AScannedPackageShowsItsSlotsAndAddPutsItOnTheOrder)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* sale = openSale(run);
    ASSERT_TRUE(sale);
    SaleCubit& cubit = run.root().lookup<SaleCubit>();
    const QString code = demoBarcode(QStringLiteral("product-0501"));
    ASSERT_FALSE(code.isEmpty());
    // Gives the view only when it holds exactly two slots and Add has the focus, since the test
    // answers with Enter. It looks everything up anew, so it also turns null once the view has
    // closed.
    auto slotsShown = [&]() -> QWidget* {
        auto* view = test::shownIn(run.window(), QStringLiteral("productPackageSlotsView"));
        if (!view || view->findChildren<QWidget*>(QStringLiteral("productPackageSlot")).size() != 2)
            return nullptr;
        auto* add = view->findChild<QWidget*>(QStringLiteral("productPackageAdd"));
        return add && add->hasFocus() ? view : nullptr;
    };

    test::typeDemoKeys(code);
    test::tap(Qt::Key_Return);
    QWidget* slots = nullptr;
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
        run.window(), [&] { return (slots = slotsShown()) != nullptr; }, 15000));
    EXPECT_TRUE(showsLabel(slots, QStringLiteral("Sykkel")));
    EXPECT_TRUE(showsLabel(slots, QStringLiteral("Utstyr")));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return slotsShown() == nullptr; }, 5000));
    ASSERT_TRUE(test::pumpUntil([&] { return sale->focus()->productSearch()->hasFocus(); }, 5000))
        << "the product search takes the keys again";
    // The wait above has put the focus on the product search, so the focused widget is the field
    // whose text is checked.
    auto* search = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(search);
    EXPECT_TRUE(cubit.state().getOrderLines().isEmpty());
    // The scan left the field at its Enter: the closed question leaves no code behind for the
    // next scan to be appended to.
    EXPECT_EQ(search->text(), QString());

    // The same code is scanned a second time; the answer to the slots is now the only thing that
    // differs between the two rounds.
    test::typeDemoKeys(code);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
        run.window(), [&] { return (slots = slotsShown()) != nullptr; }, 15000));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_package_slots"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit.state().getOrderLines().size() == 1; }, 15000));
    const auto stored = storedOrder(cubit.state().order.data->orderUid);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->items.size(), 1);
    EXPECT_EQ(stored->items.first().productUid, QStringLiteral("product-0501"));
}

// A line to be fetched later, a pre-payment, then the rest paid: the completed payment's "Go to
// Delivery" opens the hand-out of the order, which hands the line out on the stand-in.
TEST_F(AppOpenersEndToEnd, GoToDeliveryAfterThePaymentHandsOutTheLineFetchedLater)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* sale = saleWithALine(run);
    ASSERT_TRUE(sale);
    SaleCubit& cubit = run.root().lookup<SaleCubit>();
    const QString uid = cubit.state().order.data->orderUid;
    // The number at the start of each name keeps the screenshots of this long run in the order of
    // the steps.
    auto step = [&](const char* name) {
        test::screenshot(&run.window(), QStringLiteral("e2e_go_to_delivery_") + QLatin1String(name));
    };

    // F on the line, "Pick up later", confirmed.
    test::tap(Qt::Key_Down);
    test::pumpEvents(50);
    test::tap(Qt::Key_F);
    // A lambda called at once, so that the search and its wait give one value. It looks for the
    // Norwegian text within the shown options, takes the button only when it is enabled, and
    // yields null after a timeout.
    auto* later = [&]() -> GlobalRadioButtonWidget* {
        GlobalRadioButtonWidget* found = nullptr;
        test::pumpUntil(
            [&] {
                auto* group = test::shownIn(run.window(), QStringLiteral("deliverOutOptions"));
                for (auto* b :
                     group ? group->findChildren<GlobalRadioButtonWidget*>() : QList<GlobalRadioButtonWidget*>())
                    if (b->text() == u"Hentes senere" && b->isEnabled())
                        found = b;
                return found != nullptr;
            },
            15000);
        return found;
    }();
    ASSERT_TRUE(later);
    QTest::mouseClick(later, Qt::LeftButton);
    auto* change = run.window().findChild<OrderItemChangeDeliveryDialog*>();
    ASSERT_TRUE(change);
    ASSERT_TRUE(
        test::pumpUntil([&] { return change->confirmButton() && change->confirmButton()->isEnabled(); }, 10000));
    step("1_later");
    QTest::mouseClick(change->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // One piece is stored as 100. Reserved 100 and delivered 0 means that the line waits
            // for its customer instead of being handed out at the sale.
            const auto o = storedOrder(uid);
            return o && o->items.size() == 1 && o->items.first().quantityReserved == 100
                && o->items.first().quantityDelivered == 0;
        },
        15000));
    ASSERT_TRUE(test::pumpUntil([&] { return !run.window().findChild<OrderItemChangeDeliveryDialog*>(); }, 10000));
    // The sale reads the line as fetched later.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return cubit.state().order.data->items.first().warehouseTransaction()
                == OrderItemWarehouseTransaction::deliverLater;
        },
        10000));

    // Escape on the sale: the order's actions; a pre-payment of 100,00 by card, the till opened
    // with its float first.
    test::tapUncovered(Qt::Key_Escape);
    OrderActionButtonWidget* prePay = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* list = test::shownIn(run.window(), QStringLiteral("orderExitActionsList"));
            // The tile is found by its action and not by its text or place, so the list may be
            // reordered or translated.
            for (auto* tile : list ? list->findChildren<OrderActionButtonWidget*>() : QList<OrderActionButtonWidget*>())
                if (tile->action() == OrderActionENUM::prePayment && tile->isVisible())
                    prePay = tile;
            return prePay != nullptr;
        },
        5000));
    step("3_actions");
    QTest::mouseClick(prePay, Qt::LeftButton, {}, prePay->rect().center());
    // The tile's click leads to the float first if the till is closed; the demand for a customer
    // comes after it.
    openTheTillIfAsked(run);
    // A pre-payment needs a customer: "Add" takes the cashier to the customer search.
    ASSERT_TRUE(
        test::pumpUntil([&] { return showsLabel(&run.window(), QStringLiteral("kunde for å ta forskudd")); }, 10000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    CustomerSearchView* customers = topDialogView<CustomerSearchView>(run);
    ASSERT_TRUE(customers);
    ASSERT_TRUE(test::pumpUntil([&] { return customers->isAncestorOf(QApplication::focusWidget()); }, 5000));
    test::typeText(QStringLiteral("Ingrid"));
    ASSERT_TRUE(test::pumpUntil([&] { return showsLabel(customers, QStringLiteral("Ingrid Solberg")); }, 10000));
    // Down moves from the search field to the hit, and Ctrl+Enter picks it. The label was waited
    // for, so the list is not empty at this point.
    test::tap(Qt::Key_Down);
    test::pumpEvents(50);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto o = storedOrder(uid);
            return o && !o->customerUid.isEmpty();
        },
        10000));
    // The typed 100 means 100,00, which the order's totals hold as 10000 in the check further
    // down.
    ASSERT_TRUE(payOnTile(run, QStringLiteral("NETS_CARD"), QStringLiteral("100")));
    // "Continue with the order" closes the payment and keeps the sale open.
    auto* kept = test::shownIn(run.window(), QStringLiteral("paymentPrePaymentCompletedView"));
    ASSERT_TRUE(kept);
    // The footer's second button is the one that goes on with the order. The closing is waited
    // for, since the sale takes the keys back only after it.
    auto* keepFooter = kept->findChild<GlobalDialogFooterWidget*>();
    ASSERT_TRUE(keepFooter && keepFooter->secondaryButton());
    QTest::mouseClick(keepFooter->secondaryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !paymentShown(run); }, 10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto o = storedOrder(uid);
            return o && o->settlementTotals.remainingPrePayment == 10000;
        },
        10000));

    // Paid in full, the pre-payment used and the rest, 149,00, in cash: the completed payment
    // offers "Go to Delivery".
    ASSERT_TRUE(test::pumpUntil([&] { return sale->isAncestorOf(QApplication::focusWidget()); }, 5000))
        << "the sale has the keys again";
    // Ctrl+Enter opens the payment from the sale, which is why the focus had to be back there
    // first.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The payment first uses the 100,00 paid before: Ctrl+Enter, as soon as "Pay" has the focus,
    // for "Pay 100,00 with pre-payment".
    QWidget* usePrePayment = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            QWidget* f = QApplication::focusWidget();
            // Takes the focused widget only if it sits in the pre-payment footer, is enabled and
            // the text with the amount is shown. Otherwise it is reset to null, so a button from
            // an earlier poll is not kept.
            usePrePayment = f && f->parentWidget() && f->parentWidget()->objectName() == u"usePrePaymentsFooter"
                    && f->isEnabled() && showsLabel(&run.window(), QStringLiteral("Betal 100,00 med forskudd"))
                ? f
                : nullptr;
            return usePrePayment != nullptr;
        },
        15000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // No amount is given, so the tile keeps what it proposes: 249,00 less the 100,00 already used
    // leaves 149,00.
    ASSERT_TRUE(payOnTile(run, QStringLiteral("cash"), QString()));
    auto* footer = shownWait<GlobalDialogFooterWidget>(run, QStringLiteral("settlementCompletedFooter"));
    ASSERT_TRUE(footer);
    ASSERT_TRUE(footer->secondaryButton());
    EXPECT_TRUE(footer->secondaryButton()->text().contains(QStringLiteral("Utlevering")))
        << footer->secondaryButton()->text().toStdString();
    const auto paid = storedOrder(uid);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->settleState, api::OrderSettleStateENUM::complete);
    // Paid in full, yet nothing delivered: the 100 found at the end must therefore come from the
    // hand-out and not from the payment.
    EXPECT_EQ(paid->items.first().quantityDelivered, 0);
    step("6_paid");
    QTest::mouseClick(footer->secondaryButton(), Qt::LeftButton);

    // The hand-out of the order, the line's quantity focused: 1 typed, Ctrl+Enter hands it out.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The object name of the focused field is compared, as the quantity is typed without a
            // click. The text after the ASSERT is built only when the wait fails.
            QWidget* f = QApplication::focusWidget();
            return f && f->objectName() == u"deliverQuantityEdit" && f->isVisible();
        },
        15000))
        << "the keys are on " << focusPath().toStdString();
    // Backspace removes the digit that the field may hold already, so that the quantity becomes 1
    // and not a longer number.
    test::tap(Qt::Key_Backspace);
    test::typeText(QStringLiteral("1"));
    QWidget* submit = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The button is enabled again only when the typed quantity is accepted, so this also
            // waits for the field to be read.
            submit = test::shownIn(run.window(), QStringLiteral("deliverSubmit"));
            return submit && submit->isEnabled();
        },
        10000));
    test::pumpEvents(100);
    step("7_hand_out");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The 1 typed above is 100 in the stored hundredths: the whole line is handed out.
            const auto o = storedOrder(uid);
            return o && o->items.first().quantityDelivered == 100;
        },
        15000));
}

// The sale's reservation on a purchase order: the registered dialog lists Storgata's open lines of
// the bike, with the purchase order actions only for a user holding the purchase order permission in
// the store; Enter on a line closes it with that line.
TEST_F(AppOpenersEndToEnd, TheSalesPurchaseOrderReservationOpensTheLinesOfTheProduct)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(salePage(run));
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    // The demo's seller holds no purchase order permission; granted in Storgata, she may.
    EXPECT_FALSE(dialogs.canUsePurchaseOrders(QStringLiteral("store-demo-1")));
    // The user is copied, given the grant and put back with setUser. The same slot then answers
    // differently without being registered again, so it reads the permissions when it is called.
    TallyraUser user = UserManager::instance().user();
    ASSERT_TRUE(user.tenantUser);
    StorePermission grant;
    // The grant names one store, and the check for the second store must stay false: a permission
    // in Storgata does not carry over.
    grant.store.storeUid = QStringLiteral("store-demo-1");
    grant.permissions = QStringList{PermissionCode::purchaseOrder};
    user.tenantUser->permissions.stores.append(grant);
    UserManager::instance().setUser(user);
    EXPECT_TRUE(dialogs.canUsePurchaseOrders(QStringLiteral("store-demo-1")));
    EXPECT_FALSE(dialogs.canUsePurchaseOrders(QStringLiteral("store-demo-2")));

    PurchaseOrderItemsForProductArgs args;
    args.lines = {{QStringLiteral("Trek Marlin 5"), QStringLiteral("product-bike-1"), 100}};
    args.storeUid = QStringLiteral("store-demo-1");
    args.defaultOnlyShowAvailable = true;
    args.showPurchaseOrderActions = dialogs.canUsePurchaseOrders(args.storeUid);
    // Two layers tell two cases apart: an empty outer value means that the dialog is still open,
    // an empty inner one that it closed without a choice. It is shared with the coroutine, which
    // may write to it after this line has long been passed.
    auto result = std::make_shared<std::optional<std::optional<PurchaseOrderItemsForProductResult>>>();
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // its parameters into its own frame, while captures would live only as long as the lambda
    // object.
    auto choose =
        [](QWidget* at, PurchaseOrderItemsForProductArgs a,
           std::shared_ptr<std::optional<std::optional<PurchaseOrderItemsForProductResult>>> out) -> QCoro::Task<void> {
        auto choosing = openerSet<SaleActionDialogs>().purchaseOrderItemsForProduct(at, std::move(a));
        *out = co_await std::move(choosing);
    };
    spawn(choose(&run.window(), args, result), QStringLiteral("test"));
    QWidget* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The dialog counts as ready when it lists at least one row; first() further down
            // relies on that.
            dialog = test::shownIn(run.window(), QStringLiteral("purchaseOrderItemsForProductDialog"));
            return dialog
                && !dialog->findChildren<GlobalListItem*>(QStringLiteral("purchaseOrderItemsForProductRow")).isEmpty();
        },
        10000));
    // The three actions follow showPurchaseOrderActions, which was set from the permission granted
    // above.
    for (const char* name : {"CreatePurchaseRequest", "CreatePurchaseOrder", "AddToExistingPurchaseOrder"})
        EXPECT_NE(dialog->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_purchase_order_items_for_product"));
    // Finds the row anew on every call instead of keeping a pointer, so a list rebuilt in between
    // does no harm.
    const auto first = [&] {
        return dialog->findChildren<GlobalListItem*>(QStringLiteral("purchaseOrderItemsForProductRow")).first();
    };
    // Read before Enter, since the row goes away with the dialog.
    const QString uid = first()->property("purchaseOrderItemUid").toString();
    ASSERT_TRUE(test::focusOn([&] { return first()->rowButton(); }));
    test::tap(Qt::Key_Return);
    // The outer value shows that the dialog has answered; the next check makes sure that the
    // answer is a choice and not a cancelled dialog.
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }, 5000));
    ASSERT_TRUE(result->value());
    EXPECT_EQ(result->value()->action, PurchaseOrderItemsForProductAction::purchaseOrder);
    // The line returned must be the one that had the focus, and it must belong to the store passed
    // in the arguments.
    EXPECT_EQ(result->value()->selectedItem()->purchaseOrderItemUid, uid);
    EXPECT_EQ(result->value()->selectedItem()->storeUid, "store-demo-1");
}
