#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/tallyra_sales_app.h"
#include "backoffice/purchase_orders/open/items/purchase_order_active_items_table.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/page/purchase_orders_page.h"
#include "core/ui/focus_node.h"
#include "data/models/order/order.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/orders/customer_orders/customer_orders.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "l10n/app_localizations.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/dropdown_menu.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Sends one key press per character by offset from Qt::Key_0 or Qt::Key_A, so "o" gives Key_A +
// 14, which is Key_O. It suits digits and the letters a to z only, and upper case is typed as
// lower case.
void typePurchaseDialogKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// A button may carry its text in a child label instead of in its own text property, so the label
// is asked first.
QString purchaseDialogButtonText(const GlobalButton* b)
{
    if (auto* label = b->findChild<QLabel*>(QStringLiteral("buttonLabel")))
        return label->text();
    return b->text();
}

// The back-office PC at Storgata, signed in as Kari, on the whole program against the stand-in.
class PurchaseOrderDialogEndToEnd : public test::StandinClientTest {
protected:
    // Gives null as long as the login page or its view is not there yet, which makes it usable as
    // a wait condition during the change from onboarding to login.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Expects a fresh data folder, since it starts from the onboarding page. An ASSERT in here
    // only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // Held weakly, because the page may be destroyed while events are pumped below.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typePurchaseDialogKeys(QStringLiteral("office01"));
        test::tap(Qt::Key_Return);
        typePurchaseDialogKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typePurchaseDialogKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Linking counts as done when the success view shows or when the page has already gone.
        // The success view needs one more Enter, which must not be sent if the page is gone, as it
        // would then reach whatever has the focus.
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typePurchaseDialogKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typePurchaseDialogKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // The authenticated page can be current before its start-up data has been read, so the
        // page cubit's own completion is awaited too.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    // The purchases page through the main menu.
    PurchaseOrdersPage* openPurchasesPage(test::ProgramRun& run)
    {
        return openPage(run, AppLocalizations::current().purchase(), AppPageENUM::purchaseAndReceivementPurchases);
    }
    // A page of the menu's purchasing folder, once its first page of orders is listed.
    PurchaseOrdersPage* openPage(test::ProgramRun& run, const QString& entry, AppPageENUM expected)
    {
        QWidget* window = &run.window();
        const AppLocalizations& l = AppLocalizations::current();
        // Searches anew on each call, since going into a folder changes the current level and its
        // rows. Hidden navigators and rows are passed over, so a title on a level that is out of
        // sight does not match.
        const auto rowTitled = [&](const QString& title) -> MainMenuRowWidget* {
            for (auto* navigator : window->findChildren<AppMainMenuNavigator*>())
                if (MainMenuLevelView* level = navigator->isVisible() ? navigator->currentLevel() : nullptr)
                    for (auto* r : level->rows())
                        if (r->title() == title && r->isVisible())
                            return r;
            return nullptr;
        };
        if (!test::pumpUntil([&] { return rowTitled(l.purchaseAndReceivement()) != nullptr; }, 5000))
            return nullptr;
        // The row is focused directly instead of being reached with the arrow keys, so the test
        // does not depend on where it stands in the menu. The right arrow then opens the folder.
        rowTitled(l.purchaseAndReceivement())->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Right);
        if (!test::pumpUntil([&] { return rowTitled(entry) != nullptr; }, 5000))
            return nullptr;
        // Lets the level that has just opened settle before the focus is moved into it.
        test::pumpEvents(50);
        rowTitled(entry)->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Return);
        if (!test::pumpUntil([&] { return window->findChild<PurchaseOrdersPage*>() != nullptr; }, 10000))
            return nullptr;
        EXPECT_EQ(run.root().lookup<AppPageCubit>().activePageValue(), expected);
        auto* page = window->findChild<PurchaseOrdersPage*>();
        // An empty list counts as not loaded yet, so this needs at least one order that matches
        // the page's filter.
        if (!test::pumpUntil([&] { return !page->searchView()->cubit()->state().result.allItems.isEmpty(); }, 10000))
            return nullptr;
        return page;
    }
    // Looks only in the topmost dialog layer. A widget of a dialog that is covered by another
    // gives null, as does an empty host, so a null result can mean "closed" or "covered".
    template <class T = QWidget>
    static T* onTop(QWidget* window, const QString& name)
    {
        DialogLayer* top = DialogHost::of(window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Finds buttons that have no known object name, such as menu entries, by their exact text. The
    // text should come from the localizations, so that it follows the language in use.
    static GlobalButton* topButtonLabelled(QWidget* window, const QString& text)
    {
        DialogLayer* top = DialogHost::of(window)->top();
        if (!top)
            return nullptr;
        for (GlobalButton* b : top->findChildren<GlobalButton*>())
            if (b->isVisible() && purchaseDialogButtonText(b) == text)
                return b;
        return nullptr;
    }
    const nlohmann::ordered_json& storedOrder(const QString& uid)
    {
        return *standin.store().table(QStringLiteral("purchaseOrders")).find(uid);
    }
    // An order without a status gives an empty string, which equals none of the statuses the tests
    // wait for.
    QString storedStatus(const QString& uid)
    {
        return QString::fromStdString(storedOrder(uid).value("status", std::string()));
    }
    // Starts where a click on a list row would end, in the page's open handler. Only the two uids
    // are filled in, so the callers wait for the dialog's body before they use it.
    void openOrder(PurchaseOrdersPage* page, const QString& uid)
    {
        PurchaseOrder order;
        order.purchaseOrderUid = uid;
        order.storeUid = QStringLiteral("store-demo-1");
        page->onOpen(order);
    }

    // A folder per test, so no device link or login carries over from one test to the next. It is
    // removed together with the fixture.
    QTemporaryDir dir;
};

} // namespace

// One order goes through several dialogs in a row, and each step waits for the stored value before
// the next one starts. This also shows that a later save keeps what an earlier one wrote.
TEST_F(PurchaseOrderDialogEndToEnd, FromThePurchasesPageANewOrderGetsANoteAndFreightAndGoesToTheSupplierByEmail)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    PurchaseOrdersPage* page = openPurchasesPage(run);
    ASSERT_NE(page, nullptr);
    test::screenshot(window, QStringLiteral("purchase_orders_page"));

    const QString uid = QStringLiteral("po-demo-07");
    openOrder(page, uid);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyActive") != nullptr; }, 10000));
    // The add products button leads the row and has the focus; the note is next to it.
    auto* addProducts = onTop<GlobalButton>(window, "purchaseOrderAddProducts");
    ASSERT_NE(addProducts, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return addProducts->hasFocus(); }, 5000));
    auto* note = onTop<GlobalButton>(window, "purchaseOrderNoteButton");
    note->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::pumpUntil([&] { return note->hasFocus(); }, 5000));

    // The note: Enter on the focused button, the text, Ctrl+Enter.
    test::tap(Qt::Key_Return);
    // Two layers are the order dialog and the note dialog above it.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().size() == 2; }, 5000));
    test::pumpEvents(100);
    test::typeText(QStringLiteral("Before Christmas"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The store is checked first and the screen second: the note has to reach the server, then the
    // order dialog has to be on top again with its button now offering to edit the note.
    ASSERT_TRUE(
        test::pumpUntil([&] { return storedOrder(uid).value("note", std::string()) == "Before Christmas"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyActive") != nullptr; }, 5000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The button is looked up on every round, because a pointer from before the save may
            // belong to a widget that has been rebuilt.
            auto* b = onTop<GlobalButton>(window, "purchaseOrderNoteButton");
            return b && purchaseDialogButtonText(b) == l.editNote();
        },
        5000));

    // The freight: 125,50 in its dialog.
    QTest::mouseClick(onTop<GlobalButton>(window, "purchaseOrderFreightButton"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "freightCostField") != nullptr; }, 5000));
    test::pumpEvents(100);
    test::typeText(QStringLiteral("125,50"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The amount is stored in hundredths, so 125,50 becomes 12550. An order without freight reads
    // as 0 here and keeps the wait going.
    ASSERT_TRUE(test::pumpUntil([&] { return storedOrder(uid).value("freight", 0) == 12550; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "freightCostDialog") == nullptr; }, 5000));
    // Saving the freight must leave the note alone.
    EXPECT_EQ(storedOrder(uid).value("note", std::string()), "Before Christmas");

    // Continue, send to the supplier, with the supplier's address.
    int listReads = 0;
    // Connected before the order is sent, so that a read started by the sending or by the closing
    // dialog is not missed. Only states in which a search is under way are counted, not the other
    // changes of the cubit.
    QObject::connect(page->searchView()->cubit().get(), &CubitBase::changed, page, [&] {
        if (const auto st = page->searchView()->cubit()->state().status;
            st == PaginatedSearchStatus::firstPageSearching || st == PaginatedSearchStatus::nextPageSearching)
            ++listReads;
    });
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderContinueDialog") != nullptr; }, 5000));
    test::pumpEvents(100);
    // Plain Enter takes the choice that has the focus in the continue dialog, while Ctrl+Enter
    // confirms the dialogs around it.
    test::tap(Qt::Key_Return);
    // The count alone would not do: order dialog plus continue dialog are two layers already. The
    // second condition makes sure that the layer on top is the next dialog.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return DialogHost::of(window)->layers().size() == 2
                && onTop(window, "purchaseOrderContinueDialog") == nullptr;
        },
        5000));
    test::pumpEvents(100);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return storedStatus(uid) == "SENT_TO_SUPPLIER"; }, 10000));
    // Sending closes the order dialog as well, so no layer is left.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    int mails = 0;
    // The table may hold mails of other orders, so only those of this order are counted. Exactly
    // one is expected, which would also reveal an order sent twice, and its recipient list holds
    // just the supplier's address.
    for (const auto& [key, row] : standin.store().table(QStringLiteral("purchaseOrderEmails")).rows())
        if (row.value("purchaseOrderUid", std::string()) == uid.toStdString()) {
            ++mails;
            EXPECT_EQ(row.at("recipients").dump(), R"(["post@supplier4.example"])");
        }
    EXPECT_EQ(mails, 1);
    // The list behind reads its results again.
    ASSERT_TRUE(test::pumpUntil([&] { return listReads > 0; }, 10000));
}

// Checks both directions of the status change on one order. The dialog swaps its body with the
// status: the active one while goods are expected, the finished one after completion.
TEST_F(PurchaseOrderDialogEndToEnd, ThePartlyReceivedOrderIsCompletedAndSetBack)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    PurchaseOrdersPage* page = openPurchasesPage(run);
    ASSERT_NE(page, nullptr);
    const QString uid = QStringLiteral("po-demo-receiving");
    ASSERT_EQ(storedStatus(uid), "PARTIALLY_RECEIVED");
    openOrder(page, uid);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyActive") != nullptr; }, 10000));

    // Opens the menu and clicks an entry once it is the top layer. The ASSERT only leaves the
    // lambda, so each call is wrapped to end the test when the entry does not appear.
    const auto chooseFromMenu = [&](const QString& entry) {
        QTest::mouseClick(onTop<GlobalButton>(window, "purchaseOrderMoreButton"), Qt::LeftButton);
        ASSERT_TRUE(test::pumpUntil([&] { return topButtonLabelled(window, entry) != nullptr; }, 5000));
        QTest::mouseClick(topButtonLabelled(window, entry), Qt::LeftButton);
    };
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(l.complete()));
    // Completing asks for confirmation before anything is stored. Setting the order back, further
    // down, goes through without such a question.
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderConfirmText") != nullptr; }, 5000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return storedStatus(uid) == "RECEIVED"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyFinished") != nullptr; }, 10000));
    test::screenshot(window, QStringLiteral("purchase_order_dialog_completed_e2e"));

    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(l.setTo(l.purchaseOrderStatusPartiallyReceived())));
    ASSERT_TRUE(test::pumpUntil([&] { return storedStatus(uid) == "PARTIALLY_RECEIVED"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyActive") != nullptr; }, 10000));
    // The dialog stays open after setting it back.
    EXPECT_FALSE(DialogHost::of(window)->layers().isEmpty());
}

// A customer order reserved on 40047: its "Show purchase order" in the customer orders list is
// enabled and opens that purchase order in the purchase order dialog.
TEST_F(PurchaseOrderDialogEndToEnd, ACustomerOrderShowsThePurchaseOrderItWaitsFor)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    // The order is read through the program's own repository, so the actions are built from what
    // the client would receive and not from a hand-made order.
    auto reading = run.root().repositories().orderRepository().getOrder(
        QStringLiteral("order-demo-receiving-1"), QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo"));
    const Order order = test::runTask(std::move(reading));
    // Asks for the row's actions directly instead of opening the customer orders list. The single
    // action groups its choices as options, and showing the purchase order is the first of them.
    const QList<GlobalListItemAction> actions = customerOrderActions(window, order);
    ASSERT_EQ(actions.size(), 1);
    ASSERT_FALSE(actions[0].options.isEmpty());
    const GlobalButtonOptionsItem& show = actions[0].options[0];
    EXPECT_EQ(show.label, l.showPurchaseOrderButton());
    ASSERT_FALSE(show.disabled);
    // Runs the option's handler as a press on it would. That it is enabled has to be checked
    // first, because calling the handler directly would bypass a disabled state.
    show.onPressed();
    PurchaseOrderDialogHeaderWidget* header = nullptr;
    // The header is looked up on each round and has to contain the number, so a dialog that is
    // still loading or shows another order does not pass.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            header = onTop<PurchaseOrderDialogHeaderWidget>(window, "purchaseOrderDialogHeader");
            return header && header->text().contains(QStringLiteral("40047"));
        },
        10000));
    EXPECT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyActive") != nullptr; }, 10000));
}

// A new order's lines edited from the keyboard: the quantity of the first typed in its cell, the
// price of the second as 10 % of itself after Ctrl+P, then the second moved above the first with
// Ctrl+M, arrow up and Enter; the stand-in keeps all three, and the move is still there when the
// order is opened again.
TEST_F(PurchaseOrderDialogEndToEnd, ANewOrdersLinesAreEditedAndMovedByKeys)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    PurchaseOrdersPage* page = openPurchasesPage(run);
    ASSERT_NE(page, nullptr);
    const QString uid = QStringLiteral("po-demo-07");
    // Returns a copy of the line as it is stored at that moment, so each round of a wait has to
    // call it again to see a change.
    const auto storedLine = [&](const char* line) -> nlohmann::ordered_json {
        for (const auto& l : storedOrder(uid).at("items"))
            if (l.value("purchaseOrderItemUid", std::string()) == line)
                return l;
        return {};
    };
    // Looks the table up again each time, since the dialog is closed and reopened during the test
    // and an old pointer would not survive that.
    const auto table = [&] {
        return onTop<PurchaseOrderActiveItemsTableWidget>(window, "purchaseOrderActiveItemsTable");
    };
    openOrder(page, uid);
    ASSERT_TRUE(test::pumpUntil([&] { return table() && table()->items().size() == 2; }, 10000));
    test::pumpEvents(100);

    // 5 Garmin become 7.
    auto* quantity = table()->rowFor("po-demo-07-line-1")->quantityCell();
    ASSERT_TRUE(quantity);
    // Enter on the focused display cell starts editing, the typed 7 replaces the old quantity, and
    // the second Enter stores it.
    quantity->displayCell()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    test::typeText(QStringLiteral("7"));
    test::tap(Qt::Key_Return);
    // Quantities are kept in hundredths, so 7 pieces are 700. The line total is pieces times unit
    // price, 7 * 164950 = 1154650, and must be renewed along with the quantity.
    ASSERT_TRUE(
        test::pumpUntil([&] { return storedLine("po-demo-07-line-1").value("quantityOrdered", 0) == 700; }, 10000));
    EXPECT_EQ(storedLine("po-demo-07-line-1").value("totalLinePrice", 0), 7 * 164950);
    // The focus went on to the helmet; its price becomes a tenth of itself.
    ASSERT_TRUE(test::pumpUntil([&] { return table()->rowFor("po-demo-07-line-2")->hasRowFocus(); }, 5000));
    // Ctrl+P acts on the row that has the focus, which is why the focus is awaited first. The
    // price cell must be in editing before the text is typed, or the keys would go to the row.
    test::tap(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return table()->rowFor("po-demo-07-line-2")->unitPriceCell()
                && table()->rowFor("po-demo-07-line-2")->unitPriceCell()->isEditing();
        },
        5000));
    test::typeText(QStringLiteral("10%"));
    test::tap(Qt::Key_Return);
    // A value with a percent sign is taken of the present price: 10 % of 29950 is 2995.
    ASSERT_TRUE(test::pumpUntil([&] { return storedLine("po-demo-07-line-2").value("unitPrice", 0) == 2995; }, 10000));
    test::screenshot(window, QStringLiteral("purchase_order_lines_e2e_edited"));

    // The helmet above the Garmin.
    ASSERT_TRUE(test::pumpUntil([&] { return table()->rowFocusNode("po-demo-07-line-2") != nullptr; }, 5000));
    // The price edit may have moved the focus elsewhere, so the row is focused explicitly. The
    // move below applies to the focused item, and the wait makes sure that it is the second line.
    table()->rowFocusNode("po-demo-07-line-2")->requestFocus();
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return table()->focusedItem().has_value()
                && table()->focusedItem()->purchaseOrderItemUid == u"po-demo-07-line-2";
        },
        5000));
    // Starts a move by keyboard. In this mode the arrow shifts the line by one place instead of
    // moving the focus, and Enter drops it there.
    test::tap(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(table()->isKeyboardDragging);
    test::tap(Qt::Key_Up);
    test::tap(Qt::Key_Return);
    // The fallback of 99 keeps a missing sortOrder from passing as the first place. The other line
    // must give way to 1, and the quantity entered earlier must survive the reordering.
    ASSERT_TRUE(test::pumpUntil([&] { return storedLine("po-demo-07-line-2").value("sortOrder", 99) == 0; }, 10000));
    EXPECT_EQ(storedLine("po-demo-07-line-1").value("sortOrder", 99), 1);
    EXPECT_EQ(storedLine("po-demo-07-line-1").value("quantityOrdered", 0), 700);

    // Closing and opening again loads the order anew, so the checks below cover what was saved and
    // not what the table still had in memory.
    DialogHost::of(window)->closeAll();
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 5000));
    openOrder(page, uid);
    ASSERT_TRUE(test::pumpUntil([&] { return table() && table()->items().size() == 2; }, 10000));
    EXPECT_EQ(table()->items().first().purchaseOrderItemUid, QStringLiteral("po-demo-07-line-2"));
    EXPECT_EQ(table()->items().first().unitPrice, 2995);
    EXPECT_EQ(table()->items().last().quantityOrdered, 700);
}

// "Create new" on the purchases page: the order made for the chosen supplier is on the stand-in
// and opens in its dialog; closed, the list is read again and holds it.
TEST_F(PurchaseOrderDialogEndToEnd, CreateNewMakesAnOrderThatOpensAndJoinsTheList)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    PurchaseOrdersPage* page = openPurchasesPage(run);
    ASSERT_NE(page, nullptr);
    // The server chooses the uid of the new order, so it is found later as the one that is not in
    // this set.
    QSet<QString> before;
    for (const auto& [uid, row] : standin.store().table(QStringLiteral("purchaseOrders")).rows())
        before.insert(uid);
    GlobalButton* create = nullptr;
    // The page may hold more than one button of this name, so a visible one is taken.
    for (GlobalButton* b : page->findChildren<GlobalButton*>(QStringLiteral("purchaseOrdersCreateNew")))
        if (b->isVisible())
            create = b;
    ASSERT_TRUE(create) << "the page shows its Create new";
    QTest::mouseClick(create, Qt::LeftButton);

    GlobalDropDownButtonBase* supplier = nullptr;
    // The dropdown can be there before its suppliers have been read, so the wait is for more than
    // one entry in its list.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            supplier = onTop<GlobalDropDownButtonBase>(window, "createPurchaseOrderSupplier");
            return supplier && supplier->listCount() > 1;
        },
        10000));
    ASSERT_TRUE(test::openMenuByKeys(supplier));
    // Typing narrows the open menu to the supplier and Enter picks it. The shown text is checked
    // before confirming, so a wrong pick is noticed here and not only in the stored order.
    test::typeText(QStringLiteral("Bike Import"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return supplier->hasValue(); }));
    EXPECT_EQ(supplier->face()->shownText(), "Bike Import");
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    QString made;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (const auto& [uid, order] : standin.store().table(QStringLiteral("purchaseOrders")).rows())
                if (!before.contains(uid))
                    made = uid;
            return !made.isEmpty();
        },
        10000));
    // The status and the supplier are read from the store, which shows that the choice made in the
    // dialog reached the server.
    EXPECT_EQ(storedStatus(made), "NEW");
    EXPECT_EQ(storedOrder(made).value("supplierUid", std::string()), "supplier-demo-3");
    const QString number = QString::fromStdString(storedOrder(made).value("purchaseNumber", std::string()));
    PurchaseOrderDialogHeaderWidget* header = nullptr;
    // Both the body and the number are required: the create dialog has closed, and the order now
    // open is the one just made.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            header = onTop<PurchaseOrderDialogHeaderWidget>(window, "purchaseOrderDialogHeader");
            return header && onTop(window, "purchaseOrderBodyActive") && header->text().contains(number);
        },
        10000));
    test::pumpEvents(100);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // The order was made after the list had been read, so it can appear here only if the page
    // reads its results again.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (const PurchaseOrder& o : page->searchView()->cubit()->state().result.allItems)
                if (o.purchaseOrderUid == made)
                    return true;
            return false;
        },
        10000))
        << "the list read again";
}

// The receiving page lists Storgata's orders on their way in only; its "Direct receivement" opens
// the create dialog and the list is read again after it; an order completed from it leaves the
// list when its dialog closes.
TEST_F(PurchaseOrderDialogEndToEnd, TheReceivingPageListsOrdersOnTheirWayInAndDropsACompletedOne)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    PurchaseOrdersPage* page = openPage(run, l.receivement(), AppPageENUM::purchaseAndReceivementReceivement);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "purchaseOrdersReceivingPage");
    // The three statuses of an order that has been sent but not fully received. Expected uids are
    // worked out from the store with them, so the test follows the demo data if orders are added.
    const QSet<std::string> onTheWay{"SENT_TO_SUPPLIER", "IN_TRANSIT", "PARTIALLY_RECEIVED"};
    QSet<QString> expected;
    for (const auto& [uid, order] : standin.store().table(QStringLiteral("purchaseOrders")).rows())
        if (order.value("storeUid", std::string()) == "store-demo-1"
            && onTheWay.contains(order.value("status", std::string())))
            expected.insert(uid);
    // Collects the uids from the cubit's present results, so each call reflects the latest read of
    // the list.
    const auto listed = [&] {
        QSet<QString> uids;
        for (const PurchaseOrder& o : page->searchView()->cubit()->state().result.allItems)
            uids.insert(o.purchaseOrderUid);
        return uids;
    };
    const QString uid = QStringLiteral("po-demo-receiving");
    ASSERT_TRUE(listed().contains(uid));
    // The comparison goes one way: whatever is listed must be expected. An expected order may be
    // missing, as it can lie beyond the first page of results.
    for (const QString& shown : listed())
        EXPECT_TRUE(expected.contains(shown)) << shown.toStdString() << " is " << storedStatus(shown).toStdString();
    // The button has the same object name as on the purchases page, so the text is what tells the
    // two apart.
    auto* direct = page->findChild<GlobalButton*>(QStringLiteral("purchaseOrdersCreateNew"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(purchaseDialogButtonText(direct), l.directReceive());
    test::screenshot(window, QStringLiteral("purchase_orders_receiving_page"));
    // Direct receivement opens the create dialog; closed without an order, the list is read
    // again with its own filter.
    test::tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "createPurchaseOrderConfirm") != nullptr; }, 10000));
    // This order is changed in the store behind the client's back while the dialog is open. The
    // client gets no notice of it, so the order can turn up in the list only through a new read,
    // and only because its new status passes the filter.
    const QString sentMeanwhile = QStringLiteral("po-demo-07");
    (*standin.store().table(QStringLiteral("purchaseOrders")).find(sentMeanwhile))["status"] = "SENT_TO_SUPPLIER";
    expected.insert(sentMeanwhile);
    test::pumpEvents(100);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // The dialog may be gone before the new results have arrived, so the list gets a wait of its
    // own.
    ASSERT_TRUE(test::pumpUntil([&] { return listed().contains(sentMeanwhile); }, 10000)) << "the list read again";

    openOrder(page, uid);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyActive") != nullptr; }, 10000));
    // Completes the order through the menu and the confirmation, waiting for the stored status and
    // then for the finished body before the list is looked at.
    QTest::mouseClick(onTop<GlobalButton>(window, "purchaseOrderMoreButton"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return topButtonLabelled(window, l.complete()) != nullptr; }, 5000));
    QTest::mouseClick(topButtonLabelled(window, l.complete()), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderConfirmText") != nullptr; }, 5000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return storedStatus(uid) == "RECEIVED"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyFinished") != nullptr; }, 10000));
    // RECEIVED no longer fits the filter, yet the order is still listed, because the page reads
    // again only when the dialog closes. The check has to come before Escape to show this.
    EXPECT_TRUE(listed().contains(uid)) << "the list waits for the dialog";
    test::pumpEvents(100);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // The new read drops the order, since its status is no longer among the three on the way in.
    ASSERT_TRUE(test::pumpUntil([&] { return !listed().contains(uid); }, 10000)) << "read again without it";
}
