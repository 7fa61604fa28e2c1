// The intake dialog by keys against the stand-in, opened from a test page as the workspace's "New
// case" opens it: the type picker, the form's refusals one after another, Register, the new case
// opened over the page and the page told to read its list again once the case closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_views.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace {

class ServiceIntakeDialogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot is given the addresses of fixture members here, so TearDown has to set both
        // entries back to null before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        // The tests type and compare English labels, such as "Customer pays" and "Select 3 units",
        // so the language is fixed instead of following the machine.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        h.linkDemoDevice();
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        window.resize(1280, 720);
        auto* column = new QVBoxLayout(&window);
        page = new QWidget;
        // A plain QWidget has no focus policy of its own. With StrongFocus the page takes the
        // focus like a real one, and the first test can check that the focus returns to it.
        page->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(page);
        test::showActive(&window);
        GlobalBanner::init(&window);
        // Called when an intake opens, not here. The lambda holds this and sits in a process-wide
        // set, which is why TearDown clears it.
        openerSet<ServiceOrderIntakeOpeners>().environment = [this](QWidget*) {
            ServiceOrderIntakeInputs inputs{kari,
                                            repositories.serviceRepository(),
                                            repositories.customerRepository(),
                                            repositories.productRepository(),
                                            repositories.printerRepository(),
                                            repositories.storeRepository()};
            // A fixed zone keeps the intake's times independent of the machine that runs the test.
            inputs.zone = QTimeZone("Europe/Oslo");
            ServiceOrderIntakeEnvironment environment{inputs};
            // The customer search answers with Lars Eriksen of the demo.
            environment.customers.select = [](QWidget*) -> QCoro::Task<std::optional<Customer>> {
                // The choice finishes at once without showing a dialog, so choosing a customer
                // gives cust-demo-2 each time. The first test expects that uid on the registered
                // case.
                Customer lars;
                lars.customerUid = QStringLiteral("cust-demo-2");
                lars.firstname = QStringLiteral("Lars");
                lars.lastname = QStringLiteral("Eriksen");
                co_return lars;
            };
            environment.currencyCode = QStringLiteral("NOK");
            // The lambda's return type is deduced, so the optional is spelled out to give the
            // caller the type that can also say "no environment".
            return std::optional<ServiceOrderIntakeEnvironment>(environment);
        };
        // The case dialog is replaced by a recorder. It notes the uid and completes straight away,
        // so to the intake's flow the new case seems to open and close in one step, and no test
        // has to close it.
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog =
            [this](QWidget*, bool, QString uid) -> QCoro::Task<std::optional<ServiceOrderCaseClosed>> {
            openedCases.append(uid);
            co_return ServiceOrderCaseClosed{};
        };
    }
    void TearDown() override
    {
        // The dialogs close first, while the openers, the user and the notifier are still in
        // place, and settle lets work that was queued by the closing run. Clearing the openers
        // before this would pull them away from under a dialog that is still shown.
        DialogHost::of(&window)->closeAll();
        test::settle();
        openerSet<ServiceOrderIntakeOpeners>().environment = {};
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = {};
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Looked up afresh on each call and null while no intake is open, so it can be polled both for
    // the dialog's arrival and for its end.
    ServiceOrderIntakeDialog* dialog() const { return window.findChild<ServiceOrderIntakeDialog*>(); }
    QList<api::Json> casesTitled(const QString& title)
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
            if (QString::fromStdString(row.value("title", std::string())) == title)
                out.append(row);
        return out;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from h's api objects, so h must stay declared above it. The window is declared below
    // both and is therefore destroyed first, together with any widgets still using the
    // repositories.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
    QWidget window;
    // Owned by the window, which becomes its parent through the layout; this pointer is for reach,
    // not for deleting.
    QWidget* page = nullptr;
    // The uids passed to openCaseDialog, in the order of the calls. An empty list means that no
    // case was opened.
    QList<QString> openedCases;
};

} // namespace

// One run through the whole dialog, where each step relies on the state the one before left: type,
// refused customer, title, refused coverage, Register. The refusals come one at a time because
// only the missing field that is reached next is filled in between two Registers.
TEST_F(ServiceIntakeDialogEndToEnd, ByKeysThePickerTheRefusalsAndRegisterOpenTheNewCaseAndRefreshTheList)
{
    page->setFocus(Qt::OtherFocusReason);
    // Two optionals with two meanings: the outer one is filled when the opener has finished, the
    // inner one is what it returned. The shared pointer lets the coroutine write its answer even
    // if a failed ASSERT has already left the test function.
    auto result = std::make_shared<std::optional<std::optional<ListSearchPageLayoutModalResult>>>();
    // The lambda captures nothing and takes the page and the result as parameters. Parameters are
    // copied into the coroutine's frame, whereas captures would live in the temporary lambda,
    // which is gone once the coroutine has been suspended.
    spawn(
        [](QWidget* page, auto result) -> QCoro::Task<void> {
            auto opening = onOpenServiceOrderIntake(page);
            *result = co_await std::move(opening);
        }(page, result),
        QStringLiteral("intake e2e"));

    // The picker: the usable types of the demo, the first one focused; Right and Enter take the e-bike.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return dialog() && dialog()->typePicker() && !dialog()->typePicker()->tiles().isEmpty(); }, 15000));
    ServiceOrderIntakeTypePickerWidget* picker = dialog()->typePicker();
    for (GlobalWrapItem* tile : picker->tiles())
        EXPECT_FALSE(tile->objectName().endsWith("service-type-watch")) << "the deprecated watch type is not offered";
    // Arrow keys go to whichever widget has the focus, so the test waits for the first tile to
    // have it before it counts steps from there.
    ASSERT_TRUE(test::pumpUntil([&] { return picker->tiles().first()->hasFocus(); }));
    // The tile is searched by the end of its object name, so the order of the demo's types may
    // change. When the type is missing, the loop stops at the list's size and the ASSERT below
    // fails before at() is used with that index.
    int at = 0;
    while (at < picker->tiles().size() && !picker->tiles().at(at)->objectName().endsWith("service-type-ebike"))
        ++at;
    ASSERT_LT(at, picker->tiles().size());
    // The focus starts on tile 0 and each Right moves it one on: an e-bike at index 2 takes two
    // presses, at index 0 none.
    for (int i = 0; i < at; ++i)
        test::tap(Qt::Key_Right);
    ASSERT_TRUE(test::pumpUntil([&] { return picker->tiles().at(at)->hasFocus(); }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog()->formView() && dialog()->formView()->fixedFields(); }, 15000));
    ServiceOrderIntakeFormView* form = dialog()->formView();
    // Held as a shared pointer, so the state can still be read if the dialog that gave it is gone.
    std::shared_ptr<ServiceOrderIntakeCubit> cubit = dialog()->cubit();
    EXPECT_EQ(cubit->state().serviceType->serviceTypeUid, "service-type-ebike");
    ASSERT_TRUE(test::pumpUntil(
        [&] { return QApplication::focusWidget() && form->isAncestorOf(QApplication::focusWidget()); }));

    // Nothing entered yet; Enter on the refused customer chooses one.
    // From the description, Register: the customer is refused and focused.
    form->fixedFields()->descriptionField()->editor()->setFocus(Qt::TabFocusReason);
    // Ctrl+Enter is Register. It is pressed from the description so that the focus on the customer
    // field afterwards must come from the refusal and can't have been there before.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return form->fixedFields()->customerField()->isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_TRUE(cubit->state().isRefused(ServiceIntakeFieldENUM::customer));
    {
        // The focus comes back to the customer field 20 ms after the choice, on the app's clock.
        ScopedVirtualClock clock(QDateTime::currentDateTimeUtc());
        // A plain Enter on the focused customer field starts the choice, which the fixture's
        // select answers.
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().customer.has_value(); }, 10000));
        // The clock stands still until it is advanced, and the 20 ms count from the choice. It
        // therefore moves on after the customer is in the state; advanced earlier, the return of
        // the focus would not be due yet.
        clock->advance(20);
        test::settle();
        EXPECT_TRUE(form->fixedFields()->customerField()->isAncestorOf(QApplication::focusWidget()));
    }
    // The customer is set first and the details are complete later, so this is a wait of its own
    // before the form is registered again.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().customerDetails.isComplete(); }, 10000));

    // The title, then Register again: the coverage is refused and focused; its menu by keys.
    form->fixedFields()->titleField()->editor()->setFocus(Qt::TabFocusReason);
    test::typeText(QStringLiteral("Motor stops under load"));
    // Checked without pumping: the typed title is in the state as soon as the keys have been
    // handled.
    ASSERT_EQ(cubit->state().title, "Motor stops under load");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The coverage field is built again with its refusal: it is looked up afresh each time.
    const auto coverage = [&] { return form->fixedFields()->coverage()->coverageField(); };
    // The field may be missing for a moment while it is being rebuilt, and nothing may have the
    // focus, so both are tested for null first. The focus target is compared as well, since a
    // widget does not count as its own ancestor.
    ASSERT_TRUE(test::pumpUntil([&] {
        QWidget* f = QApplication::focusWidget();
        return f && coverage() && (coverage()->isAncestorOf(f) || f == coverage()->focusTarget());
    }));
    EXPECT_TRUE(cubit->state().isRefused(ServiceIntakeFieldENUM::coverage));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return coverage()->isMenuOpen(); }));
    // The menu is open before its search field has the focus. Typing earlier would send the
    // letters to another widget.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == coverage()->menu()->searchField(); }));
    test::typeText(QStringLiteral("Customer pays"));
    // Enter is pressed once the search has narrowed the rows to a single one, so there is no doubt
    // which row it takes.
    ASSERT_TRUE(test::pumpUntil([&] { return coverage()->menu()->visibleRows().size() == 1; }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().coverage.has_value(); }));
    EXPECT_EQ(cubit->state().coverage, ServiceOrderCoverageENUM::payable);

    // Register: one case in the stand-in, its two papers, the case opened, the list read again.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The outer optional is filled after the opener has run to its end, including the recorded
    // case dialog. The store and openedCases can be read from here on without further waits.
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }, 15000));
    const QList<api::Json> cases = casesTitled(QStringLiteral("Motor stops under load"));
    // Exactly one row: two would mean that the refused Registers, or one key press too many, had
    // also made a case.
    ASSERT_EQ(cases.size(), 1);
    EXPECT_EQ(cases.first().value("customerUid", std::string()), "cust-demo-2");
    EXPECT_EQ(cases.first().value("serviceTypeUid", std::string()), "service-type-ebike");
    const QString uid = QString::fromStdString(cases.first().value("serviceOrderUid", std::string()));
    EXPECT_EQ(openedCases, QList<QString>{uid}) << "the new case opens over the page";
    // An ASSERT, because the next line reads through the inner optional.
    ASSERT_TRUE(result->value().has_value());
    EXPECT_TRUE(result->value()->changed) << "the list reads again after the case closed";
    // The prints table may hold papers of other cases, so the rows are counted by this case's uid,
    // each adding 1 or 0.
    int papers = 0;
    for (const auto& [printUid, row] : h.standin().store().table(QStringLiteral("serviceOrderPrints")).rows())
        papers += QString::fromStdString(row.value("serviceOrderUid", std::string())) == uid ? 1 : 0;
    EXPECT_EQ(papers, 2) << "slip and label";
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(test::pumpUntil([&] { return page->hasFocus(); })) << "the page has its focus back";
}

// Leaving from the type picker has to finish the opener with its outer optional filled and the
// inner one empty, which is how the page can tell "closed" from "registered".
TEST_F(ServiceIntakeDialogEndToEnd, ClosingWithoutRegisteringCompletesWithNothing)
{
    auto result = std::make_shared<std::optional<std::optional<ListSearchPageLayoutModalResult>>>();
    spawn(
        [](QWidget* page, auto result) -> QCoro::Task<void> {
            auto opening = onOpenServiceOrderIntake(page);
            *result = co_await std::move(opening);
        }(page, result),
        QStringLiteral("intake e2e"));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return dialog() && dialog()->typePicker() && !dialog()->typePicker()->tiles().isEmpty(); }, 15000));
    ASSERT_TRUE(test::pumpUntil([&] { return dialog()->typePicker()->tiles().first()->hasFocus(); }));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
    EXPECT_FALSE(result->value().has_value()) << "nothing registered: no refresh";
    EXPECT_TRUE(openedCases.isEmpty());
}

// The path of a scanned serial: the form's box passes the text to the lookup dialog, the lookup
// finds one line, and taking it puts both the purchase and its customer into the intake's state.
TEST_F(ServiceIntakeDialogEndToEnd, AScannedSerialsPurchaseIsTakenByEnterWithItsCustomer)
{
    // The opener's answer is not kept here. The test ends with the form still open, and closeAll
    // in TearDown ends it.
    spawn(onOpenServiceOrderIntake(page), QStringLiteral("intake e2e"));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return dialog() && dialog()->typePicker() && !dialog()->typePicker()->tiles().isEmpty(); }, 15000));
    ServiceOrderIntakeTypePickerWidget* picker = dialog()->typePicker();
    ASSERT_TRUE(test::pumpUntil([&] { return picker->tiles().first()->hasFocus(); }));
    // Enter takes whichever type is listed first; nothing below depends on which one it is, as
    // long as its form has the scan box.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog()->formView() && dialog()->formView()->fixedFields(); }, 15000));
    std::shared_ptr<ServiceOrderIntakeCubit> cubit = dialog()->cubit();
    ServiceOrderIntakeSaleWidget* band = nullptr;
    // The pointer is assigned inside the condition, so once the wait succeeds, band is set and its
    // scan box exists.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (band = dialog()->formView()->findChild<ServiceOrderIntakeSaleWidget*>()) && band->scanBox(); }));
    // The lookup's box has the focus after the first frame: the scanner types into it.
    ASSERT_TRUE(test::pumpUntil([&] { return band->scanBox()->lineEdit()->hasFocus(); }));
    test::typeText(QStringLiteral("GE540-7702"));
    test::tap(Qt::Key_Return);

    // The lookup searches the scanned text; one line found, Enter in its box takes it.
    ServiceOrderIntakeSaleLookupDialog* lookup = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (lookup = window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }, 10000));
    // Two cubits are in play from here: this one belongs to the lookup's search, while the
    // variable cubit is the intake's. If the search does not complete, the lookup's failure text
    // is printed with the timeout.
    ASSERT_TRUE(test::pumpUntil([&] { return lookup->cubit()->state().search.isComplete(); }, 10000))
        << lookup->cubit()->state().failure().value_or("").toStdString();
    EXPECT_EQ(cubit->state().askedSaleText, "GE540-7702");
    test::settleLayouts();
    ASSERT_EQ(lookup->results()->sales().size(), 1);
    // One purchase with one line drawn. The Enter below takes a line straight from the search box
    // because it is the sole candidate.
    ASSERT_EQ(lookup->cubit()->state().drawnLines().size(), 1);
    ASSERT_TRUE(test::pumpUntil([&] { return lookup->searchBox()->lineEdit()->hasFocus(); }));
    test::tap(Qt::Key_Return);
    // Searched again in the window instead of asking lookup, which may point to a deleted dialog
    // by now.
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<ServiceOrderIntakeSaleLookupDialog*>() == nullptr; }, 10000));
    // The purchase is attached before its customer has been resolved. Waiting for the first alone
    // could read the customer too early.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return cubit->state().attachedSale.has_value() && !cubit->state().isResolvingSaleCustomer; }, 10000));
    EXPECT_EQ(cubit->state().attachedSale->serialnumber, "GE540-7702");
    EXPECT_EQ(cubit->state().attachedSale->orderUid, "sold-order-80003");
    ASSERT_TRUE(cubit->state().customer);
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-8") << "the purchase's customer, Jonas Moe";
    test::settleLayouts();
    test::screenshot(&window, QStringLiteral("service-intake-e2e-scanned-purchase"));
}

// The batch path: several units of one purchase registered in one go. It differs from a single
// case in its end, since the dialog stays open with a result view and no case is opened.
TEST_F(ServiceIntakeDialogEndToEnd, ThreeUnitsTickedOffOnePurchaseEndInTheResultAndANewServiceKeepsTheCustomer)
{
    // Every type of the demo takes up to three like units at once.
    for (auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceTypes")).rows())
        h.standin().store().table(QStringLiteral("serviceTypes")).find(uid)->operator[]("maxIntakeUnits") = 3;
    spawn(onOpenServiceOrderIntake(page), QStringLiteral("intake e2e"));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return dialog() && dialog()->typePicker() && !dialog()->typePicker()->tiles().isEmpty(); }, 15000));
    ServiceOrderIntakeTypePickerWidget* picker = dialog()->typePicker();
    ASSERT_TRUE(test::pumpUntil([&] { return picker->tiles().first()->hasFocus(); }));
    // The phone type asks for a serial per unit.
    int at = 0;
    while (at < picker->tiles().size() && !picker->tiles().at(at)->objectName().endsWith("service-type-phone"))
        ++at;
    ASSERT_LT(at, picker->tiles().size());
    QTest::mouseClick(picker->tiles().at(at), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog()->formView() && dialog()->formView()->fixedFields(); }, 15000));
    std::shared_ptr<ServiceOrderIntakeCubit> cubit = dialog()->cubit();
    ASSERT_EQ(cubit->state().batchLimit(), 3);
    ServiceOrderIntakeSaleWidget* band = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (band = dialog()->formView()->findChild<ServiceOrderIntakeSaleWidget*>()) && band->scanBox(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return band->scanBox()->lineEdit()->hasFocus(); }));
    // The purchase's number instead of a serial, so the search brings all its lines and not just
    // one.
    test::typeText(QStringLiteral("80003"));
    test::tap(Qt::Key_Return);

    // The purchase's three GPS units ticked by keys, then "Select 3 units".
    ServiceOrderIntakeSaleLookupDialog* lookup = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (lookup = window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }, 10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return lookup->cubit()->state().search.isComplete() && lookup->cubit()->state().drawnLines().size() == 3;
        },
        10000));
    test::settleLayouts();
    // The box takes the focus once the answer is in; from there Down goes to the first line.
    if (!test::pumpUntil([&] { return lookup->searchBox()->lineEdit()->hasFocus(); }, 2000))
        lookup->searchBox()->lineEdit()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Down);
    // No wait here: the key itself moves the focus from the box to the first line.
    ASSERT_TRUE(lookup->firstRowFocus()->hasFocus());
    // Enter ticks the focused line and Down goes to the next. Down is sent after the first and
    // second tick but not after the third, so the run is Enter, Down, Enter, Down, Enter. The
    // layouts settle after each tick, before the focus moves on.
    for (int i = 0; i < 3; ++i) {
        test::tap(Qt::Key_Return);
        test::settleLayouts();
        if (i < 2)
            test::tap(Qt::Key_Down);
    }
    ASSERT_EQ(lookup->cubit()->state().tickedLineUids.size(), 3);
    EXPECT_EQ(lookup->useUnits()->button()->text(), "Select 3 units");
    // The dialog may be hidden first and deleted later. The QPointer becomes null on deletion, so
    // the wait below accepts either without touching a deleted widget.
    QPointer<ServiceOrderIntakeSaleLookupDialog> shown(lookup);
    QTest::mouseClick(lookup->useUnits()->button(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !shown || !shown->isVisible(); }, 10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return cubit->state().customer.has_value() && !cubit->state().isResolvingSaleCustomer; }, 10000));
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-8");
    ASSERT_EQ(cubit->state().activeUnits().size(), 3);

    // The form's own answers, then Register by keys.
    ServiceOrderIntakeFormView* form = dialog()->formView();
    form->fixedFields()->titleField()->editor()->setFocus(Qt::TabFocusReason);
    test::typeText(QStringLiteral("Screen stays dark"));
    // The coverage goes straight into the cubit; its menu by keys is the first test's subject.
    cubit->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    // Each required field with options gets its first option, whatever the demo's form asks for.
    // Required fields without options are answered by uid below.
    for (const ServiceFormPlacement& p : cubit->state().intakeForm.data->form.placements)
        if (p.required && !p.selectOptions.isEmpty())
            cubit->onAnswerChanged(p.serviceFormFieldUid, ServiceIntakeAnswer{p.selectOptions.first(), {}});
    cubit->onAnswerChanged("service-field-ticket", {"1234567890", {}});
    // The units' IMEIs: the purchase's serials are the GPS units' own numbers.
    cubit->onAnswerChanged("service-field-phone-imei", {"356938035643809", {}});
    // Units are counted from 1. The first unit's number was given as the form's own answer above,
    // so 2 and 3 are the ones left, each with a number of its own.
    cubit->onUnitValueChanged(2, "service-field-phone-imei", QStringLiteral("356938035643908"));
    cubit->onUnitValueChanged(3, "service-field-phone-imei", QStringLiteral("356938035643700"));
    const QString accounts = QStringLiteral("service-field-phone-accounts");
    // first() needs a list that is not empty, so a form without an account entry skips this
    // answer.
    if (!cubit->state().accountsOf(accounts).isEmpty())
        cubit->onAccountChanged(
            accounts,
            cubit->state().accountsOf(accounts).first().copyWith({.label = QStringLiteral("Garmin Connect"),
                                                                  .username = QStringLiteral("jonas@epost.example"),
                                                                  .password = QStringLiteral("Moe-Garmin-7702")}));
    test::settleLayouts();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // A batch ends in the result view inside the same dialog. If a field was refused instead, the
    // message names the answers that have a problem.
    ASSERT_TRUE(test::pumpUntil([&] { return dialog() && dialog()->resultView(); }, 20000))
        << "refused: " << cubit->state().fieldProblems.size() << " fields, answers "
        << QStringList(cubit->state().answerProblems.keys()).join(",").toStdString();
    // Each row adds 1 when both the purchase and the title match, so other cases of the same
    // purchase in the demo data do not count.
    int made = 0;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
        made += row.value("orderUid", std::string()) == "sold-order-80003"
            && row.value("title", std::string()) == "Screen stays dark";
    EXPECT_EQ(made, 3) << "one case per unit, each on its line of the purchase";
    ASSERT_EQ(cubit->state().batch.receipt.size(), 3);
    test::settleLayouts();
    test::screenshot(&window, QStringLiteral("service-intake-e2e-three-units-result"));

    // "New service for same customer": the form again, Jonas kept, no unit of the purchase left.
    ServiceOrderIntakeResultView* result = dialog()->resultView();
    // An ASSERT, because the button is used in the lines that follow.
    ASSERT_NE(result->newForCustomerButton(), nullptr);
    EXPECT_TRUE(result->isVisible());
    EXPECT_TRUE(result->newForCustomerButton()->isVisible());
    QTest::mouseClick(result->newForCustomerButton(), Qt::LeftButton);
    // The form view is asked for anew here and must be visible, because the result view took its
    // place in the meantime.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !cubit->state().hasBatchResult() && dialog()->formView() && dialog()->formView()->isVisible(); },
        10000));
    ASSERT_TRUE(cubit->state().customer);
    EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-8");
    EXPECT_FALSE(cubit->state().hasBatchResult());
    EXPECT_TRUE(openedCases.isEmpty()) << "a batch opens no case";
}
