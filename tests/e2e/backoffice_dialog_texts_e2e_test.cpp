// The back office's dialogs in each of the client's seven languages, on the whole program at
// 1280x720 with the app's theme against the stand-in: no label or button text clipped or cut
// with an ellipsis, and no dropdown with a blank value or a blank row.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/tallyra_sales_app.h"
#include "backoffice/campaigns/campaign_openers.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_actions.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_small_dialogs.h"
#include "backoffice/pricelists/open/pricelist_open_dialog.h"
#include "backoffice/pricelists/open/pricelist_open_sub_dialogs.h"
#include "backoffice/purchase_orders/open/add_product/add_product_form_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_open_dialogs.h"
#include "backoffice/purchase_orders/open/purchase_order_sub_dialogs.h"
#include "backoffice/purchase_orders/open/send_receivement_to_email/send_receivement_to_email_dialog.h"
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_history_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_list_dialog.h"
#include "backoffice/purchase_orders/requests/purchase_requests_page.h"
#include "backoffice/purchase_orders/send_to_email/purchase_order_send_to_email_dialog.h"
#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"
#include "backoffice/suppliers/suppliers_page.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/repository/repository_holder.h"
#include "features/list_search_page/back_office_list_page.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/navigation/app_page_cubit.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_search_view.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/localization_scope.h"
#include "standin_client_test.h"
#include "support/dialog_text_checks.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/stepper.h"

using namespace tallyra;

namespace {

// Presses one key per character, without modifiers. A digit is offset from Key_0, so '7' gives
// Key_7; a letter is lowered first and offset from Key_A, so 'o' gives Key_A + 14, which is Key_O.
// The mapping holds only for ASCII digits and the letters a to z. A space, a dash or an accented
// letter would come out as an unrelated key, and upper case is lost, so the texts passed in must
// keep to that range.
void typeDialogTextKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// One way into a dialog: a page and Ctrl+N there, or a call of its own (on the page when one is
// named).
struct DialogEntry {
    // Names the entry in the fault lines and in the screenshot's file name, and is what
    // TALLYRA_DIALOG_TEXTS_ONLY is matched against. It should stay unique, since two entries with
    // one name would ask for the same screenshot name.
    const char* name;
    // When set, the test shows this page before it opens anything. When empty, the test stays on
    // the page it is on and calls open at once.
    std::optional<AppPageENUM> page;
    // May be left empty only when page is set: the test then opens the item named by uid or,
    // without one, presses Ctrl+N. An entry with neither page nor open would call an empty
    // std::function, which throws.
    std::function<void(QWidget* window)> open;
    // Keys pressed once the dialog shows, before it is checked.
    std::optional<QKeyCombination> then = std::nullopt;
    // On a list page: the item the page opens, rather than a new one.
    const char* uid = nullptr;
};

// An existing purchase order opened as its list page opens it.
std::function<void(QWidget*)> openPurchaseOrder(const char* uid)
{
    // The closure keeps the pointer, not the text, and it lives on in the static list of entries.
    // The uid must therefore be a string literal or something else that lasts as long as the
    // program.
    return [uid](QWidget* window) {
        spawn(
            [](QWidget* at, QString which) -> QCoro::Task<void> {
                // The window and the uid reach the coroutine as parameters because parameters are
                // copied into its frame. Captures would stay in the lambda object, a temporary
                // that is gone once the coroutine has suspended for the first time.
                auto opening = openerSet<PurchaseOrderCreateOpeners>().openPurchaseOrderEditDialog(
                    at, std::move(which), QStringLiteral("store-demo-1"));
                co_await std::move(opening);
            }(window, QString::fromLatin1(uid)),
            QStringLiteral("test"));
    };
}

// Opens an existing return order by its uid, in the same way as openPurchaseOrder but with no
// store to name. The call returns without waiting for the dialog, so whoever uses it has to poll
// for the layer.
std::function<void(QWidget*)> openReturn(const char* uid)
{
    return [uid](QWidget* window) {
        spawn(
            [](QWidget* at, QString which) -> QCoro::Task<void> {
                auto opening = openerSet<RMAOrderOpeners>().openRMAOrderDialog(at, std::move(which));
                co_await std::move(opening);
            }(window, QString::fromLatin1(uid)),
            QStringLiteral("test"));
    };
}

// Opens an existing campaign by its uid. As with the other openers, the uid must outlive the
// closure, and the dialog may come up only after the call has returned.
std::function<void(QWidget*)> openCampaign(const char* uid)
{
    return [uid](QWidget* window) {
        spawn(
            [](QWidget* at, QString which) -> QCoro::Task<void> {
                auto opening = openerSet<CampaignDialogOpeners>().openCampaignDialog(at, std::move(which));
                co_await std::move(opening);
            }(window, QString::fromLatin1(uid)),
            QStringLiteral("test"));
    };
}

// A step's label that runs out of the stepper or has less room than its text.
std::optional<QString> stepLabelCut(QWidget* w)
{
    // The cast gives null for any widget that is not a stepper, and the answer is then "nothing
    // cut". That lets the function be handed to the text check as an extra test on widgets of any
    // kind.
    auto* stepper = qobject_cast<GlobalStepperWidget*>(w);
    if (!stepper)
        return std::nullopt;
    for (int i = 0; i < stepper->steps().size(); ++i) {
        const QString label = stepper->steps().at(i).label;
        // Compares the room a label is drawn in with the room its text takes. The active step is
        // measured at weight 700, since bold text is wider and the normal font would let a cut
        // label pass. The advance is multiplied by the stepper's scale: a label 120 wide at scale
        // 0.8 needs 96.
        const QRectF at = stepper->labelRect(i);
        const TextStyle& body = ThemeManager::instance().theme().textTheme.bodyMedium;
        const QFont font = stepper->stateOf(i) == GlobalStepperWidget::StepState::active ? body.withWeight(700).toFont()
                                                                                         : body.toFont();
        const double needs = QFontMetricsF(font).horizontalAdvance(label) * stepper->scale();
        // Half a pixel of slack at the edges and one pixel in the width absorb rounding. In a
        // stepper 400 wide, a label ending at 400.4 passes and one ending at 400.6 is reported.
        // With 96 needed, a rectangle 95.2 wide passes and one 94.9 wide does not. The first label
        // that fails ends the search, so a stepper yields at most one fault.
        if (at.left() < -0.5 || at.right() > stepper->width() + 0.5 || at.width() + 1 < needs)
            return QStringLiteral("step \"%1\": drawn at %2..%3 of a stepper %4 wide, needs %5")
                .arg(label)
                .arg(at.left())
                .arg(at.right())
                .arg(stepper->width())
                .arg(needs);
    }
    // Reached when the labels all fit, and also for a stepper without steps.
    return std::nullopt;
}

template <class Page>
Page* shownPage(QWidget* window)
{
    // Pages that are built but hidden are found as well, so visibility decides. The first visible
    // one is taken, and null comes back when there is none, which callers use as a reason to poll
    // again or give up.
    for (Page* page : window->findChildren<Page*>())
        if (page->isVisible())
            return page;
    return nullptr;
}

// The receiving of a purchase order sent to the supplier, opened from its dialog.
void openReceiving(QWidget* window)
{
    openPurchaseOrder("po-demo-01")(window);
    PurchaseOrderDialog* dialog = nullptr;
    // Waits for the order's data and not only for the dialog, because the receiving is opened with
    // the order itself, dereferenced from the cubit's state. The cubit is tested for null before
    // its state is read.
    if (!test::pumpUntil(
            [&] {
                for (PurchaseOrderDialog* d : window->findChildren<PurchaseOrderDialog*>())
                    if (d->cubit() && d->cubit()->state().purchaseOrder.data)
                        dialog = d;
                return dialog != nullptr;
            },
            8000))
        return;
    test::pumpEvents(300);
    spawn(onOpenCreateReceivementDialog(dialog, *dialog->cubit()->state().purchaseOrder.data), QStringLiteral("test"));
    // Two layers are expected: the order's dialog and the receiving above it. The count is what
    // tells them apart, since a layer on top exists from the first dialog on.
    test::pumpUntil([&] { return DialogHost::of(window)->layers().size() >= 2; }, 8000);
}

// The first supplier of the list, opened by Enter on its row.
void openFirstSupplier(QWidget* window)
{
    SuppliersPage* page = shownPage<SuppliersPage>(window);
    // The rows arrive after the page does, so they are waited for before the first is taken;
    // first() on an empty list is not allowed. Returning early leaves no dialog open, which the
    // test then reports as "no dialog opened".
    if (!page || !test::pumpUntil([&] { return !page->layout()->rows().isEmpty(); }, 5000))
        return;
    // The key press goes to the widget with the focus, so the row must have it before Enter is
    // tapped.
    page->layout()->rows().first()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
}

// The purchase requests of one customer order ticked, and one of the page's actions on them.
std::function<void(QWidget*)> onTickedRequests(const char* button)
{
    return [button](QWidget* window) {
        PurchaseReceivementCustomerReservationsPage* page = nullptr;
        // The page, its view's order cubit and a non-empty result are checked in that order on
        // each poll, as each is reached through the one before. Selecting before the requests have
        // been read would have nothing to act on.
        if (!test::pumpUntil(
                [&] {
                    page = shownPage<PurchaseReceivementCustomerReservationsPage>(window);
                    return page && page->view()->orderCubit()
                        && !page->view()->orderCubit()->state().result.allItems.isEmpty();
                },
                8000))
            return;
        page->view()->orderCubit()->onOrderSelectionToggled(QStringLiteral("order-request-01"));
        GlobalButton* action = nullptr;
        // The action's button is looked for after the tick and polled for, because findChild gives
        // null as long as the button does not exist. QTest clicks the middle of the widget when no
        // point is given.
        if (test::pumpUntil([&] { return (action = page->findChild<GlobalButton*>(QLatin1String(button))); }, 5000))
            QTest::mouseClick(action, Qt::LeftButton);
    };
}

// An item of the list page shown, opened as Enter on its row opens it.
std::function<void(QWidget*)> openOnListPage(const char* uid)
{
    // Acts on the page visible at the moment of the call and does not wait for one. Without a
    // visible list page it does nothing, so the entry using it must name the page and let the test
    // show it first.
    return [uid](QWidget* window) {
        for (BackOfficeListPage* shown : window->findChildren<BackOfficeListPage*>())
            if (shown->isVisible()) {
                shown->onOpen(QString::fromLatin1(uid));
                return;
            }
    };
}

// A dialog opened from a button of another: the other first, then a click on its button once it
// shows and may be used.
std::function<void(QWidget*)> fromButtonOf(std::function<void(QWidget*)> openParent, const char* button)
{
    // The parent's opener is optional: with an empty one, the button is looked for on whatever
    // dialog is already on top. The opener is copied into the closure, so the entry can be built
    // from a temporary.
    return [openParent, button](QWidget* window) {
        if (openParent)
            openParent(window);
        GlobalButton* pressed = nullptr;
        if (!test::pumpUntil(
                [&] {
                    // The top layer is fetched anew on each poll, since the parent may still be
                    // opening. A button that is hidden or disabled is passed over: a click on it
                    // would do nothing, and a dialog often enables its buttons only once its data
                    // has come.
                    DialogLayer* top = DialogHost::of(window)->top();
                    if (!top)
                        return false;
                    for (GlobalButton* b : top->findChildren<GlobalButton*>(QLatin1String(button)))
                        if (b->isVisible() && b->isEnabled())
                            pressed = b;
                    return pressed != nullptr;
                },
                8000))
            return;
        test::pumpEvents(300);
        // Counted after the parent is up and just before the click, so that growth can only come
        // from what opens afterwards. With the parent alone the count is 1, and the wait ends at
        // 2.
        const int layers = int(DialogHost::of(window)->layers().size());
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
        test::pumpUntil([&] { return int(DialogHost::of(window)->layers().size()) > layers; }, 8000);
    };
}

// The repositories of the program under test, for the dialogs opened with a call of their own.
RepositoryHolder* g_repositories = nullptr;

// A purchase order opened from its list, once its dialog shows the order.
PurchaseOrderDialog* loadedPurchaseOrder(QWidget* window, const char* uid)
{
    // Returns the dialog only once both the order and its supplier are loaded, because some
    // callers dereference both without a test of their own. The uid is compared too, so that a
    // dialog holding another order is not taken for this one. Null means that this did not happen
    // within 8 seconds, and callers must check for it.
    openPurchaseOrder(uid)(window);
    PurchaseOrderDialog* dialog = nullptr;
    test::pumpUntil(
        [&] {
            for (PurchaseOrderDialog* d : window->findChildren<PurchaseOrderDialog*>())
                if (d->isVisible() && d->cubit() && d->cubit()->state().purchaseOrder.data
                    && d->cubit()->state().purchaseOrder.data->purchaseOrderUid == QLatin1String(uid)
                    && d->cubit()->state().supplier.data)
                    dialog = d;
            return dialog != nullptr;
        },
        8000);
    test::pumpEvents(300);
    return dialog;
}

// What was to open over another did not: nothing is left open, so the check says so.
void noDialogOver(QWidget* window)
{
    // The test reads the texts of whatever layer is on top. A parent left open would be checked
    // under the name of the dialog that failed to come and counted as done. With the layers
    // closed, the test finds none and records the failure. The wait lets the layers go before the
    // test looks for one.
    DialogHost::of(window)->closeAll();
    test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 5000);
}

// A dialog the purchase order dialog opens, called over the loaded order.
std::function<void(QWidget*)> overPurchaseOrder(const char* uid, std::function<void(PurchaseOrderDialog*)> open)
{
    // Loads the order, hands its dialog to open, and then requires a further layer. With only the
    // order's dialog up, the count is 1 before the call and must exceed 1 after it; otherwise all
    // is closed, so the order's own texts are not read in place of those wanted.
    return [uid, open](QWidget* window) {
        PurchaseOrderDialog* dialog = loadedPurchaseOrder(window, uid);
        if (!dialog) {
            noDialogOver(window);
            return;
        }
        const int layers = int(DialogHost::of(window)->layers().size());
        open(dialog);
        if (!test::pumpUntil([&] { return int(DialogHost::of(window)->layers().size()) > layers; }, 8000))
            noDialogOver(window);
    };
}

// A dialog over a loaded purchase order that is given the order's receipts, as the stand-in holds them.
std::function<void(QWidget*)> overReceipts(const char* uid,
                                           std::function<void(PurchaseOrderDialog*, QList<Receivement>)> open)
{
    // Works as overPurchaseOrder does, with one step between: the order's receipts are read first
    // and passed on. The open function is called only with a non-empty list, so it may use first()
    // without a check.
    return [uid, open](QWidget* window) {
        PurchaseOrderDialog* dialog = loadedPurchaseOrder(window, uid);
        if (!dialog) {
            noDialogOver(window);
            return;
        }
        // The read runs as a task that is polled below, since this function is no coroutine and
        // cannot await it. The order is copied out of the cubit's state before the await, and
        // after it only the answer is used, so nothing here depends on the dialog still being
        // there when the reply comes.
        auto reading = test::start([](QPointer<PurchaseOrderDialog> at) -> QCoro::Task<QList<Receivement>> {
            const PurchaseOrder order = *at->cubit()->state().purchaseOrder.data;
            auto listing = at->repositories().open.receivements.listReceivements(
                order.purchaseOrderUid, {}, order.storeUid, QStringLiteral("tenant-demo"));
            const ReceivementListResponse answer = co_await std::move(listing);
            co_return answer.items;
        }(dialog));
        // The order of the conditions matters: the value is read only when the task is done and
        // has not thrown. An empty answer counts as a failure, because the dialogs opened here
        // need at least one receipt.
        if (!test::pumpUntil([&] { return reading.done(); }, 8000) || reading.threw() || reading.value().isEmpty()) {
            noDialogOver(window);
            return;
        }
        const int layers = int(DialogHost::of(window)->layers().size());
        open(dialog, reading.value());
        if (!test::pumpUntil([&] { return int(DialogHost::of(window)->layers().size()) > layers; }, 8000))
            noDialogOver(window);
    };
}

template <class Task>
void spawnDialog(Task task)
{
    // Wraps a dialog's task in one that returns nothing, so that dialogs with different result
    // types can all go to spawn; what the dialog returns is dropped. The task is moved in as a
    // parameter and so lives in the coroutine's frame until the dialog has finished.
    spawn([](Task t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task)), QStringLiteral("test"));
}

// The form of an order's first line, as editing the line opens it.
void openLineForm(PurchaseOrderDialog* dialog)
{
    spawn(
        [](QPointer<PurchaseOrderDialog> at) -> QCoro::Task<void> {
            // Read when the coroutine runs, so the test must have set g_repositories before this
            // entry is opened.
            RepositoryHolder& r = *g_repositories;
            // The order and its first line are copied, so they stay valid across the read of the
            // product whatever happens to the cubit's state meanwhile. The order must have at
            // least one line for first() to be allowed.
            const PurchaseOrder order = *at->cubit()->state().purchaseOrder.data;
            const PurchaseOrderItem line = order.items.first();
            auto reading = r.productRepository().getProductForStore(line.productUid, order.storeUid,
                                                                    QStringLiteral("tenant-demo"));
            StoreProduct product = co_await std::move(reading);
            // The dialog may have been closed while the product was being read. The QPointer is
            // then null, and neither its cubit nor the dialog as a parent may be used any more.
            if (!at)
                co_return;
            // The line is passed along with its product, which makes this the form for a line
            // already on the order. The product is moved in, as it is not used again.
            AddProductFormDialogArgs args{
                at->cubit(),
                {r.supplierRepository(), r.stockRepository(), r.warehouseRepository(), r.purchaseRepository()},
                std::move(product),
                line};
            auto opening = AddProductFormDialog::open(at, std::move(args));
            co_await std::move(opening);
        }(dialog),
        QStringLiteral("test"));
}

// The first price row of the open pricelist ticked, and one of the selection's buttons pressed.
std::function<void(QWidget*)> onFirstTickedPrice(const char* button)
{
    return [button](QWidget* window) {
        // Needs the pricelists page to be visible already, since openOnListPage neither waits nor
        // changes page. The entries that use this therefore name that page.
        openOnListPage("pricelist-summer")(window);
        GlobalListItem* row = nullptr;
        if (!test::pumpUntil(
                [&] {
                    // No layer may be up on the first polls, so top is tested before it is
                    // searched. findChild gives one row of that name, and the row must also be
                    // visible, because the click below is placed by its geometry.
                    DialogLayer* top = DialogHost::of(window)->top();
                    row = top ? top->findChild<GlobalListItem*>(QStringLiteral("pricelistPriceRow")) : nullptr;
                    return row && row->isVisible();
                },
                8000)) {
            noDialogOver(window);
            return;
        }
        test::pumpEvents(300);
        // The click is aimed at the middle of the checkbox, not of the row, because the tick is
        // what is wanted. It is sent to the row's button, with the point taken from checkboxRect.
        QTest::mouseClick(row->rowButton(), Qt::LeftButton, {}, row->checkboxRect().center());
        GlobalButton* pressed = nullptr;
        if (!test::pumpUntil(
                [&] {
                    // Polled for after the tick, as the selection's buttons need not be there, or
                    // be visible, before a row is selected.
                    pressed = DialogHost::of(window)->top()->findChild<GlobalButton*>(QLatin1String(button));
                    return pressed && pressed->isVisible();
                },
                5000)) {
            noDialogOver(window);
            return;
        }
        // The pricelist's own dialog is already counted here, so only a dialog opened by the
        // button makes the number grow. If none does, all is closed and the entry is reported as
        // not opened.
        const int layers = int(DialogHost::of(window)->layers().size());
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
        if (!test::pumpUntil([&] { return int(DialogHost::of(window)->layers().size()) > layers; }, 8000))
            noDialogOver(window);
    };
}

// A store with only its uid and name filled in, for dialogs that are handed a store directly
// instead of reading one. The other fields keep their defaults.
Store storgata()
{
    Store store;
    store.storeUid = QStringLiteral("store-demo-1");
    store.name = QStringLiteral("Storgata");
    return store;
}

class BackofficeDialogTextsEndToEnd : public test::StandinClientTest {
protected:
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        // Returns null at any point where the login form cannot be reached yet: no navigator,
        // another page on show, or a page without its view. It can therefore be polled while the
        // program is changing pages.
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Uses ASSERT inside a helper, which ends only the helper. The caller has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or the test would go on without being signed in.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // A QPointer, because the program may delete the onboarding page while the waits below
        // run, and both the wait and the check after it ask whether it still exists.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        // The texts go to whatever holds the focus, with Enter between them and Ctrl+Enter after
        // the last. Their order must therefore follow the order in which the page moves the focus.
        typeDialogTextKeys(QStringLiteral("office01"));
        test::tap(Qt::Key_Return);
        typeDialogTextKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeDialogTextKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // Enter is pressed only if the page is still there, to leave its success view. Were the
        // page gone already, the key would land on whatever had taken its place.
        if (onboarding)
            test::tap(Qt::Key_Return);
        // Typing must not start before the login form exists, or the first characters would be
        // lost to another page.
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typeDialogTextKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeDialogTextKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // The signed-in page can be on show before the page cubit has finished its first load. The
        // test changes pages through that cubit, so it waits for the load to complete.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }

    // A new directory for the test, removed when the fixture is destroyed. The program run is a
    // local of the test body and so ends before the directory goes.
    QTemporaryDir dir;
};

const QList<DialogEntry>& backofficeDialogs()
{
    // Built on the first call and kept for the rest of the process. The closures look up
    // g_repositories only when they are run, so the list itself may be built at any time. The test
    // expects to check as many dialogs as there are entries, so an added entry is counted by
    // itself.
    static const QList<DialogEntry> entries = {
        {"purchase_order_create", AppPageENUM::purchaseAndReceivementPurchases, {}},
        {"direct_receivement_create", AppPageENUM::purchaseAndReceivementReceivement, {}},
        {"rma_order_create", AppPageENUM::purchaseAndReceivementRmaOrders, {}},
        {"internal_purchase_order_create", AppPageENUM::purchaseAndReceivementInternalPurchase, {}},
        {"campaign_create", AppPageENUM::campaigns, {}},
        {"pricelist_create", AppPageENUM::productsPricelists, {}},
        {"supplier_create", AppPageENUM::purchaseAndReceivementSuppliers, {}},
        {"warehouse_history", std::nullopt,
         [](QWidget* window) { spawn(WarehouseHistoryDialog::open(window), QStringLiteral("test")); }},
        {"serial_history", std::nullopt,
         [](QWidget* window) {
             spawn(
                 [](QWidget* at) -> QCoro::Task<void> {
                     auto opening = SerialHistoryDialog::open(at);
                     co_await std::move(opening);
                 }(window),
                 QStringLiteral("test"));
         }},
        {"purchase_order_open_new", std::nullopt, openPurchaseOrder("po-demo-07")},
        {"purchase_order_open_part_received", std::nullopt, openPurchaseOrder("po-demo-03")},
        {"campaign_open", std::nullopt, openCampaign("campaign-demo-spring")},
        {"pricelist_open", AppPageENUM::productsPricelists, {}, std::nullopt, "pricelist-summer"},
        {"customer_group_open", AppPageENUM::customersCustomerGroups, {}, std::nullopt, "customer-group-demo-1"},
        {"purchase_order_open_new_detailed", std::nullopt, openPurchaseOrder("po-demo-07"),
         QKeyCombination(Qt::ControlModifier, Qt::Key_D)},
        {"purchase_order_open_part_received_detailed", std::nullopt, openPurchaseOrder("po-demo-03"),
         QKeyCombination(Qt::ControlModifier, Qt::Key_D)},
        {"rma_order_open_new", std::nullopt, openReturn("rma-demo-new")},
        {"rma_order_open_waiting", std::nullopt, openReturn("rma-demo-waiting")},
        {"rma_order_open_declined", std::nullopt, openReturn("rma-demo-declined")},
        {"rma_order_open_sent", std::nullopt, openReturn("rma-demo-sent")},
        {"receiving", std::nullopt, openReceiving},
        {"supplier_open", AppPageENUM::purchaseAndReceivementSuppliers, openFirstSupplier},
        {"purchase_requests_filter", AppPageENUM::purchaseAndReceivementCustomerReservations,
         [](QWidget*) { test::tap(Qt::Key_F, Qt::ControlModifier); }},
        {"purchase_requests_create_order", AppPageENUM::purchaseAndReceivementCustomerReservations,
         onTickedRequests("purchaseRequestsCreatePurchaseOrder")},
        {"purchase_requests_add_to_existing", AppPageENUM::purchaseAndReceivementCustomerReservations,
         onTickedRequests("purchaseRequestsAddToExisting")},
        {"purchase_order_open_reserved", std::nullopt, openPurchaseOrder("po-demo-receiving")},
        {"purchase_order_freight", std::nullopt,
         fromButtonOf(openPurchaseOrder("po-demo-07"), "purchaseOrderFreightButton")},
        {"purchase_order_continue", std::nullopt,
         fromButtonOf(openPurchaseOrder("po-demo-07"), "purchaseOrderPrimaryButton")},
        {"purchase_order_reservations", std::nullopt,
         fromButtonOf(openPurchaseOrder("po-demo-receiving"), "purchaseOrderReservationsButton")},
        {"rma_orders_filter", AppPageENUM::purchaseAndReceivementRmaOrders,
         [](QWidget*) { test::tap(Qt::Key_F, Qt::ControlModifier); }},
        {"rma_order_reason", std::nullopt, fromButtonOf(openReturn("rma-demo-new"), "rmaOrderEditReasonButton")},
        {"rma_order_email", std::nullopt, fromButtonOf(openReturn("rma-demo-new"), "rmaOrderEmailButton")},
        {"rma_order_continue", std::nullopt, fromButtonOf(openReturn("rma-demo-new"), "rmaOrderContinueButton")},
        {"campaigns_filter", AppPageENUM::campaigns, [](QWidget*) { test::tap(Qt::Key_F, Qt::ControlModifier); }},
        {"campaign_activate", std::nullopt, fromButtonOf(openCampaign("campaign-demo-spring"), "campaignActivate")},
        {"campaign_discount_and_rules", std::nullopt,
         fromButtonOf(openCampaign("campaign-demo-spring"), "campaignDiscountAndRules")},
        {"pricelist_name", AppPageENUM::productsPricelists,
         fromButtonOf(openOnListPage("pricelist-summer"), "pricelistEditName")},
        {"internal_purchase_orders_filter", AppPageENUM::purchaseAndReceivementInternalPurchase,
         [](QWidget*) { test::tap(Qt::Key_F, Qt::ControlModifier); }},
        {"purchase_order_line_form", std::nullopt, overPurchaseOrder("po-demo-07", openLineForm)},
        {"purchase_order_address", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) {
                               spawnDialog(PurchaseOrderAddressDialog::open(
                                   d, d->cubit(), d->repositories().open.stores, d->repositories().open.purchases));
                           })},
        {"purchase_order_email", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) {
                               spawnDialog(PurchaseOrderSendToEmailDialog::open(d, QStringLiteral("orders@example.com"),
                                                                                *d->cubit()->state().purchaseOrder.data,
                                                                                d->repositories().open.purchases));
                           })},
        {"purchase_order_send_to_supplier", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) {
                               // Both values are dereferenced without a check. That holds because
                               // loadedPurchaseOrder hands over the dialog only when the order and
                               // its supplier are loaded.
                               spawnDialog(SendToSupplierDialog::open(d, *d->cubit()->state().purchaseOrder.data,
                                                                      *d->cubit()->state().supplier.data));
                           })},
        {"purchase_order_supplier_price", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) {
                               spawnDialog(openUpdateSupplierProductPurchasePriceDialog(
                                   d, QStringLiteral("NOK"), 161964, 149900, *d->cubit()->state().supplier.data));
                           })},
        {"purchase_order_delivery_date", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) {
                               // Takes the date from the order's first line, so the order named
                               // above must have one.
                               spawnDialog(ChangeExpectedDeliveryDateDialog::open(
                                   d, d->cubit()->state().purchaseOrder.data->items.first().expectedDeliveryDate));
                           })},
        {"purchase_order_reserve_after", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) {
                               spawnDialog(ChangeReserveAfterDateDialog::open(
                                   d, d->cubit()->state().purchaseOrder.data->reserveAfter));
                           })},
        {"purchase_order_discount", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) { spawnDialog(DiscountDialog::open(d, d->cubit())); })},
        {"purchase_order_recalculate_freight", std::nullopt,
         overPurchaseOrder("po-demo-07",
                           [](PurchaseOrderDialog* d) { spawnDialog(RecalculateFreightDialog::open(d, d->cubit())); })},
        {"receipt_list", std::nullopt,
         overReceipts("po-demo-03",
                      [](PurchaseOrderDialog* d, QList<Receivement> receipts) {
                          spawnDialog(
                              PurchaseOrderReceivementListDialog::open(d, receipts, ReceivementModeENUM::confirm));
                      })},
        {"receipt_history", std::nullopt,
         overPurchaseOrder("po-demo-03",
                           [](PurchaseOrderDialog* d) {
                               const PurchaseOrder& order = *d->cubit()->state().purchaseOrder.data;
                               spawnDialog(PurchaseOrderReceivementHistoryDialog::open(
                                   d, order, order.items.first(),
                                   {d->repositories().open.receivements, d->repositories().receiving.warehouses}));
                           })},
        {"receipt_notify_customers", std::nullopt,
         overReceipts("po-demo-03",
                      [](PurchaseOrderDialog* d, QList<Receivement> receipts) {
                          // first() is allowed here because overReceipts does not call this with
                          // an empty list.
                          spawnDialog(PurchaseOrderReceivementNotifyCustomersDialog::open(
                              d, d->repositories().notify, *d->cubit()->state().purchaseOrder.data, receipts.first()));
                      })},
        {"receipt_email", std::nullopt,
         overReceipts("po-demo-03",
                      [](PurchaseOrderDialog* d, QList<Receivement> receipts) {
                          spawnDialog(SendReceivementToEmailDialog::open(
                              d, receipts.first(), QStringLiteral("store-demo-1"), QStringLiteral("orders@example.com"),
                              d->repositories().open.receivements));
                      })},
        {"internal_purchase_order_note", std::nullopt,
         [](QWidget* window) {
             spawnDialog(InternalPurchaseOrderOpenNoteDialog::open(window, QStringLiteral("Hentes fredag")));
         }},
        {"internal_purchase_order_receive_warehouse", std::nullopt,
         [](QWidget* window) {
             spawnDialog(InternalPurchaseOrderOpenSelectReceiveWarehouseDialog::open(
                 window, storgata(), &g_repositories->warehouseRepository()));
         }},
        {"internal_purchase_order_actions", std::nullopt,
         [](QWidget* window) {
             // The dialog is given twelve actions at once, so one opening shows the labels of them
             // all and no order has to be brought through its states to reach them. An action
             // missing from this list has its label left unchecked here.
             QList<InternalPurchaseOrderActionRow> rows;
             for (InternalPurchaseOrderOpenActionENUM action :
                  {InternalPurchaseOrderOpenActionENUM::saveAndClose,
                   InternalPurchaseOrderOpenActionENUM::readyForConfirmation,
                   InternalPurchaseOrderOpenActionENUM::confirmFromStore,
                   InternalPurchaseOrderOpenActionENUM::readyToSend,
                   InternalPurchaseOrderOpenActionENUM::confirmArrivalAtStore,
                   InternalPurchaseOrderOpenActionENUM::receiveItemsToWarehouse,
                   InternalPurchaseOrderOpenActionENUM::editNote, InternalPurchaseOrderOpenActionENUM::downloadPdf,
                   InternalPurchaseOrderOpenActionENUM::printPdf, InternalPurchaseOrderOpenActionENUM::printLabels,
                   InternalPurchaseOrderOpenActionENUM::cancel, InternalPurchaseOrderOpenActionENUM::delete_})
                 rows << InternalPurchaseOrderActionRow{action};
             spawnDialog(InternalPurchaseOrderOpenExitDialog::open(window, rows));
         }},
        {"internal_purchase_order_ready_for_confirmation", std::nullopt,
         [](QWidget* window) {
             // Starts as a copy of the first store and then gets its own uid and name, so the
             // dialog has a sender and a receiver that differ.
             Store bryggen = storgata();
             bryggen.storeUid = QStringLiteral("store-demo-2");
             bryggen.name = QStringLiteral("Bryggen");
             InternalPurchaseOrder order;
             order.internalPurchaseOrderUid = QStringLiteral("ipo-check");
             spawnDialog(
                 InternalPurchaseOrderOpenConfirmReadyForConfirmationDialog::open(window, storgata(), order, bryggen));
         }},
        {"internal_purchase_order_in_transit", std::nullopt,
         [](QWidget* window) {
             InternalPurchaseOrderItem line;
             line.product.productName = QStringLiteral("Sykkelhjelm Pro");
             line.product.productSku = QStringLiteral("HELM-100");
             line.quantityOrdered = 200;
             line.quantitySent = 200;
             Warehouse warehouse;
             warehouse.name = QStringLiteral("Storgata Lager");
             warehouse.warehouseUid = QStringLiteral("warehouse-demo-1");
             spawnDialog(InternalPurchaseOrderConfirmSetInTransitDialog::open(window, {{line, warehouse}}));
         }},
        {"pricelist_set_price", AppPageENUM::productsPricelists, onFirstTickedPrice("pricelistSetPriceSelected")},
        {"pricelist_set_from_date", AppPageENUM::productsPricelists,
         onFirstTickedPrice("pricelistSetFromDateSelected")},
        {"pricelist_add_product", AppPageENUM::productsPricelists,
         [](QWidget* window) {
             openOnListPage("pricelist-summer")(window);
             PricelistOpenDialog* dialog = nullptr;
             // The pricelist dialog is needed as the parent and for its cubit, so it is waited for
             // by type. If it never comes, nothing is opened over it.
             if (!test::pumpUntil([&] { return (dialog = window->findChild<PricelistOpenDialog*>()) != nullptr; },
                                  8000))
                 return;
             test::pumpEvents(600);
             Product product;
             product.productUid = QStringLiteral("product-demo-1");
             product.name = QStringLiteral("Sykkelhjelm Pro");
             product.sku = QStringLiteral("HELM-100");
             // Counted with the pricelist dialog already up, so the wait below ends only when the
             // product dialog has been laid over it.
             const int layers = int(DialogHost::of(window)->layers().size());
             spawnDialog(PricelistOpenAddProductDialog::open(dialog, dialog->cubit(), product));
             test::pumpUntil([&] { return int(DialogHost::of(window)->layers().size()) > layers; }, 8000);
         }},
    };
    return entries;
}

} // namespace

// One test a language, so that the end-to-end shards share the languages' minutes.
class BackofficeDialogTextsInLanguage : public BackofficeDialogTextsEndToEnd,
                                        public ::testing::WithParamInterface<const char*> {};

// For one language, goes through the entries in order: shows the page, opens the dialog, waits for
// its content, reads its texts and closes it again. Problems with a single dialog are gathered and
// the loop goes on, so one run names them all; only a failed sign-in, a wrong window size or a
// dialog that will not close ends the test at once.
TEST_P(BackofficeDialogTextsInLanguage, EveryDialogShowsItsTextsWhole)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    // Whether a text is clipped depends on the room it has, so the results mean something only at
    // this size.
    ASSERT_EQ(window->size(), QSize(1280, 720));
    AppPageCubit& pages = run.root().lookup<AppPageCubit>();
    // Points into the program run of this test and is set anew by the next one. It is valid only
    // while run lives, so the entries may be opened only inside this body.
    g_repositories = &run.root().repositories();
    QStringList faults;
    // Counts the dialogs whose texts were really read. Entries left by one of the continue
    // statements are not included.
    int checked = 0;
    // TALLYRA_DIALOG_TEXTS_ONLY=<part of a name> checks only those dialogs, while mending one.
    const QString only = qEnvironmentVariable("TALLYRA_DIALOG_TEXTS_ONLY");
    // The list holds the one language of this test, so the body runs once.
    for (const char* code : {GetParam()}) {
        // Set before any page or dialog is opened, so that they are built with this language's
        // texts.
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
        for (const DialogEntry& entry : backofficeDialogs()) {
            // A case-sensitive match on part of the name: "campaign" takes campaign_create and
            // campaigns_filter alike, and "purchase_order" also takes the internal_purchase_order
            // entries.
            if (!only.isEmpty() && !QLatin1String(entry.name).contains(only))
                continue;
            const QString where = QStringLiteral("%1/%2").arg(QLatin1String(code), QLatin1String(entry.name));
            if (entry.page) {
                // Another page first, so the page is built anew in this language.
                pages.onSetActivePage(AppPageENUM::productsProducts);
                test::pumpEvents(200);
                // Coming from the products page, this is a real change of page even when the entry
                // before used the same one. The longer pause after it gives the page time to read
                // its list and bind its shortcuts.
                pages.onSetActivePage(*entry.page);
                test::pumpEvents(1200);
                // An opener of its own goes first, then the uid, then Ctrl+N. So supplier_open
                // calls its function, pricelist_open opens "pricelist-summer" from the list, and
                // supplier_create gets the key press.
                if (entry.open) {
                    entry.open(window);
                } else if (!entry.uid) {
                    test::tap(Qt::Key_N, Qt::ControlModifier);
                } else {
                    BackOfficeListPage* list = nullptr;
                    for (BackOfficeListPage* shown : window->findChildren<BackOfficeListPage*>())
                        if (shown->isVisible())
                            list = shown;
                    if (!list) {
                        faults << where + QStringLiteral(": no list page");
                        continue;
                    }
                    list->onOpen(QString::fromLatin1(entry.uid));
                }
            } else {
                entry.open(window);
            }
            // Any layer counts as the entry's dialog. That is sound only because each round starts
            // with no layers open, which the assertion at the end of the loop ensures.
            const auto opened = [&] {
                return test::pumpUntil([&] { return DialogHost::of(window)->top() != nullptr; }, 8000);
            };
            bool open = opened();
            // A page still reading its list when Ctrl+N came may not have bound it yet (seen under
            // the sanitizers): nothing opened in the whole wait, so one more press cannot open two.
            if (!open && entry.page && !entry.open && !entry.uid) {
                test::tap(Qt::Key_N, Qt::ControlModifier);
                open = opened();
            }
            // No layer is up at this point, so the next entry can start without closing anything.
            if (!open) {
                faults << where + QStringLiteral(": no dialog opened");
                continue;
            }
            // The dialog's lists and choices arrive.
            (void)test::pumpUntil([] { return test::noOverlayUp(); }, 8000);
            // Texts that arrive late change widths, so the layout is given time to settle before
            // it is measured.
            test::pumpEvents(1500);
            if (entry.then) {
                (void)test::pumpUntil([] { return test::noOverlayUp(); }, 8000);
                // Sent only when no overlay is up, so that the key reaches the dialog: Ctrl+D, for
                // example, on the two detailed purchase order entries.
                test::tap(entry.then->key(), entry.then->keyboardModifiers());
                test::pumpEvents(300);
            }
            // Fetched again rather than kept from the wait above, since the dialog may have closed
            // or another opened over it during the pauses. Only the top layer is read, so a parent
            // dialog beneath is not checked in this round.
            DialogLayer* layer = DialogHost::of(window)->top();
            if (!layer) {
                faults << where + QStringLiteral(": the dialog closed before its texts were read");
                continue;
            }
            // stepLabelCut is passed as an additional check because a stepper's labels are
            // measured through its own labelRect and step states.
            for (const QString& fault : test::dialogTextFaults(layer, {stepLabelCut}))
                faults << where + QStringLiteral(": ") + fault;
            ++checked;
            // Pictures are kept for two of the languages only; the texts are checked in them all.
            if (QLatin1String(code) == QLatin1String("nb") || QLatin1String(code) == QLatin1String("de"))
                test::screenshot(
                    window, QStringLiteral("dialog_texts_%1_%2").arg(QLatin1String(code), QLatin1String(entry.name)));
            DialogHost::of(window)->closeAll();
            // Stops the whole test, unlike the faults above: a layer left open would be taken for
            // the next entry's dialog, and its texts would be reported under the wrong name.
            ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 5000))
                << where.toStdString();
            test::pumpEvents(100);
        }
    }
    // With a filter set, fewer dialogs are checked on purpose, so the count is compared only on a
    // full run. One language is run per test, so the two numbers are equal when no entry was
    // skipped.
    if (only.isEmpty()) {
        EXPECT_EQ(checked, backofficeDialogs().size());
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// Makes one test per code, with the code itself as the last part of the test's name. GoogleTest
// accepts only letters, digits and underscores there, and no duplicates, so a code with a dash
// would need another name.
INSTANTIATE_TEST_SUITE_P(Languages, BackofficeDialogTextsInLanguage,
                         ::testing::Values("nb", "da", "de", "en", "fi", "nn", "sv"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
