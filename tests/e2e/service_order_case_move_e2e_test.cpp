#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/store.h"
#include "data/repository/repository_holder.h"
#include "data/repository/tenant_repository.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/move/service_order_case_move_cubit.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_order_case_move_e2e {

class ServiceOrderCaseMoveEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
    }
    void TearDown() override
    {
        // Either cubit may be unset when a test stops early, hence the null checks. Both are
        // closed before the registrations are cleared.
        if (caseCubit)
            caseCubit->close();
        if (moveCubit)
            moveCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // The cubit is not recorded here: the caller has to put it in caseCubit, or TearDown will not
    // close it.
    std::shared_ptr<ServiceOrderCaseCubit> openCase(const QString& uid)
    {
        auto cubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, uid, user.storeUid, user);
        test::runTask(cubit->onInit());
        return cubit;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    // Members and not locals, because a failed ASSERT returns from the test at once and TearDown
    // must still reach both cubits.
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    std::shared_ptr<ServiceOrderCaseMoveCubit> moveCubit;
};

TEST_F(ServiceOrderCaseMoveEndToEnd, AWorkshopChangeSendsOnlyTheWorkshopAndLocationAndTheReopenedCaseIsUnassigned)
{
    // S-3001: Storgata's case at its workshop Bryggen, held by Ola Hansen.
    const QString uid = QStringLiteral("service-case-detail-1");
    caseCubit = openCase(uid);
    const ServiceOrderCaseState& opened = caseCubit->state();
    ASSERT_TRUE(opened.serviceOrder.data);
    // The case must have a holder to begin with, or finding it unassigned after the move would
    // prove nothing.
    ASSERT_FALSE(opened.serviceOrder.data->assignedUserUid.isEmpty());

    moveCubit = std::make_shared<ServiceOrderCaseMoveCubit>(
        ServiceOrderCaseMoveFacts{opened.serviceOrder.data, opened.stores.data}, user.storeUid, uid,
        repositories.serviceRepository(), TenantRepository(h.api().coreApi), user);
    test::runTask(moveCubit->onInit());
    ASSERT_TRUE(moveCubit->state().hasFacts());
    // The organisations head the menu: Storgata and Bryggen under Demo Sport AS; Gjøvik, whose
    // organisation has no name, last under no heading.
    const QList<ServiceOrderMoveStoreGroup> groups =
        serviceOrderMoveStoreGroups(moveCubit->state().destinations(), moveCubit->organizationNames());
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.first().name, QStringLiteral("Demo Sport AS"));
    EXPECT_FALSE(groups.last().name.has_value());

    // The workshop goes from Bryggen to store-demo-1, the store that already owns the case, so
    // owner, workshop and location end up the same.
    moveCubit->onWorkshopPicked(QStringLiteral("store-demo-1"));
    test::runTask(moveCubit->onSaved());
    ASSERT_TRUE(moveCubit->state().outcome().movedServiceOrder)
        << moveCubit->state().moveWrite.error.value_or("").toStdString();

    // The request named only the workshop and the location that changed with it.
    QList<QByteArray> bodies;
    for (const auto& r : h.standin().received())
        if (r.operationId == QLatin1String("moveServiceOrder"))
            bodies.append(r.body);
    ASSERT_EQ(bodies.size(), 1);
    // Comparing parsed JSON ignores key order and spacing but still fails on an extra key, which
    // is how the test shows that nothing else was sent.
    EXPECT_EQ(nlohmann::json::parse(bodies.first().toStdString()),
              nlohmann::json::parse(R"({"workshopStoreUid":"store-demo-1","locationStoreUid":"store-demo-1"})"));
    const api::Json& row = *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    // The owning store must stay as it was: the move changes the workshop and the location, and
    // clears the holder.
    EXPECT_EQ(row.at("storeUid"), "store-demo-1");
    EXPECT_EQ(row.at("workshopStoreUid"), "store-demo-1");
    EXPECT_EQ(row.at("locationStoreUid"), "store-demo-1");
    EXPECT_EQ(row.at("assignedUserUid"), "");

    // Opened again: nobody holds it and the log says where the workshop went.
    caseCubit->close();
    // The first cubit is let go here, so the state in opened must not be read after this line.
    caseCubit = openCase(uid);
    const ServiceOrderCaseState& reopened = caseCubit->state();
    ASSERT_TRUE(reopened.serviceOrder.data && reopened.events.data);
    EXPECT_TRUE(reopened.serviceOrder.data->assignedUserUid.isEmpty());
    QList<Store> stores;
    // Copies just the uid and name, which is what the namer needs to turn store uids into words.
    // Without loaded stores the list is empty, and the wording check below fails in place of a
    // dereference.
    for (const ServiceStore& s : reopened.stores.data.value_or(QList<ServiceStore>{})) {
        Store store;
        store.storeUid = s.storeUid;
        store.name = s.name;
        stores.append(store);
    }
    const ServiceOrderCaseStoreNamer namer = serviceOrderCaseStoreNamer(stores);
    QStringList words;
    // The log may hold other moves as well, so the words of each moved entry are collected and the
    // expected sentence is looked for among them.
    for (const ServiceEvent& e : *reopened.events.data)
        if (e.eventType == ServiceEventTypeENUM::moved)
            words.append(serviceOrderCaseMovedWords(e, AppLocalizations::current(), namer));
    EXPECT_TRUE(words.contains(QStringLiteral("Workshop changed from Bryggen to Storgata")))
        << words.join(" | ").toStdString();
}

} // namespace service_order_case_move_e2e
