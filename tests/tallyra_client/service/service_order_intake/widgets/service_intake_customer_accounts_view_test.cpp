/*
 * Runs the intake's customer field, e-mail tick, accounts section and layout helpers in a real
 * window. The widgets that need intake data share a cubit whose repositories talk to a recording
 * client, so a test can either publish a prepared state or script a response and let the cubit
 * read it. Control passes from a key or click to the widget, on to the cubit and back as a new
 * state, and the tests look at both ends. Focus is checked as closely as content: after choosing,
 * adding and removing, across a locked section, and by arrow keys between the parts of the form.
 * Events have to be pumped or layouts settled before results that arrive later are read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "l10n/l10n.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/service_order_intake_traversal_policy.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "service/service_order_intake/widgets/service_order_intake_account_row.h"
#include "service/service_order_intake/widgets/service_order_intake_accounts.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_customer_field.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/shortcut_hint.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace intake_views_tests {

// Lets a test publish a state of its own making. The whole state is replaced, so the tests copy
// the current one, change what they need and set it.
class ViewsCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

// The texts left out become empty, which the contact line presents as having no e-mail, no mobile
// and no language to show.
Customer viewsCustomer(const char* uid, const char* name, const char* email, const char* mobile = "",
                       const char* language = "")
{
    Customer c;
    c.customerUid = QString::fromLatin1(uid);
    c.displayName = QString::fromUtf8(name);
    c.email = QString::fromLatin1(email);
    c.mobile = QString::fromLatin1(mobile);
    c.preferredLanguage = QString::fromLatin1(language);
    return c;
}

ServiceFormPlacement viewsAccountsQuestion()
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QStringLiteral("q-accounts");
    p.fieldType = ServiceFormFieldTypeENUM::accounts;
    // Being required is what brings out the refusal once the last account has been removed.
    p.required = true;
    p.label = QStringLiteral("Device accounts");
    return p;
}

// Gives each test a cubit with a form of one accounts question, a batch of one row and an empty
// window. No customer is chosen at the start.
class ServiceIntakeCustomerAndAccountsViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto api = test::coreApiOver(client);
        TallyraUser user;
        // The tenant becomes part of the request path, so a scripted customer read has to name
        // tenant-1 as well.
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        cubit = std::make_shared<ViewsCubit>(ServiceOrderIntakeInputs{user, ServiceRepository(api),
                                                                      CustomerRepository(api), ProductRepository(api),
                                                                      PrinterRepository(api), StoreRepository(api)});
        ServiceOrderIntakeState s;
        ServiceFormResolved form;
        form.form.placements = {viewsAccountsQuestion()};
        s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
        s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        // Published before a test creates its widgets, so they find a complete form when they are
        // built.
        cubit->set(s);
        column = new QVBoxLayout(&window);
    }

    // Places the customer and the finished details straight into the state, skipping the choice
    // and the read, so no response has to be scripted. The rest of the state, answers included, is
    // kept.
    void chooseReadCustomer(const Customer& customer)
    {
        ServiceOrderIntakeState s = cubit->state();
        s.customer = customer;
        s.customerDetails = AsyncData<Customer>::complete(customer);
        cubit->set(s);
    }

    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<ViewsCubit> cubit;
    // Declared after the cubit and therefore destroyed before it, together with the widgets placed
    // in it.
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST_F(ServiceIntakeCustomerAndAccountsViews, TheCustomerFieldChoosesByEnterAndShowsTheContactLine)
{
    // Made before the field, so that the delay before the focus returns is passed by advancing the
    // clock and not by waiting.
    ScopedVirtualClock clock;
    const Customer ingrid = viewsCustomer("cust-x", "Ingrid Solberg", "", "", "");
    int selects = 0;
    ServiceOrderIntakeCustomerOpeners openers;
    // Takes the place of the customer picker. Its body does not suspend, so the choice is there as
    // soon as the opener has been called.
    openers.select = [&](QWidget*) -> QCoro::Task<std::optional<Customer>> {
        ++selects;
        co_return ingrid;
    };
    std::optional<Customer> editedWith;
    openers.edit = [&](QWidget*, Customer c) -> QCoro::Task<std::optional<Customer>> {
        // Kept before the changes below, as proof that the edit button handed a customer to the
        // opener.
        editedWith = c;
        c.email = QStringLiteral("ingrid@example.no");
        c.preferredLanguage = QStringLiteral("nb");
        co_return c;
    };
    window.resize(600, 210);
    auto* field = new ServiceOrderIntakeCustomerFieldWidget(cubit, openers);
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    // Stands to the right of the field so that the Right key has somewhere to go at the end of the
    // test.
    auto* neighbour = new GlobalButton(GlobalButtonKind::outline, "Find the sale", [] {});
    row->addWidget(neighbour, 0, Qt::AlignTop);
    column->addLayout(row);
    auto* after = new QLineEdit;
    column->addWidget(after);
    column->addStretch();
    test::showActive(&window);
    field->focusTarget()->setFocus(Qt::TabFocusReason);
    test::settle();
    EXPECT_EQ(field->field()->options().label, "Customer *");
    EXPECT_EQ(field->field()->text(), "");
    const auto* hint = field->field()->findChild<GlobalShortcutHintTextWidget*>();
    ASSERT_NE(hint, nullptr) << "the Enter hint while focused";
    EXPECT_EQ(hint->descriptionText().trimmed(), "To choose");
    test::screenshot(&window, QStringLiteral("service_intake_customer_field_empty"));

    ServiceOrderIntakeState refused = cubit->state();
    // The refusal is put into the state directly, without running the checks, since only its
    // display and its withdrawal matter here.
    refused.fieldProblems = {ServiceIntakeFieldENUM::customer};
    cubit->set(refused);
    test::settle();
    const QLabel* error = nullptr;
    for (const QLabel* l : field->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == "Choose the customer this service order is for.")
            error = l;
    EXPECT_NE(error, nullptr);
    test::screenshot(&window, QStringLiteral("service_intake_customer_field_refused"));

    // Enter chooses; the customer's read is answered by the stand-in of the repository.
    api::Json read = test::loadWireFixture("service_intake", "intake_reads.json").at("customerX");
    // The fixture's contact details are blanked so that the finished read leads to the line saying
    // there is no e-mail and no mobile.
    read["email"] = "";
    read["mobile"] = "";
    read["preferredLanguage"] = "";
    // Scripted before Enter is pressed, because choosing the customer is what starts this read.
    client->script("GET", "/tenants/tenant-1/customers/cust-x", 200, QByteArray::fromStdString(read.dump()));
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(field->field()->text(), "Ingrid Solberg");
    EXPECT_FALSE(cubit->state().isRefused(ServiceIntakeFieldENUM::customer)) << "choosing withdraws the refusal";
    // The focus is given back on a timer, so it is looked at only after the virtual clock has
    // moved past the delay.
    clock->advance(20);
    test::settle();
    EXPECT_EQ(QApplication::focusWidget(), field->focusTarget()) << "the focus is back 20 ms later";
    EXPECT_EQ(hint = field->field()->findChild<GlobalShortcutHintTextWidget*>(), hint);
    if (const auto* now = field->field()->findChild<GlobalShortcutHintTextWidget*>()) {
        EXPECT_EQ(now->descriptionText().trimmed(), "To change");
    }

    // The details arrive after the choice, and the contact line tested next depends on them.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().customerDetails.isComplete(); }));
    test::settle();
    ASSERT_TRUE(field->contactLine()->isVisible());
    EXPECT_EQ(field->contactLine()->summaryText(), "No e-mail · No mobile");
    QTest::mouseClick(field->contactLine()->editButton(), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(editedWith.has_value());
    // The address and language exist only in the customer returned by the edit opener, so the line
    // shows that the result reached the state. The mobile was left empty and still says so.
    EXPECT_EQ(field->contactLine()->summaryText(),
              "ingrid@example.no · No mobile · " + languageCodeToDisplayable("nb"));

    ServiceOrderIntakeState several = cubit->state();
    // The number in the state is the one that appears in the notice.
    several.externalCustomerSeveral = 3;
    cubit->set(several);
    test::settle();
    ASSERT_NE(field->severalNotice(), nullptr);
    EXPECT_EQ(field->severalNotice()->textLabel()->text(),
              "3 customers have this phone number or email. Choose the right one.");
    test::settleLayouts();
    test::screenshot(&window, QStringLiteral("service_intake_customer_field_chosen"));

    ServiceOrderIntakeState unnamed = cubit->state();
    // An empty name must not leave the field looking as if nobody had been chosen, so a fixed text
    // is shown instead.
    unnamed.customer = viewsCustomer("cust-z", "", "");
    cubit->set(unnamed);
    EXPECT_EQ(field->field()->text(), "Customer with no name on record");

    field->focusTarget()->setFocus();
    test::tap(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), neighbour) << "Right goes to the control beside the field";
}

TEST_F(ServiceIntakeCustomerAndAccountsViews, TheEmailTickOffersOnlyAReadAddress)
{
    ServiceFormPlacement email;
    email.serviceFormFieldUid = QStringLiteral("q-email");
    email.fieldType = ServiceFormFieldTypeENUM::text;
    email.validation = QStringLiteral("email");
    window.resize(420, 120);
    auto* tick = new ServiceOrderIntakeEmailTickWidget(cubit, email.serviceFormFieldUid);
    column->addWidget(tick);
    column->addStretch();
    test::showActive(&window);
    // Fetched anew at each use, so the checks look at the tick the widget holds after the latest
    // state.
    const auto box = [&] { return tick->tick()->tick(); };
    // Both the tick and the box inside it must be enabled, as the box is what takes the click.
    const auto usable = [&] { return box()->isEnabled() && box()->box()->isEnabled(); };
    EXPECT_FALSE(usable()) << "no customer";

    ServiceOrderIntakeState loading = cubit->state();
    // The chosen customer already has an address, yet the tick stays unusable until the details
    // are complete. An unfinished read is also no reason to show the explaining icon.
    loading.customer = viewsCustomer("cust-x", "Ingrid", "ingrid@example.no");
    loading.customerDetails = AsyncData<Customer>::inProgress();
    cubit->set(loading);
    EXPECT_FALSE(usable()) << "details not read yet";
    EXPECT_EQ(tick->tick()->infoIcon(), nullptr);

    // Now the read is finished and there is no address, which is the case the icon explains.
    chooseReadCustomer(viewsCustomer("cust-y", "Lars", ""));
    EXPECT_FALSE(usable());
    EXPECT_NE(tick->tick()->infoIcon(), nullptr) << "the icon says why";

    chooseReadCustomer(viewsCustomer("cust-x", "Ingrid", "ingrid@example.no"));
    test::settle();
    ASSERT_TRUE(usable());
    QTest::mouseClick(box()->box(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().answerOf("q-email").value, "ingrid@example.no");
    EXPECT_TRUE(box()->value());
    // The tick follows a comparison of the answer with the customer's address and does not
    // remember the click: without the final o the two differ, and with it they match again.
    cubit->onAnswerChanged("q-email", {"ingrid@example.n", {}});
    EXPECT_FALSE(box()->value()) << "one character off unticks it";
    cubit->onAnswerChanged("q-email", {"ingrid@example.no", {}});
    EXPECT_TRUE(box()->value()) << "typed by hand, ticked again";
}

TEST_F(ServiceIntakeCustomerAndAccountsViews, AccountsAddAndRemoveMoveTheFocusAndKeepTheirEditors)
{
    window.resize(620, 560);
    chooseReadCustomer(viewsCustomer("cust-x", "Ingrid", "ingrid@example.no"));
    auto* accounts = new ServiceOrderIntakeAccountsWidget(cubit, viewsAccountsQuestion());
    column->addWidget(accounts);
    column->addStretch();
    test::showActive(&window);
    // The state has no accounts yet, but the section opens with one row ready to be filled in.
    ASSERT_EQ(accounts->rows().size(), 1) << "the opening row";
    ServiceOrderIntakeAccountRowWidget* opening = accounts->rows().at(0);

    QTest::mouseClick(accounts->addButton(), Qt::LeftButton);
    // Adding moves the focus to the new row's name, so events are pumped before the focus is
    // examined.
    test::pumpEvents(10);
    ASSERT_EQ(accounts->rows().size(), 2);
    // The same object, not an equal one: a row built anew would lose the caret and focus of its
    // editors.
    EXPECT_EQ(accounts->rows().at(0), opening) << "the row above keeps its editors";
    ServiceOrderIntakeAccountRowWidget* added = accounts->rows().at(1);
    EXPECT_EQ(QApplication::focusWidget(), added->nameField()->editor());
    // The key is found from a widget inside the row, here the password field. The arrow-key policy
    // relies on this to tell which account a widget belongs to.
    EXPECT_EQ(ServiceOrderIntakeAccountsWidget::accountKeyOf(added->passwordField()), added->account().key);
    test::typeText("Google");
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").at(1).label, "Google");
    added->passwordField()->field()->editor()->setFocus();
    test::typeText(" pw ");
    EXPECT_EQ(cubit->state().accountsOf("q-accounts").at(1).password, " pw ") << "never trimmed";

    opening->nameField()->editor()->setFocus();
    test::typeText("Apple");
    // The checks are worked out first and published as a separate step; publishing is what puts
    // the refusals into the state for the rows to show.
    cubit->publishChecks(cubit->checks(true));
    test::settle();
    EXPECT_EQ(cubit->state().accountProblems.value(opening->account().key), (ServiceIntakeAccountRefusal{false, true}))
        << "a name without a password";
    // This account has both a name and a password, so it gets no entry at all, not one with two
    // false flags.
    EXPECT_FALSE(cubit->state().accountProblems.contains(added->account().key));
    test::settleLayouts();
    test::screenshot(&window, QStringLiteral("service_intake_accounts_wide_refused"));
    window.resize(400, 760);
    test::settleLayouts();
    test::screenshot(&window, QStringLiteral("service_intake_accounts_narrow_refused"));

    // Removing the first row focuses the remove button now in its place; the last one Add account.
    QTest::mouseClick(opening->removeButton(), Qt::LeftButton);
    test::pumpEvents(10);
    ASSERT_EQ(accounts->rows().size(), 1);
    EXPECT_EQ(accounts->rows().at(0), added);
    EXPECT_EQ(QApplication::focusWidget(), added->removeButton());
    EXPECT_TRUE(cubit->state().accountProblems.isEmpty()) << "the removed account's refusal goes with it";
    // Return works on whatever has the focus, so this press removes the second account only
    // because the focus landed on its remove button.
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    // The opening row does not come back after a removal, so the section can be truly empty.
    EXPECT_TRUE(accounts->rows().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), accounts->addButton());

    // With no accounts left there is no row to carry a refusal, so the required question shows it
    // on a line of its own.
    cubit->publishChecks(cubit->checks(true));
    test::settle();
    ASSERT_NE(accounts->problemLine(), nullptr);
    EXPECT_EQ(accounts->problemLine()->textLabel()->text(), "This question has to be answered.");
    // The focus is still on Add account from the removal, so Return adds a row.
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    EXPECT_EQ(accounts->rows().size(), 1);
    EXPECT_EQ(accounts->problemLine(), nullptr) << "adding withdraws the question's refusal";
}

TEST_F(ServiceIntakeCustomerAndAccountsViews, TwoAcrossNeedsRoomForEveryLabel)
{
    // Lays the labels out at an exact width and returns the item numbers by row. The widget is on
    // the stack and gone afterwards, so the rows are returned as a copy.
    const auto rowsAt = [&](QList<QString> labels, int width) {
        ServiceOrderIntakeTwoAcrossWidget two(
            labels, [&](int i) { return new GlobalCheckboxWidget({.label = labels.at(i)}); }, {}, 0);
        two.resize(width, 200);
        two.show();
        test::settleLayouts();
        return two.rows();
    };
    const QList<QString> shortLabels{"Charger", "Case", "Cable"};
    EXPECT_EQ(rowsAt(shortLabels, 407), (QList<QList<int>>{{0}, {1}, {2}}));
    // One pixel decides: at 407 the three labels are stacked, at 408 they pair up. With an odd
    // count the last row is filled with -1, meaning no item, so readers of the rows must skip it.
    EXPECT_EQ(rowsAt(shortLabels, 408), (QList<QList<int>>{{0, 1}, {2, -1}}));
    const QString wordy = "The customer has signed that the unit may be reset to factory settings if it is needed";
    // One long label puts the whole group in a single column, not just its own row, so the boxes
    // stay aligned.
    EXPECT_EQ(rowsAt({"Charger", wordy, "Cable"}, 408), (QList<QList<int>>{{0}, {1}, {2}}));
    EXPECT_FALSE(ServiceOrderIntakeTwoAcrossWidget::fitsTwoAcross(shortLabels, 407, 0));

    window.resize(408, 160);
    // Without side margins the widget gets the full 408 pixels of the window; the layout's default
    // margins would push it under the limit and stack the boxes.
    column->setContentsMargins(0, 8, 0, 8);
    column->addWidget(new ServiceOrderIntakeTwoAcrossWidget(
        shortLabels, [&](int i) { return new GlobalCheckboxWidget({.label = shortLabels.at(i)}); },
        [](int i) -> QWidget* { return i == 1 ? new QLabel("Under the case") : nullptr; }));
    column->addStretch();
    test::showActive(&window);
    test::settleLayouts();
    test::screenshot(&window, QStringLiteral("service_intake_two_across_408"));
}

TEST_F(ServiceIntakeCustomerAndAccountsViews, ALabelLeavesTheBorderWhenItDoesNotFit)
{
    // Starts as a text that is neither the label nor empty, so both expectations below show that
    // the callback has run.
    QString shown = "unset";
    auto* control = new GlobalTextFieldWidget(GlobalTextFieldOptions{});
    // The callback tells the control which label to draw in its border. An empty text means that
    // the label is shown above instead, so it appears in one place at a time.
    auto* bordered =
        new ServiceOrderIntakeBorderLabelWidget("Serial number of the unit", ServiceOrderIntakeCompact::suffixWidth(0),
                                                control, [&](const QString& label) { shown = label; });
    column->addWidget(bordered);
    column->addStretch();
    window.resize(400, 160);
    test::showActive(&window);
    test::settleLayouts();
    EXPECT_TRUE(bordered->isLabelInBorder());
    EXPECT_EQ(shown, "Serial number of the unit");
    // The label no longer fits in 120 pixels. The same widget is then widened again, because the
    // decision has to be taken anew at each size and not only once.
    window.resize(120, 160);
    test::settleLayouts();
    EXPECT_FALSE(bordered->isLabelInBorder());
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(bordered->labelAbove()->isVisible());
    window.resize(400, 160);
    test::settleLayouts();
    EXPECT_TRUE(bordered->isLabelInBorder()) << "widening brings it back";
    EXPECT_GE(ServiceOrderIntakeCompact::suffixWidth(60), 60);
    // Not even a single letter fits a width that is not a number, so a width that could not be
    // worked out leads to the roomier arrangement.
    EXPECT_FALSE(ServiceOrderIntakeCompact::textFitsOnOneLine("x", QApplication::font(), std::nan("")));
}

TEST_F(ServiceIntakeCustomerAndAccountsViews, ALockedSectionIsHalfSeenAndTakesNoPointerOrFocus)
{
    window.resize(420, 300);
    auto* inner = new QWidget;
    auto* innerColumn = new QVBoxLayout(inner);
    auto* title = new GlobalTextFieldWidget({.initialText = "Cracked screen", .label = "Title"});
    int presses = 0;
    auto* button = new GlobalButton(GlobalButtonKind::secondary, "Add job type", [&] { ++presses; });
    innerColumn->addWidget(title);
    innerColumn->addWidget(button);
    // Starts locked and is unlocked later through the same wrapper, so the title and button inside
    // are the same objects throughout.
    auto* locked = new ServiceOrderIntakeLockedWidget(inner, true);
    column->addWidget(new ServiceOrderIntakeCautionLineWidget(
        "A service order in this batch has been registered, so what the units share can no longer be changed.",
        cautionAmber(), ViewGlyph::info));
    column->addWidget(locked);
    auto* outside = new QLineEdit;
    // Placed right after the locked section, so that Shift+Tab from here would enter it if it took
    // the focus.
    column->addWidget(outside);
    test::showActive(&window);
    outside->setFocus();
    test::settle();
    const auto clickThroughTheWindow = [&] {
        // The click goes to the window at the button's position, so Qt decides which widget
        // receives it. A click sent to the button itself would bypass that decision and could not
        // show that the lock keeps the pointer out.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
        test::settle();
    };
    clickThroughTheWindow();
    EXPECT_EQ(presses, 0) << "no pointer while locked";
    test::tap(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_FALSE(inner->isAncestorOf(QApplication::focusWidget())) << "no focus while locked";
    test::screenshot(&window, QStringLiteral("service_intake_locked_section"));

    locked->setLocked(false);
    test::settle();
    clickThroughTheWindow();
    // Exactly one press: the click made while locked was dropped, not saved up for later.
    EXPECT_EQ(presses, 1);
    title->editor()->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), title->editor());
}

TEST_F(ServiceIntakeCustomerAndAccountsViews, ArrowsKeepTheBoxesOfOneAccountTogether)
{
    chooseReadCustomer(viewsCustomer("cust-x", "Ingrid", "ingrid@example.no"));
    // The same form is walked with and without knowledge of the accounts, so the difference in
    // where Down goes is owed to that knowledge.
    for (bool knowsAccounts : {true, false}) {
        SCOPED_TRACE(knowsAccounts ? "the policy knows the accounts" : "no accounts known");
        // Built anew in each pass, so that one pass leaves no widgets or focus behind for the
        // next.
        QWidget form;
        form.resize(640, 640);
        auto* column = new QVBoxLayout(&form);
        // Wraps a control in a plain widget of its own, because the policy is told about the
        // regions of the form and not about single controls.
        const auto area = [&](QWidget* child) {
            auto* a = new QWidget;
            auto* l = new QVBoxLayout(a);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(child);
            column->addWidget(a);
            return a;
        };
        QWidget* header = area(new GlobalButton(GlobalButtonKind::outline, "Repair", [] {}));
        QWidget* lookup = area(new QLineEdit);
        auto* title = new QLineEdit;
        QWidget* fixed = area(title);
        auto* accounts = new ServiceOrderIntakeAccountsWidget(cubit, viewsAccountsQuestion());
        QWidget* placements = area(accounts);
        auto* registerButton = new GlobalButton(GlobalButtonKind::primary, "Register", [] {});
        QWidget* footer = area(registerButton);
        ServiceOrderIntakeTraversalPolicy::AccountOf accountOf =
            [knowsAccounts](const QWidget* w) -> std::optional<QString> {
            // An empty key means that the widget is in no account, which the policy expects as no
            // value.
            const QString key = ServiceOrderIntakeAccountsWidget::accountKeyOf(w);
            return knowsAccounts && !key.isEmpty() ? std::optional(key) : std::nullopt;
        };
        // Created when its regions exist and kept until the end of the pass. Declared after the
        // form, it is also destroyed before it.
        ServiceOrderIntakeTraversalPolicy policy(accountOf, fixed, footer, header, lookup, placements, registerButton);
        test::showActive(&form);
        test::settleLayouts();
        ServiceOrderIntakeAccountRowWidget* row = accounts->rows().at(0);
        // Stacked rows would place the user name straight under the name, and the comparison below
        // would then test something else.
        ASSERT_GE(row->width(), ServiceOrderIntakeAccountRowWidget::kTwoLineWidth)
            << "two lines: the tick sits under the user name";

        row->nameField()->editor()->setFocus();
        test::settle();
        test::tap(Qt::Key_Down);
        test::settle();
        // Nothing lies straight under the name on the tick's line.
        QWidget* expected =
            knowsAccounts ? row->passwordField()->field()->editor() : static_cast<QWidget*>(row->emailTick()->tick());
        const QWidget* now = QApplication::focusWidget();
        // The focus may rest on a part inside the tick, so a descendant of the expected widget
        // counts as well.
        EXPECT_TRUE(now == expected || (expected && expected->isAncestorOf(now)))
            << (now ? now->metaObject()->className() : "none");

        accounts->addButton()->setFocus();
        test::settle();
        test::tap(Qt::Key_Down);
        // The Add button is on the last line of the placements, so Down leaves that region for the
        // footer, and Up must come back to the same line and not to the top.
        test::settle();
        EXPECT_EQ(QApplication::focusWidget(), registerButton) << "down from the placements' last line";
        test::tap(Qt::Key_Up);
        test::settle();
        EXPECT_EQ(QApplication::focusWidget(), accounts->addButton())
            << "up from the footer: the placements' bottom line";
        title->setFocus();
        test::tap(Qt::Key_Down);
        test::settle();
        EXPECT_EQ(QApplication::focusWidget(), row->nameField()->editor())
            << "down from the fixed fields: the first placement";
    }
}

// The contact line shows the customer's number as the staff read it: a home number nationally,
// a foreign one with its country code, text that is no number as it is.
TEST_F(ServiceIntakeCustomerAndAccountsViews, TheContactLineShowsTheNumberAsPeopleReadIt)
{
    // The address is the same throughout, so the part after the dot is what varies: +4741234567
    // loses its country code and becomes 412 34 567, while the +46 number keeps its code.
    struct Case {
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {"+4741234567", "ingrid@example.no · 412 34 567"},
        {"+46701234567", "ingrid@example.no · +46 70 123 45 67"},
        {"ring resepsjonen", "ingrid@example.no · ring resepsjonen"},
        {"", "ingrid@example.no · No mobile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Customer customer;
        customer.email = QStringLiteral("ingrid@example.no");
        customer.mobile = c.stored;
        // The summary is worked out from the customer alone, so neither the cubit nor a visible
        // field takes part. With no language set, the line ends after the number.
        EXPECT_EQ(ServiceOrderIntakeCustomerContactLine::summaryOf(customer), c.shown);
    }
}

} // namespace intake_views_tests
