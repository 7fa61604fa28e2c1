#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/models/customer/customer.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "l10n/app_localizations.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/TenantExtensionSchema.h"
#include "tallyra_api/gen/TenantResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari's PC at Kasse 1 of Storgata with Ola signed in, and a window for the customer dialogs.
class CustomerDialogsEndToEnd : public ::testing::Test {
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
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // The seeded tenant enforces the phone number check; the tests choose.
    void readDevice(bool companyRegister, bool enforcePhoneCheck = false)
    {
        h.standin().store().tenant.settings.duplicateCheckCustomerPhoneNumber = enforcePhoneCheck;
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
    CustomerDialogsContext dialogs()
    {
        return {CustomerEditBackend::of(repositories.accountingRepository(), repositories.consentRepository(),
                                        repositories.customerRepository(), repositories.notificationRepository(),
                                        repositories.templateRepository()),
                {&repositories.countryRepository(), &repositories.customerGroupRepository()},
                nullptr};
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

} // namespace

TEST_F(CustomerDialogsEndToEnd, APersonWithAnotherCustomersPhoneIsCreatedAfterTheDuplicatesDialog)
{
    readDevice(false);
    auto opened = CustomerEditDialog::open(&window, dialogs(), {.prefill = QStringLiteral("Sindre")});
    ASSERT_TRUE(test::pumpUntil([this] { return find("welcomeEmail") && find("welcomeEmail")->isEnabled(); }))
        << "the welcome e-mail template is read";
    find<GlobalTextFieldWidget>("customerLastName")->editor()->setFocus();
    test::typeText(QStringLiteral("Bakke"));
    // Lars Eriksen's phone number.
    find<GlobalPhoneNumberInputWidget>("customerMobile")->numberEditor()->setFocus();
    test::typeText(QStringLiteral("41234567"));
    find<GlobalTextFieldWidget>("customerEmail")->editor()->setFocus();
    test::typeText(QStringLiteral("sindre.bakke@epost.example"));
    QTest::mouseClick(find("welcomeEmail"), Qt::LeftButton);
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    ASSERT_TRUE(test::pumpUntil([this] { return find("existingCustomersHeading") != nullptr; }));
    EXPECT_TRUE(find<QLabel>("existingCustomerLine")->text().startsWith("Lars Eriksen, <b>412 34 567</b>"))
        << find<QLabel>("existingCustomerLine")->text().toStdString();
    test::pumpEvents(40);
    test::screenshot(&window, "customer_e2e_duplicates");
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    const std::optional<Customer> created = runTask(std::move(opened));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->displayName, "Sindre Bakke");
    EXPECT_EQ(created->mobile, "+4741234567");
    EXPECT_EQ(GlobalBanner::current()->text(), AppLocalizations::current().snackbarCustomerCreated("Sindre Bakke"));
    const auto& sent = h.standin().store().table("notifications").rows();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().second.at("templateType"), "EMAIL_WELCOME_CUSTOMER");
    EXPECT_EQ(sent.front().second.at("notification").at("customerUid"), created->customerUid.toStdString());
}

TEST_F(CustomerDialogsEndToEnd, ARegisterLookupFillsACompanyThatSaves)
{
    readDevice(true);
    auto opened = CustomerEditDialog::open(&window, dialogs(), {});
    ASSERT_TRUE(test::pumpUntil([this] { return find("customerType") != nullptr; }));
    QTest::mouseClick(find<GlobalSegmentedRadioButtonsBase>("customerType")->segments().at(1), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([this] { return find("companyRegistryStep") != nullptr; }));
    find<GlobalTextFieldWidget>("companyOrgNumber")->editor()->setFocus();
    test::typeText(QStringLiteral("915555111"));
    QTest::mouseClick(find("findInformation"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([this] { return find("companyName") != nullptr; }));
    EXPECT_EQ(find<GlobalTextFieldWidget>("companyName")->text(), "Drammen Sykkel AS");
    EXPECT_EQ(find<GlobalTextFieldWidget>("customerTown")->text(), "Drammen");
    find<GlobalTextFieldWidget>("customerLedgerNumber")->editor()->setFocus();
    test::typeText(QStringLiteral("15100"));
    test::pumpEvents(40);
    test::screenshot(&window, "customer_e2e_register_company");
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    const std::optional<Customer> saved = runTask(std::move(opened));
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->customerUid.isEmpty());
    EXPECT_EQ(saved->companyName, "Drammen Sykkel AS");
    EXPECT_EQ(saved->vatNumber, "915555111");
    EXPECT_EQ(saved->customerType, CustomerTypeENUM::company);
    const auto ledger = runTask(repositories.accountingRepository().getAccountingConfigCustomerFull(
        saved->customerUid, "store-demo-1", "tenant-demo"));
    EXPECT_EQ(ledger.accounting.ledgerNumber, "15100");
}
