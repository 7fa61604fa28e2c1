/*
 * Drives the customer and address dialogs by key and mouse, and checks the focus, the texts, the
 * banner and what reached the fake backends. The tests share one course: set the tenant and the
 * fake answers, open a dialog, pump events until its widgets stand, act on them, then run the task
 * from open() to its end for the dialog's result. That task ends when the dialog closes, so a test
 * that leaves a dialog open calls closeAll() before runTask. A dialog closed without saving or
 * choosing gives nullopt.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "customer_views_fixture.h"
#include "data/models/customer/customer_address.h"
#include "features/address_form/address_form_widget.h"
#include "features/address_form/select_customer_address_dialog.h"
#include "features/customers/edit/customer_edit_state.h"
#include "features/customers/form/existing_customers_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Lars Eriksen holds the phone number 412 34 567.
Customer larsWithThePhone()
{
    Customer c = editCustomer(QStringLiteral("cust-lars"), CustomerTypeENUM::person, QStringLiteral("+4741234567"),
                              QStringLiteral("lars@epost.example"));
    // The tags are part of the name on purpose. The line that shows him is rich text, so they must
    // come out escaped, as letters, and not turn the surname bold.
    c.displayName = QStringLiteral("Lars <b>Eriksen</b>");
    c.address = QStringLiteral("Storgata 1");
    c.postalCode = QStringLiteral("0155");
    c.city = QStringLiteral("Oslo");
    return c;
}

// Her number differs from that of Lars, so the duplicate tests must change it to get a hit. She
// has no town, so typing one is enough to make the form differ from what is stored.
Customer storedIngrid()
{
    Customer c = editCustomer(QStringLiteral("cust-1"), CustomerTypeENUM::person, QStringLiteral("+4791234567"),
                              QStringLiteral("ingrid@example.no"));
    c.firstname = QStringLiteral("Ingrid");
    c.lastname = QStringLiteral("Solberg");
    c.displayName = QStringLiteral("Ingrid Solberg");
    c.countryCode = QStringLiteral("NO");
    return c;
}

// Has neither phone nor e-mail. Serves as the parent of a department and, once its uid is cleared,
// as a hit from the company register.
Customer parentCompany()
{
    Customer c = editCustomer(QStringLiteral("cust-co"), CustomerTypeENUM::company, {}, {});
    c.companyName = QStringLiteral("Drammen Sykkel AS");
    c.vatNumber = QStringLiteral("915555111");
    c.displayName = c.companyName;
    return c;
}

class CustomerFormViews : public CustomerViewsTest {
protected:
    // Null when the form shows no type choice, as for a department.
    GlobalSegmentedRadioButtonsBase* typeSelector() const
    {
        return find<GlobalSegmentedRadioButtonsBase>("customerType");
    }
    // Index 0 is the person, 1 the company and 2 the contract customer, which is there only with
    // the b2b extension. The form must show the selector and have that many segments. The events
    // are pumped because the fields change with the type.
    void pressSegment(int index)
    {
        QTest::mouseClick(typeSelector()->segments().at(index), Qt::LeftButton);
        pumpEvents(30);
    }
    void focusField(const QString& name) { field(name)->editor()->setFocus(Qt::OtherFocusReason); }
    // Takes the digits without a country code; the form adds the one of the tenant's country, so
    // 41234567 is saved as +4741234567.
    void typePhone(const QString& digits)
    {
        find<GlobalPhoneNumberInputWidget>("customerMobile")->numberEditor()->setFocus(Qt::OtherFocusReason);
        typeText(digits);
    }
    // Reads the top layer only, so with a question over the form it gives the question's title.
    // Empty when no layer is open, when the top one is not a GlobalDialog or when it has no title.
    QString dialogTitle() const
    {
        auto* dialog = DialogHost::of(&window)->top()
            ? qobject_cast<GlobalDialog*>(DialogHost::of(&window)->top()->dialog())
            : nullptr;
        return dialog ? dialog->options().dialogTitle.value_or(QString()) : QString();
    }
};

TEST_F(CustomerFormViews, APersonWithAnotherCustomersPhoneIsCreatedAfterTheUserGoesOn)
{
    // Keyed by the number as it is stored. The form gets 41234567 typed, so the hit also proves
    // that the country code was added before the search.
    ops.searchHits.insert(QStringLiteral("+4741234567"), {larsWithThePhone()});
    auto opened = CustomerEditDialog::open(&window, dialogs(), {});
    pumpEvents(40);
    EXPECT_EQ(dialogTitle(), "Create customer");
    EXPECT_EQ(focusedName(), "customerFirstName");
    typeText(QStringLiteral("Sindre"));
    // The cursor stands behind the last typed letter, so Right has nowhere to go in the text and
    // moves on to the next field.
    tap(Qt::Key_Right);
    EXPECT_EQ(focusedName(), "customerLastName") << "Right at the end of the left field";
    typeText(QStringLiteral("Bakke"));
    tap(Qt::Key_Left);
    EXPECT_EQ(focusedName(), "customerLastName") << "Left inside the text stays in the field";
    // Home puts the cursor before the first letter; only from there does Left leave the field.
    tap(Qt::Key_Home);
    tap(Qt::Key_Left);
    EXPECT_EQ(focusedName(), "customerFirstName") << "Left at the start of the right field";
    tap(Qt::Key_Down);
    EXPECT_NE(focusedName(), "customerFirstName") << "Down leaves the name row";
    typePhone(QStringLiteral("41234567"));
    shoot("customer_form_person");

    // The first submit only searches. The hit opens the question over the form, and the create
    // request must wait for the answer.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([this] { return find("existingCustomersHeading") != nullptr; }));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(find<QLabel>("existingCustomersHeading")->text(),
              "The following customer(s) already exist with the phone number <b>412 34 567</b>");
    // The stored +4741234567 appears as 412 34 567, and the tags in the name as escaped text.
    const QString line = find<QLabel>("existingCustomerLine")->text();
    EXPECT_TRUE(line.startsWith("Lars &lt;b&gt;Eriksen&lt;/b&gt;, <b>412 34 567</b>, lars@epost.example"))
        << line.toStdString();
    EXPECT_EQ(find<QLabel>("existingCustomersQuestion")->text(), "Do you still want to create the customer?");
    shoot("customer_form_duplicates");
    EXPECT_FALSE(ops.sentCreate.has_value());

    // The same keys now answer yes to the question. That sends the customer and closes both
    // layers, so the task of the form ends with the created customer.
    tap(Qt::Key_Return, Qt::ControlModifier);
    const std::optional<Customer> created = runTask(std::move(opened));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->customerUid, "cust-new");
    ASSERT_TRUE(ops.sentCreate.has_value());
    EXPECT_EQ(ops.sentCreate->firstname, QString("Sindre"));
    EXPECT_EQ(ops.sentCreate->mobile, QString("+4741234567"));
    EXPECT_EQ(bannerText(), "Customer cust-new was created");
    EXPECT_EQ(layerCount(), 0);
}

// The list of found customers is as tall as its lines, however they wrap in the dialog's width,
// and scrolls once they need more than 300 pixels.
TEST_F(CustomerFormViews, TheFoundCustomersBoxFitsItsLinesAndScrollsBeyond300Pixels)
{
    // One and three wrapped customers stay under the limit of 300 pixels, fourteen go beyond it.
    struct Case {
        int customers;
        bool scrolls;
    };
    for (const Case& c : {Case{1, false}, Case{3, false}, Case{14, true}}) {
        SCOPED_TRACE(c.customers);
        ExistingCustomersFound found{.field = CustomerDuplicateFieldENUM::mobile,
                                     .value = QStringLiteral("+4741234567")};
        for (int i = 0; i < c.customers; ++i) {
            Customer customer = larsWithThePhone();
            // Long enough to wrap in the dialog.
            customer.address = QStringLiteral("Nedre gate %1, bakgården, tredje etasje til venstre").arg(i + 1);
            found.customers.append(customer);
        }
        // Opened without a form beneath it, so its task gives the bare answer to the question.
        auto asking = openExistingCustomersFoundDialog(&window, CustomerTypeENUM::person, found, true);
        ASSERT_TRUE(pumpUntil([this] { return find("existingCustomer-0") != nullptr; }));
        pumpEvents(30);
        QWidget* first = find("existingCustomer-0");
        QScrollArea* area = nullptr;
        // Climbs from the first line to the nearest scroll area. If there is none the loop ends at
        // the top of the window with area still null, and the assertion below stops the test.
        for (QWidget* w = first; w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea*>(w);
        ASSERT_NE(area, nullptr);
        QWidget* box = area->parentWidget();
        QWidget* last = find(QStringLiteral("existingCustomer-%1").arg(c.customers - 1));
        // Measured in the coordinates of the scrolled content, so neither the scroll position nor
        // the visible height changes it. It takes in the gaps between the lines, which a sum of
        // their heights would miss.
        const int linesBottom = last->mapTo(area->widget(), QPoint(0, last->height())).y();
        // Guards the test itself: if the text fitted on one row, the heights below would say
        // nothing about wrapping.
        EXPECT_GE(first->findChild<QLabel*>(QStringLiteral("existingCustomerLine"))->height(),
                  2 * first->fontMetrics().height())
            << "the line wraps";
        if (c.scrolls) {
            EXPECT_EQ(box->height(), 300);
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        } else {
            EXPECT_GE(box->height(), linesBottom);
            // Four pixels are left for rounding and a frame. A box that took its height from the
            // unwrapped or a wrongly wrapped text would miss this band on one side or the other.
            EXPECT_LE(box->height(), linesBottom + 4) << "no empty band under the lines";
            EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
        }
        if (c.customers == 3)
            shoot("customer_form_duplicates_wrapped");
        // Escape answers no, which ends the task with false and leaves the window free for the
        // next case.
        tap(Qt::Key_Escape);
        EXPECT_FALSE(runTask(std::move(asking)));
    }
}

// A found customer's line shows the number as the staff read it, never as it is stored, in the
// person's and the company's form; a foreign number keeps its country code.
TEST_F(CustomerFormViews, TheFoundCustomersLineShowsTheirNumberAsPeopleReadIt)
{
    struct Case {
        const char* name;
        CustomerTypeENUM formType;
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {"person, Norwegian mobile", CustomerTypeENUM::person, "+4741234567", "412 34 567"},
        {"company, Norwegian mobile", CustomerTypeENUM::company, "+4741234567", "412 34 567"},
        {"person, Swedish mobile", CustomerTypeENUM::person, "+46701234567", "+46 70 123 45 67"},
    };
    // The tenant is Norwegian in all cases, so +4741234567 loses its prefix while +46701234567
    // keeps it and is only spaced, as +46 70 123 45 67.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Customer customer = larsWithThePhone();
        customer.mobile = c.stored;
        customer.vatNumber = QStringLiteral("915555111");
        ExistingCustomersFound found{.field = CustomerDuplicateFieldENUM::mobile, .value = c.stored};
        found.customers.append(customer);
        auto asking = openExistingCustomersFoundDialog(&window, c.formType, found, true);
        ASSERT_TRUE(pumpUntil([this] { return find("existingCustomer-0") != nullptr; }));
        auto* line = find("existingCustomer-0")->findChild<QLabel*>(QStringLiteral("existingCustomerLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->text().contains(c.shown)) << line->text().toStdString();
        // The first check alone would pass if the line held both forms. The stored form has no
        // spaces, so it cannot be found inside the shown one.
        EXPECT_FALSE(line->text().contains(c.stored)) << line->text().toStdString();
        if (c.formType == CustomerTypeENUM::company)
            shoot("customer_form_duplicates_company_number");
        tap(Qt::Key_Escape);
        EXPECT_FALSE(runTask(std::move(asking)));
    }
}

// The same input as in the test where the user goes on, but with the phone check enforced: the
// found customer is shown without a question, and no key leads to a create request.
TEST_F(CustomerFormViews, ADuplicateOnATenantThatEnforcesTheCheckOnlyInforms)
{
    useTenant({.enforcePhoneCheck = true});
    ops.searchHits.insert(QStringLiteral("+4741234567"), {larsWithThePhone()});
    auto opened = CustomerEditDialog::open(&window, dialogs(), {});
    pumpEvents(40);
    typeText(QStringLiteral("Sindre"));
    tap(Qt::Key_Right);
    typeText(QStringLiteral("Bakke"));
    typePhone(QStringLiteral("41234567"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([this] { return find("existingCustomersHeading") != nullptr; }));
    // With neither the button nor the question there, the dialog offers no way to go on.
    EXPECT_EQ(find("confirmDialogConfirm"), nullptr) << "no yes button";
    EXPECT_EQ(find("existingCustomersQuestion"), nullptr);
    shoot("customer_form_duplicates_enforced");
    // On a tenant without the enforced check these keys would confirm. Events are pumped before
    // looking, so that a wrong close would have time to show.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    EXPECT_NE(find("existingCustomersHeading"), nullptr) << "the submit key does not go on";
    tap(Qt::Key_Escape);
    // Escape takes away the upper layer only. One layer left means that the form is still open and
    // its number can be corrected.
    ASSERT_TRUE(pumpUntil([this] { return layerCount() == 1; }));
    EXPECT_FALSE(ops.sentCreate.has_value());
    EXPECT_EQ(field("customerFirstName")->text(), "Sindre") << "the form is kept";
    // The form is still waiting for the user, so it has to be closed for its task to end. Closing
    // it this way gives nullopt, as cancelling does.
    DialogHost::of(&window)->closeAll();
    EXPECT_EQ(runTask(std::move(opened)), std::nullopt);
}

// Qt reports the main Enter key as Key_Return and the one on the numpad as Key_Enter with the
// keypad modifier, so a form that listens for one of them would miss the other. Each key closes
// the dialog, so each gets a new one.
TEST_F(CustomerFormViews, WithNothingToSaveTheSubmitKeysCloseTheDialog)
{
    struct SubmitKey {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const SubmitKey keys[] = {{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
                              {"Ctrl+numpad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}};
    for (const SubmitKey& k : keys) {
        auto opened = CustomerEditDialog::open(&window, dialogs(), {.customer = storedIngrid()});
        pumpEvents(40);
        EXPECT_EQ(dialogTitle(), "Edit customer") << k.name;
        ASSERT_NE(find<GlobalButton>("customerFormSubmit"), nullptr);
        EXPECT_EQ(find<GlobalButton>("customerFormSubmit")->text(), "Update");
        // A button can be turned off through its options or as a widget; either counts here.
        EXPECT_TRUE(find<GlobalButton>("customerFormSubmit")->buttonOptions().disabled
                    || !find<GlobalButton>("customerFormSubmit")->isEnabled())
            << k.name;
        // The keys must work although the button is off. They close the form without a save, so
        // the task gives nullopt and no update call is recorded.
        tap(k.key, k.modifiers);
        EXPECT_EQ(runTask(std::move(opened)), std::nullopt) << k.name;
        EXPECT_TRUE(ops.calls.filter("update").isEmpty()) << k.name;
    }
}

// A parent customer turns the form into one for a department: no type choice, the VAT number taken
// over from the parent and locked, and the focus on the name, the first field that can be edited.
TEST_F(CustomerFormViews, ADepartmentShowsNameAReadOnlyVatNumberAndAnAddressRowOnlyWhenAsked)
{
    auto opened = CustomerEditDialog::open(&window, dialogs(), {.parentCustomer = parentCompany()});
    pumpEvents(40);
    EXPECT_EQ(dialogTitle(), "Create department");
    EXPECT_EQ(typeSelector(), nullptr);
    EXPECT_TRUE(field("companyName")->options().label.startsWith("Name"));
    EXPECT_EQ(field("companyOrgNumber")->text(), "915555111");
    EXPECT_TRUE(field("companyOrgNumber")->lineEdit()->isReadOnly());
    ASSERT_NE(find<QLabel>("companyOrgNumberLocked"), nullptr);
    EXPECT_EQ(find<QLabel>("companyOrgNumberLocked")->text(), "Can not be edited");
    // The tenant requires no department field yet, so the address row is left out altogether.
    EXPECT_EQ(field("customerAddress"), nullptr);
    EXPECT_EQ(focusedName(), "companyName");
    typeText(QStringLiteral("Verksted"));
    shoot("customer_form_department");
    DialogHost::of(&window)->closeAll();
    runTask(std::move(opened));

    // The second dialog is opened after the tenant has changed, since the first was built for the
    // old settings. The name "address" in the required fields brings the row in, and the star in
    // its label marks it as required.
    useTenant({.requiredCompanyDepartmentFields = {QStringLiteral("address")}});
    auto again = CustomerEditDialog::open(&window, dialogs(), {.parentCustomer = parentCompany()});
    pumpEvents(40);
    ASSERT_NE(field("customerAddress"), nullptr);
    EXPECT_EQ(field("customerAddress")->options().label, "Address *");
    DialogHost::of(&window)->closeAll();
    runTask(std::move(again));
}

// With the register extension a new company starts at a step with the organisation number alone.
// The company's other fields come only after a search with a hit.
TEST_F(CustomerFormViews, TheRegisterStepComesFirstAndItsErrorShowsOnce)
{
    useTenant({.extensions = {ExtensionCodeENUM::companyRegistry}});
    auto opened = CustomerEditDialog::open(&window, dialogs(), {});
    pumpEvents(40);
    // The form opens on the person, so the register step appears only after the switch to company.
    pressSegment(1);
    ASSERT_NE(find("companyRegistryStep"), nullptr);
    EXPECT_EQ(field("companyName"), nullptr);
    EXPECT_EQ(focusedName(), "companyOrgNumber");
    typeText(QStringLiteral("915555111"));
    shoot("customer_form_register_step");

    // No register hits have been set yet, so this search finds nothing and the step stays.
    QTest::mouseClick(find<GlobalButton>("findInformation"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([this] { return !bannerText().isEmpty(); }));
    EXPECT_EQ(bannerText(), "Did not find the company");
    // Emptied by hand, so that any text found after the next keystroke must come from the error
    // being shown a second time.
    GlobalBanner::clearBanner();
    focusField("companyOrgNumber");
    typeText(QStringLiteral("9"));
    pumpEvents(30);
    EXPECT_EQ(bannerText(), "") << "a keystroke does not show the error again";

    // Takes the extra 9 away again, so the second search runs with 915555111.
    tap(Qt::Key_Backspace);
    Customer found = parentCompany();
    // A company from the register is not a stored customer, so the hit carries no uid.
    found.customerUid.clear();
    found.city = QStringLiteral("Drammen");
    ops.registryHits = {found};
    QTest::mouseClick(find<GlobalButton>("findInformation"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([this] { return field("companyName") != nullptr; }));
    EXPECT_EQ(field("companyName")->text(), "Drammen Sykkel AS");
    // Name and number come from the register and are locked, while the town is filled in from the
    // same hit.
    EXPECT_TRUE(field("companyName")->lineEdit()->isReadOnly());
    EXPECT_TRUE(field("companyOrgNumber")->lineEdit()->isReadOnly());
    EXPECT_EQ(field("customerTown")->text(), "Drammen");
    shoot("customer_form_company");
    DialogHost::of(&window)->closeAll();
    runTask(std::move(opened));
}

// Two rules are checked together: the credit row exists only for a contract customer, and the role
// decides whether its limit can be edited. An admin may change it; the access role sees the row
// with the limit locked.
TEST_F(CustomerFormViews, TheCreditRowFollowsTheTypeAndTheRole)
{
    struct RoleCase {
        TenantRoleENUM role;
        bool enabled;
    };
    for (const RoleCase& c : {RoleCase{TenantRoleENUM::admin, true}, RoleCase{TenantRoleENUM::access, false}}) {
        useTenant({.extensions = {ExtensionCodeENUM::b2b}, .role = c.role});
        auto opened = CustomerEditDialog::open(&window, dialogs(), {});
        pumpEvents(40);
        ASSERT_EQ(typeSelector()->segments().size(), 3);
        EXPECT_EQ(typeSelector()->segments().at(2)->text(), "Contract customer");
        // The company is tried first, to show that the extension alone does not bring the row in.
        pressSegment(1);
        EXPECT_EQ(find("customerCreditRow"), nullptr) << "a company has no credit";
        pressSegment(2);
        ASSERT_NE(find("customerCreditRow"), nullptr);
        auto* limit = find<GlobalAmountTextFieldWidget>("customerCreditLimit");
        // The limit can be locked in three ways: the field off, its line edit read-only or its
        // line edit off. It counts as editable only if none of them holds, so the access role
        // passes whichever way the form uses.
        EXPECT_EQ(limit->field()->isEnabled() && !limit->field()->lineEdit()->isReadOnly()
                      && limit->field()->lineEdit()->isEnabled(),
                  c.enabled);
        EXPECT_EQ(find<QLabel>("customerCreditBalance")->text(), "0,00");
        if (c.enabled) {
            // Needed for the picture only: the row may lie below the visible part of the form.
            find<QScrollArea>("customerFormScroll")->ensureWidgetVisible(find("customerCreditRow"));
            shoot("customer_form_b2b");
        }
        DialogHost::of(&window)->closeAll();
        runTask(std::move(opened));
    }
}

// The stored customer has just the segment of its own type, so there is nothing to switch to. A
// new customer on the same tenant can still choose between person and company.
TEST_F(CustomerFormViews, AStoredCustomerOfAnOmniumTenantCannotChangeType)
{
    useTenant({.extensions = {ExtensionCodeENUM::omnium}});
    auto stored = CustomerEditDialog::open(&window, dialogs(), {.customer = storedIngrid()});
    pumpEvents(40);
    ASSERT_EQ(typeSelector()->segments().size(), 1);
    EXPECT_EQ(typeSelector()->segments().at(0)->text(), "Person");
    DialogHost::of(&window)->closeAll();
    runTask(std::move(stored));
    auto fresh = CustomerEditDialog::open(&window, dialogs(), {});
    pumpEvents(40);
    EXPECT_EQ(typeSelector()->segments().size(), 2);
    DialogHost::of(&window)->closeAll();
    runTask(std::move(fresh));
}

TEST_F(CustomerFormViews, SavingTheOpenSalesCustomerAsksAboutTheOrderAddress)
{
    auto fake = std::make_shared<FakeSaleBackend>();
    // The sale gets the same device info as the customer form, so both work for one tenant.
    fake->device = DeviceManager::instance().deviceInfo();
    Order order = saleOrder(QStringLiteral("o1"));
    // The same uid as storedIngrid(). This match makes the edited customer the one of the open
    // sale and so leads to the question about the order's address.
    order.customerUid = QStringLiteral("cust-1");
    order.customerAddress.firstname = QStringLiteral("Ingrid");
    fake->orders.insert(order.orderUid, order);
    auto sale = SaleCubit::create(fake->backend());
    runTask(sale->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
    // Drops whatever opening the order wrote, so that the single write expected below is the one
    // from the question.
    fake->writes.clear();

    auto opened = CustomerEditDialog::open(&window, dialogs(sale), {.customer = storedIngrid()});
    pumpEvents(40);
    focusField("customerTown");
    typeText(QStringLiteral("Bergen"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The question comes after the customer is saved, as the banner shows. It concerns the order
    // alone, and the sale already has the customer selected.
    ASSERT_TRUE(pumpUntil([this] { return find("updateOrderAddressQuestion") != nullptr; }));
    EXPECT_EQ(bannerText(), "Customer cust-1 was updated");
    EXPECT_EQ(focusedName(), "updateOrderAddressYes");
    ASSERT_TRUE(sale->state().selectedCustomer.has_value());
    EXPECT_EQ(sale->state().selectedCustomer->customerUid, "cust-1");
    shoot("customer_update_order_address");
    // Without Ctrl this time: the yes button has the focus, and a plain Return presses it.
    tap(Qt::Key_Return);
    const std::optional<Customer> saved = runTask(std::move(opened));
    ASSERT_TRUE(saved.has_value());
    // One write that carries the customer's address: the answer yes changes the order once.
    ASSERT_EQ(fake->writes.size(), 1);
    ASSERT_TRUE(fake->writes.first().customerAddress.has_value());
    EXPECT_EQ(layerCount(), 0);

    // Not asked when the opener says so.
    auto quiet =
        CustomerEditDialog::open(&window, dialogs(sale), {.customer = storedIngrid(), .updatesOpenSale = false});
    // Ingrid is built anew without a town, so the typed one is again a change. The sale and the
    // customer are the same as before; only updatesOpenSale differs.
    pumpEvents(40);
    focusField("customerTown");
    typeText(QStringLiteral("Bodø"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The task ends with no further key, which already shows that no question is waiting for an
    // answer.
    EXPECT_TRUE(runTask(std::move(quiet)).has_value());
    EXPECT_EQ(find("updateOrderAddressQuestion"), nullptr);
    sale->close();
}

// CustomerUpdateDialog has no form: it starts to save as soon as it opens, with no key pressed.
// Here the changed number belongs to Lars, so the enforced check stops it before anything is sent.
TEST_F(CustomerFormViews, TheUpdateDialogOnAnEnforcingTenantLeavesOnlyClosing)
{
    useTenant({.enforcePhoneCheck = true});
    ops.searchHits.insert(QStringLiteral("+4741234567"), {larsWithThePhone()});
    AddressFormData changed =
        AddressFormData::fromCustomer(storedIngrid()).copyWith({.mobile = QStringLiteral("+4741234567")});
    auto opened = CustomerUpdateDialog::open(&window, dialogs(), changed, storedIngrid());
    ASSERT_TRUE(pumpUntil([this] { return find("existingCustomersHeading") != nullptr; }));
    EXPECT_EQ(find("confirmDialogConfirm"), nullptr);
    tap(Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(opened)), std::nullopt);
    EXPECT_FALSE(ops.sentUpdate.has_value());
    // Escape ends the whole dialog. The edit form stays open after the same refusal, but here
    // there is no form to return to.
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(CustomerFormViews, AFailedUpdateShowsTheErrorWithRetry)
{
    // Stays in force for each update until it is cleared, so the error view cannot go away by
    // itself.
    ops.updateFailure = customerEditRefusal(QStringLiteral("ErrDown"));
    AddressFormData changed =
        AddressFormData::fromCustomer(storedIngrid()).copyWith({.city = QStringLiteral("Bergen")});
    auto opened = CustomerUpdateDialog::open(&window, dialogs(), changed, storedIngrid());
    ASSERT_TRUE(pumpUntil([this] { return find("customerUpdateError") != nullptr; }));
    shoot("customer_update_failed");
    // Cleared before the key, so that the retry is the first update to succeed. Return then
    // repeats the save with the same data.
    ops.updateFailure = nullptr;
    tap(Qt::Key_Return);
    const std::optional<Customer> updated = runTask(std::move(opened));
    ASSERT_TRUE(updated.has_value());
    ASSERT_TRUE(ops.sentUpdate.has_value());
    EXPECT_EQ(ops.sentUpdate->city, QString("Bergen"));
    // Address data says nothing about customer groups, so the request leaves them unset instead of
    // sending an empty list.
    EXPECT_FALSE(ops.sentUpdate->customerGroupUids.has_value());
    EXPECT_EQ(bannerText(), "Customer cust-1 was updated");
}

// ---- The address form and the address choice

class AddressViews : public CustomerViewsTest {
protected:
    void focusField(const QString& name) { field(name)->editor()->setFocus(Qt::OtherFocusReason); }
    // Needs the countries but no backend: the form saves nothing, and the edited address comes
    // back as the value of the task.
    QCoro::Task<std::optional<AddressFormData>> openAddress(AddressFormData value, bool readOnly = false)
    {
        return AddressFormDialog::open(&window, &countries, std::move(value), {.readOnly = readOnly});
    }
};

// Typed names must not survive a switch to company and back. The second half checks that a wrong
// e-mail address holds the form open, while an empty one does not.
TEST_F(AddressViews, SwitchingToCompanyAndBackLeavesTheNamesEmpty)
{
    AddressFormData start = AddressFormData::empty().copyWith({.countryCode = QStringLiteral("NO")});
    auto opened = openAddress(start);
    pumpEvents(40);
    EXPECT_EQ(focusedName(), "customerFirstName");
    typeText(QStringLiteral("Kari"));
    tap(Qt::Key_Right);
    typeText(QStringLiteral("Nordmann"));
    shoot("address_form_person");
    // The same selector object gets both clicks, so the form has to keep it while it changes the
    // fields beneath it.
    auto* type = find<GlobalSegmentedRadioButtonsBase>("addressCustomerType");
    QTest::mouseClick(type->segments().at(1), Qt::LeftButton);
    pumpEvents(30);
    ASSERT_NE(field("companyName"), nullptr);
    ASSERT_NE(field("vatNumber"), nullptr) << "an order address has a VAT number";
    tap(Qt::Key_Tab);
    QTest::mouseClick(type->segments().at(0), Qt::LeftButton);
    pumpEvents(30);
    EXPECT_EQ(field("customerFirstName")->text(), "");
    EXPECT_EQ(field("customerLastName")->text(), "");
    focusField("addressEmail");
    // Has no @ sign, so the submit is refused: the dialog stays open and the error stands at the
    // field.
    typeText(QStringLiteral("kari.example.no"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    EXPECT_EQ(field("addressEmail")->shownError(), "Invalid E-mail address.");
    // Selects the whole text for the Backspace. The emptied field is valid, and the second submit
    // goes through.
    tap(Qt::Key_A, Qt::ControlModifier);
    tap(Qt::Key_Backspace);
    tap(Qt::Key_Return, Qt::ControlModifier);
    const std::optional<AddressFormData> result = runTask(std::move(opened));
    ASSERT_TRUE(result.has_value());
    // Emptied fields come back as empty strings, not as missing values; a missing one would fail
    // the comparison.
    EXPECT_EQ(result->firstname, QString(""));
    EXPECT_EQ(result->email, QString(""));
    EXPECT_EQ(result->countryCode, QString("NO"));
}

// Both cases start from the same address without a postal code, and only the type differs. For
// delivery the submit is refused with an error at that field, for a customer address it closes the
// form.
TEST_F(AddressViews, ADeliveryAddressNeedsItsPostalCodeAndACustomerAddressDoesNot)
{
    struct AddressCase {
        AddressType type;
        bool submits;
    };
    for (const AddressCase& c : {AddressCase{AddressType::delivery, false}, AddressCase{AddressType::customer, true}}) {
        AddressFormData start = AddressFormData::empty().copyWith({.address = QStringLiteral("Storgata 1"),
                                                                   .city = QStringLiteral("Oslo"),
                                                                   .companyName = QStringLiteral("Sport AS"),
                                                                   .countryCode = QStringLiteral("NO")});
        // Set on its own after copyWith, since the type decides which fields are shown and which
        // are required.
        start.type = c.type;
        auto opened = openAddress(start);
        pumpEvents(40);
        // The company name is filled in, so the form shows the company fields in both cases. The
        // VAT number is there for the customer address only.
        EXPECT_EQ(field("vatNumber") != nullptr, c.type == AddressType::customer) << "delivery: no VAT number";
        if (c.type == AddressType::delivery)
            shoot("address_form_delivery");
        tap(Qt::Key_Return, Qt::ControlModifier);
        pumpEvents(30);
        EXPECT_EQ(layerCount() == 0, c.submits);
        if (!c.submits) {
            EXPECT_EQ(field("addressPostalCode")->shownError(), "The field is required.");
            // The refused form is still open and must be closed for its task to end, which then
            // gives nullopt.
            DialogHost::of(&window)->closeAll();
        }
        EXPECT_EQ(runTask(std::move(opened)).has_value(), c.submits);
    }
}

// Nothing can be edited, so the focus starts on the button, which reads "Close", and a plain
// Return presses it. The result is nullopt although the form holds an address, so the caller never
// takes it for an edit.
TEST_F(AddressViews, AReadOnlyFormOnlyCloses)
{
    AddressFormData start = AddressFormData::empty().copyWith({.firstname = QStringLiteral("Kari")});
    auto opened = openAddress(start, true);
    pumpEvents(40);
    EXPECT_EQ(find("addressCustomerType"), nullptr);
    EXPECT_TRUE(field("customerFirstName")->lineEdit()->isReadOnly());
    EXPECT_EQ(focusedName(), "addressSubmit");
    EXPECT_EQ(find<GlobalButton>("addressSubmit")->text(), "Close");
    tap(Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(opened)), std::nullopt);
}

// An empty street leaves the postal code and the town empty too: "Hytta" with "" has a name but no
// address lines.
CustomerAddress storedAddress(const QString& uid, const QString& name, const QString& street)
{
    CustomerAddress a;
    a.customerAddressUid = uid;
    a.displayName = name;
    a.address = street;
    a.postalCode = street.isEmpty() ? QString() : QStringLiteral("0155");
    a.city = street.isEmpty() ? QString() : QStringLiteral("Oslo");
    a.type = CustomerAddressTypeENUM::deliveryAddress;
    return a;
}

// The first tile depends on what there is to show: a stored address if there is one, else the
// customer search if it is offered, else the tile for entering an address. Return then picks the
// focused tile, so each case also checks the kind of its result.
TEST_F(AddressViews, TheChoiceDialogFocusesItsFirstTile)
{
    struct FocusCase {
        const char* name;
        QList<CustomerAddress> addresses;
        bool search;
        const char* focused;
    };
    const FocusCase cases[] = {
        {"addresses",
         {storedAddress("a-1", "Hjemme", "Storgata 1"), storedAddress("a-2", "Hytta", "")},
         true,
         "customerAddress-0"},
        {"no addresses, search", {}, true, "searchForCustomerTile"},
        {"no addresses, no search", {}, false, "enterAddressTile"},
    };
    for (const FocusCase& c : cases) {
        auto opened = SelectCustomerAddressDialog::open(
            &window, c.addresses,
            {.noAddressesText = QStringLiteral("The customer has no stored addresses"),
             .showSearchForCustomer = c.search});
        pumpEvents(40);
        EXPECT_EQ(focusedName(), c.focused) << c.name;
        EXPECT_EQ(find("noAddressesText") != nullptr, c.addresses.isEmpty()) << c.name;
        if (!c.addresses.isEmpty()) {
            shoot("address_choice_dialog");
            // Moves from the first address to the second. The second has a name only, which shows
            // that an address without a street can still be chosen.
            tap(Qt::Key_Down);
            EXPECT_EQ(focusedName(), "customerAddress-1") << c.name;
            tap(Qt::Key_Return);
            const auto chosen = runTask(std::move(opened));
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(chosen->kind, SelectCustomerAddressResult::Kind::address);
            EXPECT_EQ(chosen->address->customerAddressUid, "a-2");
        } else {
            if (!c.search)
                shoot("address_choice_dialog_empty");
            tap(Qt::Key_Return);
            const auto chosen = runTask(std::move(opened));
            ASSERT_TRUE(chosen.has_value()) << c.name;
            // Only these two kinds can come up without addresses, and neither is checked for an
            // address in the result.
            EXPECT_EQ(chosen->kind,
                      c.search ? SelectCustomerAddressResult::Kind::searchForCustomer
                               : SelectCustomerAddressResult::Kind::enterAddress);
        }
    }
}

// The removal asks first, in a second layer over the choice. Escape closes that question alone,
// after which the tile must work again.
TEST_F(AddressViews, CancellingTheRemovalKeepsTheChoiceOpen)
{
    auto opened =
        SelectCustomerAddressDialog::open(&window, {storedAddress("a-1", "Hjemme", "Storgata 1")}, {.showClear = true});
    pumpEvents(40);
    QTest::mouseClick(find("removeAddressTile"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([this] { return layerCount() == 2; }));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([this] { return layerCount() == 1; }));
    QTest::mouseClick(find("removeAddressTile"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([this] { return layerCount() == 2; }));
    // Confirms the question, which closes both layers. The removal is reported to the opener as
    // the kind of the result.
    tap(Qt::Key_Return, Qt::ControlModifier);
    const auto chosen = runTask(std::move(opened));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->kind, SelectCustomerAddressResult::Kind::removeAddress);
}

} // namespace
