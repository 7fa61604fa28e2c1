// The purchasing folder's suppliers and purchase requests pages, opened from the main menu, on
// the whole program against the stand-in.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/tallyra_sales_app.h"
#include "backoffice/purchase_orders/page/purchase_orders_page.h"
#include "backoffice/purchase_orders/requests/purchase_requests_page.h"
#include "backoffice/suppliers/suppliers_page.h"
#include "features/currencies/currency_dropdown.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_search_view.h"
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
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

void typePurchasingKeys(const QString& text)
{
    for (QChar c : text) {
        // Qt numbers its digit keys and its letter keys consecutively, so the distance from '0' or
        // 'a' picks the key: '7' gives Key_0 + 7, and 'o' gives Key_A + 14, which is Key_O. A
        // space or a hyphen would land on an unrelated key.
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// The back-office PC at Storgata, signed in as Kari.
class PurchasingPagesEndToEnd : public test::StandinClientTest {
protected:
    // Null as long as there is no navigator, another page is current or the login page has no view
    // yet, so it can be polled while the program moves from onboarding to login.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Must be the first step after the program starts, because it expects the onboarding page to
    // be current. It returns once the signed-in app has finished its initial loading, which the
    // menu and page steps build on.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // A QPointer turns null when the page is deleted, which can happen while the wait below
        // runs the event loop.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        // No field is focused here: the keys go to whatever the onboarding page focused itself.
        // Return follows the first two entries and Ctrl+Return the last, which submits the form.
        typePurchasingKeys(QStringLiteral("office01"));
        test::tap(Qt::Key_Return);
        typePurchasingKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typePurchasingKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Either outcome ends the wait: the page has gone, or it shows its success view. Return is
        // pressed just in the second case, since otherwise the key would go to whatever page came
        // next.
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        // The same number and code are typed again, this time into the login form, where a plain
        // Return after the last entry signs in.
        typePurchasingKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typePurchasingKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // The authenticated page becomes current before its start-up data is in. Going on at that
        // point could meet a menu or page that is not ready.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    // Opens the row of the menu's purchasing folder.
    bool openMenuPage(test::ProgramRun& run, const QString& entry, AppPageENUM expected)
    {
        QWidget* window = &run.window();
        const AppLocalizations& l = AppLocalizations::current();
        // Looks the row up afresh on each call instead of keeping a pointer, since moving between
        // menu levels changes which rows are current. Navigators and rows that are hidden are
        // passed over, so a row with the same title elsewhere does not count.
        const auto rowTitled = [&](const QString& title) -> MainMenuRowWidget* {
            for (auto* navigator : window->findChildren<AppMainMenuNavigator*>())
                if (MainMenuLevelView* level = navigator->isVisible() ? navigator->currentLevel() : nullptr)
                    for (auto* r : level->rows())
                        if (r->title() == title && r->isVisible())
                            return r;
            return nullptr;
        };
        // Failures come back as false, not as a fatal assertion, so that the calling test can
        // assert on the result at its own line.
        if (!test::pumpUntil([&] { return rowTitled(l.purchaseAndReceivement()) != nullptr; }, 5000))
            return false;
        // Right on the focused folder row opens its level; the wait that follows ends when the
        // wanted entry is visible there.
        rowTitled(l.purchaseAndReceivement())->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Right);
        if (!test::pumpUntil([&] { return rowTitled(entry) != nullptr; }, 5000))
            return false;
        test::pumpEvents(50);
        rowTitled(entry)->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Return);
        // This proves that the page is the active one, not that its widget or data exist yet, so
        // callers still wait for the page itself.
        if (!test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().activePageValue() == expected; }, 10000))
            return false;
        return true;
    }
    // Searches the topmost dialog layer alone, so a widget of the same name on the page or in a
    // dialog below is not taken. The result is null when no dialog is open or the match is hidden,
    // which lets callers poll it until a dialog has come up.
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
    // The stand-in's supplier of that name, none when it has none.
    std::optional<nlohmann::ordered_json> storedSupplier(const std::string& name)
    {
        // The row is returned as a copy, so a result kept by a test does not follow later changes
        // in the store; call again to see them. A row without a name compares as an empty string
        // and does not stop the search.
        for (const auto& [uid, row] : standin.store().table(QStringLiteral("suppliers")).rows())
            if (row.value("name", std::string()) == name)
                return row;
        return std::nullopt;
    }
    // The first choice, or the first one the typed text finds in a menu with a search field.
    void chooseFirst(GlobalDropDownButtonBase* box, const QString& typed = {})
    {
        ASSERT_TRUE(test::openMenuByKeys(box));
        // Typed text narrows the menu while the focus stays in its search field, so Down is needed
        // to reach the first hit. Without text, Return takes the row that is already marked when
        // the menu opens.
        if (!typed.isEmpty()) {
            test::typeText(typed);
            test::pumpEvents(100);
            test::tap(Qt::Key_Down);
        }
        test::tap(Qt::Key_Return);
        // The menu has to be closed before the next key, or that key would still go to the menu
        // and not to the form.
        ASSERT_TRUE(test::pumpUntil([&] { return !box->isMenuOpen(); }, 5000));
        test::pumpEvents(20);
    }
    // Replaces the whole content by keys, as a user would, so the field's own editing code runs.
    // Empty text leaves the field cleared, which is how the freight is emptied below.
    static void retype(QWidget* editor, const QString& text)
    {
        editor->setFocus(Qt::TabFocusReason);
        test::tap(Qt::Key_A, Qt::ControlModifier);
        test::tap(Qt::Key_Backspace);
        if (!text.isEmpty())
            test::typeText(text);
        test::pumpEvents(20);
    }

    // Every test gets its own fixture object and with it a new folder, so no linking or sign-in
    // carries over from another test. The folder outlives the program, which is a local of the
    // test body and is destroyed first.
    QTemporaryDir dir;
};

} // namespace

// Create a supplier with a freight, find it by a part of its name, clear its freight and save:
// reopened it shows 0; then Ctrl+X deletes it.
TEST_F(PurchasingPagesEndToEnd, ASupplierIsCreatedFoundChangedAndDeleted)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    ASSERT_TRUE(openMenuPage(run, l.suppliers(), AppPageENUM::purchaseAndReceivementSuppliers));
    SuppliersPage* page = nullptr;
    // Waits for the first page of results as well as for the widget, since the list is read after
    // the page is built.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (page = window->findChild<SuppliersPage*>()) && page->cubit()->state().page(); }, 10000));
    test::pumpEvents(200);
    test::screenshot(window, QStringLiteral("purchasing_suppliers_page"));

    // Ctrl+N opens the same modal that later shows an existing supplier, here with empty fields.
    test::tap(Qt::Key_N, Qt::ControlModifier);
    CreateOrUpdateSupplierModal* panel = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (panel = onTop<CreateOrUpdateSupplierModal>(window, "createOrUpdateSupplierModal")); }, 10000));
    test::pumpEvents(300);
    // Typed without setting a focus, so this also relies on the panel putting the focus in the
    // name field when it opens.
    test::typeText(QStringLiteral("Fjordtest Engroshandel"));
    GlobalDropDownButtonBase* country = nullptr;
    // The dropdown sits inside the country field and may be built after the panel, hence a wait
    // instead of a direct lookup.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (country = panel->fields()->countryField()->findChild<GlobalDropDownButtonBase*>()); }, 10000));
    ASSERT_NO_FATAL_FAILURE(chooseFirst(country, QStringLiteral("Nor")));
    // The choice was made by the name's beginning, but the form keeps the country's code.
    EXPECT_EQ(panel->formCubit()->state().formData.countryCode, "NO");
    retype(panel->fields()->freightField()->field()->editor(), QStringLiteral("3"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The store is checked before the dialog: a row there shows that the save reached the server,
    // and the empty layer list that the panel then closed by itself.
    ASSERT_TRUE(test::pumpUntil([&] { return storedSupplier("Fjordtest Engroshandel").has_value(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    const nlohmann::ordered_json made = *storedSupplier("Fjordtest Engroshandel");
    // Freight is held in hundredths of a percent: the typed 3 is stored as 300 and shown again as
    // "3,00". The fallback 0 makes a missing value fail too.
    EXPECT_EQ(made.value("freightPercentage", 0), 300);
    EXPECT_FALSE(made.value("countryCode", std::string()).empty());
    EXPECT_FALSE(made.value("supplierUid", std::string()).empty());

    // A part of the name, any case, once the list has been read again.
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().itemList.isComplete(); }, 10000));
    test::pumpEvents(300);
    // The text runs across the space in "Fjordtest Engroshandel", from "dtest" to "Eng", and is in
    // lower case where the name has a capital. A search that matched just the start of words or
    // exact case would find nothing.
    retype(page->layout()->searchField()->editor(), QStringLiteral("dtest eng"));
    test::tap(Qt::Key_Return);
    // Asking for exactly one item with the right name keeps the wait from ending on the unfiltered
    // list. On a timeout the message gives the query in the state, the item count (-1 when there
    // is no page) and the text in the field, which tells a key that did not arrive from a search
    // that found nothing.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto* shown = page->cubit()->state().page();
            return shown && shown->items.size() == 1 && shown->items[0].name == u"Fjordtest Engroshandel";
        },
        10000))
        << page->cubit()->state().query.toStdString() << " "
        << (page->cubit()->state().page() ? page->cubit()->state().page()->items.size() : -1) << " "
        << page->layout()->searchField()->text().toStdString();
    test::pumpEvents(100);
    // Points panel at the modal opened now; the one it held before belongs to a closed dialog and
    // must not be used again. It opens whatever row is first, so the list must already be narrowed
    // to the supplier.
    const auto openFirstRow = [&] {
        ASSERT_TRUE(test::pumpUntil([&] { return !page->layout()->rows().isEmpty(); }, 5000));
        page->layout()->rows().first()->setFocus(Qt::TabFocusReason);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return (panel = onTop<CreateOrUpdateSupplierModal>(window, "createOrUpdateSupplierModal")); },
            10000));
        test::pumpEvents(300);
    };
    ASSERT_NO_FATAL_FAILURE(openFirstRow());
    EXPECT_EQ(panel->fields()->freightField()->text(), "3,00");
    // The field is emptied and no 0 is typed: an empty freight has to be saved as 0, not skipped
    // as unchanged.
    retype(panel->fields()->freightField()->field()->editor(), QString());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // The fallback -1 keeps a missing value apart from a stored 0, so the check fails if the key
    // was dropped.
    EXPECT_EQ(storedSupplier("Fjordtest Engroshandel")->value("freightPercentage", -1), 0)
        << "the freight cleared to 0 is saved";

    ASSERT_NO_FATAL_FAILURE(openFirstRow());
    EXPECT_EQ(panel->fields()->freightField()->text(), "0,00") << "reopened, it shows 0";
    // Ctrl+X is also the cut shortcut of a text field. With the focus on the button the key press
    // is not taken by an editor and can reach the panel's delete.
    panel->submitButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_X, Qt::ControlModifier);
    // No further key is pressed in between, so the delete goes through without a question to
    // confirm.
    ASSERT_TRUE(test::pumpUntil([&] { return !storedSupplier("Fjordtest Engroshandel").has_value(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
}

// The seeded Zeller Sport GmbH buys in EUR: its currency's empty choice, taken by keys, then Down
// to Save and Enter, clears it in the stand-in; reopened, the panel shows the default currency.
TEST_F(PurchasingPagesEndToEnd, ASuppliersCurrencyIsClearedByKeys)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    // Checks the starting point first: with no EUR in the seed, the clearing below would prove
    // nothing.
    ASSERT_EQ(storedSupplier("Zeller Sport GmbH")->value("currency", std::string()), "EUR");
    ASSERT_TRUE(
        openMenuPage(run, AppLocalizations::current().suppliers(), AppPageENUM::purchaseAndReceivementSuppliers));
    SuppliersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (page = window->findChild<SuppliersPage*>()) && page->cubit()->state().page(); }, 10000));
    test::pumpEvents(300);
    retype(page->layout()->searchField()->editor(), QStringLiteral("zeller"));
    test::tap(Qt::Key_Return);
    // The list has to be down to this one supplier, because the lambda below opens the first row.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto* shown = page->cubit()->state().page();
            return shown && shown->items.size() == 1 && shown->items[0].name == u"Zeller Sport GmbH";
        },
        10000));
    CreateOrUpdateSupplierModal* panel = nullptr;
    const auto openFirstRow = [&] {
        ASSERT_TRUE(test::pumpUntil([&] { return !page->layout()->rows().isEmpty(); }, 5000));
        page->layout()->rows().first()->setFocus(Qt::TabFocusReason);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return (panel = onTop<CreateOrUpdateSupplierModal>(window, "createOrUpdateSupplierModal")); },
            10000));
        test::pumpEvents(300);
    };
    ASSERT_NO_FATAL_FAILURE(openFirstRow());
    GlobalDropDownButtonBase* currency = nullptr;
    // The field hands out its dropdown once there is one and null until then, so this is polled
    // both here and after reopening.
    ASSERT_TRUE(
        test::pumpUntil([&] { return (currency = panel->fields()->currencyField()->field()) != nullptr; }, 10000));
    EXPECT_EQ(currency->face()->shownText(), "EUR");
    ASSERT_TRUE(test::openMenuByKeys(currency));
    // The empty choice is a row of its own, apart from the currencies. It is asserted first
    // because the next line goes through the pointer.
    ASSERT_TRUE(currency->menu()->blankRow());
    currency->menu()->blankRow()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !currency->isMenuOpen(); }, 5000));
    test::pumpEvents(50);
    // Puts the focus back on the closed box, so that Down leaves it for the next control instead
    // of moving within a menu. The check on the Save button matters, since the Return that follows
    // acts on whatever has the focus.
    currency->focusTarget()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Down);
    test::pumpEvents(20);
    ASSERT_TRUE(panel->submitButton()->hasFocus());
    test::screenshot(window, QStringLiteral("purchasing_supplier_currency_cleared"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // The fallback "none" makes the comparison fail when the key is missing, so the supplier must
    // still carry the field, with nothing in it.
    EXPECT_EQ(storedSupplier("Zeller Sport GmbH")->value("currency", std::string("none")), "")
        << "the stand-in holds no currency of its own for the supplier";
    // Saving one changed field must not reset the others; the seeded discount stands in for them
    // here.
    EXPECT_EQ(storedSupplier("Zeller Sport GmbH")->value("fixedDiscountRate", 0), 1250) << "the rest stays";

    // The row is opened again when the item list is complete, so that the panel starts from what
    // was saved.
    ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().itemList.isComplete(); }, 10000));
    test::pumpEvents(200);
    ASSERT_NO_FATAL_FAILURE(openFirstRow());
    ASSERT_TRUE(
        test::pumpUntil([&] { return (currency = panel->fields()->currencyField()->field()) != nullptr; }, 10000));
    // With no currency of its own, the supplier shows the label for the default followed by that
    // currency in brackets, so the face is not blank.
    EXPECT_EQ(currency->face()->shownText(),
              AppLocalizations::current().supplierFormDefaultCurrencyLabelText() + QStringLiteral(" (NOK)"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
}

// From the requests by order, the two lines of one customer order become a new purchase order
// with their reservations; the purchase order opens, and the list reloads without ticks.
TEST_F(PurchasingPagesEndToEnd, TwoTickedLinesBecomeANewPurchaseOrderWithTheirReservations)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    ASSERT_TRUE(
        openMenuPage(run, l.customerPurchaseRequests(), AppPageENUM::purchaseAndReceivementCustomerReservations));
    PurchaseReceivementCustomerReservationsPage* page = nullptr;
    // The order cubit can still be null when the page widget exists, so it is tested before its
    // state is read.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = window->findChild<PurchaseReceivementCustomerReservationsPage*>();
            return page && page->view()->orderCubit() && !page->view()->orderCubit()->state().result.allItems.isEmpty();
        },
        10000));
    const QString orderUid = QStringLiteral("order-request-01");
    // The selection is toggled on the cubit, by the order's uid. One call takes in all requested
    // lines of that order, two in this case.
    page->view()->orderCubit()->onOrderSelectionToggled(orderUid);
    ASSERT_EQ(page->view()->orderCubit()->state().selectedItems.size(), 2);
    GlobalButton* create = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return (create = page->findChild<GlobalButton*>(QStringLiteral("purchaseRequestsCreatePurchaseOrder")));
        },
        5000));
    test::pumpEvents(200);
    test::screenshot(window, QStringLiteral("purchasing_requests_ticked"));

    // The uids known before the click are the means to recognise the new purchase order, whose uid
    // the test cannot know in advance.
    QSet<QString> before;
    for (const auto& [uid, row] : standin.store().table(QStringLiteral("purchaseOrders")).rows())
        before.insert(uid);
    QTest::mouseClick(create, Qt::LeftButton);
    GlobalDropDownButtonBase* supplier = nullptr;
    // The name may belong to a loader that wraps the dropdown or to the dropdown itself. With a
    // loader the inner box is looked up as its child and stays null until it is there. The confirm
    // button is awaited too, so that the dialog is complete before keys are sent.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* box = onTop<DropdownLoaderBase>(window, "createPurchaseOrderSupplier");
            supplier = box ? box->findChild<GlobalDropDownButtonBase*>()
                           : onTop<GlobalDropDownButtonBase>(window, "createPurchaseOrderSupplier");
            return supplier && onTop(window, "createPurchaseOrderConfirm");
        },
        10000));
    test::pumpEvents(200);
    // Any supplier will do here, since the checks below look at lines, notes and reservations and
    // not at who delivers.
    ASSERT_NO_FATAL_FAILURE(chooseFirst(supplier));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    QString made;
    // An order with one line so far is not accepted, so the wait also covers lines that arrive one
    // after another. The found uid is kept between polls, and the wait ends when the opened
    // purchase order is on top as well.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (const auto& [uid, row] : standin.store().table(QStringLiteral("purchaseOrders")).rows())
                if (!before.contains(uid) && row.value("items", nlohmann::ordered_json::array()).size() == 2)
                    made = uid;
            return !made.isEmpty() && onTop(window, "purchaseOrderBodyActive") != nullptr;
        },
        20000))
        << "the purchase order with both lines opens";
    const nlohmann::ordered_json order = *standin.store().table(QStringLiteral("purchaseOrders")).find(made);
    QSet<std::string> reserved;
    QSet<std::string> notes;
    // Each reservation names the customer order line it is for, which ties the new purchase lines
    // back to the request.
    for (const auto& line : order.at("items")) {
        notes.insert(line.value("note", std::string()));
        for (const auto& r : line.value("reservations", nlohmann::ordered_json::array()))
            reserved.insert(r.value("orderItemUid", std::string()));
    }
    // Equality of the sets means that both lines are reserved and that no reservation for another
    // line slipped in.
    EXPECT_EQ(reserved, (QSet<std::string>{"order-request-01-line-1", "order-request-01-line-2"}));
    EXPECT_TRUE(notes.contains("Gaveinnpakning")) << "the line's note goes with it";

    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // The last condition is needed because a list that is empty during the reload would also
    // contain none of the order's lines, and the wait would end too early.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& s = page->view()->orderCubit()->state();
            if (!s.selectedItems.isEmpty())
                return false;
            for (const auto& line : s.result.allItems)
                if (line.order.orderUid == orderUid)
                    return false;
            return !s.result.allItems.isEmpty();
        },
        10000))
        << "the list reloads without ticks and without the lines now on order";
}

// The lines of one customer order put on an existing purchase order chosen by its number; the
// reservation of one is refused: the banner counts it, the other is added and reserved, and the
// purchase order opens.
TEST_F(PurchasingPagesEndToEnd, AddedToAnExistingOrderAFailedLineIsCountedInTheBanner)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    ASSERT_TRUE(
        openMenuPage(run, l.customerPurchaseRequests(), AppPageENUM::purchaseAndReceivementCustomerReservations));
    PurchaseReceivementCustomerReservationsPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = window->findChild<PurchaseReceivementCustomerReservationsPage*>();
            return page && page->view()->orderCubit() && !page->view()->orderCubit()->state().result.allItems.isEmpty();
        },
        10000));
    page->view()->orderCubit()->onOrderSelectionToggled(QStringLiteral("order-request-01"));
    GlobalButton* add = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (add = page->findChild<GlobalButton*>(QStringLiteral("purchaseRequestsAddToExisting"))); }, 5000));
    const QString target = QStringLiteral("po-demo-07");
    // Reads the store on every call, so the same lambda gives the count before and after the lines
    // are added.
    const auto linesOfTarget = [&] {
        return standin.store()
            .table(QStringLiteral("purchaseOrders"))
            .find(target)
            ->value("items", nlohmann::ordered_json::array())
            .size();
    };
    const std::size_t before = linesOfTarget();
    // Set before the button is clicked, since the reservations are sent as part of adding the
    // lines. The checks below count on one line being refused and the other going through.
    standin.faultRoute(QStringLiteral("updateSalesOrderReservations"),
                       {standin::RouteFault::Kind::Refuse, 409, QStringLiteral("ErrPurchaseOrderLocked"),
                        QStringLiteral("locked"), 1});
    QTest::mouseClick(add, Qt::LeftButton);
    QLineEdit* search = nullptr;
    // The dialog's search field is found by type, as the first line edit in the top layer, and has
    // to be visible before it can take the focus.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            DialogLayer* top = DialogHost::of(window)->top();
            search = top ? top->findChild<QLineEdit*>() : nullptr;
            return search && search->isVisible();
        },
        10000));
    test::pumpEvents(300);
    search->setFocus();
    // The number is what a user would know; the purchase order it finds is the one the store holds
    // as po-demo-07, whose lines are counted.
    test::typeText(QStringLiteral("40007"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "purchaseOrderBodyActive") != nullptr; }, 20000))
        << "the purchase order opens";
    // The banner is asserted before its text is read, because there may be none. The message is
    // built for a count of 1: the line whose reservation was refused.
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), l.purchaseOrderAddItemsFailedMessage(1));
    // A refused reservation does not take its line back. If the order had 3 lines before, it must
    // have 5 now, even though one of the two new ones is unreserved.
    EXPECT_EQ(linesOfTarget(), before + 2) << "both lines added";
    QSet<std::string> reserved;
    for (const auto& line : standin.store().table(QStringLiteral("purchaseOrders")).find(target)->at("items"))
        for (const auto& r : line.value("reservations", nlohmann::ordered_json::array()))
            reserved.insert(r.value("orderItemUid", std::string()));
    EXPECT_FALSE(reserved.contains("order-request-01-line-1")) << "its reservation was refused";
    EXPECT_TRUE(reserved.contains("order-request-01-line-2"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // The ticks go away after a partial failure too, so the same lines are not left selected for a
    // second add.
    ASSERT_TRUE(test::pumpUntil([&] { return page->view()->orderCubit()->state().selectedItems.isEmpty(); }, 10000));
}

// A requested product put on a new purchase order comes in at its supplier's price and product
// code, as a line added by search does.
TEST_F(PurchasingPagesEndToEnd, ARequestedProductOnANewOrderTakesTheSuppliersPrice)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    ASSERT_TRUE(
        openMenuPage(run, l.customerPurchaseRequests(), AppPageENUM::purchaseAndReceivementCustomerReservations));
    PurchaseReceivementCustomerReservationsPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (page = window->findChild<PurchaseReceivementCustomerReservationsPage*>()) != nullptr; }, 10000));
    // The page can list requests by order or by product, each with its own cubit. The product
    // cubit is polled for null and for items after the switch.
    page->view()->setMode(PurchaseRequestsListMode::product);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return page->view()->productCubit() && !page->view()->productCubit()->state().result.allItems.isEmpty();
        },
        10000));
    // Works on a copy of the list, so the iterator found below stays valid even if the cubit
    // replaces its state in the meantime.
    const auto items = page->view()->productCubit()->state().result.allItems;
    const auto gps = std::find_if(items.begin(), items.end(), [](const PurchaseRequestProductExtended& p) {
        return p.product.productUid == QLatin1String("product-gps-1");
    });
    // Must hold before the iterator is dereferenced in the next line.
    ASSERT_NE(gps, items.end());
    page->view()->productCubit()->onItemSelectionToggled(*gps);
    GlobalButton* create = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return (create = page->findChild<GlobalButton*>(QStringLiteral("purchaseRequestsCreatePurchaseOrder")));
        },
        5000));
    test::pumpEvents(200);
    QSet<QString> before;
    for (const auto& [uid, row] : standin.store().table(QStringLiteral("purchaseOrders")).rows())
        before.insert(uid);
    QTest::mouseClick(create, Qt::LeftButton);
    GlobalDropDownButtonBase* supplier = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* box = onTop<DropdownLoaderBase>(window, "createPurchaseOrderSupplier");
            supplier = box ? box->findChild<GlobalDropDownButtonBase*>()
                           : onTop<GlobalDropDownButtonBase>(window, "createPurchaseOrderSupplier");
            return supplier && onTop(window, "createPurchaseOrderConfirm");
        },
        10000));
    test::pumpEvents(200);
    // Bike Import, by its row in the menu (the first row is marked when it opens).
    int bike = -1;
    // Finds the supplier's position by its label, so the test does not depend on the order of the
    // suppliers. With the supplier at index 2, Down is pressed twice from the marked first row; at
    // index 0 it is not pressed at all.
    for (int i = 0; i < supplier->listCount(); ++i)
        if (supplier->listLabel(i) == QLatin1String("Bike Import"))
            bike = i;
    ASSERT_GE(bike, 0);
    ASSERT_TRUE(test::openMenuByKeys(supplier));
    for (int i = 0; i < bike; ++i)
        test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !supplier->isMenuOpen(); }, 5000));
    // Confirms that the counted key presses ended on the intended row, since the price and code
    // checked below hold for this supplier alone.
    ASSERT_EQ(supplier->face()->shownText(), QStringLiteral("Bike Import"))
        << supplier->face()->shownText().toStdString() << " at " << bike;
    test::pumpEvents(200);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    std::optional<nlohmann::ordered_json> line;
    nlohmann::ordered_json order;
    // Looks for the product in orders that did not exist before the click and copies both the line
    // and its order, so the checks work on what was found at that moment.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (const auto& [uid, row] : standin.store().table(QStringLiteral("purchaseOrders")).rows())
                if (!before.contains(uid))
                    for (const auto& item : row.value("items", nlohmann::ordered_json::array()))
                        if (item.value("productUid", std::string()) == "product-gps-1") {
                            line = item;
                            order = row;
                        }
            return line.has_value();
        },
        20000));
    EXPECT_EQ(order.value("supplierUid", std::string()), "supplier-demo-3");
    // The fallback -1 cannot be mistaken for a price, and the whole line is printed on failure.
    // Price and product code have to come from the chosen supplier, as nothing was typed for
    // either.
    EXPECT_EQ(line->value("unitPrice", qint64(-1)), 14343) << line->dump();
    EXPECT_EQ(line->value("supplierSku", std::string()), "BI-GE540");
    test::pumpEvents(300);
    test::screenshot(window, QStringLiteral("purchasing_request_line_at_suppliers_price"));
}

// Ctrl+F opens the filter of the requests right after the page was opened from the menu.
TEST_F(PurchasingPagesEndToEnd, CtrlFOpensTheRequestsFilterRightAfterTheMenu)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();
    ASSERT_TRUE(
        openMenuPage(run, l.customerPurchaseRequests(), AppPageENUM::purchaseAndReceivementCustomerReservations));
    PurchaseReceivementCustomerReservationsPage* page = nullptr;
    // Waits for a successful read and not for items, because the filter must open whether or not
    // there are requests.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = window->findChild<PurchaseReceivementCustomerReservationsPage*>();
            return page && page->view()->orderCubit()
                && page->view()->orderCubit()->state().status == PaginatedSearchStatus::success;
        },
        10000));
    test::pumpEvents(300);
    // The test gives no widget the focus first. The shortcut has to work from wherever the focus
    // was left by the menu, which is why the failure message names the focused widget.
    test::tap(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->top() != nullptr; }, 5000))
        << "focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_TRUE(DialogHost::of(window)->top()->findChild<GlobalFilterDialog*>());
}

// A status added to the purchases page's filter is still there when the page is opened again;
// reset goes back to the page's own filter.
TEST_F(PurchasingPagesEndToEnd, ThePurchasesPageKeepsAWidenedFilter)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    // The shown page's list (a page left is deleted later).
    const auto searchView = [&]() -> PurchaseOrderSearchView* {
        // A page that was left can still be among the children for a while, so visibility decides
        // which one counts. The result is null while no purchases page is shown, and the test uses
        // that to see that the page was left.
        for (auto* page : window->findChildren<PurchaseOrdersPage*>(QStringLiteral("purchaseOrdersPurchasesPage")))
            if (page->isVisible())
                return page->findChild<PurchaseOrderSearchView*>();
        return nullptr;
    };
    // Switches pages through the cubit and not through the menu, as the subject here is the filter
    // and not the way to the page.
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementPurchases);
    ASSERT_TRUE(test::pumpUntil([&] { return searchView() != nullptr; }, 10000));
    searchView()->cubit()->onStatusFilterToggled(PurchaseOrderStatusENUM::sentToSupplier);
    // The lists are compared in order: the page's own status comes first and the added one after
    // it.
    const QList<PurchaseOrderStatusENUM> widened{PurchaseOrderStatusENUM::new_,
                                                 PurchaseOrderStatusENUM::sentToSupplier};
    ASSERT_TRUE(test::pumpUntil([&] { return searchView()->cubit()->state().filter.status.value == widened; }, 5000));
    // If the old view is deleted this turns null, so a new view still counts as different even
    // when it is created at the same address; a raw pointer could compare equal there.
    QPointer<PurchaseOrderSearchView> first = searchView();
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementRmaOrders);
    ASSERT_TRUE(test::pumpUntil([&] { return searchView() == nullptr; }, 10000));
    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementPurchases);
    ASSERT_TRUE(test::pumpUntil([&] { return searchView() != nullptr && searchView() != first; }, 10000))
        << "the page is built anew";
    // Both conditions are needed: the filter alone could be restored before the list has been read
    // with it.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& st = searchView()->cubit()->state();
            return st.status == PaginatedSearchStatus::success && st.filter.status.value == widened;
        },
        10000));
    // One order with the added status is enough to show that the filter reached the search and not
    // just the filter's display.
    bool sent = false;
    for (const PurchaseOrder& o : searchView()->cubit()->state().result.allItems)
        sent = sent || o.status == PurchaseOrderStatusENUM::sentToSupplier;
    EXPECT_TRUE(sent) << "the list is read with the kept filter";
    // Reset does not empty the filter: it returns to the single status this page starts with.
    searchView()->cubit()->onFilterReset();
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return searchView()->cubit()->state().filter.status.value
                == QList<PurchaseOrderStatusENUM>{PurchaseOrderStatusENUM::new_};
        },
        5000));
}
