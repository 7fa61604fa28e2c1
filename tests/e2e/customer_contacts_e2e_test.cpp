#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/customers/address_form/customer_address_form_dialog.h"
#include "features/customers/contacts/customer_contact_form_cubit.h"
#include "features/customers/contacts/customer_contacts_backend.h"
#include "features/customers/contacts/two_invoice_activation.h"
#include "features/customers/info/customer_info_backend.h"
#include "features/customers/info/customer_info_cubit.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari on Storgata's Kasse 1 works on the demo customers' addresses and contacts.
class CustomerContactsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
    }
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    CustomerContactsBackend contacts()
    {
        return CustomerContactsBackend::of(repositories.customerRepository(), repositories.customerContactRepository());
    }
    std::shared_ptr<CustomerInfoCubit> info(const QString& customerUid)
    {
        auto cubit = std::make_shared<CustomerInfoCubit>(
            CustomerInfoBackend::of(repositories.customerRepository(), repositories.customerContactRepository(),
                                    repositories.customerGroupRepository(), repositories.accountingRepository()),
            customerUid, false, false);
        runTask(cubit->onInit());
        return cubit;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
};

} // namespace

TEST_F(CustomerContactsEndToEnd, ADeliveryAddressForIngrid)
{
    AddressFormData typed;
    typed.type = AddressType::customerAddress;
    typed.countryCode = QStringLiteral("NO");
    typed.firstname = QStringLiteral("Ingrid");
    typed.lastname = QStringLiteral("Solberg");
    typed.address = QStringLiteral("Hytteveien 3");
    typed.postalCode = QStringLiteral("2390");
    typed.city = QStringLiteral("Moelv");
    auto form = std::make_shared<CustomerAddressFormCubit>(contacts(), QStringLiteral("cust-demo-1"),
                                                           CustomerAddressTypeENUM::deliveryAddress);
    runTask(form->onFormSubmitted(typed));
    ASSERT_TRUE(form->state().address.isComplete()) << form->state().address.error.value_or(QString()).toStdString();
    const QString uid = form->state().address.data->customerAddressUid;

    auto ingrid = info(QStringLiteral("cust-demo-1"));
    ASSERT_EQ(ingrid->state().customer.data->addresses.size(), 1);
    const CustomerAddress stored = ingrid->state().customer.data->addresses.at(0);
    EXPECT_EQ(stored.customerAddressUid, uid);
    EXPECT_EQ(stored.type, CustomerAddressTypeENUM::deliveryAddress);
    EXPECT_EQ(stored.city, QStringLiteral("Moelv"));

    // Changed from the form it was stored with: the type stays.
    auto edit = std::make_shared<CustomerAddressFormCubit>(contacts(), QStringLiteral("cust-demo-1"), stored.type,
                                                           stored.customerAddressUid);
    AddressFormData changed = AddressFormData::fromCustomerAddress(stored);
    changed.city = QStringLiteral("Brumunddal");
    runTask(edit->onFormSubmitted(changed));
    ASSERT_TRUE(edit->state().address.isComplete()) << edit->state().address.error.value_or(QString()).toStdString();
    runTask(ingrid->onRefresh());
    EXPECT_EQ(ingrid->state().customer.data->addresses.at(0).city, QStringLiteral("Brumunddal"));
    EXPECT_EQ(ingrid->state().customer.data->addresses.at(0).type, CustomerAddressTypeENUM::deliveryAddress);
    ingrid->close();
}

TEST_F(CustomerContactsEndToEnd, AContactOnTheClubGetsTwoInvoiceAndIsUnlinked)
{
    ScopedVirtualClock clock;
    auto club = info(QStringLiteral("cust-demo-3"));
    ASSERT_TRUE(club->state().customer.isComplete());
    runTask(club->onActivateExtension(CustomerExtensionCodeENUM::twoInvoice));
    ASSERT_TRUE(club->state().customer.data->hasTwoInvoiceExtension());

    auto form = std::make_shared<CustomerContactFormCubit>(contacts(), CustomerContactFormData{},
                                                           QStringLiteral("cust-demo-3"));
    form->onFirstnameChanged(QStringLiteral("Siri"));
    form->onLastnameChanged(QStringLiteral("Moe"));
    form->onEmailChanged(QStringLiteral("siri@nordmarkask.example"));
    form->onMobileChanged(QStringLiteral("+4790000001"));
    runTask(form->onFormSubmitted());
    ASSERT_TRUE(form->state().busyState.isComplete())
        << form->state().busyState.error.value_or(QString()).toStdString();
    ASSERT_TRUE(form->state().busyState.data->createdAndAdded.has_value());
    const CustomerContact siri = *form->state().busyState.data->createdAndAdded;
    runTask(club->onRefresh());
    EXPECT_EQ(club->state().contacts().size(), 2);

    auto two = std::make_shared<TwoInvoiceExtensionActivationCubit>(contacts(), siri, QStringLiteral("cust-demo-3"));
    runTask(two->onInit());
    ASSERT_TRUE(two->isPolling()) << two->state().activationState.error.value_or(QString()).toStdString();
    // The stand-in lets the contact confirm on its third read: 9 seconds of polling.
    const auto readsSoFar = [&] {
        const auto* request = h.standin()
                                  .store()
                                  .table("twoInvoiceRequests")
                                  .find(QStringLiteral("cust-demo-3/") + siri.customerContactUid);
        return request ? request->value("reads", 0) : -1;
    };
    EXPECT_EQ(readsSoFar(), 0) << "no read at once";
    for (int tick = 1; tick <= 2; ++tick) {
        clock->advance(TwoInvoiceExtensionActivationCubit::kPollIntervalMs);
        ASSERT_TRUE(test::pumpUntil([&] { return readsSoFar() == tick; })) << tick;
        test::pumpEvents(10);
        EXPECT_TRUE(two->state().activationState.isInProgress()) << tick;
    }
    clock->advance(TwoInvoiceExtensionActivationCubit::kPollIntervalMs);
    ASSERT_TRUE(test::pumpUntil([&] { return two->state().activationState.isComplete(); }));
    EXPECT_TRUE(two->state().activationState.data->hasExtension());
    EXPECT_FALSE(two->isPolling());
    two->close();

    runTask(club->onRefresh());
    bool carried = false;
    for (const CustomerContact& c : club->state().contacts())
        carried = carried || (c.customerContactUid == siri.customerContactUid && c.hasExtension());
    EXPECT_TRUE(carried);

    runTask(club->onRemoveContact(siri));
    EXPECT_TRUE(club->state().customerContactRemoveState.isComplete());
    EXPECT_EQ(club->state().contacts().size(), 1);
    // The contact is still in the register.
    CustomerContactSearchOptions byName;
    byName.query = QStringLiteral("Siri");
    const auto found = runTask(repositories.customerContactRepository().searchCustomerContacts("tenant-demo", byName));
    ASSERT_EQ(found.items.size(), 1);
    EXPECT_TRUE(found.items.at(0).customers.isEmpty());
    club->close();
}
