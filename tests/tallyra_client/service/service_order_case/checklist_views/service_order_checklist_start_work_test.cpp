/*
 * Drives the dialog that starts work on a service order from its checklist, checking what it
 * sends, shows and answers. The fixture builds a status change cubit over a recording client,
 * opens the dialog on a real window and shares the dialog's eventual answer with the test.
 * Starting first reads the case afresh: a case not yet started goes on to the status write, while
 * one already in work or past it ends without a write. Tests script the backend's answer or
 * replace the fresh case before they press the button, then pump events until the answer or the
 * expected view appears.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "service/service_order_case/checklist/service_order_checklist_start_work_dialog.h"
#include "service/service_order_case/status_change/service_order_status_cards.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/terms/service_order_status_terms_held.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_checklist_start_work_tests {

// The uids here must match the tenant, store and case that SetUp gives the cubit, because scripted
// answers and statusWrites both compare the whole path.
const QString kEvents = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001/events");

ServiceStatus startStatus(const char* uid, const char* name)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(name);
    s.serviceState = ServiceStateENUM::inProgress;
    s.color = QStringLiteral("#E09F3E");
    return s;
}

// Takes the wire fixture's case and overrides two fields before parsing, so the state goes through
// the same parsing as a backend answer. Terms count as accepted unless a test changes the parsed
// case.
ServiceOrder startCase(const char* state)
{
    api::Json c = loadWireFixture("service_models", "case.json");
    c["serviceState"] = state;
    c["termsAccepted"] = true;
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(c));
}

class ServiceOrderChecklistStartWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        // openStart finds this field and passes it as the context widget the dialog is opened
        // from, so the window needs one before the dialog is opened.
        column->addWidget(new QLineEdit);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        ServiceOrderStatusChangeFacts facts;
        facts.serviceOrder = startCase("NOT_STARTED");
        facts.serviceStatuses = QList<ServiceStatus>{startStatus("status-bench", "On the bench")};
        facts.events = QList<ServiceEvent>{};
        facts.salesOrders = QList<Order>{};
        facts.storeSettings = ServiceStoreSettings{};
        ServiceSettings settings;
        // Acceptance is required, but startCase has it given, so the starting facts do not hold
        // the start back. The terms test gets its refusal from the backend's answer.
        settings.termsAcceptanceRequired = true;
        facts.serviceSettings = settings;
        facts.stores = QList<ServiceStore>{};
        change = std::make_shared<ServiceOrderStatusChangeCubit>(ServiceOrderStatusChangeKeys::create(),
                                                                 QStringLiteral("so-7001"),
                                                                 ServiceRepository(coreApiOver(client)), user, facts);
    }
    void TearDown() override
    {
        // Dialogs are closed and events pumped while the window and the cubit still exist, since
        // the fixture's members are destroyed after TearDown has run.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Opens the dialog without waiting for its answer, which lands in result when the dialog
    // closes. Returns null if no dialog is ready before pumpUntil gives up, so callers assert on
    // the pointer first.
    ServiceOrderChecklistStartWorkDialog* openStart(QList<ServiceStatus> statuses)
    {
        ServiceOrderChecklistStartWorkCallbacks callbacks;
        callbacks.onCaseRead = [this](const ServiceOrder& c) { handed = c; };
        callbacks.onWorkPast = [this] { ++workPast; };
        callbacks.onCaseReadAfresh = [this]() -> QCoro::Task<AsyncData<ServiceOrder>> { co_return fresh; };
        // The coroutine holds its own share of the result, so writing the answer stays valid even
        // if the dialog finishes after the fixture has let go.
        auto into = result;
        // The lambda captures nothing and takes all it needs as parameters: those are copied or
        // moved into the coroutine's frame, while captures would die with the temporary lambda at
        // the first suspension.
        spawn(
            [](QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> c,
               ServiceOrderChecklistStartWorkCallbacks cb, QList<ServiceStatus> s,
               std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
                auto opening = ServiceOrderChecklistStartWorkDialog::open(context, c, std::move(cb), std::move(s));
                *out = co_await std::move(opening);
            }(window.findChild<QLineEdit*>(), change, callbacks, std::move(statuses), into),
            QStringLiteral("test start work"));
        // The one just opened (a closed one may wait for its deletion).
        const auto opened = [&]() -> ServiceOrderChecklistStartWorkDialog* {
            for (auto* d : window.findChildren<ServiceOrderChecklistStartWorkDialog*>())
                if (d->isVisible() && d->onFinished && d->actionButton())
                    return d;
            return nullptr;
        };
        pumpUntil([&] { return opened() != nullptr; });
        settle();
        return opened();
    }
    // Counts requests sent, whatever their answer, so a refused write counts as well.
    qsizetype statusWrites() const
    {
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.method == QLatin1String("POST") && s.url.path() == kEvents ? 1 : 0;
        return n;
    }

    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderStatusChangeCubit> change;
    // What the dialog's fresh read of the case returns. It is copied when the read runs, so a test
    // must set it before pressing the button.
    AsyncData<ServiceOrder> fresh = AsyncData<ServiceOrder>::complete(startCase("NOT_STARTED"));
    std::optional<ServiceOrder> handed;
    int workPast = 0;
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
};

TEST_F(ServiceOrderChecklistStartWorkTest, OneStatusIsNamedAndFocusedAndStartingWritesItAndClosesTrue)
{
    client->script("POST", kEvents, 201,
                   QByteArray::fromStdString(loadWireFixture("service_models", "events.json")["items"][0].dump()));
    auto* dialog = openStart({startStatus("status-bench", "On the bench")});
    ASSERT_NE(dialog, nullptr);
    // With a single status there is nothing to choose, so no cards are built and the lead text
    // names the status instead.
    EXPECT_EQ(dialog->cards(), nullptr);
    auto* lead = window.findChild<QLabel*>(QStringLiteral("ServiceOrderChecklistStartLead"));
    ASSERT_NE(lead, nullptr);
    EXPECT_TRUE(lead->text().contains(QStringLiteral("On the bench")));
    ASSERT_TRUE(pumpUntil([&] { return dialog->actionButton() && dialog->actionButton()->hasFocus(); }));
    screenshot(&window, "service_order_checklist_start_one");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_EQ(*result, std::optional<bool>(true));
    EXPECT_EQ(statusWrites(), 1);
}

TEST_F(ServiceOrderChecklistStartWorkTest, SeveralStatusesNeedAPickBeforeAnythingStarts)
{
    auto* dialog = openStart({startStatus("status-bench", "On the bench"), startStatus("status-fast", "Fast lane")});
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->cards(), nullptr);
    ASSERT_EQ(dialog->cards()->cards().size(), 2);
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    // The shortcut must respect the disabled button: pressing it before a pick gives neither an
    // answer nor a write.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(statusWrites(), 0);
    QTest::mouseClick(dialog->cards()->cards().at(1)->tile(), Qt::LeftButton);
    settle();
    // The cards are fetched again after the click, so the checks do not rest on widgets from
    // before the pick.
    ASSERT_NE(dialog->cards(), nullptr);
    EXPECT_TRUE(dialog->cards()->cards().at(1)->tile()->isSelected());
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    screenshot(&window, "service_order_checklist_start_several");
    // Leaving with Escape after a pick still answers false; the pick alone starts nothing.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_EQ(*result, std::optional<bool>(false));
}

TEST_F(ServiceOrderChecklistStartWorkTest, ACaseFoundInWorkClosesTrueAndOnePastTheWorkShowsTheNotice)
{
    struct Case {
        const char* state;
        bool closesTrue;
    };
    for (const Case& c : {Case{"IN_PROGRESS", true}, Case{"READY_FOR_PICKUP", false}}) {
        SCOPED_TRACE(c.state);
        *result = std::nullopt;
        handed.reset();
        workPast = 0;
        fresh = AsyncData<ServiceOrder>::complete(startCase(c.state));
        auto* dialog = openStart({startStatus("status-bench", "On the bench")});
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        if (c.closesTrue) {
            ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
            EXPECT_EQ(*result, std::optional<bool>(true));
            ASSERT_TRUE(handed.has_value());
            // The case handed over is the freshly read one, in work, and not the NOT_STARTED case
            // the cubit was built with.
            EXPECT_EQ(handed->serviceState, ServiceStateENUM::inProgress);
        } else {
            ASSERT_TRUE(pumpUntil([&] { return dialog->notice().has_value(); }));
            settle();
            EXPECT_EQ(*dialog->notice(),
                      QStringLiteral("This case has left the work, so its checklist can no longer be answered."));
            // A case past the work is reported once through the callback, and the dialog stays
            // open with its notice until the user leaves it.
            EXPECT_EQ(workPast, 1);
            screenshot(&window, "service_order_checklist_start_work_past");
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
            EXPECT_EQ(*result, std::optional<bool>(false));
        }
        // Sent requests are not cleared between rounds, so zero here covers both states.
        EXPECT_EQ(statusWrites(), 0);
        // Waits until the closed dialog is really deleted, so the next round starts with a window
        // that holds none.
        pumpUntil([&] { return window.findChild<ServiceOrderChecklistStartWorkDialog*>() == nullptr; });
    }
}

TEST_F(ServiceOrderChecklistStartWorkTest, ATermsRefusalShowsTheTermsHeldViewWithItsButtonFocused)
{
    client->script(
        "POST", kEvents, 409,
        R"({"code":"ErrServiceOrderTermsNotAccepted","message":"The customer has not accepted the service terms"})");
    // The fresh case says the terms are not accepted and carries their text, while the facts in
    // the cubit still say accepted. The write is therefore tried and answered with 409.
    fresh = AsyncData<ServiceOrder>::complete([] {
        ServiceOrder c = startCase("NOT_STARTED");
        c.termsAccepted = false;
        c.termsText = QStringLiteral("Repairs are made at the customer's risk.");
        return c;
    }());
    auto* dialog = openStart({startStatus("status-bench", "On the bench")});
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return change->state().statusWrite.isError(); }));
    settle();
    ASSERT_TRUE(change->state().termsRefusal.has_value());
    auto* held = window.findChild<ServiceOrderStatusTermsHeldWidget*>();
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return held->recordButton()->hasFocus(); }));
    screenshot(&window, "service_order_checklist_start_terms_held");
    // A terms refusal is no answer: the dialog stays open so that the acceptance can be recorded
    // from it.
    EXPECT_FALSE(result->has_value());
}

} // namespace service_order_checklist_start_work_tests
