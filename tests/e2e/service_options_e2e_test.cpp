#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_options_e2e {

class ServiceOptionsEndToEnd : public ::testing::Test {
protected:
    // Both objects are registered before the device is linked, so they are in place for the first
    // request.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
    }
    // AppRoot holds plain pointers to members of this fixture, so they are taken out before the
    // members are destroyed.
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Signs in the user with this code at the demo store, and sets that user before the cubit is
    // created because creating it starts the loading.
    std::shared_ptr<ServiceOrdersOptionsCubit> signedInOptions(const QString& code)
    {
        TallyraUser user;
        user.username = code;
        user.password = QStringLiteral("demo") + code;
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        auto cubit =
            ServiceOrdersOptionsCubit::create(repositories.productRepository(), repositories.serviceRepository(), user);
        // Waits for the external workshops answer as the sign that loading is over. An error ends
        // the wait too, so the refused user gets through here as well. EXPECT is used because
        // ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(test::pumpUntil([&] { return !cubit->state().hasExternalWorkshops.isInProgress(); }, 15000));
        return cubit;
    }

    // Expected sizes are counted from the server's table, so adding seed rows doesn't break the
    // comparisons.
    qsizetype rowsIn(const char* table) { return h.standin().store().table(QLatin1String(table)).size(); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from the harness's API objects, so it has to be declared after h.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
};

TEST_F(ServiceOptionsEndToEnd, KariLoadsAllNineListsOfTheDemoWorkshop)
{
    auto cubit = signedInOptions(QStringLiteral("1001"));
    const ServiceOrdersOptionsState& s = cubit->state();
    // The ASSERT guards the next line, which reads through data; a failed load prints its error
    // text instead.
    ASSERT_TRUE(s.stores.isComplete()) << qPrintable(s.stores.error.value_or(QString()));
    EXPECT_EQ(s.stores.data->size(), rowsIn("serviceStores"));
    ASSERT_TRUE(s.serviceStatuses.isComplete());
    EXPECT_EQ(s.serviceStatuses.data->size(), rowsIn("serviceStatuses"));
    ASSERT_TRUE(s.serviceTypes.isComplete());
    EXPECT_EQ(s.serviceTypes.data->size(), rowsIn("serviceTypes"));
    ASSERT_TRUE(s.serviceJobTypes.isComplete());
    EXPECT_EQ(s.serviceJobTypes.data->size(), rowsIn("serviceJobTypes"));
    ASSERT_TRUE(s.serviceFormFields.isComplete());
    EXPECT_EQ(s.serviceFormFields.data->size(), rowsIn("serviceFormFields"));
    ASSERT_TRUE(s.serviceSettings.isComplete());
    ASSERT_TRUE(s.storeSettings.isComplete());
    ASSERT_TRUE(s.formsInUse.isComplete());
    EXPECT_EQ(s.hasExternalWorkshops.data, true);
    EXPECT_EQ(s.forbiddenMessage, std::nullopt);
    EXPECT_FALSE(s.isLoading());

    // Storgata's bike form replaces the tenant's; its archived ski form hides nothing; the phone
    // type's form is the tenant's.
    QStringList forms;
    // The uids are collected in the order of the state, so the comparison below checks the order
    // as well as which forms are in use.
    for (const ServiceForm& f : *s.formsInUse.data)
        forms << f.serviceFormUid;
    EXPECT_EQ(forms, QStringList({"service-form-bike-storgata", "service-form-ebike", "service-form-phone"}));
    EXPECT_TRUE(s.offersPriorityFilter());
    // The state the client lacks comes last.
    EXPECT_EQ(s.serviceStatusChoices().back().serviceStatusUid, QStringLiteral("service-status-parked"));
    // An inactive store can still be looked up by its uid; it is marked as inactive, not dropped.
    EXPECT_EQ(s.storeFor(QStringLiteral("store-demo-9"))->isActive, false);
    EXPECT_EQ(s.tenantStaffNotice(), QStringLiteral("Påske: verkstedet stenger kl. 14 onsdag."));
    EXPECT_EQ(s.storeStaffNotice(), QStringLiteral("Husk å ta bilde av sykkelen ved inntak."));

    // Product names come from the store's product search by uid.
    test::runTask(cubit->onProductNamesNeeded({QStringLiteral("product-demo-1"), QStringLiteral("product-none")}));
    // The state is fetched again here, as the names arrived after s was taken. A uid the search
    // doesn't know, like product-none, shows as a dash.
    EXPECT_EQ(cubit->state().productNameFor(QStringLiteral("product-demo-1")), QStringLiteral("Sykkelhjelm Pro"));
    EXPECT_EQ(cubit->state().productNameFor(QStringLiteral("product-none")), QStringLiteral("\u2014"));
}

TEST_F(ServiceOptionsEndToEnd, EmmaWithoutTheServicePermissionGetsTheForbiddenText)
{
    auto cubit = signedInOptions(QStringLiteral("1003"));
    const ServiceOrdersOptionsState& s = cubit->state();
    // Must hold before the next line reads the text through the optional.
    ASSERT_TRUE(s.forbiddenMessage.has_value());
    EXPECT_EQ(*s.forbiddenMessage, QStringLiteral("The user may not work with service orders"));
    // A refusal leaves the lists in error, which keeps it apart from a workshop whose lists are
    // merely empty.
    EXPECT_TRUE(s.stores.isError());
    EXPECT_TRUE(s.serviceStatuses.isError());
    EXPECT_TRUE(s.serviceSettings.isError());
    EXPECT_FALSE(s.hasStaffNotice());
}

} // namespace service_options_e2e
