#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "core/storage/key_value_store.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "data/device/device_storage.h"
#include "data/device/unfinished_receipts.h"
#include "data/repository/repository_holder.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/navigation/app_page_cubit.h"
#include "features/orders/receipts/unfinished_receipt_tasks.h"
#include "features/orders/sections/order_settlements_section.h"
#include "features/orders/sections/order_totals.h"
#include "features/payment/order_statuses_view.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_methods_view.h"
#include "features/payment/payment_order_view.h"
#include "features/sale/product_group_browser/product_group_browser_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/widgets/selected_order_items_actions.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_table.h"
#include "pages/sale/keyboard/order_table_input_row.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "payment_completed_focus.h"
#include "sale_pin_gate.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "shown_in.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/painted_cells.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/qt_warnings.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;

namespace {

// Digits and letters as a keyboard (or a scanner) types them, one key each.
void typeSaleKeys(const QString& text)
{
    // Takes digits and the letters A to Z only, as the key is counted from Key_0 or Key_A: '7'
    // gives Key_7, and 'd' is 3 after 'a' and gives Key_D. Text with other signs, such as the '#'
    // of a customer card, has to be typed another way.
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// Holds the steps the tests share. Helpers that return a view answer null when a step fails, so
// the test that calls them has to assert the result.
class KeyboardSaleEndToEnd : public test::StandinClientTest {
protected:
    // Null until the login page is the current one and its form is built, so it can be polled from
    // any state of the program.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Needs a run on a fresh folder, where onboarding is the first page. The asserts leave just
    // this function, so a caller has to check for a fatal failure itself before it goes on.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // A guarded pointer, because the page can be deleted during the wait below. It then reads
        // as null, which the wait takes as linked.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeSaleKeys(QStringLiteral("demo1234"));
        // Enter has to move the focus to the next field, as the following digits go to whatever is
        // focused.
        test::tap(Qt::Key_Return);
        typeSaleKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeSaleKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // The page goes once the PC is linked, maybe before the wait saw its success view.
        if (onboarding)
            test::tap(Qt::Key_Return);
        // The login form is built after the page change, and digits typed before that would be
        // lost.
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typeSaleKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeSaleKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        // The sign-in is over when the page itself has changed, not when the last key was sent.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
    }
    // Signed in, the open sale on the page with the product search focused.
    OpenSaleView* openSale(test::ProgramRun& run)
    {
        linkAndSignIn(run);
        // An assert that failed in linkAndSignIn has merely returned from it. Without this check
        // the steps below would run on a program that isn't signed in.
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        SaleCubit& sale = run.root().lookup<SaleCubit>();
        // Two waits, one after the other: the sale's state has to be ready, and the page that
        // shows it has to exist.
        if (!test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000)
            || !test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000))
            return nullptr;
        // Gives the page time to put the focus on the Sale tab, which the Enter below opens.
        test::pumpEvents(100);
        test::tap(Qt::Key_Return);
        if (!test::passSalePinGate(run.window()))
            return nullptr;
        OpenSaleView* view = OpenSaleDialog::currentView();
        // The sale counts as open once its search has the focus, since a scan sent earlier would
        // land elsewhere.
        if (!test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000))
            return nullptr;
        return view;
    }
    // A scanner burst and Enter; true once the line is in the sale and the search has the focus again.
    bool scan(SaleCubit& sale, OpenSaleView* view, const QString& ean)
    {
        // The count is taken before the scan, so the helper works for the first line as well as
        // for later ones.
        const qsizetype before = sale.state().getOrderLines().size();
        typeSaleKeys(ean);
        test::tap(Qt::Key_Return);
        // A first line asks for the PIN again when the sale took more than its ten seconds to open.
        return test::untilDoneAnsweringThePin(
                   *view->window(), [&] { return sale.state().getOrderLines().size() == before + 1; }, 15000)
            && test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000);
    }
    // The answer is a copy of the order as it is now. A wait has to call this again on each try,
    // as the ones for a parked order do.
    std::optional<api::OrderResponseSchema> storedOrder(const QString& uid)
    {
        return standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
    }

    // Signs in, opens the sale and scans the visor: the open sale view with one line.
    OpenSaleView* openSaleWithALine(test::ProgramRun& run, SaleCubit& sale)
    {
        linkAndSignIn(run);
        if (!test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000))
            return nullptr;
        if (!test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000))
            return nullptr;
        test::pumpEvents(100);
        test::tap(Qt::Key_Return);
        if (!test::passSalePinGate(run.window()))
            return nullptr;
        // Fetched after the PIN gate, when the open sale is the current dialog.
        OpenSaleView* view = OpenSaleDialog::currentView();
        if (!test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000))
            return nullptr;
        typeSaleKeys(QStringLiteral("7090020000770"));
        test::tap(Qt::Key_Return);
        // The first line also creates the order on the backend, so callers can read the order's
        // uid as soon as this returns.
        if (!test::untilDoneAnsweringThePin(
                run.window(), [&] { return sale.state().getOrderLines().size() == 1; }, 15000))
            return nullptr;
        // The result isn't looked at, and the view is returned either way. A test that types into
        // the search next has to assert the focus itself.
        test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000);
        return view;
    }
    // Looks in the topmost dialog alone, so a widget of the same name further down isn't found.
    // Null when there is no dialog, which lets a test wait for a dialog to appear or check that it
    // has closed.
    template <class T>
    T* topChild(test::ProgramRun& run, const char* name)
    {
        DialogLayer* top = DialogHost::of(&run.window())->top();
        return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // Each test gets its own folder, removed with the fixture, so no test starts on a PC that
    // another one has linked.
    QTemporaryDir dir;
};

} // namespace

// Follows one order through its life: two lines, a new quantity, parked, found in the parked list
// and opened again. The total is compared before and after parking to show that nothing was lost.
TEST_F(KeyboardSaleEndToEnd, ASellerScansTwoProductsAndChangesAQuantityByKeysOnly)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    // The macro turns a failure inside the helper into a failure that ends this test.
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
    // The demo till lands on the sale page with the Sale tab focused.
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_page"));
    test::tap(Qt::Key_Return);

    ASSERT_TRUE(test::passSalePinGate(run.window()));
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));

    // Two scanner bursts: the visor, then the helmet light.
    for (const QString& ean : {QStringLiteral("7090020000770"), QStringLiteral("7090020000886")}) {
        // Each pass waits for one line more than before and then for the focus, so the second
        // burst can't start while the first is still being handled.
        const qsizetype before = sale.state().getOrderLines().size();
        typeSaleKeys(ean);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::untilDoneAnsweringThePin(
            run.window(), [&] { return sale.state().getOrderLines().size() == before + 1; }, 15000))
            << ean.toStdString();
        ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    }
    // Kept in the test because parking clears the order from the sale's state, and the stored
    // order is then reachable by its uid alone.
    const QString uid = sale.state().order.data->orderUid;
    ASSERT_FALSE(uid.isEmpty());
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_two_lines"));

    // Down to the first line, Left to its quantity, 3 and Enter.
    test::tap(Qt::Key_Down);
    // Down lands on a cell of the line, and the quantity lies two cells to the left of it.
    test::tap(Qt::Key_Left);
    test::tap(Qt::Key_Left);
    test::pumpEvents(20);
    // The first Enter opens the quantity for typing, and the second one confirms it.
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_3);
    test::tap(Qt::Key_Return);
    // Quantities are held in hundredths, so the typed 3 becomes 300.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& lines = sale.state().getOrderLines();
            return !lines.isEmpty() && lines.first().orderItem.quantityOrdered == 300;
        },
        10000));
    const auto stored = storedOrder(uid);
    ASSERT_TRUE(stored);
    // Still two items: the change raised the quantity of the first line and added none.
    ASSERT_EQ(stored->items.size(), 2);
    EXPECT_EQ(stored->orderState, api::OrderOrderStateENUM::open);
    // Three visors and a light: 3 x 249,00 + 399,00.
    EXPECT_EQ(sale.state().order.data->orderTotals.grandTotal, 3 * 24900 + 39900);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_quantity_changed"));

    // Ctrl+P parks the order: the stand-in holds it parked, the sale is free for the next
    // customer, the open sale closes and the banner names the order.
    const QString number = sale.state().order.data->orderNumber;
    // The order number has to be read before this key, as the sale has no order afterwards.
    test::tap(Qt::Key_P, Qt::ControlModifier);
    // The backend's state is awaited first and the program's own after it, so a failure shows
    // which side didn't get there.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto parked = storedOrder(uid);
            return parked && parked->orderState == api::OrderOrderStateENUM::parked;
        },
        10000));
    // Both have to hold: the order gone from the state and the dialog closed. One can happen a
    // moment before the other.
    ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data && !OpenSaleDialog::currentView(); }, 10000));
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), AppLocalizations::current().orderParked(number));
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_parked"));

    // Right to the Parked tab and Enter: the parked list, its search focused; Down to the order
    // and Ctrl+Enter opens it in the sale again with both lines.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 5000));
    // With the sale closed, the keys go to the page's tabs again. A dialog still on top would have
    // taken this key.
    test::tap(Qt::Key_Right);
    test::pumpEvents(20);
    test::tap(Qt::Key_Return);
    // Finds the cell by the order number on each call. No pointer is kept, because the list may
    // rebuild its rows while it loads.
    const auto parkedRow = [&]() -> QWidget* {
        return test::shownPaintedCellWith(DialogHost::of(&run.window())->top(), QStringLiteral("orderNumber"), number);
    };
    ASSERT_TRUE(test::pumpUntil([&] { return parkedRow() != nullptr; }, 10000)) << "the parked order listed";
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_parked_list"));
    // Down once the list is no longer busy, and Ctrl+Enter once the order's row has the keys, as a
    // seller looks before pressing on.
    ASSERT_TRUE(test::tapUncovered(Qt::Key_Down));
    // The cell found may be a part of the row, so the focus counts when it is on the cell itself
    // or on a widget that contains it.
    ASSERT_TRUE(test::pumpUntil([&] {
        QWidget* focused = QApplication::focusWidget();
        QWidget* row = parkedRow();
        return focused && row && (focused == row || focused->isAncestorOf(row));
    })) << "the parked order's row has the keys";
    ASSERT_TRUE(test::tapUncovered(Qt::Key_Return, Qt::ControlModifier));
    // The PIN is asked again when its time ran out meanwhile, as on a slow run: the seller types it.
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
        run.window(), [&] { return sale.state().order.data && sale.state().order.data->orderUid == uid; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return OpenSaleDialog::currentView() != nullptr; }, 10000));
    EXPECT_EQ(sale.state().getOrderLines().size(), 2);
    // 3 x 24900 is 74700, and with 39900 it makes 114600: the same total as before parking, so the
    // changed quantity was kept too.
    EXPECT_EQ(sale.state().order.data->orderTotals.grandTotal, 3 * 24900 + 39900);
    EXPECT_TRUE(OpenSaleDialog::currentView()->orderChip()->text().contains(number));
    ASSERT_TRUE(OpenSaleDialog::currentView()->rows());
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_parked_reopened"));
}

// A hundred scans back to back, each key 2 ms after the one before as a scanner types: every one
// becomes its own line, in the order scanned, and none opens the product search.
TEST_F(KeyboardSaleEndToEnd, AHundredScansBackToBackBecomeAHundredLinesInTheOrderScanned)
{
    // The scans come faster than lines can be added, so most of them have to wait in the search
    // field. The test shows that this queue keeps its order and loses nothing.
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* view = openSale(run);
    ASSERT_TRUE(view);
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    const QString visor = QStringLiteral("7090020000770");
    const QString light = QStringLiteral("7090020000886");
    QStringList scanned;
    // The light comes at 1, 4, 7 and so on up to 97, which makes 33 lights and 67 visors. The
    // uneven pattern reveals swapped lines, and two visors in a row, as at 2 and 3, have to stay
    // separate lines.
    for (int i = 0; i < 100; ++i)
        scanned << (i % 3 == 1 ? light : visor);
    // The time written into the key events. It moves 2 ms per key whatever the real time does, so
    // the program sees a scanner's rhythm even on a slow machine. A code of 13 digits and its
    // Enter take 28 ms.
    quint64 stamp = 100000;
    for (const QString& code : scanned) {
        // The Enter is appended to the code as '\r', so one loop sends the whole scan.
        for (const QChar c : code + QChar(u'\r')) {
            const Qt::Key key = c == u'\r' ? Qt::Key_Return : Qt::Key(Qt::Key_0 + c.digitValue());
            test::keyDown(key, {}, stamp);
            test::keyUp(key, {}, stamp);
            stamp += 2;
            // Waits in real time as well and lets the program handle events between two keys, so
            // adding lines overlaps with the typing.
            QTest::qWait(2);
        }
    }
    // The first line makes the order, which may ask for the PIN again on a slow run. A hundred adds
    // one after the other take about 8 s on a quiet machine and many times that beside a full test run.
    const bool all = test::untilDoneAnsweringThePin(
        run.window(), [&] { return sale.state().getOrderLines().size() >= scanned.size(); }, 240000);
    // Taken before the assert, so there is a picture of the sale when lines are missing.
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_hundred_scans"));
    ASSERT_TRUE(all) << sale.state().getOrderLines().size() << " "
                     << (DialogHost::of(&run.window())->top()
                             ? DialogHost::of(&run.window())->top()->objectName().toStdString()
                             : std::string("no layer"));
    // Enough lines alone doesn't prove the end: a scan still waiting in the field could add one
    // more.
    ASSERT_TRUE(
        test::pumpUntil([&] { return view->inputRow()->searchField()->field()->pendingSubmits() == 0; }, 10000));
    const auto stored = storedOrder(sale.state().order.data->orderUid);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->items.size(), scanned.size());
    // A copy to sort, since the order of the items in the stored list isn't relied on. The field
    // sortOrder tells where a line stands in the sale.
    QList<api::OrderItemResponseSchema> items = stored->items;
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
    QStringList products;
    for (const auto& item : items)
        products << item.productUid;
    QStringList expected;
    // The same list of codes turned into product uids, so a missing, doubled or swapped scan shows
    // at its position.
    for (const QString& code : scanned)
        expected << (code == visor ? QStringLiteral("product-sale-visor") : QStringLiteral("product-sale-light"));
    EXPECT_EQ(products, expected);
    // 67 x 24900 is 1668300 and 33 x 39900 is 1316700, together 2985000. The total is checked
    // apart from the lines, as it is summed up separately.
    EXPECT_EQ(stored->orderTotals.grandTotal, 67 * 24900 + 33 * 39900);
    // The layer on top has to be the one that holds the sale itself, so any dialog above it fails
    // the check.
    EXPECT_EQ(DialogHost::of(&run.window())->top(), DialogHost::of(&run.window())->layerHolding(view))
        << "no search opened over the sale";
    EXPECT_EQ(view->inputRow()->searchField()->text(), QString());
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_hundred_scans"));
}

// A sale that bills a service case lists that case under the order chip, read from the stand-in's
// cases, and Ctrl+J opens the case read-only.
TEST_F(KeyboardSaleEndToEnd, AnOrderThatBillsAServiceCaseListsItAndCtrlJOpensItReadOnly)
{
    // The sales order is made through the repository, as the workshop would do it, and then opened
    // in the sale. What the sale lists comes from the link between the case's line and that order.
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    OpenSaleView* view = openSale(run);
    ASSERT_TRUE(view);
    // The workshop invoices the case: one sales order of its priced lines.
    const Order billing = test::runTask(run.root().repositories().serviceRepository().createSalesOrderForServiceOrder(
        QStringLiteral("service-case-demo-1"), QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo")));
    const auto stored = storedOrder(billing.orderUid);
    ASSERT_TRUE(stored);
    // These lines are there for payment only, which tells them from lines that reserve goods.
    for (const auto& line : stored->items) {
        EXPECT_EQ(line.reservationType, api::SalesReservationTypeENUM::paymentOnly);
    }
    const api::Json* caseRow =
        standin.store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-case-demo-1"));
    ASSERT_TRUE(caseRow);
    // The case's own line names the sales order. Without this link the sale would have no case to
    // list, so it is checked before the program is asked to show it.
    EXPECT_EQ(caseRow->at("items")[0].at("salesOrderUid"), billing.orderUid.toStdString());

    // Opened through the cubit and not by keys, since finding the order isn't what this test is
    // about.
    test::runTask(sale.onOpenOrder(billing.orderUid, QStringLiteral("store-demo-1")));
    const QString linkName = QStringLiteral("serviceOrderSaleCase_service-case-demo-1");
    // The list appears once the cases have been read, so each part is looked up again on every
    // call, and a link that exists but isn't visible counts as missing.
    const auto link = [&]() -> QWidget* {
        QWidget* list = view->billedCasesList();
        QWidget* l = list ? list->findChild<QWidget*>(linkName) : nullptr;
        return l && l->isVisible() ? l : nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return link() != nullptr; }, 10000)) << "the billed case is listed";
    const QString number = QString::fromStdString(caseRow->at("serviceNumber").get<std::string>());
    EXPECT_TRUE(qobject_cast<QPushButton*>(link())->text().contains(number));
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_billed_case"));

    test::tap(Qt::Key_J, Qt::ControlModifier);
    ServiceOrderCaseDialog* opened = nullptr;
    // The dialog is assigned within the condition, so the pointer is set when the wait succeeds.
    ASSERT_TRUE(
        test::pumpUntil([&] { return (opened = run.window().findChild<ServiceOrderCaseDialog*>()) != nullptr; }, 10000))
        << "Ctrl+J opens the case";
    EXPECT_TRUE(opened->cubit()->state().readOnly);
    // The dialog exists before its case has been read, and its view comes later. Hence a second
    // wait.
    ASSERT_TRUE(test::pumpUntil([&] { return opened->caseView() != nullptr; }, 10000));
    test::pumpEvents(1000);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_billed_case_opened"));
}

// Parks through the choices shown on Escape and not with Ctrl+P, and follows the typed date to the
// validUntil of the stored order.
TEST_F(KeyboardSaleEndToEnd, TheExitChoicesParkTheOrderUntilAChosenDate)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    OpenSaleView* view = openSaleWithALine(run, sale);
    ASSERT_NE(view, nullptr);
    const QString uid = sale.state().order.data->orderUid;

    // Escape with an order offers the ways out; the park-until tile asks the date.
    test::tapUncovered(Qt::Key_Escape);
    // The tile is looked for in the topmost dialog, so its presence also shows that the choices
    // lie above the sale.
    ASSERT_TRUE(test::pumpUntil([&] { return topChild<QWidget>(run, "orderExitTile_parkUntil") != nullptr; }, 5000));
    // Pay, park, park until: two down from the first tile.
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return topChild<GlobalDateFieldWidget>(run, "parkOrderValidUntilDate") != nullptr; }, 5000));
    auto* date = topChild<GlobalDateFieldWidget>(run, "parkOrderValidUntilDate");
    // Counted from today, so the date lies ahead whenever the test runs. It can fall in the next
    // month: 25 January gives 6 February.
    const QDate chosen = localNow().date().addDays(12);
    // The focus is set on the day, the first of the three parts. The eight digits typed next fill
    // day, month and year, each part passing the focus on when it is full.
    date->dayPart()->editor()->setFocus();
    test::pumpEvents(20);
    // Keys to whichever part has the focus: the day, the month and the year in turn.
    typeSaleKeys(chosen.toString(QStringLiteral("ddMMyyyy")));
    test::pumpEvents(20);
    // Read back as the field's value before confirming, so a digit that went to the wrong part is
    // noticed here and not as a wrong date on the backend.
    EXPECT_EQ(date->valueText(), chosen.toString(QStringLiteral("dd.MM.yyyy")));
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_park_until_chosen"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto parked = storedOrder(uid);
            return parked && parked->orderState == api::OrderOrderStateENUM::parked;
        },
        10000));
    const auto parked = storedOrder(uid);
    ASSERT_TRUE(parked->validUntil.has_value());
    // Noon is merely a moment within the chosen day. What is stored is the last moment of that day
    // in the shop's time zone, turned into UTC, so the order stays valid for the whole day.
    EXPECT_EQ(parked->validUntil->toQDateTime(), endOfDateUtc(QDateTime(chosen, QTime(12, 0), localTimeZone())))
        << "the end of the chosen day, as UTC";
    // Parking with a date frees the sale just as Ctrl+P does.
    ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data; }, 10000));
}

// Types a card's text where product codes are scanned. The search has to tell the two apart, so
// the test checks both that the customer is set and that no line is added.
TEST_F(KeyboardSaleEndToEnd, ACustomerCardScannedIntoTheProductFieldSetsTheCustomer)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    OpenSaleView* view = openSaleWithALine(run, sale);
    ASSERT_NE(view, nullptr);
    const QString uid = sale.state().order.data->orderUid;
    // openSaleWithALine doesn't report a missing focus, and the card text goes to the focused
    // widget, so it is asserted here.
    ASSERT_TRUE(view->focus()->productSearch()->hasFocus());
    // Typed with keyClicks because typeSaleKeys has no key for the '#'.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CUST#1001"));
    test::tap(Qt::Key_Return);
    // The customer is set in the program first. The banner and the stored order are compared
    // afterwards, so each of the three has its own check.
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().selectedCustomer.has_value(); }, 10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return GlobalBanner::current()
                && GlobalBanner::current()->text() == AppLocalizations::current().customerAddedToOrder();
        },
        5000));
    const auto stored = storedOrder(uid);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->customerUid.isEmpty());
    // The same customer on both sides, so a card that set one customer here and stored another
    // would fail.
    EXPECT_EQ(stored->customerUid, sale.state().selectedCustomer->customerUid);
    EXPECT_EQ(sale.state().getOrderLines().size(), 1) << "the card adds no product";
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_customer_card"));
}

// Lowers the price by keys and picks a reason from the list. A lowered price takes effect after
// the reason is confirmed, so the new price is awaited after the dialog, not after the Enter in
// the cell.
TEST_F(KeyboardSaleEndToEnd, APriceLoweredWithAReasonIsAPriceReduction)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    OpenSaleView* view = openSaleWithALine(run, sale);
    ASSERT_NE(view, nullptr);
    const QString uid = sale.state().order.data->orderUid;
    const qint64 original = sale.state().getOrderLines().first().orderItem.originalItemPrice;
    // The amounts below rest on this price: 199 has to be lower than it for a reason to be asked.
    ASSERT_EQ(original, 24900);

    // Down to the line, Right to its price, Enter, 199 and Enter.
    test::tap(Qt::Key_Down);
    // Goes from the focused widget up through its parents, since the focus may be on an editor
    // inside the price cell and not on the cell itself.
    const auto inPrice = [] {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->objectName() == QStringLiteral("orderLinePrice"))
                return true;
        return false;
    };
    // Stops at the price cell, wherever it stands among the columns. The limit of six ends the
    // loop when the cell isn't reached, and the assert below reports it.
    for (int i = 0; i < 6 && !inPrice(); ++i) {
        test::tap(Qt::Key_Right);
        test::pumpEvents(10);
    }
    ASSERT_TRUE(inPrice());
    test::tap(Qt::Key_Return);
    // Typed in whole kroner and held in hundredths: 199 becomes 19900.
    typeSaleKeys(QStringLiteral("199"));
    test::tap(Qt::Key_Return);

    // The reason is asked: "Prisjustering" lowers the price itself.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return topChild<DeviceReasonDropdownWidget>(run, "priceReductionReason") != nullptr; }, 5000));
    auto* reason = topChild<DeviceReasonDropdownWidget>(run, "priceReductionReason");
    reason->openMenu();
    ASSERT_NE(reason->menu(), nullptr);
    // Stays at -1 when no entry has the label, which the assert catches before the menu is asked
    // for that row.
    int row = -1;
    for (int i = 0; i < reason->listCount(); ++i)
        if (reason->listLabel(i) == QStringLiteral("Prisjustering"))
            row = i;
    ASSERT_GE(row, 0);
    QWidget* item = reason->menu()->row(row);
    // The click is aimed at the middle of the row, so it lands on this entry whatever the height
    // of the menu.
    QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    test::pumpEvents(20);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_price_reduction_reason"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // The first line is read anew on each try, as the list may be replaced when the backend has
    // answered.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& lines = sale.state().getOrderLines();
            return !lines.isEmpty() && lines.first().orderItem.itemPrice == 19900;
        },
        10000));
    const OrderItem line = sale.state().getOrderLines().first().orderItem;
    // The origin is what makes this a price reduction. A new itemPrice alone wouldn't tell why the
    // price differs from the original.
    EXPECT_EQ(line.itemPriceOrigin, ItemPriceOriginENUM::priceReduction);
    EXPECT_EQ(line.priceReductionReasonCode, QStringLiteral("P1"));
    const auto stored = storedOrder(uid);
    ASSERT_TRUE(stored);
    // The stored order has to carry the price and the reason too, as the sale is built from it
    // when it is opened again.
    EXPECT_EQ(stored->items.first().itemPrice, 19900);
    EXPECT_EQ(stored->items.first().priceReductionReasonCode, QStringLiteral("P1"));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return GlobalBanner::current()
                && GlobalBanner::current()->text()
                == AppLocalizations::current().orderItemChangePriceDialogUpdatedBanner();
        },
        5000));
    // Looked for in the topmost dialog, which is the sale itself once the reason dialog is gone.
    EXPECT_EQ(topChild<QWidget>(run, "priceReductionReason"), nullptr) << "the reason dialog has closed";
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_price_reduced"));
}

namespace {

// What the payment shows: visible widgets by object name, the stand-in's settlements of a code.
using test::shownIn;

// Keeps the order of the settlements and gives an empty list when none has the code. The tests
// compare its size with that of all settlements to rule out an extra payment of another kind.
QList<api::SettlementResponseSchema> settlementsIn(const api::OrderResponseSchema& order, const char* code)
{
    QList<api::SettlementResponseSchema> out;
    for (const auto& s : order.settlements)
        if (s.settlementCode == QLatin1String(code))
            out.append(s);
    return out;
}

} // namespace

// Ctrl+Enter on the open sale opens the payment; past the order statuses (if asked) the method
// list has the focus on its first featured method. Answers the dialog's view.
static PaymentDialogView* openPaymentByKeys(test::ProgramRun& run)
{
    // Needs an open sale with a line. Answers null when the payment or its method list doesn't
    // come, so callers assert the result.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The demo till is closed: the payment asks to open it with the counted float first.
    if (test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("openTillView")) != nullptr; }, 10000)) {
        test::pumpEvents(250);
        test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_open_till"));
        // The counted float, which has to be given before the payment goes on.
        typeSaleKeys(QStringLiteral("1000"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
    }
    PaymentDialogView* payment = nullptr;
    // Two views can come first, the methods or the order statuses, and the wait ends at either.
    // The flow has to be there as well, since the dialog exists before it is ready.
    const bool opened = test::pumpUntil(
        [&] {
            payment = run.window().findChild<PaymentDialogView*>();
            return payment && payment->flow()
                && (shownIn(run.window(), QStringLiteral("paymentMethodsView"))
                    || shownIn<OrderStatusesView>(run.window(), QString()));
        },
        15000);
    if (!opened) {
        // A picture of what was on the screen instead, as the caller's assert sees nothing but a
        // null.
        test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_not_opened"));
        return nullptr;
    }
    // The order statuses were shown first. Ctrl+Enter accepts them as they are and leads on to the
    // methods.
    if (!shownIn(run.window(), QStringLiteral("paymentMethodsView"))) {
        test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_statuses"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        if (!test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("paymentMethodsView")) != nullptr; },
                             10000))
            return nullptr;
    }
    return payment;
}

// The whole sale, from the sign-in to the next customer, writes no Qt warning.
TEST_F(KeyboardSaleEndToEnd, ACashPaymentAboveTheTotalGivesChangeAndFreesTheSale)
{
    // Declared before the program is started, so warnings from its start and from the sign-in are
    // recorded too.
    const test::QtWarningsRecorder warnings;
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* view = openSale(run);
    ASSERT_TRUE(view);
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(scan(sale, view, QStringLiteral("7090020000770")));
    // Kept before paying, because the sale drops its order once the payment is done.
    const QString uid = sale.state().order.data->orderUid;

    PaymentDialogView* payment = openPaymentByKeys(run);
    ASSERT_TRUE(payment);
    auto* cashTile = shownIn(run.window(), QStringLiteral("paymentMethodAmountTile_payment-method-demo-cash"));
    ASSERT_TRUE(cashTile);
    // The focus is on a field within the tile, so the tile is asked whether it contains the
    // focused widget.
    ASSERT_TRUE(test::pumpUntil([&] { return cashTile->isAncestorOf(QApplication::focusWidget()); }, 5000))
        << "cash, the first featured method, has the focus";
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_methods"));
    // Nothing is paid yet: the panel's totals show what remains and no paid line.
    GlobalOrderTotalsRowWidget* totals = nullptr;
    // The panel may hold several totals rows, and the visible one is taken. Visibility is judged
    // relative to the payment dialog.
    for (GlobalOrderTotalsRowWidget* t : payment->orderPanel()->findChildren<GlobalOrderTotalsRowWidget*>())
        if (t->isVisibleTo(payment))
            totals = t;
    ASSERT_TRUE(totals);
    // A line of zero would be wrong too: with nothing paid, the line has to be missing altogether.
    EXPECT_EQ(totals->line(QStringLiteral("paid")), nullptr) << totals->lineText(QStringLiteral("paid")).toStdString();
    EXPECT_TRUE(totals->lineText(QStringLiteral("remaining")).contains(QStringLiteral("249,00")));

    // 300 in place of the 249,00 owed, then Enter pays it.
    test::tap(Qt::Key_A, Qt::ControlModifier);
    typeSaleKeys(QStringLiteral("300"));
    test::pumpEvents(20);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_cash_typed"));
    test::tap(Qt::Key_Return);
    // Allows more time than most waits, as the payment, its settlement and the answer all have to
    // go through first.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; }, 15000));
    // The tile for the change is shown because 300 is more than the 249,00 owed.
    ASSERT_TRUE(shownIn(run.window(), QStringLiteral("settlementChangeTile")));
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_cash_completed"));

    // Done (Ctrl+Enter) closes the payment; the sale is free for the next customer.
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    // Sent when the completed view has the focus, since the same keys mean something else in the
    // views before it.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The dialog goes and the sale is freed in separate steps, so each is awaited.
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<PaymentDialogView*>() == nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data; }, 10000));
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_cash_after"));

    const auto stored = storedOrder(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->settleState, api::OrderSettleStateENUM::complete);
    const auto cash = settlementsIn(*stored, "CASH");
    ASSERT_EQ(cash.size(), 1);
    // The settlement holds what the customer handed over, 30000, and not the 24900 owed. The
    // difference, 5100 or 51,00, is kept in the totals as change.
    EXPECT_EQ(cash.first().amount, 30000);
    EXPECT_EQ(stored->settlements.size(), 1);
    EXPECT_EQ(stored->settlementTotals.change, 30000 - 24900);
    // Compared last, so that warnings from the payment and from closing it are included.
    EXPECT_EQ(warnings.unexpected(), QStringList()) << "nothing but the app's own log lines";
}

TEST_F(KeyboardSaleEndToEnd, ACardPaymentApprovedOnTheTerminalCompletesTheSale)
{
    // The terminal's answer is laid down before the program starts, so it is in place whenever the
    // payment asks for it.
    standin.parties().script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}});
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* view = openSale(run);
    ASSERT_TRUE(view);
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(scan(sale, view, QStringLiteral("7090020000886")));
    const QString uid = sale.state().order.data->orderUid;

    PaymentDialogView* payment = openPaymentByKeys(run);
    ASSERT_TRUE(payment);
    // Down from cash to the card, whose amount is what is owed; Enter pays it on the terminal.
    auto* cardTile = shownIn(run.window(), QStringLiteral("paymentMethodAmountTile_payment-method-demo-NETS_CARD"));
    // The method list may take Down as a move to the next tile or keep it in the amount field. The
    // focus is looked at afterwards to find out which.
    test::tap(Qt::Key_Down);
    test::pumpEvents(20);
    // Down didn't reach the card, so Tab is tried. Paying with the focus still on cash would make
    // a cash settlement.
    if (!cardTile || !cardTile->isAncestorOf(QApplication::focusWidget()))
        test::tap(Qt::Key_Tab);
    // On a failure the message names the widget that has the focus instead.
    ASSERT_TRUE(test::pumpUntil([&] { return cardTile && cardTile->isAncestorOf(QApplication::focusWidget()); }, 3000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string());
    test::tap(Qt::Key_Return);
    // The cancel button shows that the program is waiting for the terminal. It has to be seen
    // before the completed view comes, so this wait stands first.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return shownIn(run.window(), QStringLiteral("paymentProcessingCancel")) != nullptr; }, 10000));
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_card_processing"));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; }, 20000));
    test::pumpEvents(250);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_pay_card_completed"));
    // The card line in the panel: the amount alone, no currency in brackets.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !payment->orderPanel()->findChildren<OrderSettlementRowWidget*>().isEmpty(); }, 5000));
    QStringList amounts;
    // All texts of a row are joined, so a second text beside the amount, such as one in another
    // currency, would make the comparison fail.
    for (OrderSettlementRowWidget* row : payment->orderPanel()->findChildren<OrderSettlementRowWidget*>())
        if (row->isVisibleTo(payment))
            amounts << row->amountTexts().join(QStringLiteral(" | "));
    EXPECT_EQ(amounts, QStringList{QStringLiteral("399,00")});
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<PaymentDialogView*>() == nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data; }, 10000));

    const auto stored = storedOrder(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->settleState, api::OrderSettleStateENUM::complete);
    // Exactly one card settlement and no other: the payment was neither sent twice nor booked on
    // cash as well.
    const auto card = settlementsIn(*stored, "NETS_CARD");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card.first().state, api::SettlementStateENUM::complete);
    EXPECT_EQ(card.first().amount, 39900);
    EXPECT_EQ(stored->settlements.size(), 1);
}

// Opens the sale by keys, but taps the tiles with the mouse, going down group by group until
// products are shown. The product's name is read from the screen, so the test doesn't depend on
// which one comes first.
TEST_F(KeyboardSaleEndToEnd, CtrlBBrowsesTheGroupsAndATileTapAddsTheProduct)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::passSalePinGate(run.window()));
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));

    test::tap(Qt::Key_B, Qt::ControlModifier);
    ProductGroupBrowserView* browser = nullptr;
    // An empty browser isn't ready: the groups are read after it opens, so the wait also asks for
    // tiles.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            browser = run.window().findChild<ProductGroupBrowserView*>();
            return browser && !browser->tiles().isEmpty();
        },
        10000));
    // Finds a tile by its text and answers whether there was one. It returns right after the
    // click, as the click may replace the tiles the loop is going through.
    auto tapTile = [&](const QString& name) {
        for (GlobalWrapItem* t : browser->tiles())
            if (auto* text = t->body()->findChild<WrapTileTextView*>(); text && text->text() == name) {
                QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
                return true;
            }
        return false;
    };
    // The texts in the order of the tiles, read anew on each call, as every step down replaces
    // them. Tiles without a text view are left out.
    const auto names = [&] {
        QStringList out;
        for (GlobalWrapItem* t : browser->tiles())
            if (auto* text = t->body()->findChild<WrapTileTextView*>())
                out << text->text();
        return out;
    };
    // Compares the whole list, so a missing group, an extra one or another order fails.
    EXPECT_EQ(names(), (QStringList{"Klær", "Sykkeldeler", "Sykler", "Tilbehør", "Verksted"}));
    ASSERT_TRUE(tapTile(QStringLiteral("Tilbehør")));
    // The next name has to be on the screen before it is tapped, since tapTile looks just once and
    // doesn't wait.
    ASSERT_TRUE(test::pumpUntil([&] { return names().contains(QStringLiteral("Hjelmer")); }, 5000));
    ASSERT_TRUE(tapTile(QStringLiteral("Hjelmer")));
    ASSERT_TRUE(test::pumpUntil([&] { return names().contains(QStringLiteral("Visirer")); }, 5000));
    ASSERT_TRUE(tapTile(QStringLiteral("Visirer")));
    ASSERT_TRUE(test::pumpUntil([&] { return !browser->tiles().isEmpty(); }, 10000));
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_product_group_browser"));

    // Read before the tap, as the tiles may be gone after it. The same goes for the line count
    // below.
    const QString product = names().first();
    const qsizetype before = sale.state().getOrderLines().size();
    // Followed from before the tap: the browser may close and go while the line is added.
    QPointer<ProductGroupBrowserView> shown(browser);
    ASSERT_TRUE(tapTile(product));
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
        run.window(), [&] { return sale.state().getOrderLines().size() == before + 1; }, 15000))
        << product.toStdString();
    // Gone and hidden both count as closed. The guarded pointer becomes null if the browser is
    // deleted, where the plain one would dangle.
    EXPECT_TRUE(test::pumpUntil([&] { return !shown || !shown->isVisible(); }, 5000))
        << "the browser closes after the addition";
    // The same view as before: the product went into the sale that was open, and no new one was
    // opened in its place.
    EXPECT_EQ(OpenSaleDialog::currentView(), view);
}

namespace {

// The stand-in's print task of the receipt: its status and how often it was run.
std::pair<std::string, qsizetype> storedPrintTask(standin::StandinServer& standin, const QString& receiptUid)
{
    // The tasks can be in two places: the row of the receipt's tasks, or the receipt itself as
    // long as there is no such row. The first one wins when both exist.
    const api::Json* row = standin.store().table(QStringLiteral("receiptTasks")).find(receiptUid);
    const api::Json* receipt = standin.store().table(QStringLiteral("orderReceipts")).find(receiptUid);
    // With neither row this is a JSON null. A loop over it does nothing, so the answer is "none"
    // and 0.
    const api::Json tasks = row ? row->value("items", api::Json::array())
                                : (receipt ? receipt->value("tasks", api::Json::array()) : api::Json());
    // The first print task decides. Its attempts are counted, which is how the test tells printed
    // once from printed twice.
    for (const api::Json& t : tasks)
        if (t.value("taskType", std::string()) == "PRINT_RECEIPT")
            return {t.value("status", std::string()), qsizetype(t.value("attempts", api::Json::array()).size())};
    return {"none", 0};
}

} // namespace

// The program ends between a payment and its receipt's tasks (killed, the power gone): the next
// sign-in on this PC offers the tasks that are not done and runs them once; a receipt the backend
// finished meanwhile is let go without a word, and nothing is printed twice.
TEST_F(KeyboardSaleEndToEnd, ReceiptTasksAProgramDidNotSeeDoneAreOfferedAtTheNextSignInAndRunOnce)
{
    // One way for the program to end too early: how it is paid, what goes wrong, and how things
    // have to stand afterwards.
    struct Case {
        const char* name;
        bool card;
        std::function<void()> script;
        std::string printBefore; // the print task when the program ends
        qsizetype attemptsBefore;
        bool offered;
    };
    // The three differ in what the backend knows. The print is still pending, it is done though
    // the program never heard so, or it has failed. Just the first and the last leave something to
    // offer, and no attempt is counted for either.
    const Case cases[] = {
        {"card; the tasks read refused: the print waits", true,
         [&] {
             standin.faultRoute(QStringLiteral("listReceiptTasks"),
                                {standin::RouteFault::Kind::Refuse, 503, QStringLiteral("ErrUnavailable")});
         },
         "PENDING", 0, true},
        {"cash; the tasks read done, its answer lost", false,
         [&] { standin.faultRoute(QStringLiteral("listReceiptTasks"), {standin::RouteFault::Kind::Lost}); }, "COMPLETE",
         1, false},
        {"cash; the printer failed", false,
         [&] {
             standin.parties().script("receiptPrinter", {{"outcome", "fail"}});
         },
         "FAILED", 0, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin.reset();
        if (c.card)
            standin.parties().script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}});
        // A folder for each case, pc-1 to pc-3, because a case needs a PC that isn't linked yet.
        // Both of its runs use the same one, which is what carries the unfinished receipt over.
        const QString folder = dir.filePath(QStringLiteral("pc-%1").arg(++index));
        QString orderUid;
        QString orderNumber;
        {
            // The run ends with this block, and that stands for the program being closed. What the
            // second part needs is therefore kept in variables outside it.
            test::ProgramRun run(folder);
            OpenSaleView* view = openSale(run);
            ASSERT_TRUE(view);
            SaleCubit& sale = run.root().lookup<SaleCubit>();
            ASSERT_TRUE(scan(sale, view, QStringLiteral("7090020000886")));
            orderUid = sale.state().order.data->orderUid;
            orderNumber = sale.state().order.data->orderNumber;
            ASSERT_TRUE(openPaymentByKeys(run));
            if (c.card) {
                auto* cardTile =
                    shownIn(run.window(), QStringLiteral("paymentMethodAmountTile_payment-method-demo-NETS_CARD"));
                test::tap(Qt::Key_Down);
                test::pumpEvents(20);
                if (!cardTile || !cardTile->isAncestorOf(QApplication::focusWidget()))
                    test::tap(Qt::Key_Tab);
                ASSERT_TRUE(test::pumpUntil(
                    [&] { return cardTile && cardTile->isAncestorOf(QApplication::focusWidget()); }, 3000));
            }
            // Brought in right before the Enter that pays, so the sign-in, the scan and the
            // opening of the payment aren't touched by it.
            c.script();
            test::tap(Qt::Key_Return);
            // Which view comes depends on the case: a completed payment, or the tasks that still
            // need attention. Either one shows that the payment has gone through.
            ASSERT_TRUE(test::pumpUntil(
                [&] {
                    return shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView"))
                        || shownIn(run.window(), QStringLiteral("orderReceiptTasksView"));
                },
                20000));
            // The program ends here, before anyone went on.
        }
        const auto stored = storedOrder(orderUid);
        // The payment itself has to be stored and complete in every case. What is left open is the
        // receipt and not the money.
        ASSERT_TRUE(stored && !stored->settlements.isEmpty());
        ASSERT_EQ(stored->settleState, api::OrderSettleStateENUM::complete);
        // The tasks belong to the receipt, and its uid is found on the order's last settlement.
        const QString receiptUid = stored->settlements.last().orderReceiptUid;
        // Checks the state the case is meant to produce. Without it, the second run might pass for
        // the wrong reason.
        EXPECT_EQ(storedPrintTask(standin, receiptUid), std::make_pair(c.printBefore, c.attemptsBefore));

        {
            // The PC is linked already, so the login form comes without onboarding, and the test
            // types the sign-in itself instead of using linkAndSignIn.
            test::ProgramRun run(folder);
            ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
            typeSaleKeys(QStringLiteral("1001"));
            test::tap(Qt::Key_Return);
            typeSaleKeys(QStringLiteral("1234"));
            test::tap(Qt::Key_Return);
            ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().status == AuthStatus::authenticated; }, 10000));
            const auto offer = [&] { return run.window().findChild<UnfinishedReceiptTasksView*>(); };
            if (!c.offered) {
                // That something doesn't appear can't be awaited, so the program gets a second and
                // a half to show it by mistake.
                test::pumpEvents(1500);
                EXPECT_EQ(offer(), nullptr);
            } else {
                ASSERT_TRUE(test::pumpUntil([&] { return offer() && offer()->isVisible(); }, 10000));
                auto* said = offer()->findChild<QLabel*>(QStringLiteral("receiptTasksUnfinishedText"));
                ASSERT_TRUE(said);
                EXPECT_TRUE(said->text().contains(orderNumber)) << said->text().toStdString();
                // Ctrl+Enter runs the tasks from here, so the focus has to be on the dialog before
                // it is pressed.
                ASSERT_TRUE(test::pumpUntil([&] { return offer()->runButton()->hasFocus(); }, 5000));
                test::pumpEvents(250);
                test::screenshot(&run.window(), QStringLiteral("e2e_receipt_tasks_offered_%1").arg(index));
                // Nothing ran before the seller asked.
                EXPECT_EQ(storedPrintTask(standin, receiptUid), std::make_pair(c.printBefore, c.attemptsBefore));
                test::tap(Qt::Key_Return, Qt::ControlModifier);
                // The offer closes once the tasks have been run, and the banner that names the
                // order comes in its place.
                ASSERT_TRUE(test::pumpUntil([&] { return offer() == nullptr; }, 10000));
                ASSERT_TRUE(GlobalBanner::current());
                EXPECT_EQ(GlobalBanner::current()->text(),
                          AppLocalizations::current().receiptTasksUnfinishedDone(orderNumber));
            }
            // Holds for all three cases. Where nothing was offered, the one attempt is the first
            // program's own, and in the others it is the one just asked for.
            EXPECT_EQ(storedPrintTask(standin, receiptUid), std::make_pair(std::string("COMPLETE"), qsizetype(1)))
                << "printed once";
            const KeyValueStore* kept = run.device().storage().preferences();
            ASSERT_TRUE(kept);
            // The PC's own note of unfinished receipts is empty as well, so the next sign-in won't
            // offer this one again. The notes are kept per onboarding, hence its uid.
            EXPECT_TRUE(unfinishedReceiptsOf(*kept, run.device().currentOnboardingData().onboardingUid).isEmpty());
        }
    }
}

// The backend's clock runs a day ahead of this PC's, so the access token it gave is expired for it
// though this PC judges it valid: the scan, the park and the sign-out go through on one renewal,
// and the backend's words for the expired token never reach the screen.
TEST_F(KeyboardSaleEndToEnd, WithTheBackendsClockADayAheadAScanTheParkAndTheSignOutGoThrough)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* view = openSale(run);
    ASSERT_TRUE(view);
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    // Sign-ins the stand-in answered with a token (one refused for the device's token goes again),
    // less the PINs a slow run was asked for again.
    const auto signIns = [&] {
        int n = 0;
        for (const auto& r : standin.received())
            n += r.operationId == u"accountLogin" && r.status == 200 ? 1 : 0;
        return n - test::pinsAnswered();
    };
    // The sign-ins so far, from linking and logging in. The counts below are compared with this
    // number, so it doesn't matter how many they were.
    const int signInsBefore = signIns();
    standin.setClock(QDateTime::currentDateTimeUtc().addDays(1));
    QStringList shown;
    // Notes the banner of the moment, if there is one. It is called after each step, and the texts
    // are searched together at the end.
    const auto noteBanner = [&] {
        if (GlobalBanner::current())
            shown << GlobalBanner::current()->text();
    };

    ASSERT_TRUE(scan(sale, view, QStringLiteral("7090020000770"))) << shown.join(u'|').toStdString();
    noteBanner();
    const QString parkedUid = sale.state().order.data->orderUid;
    const auto stored = storedOrder(parkedUid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->items.size(), 1);
    // The scan takes more than one call to the backend, yet they share a single new token.
    EXPECT_EQ(signIns(), signInsBefore + 1) << "renewed once";

    // Parker (Ctrl+P).
    test::tap(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto parked = storedOrder(parkedUid);
            return parked && parked->orderState == api::OrderOrderStateENUM::parked;
        },
        10000));
    // The sale has to be free and closed before the next one is opened from the page.
    ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data && !OpenSaleDialog::currentView(); }, 10000));
    noteBanner();

    // A new sale, then the sign-out parks it and shows the login.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 5000));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::passSalePinGate(run.window()));
    // The view from before went with the parked sale, so the pointer has to be fetched again.
    view = OpenSaleDialog::currentView();
    ASSERT_TRUE(view && test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    ASSERT_TRUE(scan(sale, view, QStringLiteral("7090020000886")));
    noteBanner();
    const QString openUid = sale.state().order.data->orderUid;
    // Another day on the backend's clock: the park of the sign-out is the first call after it.
    standin.setClock(QDateTime::currentDateTimeUtc().addDays(2));
    test::tap(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // The sign-out asks first. The body text is looked for in the topmost dialog, so the Enter
    // below answers that question and not something in the sale.
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* top = DialogHost::of(&run.window())->top();
        return top && top->findChild<QLabel*>(QStringLiteral("confirmDialogBody"));
    }));
    test::tap(Qt::Key_Return);
    // The form is back once the sign-out has finished, and that includes parking the open order.
    ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000)) << shown.join(u'|').toStdString();
    noteBanner();
    const auto second = storedOrder(openUid);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->orderState, api::OrderOrderStateENUM::parked);
    // Two renewals for two moves of the clock: the first park got by with the token the scan had
    // renewed, and the sign-out needed one of its own.
    EXPECT_EQ(signIns(), signInsBefore + 2);
    // Searches the noted banners whatever the case of the letters, and the message shows the text
    // that was found.
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(QStringLiteral("expired"), Qt::CaseInsensitive)) << text.toStdString();
}
