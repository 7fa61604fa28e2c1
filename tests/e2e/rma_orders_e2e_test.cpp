#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/tallyra_sales_app.h"
#include "backoffice/rma_orders/create_rma_order/create_rma_order_dialog.h"
#include "backoffice/rma_orders/rma_order_open/add_product/rma_order_add_product_button.h"
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "backoffice/rma_orders/rma_orders_page/rma_orders_cubit.h"
#include "backoffice/rma_orders/rma_orders_page/rma_orders_page.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/repository_holder.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/navigation/app_page_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/app_localizations.h"
#include "standin/demo_catalogue.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/dropdown_menu.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/date_range_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/table/editable_cell.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Presses a key per character, found by its offset: '4' is Key_0 + 4 and 'c' is Key_A + 2. This
// suits device names, codes and GTINs, which consist of digits and the letters a to z; other
// characters have no mapping.
void typeRmaListKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// The back-office PC at Storgata, signed in as Kari, on the whole program against the stand-in.
class RmaOrdersEndToEnd : public test::StandinClientTest {
protected:
    // Gives null until the login page is current and its view is built, so it doubles as the
    // condition to wait on before typing.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Takes the program from an unlinked device to a signed-in user. A failed ASSERT leaves just
    // this helper, so it is called inside ASSERT_NO_FATAL_FAILURE.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // Held in a QPointer because the page can be deleted while events are pumped, and the wait
        // below asks whether that has happened.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeRmaListKeys(QStringLiteral("office01"));
        // Return moves on through the form's fields; Ctrl+Return after the last one submits it.
        test::tap(Qt::Key_Return);
        typeRmaListKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeRmaListKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Either the page has already left or it shows its success view, which takes one more
        // Return to dismiss.
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typeRmaListKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeRmaListKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // Waits for the start-up state too: the tests switch the active page straight after
        // signing in.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    // Finds a visible widget by type and name in the topmost dialog. Restricting it to that layer
    // lets a test tell an open dialog from one that is covered, and null without a dialog lets it
    // be polled.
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
    // The focused dropdown's first entry, by keys.
    static void chooseFirst()
    {
        // Return opens the menu, Down steps onto the first entry and Return takes it. The caller
        // must have put the focus on the dropdown; the pumps give the menu time to open and to
        // close between the keys.
        test::tap(Qt::Key_Return);
        test::pumpEvents(150);
        test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        test::pumpEvents(150);
    }
    QList<const nlohmann::ordered_json*> ordersOfSupplier(const std::string& supplierUid)
    {
        QList<const nlohmann::ordered_json*> out;
        for (const auto& [uid, row] : standin.store().table(QStringLiteral("rmaOrders")).rows())
            if (row.value("supplierUid", std::string()) == supplierUid)
                out.append(&row);
        return out;
    }
    // The purchase order of two lines received into Storgata, with the goods' receipt lines.
    void receivePurchaseOrderLines(const QString& uid)
    {
        auto* order = standin.store().table(QStringLiteral("purchaseOrders")).find(uid);
        ASSERT_TRUE(order);
        int n = 0;
        for (auto& line : (*order)["items"]) {
            ++n;
            // The outer braces are the array's list and the next ones its single object: a line
            // gets one receipt, whose product, quantity and unit cost are taken from the line so
            // that the two agree. The counter gives the receipts the uids rma-e2e-receipt-line-1,
            // -2 and so on.
            line["receivementItems"] = nlohmann::ordered_json::array(
                {{{"createdAt", "2026-12-01T09:00:00.000Z"},
                  {"createdBy", "Kari Nordmann"},
                  {"externalId", ""},
                  {"lastModifiedAt", "2026-12-01T09:00:00.000Z"},
                  {"lastModifiedBy", "Kari Nordmann"},
                  {"product",
                   {{"productUid", line["productUid"]}, {"name", line["productName"]}, {"sku", line["productSku"]}}},
                  {"purchaseOrderItemUid", line["purchaseOrderItemUid"]},
                  {"quantity", line["quantityReceived"]},
                  {"unitCost", line["unitCost"]},
                  {"receivementItemUid", "rma-e2e-receipt-line-" + std::to_string(n)},
                  {"serialnumber", nullptr},
                  {"status", "RECEIVED"},
                  {"note", ""},
                  {"tenantUserUid", "user-demo-1"},
                  {"tenantUserDisplayName", "Kari Nordmann"},
                  {"receivementUid", "rma-e2e-receipt"},
                  {"receivementStatus", "RECEIVED"},
                  {"invoiceApproval", nullptr},
                  {"reservations", nlohmann::ordered_json::array()}}});
        }
    }

    // Three of the bottles of the purchase order's second line came in with serial numbers.
    void receiveSerialNumbers(const QString& uid, const QStringList& serials)
    {
        auto* order = standin.store().table(QStringLiteral("purchaseOrders")).find(uid);
        ASSERT_TRUE(order);
        // The second line by position. receivePurchaseOrderLines must have run before, because its
        // receipt serves as the pattern below.
        auto& line = (*order)["items"][1];
        auto& received = line["receivementItems"];
        // A copy and not a reference: the array it comes from is emptied in the next statement.
        const auto plain = received[0];
        received = nlohmann::ordered_json::array();
        int n = 0;
        for (const QString& serial : serials) {
            auto unit = plain;
            // One piece in hundredths. Three serial numbers thus replace the line's single receipt
            // by three receipts of 100.
            unit["quantity"] = 100;
            unit["serialnumber"] = serial.toStdString();
            // The uid is numbered so that the copies of the same pattern remain distinct receipts.
            unit["receivementItemUid"] = "rma-e2e-serial-line-" + std::to_string(++n);
            received.push_back(unit);
        }
    }

    // Gives the program a data directory of its own, removed together with the fixture.
    QTemporaryDir dir;
};

} // namespace

TEST_F(RmaOrdersEndToEnd, TheMenuRowOpensTheStoresReturnsAndAStatusFilterNarrowsThem)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // Sets the page on the navigation state directly instead of clicking the menu; the page widget
    // then appears through the event loop.
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementRmaOrders);
    RMAOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (page = run.window().findChild<RMAOrdersPage*>()) != nullptr; }, 10000));
    // Storgata's six demo returns, newest first.
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().totalCount == 6; }, 10000));
    // The first row must carry a number, which shows that real orders arrived and not just a
    // total.
    EXPECT_EQ(page->cubit()->state().result.allItems.first().rmaNumber.isEmpty(), false);
    // The rows are built after the state has changed, so they are awaited separately from the
    // count.
    ASSERT_TRUE(
        test::pumpUntil([&] { return page->findChildren<QWidget*>(QStringLiteral("rmaOrderRow")).size() == 6; }, 5000));
    test::screenshot(&run.window(), QStringLiteral("e2e_rma_orders_page"));

    // The filter sheet from its button, the status "New" ticked by keys.
    spawn(RMAOrdersFilterDialog::open(page->list()));
    // Assigned inside the wait condition below, so the widget found by the last poll is the one
    // used afterwards.
    QWidget* box = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return (box = run.window().findChild<QWidget*>(QStringLiteral("rmaOrdersFilterStatus-$new"))) != nullptr;
        },
        5000));
    // The page's two create buttons are still there while the filter sheet is open.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateNew")));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateFromPurchaseOrder")));
    // Return ticks whatever has the focus, so the test first makes sure that the focus is inside
    // the box for new returns.
    ASSERT_TRUE(test::pumpUntil([&] { return box->isAncestorOf(QApplication::focusWidget()); }, 5000));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().filter.statuses.value.size() == 1; }, 5000));
    // 1001 and 1002 are new.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return page->cubit()->state().totalCount == 2
                && page->cubit()->state().status == PaginatedSearchStatus::success;
        },
        10000));
    // The wait above asked for the success status as well as the total, so the items looked at
    // here belong to the filtered answer and not to a search still under way.
    for (const RMAOrder& o : page->cubit()->state().result.allItems)
        EXPECT_EQ(o.status, RMAOrderStatusResponseENUM::new_);
    test::screenshot(&run.window(), QStringLiteral("e2e_rma_orders_filter"));
}

// Covers the retry after a lost answer: the first confirm is stored by the backend but the client
// sees a failure, and the second confirm must end with that same order instead of a duplicate.
TEST_F(RmaOrdersEndToEnd, CreateFromAPurchaseOrderMakesOneOrderWithTwoLinesAlsoWhenTheAnswerIsLost)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // The receipts have to be in place before the order is fetched, since the received quantities
    // are worked out from the fetched copy.
    ASSERT_NO_FATAL_FAILURE(receivePurchaseOrderLines(QStringLiteral("po-demo-04")));
    // Store and tenant come from the linked device, so the order is asked for as the program
    // itself would ask.
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const PurchaseOrder po = test::runTask(run.root().repositories().purchaseRepository().getPurchaseOrder(
        QStringLiteral("po-demo-04"), device.storeUid(), device.tenantInfo.tenantUid));
    const QList<ProductQuantityDetails> products = po.getReceivedProductQuantityDetails();
    ASSERT_EQ(products.size(), 2);
    // The demo may already hold returns to this supplier, so the checks below count from here.
    const auto before = ordersOfSupplier("supplier-demo-1").size();

    // Set before the dialog opens, so the first creation meets it: the request is carried out and
    // its answer is lost.
    standin.faultRoute(QStringLiteral("createRMAOrder"), {standin::RouteFault::Kind::Lost});
    // Shared ownership keeps the result and the flag alive for the coroutine even if an ASSERT
    // leaves the test while the dialog is still open.
    auto result = std::make_shared<std::optional<RMAOrder>>();
    auto done = std::make_shared<bool>(false);
    QWidget* window = &run.window();
    // The lambda captures nothing and gets what it needs as parameters. Parameters are moved or
    // copied into the coroutine's frame and survive its suspensions, whereas captures would stay
    // in the lambda object.
    auto creating = [](QWidget* at, CreateRMAOrderArgs args, std::shared_ptr<std::optional<RMAOrder>> out,
                       std::shared_ptr<bool> finished) -> QCoro::Task<void> {
        auto opening = openCreateRMAOrderDialog(at, std::move(args));
        *out = co_await std::move(opening);
        *finished = true;
    };
    CreateRMAOrderArgs args;
    args.purchaseOrder = po;
    args.products = products;
    spawn(creating(window, args, result, done));
    // Filled in by the wait below, which polls until the dialog is on top and its reason field is
    // visible.
    QWidget* reason = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (reason = onTop(window, QStringLiteral("createRmaOrderReason"))) != nullptr; }, 5000));
    EXPECT_TRUE(onTop(window, QStringLiteral("createRmaOrderPurchaseOrderLine")));
    // The purchase order already settles the store and the supplier, so the dialog shows a line
    // about the order and leaves out both choices.
    EXPECT_FALSE(onTop(window, QStringLiteral("createRmaOrderStore")));
    EXPECT_FALSE(onTop(window, QStringLiteral("createRmaOrderSupplier")));
    // The field exists before its dropdown does. Both the dropdown and the focus are awaited,
    // because the keys that follow go to whatever has the focus.
    ASSERT_TRUE(test::pumpUntil([&] { return reason->findChild<DropdownCustomButtonWidget*>() != nullptr; }, 5000));
    ASSERT_TRUE(test::pumpUntil([&] { return reason->isAncestorOf(QApplication::focusWidget()); }, 5000));
    // Confirm with nothing chosen: the required dropdowns say so and nothing is sent.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(200);
    EXPECT_EQ(ordersOfSupplier("supplier-demo-1").size(), before);
    test::screenshot(window, QStringLiteral("e2e_rma_create_from_purchase_order_required"));
    // The focus is still within the reason field here, which is what chooseFirst needs.
    chooseFirst();
    QWidget* warehouse = onTop(window, QStringLiteral("createRmaOrderWarehouse"));
    ASSERT_TRUE(warehouse);
    ASSERT_TRUE(test::pumpUntil([&] { return warehouse->findChild<DropdownCustomButtonWidget*>() != nullptr; }, 5000));
    // Focus is placed by hand, as chooseFirst acts on the focused dropdown and the previous choice
    // was made in another field.
    warehouse->findChild<DropdownCustomButtonWidget*>()->setFocus(Qt::OtherFocusReason);
    chooseFirst();
    test::screenshot(window, QStringLiteral("e2e_rma_create_from_purchase_order"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Stored, then answered 504: the dialog stays with its inputs.
    ASSERT_TRUE(test::pumpUntil([&] { return ordersOfSupplier("supplier-demo-1").size() == before + 1; }, 10000));
    // The order is in the table by now; the pump lets the failed answer reach the dialog before
    // the test claims that it is still open.
    test::pumpEvents(300);
    EXPECT_FALSE(*done);
    // Confirms the same dialog again with the inputs it kept. This time the answer arrives, and
    // the count must still be one above the start.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return *done; }, 10000));
    ASSERT_TRUE(*result);
    EXPECT_EQ(ordersOfSupplier("supplier-demo-1").size(), before + 1);
    // Looked up by the uid the dialog returned, which proves that the order handed to the caller
    // is the stored one.
    const auto* stored = standin.store().table(QStringLiteral("rmaOrders")).find((*result)->rmaOrderUid);
    ASSERT_TRUE(stored);
    ASSERT_EQ((*stored)["items"].size(), 2u);
    EXPECT_EQ((*stored)["items"][0]["productUid"], "product-demo-1");
    // Two pieces, written in hundredths, at 299,50 each; both figures come from the receipts of
    // the purchase order's first line.
    EXPECT_EQ((*stored)["items"][0]["requestedQuantity"], 200);
    EXPECT_EQ((*stored)["items"][0]["requestedUnitPrice"], 29950);
    EXPECT_EQ((*stored)["status"], "NEW");
    EXPECT_EQ((*stored)["storeUid"], "store-demo-1");
}

// Adds a line by scanning: the product comes from its GTIN and the price is filled in from what
// the supplier charges, before the user confirms.
TEST_F(RmaOrdersEndToEnd, AScannedCodeAddsALineAtTheSuppliersPurchasePrice)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    // RMA 1002 of Alpin Sport, new and empty; Alpin Sport sells the Trek Marlin 5 at 5 200,00.
    spawn(onOpenRMAOrderDialog(window, QStringLiteral("rma-demo-empty")));
    // Found by type in the whole window. The dialog is created before its order is loaded, so the
    // wait covers both.
    RmaOrderOpenDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            dialog = window->findChild<RmaOrderOpenDialog*>();
            return dialog && dialog->cubit()->state().isLoaded();
        },
        10000));
    // The button is built with the loaded content and therefore gets its own wait.
    QWidget* add = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (add = dialog->findChild<QWidget*>(QStringLiteral("rmaOrderAddProductButton"))) != nullptr; },
        5000));
    // The code is read from the demo catalogue instead of being written here, so the test follows
    // the catalogue if the bike's GTIN changes.
    std::string gtin;
    for (const auto& [uid, record] : standin::demoCatalogue().products)
        if (uid == QStringLiteral("product-bike-1"))
            gtin = record["gtins"][0]["gtin"].get<std::string>();
    // Without this check, a missing product would show up later as a scan of nothing that times
    // out.
    ASSERT_FALSE(gtin.empty());
    // The button has the focus when the dialog opens; Enter opens its menu, the scan entry below search.
    ASSERT_TRUE(test::pumpUntil([&] { return add->hasFocus(); }, 5000));
    // Return opens the button's menu with search first, Down moves to the scan entry and Return
    // starts it. The pauses let the menu and then the scan input take the keys.
    test::tap(Qt::Key_Return);
    test::pumpEvents(200);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::pumpEvents(300);
    // The code is entered as plain key presses ended by Return, the way a keyboard scanner
    // delivers it.
    typeRmaListKeys(QString::fromStdString(gtin));
    test::tap(Qt::Key_Return);
    QWidget* price = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (price = onTop(window, QStringLiteral("rmaOrderAddProductCostPrice"))) != nullptr; }, 10000));
    // The price sits in a line edit inside the named field, so it is read from that child.
    auto* field = price->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    // Grouping is removed first: the field may show the amount with a separator, as in 5 200, and
    // the separator is not what is tested.
    EXPECT_EQ(withoutAmountGrouping(field->text()), QStringLiteral("5200"));
    QWidget* warehouse = onTop(window, QStringLiteral("rmaOrderAddProductWarehouse"));
    ASSERT_TRUE(warehouse);
    ASSERT_TRUE(test::pumpUntil([&] { return warehouse->findChild<DropdownCustomButtonWidget*>() != nullptr; }, 5000));
    // The price was filled in by the program but the warehouse is left to the user, so the test
    // moves there and takes the first entry.
    warehouse->findChild<DropdownCustomButtonWidget*>()->setFocus(Qt::OtherFocusReason);
    chooseFirst();
    test::screenshot(window, QStringLiteral("e2e_rma_add_product_form"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    const QString uid = QStringLiteral("rma-demo-empty");
    // The return starts without lines, so a size of one means that this line has been stored.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (*standin.store().table(QStringLiteral("rmaOrders")).find(uid))["items"].size() == 1; }, 10000));
    const auto& line = (*standin.store().table(QStringLiteral("rmaOrders")).find(uid))["items"][0];
    EXPECT_EQ(line["productUid"], "product-bike-1");
    // 5 200,00 in hundredths, unchanged from the form, and a quantity of one piece.
    EXPECT_EQ(line["requestedUnitPrice"], 520000);
    EXPECT_EQ(line["requestedQuantity"], 100);
    // The first warehouse offered was taken without looking at its name, so the check asks that
    // one was stored and not which.
    EXPECT_FALSE(line["warehouseUid"].get<std::string>().empty());
}

// The demo's Garmin GE540-8801 was received from Bike Import, sold, then received again from
// Cykelgrossisten: a repair case of it returns it to Bike Import at that first receipt's cost.
TEST_F(RmaOrdersEndToEnd, ACaseOfASerialReceivedTwiceGoesBackToTheSupplierOfTheReceptionBeforeItsSale)
{
    // The two receipts differ in supplier and in cost, so the supplier shown in the dialog and the
    // price on the stored line each reveal which receipt was used.
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const auto* sold = standin.store().table(QStringLiteral("soldOrders")).find(QStringLiteral("sold-order-80004"));
    ASSERT_TRUE(sold);
    CreateRmaOrderServiceCase unit;
    unit.serviceNumber = QStringLiteral("S-1207");
    unit.storeUid = QStringLiteral("store-demo-1");
    unit.productUid = QStringLiteral("product-gps-1");
    unit.productName = QStringLiteral("Garmin Edge 540");
    unit.productSku = QStringLiteral("GE540");
    // Blanks surround the number on purpose. The receipt must still be found, and the stored line
    // below carries GE540-8801 without them.
    unit.serialNumber = QStringLiteral(" GE540-8801 ");
    unit.saleDate = api::DateTime::parse((*sold)["settledAt"].get<std::string>());
    ASSERT_TRUE(unit.saleDate);
    // Shared with the callback, which the dialog calls later; a copy of the pointer in the capture
    // lets both sides see the same list.
    auto linked = std::make_shared<QStringList>();
    CreateRMAOrderArgs args;
    args.serviceCase = unit;
    // Records the uid of the line it is asked to link. The coroutine has no suspension point, so
    // its capture is used while the callback object is still there, and the test expects the
    // dialog to finish after an empty result.
    args.linkToServiceOrder = [linked](QString lineUid) -> QCoro::Task<std::optional<QString>> {
        linked->append(lineUid);
        co_return std::nullopt;
    };
    const auto before = ordersOfSupplier("supplier-demo-3").size();
    auto result = std::make_shared<std::optional<RMAOrder>>();
    auto done = std::make_shared<bool>(false);
    // The lambda is a temporary that is gone after this statement while its coroutine goes on.
    // That works because it has no captures: window, arguments and the shared pointers travel as
    // parameters.
    spawn([](QWidget* at, CreateRMAOrderArgs a, std::shared_ptr<std::optional<RMAOrder>> out,
             std::shared_ptr<bool> finished) -> QCoro::Task<void> {
        auto opening = openCreateRMAOrderDialog(at, std::move(a));
        *out = co_await std::move(opening);
        *finished = true;
    }(window, args, result, done));
    QWidget* supplier = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (supplier = onTop(window, QStringLiteral("createRmaOrderSupplier"))) != nullptr; }, 10000));
    // The supplier is worked out from the receipts, so its dropdown takes time to appear.
    DropdownCustomButtonWidget* supplierFace = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (supplierFace = supplier->findChild<DropdownCustomButtonWidget*>()); }, 10000));
    EXPECT_EQ(supplierFace->shownText(), "Bike Import") << "the receipt before the sale, not the later one";
    QWidget* reason = onTop(window, QStringLiteral("createRmaOrderReason"));
    ASSERT_TRUE(reason);
    // With the supplier already filled in, the focus rests in the reason field, and that is the
    // first thing left to choose.
    ASSERT_TRUE(test::pumpUntil([&] { return reason->isAncestorOf(QApplication::focusWidget()); }, 5000));
    chooseFirst();
    QWidget* warehouse = onTop(window, QStringLiteral("createRmaOrderWarehouse"));
    ASSERT_TRUE(warehouse);
    ASSERT_TRUE(test::pumpUntil([&] { return warehouse->findChild<DropdownCustomButtonWidget*>() != nullptr; }, 5000));
    // Moves on to the warehouse by hand, since chooseFirst works on the focused dropdown.
    warehouse->findChild<DropdownCustomButtonWidget*>()->setFocus(Qt::OtherFocusReason);
    chooseFirst();
    test::screenshot(window, QStringLiteral("e2e_rma_create_from_case_serial_received_twice"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return *done; }, 10000));
    // The flag alone says that the dialog ended; the result has to hold an order too, because a
    // dialog left without creating one would also end.
    ASSERT_TRUE(*result);
    ASSERT_EQ(ordersOfSupplier("supplier-demo-3").size(), before + 1);
    const auto* stored = standin.store().table(QStringLiteral("rmaOrders")).find((*result)->rmaOrderUid);
    ASSERT_TRUE(stored);
    // The case's number becomes the return's own reference, by which staff can find the case
    // again.
    EXPECT_EQ((*stored)["ourReference"], "S-1207");
    ASSERT_EQ((*stored)["items"].size(), 1u);
    const auto& line = (*stored)["items"][0];
    EXPECT_EQ(line["productUid"], "product-gps-1");
    EXPECT_EQ(line["serialNumber"], "GE540-8801");
    // 2 899,00 in hundredths. The price is a second sign of the receipt used, beside the
    // supplier's name.
    EXPECT_EQ(line["requestedUnitPrice"], 289900) << "Bike Import's receipt cost, not Cykelgrossisten's 3 149,00";
    // The callback ran once, and with the uid of the line that was really stored, so the case is
    // linked to an existing line.
    ASSERT_EQ(linked->size(), 1);
    EXPECT_EQ(QString::fromStdString(line["rmaOrderItemUid"].get<std::string>()), linked->first());
}

// As staff do it: "Create from purchase order" on the list, the order found by its number in the
// purchase order search, its received products chosen; leaving the choice makes nothing, the next
// run makes one return of two lines and opens it.
// Kari may also see Bryggen, but a return made at Storgata is chosen from Storgata's own received
// orders: the search asks for the device's store and lists what the stand-in holds for it.
TEST_F(RmaOrdersEndToEnd, TheOrdersOfferedForAReturnAreTheDeviceStoresOwn)
{
    // Tests what the search offers, not what is done with it: nothing is chosen and the dialog is
    // closed at the end.
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    QMap<std::string, int> returnable;
    for (const auto& [uid, row] : standin.store().table(QStringLiteral("purchaseOrders")).rows()) {
        const std::string status = row.value("status", std::string());
        // A partly received, received or closed order counts as one that a return can be made
        // from. The entry of a new store starts at zero.
        if (status == "PARTIALLY_RECEIVED" || status == "RECEIVED" || status == "CLOSED")
            ++returnable[row.value("storeUid", std::string())];
    }
    // Both stores must have such orders. If Bryggen had none, a search that ignored the store
    // would pass as well.
    ASSERT_GT(returnable.value("store-demo-1"), 0);
    ASSERT_GT(returnable.value("store-demo-2"), 0) << "Bryggen has received orders too";
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementRmaOrders);
    RMAOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (page = window->findChild<RMAOrdersPage*>()) != nullptr; }, 10000));
    QWidget* from = page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateFromPurchaseOrder"));
    ASSERT_TRUE(from);
    QTest::mouseClick(from, Qt::LeftButton, {}, from->rect().center());
    // The search view is looked up again at each poll, as the dialog layer appears first and its
    // content and first answer follow.
    PurchaseOrderSearchView* search = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            DialogLayer* top = DialogHost::of(window)->top();
            search = top ? top->findChild<PurchaseOrderSearchView*>() : nullptr;
            return search && search->cubit()->state().status == PaginatedSearchStatus::success;
        },
        10000));
    const auto& result = search->cubit()->state().result;
    // The total is compared as well as the items, because the loaded items may be just part of
    // what the search found.
    EXPECT_EQ(result.totalCount, returnable.value("store-demo-1"));
    // Gathers the distinct stores among the items, so a failure prints which foreign store slipped
    // in.
    QStringList stores;
    for (const PurchaseOrder& order : result.allItems)
        if (!stores.contains(order.storeUid))
            stores << order.storeUid;
    EXPECT_EQ(stores, QStringList{QStringLiteral("store-demo-1")});
    test::pumpEvents(200);
    test::screenshot(window, QStringLiteral("e2e_rma_purchase_orders_of_the_store"));
    // Nothing in the search was confirmed; closing the layers ends the test with no dialog open.
    DialogHost::of(window)->closeAll();
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 5000));
}

// Walks the same way twice: first it leaves the product choice with Escape, which must create
// nothing and open no further dialog, then it confirms and must end in the opened return.
TEST_F(RmaOrdersEndToEnd, CreateFromPurchaseOrderGoesThroughTheSearchAndALeftChoiceMakesNothing)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // Order 40004 is po-demo-04; its receipts are written before the search and the product choice
    // read it.
    ASSERT_NO_FATAL_FAILURE(receivePurchaseOrderLines(QStringLiteral("po-demo-04")));
    QWidget* window = &run.window();
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementRmaOrders);
    RMAOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (page = window->findChild<RMAOrdersPage*>()) != nullptr; }, 10000));
    // The list has finished its first load before the create button is used.
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().totalCount == 6; }, 10000));
    const auto before = ordersOfSupplier("supplier-demo-1").size();
    QWidget* from = page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateFromPurchaseOrder"));
    ASSERT_TRUE(from);

    // Clicks the button, searches for the number and stops at the product choice. It is used for
    // both walks, returns nothing because it contains ASSERT macros, and is therefore wrapped by
    // its callers.
    const auto chooseOrder40004 = [&] {
        QTest::mouseClick(from, Qt::LeftButton, {}, from->rect().center());
        PurchaseOrderSearchView* search = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                DialogLayer* top = DialogHost::of(window)->top();
                search = top ? top->findChild<PurchaseOrderSearchView*>() : nullptr;
                return search && search->cubit()->state().status == PaginatedSearchStatus::success;
            },
            10000))
            << DialogHost::of(window)->layers().size() << " layers, " << from->isVisible();
        // The focus is put in the field by hand so that the typed number cannot land elsewhere in
        // the dialog.
        search->list()->searchRow()->searchField()->lineEdit()->setFocus(Qt::TabFocusReason);
        test::typeText(QStringLiteral("40004"));
        // Return on the full number goes on to the products of that order; the test does not pick
        // a row itself.
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(
            test::pumpUntil([&] { return onTop(window, QStringLiteral("selectProductsDialog")) != nullptr; }, 10000));
        test::pumpEvents(200);
    };
    ASSERT_NO_FATAL_FAILURE(chooseOrder40004());
    // The order's two received lines give rows 0 and 1.
    EXPECT_TRUE(onTop(window, QStringLiteral("selectProductsRow0")));
    EXPECT_TRUE(onTop(window, QStringLiteral("selectProductsRow1")));
    test::screenshot(window, QStringLiteral("e2e_rma_create_from_purchase_order_products"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 5000));
    // The layers were already empty once, but a create dialog could follow a moment later. Pumping
    // on and checking again rules that out.
    test::pumpEvents(300);
    EXPECT_TRUE(DialogHost::of(window)->layers().isEmpty()) << "no create dialog after a left choice";
    EXPECT_EQ(ordersOfSupplier("supplier-demo-1").size(), before);

    // Again, now with both products ticked (Ctrl+A) and confirmed.
    ASSERT_NO_FATAL_FAILURE(chooseOrder40004());
    // Ctrl+A ticks both products and Ctrl+Return confirms the choice, so both reach the create
    // dialog at their received quantities.
    test::tap(Qt::Key_A, Qt::ControlModifier);
    test::pumpEvents(50);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    QWidget* reason = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (reason = onTop(window, QStringLiteral("createRmaOrderReason"))) != nullptr; }, 10000));
    // The dialog knows the purchase order, although it was reached through the search and not from
    // the order itself.
    EXPECT_TRUE(onTop(window, QStringLiteral("createRmaOrderPurchaseOrderLine")));
    ASSERT_TRUE(test::pumpUntil([&] { return reason->isAncestorOf(QApplication::focusWidget()); }, 5000));
    chooseFirst();
    QWidget* warehouse = onTop(window, QStringLiteral("createRmaOrderWarehouse"));
    ASSERT_TRUE(warehouse);
    ASSERT_TRUE(test::pumpUntil([&] { return warehouse->findChild<DropdownCustomButtonWidget*>() != nullptr; }, 5000));
    // The warehouse has to be focused before its first entry can be taken by keys.
    warehouse->findChild<DropdownCustomButtonWidget*>()->setFocus(Qt::OtherFocusReason);
    chooseFirst();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Counted from the reading before the first walk, so one more also confirms that the abandoned
    // walk added nothing late.
    ASSERT_TRUE(test::pumpUntil([&] { return ordersOfSupplier("supplier-demo-1").size() == before + 1; }, 10000));
    RmaOrderOpenDialog* opened = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            opened = window->findChild<RmaOrderOpenDialog*>();
            return opened && opened->cubit()->state().isLoaded();
        },
        10000))
        << "the new return opens";
    const QString uid = opened->cubit()->state().rmaOrder().rmaOrderUid;
    const auto* stored = standin.store().table(QStringLiteral("rmaOrders")).find(uid);
    ASSERT_TRUE(stored);
    ASSERT_EQ((*stored)["items"].size(), 2u);
    // The lines keep the order they have on the purchase order.
    EXPECT_EQ((*stored)["items"][0]["productUid"], "product-demo-1");
    EXPECT_EQ((*stored)["items"][1]["productUid"], "product-demo-2");
    EXPECT_EQ((*stored)["supplierUid"], "supplier-demo-1");
    test::pumpEvents(300);
    test::screenshot(window, QStringLiteral("e2e_rma_created_from_purchase_order_search"));
}

// The half received 40003 offers what came in; an order that received nothing says so instead of
// offering an empty choice.
TEST_F(RmaOrdersEndToEnd, APartlyReceivedOrderOffersItsReceivedGoodsAndOneWithNothingReceivedSaysWhy)
{
    // Uses the same purchase order twice, first as the demo has it and then rewritten to have
    // received nothing, so the difference lies in its receipts and status.
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementRmaOrders);
    RMAOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (page = window->findChild<RMAOrdersPage*>()) != nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().totalCount == 6; }, 10000));
    QWidget* from = page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateFromPurchaseOrder"));
    ASSERT_TRUE(from);
    // Searches for a number and waits for either outcome. It leaves the check of which one came to
    // the caller.
    const auto choose = [&](const QString& number) {
        QTest::mouseClick(from, Qt::LeftButton, {}, from->rect().center());
        PurchaseOrderSearchView* search = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                DialogLayer* top = DialogHost::of(window)->top();
                search = top ? top->findChild<PurchaseOrderSearchView*>() : nullptr;
                return search && search->cubit()->state().status == PaginatedSearchStatus::success;
            },
            10000));
        search->list()->searchRow()->searchField()->lineEdit()->setFocus(Qt::TabFocusReason);
        test::typeText(number);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // A banner counts just when no dialog is left, since the search dialog may still
                // be open while the answer is on its way. A banner from earlier would satisfy this
                // too soon, so callers must start without one.
                return onTop(window, QStringLiteral("selectProductsDialog")) != nullptr
                    || (GlobalBanner::current() && DialogHost::of(window)->layers().isEmpty());
            },
            10000));
        test::pumpEvents(200);
    };

    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("40003")));
    ASSERT_TRUE(onTop(window, QStringLiteral("selectProductsDialog")));
    // Read from the cell as a number in hundredths: 250 is 2,5 of the five ordered.
    auto* quantity = onTop<GlobalEditableAmountTableCellWidget>(window, QStringLiteral("selectProductsQuantity0"));
    ASSERT_TRUE(quantity);
    EXPECT_EQ(quantity->hundredths(), 250) << "the received half of the five ordered";
    // The order has one line with received goods, so there is a row 0 and no row 1.
    EXPECT_FALSE(onTop(window, QStringLiteral("selectProductsRow1")));
    test::screenshot(window, QStringLiteral("e2e_rma_partly_received_purchase_order"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 5000));

    // The same order, closed with nothing received.
    auto* order = standin.store().table(QStringLiteral("purchaseOrders")).find(QStringLiteral("po-demo-03"));
    // Three fields change together so that none of them still tells of received goods. CLOSED is
    // among the statuses the search offers, so the order can still be found by its number.
    ASSERT_TRUE(order);
    (*order)["status"] = "CLOSED";
    (*order)["items"][0]["quantityReceived"] = 0;
    (*order)["items"][0]["receivementItems"] = nlohmann::ordered_json::array();
    // Clears what an earlier step may have left, so the banner seen after the second search comes
    // from that search.
    GlobalBanner::clearBanner();
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("40003")));
    EXPECT_FALSE(onTop(window, QStringLiteral("selectProductsDialog")));
    ASSERT_TRUE(GlobalBanner::current());
    // Compared with the localised text for this number, so the check holds whichever language the
    // program runs in.
    EXPECT_EQ(GlobalBanner::current()->text(),
              AppLocalizations::current().rmaOrderNothingReceivedToReturnText(QStringLiteral("40003")));
    test::pumpEvents(100);
    test::screenshot(window, QStringLiteral("e2e_rma_nothing_received_to_return"));
}

// Part of a line goes back, and of a serial-numbered line the units ticked, each with its serial
// number, from a warehouse the user may take goods out of.
TEST_F(RmaOrdersEndToEnd, APartOfALineAndTwoOfThreeSerialNumbersGoBack)
{
    // Mixes the two kinds of line in one return: the helmets are reduced by quantity, and of the
    // bottles two units are picked by serial number.
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    ASSERT_NO_FATAL_FAILURE(receivePurchaseOrderLines(QStringLiteral("po-demo-04")));
    // Must follow the call before it, whose receipt for the second line it copies and replaces
    // with three single units.
    ASSERT_NO_FATAL_FAILURE(
        receiveSerialNumbers(QStringLiteral("po-demo-04"),
                             {QStringLiteral("FL-0001"), QStringLiteral("FL-0002"), QStringLiteral("FL-0003")}));
    QWidget* window = &run.window();
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementRmaOrders);
    RMAOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (page = window->findChild<RMAOrdersPage*>()) != nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().totalCount == 6; }, 10000));
    const auto before = ordersOfSupplier("supplier-demo-1").size();
    QWidget* from = page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateFromPurchaseOrder"));
    ASSERT_TRUE(from);
    QTest::mouseClick(from, Qt::LeftButton, {}, from->rect().center());
    PurchaseOrderSearchView* search = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            DialogLayer* top = DialogHost::of(window)->top();
            search = top ? top->findChild<PurchaseOrderSearchView*>() : nullptr;
            return search && search->cubit()->state().status == PaginatedSearchStatus::success;
        },
        10000));
    // The field is not focused by the test here: that the search takes the keys by itself is part
    // of what is checked.
    ASSERT_TRUE(test::holdsTheKeys(search->list()->searchRow()->searchField()->lineEdit()))
        << "the search has the keys as it opens";
    test::typeText(QStringLiteral("40004"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(
        test::pumpUntil([&] { return onTop(window, QStringLiteral("selectProductsDialog")) != nullptr; }, 10000));
    test::pumpEvents(200);
    // The helmets as one line of two, the bottles as one row per serial number.
    ASSERT_TRUE(onTop(window, QStringLiteral("selectProductsRow3")));
    // One row for the helmets and three for the bottles make rows 0 to 3, so a fifth row must not
    // exist.
    EXPECT_FALSE(onTop(window, QStringLiteral("selectProductsRow4")));
    // Row 0 is the helmets, so the serial numbers start at row 1 and row 2 shows the second of
    // them.
    auto* serial = onTop<QLabel>(window, QStringLiteral("selectProductsSerial2"));
    ASSERT_TRUE(serial);
    // The label may carry a caption before the number, so just its end is compared.
    EXPECT_TRUE(serial->text().endsWith(QStringLiteral("FL-0002"))) << serial->text().toStdString();
    // The first quantity has the focus: typing a digit takes it at once.
    QWidget* first = onTop(window, QStringLiteral("selectProductsQuantity0"));
    // The amount cell itself need not be the focused widget; its inner editor may be, hence the
    // ancestor check.
    ASSERT_TRUE(first && first->isAncestorOf(QApplication::focusWidget()));
    // Replaces the two received helmets by one, which is stored as 100 below.
    test::tap(Qt::Key_1);
    test::pumpEvents(20);
    auto* tick0 = onTop<GlobalCheckboxWidget>(window, QStringLiteral("selectProductsTick0"));
    ASSERT_TRUE(tick0);
    EXPECT_TRUE(tick0->value()) << "a typed quantity ticks its line";
    // Rows 1 and 3 are FL-0001 and FL-0003. Leaving out the middle one shows that the units ticked
    // are sent and not simply the first two.
    for (int row : {1, 3}) {
        auto* tick = onTop<GlobalCheckboxWidget>(window, QStringLiteral("selectProductsTick%1").arg(row));
        ASSERT_TRUE(tick);
        QTest::mouseClick(tick, Qt::LeftButton, {}, tick->rect().center());
        test::pumpEvents(20);
    }
    test::screenshot(window, QStringLiteral("e2e_rma_partial_with_serial_numbers"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    QWidget* reason = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (reason = onTop(window, QStringLiteral("createRmaOrderReason"))) != nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return reason->isAncestorOf(QApplication::focusWidget()); }, 5000));
    chooseFirst();
    // Fetched by its own type to read the entries it offers, which a plain widget would not give.
    auto* warehouse = onTop<FutureWarehouseAccessDropdownWidget>(window, QStringLiteral("createRmaOrderWarehouse"));
    ASSERT_TRUE(warehouse);
    // The inner field is missing until the warehouses have been loaded, and items() is read
    // through it.
    ASSERT_TRUE(test::pumpUntil([&] { return warehouse->field() != nullptr; }, 5000));
    QStringList offered;
    for (const WarehouseAccess& w : warehouse->field()->items())
        offered << w.warehouseName;
    // The names are joined into the message so that a failure lists what was offered. The
    // exhibition and workshop warehouses must be absent, and the store's main stock must be
    // present, so an empty list does not pass.
    EXPECT_FALSE(offered.contains(QStringLiteral("Storgata Utstilling"))) << offered.join(u',').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("Storgata Verksted"))) << offered.join(u',').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Storgata Lager"))) << offered.join(u',').toStdString();
    warehouse->findChild<DropdownCustomButtonWidget*>()->setFocus(Qt::OtherFocusReason);
    chooseFirst();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return ordersOfSupplier("supplier-demo-1").size() == before + 1; }, 10000));
    // Creating the return opens it. The dialog is awaited until loaded, because its uid is needed
    // to find the stored row.
    RmaOrderOpenDialog* opened = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            opened = window->findChild<RmaOrderOpenDialog*>();
            return opened && opened->cubit()->state().isLoaded();
        },
        10000));
    const auto* stored =
        standin.store().table(QStringLiteral("rmaOrders")).find(opened->cubit()->state().rmaOrder().rmaOrderUid);
    ASSERT_TRUE(stored);
    // One line of helmets and one for each of the two ticked bottles; the bottles are not merged,
    // as a line carries a single serial number.
    ASSERT_EQ((*stored)["items"].size(), 3u);
    const auto& items = (*stored)["items"];
    EXPECT_EQ(items[0]["productUid"], "product-demo-1");
    EXPECT_EQ(items[0]["requestedQuantity"], 100);
    // Goods without serial numbers are stored with an empty text here, not with a missing field.
    EXPECT_EQ(items[0]["serialNumber"], "");
    EXPECT_EQ(items[1]["productUid"], "product-demo-2");
    EXPECT_EQ(items[1]["requestedQuantity"], 100);
    EXPECT_EQ(items[1]["serialNumber"], "FL-0001");
    EXPECT_EQ(items[2]["serialNumber"], "FL-0003");
    // 24,50 in hundredths, the unit cost that the copied receipts kept from the purchase order's
    // line.
    EXPECT_EQ(items[2]["requestedUnitPrice"], 2450);
    // The warehouse was chosen once in the dialog and applies to lines of both products.
    EXPECT_EQ(items[1]["warehouseUid"], items[0]["warehouseUid"]);
    test::pumpEvents(300);
    test::screenshot(window, QStringLiteral("e2e_rma_partial_with_serial_numbers_created"));
}

// "Custom" picked in the filter sheet before any date keeps showing the empty from and to fields
// while the list stays unfiltered; reset clears the choice.
TEST_F(RmaOrdersEndToEnd, AnEmptyCustomPeriodStaysShownAndFiltersNothing)
{
    // Tells apart two things that are easily merged: which interval the user picked, and whether
    // there is a date range to filter by.
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementRmaOrders);
    RMAOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (page = run.window().findChild<RMAOrdersPage*>()) != nullptr; }, 10000));
    // The unfiltered total of six is the figure that must still hold at the end.
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().totalCount == 6; }, 10000));
    spawn(RMAOrdersFilterDialog::open(page->list()));
    DateRangeFilterListItem* period = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            period = run.window().findChild<DateRangeFilterListItem*>(QStringLiteral("rmaOrdersFilterDateCreated"));
            // The item may exist before it is visible and before its field is built, and the steps
            // below need both.
            return period && period->isVisible() && period->field();
        },
        5000));
    auto* box = period->field()->dropdown();
    ASSERT_TRUE(box);
    // The position of "Custom" is looked up and not assumed; -1 marks it as not found and is
    // stopped by the check after the loop.
    int custom = -1;
    for (int i = 0; i < box->listItems().size(); ++i)
        if (box->listItems().at(i) == DateRangeIntervalTypeENUM::custom)
            custom = i;
    ASSERT_GE(custom, 0);
    ASSERT_TRUE(test::openMenuByKeys(box));
    // Goes straight to the entry by its index, so the test does not depend on how many Down
    // presses lie before it.
    box->menu()->row(custom)->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !box->isMenuOpen(); }, 5000));
    // Past the filter's debounce and a read of the list.
    test::pumpEvents(800);
    // Fetched again after the pause, since the sheet may have rebuilt its items when the filter
    // state changed.
    period = run.window().findChild<DateRangeFilterListItem*>(QStringLiteral("rmaOrdersFilterDateCreated"));
    ASSERT_TRUE(period && period->field());
    // The dropdown still shows the choice even though no date backs it.
    EXPECT_EQ(period->field()->dropdown()->value(), std::optional(DateRangeIntervalTypeENUM::custom));
    EXPECT_TRUE(period->field()->fromField()) << "the empty custom range stays shown";
    EXPECT_TRUE(period->field()->toField());
    // The choice stays in the sheet, while the range held by the list's filter has no value.
    EXPECT_FALSE(page->cubit()->state().filter.dateRange.value.value.has_value()) << "it filters nothing";
    EXPECT_EQ(page->cubit()->state().totalCount, 6);
    test::screenshot(&run.window(), QStringLiteral("e2e_rma_orders_filter_empty_custom_period"));
}
