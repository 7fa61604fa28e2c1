/*
 * Runs the action behind a checklist answer from the press to its end, with a real window, the
 * card's cubit, the case's cubit and a recording HTTP client. The first test holds requests back
 * to show that an answer is dropped while its item saves or while the case writes or rereads its
 * status. The second lets the action open the start-work dialog on a case not started and declines
 * it. The actions are spawned and report their end through a flag, so the test must pump events
 * until that flag or the expected request appears.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/checklist/service_order_checklist_start_work_dialog.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/ui_functions/on_answer_service_order_checklist_item.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_checklist_answer_action_tests {

// The tenant, store and order in these paths are those SetUp() gives the user and the case cubit;
// a script for another path would not be found by their requests.
const QString kCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kAnswers = kCase + "/checklist/answers";
const QString kEvents = kCase + "/events";
const QString kJobTypes = QStringLiteral("/tenants/tenant-1/serviceorders/jobtypes");

api::Json actionCaseJson(const char* state)
{
    api::Json c = loadWireFixture("service_models", "case.json");
    c["serviceState"] = state;
    c["termsAccepted"] = true;
    return c;
}

ServiceOrder actionCase(const char* state)
{
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(actionCaseJson(state)));
}

class ServiceOrderChecklistAnswerActionTest : public ::testing::Test {
protected:
    // The window is shown before the banner is bound to it. Both cubits share one client, so
    // sent() sees the requests of either.
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        field = new QLineEdit;
        column->addWidget(field);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        ServiceRepository repository(coreApiOver(client));
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            repository, CustomerRepository(coreApiOver(client)), OrderRepository(coreApiOver(client)),
            ProductRepository(coreApiOver(client)), false, QStringLiteral("so-7001"), user.storeUid, user);
        ServiceOrderChecklistCardCallbacks callbacks;
        // The callbacks only count and are not tied to the case cubit. What the case cubit reports
        // about a status write is therefore just what a test makes it do. Returning true lets the
        // write begin.
        callbacks.onStatusWriteStarted = [this] {
            ++writesStarted;
            return true;
        };
        callbacks.onStatusWriteEnded = [this] { ++writesEnded; };
        callbacks.onStatusWritten = [this]() -> QCoro::Task<void> {
            ++rereads;
            co_return;
        };
        cubit = std::make_shared<ServiceOrderChecklistCardCubit>(callbacks, repository,
                                                                 ServiceOrderStatusChangeKeys::create(), user);
        client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    }
    // The dialogs are closed and the events pumped while the window and the cubits still live, so
    // that waiting actions can end. The banner is process-wide and must let go of the window
    // before the window is destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // The card holds the case in the state, with its job types read.
    void holding(const char* state)
    {
        // The case goes in first and the job types follow; callers can rely on both once this
        // returns without a failure.
        cubit->onCaseRead(actionCase(state));
        spawn(cubit->onInit(), QStringLiteral("test job types"));
        ASSERT_TRUE(pumpUntil([&] { return cubit->state().jobTypes.isComplete(); }));
    }
    // Exactly one status is in progress, so a start of work has one such status to offer. The
    // remaining facts are set to empty or default values rather than left out.
    ServiceOrderStatusChangeFacts facts(const char* state) const
    {
        ServiceOrderStatusChangeFacts f;
        f.serviceOrder = actionCase(state);
        ServiceStatus bench;
        bench.serviceStatusUid = QStringLiteral("status-bench");
        bench.name = QStringLiteral("On the bench");
        bench.serviceState = ServiceStateENUM::inProgress;
        f.serviceStatuses = QList<ServiceStatus>{bench};
        f.events = QList<ServiceEvent>{};
        f.salesOrders = QList<Order>{};
        f.storeSettings = ServiceStoreSettings{};
        f.serviceSettings = ServiceSettings{};
        f.stores = QList<ServiceStore>{};
        return f;
    }
    // Starts the answer; done is set when the action has ended.
    void answer(const char* item, bool checked, const char* state, std::shared_ptr<bool> done)
    {
        // The lambda captures nothing and gets all it needs as parameters, which are copied into
        // the coroutine frame and outlive the closure. The flag is shared, so it stays valid even
        // when a failed ASSERT ends the test body early.
        spawn(
            [](QWidget* context, std::shared_ptr<ServiceOrderChecklistCardCubit> card,
               std::shared_ptr<ServiceOrderCaseCubit> caseCubit, QString item, bool checked,
               std::function<void()> declined, ServiceOrderStatusChangeFacts f,
               std::shared_ptr<bool> done) -> QCoro::Task<void> {
                auto answering = onAnswerServiceOrderChecklistItem(context, card, caseCubit, checked, item, declined,
                                                                   std::nullopt, QStringLiteral("job-diagnose"), f);
                // The flag is set only after this returns. An action that throws leaves it false,
                // and the test's wait then times out.
                co_await std::move(answering);
                *done = true;
            }(
                                               field, cubit, caseCubit, QString::fromUtf8(item), checked,
                                               [this] { ++declines; }, facts(state), done),
            QStringLiteral("test checklist answer"));
    }
    qsizetype sent(const char* method, const QString& path) const
    {
        // A held request counts as soon as it was sent, which lets a test wait for a request that
        // has no answer yet.
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.method == QLatin1String(method) && s.url.path() == path ? 1 : 0;
        return n;
    }

    QWidget window;
    QLineEdit* field = nullptr;
    TallyraUser user;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    std::shared_ptr<ServiceOrderChecklistCardCubit> cubit;
    int writesStarted = 0;
    int writesEnded = 0;
    int rereads = 0;
    int declines = 0;
};

TEST_F(ServiceOrderChecklistAnswerActionTest, NothingIsSentWhileTheItemSavesOrTheCaseWritesOrRereadsItsStatus)
{
    holding("IN_PROGRESS");
    client->script("PUT", kAnswers, 200, QByteArray::fromStdString(actionCaseJson("IN_PROGRESS").dump()));
    // Holds the answer to the first press until release(), so everything in between happens while
    // the item is saving.
    client->hold("PUT", kAnswers);
    auto first = std::make_shared<bool>(false);
    answer("Screen checked", true, "IN_PROGRESS", first);
    // Waiting for the request makes sure the first press is under way before the second one comes.
    ASSERT_TRUE(pumpUntil([&] { return sent("PUT", kAnswers) == 1; }));
    // The same item again while its answer is on the wire.
    auto again = std::make_shared<bool>(false);
    answer("Screen checked", false, "IN_PROGRESS", again);
    // The second action ends while the first is still held, so it is dropped and not queued behind
    // it.
    ASSERT_TRUE(pumpUntil([&] { return *again; }));
    client->release("PUT", kAnswers);
    ASSERT_TRUE(pumpUntil([&] { return *first; }));
    EXPECT_EQ(sent("PUT", kAnswers), 1);
    const auto body = nlohmann::json::parse(client->sent.last().bodyText()->toStdString());
    EXPECT_EQ(body.at("checked"), true) << "the first answer is the one written";

    // Another item while the case writes a status.
    ASSERT_TRUE(caseCubit->onStatusWriteStarted());
    auto during = std::make_shared<bool>(false);
    // A different item from the first, so the check on the saving item cannot be what stops it.
    answer("Battery health read", false, "IN_PROGRESS", during);
    ASSERT_TRUE(pumpUntil([&] { return *during; }));
    EXPECT_EQ(sent("PUT", kAnswers), 1);
    // Ends the write, so that the next dropped answer can only be due to the reread.
    caseCubit->onStatusWriteEnded();

    // And while the case is read again after a status write (the case read first; its other facts
    // may fail here).
    client->script("GET", kCase, 200, QByteArray::fromStdString(actionCaseJson("IN_PROGRESS").dump()));
    // The case has to be loaded once before it can be read again, hence the two scripts for the
    // same path: one for this read and one for the held reread.
    runTask(caseCubit->onInit());
    ASSERT_TRUE(caseCubit->state().serviceOrder.data.has_value());
    client->script("GET", kCase, 200, QByteArray::fromStdString(actionCaseJson("IN_PROGRESS").dump()));
    client->hold("GET", kCase);
    spawn(caseCubit->onStatusWritten(), QStringLiteral("test status reread"));
    ASSERT_TRUE(pumpUntil([&] { return caseCubit->state().isStatusRereading; }));
    auto rereading = std::make_shared<bool>(false);
    answer("Battery health read", false, "IN_PROGRESS", rereading);
    ASSERT_TRUE(pumpUntil([&] { return *rereading; }));
    EXPECT_EQ(sent("PUT", kAnswers), 1);
    client->release("GET", kCase);
    // Lets the reread finish before the test ends, so it does not run on into TearDown().
    ASSERT_TRUE(pumpUntil([&] { return !caseCubit->state().isStatusRereading; }));
    // The count comes from the card's callback, which the case cubit's own write above does not
    // touch.
    EXPECT_EQ(writesStarted, 0) << "an answer in work starts no status write";
}

TEST_F(ServiceOrderChecklistAnswerActionTest, ADeclinedStartWritesNothingEndsItsStatusWriteAndRunsTheCallbackOnce)
{
    holding("NOT_STARTED");
    // The start-work dialog reads the case afresh: still not started.
    client->script("GET", kCase, 200, QByteArray::fromStdString(actionCaseJson("NOT_STARTED").dump()));
    auto done = std::make_shared<bool>(false);
    answer("Screen checked", true, "NOT_STARTED", done);
    // Counts the dialog only when it is visible and has its action button, so the key below does
    // not reach a dialog that is not ready yet.
    const auto start = [&]() -> ServiceOrderChecklistStartWorkDialog* {
        for (auto* d : window.findChildren<ServiceOrderChecklistStartWorkDialog*>())
            if (d->isVisible() && d->actionButton())
                return d;
        return nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return start() != nullptr; }));
    settle();
    // The status write is claimed while the dialog is still open, before the user has decided. A
    // decline must therefore give it back, which the single writesEnded below confirms.
    EXPECT_EQ(writesStarted, 1);
    // Still zero with the dialog open, so the one decline counted later comes from Escape.
    EXPECT_EQ(declines, 0);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return *done; }));
    EXPECT_EQ(declines, 1);
    EXPECT_EQ(writesEnded, 1);
    EXPECT_EQ(rereads, 0) << "nothing was written, so nothing is read again";
    EXPECT_EQ(sent("PUT", kAnswers), 0);
    // A start would post an event, so neither the start nor the answer has reached the server.
    EXPECT_EQ(sent("POST", kEvents), 0);
    // The item is free again after the decline; if it stayed marked as saving, further presses on
    // it would be dropped.
    EXPECT_FALSE(cubit->state().isSaving(QStringLiteral("Screen checked"), QStringLiteral("job-diagnose")));
}

} // namespace service_order_checklist_answer_action_tests
