// A case's details edited through the details controller and the case controller against the
// stand-in: one update with only what changed, and the busy-day counts of a ready day.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "service/service_order_case/details/service_order_case_details_cubit.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_details_e2e {

// The same case as in the dialog test, so the numbers and texts expected here match the ones
// there.
const QString kEditedCase = QStringLiteral("service-case-edit-5401");

class ServiceCaseDetailsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // Ola Hansen of Storgata.
        user.username = QStringLiteral("1002");
        user.password = QStringLiteral("demo1002");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        h.standin().setClock(vc->now());
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, kEditedCase, user.storeUid, user);
        // The case has to be read before the details controller is made, since its inputs are
        // taken from the case.
        test::runTask(caseCubit->onInit());
        // Stops before the data is dereferenced. After a fatal failure in SetUp gtest skips the
        // test body but still runs TearDown, which is why TearDown checks both pointers.
        ASSERT_TRUE(caseCubit->state().serviceOrder.isComplete());
        // A copy: the details start from the case as it was when opened, while the case controller
        // replaces its own after a save.
        const ServiceOrder serviceOrder = *caseCubit->state().serviceOrder.data;
        ServiceOrderCaseDetailsInputs inputs{
            .user = user,
            .service = repositories.serviceRepository(),
            .customers = repositories.customerRepository(),
            .products = repositories.productRepository(),
            .stores = repositories.storeRepository(),
            .caseStoreUid = serviceOrder.storeUid,
            .viewingStoreUid = user.storeUid,
            .serviceTypeUid = serviceOrder.serviceTypeUid,
            .insurerCustomerUid = serviceOrder.insuranceCompanyCustomerUid,
            .suggestedProductsStoreUid = user.storeUid,
            .zone = QTimeZone("Europe/Oslo"),
            .onFieldsUpdated =
                [cubit = caseCubit](ServiceOrderUpdate update) { return cubit->onFieldsUpdated(std::move(update)); },
            .currentCase = [cubit = caseCubit] { return cubit->state().serviceOrder.data; },
        };
        // Both callbacks hold their own shared pointer to the case controller, so it lives at
        // least as long as the details controller that calls them.
        details = std::make_shared<ServiceOrderCaseDetailsCubit>(serviceOrder, std::move(inputs));
        test::runTask(details->onInit());
    }
    void TearDown() override
    {
        // The details controller closes first, because its callbacks reach into the case
        // controller.
        if (details)
            details->close();
        if (caseCubit)
            caseCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    const api::Json& caseRow() { return *h.standin().store().table(QStringLiteral("serviceOrders")).find(kEditedCase); }
    // Holds the parsed bodies in order of arrival, so one check can cover how many updates were
    // sent and exactly what was in them.
    QList<QJsonObject> updatesSent()
    {
        QList<QJsonObject> out;
        for (const auto& r : h.standin().received())
            if (r.operationId == u"updateServiceOrder")
                out.append(QJsonDocument::fromJson(r.body).object());
        return out;
    }

    // Monday 28 December 2026, 10:00 in Oslo.
    ScopedVirtualClock vc{QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC)};
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Made from the harness's API objects, so it has to be declared after h.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    std::shared_ptr<ServiceOrderCaseDetailsCubit> details;
};

} // namespace service_case_details_e2e

using namespace service_case_details_e2e;

// Checks first what the controller has read for the form, then that one change of coverage becomes
// a single request that clears the claim.
TEST_F(ServiceCaseDetailsEndToEnd, TheInsuranceCaseSwitchedToPayableSendsOneUpdateThatEmptiesTheClaim)
{
    const ServiceOrderCaseDetailsState& s = details->state();
    // The deprecated insurer on the case is listed, so no customer is read for its name.
    ASSERT_TRUE(s.insuranceCompanies.isComplete());
    EXPECT_EQ(s.insuranceCompanies.data->size(), 3);
    EXPECT_EQ(s.insurerCustomerName, "");
    ASSERT_TRUE(s.serviceJobTypes.isComplete());
    EXPECT_EQ(s.serviceJobTypes.data->size(), 3) << "the deprecated one of the type too";
    ASSERT_TRUE(s.suggestedProducts.isComplete());
    ASSERT_EQ(s.suggestedProducts.data->size(), 1);
    EXPECT_EQ(s.suggestedProducts.data->at(0).productUid, "product-demo-1");
    // Qt numbers the weekdays from Monday as 1 to Sunday as 7.
    EXPECT_EQ(s.closedDays.closedWeekdays, (QSet<int>{7})) << "Storgata is closed on Sundays";
    // The busy day in the other test has exactly three due cases, so the warning comes when this
    // number is reached and not only when it is passed.
    EXPECT_EQ(s.serviceType.data->dueWarningCount, 3);
    EXPECT_EQ(s.form.readyAtEstimateTimeText, "16:00");

    // Only the coverage is set here. Emptying the insurer, claim number and deductible is left to
    // the controller.
    details->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    test::runTask(details->onSaved([] { return true; }));
    EXPECT_TRUE(details->state().save.isComplete());
    const QList<QJsonObject> sent = updatesSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(
        sent[0],
        (QJsonObject{
            {"coverage", "PAYABLE"}, {"insuranceCompanyCustomerUid", ""}, {"claimNumber", ""}, {"deductible", 0}}));
    const api::Json& row = caseRow();
    EXPECT_EQ(row["coverage"], "PAYABLE");
    EXPECT_EQ(row["insuranceCompanyCustomerUid"], "");
    EXPECT_EQ(row["claimNumber"], "");
    EXPECT_EQ(row["deductible"], 0);
    EXPECT_EQ(row["maxPrice"], 450000) << "what was not sent stays";
    EXPECT_EQ(row["externalServiceNumber"], "BOSCH-5401");
    // The untouched ready time, 16:00 in Oslo and so 15:00 in UTC in winter.
    EXPECT_EQ(row["readyAtEstimate"], "2027-01-12T15:00:00.000Z");
    // The case controller reread the case the save produced.
    EXPECT_EQ(caseCubit->state().serviceOrder.data->coverage, ServiceOrderCoverageENUM::payable);
}

// The counts must follow the chosen day, and the save must move the day while keeping the time.
TEST_F(ServiceCaseDetailsEndToEnd, AReadyDayOnTheBusyDayWarnsAndTheSaveKeepsTheTime)
{
    // Three open cases of the type are due on Thursday 14 January, all at Storgata.
    test::runTask(details->onReadyAtEstimateDayChanged(QDate(2027, 1, 14), 2));
    // The two numbers are equal because every case due that day is at the same store.
    EXPECT_EQ(details->state().busyDayCounts.value, (ServiceIntakeCounts{3, 3}));
    // Going to an empty day and back shows that the counts are replaced and not added up: adding
    // would give 6 on the return to the 14th.
    test::runTask(details->onReadyAtEstimateDayChanged(QDate(2027, 1, 13), 2));
    EXPECT_EQ(details->state().busyDayCounts.value, (ServiceIntakeCounts{0, 0}));
    test::runTask(details->onReadyAtEstimateDayChanged(QDate(2027, 1, 14), 2));
    EXPECT_EQ(details->state().busyDayCounts.value, (ServiceIntakeCounts{3, 3}));

    test::runTask(details->onSaved([] { return true; }));
    EXPECT_TRUE(details->state().save.isComplete());
    const QList<QJsonObject> sent = updatesSent();
    // The day was changed three times, yet only the last choice is sent, and only once.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], (QJsonObject{{"readyAtEstimate", "2027-01-14T15:00:00.000Z"}}));
    EXPECT_EQ(caseRow()["readyAtEstimate"], "2027-01-14T15:00:00.000Z");
    EXPECT_EQ(caseRow()["coverage"], "INSURANCE_CLAIM");

    // Now that the case is due that day, it counts itself.
    ServiceOrderCountsRequest request = serviceIntakeBusyDayCountsRequest(
        QDate(2027, 1, 14), QStringLiteral("service-type-ebike"), user.storeUid, QTimeZone("Europe/Oslo"));
    // Asks the repository directly for the counts of that day, after the save, so the answer comes
    // from the stored rows and not from the controller's state.
    const ServiceOrderCounts counts =
        test::runTask(repositories.serviceRepository().getCountOfServiceOrders(request, user.tenantUid));
    // Before the save this case was due on 12 January and was not among the three. Now it is, and
    // 3 + 1 gives 4 in both numbers.
    EXPECT_EQ(serviceIntakeBusyDayCounts(counts), (ServiceIntakeCounts{4, 4}));
}
