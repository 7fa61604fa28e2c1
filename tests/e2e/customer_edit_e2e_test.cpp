#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/models/customer/customer.h"
#include "data/models/device_info.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_form_data.h"
#include "features/customers/edit/customer_edit_cubit.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/TenantExtensionSchema.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari's PC at Kasse 1 of Storgata, Ola signed in; the tenant's extensions as the test sets them.
class CustomerEditEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser ola;
        ola.username = "1002";
        ola.password = "demo1002";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        ola.tenantUser = tenantUser;
        users.setUser(ola);
    }
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    void readDevice(bool companyRegister)
    {
        if (companyRegister) {
            api::TenantExtensionSchema e;
            e.extensionCode = api::ExtensionCodeENUM::companyRegistry;
            e.name = "Brønnøysundregistrene";
            e.active = true;
            e.tenantExtensionUid = "ext-company-registry";
            h.standin().store().tenant.extensions.append(e);
        }
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
    }

    std::shared_ptr<CustomerEditCubit> open(CustomerFormData form)
    {
        cubit = CustomerEditCubit::create(
            CustomerEditBackend::of(repositories.accountingRepository(), repositories.consentRepository(),
                                    repositories.customerRepository(), repositories.notificationRepository(),
                                    repositories.templateRepository()),
            std::move(form));
        runTask(cubit->initialLoading());
        return cubit;
    }

    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<CustomerEditCubit> cubit;
};

} // namespace

TEST_F(CustomerEditEndToEnd, APersonWithAnotherCustomersPhoneIsCreatedAfterTheDuplicatesWithAWelcomeEmail)
{
    readDevice(false);
    open(CustomerFormData::fromPrefill({"Sindre Bakke"}).copyWith({.sendWelcomeEmail = true}));
    ASSERT_TRUE(cubit->state().templates.isComplete()) << cubit->state().templates.error.value_or("").toStdString();
    ASSERT_TRUE(cubit->state().hasDefinedEmailTemplate());
    ASSERT_TRUE(cubit->state().consents.isComplete());
    // Lars Eriksen's phone number.
    cubit->onMobileChanged("+4741234567");
    cubit->onEmailChanged("sindre.bakke@epost.example");
    cubit->onCountryChanged("NO");
    cubit->onConsentStatusChanged("consent-news", "Storgata, Kasse 1", true);

    std::optional<ExistingCustomersFound> found;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] {
        if (cubit->state().existingCustomersFound)
            found = cubit->state().existingCustomersFound;
    });
    runTask(cubit->onFormSubmitted());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->field, CustomerDuplicateFieldENUM::mobile);
    ASSERT_EQ(found->customers.size(), 1);
    EXPECT_EQ(found->customers[0].displayName, "Lars Eriksen");
    EXPECT_TRUE(cubit->state().newCustomer.isIdle());

    // The user goes on anyway.
    runTask(cubit->onFormSubmitted(true));
    ASSERT_TRUE(cubit->state().newCustomer.isComplete()) << cubit->state().newCustomer.error.value_or("").toStdString();
    const Customer created = *cubit->state().newCustomer.data;
    EXPECT_EQ(created.displayName, "Sindre Bakke");
    EXPECT_EQ(created.mobile, "+4741234567");
    ASSERT_EQ(created.consents.size(), 1);
    EXPECT_TRUE(created.consents[0].status);
    EXPECT_TRUE(cubit->state().sendNotificationsState.isComplete());

    const auto& sent = h.standin().store().table("notifications").rows();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().second.at("templateType"), "EMAIL_WELCOME_CUSTOMER");
    EXPECT_EQ(sent.front().second.at("notification").at("recipient"), "sindre.bakke@epost.example");
    EXPECT_EQ(sent.front().second.at("notification").at("customerUid"), created.customerUid.toStdString());
}

TEST_F(CustomerEditEndToEnd, ARegisterLookupFillsACompanyThatSaves)
{
    readDevice(true);
    open(CustomerFormData::blank(CustomerTypeENUM::company));
    cubit->onVatNumberChanged("915555111");
    cubit->onCountryChanged("NO");
    cubit->onEmailChanged("innkjop@drammensykkel.example");
    cubit->onLedgerNumberChanged("15100");
    EXPECT_TRUE(cubit->state().isMissingCompanyRegistryLookup());
    EXPECT_FALSE(cubit->state().canSave());

    runTask(cubit->onCompanyRegistryLookup());
    ASSERT_TRUE(cubit->state().companyRegistryLookup.isComplete())
        << cubit->state().companyRegistryLookup.error.value_or("").toStdString();
    EXPECT_EQ(cubit->state().formData.companyName, QString("Drammen Sykkel AS"));
    EXPECT_EQ(cubit->state().formData.city, QString("Drammen"));
    EXPECT_TRUE(cubit->state().canSave());

    runTask(cubit->onFormSubmitted());
    ASSERT_TRUE(cubit->state().newCustomer.isComplete()) << cubit->state().newCustomer.error.value_or("").toStdString();
    const Customer saved = *cubit->state().newCustomer.data;
    EXPECT_FALSE(saved.customerUid.isEmpty());
    EXPECT_EQ(saved.companyName, "Drammen Sykkel AS");
    EXPECT_EQ(saved.vatNumber, "915555111");
    EXPECT_EQ(saved.email, "post@drammensykkel.example");
    EXPECT_EQ(saved.customerType, CustomerTypeENUM::company);
    EXPECT_TRUE(cubit->state().ledgerNumberUpdateState.isComplete());
    const auto ledger = runTask(repositories.accountingRepository().getAccountingConfigCustomerFull(
        saved.customerUid, "store-demo-1", "tenant-demo"));
    EXPECT_EQ(ledger.accounting.ledgerNumber, "15100");

    // A second lookup of the same number now finds the stored company first.
    open(CustomerFormData::blank(CustomerTypeENUM::company).copyWith({.vatNumber = QString("915555111")}));
    std::optional<ExistingCustomersFound> found;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] {
        if (cubit->state().existingCustomersFound)
            found = cubit->state().existingCustomersFound;
    });
    runTask(cubit->onCompanyRegistryLookup());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->customers[0].customerUid, saved.customerUid);
}
