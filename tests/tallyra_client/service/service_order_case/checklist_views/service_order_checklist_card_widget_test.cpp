#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_checklist_card_widget_tests {

const QString kJobTypes = QStringLiteral("/tenants/tenant-1/serviceorders/jobtypes");
const QString kAnswers = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001/checklist/answers");

api::Json cardCaseJson(const char* state = "IN_PROGRESS")
{
    api::Json c = loadWireFixture("service_models", "case.json");
    c["serviceState"] = state;
    return c;
}

ServiceOrder cardCase(const api::Json& c) { return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(c)); }

class ServiceOrderChecklistCardWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        column->addStretch(1);
        window.resize(900, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        ServiceRepository repository(coreApiOver(client));
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(repository, CustomerRepository(coreApiOver(client)),
                                                            OrderRepository(coreApiOver(client)),
                                                            ProductRepository(coreApiOver(client)), false,
                                                            QStringLiteral("so-7001"), user.storeUid, user);
        ServiceOrderChecklistCardCallbacks callbacks;
        callbacks.onStatusWriteStarted = [] { return true; };
        callbacks.onStatusWriteEnded = [] {};
        cubit = std::make_shared<ServiceOrderChecklistCardCubit>(callbacks, repository,
                                                                 ServiceOrderStatusChangeKeys::create(), user);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    ServiceOrderChecklistCardWidget* card(const api::Json& c, ServiceOrderCaseStoreENUM store, int width = 820)
    {
        ServiceOrderCaseReach reach;
        reach.caseStore = store;
        ServiceOrderStatusChangeFacts facts;
        facts.serviceOrder = cardCase(c);
        ServiceStatus bench;
        bench.serviceStatusUid = QStringLiteral("status-bench");
        bench.name = QStringLiteral("On the bench");
        bench.serviceState = ServiceStateENUM::inProgress;
        facts.serviceStatuses = QList<ServiceStatus>{bench};
        auto* view = new ServiceOrderChecklistCardWidget(cubit, caseCubit, cardCase(c), reach, facts);
        view->setFixedWidth(width);
        static_cast<QVBoxLayout*>(window.layout())->insertWidget(0, view);
        pumpUntil([&] { return !cubit->state().jobTypes.isInProgress(); });
        settle();
        return view;
    }
    QWidget* keyed(QWidget* in, const QString& key) const
    {
        for (QWidget* w : in->findChildren<QWidget*>())
            if (w->property("tallyraChecklistKey").toString() == key && w->isVisible())
                return w;
        return nullptr;
    }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    std::shared_ptr<ServiceOrderChecklistCardCubit> cubit;
};

TEST_F(ServiceOrderChecklistCardWidgetTest, LiveControlsOrMarksByReachAndStage)
{
    struct Case {
        const char* state;
        ServiceOrderCaseStoreENUM store;
        bool live;
    };
    for (const Case& c : {Case{"IN_PROGRESS", ServiceOrderCaseStoreENUM::store, true},
                          Case{"NOT_STARTED", ServiceOrderCaseStoreENUM::store, true},
                          Case{"READY_FOR_PICKUP", ServiceOrderCaseStoreENUM::store, false},
                          Case{"IN_PROGRESS", ServiceOrderCaseStoreENUM::other, false}}) {
        SCOPED_TRACE(c.state);
        client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
        auto* view = card(cardCaseJson(c.state), c.store);
        EXPECT_EQ(view->isLive(), c.live);
        delete view;
        cubit = std::make_shared<ServiceOrderChecklistCardCubit>(cubit->callbacks(), cubit->repository(),
                                                                 ServiceOrderStatusChangeKeys::create(), cubit->user());
    }
}

TEST_F(ServiceOrderChecklistCardWidgetTest, EnterTogglesABlockAndPressingTheSelectedAnswerSendsNull)
{
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    client->script("PUT", kAnswers, 200, QByteArray::fromStdString(cardCaseJson().dump()));
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::store);
    // Diagnosis (an open item) starts open.
    QWidget* diagnose = view->header(QStringLiteral("job-diagnose"));
    ASSERT_NE(diagnose, nullptr);
    EXPECT_NE(keyed(view, QStringLiteral("pass:job-diagnose:2")), nullptr);
    screenshot(view, "service_order_checklist_card_open");
    diagnose->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(keyed(view, QStringLiteral("pass:job-diagnose:2")), nullptr);
    EXPECT_TRUE(view->header(QStringLiteral("job-diagnose"))->hasFocus());
    tap(Qt::Key_Return);
    pumpEvents(20);
    // "Battery health read" is stored as a pass: pressing Pass again clears it.
    QWidget* pass = keyed(view, QStringLiteral("pass:job-diagnose:0"));
    ASSERT_NE(pass, nullptr);
    QTest::mouseClick(pass, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !client->sent.isEmpty() && client->sent.last().url.path() == kAnswers; }));
    const auto body = nlohmann::json::parse(client->sent.last().bodyText()->toStdString());
    EXPECT_EQ(body.at("item"), "Battery health read");
    EXPECT_TRUE(body.at("checked").is_null());
    auto* failed = view->findChild<QLabel*>(QStringLiteral("ServiceOrderChecklistFailedChip"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), QStringLiteral("1 failed"));
}

TEST_F(ServiceOrderChecklistCardWidgetTest, AJobTypesErrorShowsRetryAndANarrowCardPutsTheAnsweredByLineUnderTheText)
{
    client->script("GET", kJobTypes, 500, R"({"code":"ErrInternal","message":"Job types are down"})");
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::store, 520);
    EXPECT_TRUE(view->isNarrow());
    ASSERT_NE(view->retryButton(), nullptr);
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("ServiceOrderChecklistJobTypesError")), nullptr);
    // The intake block still shows.
    EXPECT_NE(view->header(QString()), nullptr);
    EXPECT_EQ(view->header(QStringLiteral("job-diagnose")), nullptr);
    screenshot(view, "service_order_checklist_card_job_types_error");
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    view->retryButton()->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return view->header(QStringLiteral("job-diagnose")) != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return view->header(QStringLiteral("job-diagnose"))->hasFocus(); }));
}

} // namespace service_order_checklist_card_widget_tests
