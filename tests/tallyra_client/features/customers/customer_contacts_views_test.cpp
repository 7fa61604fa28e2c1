/*
 * Works the customer info dialog's tabs, the contact dialogs and the address form with clicks and
 * keys on real widgets, and checks what is shown and what reached the fakes. The info fake holds
 * the customers as the dialog reads them, the contacts fake takes address and contact writes, and
 * the departments fake answers the child search. These do not know of each other: a write to one
 * changes no customer in another, so a test that wants a reload to show something new puts it into
 * info itself. Dialogs answer over the event loop, so a test waits with pumpUntil for a widget, a
 * banner or a recorded call before it goes on, and layerCount tells how many dialogs lie open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "customer_contacts_fakes.h"
#include "customer_info_fakes.h"
#include "customer_views_fixture.h"
#include "data/models/tenant_user.h"
#include "features/address_form/address_form_widget.h"
#include "features/customers/contacts/customer_contact_form_dialog.h"
#include "features/customers/contacts/customer_contact_search.h"
#include "features/customers/contacts/two_invoice_activation.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_addresses_tab.h"
#include "features/customers/info/customer_info_contacts_tabs.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_tab_header.h"
#include "features/customers/search/customer_search_view.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "widgets/buttons.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/tabs.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// A person gets no company name and no VAT number, as the dialogs choose between a person form and
// a company form by the customer.
Customer contactsViewCustomer(const QString& uid, CustomerTypeENUM type, const QString& name)
{
    Customer c = editCustomer(uid, type, QStringLiteral("+4722334455"), QStringLiteral("post@fjell.example"));
    c.displayName = name;
    if (type != CustomerTypeENUM::person) {
        c.companyName = name;
        c.vatNumber = QStringLiteral("915555111");
    }
    return c;
}

// Has a person's name but no display name, company name or e-mail. The callers clear or add fields
// to get the row they need.
CustomerAddress contactsViewAddress(const QString& uid, CustomerAddressTypeENUM type)
{
    CustomerAddress a;
    a.customerAddressUid = uid;
    a.type = type;
    a.address = QStringLiteral("Sognsveien 75");
    a.postalCode = QStringLiteral("0855");
    a.city = QStringLiteral("Oslo");
    a.firstname = QStringLiteral("Per");
    a.lastname = QStringLiteral("Hansen");
    a.countryCode = QStringLiteral("NO");
    return a;
}

// Departments of the parent, as the customer list asks for them.
struct ContactsViewDepartments {
    // One entry for each search made, without a value where no parent was asked for.
    QList<std::optional<QString>> parents;
    // Returned whole for any search, so a deleted department stays listed until the test takes it
    // out.
    QList<Customer> children;
    // The search keeps a pointer to this object, so it must outlive the views that were given the
    // backend.
    CustomerSearchBackend backend()
    {
        CustomerSearchBackend b;
        b.searchCustomers = [this](bool, QString, QString,
                                   CustomerSearchOptions options) -> QCoro::Task<CustomerListResponse> {
            parents << options.customerParentUid;
            CustomerListResponse r;
            r.items = children;
            r.paging.totalCount = children.size();
            r.paging.pageSize = 30;
            co_return r;
        };
        b.searchCustomersExternal = [](bool, qint64, QString, std::optional<QString>, SortDirectionENUM,
                                       QString) -> QCoro::Task<CustomerExternalListResponse> { co_return {}; };
        return b;
    }
};

// Sets up three customers: c-co, a company with three addresses and three contacts that differ in
// what their rows show; c-person, who starts without addresses; and c-store, which represents a
// store and is read-only for that reason. The map in info holds copies, so a test that changes a
// customer has to insert it again, before the dialog reads it.
class CustomerContactsViews : public CustomerViewsTest {
protected:
    void SetUp() override
    {
        CustomerViewsTest::SetUp();
        Customer company =
            contactsViewCustomer(QStringLiteral("c-co"), CustomerTypeENUM::company, QStringLiteral("Fjell Sykkel AS"));
        // Display name and company name are equal, so the row has to show the name once, followed
        // by the e-mail.
        CustomerAddress invoice =
            contactsViewAddress(QStringLiteral("addr-1"), CustomerAddressTypeENUM::invoiceAddress);
        invoice.companyName = QStringLiteral("Fjell Sykkel AS");
        invoice.displayName = QStringLiteral("Fjell Sykkel AS");
        invoice.email = QStringLiteral("faktura@fjell.example");
        // Without the names nothing is left for a second line, so this row must show none.
        CustomerAddress bare = contactsViewAddress(QStringLiteral("addr-2"), CustomerAddressTypeENUM::deliveryAddress);
        bare.firstname.clear();
        bare.lastname.clear();
        // Keeps its first and last name but still gives no second line in the addresses test; its
        // type is one without a chip.
        CustomerAddress odd = contactsViewAddress(QStringLiteral("addr-3"), CustomerAddressTypeENUM::unknown);
        company.addresses = {invoice, bare, odd};
        CustomerContact per =
            contactsFakeContact(QStringLiteral("ct-1"), QStringLiteral("Per"), QStringLiteral("Hansen"),
                                QStringLiteral("per@fjell.example"), QStringLiteral("+4790011223"));
        // The e-mail field holds the mobile number, so both values read the same and the row may
        // show the number only once.
        CustomerContact same =
            contactsFakeContact(QStringLiteral("ct-2"), QStringLiteral("Kari"), QStringLiteral("Nordmann"),
                                QStringLiteral("+4790000002"), QStringLiteral("+4790000002"));
        // Per has no creation time, Kari's is in February and Ola's in March; the contacts test
        // expects the rows in that order.
        same.createdAt = api::DateTime::fromQDateTime(QDateTime(QDate(2025, 2, 1), QTime(9, 0), Qt::UTC));
        CustomerContact active =
            contactsFakeContact(QStringLiteral("ct-3"), QStringLiteral("Ola"), QStringLiteral("Aktiv"),
                                QStringLiteral("ola@fjell.example"), QStringLiteral("+4790000003"));
        active.extensions = {contactsFakeTwoInvoice()};
        active.createdAt = api::DateTime::fromQDateTime(QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC));
        company.contacts = {per, same, active};
        info.customers.insert(company.customerUid, company);
        Customer person = contactsViewCustomer(QStringLiteral("c-person"), CustomerTypeENUM::person,
                                               QStringLiteral("Ingrid Solberg"));
        info.customers.insert(person.customerUid, person);
        Customer store = contactsViewCustomer(QStringLiteral("c-store"), CustomerTypeENUM::company,
                                              QStringLiteral("Storgata filial"));
        // This one field makes the difference: the store has an address and a contact like the
        // company, but its rows come without actions.
        store.representedStore = CustomerStore{QStringLiteral("Storgata"), QStringLiteral("store-2")};
        store.addresses = {invoice};
        store.contacts = {per};
        info.customers.insert(store.customerUid, store);
        // Comes after the base class's SetUp, since it changes the user that must already be
        // there.
        grantDelete(true);
    }
    // Needs a current user with a tenant user, which it dereferences. It replaces the whole list
    // of tenant permissions and not just the one for deleting. The user is changed as a copy and
    // takes effect through setUser, also for dialogs that are already open.
    void grantDelete(bool granted)
    {
        TallyraUser user = UserManager::instance().user();
        TenantUser tenantUser = *user.tenantUser;
        tenantUser.permissions.tenant = granted ? QStringList{PermissionCode::customerDelete} : QStringList{};
        user.tenantUser = tenantUser;
        UserManager::instance().setUser(user);
    }
    // Each call makes a new bundle, but over the same three fakes, so several dialogs opened in
    // one test share their calls and customers.
    CustomerFeatureContext feature()
    {
        CustomerFeatureContext c;
        c.dialogs = dialogs();
        c.info = info.backend();
        c.contacts = contacts.backend();
        c.search = departments.backend();
        return c;
    }
    // Spawned, as the opening is not waited for here; the pumping gives the dialog time to read
    // its customer and build its tabs. A change to the customer in info must be made before this
    // call to be in the first read.
    void open(const QString& uid)
    {
        spawn(CustomerInfoDialog::open(&window, feature(), uid, {}));
        pumpEvents(40);
    }
    CustomerInfoDialog* dialog() const { return find<CustomerInfoDialog>("customerInfoDialog"); }
    // An ASSERT in a helper leaves only the helper: if the tab is not shown, the test itself goes
    // on with the tab that was open.
    void chooseTab(CustomerInfoTabENUM tab)
    {
        // The position is taken from the tabs actually shown, because a customer without some tab
        // has the later ones further to the left.
        const int index = int(dialog()->shownTabs().indexOf(tab));
        ASSERT_GE(index, 0);
        QTest::mouseClick(dialog()->tabView()->tabBar()->tabWidgets().at(index), Qt::LeftButton);
        pumpEvents(20);
    }
    // Opens the type field's menu (its first row focused) and takes the row-th type (0: invoice,
    // 1: delivery).
    void chooseAddressType(int row)
    {
        ASSERT_TRUE(pumpUntil([&] { return find("selectAddressTypeField") != nullptr; }));
        auto* field = find<GlobalDropDownButtonWidget<CustomerAddressTypeENUM>>("selectAddressTypeField");
        // The menu is opened by keyboard from the field's face, so the helper also proves that the
        // type can be chosen without a mouse.
        field->face()->setFocus();
        pumpEvents(2);
        tap(Qt::Key_Return);
        pumpEvents(2);
        // The menu takes the focus only after this delay on the virtual clock. Without the advance
        // the arrow keys would not reach its rows.
        clock->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        pumpEvents(2);
        // The first row has the focus already, so row 0 needs no Down and row 1 needs one.
        for (int i = 0; i < row; ++i)
            tap(Qt::Key_Down);
        tap(Qt::Key_Return);
        pumpEvents(5);
    }
    // Gives null when the row has no action of that name, and the tests use this to check that an
    // action is not offered.
    GlobalButton* rowAction(GlobalListItem* row, const QString& key) const
    {
        for (GlobalListItemActionWidget* a : row->actionWidgets())
            if (a->button()->objectName() == key)
                return a->button();
        return nullptr;
    }
    // Rows without a second line add nothing, so the position in the list is not the position of
    // the row: three addresses can give a list of one.
    QStringList secondLines() const
    {
        QStringList lines;
        // Takes the full text and not the shortened one on screen, so the result does not depend
        // on the width of the window.
        for (auto* label : window.findChildren<CustomerInfoElidedLabel*>(QStringLiteral("customerInfoRowSecondLine")))
            if (label->isVisibleTo(&window))
                lines << label->fullText();
        return lines;
    }

    FakeCustomerInfoOps info;
    FakeCustomerContactsOps contacts;
    ContactsViewDepartments departments;
};

// Goes the whole way from the add button through the type dialog and the form to the reloaded tab.
// The type is asked first because the form's title and the request both depend on it.
TEST_F(CustomerContactsViews, AddingAnAddressAsksTheTypeAndPreparesACompanyAddress)
{
    open(QStringLiteral("c-co"));
    ASSERT_NE(dialog(), nullptr);
    chooseTab(CustomerInfoTabENUM::addresses);
    auto* tab = find<CustomerInfoAddressesTabWidget>("customerInfoAddressesTab");
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->rows().size(), 3);
    // Second lines: the name once where display and company name agree; none without any value.
    EXPECT_EQ(secondLines(), (QStringList{QStringLiteral("Fjell Sykkel AS \u00B7 faktura@fjell.example")}));
    EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("customerAddressTypeChip")).size(), 2)
        << "an address of an unknown type has no chip";
    shoot(QStringLiteral("customer_info_addresses"));

    QTest::mouseClick(tab->addButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("selectAddressTypeDialog") != nullptr; }));
    // Nothing is chosen yet, so the submit must be off; it comes on with the choice, which also
    // moves the focus there.
    EXPECT_FALSE(find<GlobalButton>("selectAddressTypeSubmit")->isEnabled());
    shoot(QStringLiteral("customer_address_type_dialog"));
    chooseAddressType(1);
    EXPECT_TRUE(find<GlobalButton>("selectAddressTypeSubmit")->isEnabled());
    EXPECT_EQ(focusedName(), QStringLiteral("selectAddressTypeSubmit"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("customerAddressFormDialog") != nullptr; }));
    auto* form = find<AddressFormWidget>("customerAddressForm");
    EXPECT_TRUE(form->isCompanyMode()) << "a company's new address is a company address";
    EXPECT_EQ(form->formData().countryCode, QStringLiteral("NO"));
    EXPECT_EQ(find<GlobalDialog>("customerAddressFormDialog")->options().dialogTitle,
              AppLocalizations::current().createCustomerDeliveryAddressDialogTitle());
    field("companyName")->editor()->setFocus();
    typeText(QStringLiteral("Fjell Lager"));
    field("addressStreet")->editor()->setFocus();
    typeText(QStringLiteral("Lagerveien 1"));
    shoot(QStringLiteral("customer_address_form_dialog"));
    // Emptied before the save, so that a "full" found later is a read made because of the new
    // address and not the one from the opening.
    info.calls.clear();
    // The customer as read again after the create.
    const int addressesTab = int(dialog()->shownTabs().indexOf(CustomerInfoTabENUM::addresses));
    // The same badge widget is read before and after the save, so the count has to change in the
    // open dialog itself.
    GlobalTabWidget* addressesBadge = dialog()->tabView()->tabBar()->tabWidgets().at(addressesTab);
    EXPECT_EQ(addressesBadge->tab().count, 3);
    CustomerAddress created = contactsViewAddress(QStringLiteral("addr-new"), CustomerAddressTypeENUM::deliveryAddress);
    created.companyName = QStringLiteral("Fjell Lager");
    // The contacts fake only records the create. The address is added here by hand, before the
    // submit, so that the reload finds four.
    info.customers[QStringLiteral("c-co")].addresses.append(created);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("customerAddressFormDialog") == nullptr; }));
    ASSERT_TRUE(contacts.sentAddressCreate.has_value());
    EXPECT_EQ(contacts.sentAddressCreate->type, CustomerAddressTypeENUM::deliveryAddress);
    EXPECT_EQ(contacts.sentAddressCreate->companyName, QStringLiteral("Fjell Lager"));
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerAddressCreatedBanner());
    EXPECT_TRUE(pumpUntil([&] { return info.calls.contains(QStringLiteral("full")); })) << "the customer is read again";
    // Waits for the rows and not just for the read: the call is recorded when the read begins, and
    // the list is filled later.
    EXPECT_TRUE(pumpUntil([&] { return tab->rows().size() == 4; }));
    EXPECT_EQ(addressesBadge->tab().count, 4) << "the tab's count follows the open dialog's customer";
    shoot(QStringLiteral("customer_info_addresses_after_create"));
}

// Takes one address through copy, edit and delete in turn, each ending with the info dialog alone
// on the screen. Only the info dialog open means a layerCount of 1, and a question or form above
// it makes 2.
TEST_F(CustomerContactsViews, CopyEditAndDeleteAnAddress)
{
    open(QStringLiteral("c-person"));
    Customer person = info.customers.value(QStringLiteral("c-person"));
    person.addresses = {contactsViewAddress(QStringLiteral("addr-9"), CustomerAddressTypeENUM::deliveryAddress)};
    info.customers.insert(person.customerUid, person);
    // The open dialog read the person before the address was put in, so it is closed and opened
    // again to read the new state.
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);
    open(QStringLiteral("c-person"));
    chooseTab(CustomerInfoTabENUM::addresses);
    auto* tab = find<CustomerInfoAddressesTabWidget>("customerInfoAddressesTab");
    ASSERT_EQ(tab->rows().size(), 1);

    // Copy: cancelling the type dialog opens no form; a chosen type opens a prefilled person form.
    QTest::mouseClick(rowAction(tab->rows().at(0), "customerAddressCopy"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("selectAddressTypeDialog") != nullptr; }));
    tap(Qt::Key_Escape);
    pumpEvents(20);
    // Only the info dialog is left, so the cancelled type question led to no form.
    EXPECT_EQ(layerCount(), 1);
    QTest::mouseClick(rowAction(tab->rows().at(0), "customerAddressCopy"), Qt::LeftButton);
    // Chooses invoice for a copy of a delivery address, so the type in the request can only come
    // from this choice and not from the copied address.
    chooseAddressType(0);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("customerAddressForm") != nullptr; }));
    EXPECT_FALSE(find<AddressFormWidget>("customerAddressForm")->isCompanyMode());
    EXPECT_EQ(find<AddressFormWidget>("customerAddressForm")->formData().address, QStringLiteral("Sognsveien 75"));
    // Submitted without typing, so what arrives in the request is exactly what the form was filled
    // with.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return contacts.sentAddressCreate.has_value(); }));
    EXPECT_EQ(contacts.sentAddressCreate->type, CustomerAddressTypeENUM::invoiceAddress);
    EXPECT_EQ(contacts.sentAddressCreate->firstname, QStringLiteral("Per"));

    // Edit: the title of the address's own type; the update carries no type.
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
    // Looked up again after the save, so the next click does not rely on the tab widget having
    // outlived the reload. The row is still addr-9, as the copy was only recorded and not added to
    // the customer.
    tab = find<CustomerInfoAddressesTabWidget>("customerInfoAddressesTab");
    QTest::mouseClick(rowAction(tab->rows().at(0), "customerAddressEdit"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("customerAddressFormDialog") != nullptr; }));
    EXPECT_EQ(find<GlobalDialog>("customerAddressFormDialog")->options().dialogTitle,
              AppLocalizations::current().editCustomerDeliveryAddressDialogTitle());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return contacts.sentAddressUpdate.has_value(); }));
    EXPECT_TRUE(contacts.calls.contains(QStringLiteral("updateAddress addr-9@c-person")));
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerAddressUpdatedBanner());

    // Delete: asked first, then the banner and the customer read again.
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
    tab = find<CustomerInfoAddressesTabWidget>("customerInfoAddressesTab");
    QTest::mouseClick(rowAction(tab->rows().at(0), "customerAddressDelete"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    // Emptied while the question is open and before it is confirmed, so the reads counted below
    // belong to the deletion.
    info.calls.clear();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return info.calls.contains(QStringLiteral("deleteAddress addr-9")); }));
    ASSERT_TRUE(pumpUntil(
        [&] { return bannerText() == AppLocalizations::current().customerInfoDialogAddressDeletedBanner(); }));
    EXPECT_GE(info.calls.count(QStringLiteral("full")), 2) << "read by the deletion and by the tab";
    // The overlay shown during the deletion must be gone again, or the dialog would stay blocked.
    EXPECT_FALSE(overlayShown());
}

// Checks both tabs in the same way: the note naming the store is there, the one row has no
// actions, the add button is missing, and the shortcut for adding opens nothing.
TEST_F(CustomerContactsViews, ARepresentedStoreIsReadOnlyAndCtrlNDoesNothing)
{
    open(QStringLiteral("c-store"));
    for (CustomerInfoTabENUM id : {CustomerInfoTabENUM::addresses, CustomerInfoTabENUM::contacts}) {
        chooseTab(id);
        auto* note = find<CustomerRepresentedStoreNote>("customerRepresentedStoreNote");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->textLabel()->text().contains(QStringLiteral("Storgata")));
        const QList<GlobalListItem*> rows = id == CustomerInfoTabENUM::addresses
            ? find<CustomerInfoAddressesTabWidget>("customerInfoAddressesTab")->rows()
            : find<CustomerInfoContactsTabWidget>("customerInfoContactsTab")->rows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows.at(0)->actionWidgets().isEmpty());
        EXPECT_EQ(find("customerAddAddress"), nullptr);
        EXPECT_EQ(find("customerAddContact"), nullptr);
        tap(Qt::Key_N, Qt::ControlModifier);
        // Gives a dialog opened by the shortcut time to appear; checked at once, its absence would
        // prove nothing.
        pumpEvents(20);
        EXPECT_EQ(layerCount(), 1);
    }
    shoot(QStringLiteral("customer_info_contacts_represented_store"));
}

// The company gets the TWO extension first, since the action on its contacts is tested here. Focus
// is moved by keyboard, as the leftmost action decides when Left leaves the row for the tab bar,
// and which one that is differs between the rows.
TEST_F(CustomerContactsViews, ContactRowsShowEachValueOnceAndTheTwoActionLeadsBack)
{
    Customer company = info.customers.value(QStringLiteral("c-co"));
    CustomerExtension two;
    two.extensionCode = CustomerExtensionCodeENUM::twoInvoice;
    company.extensions = {two};
    // The customer taken above is a copy, so it goes back into the map, and before the dialog is
    // opened and reads it.
    info.customers.insert(company.customerUid, company);
    open(QStringLiteral("c-co"));
    chooseTab(CustomerInfoTabENUM::contacts);
    auto* tab = find<CustomerInfoContactsTabWidget>("customerInfoContactsTab");
    ASSERT_EQ(tab->rows().size(), 3);
    const QString extensionsText =
        AppLocalizations::current().extensions() + QStringLiteral(": ") + label(CustomerExtensionCodeENUM::twoInvoice);
    // Each row joins e-mail, mobile and extensions with a middle dot and leaves out repeats.
    // +4790011223 is shown as 900 11 223, and Kari, whose e-mail field holds her number, shows it
    // once.
    EXPECT_EQ(secondLines(),
              (QStringList{QStringLiteral("per@fjell.example \u00B7 900 11 223"), QStringLiteral("900 00 002"),
                           QStringLiteral("ola@fjell.example \u00B7 900 00 003 \u00B7 ") + extensionsText}));
    // TWO only on the contacts without it; Left on it goes back to the tab bar, and not from Remove there.
    EXPECT_NE(rowAction(tab->rows().at(0), "customerContactTwoInvoice"), nullptr);
    EXPECT_EQ(rowAction(tab->rows().at(2), "customerContactTwoInvoice"), nullptr);
    shoot(QStringLiteral("customer_info_contacts"));
    GlobalButton* twoButton = rowAction(tab->rows().at(0), "customerContactTwoInvoice");
    // Remove stands to the right of TWO in this row, so the first Left stops at TWO and only the
    // second reaches the tab bar. In the third row, without TWO, one Left is enough.
    rowAction(tab->rows().at(0), "customerContactRemove")->setFocus(Qt::TabFocusReason);
    pumpEvents(5);
    tap(Qt::Key_Left);
    pumpEvents(5);
    EXPECT_EQ(QApplication::focusWidget(), twoButton) << "Left on Remove moves on to TWO";
    tap(Qt::Key_Left);
    pumpEvents(5);
    EXPECT_TRUE(dialog()->tabView()->tabBar()->isAncestorOf(QApplication::focusWidget()));
    rowAction(tab->rows().at(2), "customerContactRemove")->setFocus(Qt::TabFocusReason);
    pumpEvents(5);
    tap(Qt::Key_Left);
    pumpEvents(5);
    EXPECT_TRUE(dialog()->tabView()->tabBar()->isAncestorOf(QApplication::focusWidget()))
        << "without TWO, Remove is the last action";

    // TWO for a contact with both e-mail and mobile: the waiting dialog at once.
    contacts.polled = company.contacts.at(0);
    // Per has both an e-mail and a mobile, so nothing has to be filled in before the request and
    // the waiting dialog comes directly.
    QTest::mouseClick(rowAction(tab->rows().at(0), "customerContactTwoInvoice"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("twoInvoiceActivationDialog") != nullptr; }));
    EXPECT_EQ(find<QLabel>("twoInvoiceMobile")->text(), QStringLiteral("900 11 223")) << "stored as +4790011223";
    shoot(QStringLiteral("two_invoice_waiting_dialog"));
    QTest::mouseClick(find<GlobalButton>("twoInvoiceClose"), Qt::LeftButton);
    pumpEvents(20);
    // Three poll intervals. The dialog was closed before the first one was due, so not even one
    // poll may be recorded.
    clock->advance(9000);
    EXPECT_TRUE(contacts.calls.filter(QStringLiteral("poll")).isEmpty()) << "closing stops the polling";
}

// A TWO request whose answer was lost: the waiting dialog reads the contact while the request may
// land, then asks before it sends the link again; yes by a click sends it once more, Esc sends nothing.
TEST_F(CustomerContactsViews, ALostTwoRequestIsAskedAboutBeforeItIsSentAgain)
{
    struct Case {
        const char* name;
        // Whether the question is answered with the confirm button or with Esc.
        bool yes;
        // The requests expected in total, with the lost one counted: 2 after a yes, 1 after a no.
        int requests;
    };
    const Case cases[] = {{"yes", true, 2}, {"no", false, 1}};
    Customer company = info.customers.value(QStringLiteral("c-co"));
    CustomerExtension two;
    two.extensionCode = CustomerExtensionCodeENUM::twoInvoice;
    company.extensions = {two};
    info.customers.insert(company.customerUid, company);
    open(QStringLiteral("c-co"));
    chooseTab(CustomerInfoTabENUM::contacts);
    // The contact has no extension and extensionFromRead stays 0, so the look cannot succeed and
    // has to end with the question.
    contacts.polled = company.contacts.at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contacts.calls.clear();
        // A time-out and not a refusal: only with the answer lost is it unclear whether the
        // request landed, and the dialog then has to look before it asks.
        contacts.failures.insert(QStringLiteral("requestTwo"), std::make_exception_ptr(RequestTimedOutException()));
        auto* tab = find<CustomerInfoContactsTabWidget>("customerInfoContactsTab");
        QTest::mouseClick(rowAction(tab->rows().at(0), "customerContactTwoInvoice"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return find("twoInvoiceActivationDialog") != nullptr; }));
        ASSERT_TRUE(pumpUntil([&] { return contacts.calls.filter(QStringLiteral("requestTwo")).size() == 1; }));
        // Removed only once the first request is recorded, or that one would succeed; and before
        // the question, so that a repeated request is answered.
        contacts.failures.remove(QStringLiteral("requestTwo"));
        // Moves through the whole landing time in steps of one poll interval, with the events
        // pumped in between so that each read is answered before the next is due.
        for (int ms = 0; ms < kWriteMayLandWithinMs; ms += 3000) {
            clock->advance(3000);
            pumpEvents(3);
        }
        ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogConfirm") != nullptr; })) << "asked once the look ended";
        EXPECT_EQ(find<QLabel>("confirmDialogBody")->text(),
                  AppLocalizations::current().twoInvoiceActivateOnContactAskAgainAfterLostAnswer());
        if (c.yes)
            shoot(QStringLiteral("two_invoice_ask_again"));
        if (c.yes)
            QTest::mouseClick(find<GlobalButton>("confirmDialogConfirm"), Qt::LeftButton);
        else
            tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogConfirm") == nullptr; }));
        // Leaves time for a further request to be sent, so that the count after Esc would show one
        // that should not be there.
        pumpEvents(10);
        EXPECT_EQ(contacts.calls.filter(QStringLiteral("requestTwo")).size(), c.requests);
        EXPECT_NE(find("twoInvoiceActivationDialog"), nullptr) << "the dialog waits on";
        // Closes the waiting dialog, so the next row starts from the contacts tab without a poll
        // timer left over.
        QTest::mouseClick(find<GlobalButton>("twoInvoiceClose"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return find("twoInvoiceActivationDialog") == nullptr; }));
    }
}

// Removing a contact from the customer goes through the info fake, while saving the contact form
// goes through the contacts fake, so the two halves look for their calls and failures in different
// places.
TEST_F(CustomerContactsViews, UnlinkingAsksAndReloadsAndTheContactFormShowsItsTexts)
{
    open(QStringLiteral("c-co"));
    chooseTab(CustomerInfoTabENUM::contacts);
    auto* tab = find<CustomerInfoContactsTabWidget>("customerInfoContactsTab");
    QTest::mouseClick(rowAction(tab->rows().at(0), "customerContactRemove"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return info.calls.contains(QStringLiteral("removeContact ct-1")); }));
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == AppLocalizations::current().customerContactWasRemoved(); }));

    // The tab is looked up again because the customer was read anew after the contact was removed.
    tab = find<CustomerInfoContactsTabWidget>("customerInfoContactsTab");
    QTest::mouseClick(rowAction(tab->rows().at(0), "customerContactEdit"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("customerContactFormDialog") != nullptr; }));
    EXPECT_EQ(find<GlobalDialog>("customerContactFormDialog")->options().dialogTitle,
              AppLocalizations::current().editContact());
    EXPECT_EQ(find<GlobalButton>("contactDelete"), nullptr) << "no delete for a contact opened on a customer";
    shoot(QStringLiteral("customer_contact_form"));
    // A refused save shows its banner once; typing afterwards does not show it again.
    contacts.failures.insert(QStringLiteral("update"), customerEditRefusal(QStringLiteral("Busy")));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == QStringLiteral("Refused: Busy"); }));
    // Clears the banner and sets it up afresh on the window, so that any text found after the
    // typing comes from a new banner.
    GlobalBanner::reset();
    GlobalBanner::init(&window);
    field("contactLastname")->editor()->setFocus();
    // Typing gives the form a new state that follows the failed save. The banner must come from
    // the change to an error and not from each state that still holds one.
    typeText(QStringLiteral("x"));
    pumpEvents(10);
    EXPECT_TRUE(bannerText().isEmpty());
}

// The department is known to two fakes: the search fake lists it, and the info fake lets its own
// dialog be opened and takes its deletion.
TEST_F(CustomerContactsViews, TheDepartmentsTabListsViewsDeletesWithTheRightAndCreates)
{
    Customer child = contactsViewCustomer(QStringLiteral("c-dept"), CustomerTypeENUM::company,
                                          QStringLiteral("Fjell Sykkel Verksted"));
    child.customerParentUid = QStringLiteral("c-co");
    departments.children = {child};
    // Viewing the department opens a customer dialog for c-dept, which reads the customer from
    // here and not from the search result.
    info.customers.insert(child.customerUid, child);
    open(QStringLiteral("c-co"));
    chooseTab(CustomerInfoTabENUM::departments);
    auto* tab = find<CustomerInfoChildrenTabWidget>("customerInfoChildrenTab");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !departments.parents.isEmpty(); })) << "listed without typing";
    EXPECT_EQ(departments.parents.value(0), QStringLiteral("c-co"));
    // Entering the page puts the focus in the search field; Up goes to Create new.
    tap(Qt::Key_Right);
    pumpEvents(10);
    EXPECT_TRUE(tab->searchFocusNode()->hasFocus());
    tap(Qt::Key_Up);
    pumpEvents(5);
    EXPECT_EQ(QApplication::focusWidget(), tab->createNewButton());
    shoot(QStringLiteral("customer_info_departments"));

    auto* row = window.findChild<GlobalListItem*>(QStringLiteral("customerRow"));
    ASSERT_NE(row, nullptr);
    // Taken away after the list is on the screen, so the right has to be looked at when the button
    // is clicked. Granted again below, the same button leads to the question.
    grantDelete(false);
    QTest::mouseClick(rowAction(row, "customerChildDelete"), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(bannerText(), AppLocalizations::current().missingPermissionCustomerDelete());
    EXPECT_EQ(layerCount(), 1) << "no question without the right";
    grantDelete(true);
    QTest::mouseClick(rowAction(row, "customerChildDelete"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return info.calls.contains(QStringLiteral("delete c-dept")); }))
        << "the department itself is deleted";
    ASSERT_TRUE(pumpUntil([&] {
        return bannerText()
            == AppLocalizations::current().customerInfoDialogChildCustomerRemovedBannerText(child.displayName);
    }));

    // The search fake goes on listing the department after the deletion, which is why a row can be
    // found and viewed here.
    row = window.findChild<GlobalListItem*>(QStringLiteral("customerRow"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(rowAction(row, "customerChildView"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; })) << "the department's own dialog";
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));

    QTest::mouseClick(tab->createNewButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("customerForm") != nullptr; }));
    tap(Qt::Key_Escape);
    // Back to the info dialog alone: leaving the form for a new department does not close the
    // dialog beneath it.
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
}

// Opens three dialogs' worth of tasks in a row: the search, the selection for a company, and the
// selection for a person, who gets none. Each must have ended before the next begins, so the layer
// count at the end can be zero.
TEST_F(CustomerContactsViews, TheContactSearchAndTheSelectionDialogs)
{
    Customer company = info.customers.value(QStringLiteral("c-co"));
    const CustomerContact per = company.contacts.at(0);
    CustomerContactCustomerLink link;
    link.customerUid = company.customerUid;
    link.displayName = company.displayName;
    // Per carries a link to this customer and Anne carries none, so only Anne can be added.
    contacts.searchHits = {contactsFakeWithCustomers(per, {link}),
                           contactsFakeWithCustomers(contactsFakeContact(QStringLiteral("ct-9"), QStringLiteral("Anne"),
                                                                         QStringLiteral("Berg"),
                                                                         QStringLiteral("anne@berg.example"), {}))};
    // Two optionals in one: the outer one is set when the task has ended, the inner one holds what
    // the dialog gave back. A dialog closed without a choice therefore leaves the outer one set
    // and the inner one empty.
    std::optional<std::optional<CustomerContactAction>> searched;
    // The coroutine lambda captures nothing and gets everything as parameters, since parameters
    // are kept in the coroutine while captures would go away with the temporary lambda at the
    // first suspension. The result is written through a pointer to a local, so the test must wait
    // for the task to end before it returns.
    auto started = test::start([](QWidget* at, CustomerContactsBackend b, Customer c,
                                  std::optional<std::optional<CustomerContactAction>>* out) -> QCoro::Task<void> {
        auto opening = CustomerContactSearchDialog::open(at, b, c);
        *out = co_await std::move(opening);
    }(&window, contacts.backend(), company, &searched));
    ASSERT_TRUE(pumpUntil([&] { return find("customerContactSearchDialog") != nullptr; }));
    // Typed without setting a focus first, so the text arrives only if the dialog opens with its
    // search field focused.
    typeText(QStringLiteral("Per"));
    clock->advance(1000);
    ASSERT_TRUE(pumpUntil(
        [&] { return window.findChildren<GlobalListItem*>(QStringLiteral("contactSearchRow")).size() == 2; }));
    const QList<GlobalListItem*> rows = window.findChildren<GlobalListItem*>(QStringLiteral("contactSearchRow"));
    EXPECT_FALSE(rowAction(rows.at(0), "contactSearchAdd")->isEnabled()) << "Per is on this customer already";
    EXPECT_TRUE(rowAction(rows.at(1), "contactSearchAdd")->isEnabled());
    shoot(QStringLiteral("customer_contact_search"));
    QTest::mouseClick(rowAction(rows.at(1), "contactSearchAdd"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return searched.has_value(); }));
    // Checks that there is an action and that it is a selection, before the next line goes through
    // both.
    ASSERT_TRUE(*searched && (*searched)->selected);
    EXPECT_EQ((*searched)->selected->customerContactUid, QStringLiteral("ct-9"));

    std::optional<std::optional<CustomerContact>> chosen;
    auto started2 = test::start([](QWidget* at, CustomerContactsBackend b, Customer c,
                                   std::optional<std::optional<CustomerContact>>* out) -> QCoro::Task<void> {
        auto opening = onSelectCompanyCustomerContact(at, b, c);
        *out = co_await std::move(opening);
    }(&window, contacts.backend(), company, &chosen));
    ASSERT_TRUE(pumpUntil([&] { return find("selectCustomerContactDialog") != nullptr; }));
    EXPECT_FALSE(find<GlobalButton>("selectCustomerContactSubmit")->isEnabled()) << "nothing chosen at first";
    shoot(QStringLiteral("select_customer_contact"));
    tap(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_FALSE(chosen.has_value()) << "Escape does not close it";
    // The way out that gives no contact: the outer optional gets set and the inner one stays
    // empty.
    tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return chosen.has_value(); }));
    EXPECT_FALSE(chosen->has_value());

    // A person gets no selection at all.
    std::optional<std::optional<CustomerContact>> none;
    auto started3 = test::start([](QWidget* at, CustomerContactsBackend b, Customer c,
                                   std::optional<std::optional<CustomerContact>>* out) -> QCoro::Task<void> {
        auto opening = onSelectCompanyCustomerContact(at, b, c);
        *out = co_await std::move(opening);
    }(&window, contacts.backend(), info.customers.value(QStringLiteral("c-person")), &none));
    // No key or click is sent here, so the task has to end by itself, and with no dialog left
    // open.
    ASSERT_TRUE(pumpUntil([&] { return none.has_value(); }));
    EXPECT_EQ(layerCount(), 0);
}

// A contact of the register, linked to no customer, opens with its delete beside its update: both
// inside the dialog, side by side, neither covering the other.
TEST_F(CustomerContactsViews, TheRegistersContactFormHoldsItsDeleteAndItsUpdateInside)
{
    // Filled by hand with names only. The list of customers stays empty, which makes this a
    // contact known to be linked to nobody.
    CustomerContactWithCustomers contact;
    contact.customerContactUid = QStringLiteral("ct-9");
    contact.firstname = QStringLiteral("Per");
    contact.lastname = QStringLiteral("Hansen");
    std::optional<std::optional<CustomerContactAction>> done;
    auto started = test::start([](QWidget* at, CustomerContactsBackend b, CustomerContactWithCustomers c,
                                  std::optional<std::optional<CustomerContactAction>>* out) -> QCoro::Task<void> {
        // Only this one option is set, so the form is opened without a customer, and that is what
        // brings the delete button.
        auto opening = CustomerContactFormDialog::open(at, b, {.customerContactWithCustomers = c});
        *out = co_await std::move(opening);
    }(&window, contacts.backend(), contact, &done));
    ASSERT_TRUE(pumpUntil([&] { return find("customerContactFormDialog") != nullptr; }));
    pumpEvents(20);
    auto* dialog = find<GlobalDialog>("customerContactFormDialog");
    auto* remove = find<GlobalButton>("contactDelete");
    auto* update = find<GlobalButton>("contactSubmit");
    ASSERT_TRUE(remove && update) << "the register's contact has a delete";
    const QRect inside = dialog->rect();
    // Both buttons are measured in the dialog's own coordinates. Their own positions are relative
    // to their parents and could not be compared with each other or with the dialog.
    const QRect removeAt(remove->mapTo(dialog, QPoint()), remove->size());
    const QRect updateAt(update->mapTo(dialog, QPoint()), update->size());
    EXPECT_TRUE(inside.contains(removeAt)) << "the delete inside the dialog";
    EXPECT_TRUE(inside.contains(updateAt)) << "the update inside the dialog";
    // The first two checks would also pass for two buttons lying on top of each other; this one
    // rules that out.
    EXPECT_FALSE(removeAt.intersects(updateAt)) << "neither covers the other";
    shoot(QStringLiteral("customer_contact_form_register"));
    tap(Qt::Key_Escape);
    // Waits for the task before the test ends, since it writes its result into a local of this
    // function.
    ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
}

TEST_F(CustomerContactsViews, TheContactFormTimesReadTheStoresZoneNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Sets the process to UTC, so a form that read the PC's zone would show 23:40 and 11:20 in all
    // rows and fail in the first three.
    ScopedProcessTimeZone utc("UTC0");
    CustomerContactFormData data;
    data.customerContactUid = QStringLiteral("ct-9");
    data.firstname = QStringLiteral("Per");
    data.lastname = QStringLiteral("Hansen");
    // Chosen late in the evening so that the date moves too: in December Oslo is one hour ahead,
    // which gives 00:40 on the 18th, New York five behind with 18:40 on the 17th, and Auckland
    // thirteen ahead with 12:40 on the 18th.
    data.createdAt = api::DateTime::utc(2026, 12, 17, 23, 40);
    data.lastModifiedAt = api::DateTime::utc(2026, 12, 18, 11, 20);
    const struct {
        const char* zone;
        const char* created;
        const char* changed;
    } cases[] = {
        {"Europe/Oslo", "18.12.2026, 00:40", "18.12.2026, 12:20"},
        {"America/New_York", "17.12.2026, 18:40", "18.12.2026, 06:20"},
        {"Pacific/Auckland", "18.12.2026, 12:40", "19.12.2026, 00:20"},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", "17.12.2026, 23:40", "18.12.2026, 11:20"},
    };
    for (const auto& c : cases) {
        // In force only for this pass of the loop, and set before the form is built, so that the
        // texts are made in the row's zone.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        auto cubit = std::make_shared<CustomerContactFormCubit>(contacts.backend(), data, std::nullopt);
        // Lives on the stack although it has a parent: it is destroyed at the end of the pass and
        // takes itself out of the window, before the cubit declared ahead of it.
        CustomerContactFormWidget form(cubit, &window);
        form.resize(800, form.sizeHint().height());
        form.show();
        pumpEvents(10);
        QStringList shown;
        for (QLabel* value : form.findChildren<QLabel*>(QStringLiteral("contactInfoValue")))
            shown << value->text();
        // The list is compared whole, so there must be exactly two values, the creation before the
        // last change.
        EXPECT_EQ(shown, QStringList({QString::fromLatin1(c.created), QString::fromLatin1(c.changed)})) << c.zone;
        // Wrapped in a QByteArray to compare the text; two plain char pointers would compare their
        // addresses.
        if (QByteArray(c.zone) == "Pacific/Auckland")
            screenshot(&form, QStringLiteral("customer_contact_form_times_auckland"));
        cubit->close();
    }
}

} // namespace

// The guest customer's form as the sale opens it: an order address of Norway.
class GuestAddressFormView : public CustomerViewsTest {
protected:
    // The form belongs to the window, which deletes it. The submit callback writes into this
    // fixture and is the only way a test learns that the form accepted its values.
    AddressFormWidget* openForm()
    {
        AddressFormWidgetOptions o;
        o.formData = AddressFormData::empty();
        o.formData.countryCode = QStringLiteral("NO");
        o.onSubmitted = [this](const AddressFormData& d) { submitted = d; };
        auto* form = new AddressFormWidget(o, &window);
        form->setObjectName(QStringLiteral("guestForm"));
        form->resize(650, 500);
        form->show();
        pumpEvents(10);
        return form;
    }
    // Goes through the clipboard and Ctrl+V, so the text passes the field's own input handling in
    // one piece. It replaces a selection if there is one and is otherwise inserted at the cursor.
    void paste(const QString& name, const QString& text)
    {
        field(name)->editor()->setFocus();
        QApplication::clipboard()->setText(text);
        tap(Qt::Key_V, Qt::ControlModifier);
        pumpEvents(5);
    }
    // Stays empty as long as the form refuses to submit, so an empty value means refused.
    std::optional<AddressFormData> submitted;
};

// The first half shows that a name that is too long is shortened with a notice, the second that
// bad characters and bad postal codes stop the submit. The shortened first name stays in the form
// all along, and the last row still passes, so a cut name does not block it.
TEST_F(GuestAddressFormView, ALongNameIsCutControlCharactersAndAForeignPostalCodeAreRefused)
{
    auto* form = openForm();
    const QString long3010 = QString(3010, QLatin1Char('K'));
    paste(QStringLiteral("customerFirstName"), long3010);
    EXPECT_EQ(field(QStringLiteral("customerFirstName"))->text().size(), kAddressNameMaxLength);
    // The field's text and the form's value are checked apart, as the value is what gets
    // submitted.
    EXPECT_EQ(form->formData().firstname.value_or(QString()).size(), kAddressNameMaxLength) << "the value is cut too";
    EXPECT_EQ(field(QStringLiteral("customerFirstName"))->shownError(),
              AppLocalizations::current().addressNameCut(int(kAddressNameMaxLength)));

    struct Case {
        const char* name;
        QString lastname;
        QString postalCode;
        bool passes;
    };
    // Each refused row has one thing wrong and is otherwise like the last row, so the refusal can
    // only come from that. The accepted row must stay last, because the checks after the loop read
    // what it submitted.
    const Case cases[] = {
        {"bell and escape", QStringLiteral("Nord\u0001\u0007\u001Bmann"), QStringLiteral("0150"), false},
        {"right-to-left override", QStringLiteral("Nord\u202Emann"), QStringLiteral("0150"), false},
        {"postcode -1", QStringLiteral("Nordmann"), QStringLiteral("-1"), false},
        {"postcode of five digits", QStringLiteral("Nordmann"), QStringLiteral("01500"), false},
        {"a Norwegian name and postcode", QStringLiteral("Nordmann"), QStringLiteral("0150"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so an earlier accepted submit cannot be taken for this row's.
        submitted.reset();
        field(QStringLiteral("customerLastName"))->editor()->setFocus();
        // Selects the text of the row before, so the paste replaces it and does not add to it.
        tap(Qt::Key_A, Qt::ControlModifier);
        paste(QStringLiteral("customerLastName"), c.lastname);
        field(QStringLiteral("addressPostalCode"))->editor()->setFocus();
        tap(Qt::Key_A, Qt::ControlModifier);
        paste(QStringLiteral("addressPostalCode"), c.postalCode);
        form->submit();
        pumpEvents(5);
        EXPECT_EQ(submitted.has_value(), c.passes);
    }
    // The submitted value is there because the last row was accepted; both fields must arrive
    // unchanged.
    EXPECT_EQ(submitted->lastname, QStringLiteral("Nordmann"));
    EXPECT_EQ(submitted->postalCode, QStringLiteral("0150"));
}

// The same text can fit one country and not another, so the code is always tested together with
// its country.
TEST(AddressPostalCodeForms, EachCountryItsOwnForm)
{
    EXPECT_TRUE(addressPostalCodeFitsCountry(QStringLiteral("0150"), QStringLiteral("NO")));
    EXPECT_FALSE(addressPostalCodeFitsCountry(QStringLiteral("-1"), QStringLiteral("NO")));
    // Sweden takes its five digits with or without the space after the third; 1145 is one digit
    // short and is refused.
    EXPECT_TRUE(addressPostalCodeFitsCountry(QStringLiteral("114 55"), QStringLiteral("SE")));
    EXPECT_TRUE(addressPostalCodeFitsCountry(QStringLiteral("11455"), QStringLiteral("SE")));
    EXPECT_FALSE(addressPostalCodeFitsCountry(QStringLiteral("1145"), QStringLiteral("SE")));
    EXPECT_TRUE(addressPostalCodeFitsCountry(QStringLiteral("00100"), QStringLiteral("FI")));
    EXPECT_TRUE(addressPostalCodeFitsCountry(QStringLiteral("2100"), QStringLiteral("DK")));
    EXPECT_TRUE(addressPostalCodeFitsCountry(QStringLiteral("SW1A 1AA"), QStringLiteral("GB")));
    // The British form allows letters and a space, but a bare -1 still has to be refused there.
    EXPECT_FALSE(addressPostalCodeFitsCountry(QStringLiteral("-1"), QStringLiteral("GB")));
}
