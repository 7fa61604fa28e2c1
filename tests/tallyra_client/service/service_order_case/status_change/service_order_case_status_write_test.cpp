/*
 * Runs a status write on a loaded service order case and looks at the case cubit's busy flag from
 * inside the write and after it. The fixture loads the case through a scripted client, and the
 * test hands in its own coroutine as the write, so no status is posted. First that coroutine
 * throws, then a second one returns normally on the same case cubit, which shows that the failure
 * left nothing locked.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>

#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/ui_functions/on_change_service_order_case.h"
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_status_write_tests {

const QString kCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");

class ServiceOrderCaseStatusWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answer has to be scripted before onInit() runs, because that call reads the case.
        api::Json c = loadWireFixture("service_models", "case.json");
        c["serviceState"] = "IN_PROGRESS";
        client->script("GET", kCase, 200, QByteArray::fromStdString(c.dump()));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = coreApiOver(client);
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                            OrderRepository(api), ProductRepository(api), false,
                                                            QStringLiteral("so-7001"), user.storeUid, user);
        // Only the case matters here; the other reads may fail.
        runTask(caseCubit->onInit());
        // A fatal failure in SetUp makes gtest skip the test body, so the test can count on a
        // loaded case.
        ASSERT_TRUE(caseCubit->state().serviceOrder.data.has_value());
        ready.serviceStatusUid = QStringLiteral("status-ready");
        ready.name = QStringLiteral("Ready for pickup");
        ready.serviceState = ServiceStateENUM::readyForPickup;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    ServiceStatus ready;
    QWidget context;
};

TEST_F(ServiceOrderCaseStatusWriteTest, AThrowInsideTheWriteEndsTheBusyBracketClosesTheChangeAndPassesOn)
{
    bool busyInside = false;
    std::shared_ptr<ServiceOrderStatusChangeCubit> seen;
    const ServiceOrderStatusWrite throwing =
        [&](QWidget*, std::shared_ptr<ServiceOrderStatusChangeCubit> change, ServiceStatus,
            std::optional<ServiceOrderPaymentNeeded>) -> QCoro::Task<ServiceOrderStatusChangeOutcome> {
        busyInside = caseCubit->state().isStatusWriting;
        // Holding the pointer keeps the change alive after the write has ended, so its closed
        // state can still be read.
        seen = change;
        throw std::runtime_error("thrown inside the write");
        // Not reached, but a co_return makes the lambda a coroutine. The exception therefore
        // travels through the task and is not thrown at the call itself.
        co_return ServiceOrderStatusChangeOutcome{};
    };
    EXPECT_THROW(runTask(writeServiceOrderCaseStatus(&context, caseCubit, ready, {}, std::nullopt, throwing)),
                 std::runtime_error);
    EXPECT_TRUE(busyInside) << "the write ran inside the busy bracket";
    EXPECT_FALSE(caseCubit->state().isStatusWriting) << "the bracket ended on the throw";
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->isClosed());
    // The case takes the next status write.
    const ServiceOrderStatusWrite quiet =
        [&](QWidget*, std::shared_ptr<ServiceOrderStatusChangeCubit>, ServiceStatus,
            std::optional<ServiceOrderPaymentNeeded>) -> QCoro::Task<ServiceOrderStatusChangeOutcome> {
        busyInside = caseCubit->state().isStatusWriting;
        co_return ServiceOrderStatusChangeOutcome{};
    };
    // The first write left this true. Without the reset the check below would pass even if the
    // second write did not run.
    busyInside = false;
    runTask(writeServiceOrderCaseStatus(&context, caseCubit, ready, {}, std::nullopt, quiet));
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(caseCubit->state().isStatusWriting);
}

} // namespace service_order_case_status_write_tests
