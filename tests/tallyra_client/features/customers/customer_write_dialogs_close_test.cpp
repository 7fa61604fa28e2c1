#include <gtest/gtest.h>

#include <QTest>

#include "core/state/spawn.h"
#include "customer_contacts_fakes.h"
#include "customer_group_fakes.h"
#include "customer_info_fakes.h"
#include "customer_views_fixture.h"
#include "data/models/tenant_user.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/groups/customer_group_open_dialog.h"
#include "features/customers/groups/customer_groups_page.h"
#include "features/customers/info/customer_info_dialog.h"
#include "support/repository_cases.h"
#include "support/wire_fixtures.h"
#include "support/write_dialog_cases.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace customer_write_dialogs_close_tests {

const QString kCustomerPath = QStringLiteral("/tenants/tenant-c/customers/c-co");
const QString kAddressPath = kCustomerPath + QStringLiteral("/addresses/caddr-11");
const QString kContactPath = kCustomerPath + QStringLiteral("/contacts/ct-1");
const QString kGroupsPath = QStringLiteral("/tenants/tenant-c/customer-groups");
const QString kGroupPath = kGroupsPath + QStringLiteral("/grp-1");
const QString kGroupCustomersPath = kGroupPath + QStringLiteral("/customers");
const QString kContactPersonPath = QStringLiteral("/tenants/tenant-c/customer-contacts/ct-1");
const QString kTwoInvoicePath = kCustomerPath + QStringLiteral("/extensions/TWO_INVOICE");
const QByteArray kRefused = R"({"code":"ErrConflict","message":"Kunden er i bruk på en åpen ordre"})";

QByteArray wireText(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// The customer information dialog over the recording backend: its reads answer from the fake,
// its writes go through the repositories to the recording client.
class CustomerWriteDialogsClose : public CustomerViewsTest,
                                  public ::testing::WithParamInterface<WriteDialogCase<CustomerWriteDialogsClose>> {
public:
    using CustomerViewsTest::bannerText;
    using CustomerViewsTest::clock;
    using CustomerViewsTest::find;
    using CustomerViewsTest::layerCount;
    using CustomerViewsTest::window;

    void SetUp() override
    {
        CustomerViewsTest::SetUp();
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        Customer company = editCustomer(QStringLiteral("c-co"), CustomerTypeENUM::company,
                                        QStringLiteral("+4722334455"), QStringLiteral("post@fjell.example"));
        company.displayName = company.companyName = QStringLiteral("Fjell Sykkel AS");
        company.vatNumber = QStringLiteral("915555111");
        CustomerAddress cabin;
        cabin.customerAddressUid = QStringLiteral("caddr-11");
        cabin.type = CustomerAddressTypeENUM::deliveryAddress;
        cabin.address = QStringLiteral("Munkegata 20");
        cabin.postalCode = QStringLiteral("7013");
        cabin.city = QStringLiteral("Trondheim");
        cabin.countryCode = QStringLiteral("NO");
        cabin.displayName = QStringLiteral("Hytta");
        company.addresses = {cabin};
        company.contacts = {contactsFakeContact(QStringLiteral("ct-1"), QStringLiteral("Per"), QStringLiteral("Hansen"),
                                                QStringLiteral("per@fjell.example"), QStringLiteral("+4790011223"))};
        company.customerGroupUids = {QStringLiteral("grp-1")};
        info.customers.insert(company.customerUid, company);
        info.groups.insert(QStringLiteral("grp-1"), infoGroup(QStringLiteral("grp-1"), QStringLiteral("Bedrift")));
        groupOps.groups = {fakeCustomerGroup(QStringLiteral("grp-1"), QStringLiteral("Bedrift")),
                           fakeCustomerGroup(QStringLiteral("grp-2"), QStringLiteral("Klubb"))};
        groupOps.members.insert(QStringLiteral("grp-1"),
                                {fakeGroupMember(QStringLiteral("c-co"), company.displayName)});
        TallyraUser user = UserManager::instance().user();
        TenantUser tenantUser = *user.tenantUser;
        tenantUser.permissions.tenant = QStringList{PermissionCode::customerDelete};
        user.tenantUser = tenantUser;
        UserManager::instance().setUser(user);
    }

    CustomerFeatureContext feature()
    {
        const CustomerInfoBackend wire =
            CustomerInfoBackend::of(customers, customerContacts, customerGroups, accounting);
        CustomerFeatureContext c;
        c.dialogs = dialogs();
        c.info = info.backend();
        c.info.deleteCustomer = wire.deleteCustomer;
        c.info.deleteCustomerAddress = wire.deleteCustomerAddress;
        c.info.removeCustomerContactFromACustomer = wire.removeCustomerContactFromACustomer;
        c.info.updateCustomerGroupCustomers = wire.updateCustomerGroupCustomers;
        c.info.createCustomerExtension = wire.createCustomerExtension;
        c.contacts = contactsOps.backend();
        const CustomerContactsBackend contactsWire = CustomerContactsBackend::of(customers, customerContacts);
        c.contacts.updateCustomerAddress = contactsWire.updateCustomerAddress;
        c.contacts.updateCustomerContact = contactsWire.updateCustomerContact;
        c.groups = groups();
        return c;
    }
    // The groups as the fake lists them; their writes go to the recording client.
    CustomerGroupBackend groups()
    {
        const CustomerGroupBackend wire = CustomerGroupBackend::of(customerGroups);
        CustomerGroupBackend b = groupOps.backend();
        b.createCustomerGroup = wire.createCustomerGroup;
        b.updateCustomerGroup = wire.updateCustomerGroup;
        b.deleteCustomerGroup = wire.deleteCustomerGroup;
        return b;
    }
    void openGroup()
    {
        spawn(CustomerGroupOpenDialog::open(&window, feature(), QStringLiteral("grp-1")), QStringLiteral("test"));
        pumpUntil([&] { return find<GlobalButton>("customerGroupAddCustomers") != nullptr; });
        clock->advance(400);
        pumpEvents(40);
    }
    // Presses the entry of that label in the menu of the options button (where it shows: on the
    // overlay while a write runs); false when the menu did not open.
    bool pressOption(const QString& button, const QString& label)
    {
        clickWhereShown(find<QWidget>(button));
        const auto entry = [&]() -> GlobalButton* {
            for (GlobalButton* b : window.findChildren<GlobalButton*>())
                if (b->isVisible() && b->objectName().startsWith(QStringLiteral("optionsEntry")) && b->text() == label)
                    return b;
            return nullptr;
        };
        if (!pumpUntil([&] { return entry() != nullptr; }, 500))
            return false;
        pumpEvents(20);
        QTest::mouseClick(entry(), Qt::LeftButton);
        return true;
    }
    void openRename()
    {
        openGroup();
        if (!pressOption(QStringLiteral("customerGroupOptions"), AppLocalizations::current().changeName()))
            return;
        pumpUntil([&] { return find("customerGroupRenameName") != nullptr; });
        pumpEvents(40);
    }
    // The company's details with the extension on offer.
    void openExtensions()
    {
        DeviceInfo d = DeviceManager::instance().deviceInfo();
        AvailableExtension twoInvoice;
        twoInvoice.extensionCode = ExtensionCodeENUM::twoInvoice;
        d.storeInfo.availableExtensions << twoInvoice;
        runTask(device.device().setDeviceInfo(d));
        openInfo();
        pumpUntil([&] { return find("customerExtensionActivate") != nullptr; });
    }
    void openInfo()
    {
        spawn(CustomerInfoDialog::open(&window, feature(), QStringLiteral("c-co"), {}), QStringLiteral("test"));
        pumpUntil([&] { return find<CustomerInfoDialog>("customerInfoDialog") != nullptr; });
        pumpEvents(20);
    }
    void chooseTab(CustomerInfoTabENUM tab)
    {
        CustomerInfoDialog* dialog = find<CustomerInfoDialog>("customerInfoDialog");
        ASSERT_NE(dialog, nullptr);
        const int index = int(dialog->shownTabs().indexOf(tab));
        ASSERT_GE(index, 0);
        QTest::mouseClick(dialog->tabView()->tabBar()->tabWidgets().at(index), Qt::LeftButton);
        pumpEvents(20);
    }
    // The action of that key on the shown row of that name.
    GlobalButton* rowAction(const QString& rowName, const QString& key) const
    {
        auto* row = find<GlobalListItem>(rowName);
        if (!row)
            return nullptr;
        for (GlobalListItemActionWidget* a : row->actionWidgets())
            if (a->button()->objectName() == key)
                return a->button();
        return nullptr;
    }
    // Presses the row's action where it shows (on the overlay while a write runs), then says yes
    // to the question it asks, if it asks.
    void pressAndConfirm(const QString& rowName, const QString& key)
    {
        const int layers = layerCount();
        clickWhereShown(rowAction(rowName, key));
        if (pumpUntil([&] { return layerCount() > layers; }, 500)) {
            pumpEvents(20);
            tap(Qt::Key_Return, Qt::ControlModifier);
        }
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<api::CoreApi> wireApi = coreApiOver(client);
    CustomerRepository customers{wireApi};
    CustomerContactRepository customerContacts{wireApi};
    CustomerGroupRepository customerGroups{wireApi};
    AccountingRepository accounting{wireApi};
    FakeCustomerInfoOps info;
    FakeCustomerContactsOps contactsOps;
    FakeCustomerGroupOps groupOps;
};

using H = CustomerWriteDialogsClose;
using Case = WriteDialogCase<H>;

std::function<QString(const H&)> at(const QString& path)
{
    return [path](const H&) { return path; };
}
std::function<bool(const H&)> bannerIs(QString (AppLocalizations::*text)() const)
{
    return [text](const H& h) { return h.bannerText() == (AppLocalizations::current().*text)(); };
}
std::function<bool(const H&)> bannerShown()
{
    return [](const H& h) { return !h.bannerText().isEmpty(); };
}
std::function<void(H&)> answer(const char* method, const QString& path, int status, QByteArray body)
{
    return [=](H& h) { h.client->script(QString::fromLatin1(method), path, status, body); };
}
std::function<void(H&)> onTab(CustomerInfoTabENUM tab)
{
    return [tab](H& h) {
        h.openInfo();
        h.chooseTab(tab);
    };
}
std::function<void(H&)> pressAndConfirm(const char* row, const char* key)
{
    return [=](H& h) { h.pressAndConfirm(QString::fromLatin1(row), QString::fromLatin1(key)); };
}

void deleteCustomer(H&)
{
    tap(Qt::Key_X, Qt::ControlModifier);
    pumpEvents(20);
    tap(Qt::Key_Return, Qt::ControlModifier);
}

void rename(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }
void renameTo(H& h, int status, const QByteArray& body)
{
    tap(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Bedrift AS"));
    h.client->script("PUT", kGroupPath, status, body);
}
void activateTwoInvoice(H& h) { clickWhereShown(h.find<QWidget>("customerExtensionActivate")); }

// The company as the backend gives it back with the extension on.
QByteArray companyWithTwoInvoice()
{
    api::Json j = loadWireFixture("customers", "customer_person.json");
    j["customerUid"] = "c-co";
    j["customerType"] = "COMPANY";
    j["companyName"] = j["displayName"] = "Fjell Sykkel AS";
    j["firstname"] = j["lastname"] = j["address"] = j["postalCode"] = j["city"] = j["customerNumber"] = "";
    j["mobile"] = "+4722334455";
    j["representedStore"] = nullptr;
    j["addresses"] = api::Json::array();
    j["vatNumber"] = "915555111";
    j["email"] = "post@fjell.example";
    j["extensions"] = api::Json::parse(R"([{"extensionCode": "TWO_INVOICE", "organizationUid": "org-1"}])");
    return wireText(j);
}

const Case kCases[] = {
    {"InfoDelete", "DELETE", at(kCustomerPath), [](H& h) { h.openInfo(); }, answer("DELETE", kCustomerPath, 204, ""),
     deleteCustomer},
    {"InfoDeleteRefused", "DELETE", at(kCustomerPath), [](H& h) { h.openInfo(); },
     answer("DELETE", kCustomerPath, 409, kRefused), deleteCustomer, WriteDialogEnd::staysOpen, bannerShown()},
    {"AddressDelete", "DELETE", at(kAddressPath), onTab(CustomerInfoTabENUM::addresses),
     [](H& h) {
         h.client->script("DELETE", kAddressPath, 204, "");
         // What the read after the delete finds.
         h.info.customers[QStringLiteral("c-co")].addresses.clear();
     },
     pressAndConfirm("customerAddressRow", "customerAddressDelete"), WriteDialogEnd::staysOpen,
     bannerIs(&AppLocalizations::customerInfoDialogAddressDeletedBanner)},
    {"AddressDeleteRefused", "DELETE", at(kAddressPath), onTab(CustomerInfoTabENUM::addresses),
     answer("DELETE", kAddressPath, 409, kRefused), pressAndConfirm("customerAddressRow", "customerAddressDelete"),
     WriteDialogEnd::staysOpen, bannerShown()},
    {"ContactRemove", "DELETE", at(kContactPath), onTab(CustomerInfoTabENUM::contacts),
     [](H& h) {
         h.client->script("DELETE", kContactPath, 204, "");
         h.info.customers[QStringLiteral("c-co")].contacts.clear();
     },
     pressAndConfirm("customerContactRow", "customerContactRemove"), WriteDialogEnd::staysOpen,
     bannerIs(&AppLocalizations::customerContactWasRemoved)},
    {"GroupRemove", "PUT", at(kGroupCustomersPath), onTab(CustomerInfoTabENUM::customerGroups),
     [](H& h) {
         h.client->script("PUT", kGroupCustomersPath, 204, "");
         h.info.customers[QStringLiteral("c-co")].customerGroupUids.clear();
     },
     pressAndConfirm("customerInfoGroupRow", "customerInfoGroupRemove"), WriteDialogEnd::staysOpen, bannerShown()},
    {"AddressForm", "PUT", at(kAddressPath),
     [](H& h) {
         onTab(CustomerInfoTabENUM::addresses)(h);
         clickWhereShown(h.rowAction(QStringLiteral("customerAddressRow"), QStringLiteral("customerAddressEdit")));
         pumpUntil([&] { return h.find("customerAddressFormDialog") != nullptr; });
     },
     [](H& h) {
         h.client->script("PUT", kAddressPath, 200,
                          wireText(loadWireFixture("customers", "customer_person.json")["addresses"][0]));
     },
     [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); }},
    {"ContactForm", "PUT", at(kContactPersonPath),
     [](H& h) {
         onTab(CustomerInfoTabENUM::contacts)(h);
         clickWhereShown(h.rowAction(QStringLiteral("customerContactRow"), QStringLiteral("customerContactEdit")));
         pumpUntil([&] { return h.find("customerContactFormDialog") != nullptr; });
         pumpEvents(40);
     },
     [](H& h) {
         h.client->script("PUT", kContactPersonPath, 200,
                          R"({"customerContactUid": "ct-1", "firstname": "Per", "lastname": "Hansen",
                              "displayName": "Per Hansen", "email": "per@fjell.example", "mobile": "+4790011223",
                              "address": "", "postalCode": "", "city": "", "organizationUid": "",
                              "createdAt": "2025-01-02T09:00:00.000Z", "lastModifiedAt": "2025-01-02T09:00:00.000Z",
                              "extensions": [], "customers": [{"customerUid": "c-co", "displayName": "Fjell Sykkel AS",
                              "role": "NONE", "extensions": []}]})");
     },
     [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); }},
    {"GroupCreate", "POST", at(kGroupsPath),
     [](H& h) {
         spawn(CustomerGroupCreateDialog::open(&h.window, h.groups()), QStringLiteral("test"));
         pumpUntil([&] { return h.find("customerGroupCreateName") != nullptr; });
         h.clock->advance(400);
         pumpEvents(40);
     },
     [](H& h) {
         typeText(QStringLiteral("Medlemmer"));
         h.client->script("POST", kGroupsPath, 201, wireText(loadWireFixture("customers", "customer_group.json")));
     },
     [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); }},
    {"GroupDelete", "DELETE", at(kGroupPath), [](H& h) { h.openGroup(); }, answer("DELETE", kGroupPath, 204, ""),
     [](H& h) {
         if (!h.pressOption(QStringLiteral("customerGroupOptions"), AppLocalizations::current().delete_()))
             return;
         pumpEvents(60);
         tap(Qt::Key_Return, Qt::ControlModifier);
     }},
    {"GroupDeleteRefused", "DELETE", at(kGroupPath), [](H& h) { h.openGroup(); },
     answer("DELETE", kGroupPath, 409, kRefused),
     [](H& h) {
         if (!h.pressOption(QStringLiteral("customerGroupOptions"), AppLocalizations::current().delete_()))
             return;
         pumpEvents(60);
         tap(Qt::Key_Return, Qt::ControlModifier);
     },
     WriteDialogEnd::staysOpen, bannerShown()},
    {"GroupRename", "PUT", at(kGroupPath), [](H& h) { h.openRename(); },
     [](H& h) {
         renameTo(h, 200,
                  R"({"customerGroupUid": "grp-1", "name": "Bedrift AS", "createdBy": "user-c",
                      "createdAt": "2025-01-02T09:00:00.000Z", "lastModifiedBy": "user-c",
                      "lastModifiedAt": "2025-03-04T10:00:00.000Z"})");
     },
     rename},
    {"GroupRenameRefused", "PUT", at(kGroupPath), [](H& h) { h.openRename(); },
     [](H& h) { renameTo(h, 409, kRefused); }, rename, WriteDialogEnd::staysOpen, bannerShown()},
    {"ExtensionActivate", "POST", at(kTwoInvoicePath), [](H& h) { h.openExtensions(); },
     answer("POST", kTwoInvoicePath, 200, companyWithTwoInvoice()), activateTwoInvoice, WriteDialogEnd::staysOpen,
     [](const H& h) {
         return h.bannerText()
             == AppLocalizations::current().customerInfoDialogExtensionsExtensionActivatedBannerText(
                 label(CustomerExtensionCodeENUM::twoInvoice));
     }},
    {"ExtensionActivateRefused", "POST", at(kTwoInvoicePath), [](H& h) { h.openExtensions(); },
     answer("POST", kTwoInvoicePath, 409, kRefused), activateTwoInvoice, WriteDialogEnd::staysOpen, bannerShown()},
};

TEST_P(CustomerWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CustomerWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class CustomerWriteDialogsCloseCloseWays : public CustomerWriteDialogsClose {};

TEST_P(CustomerWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CustomerWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace customer_write_dialogs_close_tests
