/*
 * Opens the checklist prompt over a window and works it by keyboard and mouse until it closes,
 * checking the open count, the requests sent and the result. openPrompt() starts the dialog as a
 * coroutine and returns once it shows; the coroutine writes the result into "closed", which stays
 * empty while the prompt is open. The status change cubit posts the checklists through the
 * recording client, so answers are scripted before saving. Controls are looked up by key each
 * time, because skipping and undoing change which ones are on show.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "service/service_order_case/checklist/service_order_checklist_prompt_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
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

namespace service_order_checklist_prompt_tests {

const QString kChecklist = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001/checklist");

// The body of each successful POST: the first event of the fixture list.
QByteArray eventAnswer()
{
    return QByteArray::fromStdString(loadWireFixture("service_models", "events.json")["items"][0].dump());
}

// Three owed checklists: Diagnosis with one of two items already answered, Board repair, intake.
QList<ServiceOrderOwedChecklist> threeOwed()
{
    // The items and their stored answers run in parallel by index, and nullopt means still open.
    // That gives 1 + 2 + 1 = 4 open checkpoints. The intake checklist has an empty uid.
    return {{QStringLiteral("job-diagnose"),
             QStringLiteral("Diagnosis"),
             {QStringLiteral("Battery health read"), QStringLiteral("Screen checked")},
             {true, std::nullopt}},
            {QStringLiteral("job-board"),
             QStringLiteral("Board repair"),
             {QStringLiteral("Board cleaned"), QStringLiteral("Power on test")},
             {std::nullopt, std::nullopt}},
            {QString(), QStringLiteral("Agreed at intake"), {QStringLiteral("Charger included")}, {std::nullopt}}};
}

class ServiceOrderChecklistPromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        // The line edit is what openPrompt() finds and passes as the context the dialog opens
        // from.
        column->addWidget(new QLineEdit);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        ServiceOrderStatusChangeFacts facts;
        facts.serviceOrder = ServiceOrder::fromTallyraCore(
            api::ServiceOrderResponseSchema::fromJson(loadWireFixture("service_models", "case.json")));
        change = std::make_shared<ServiceOrderStatusChangeCubit>(ServiceOrderStatusChangeKeys::create(),
                                                                 QStringLiteral("so-7001"),
                                                                 ServiceRepository(coreApiOver(client)), user, facts);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    ServiceOrderChecklistPromptDialog* openPrompt(QList<ServiceOrderOwedChecklist> owed)
    {
        // The coroutine gets its own share of the result holder, so its late write has somewhere
        // to go even if the fixture is already gone.
        auto into = closed;
        // The lambda captures nothing and takes everything as parameters. A coroutine keeps its
        // parameters in its frame, but captures live in the lambda object, which is a temporary
        // here and would be gone after the first suspension.
        spawn(
            [](QWidget* context, QList<ServiceOrderOwedChecklist> o, std::shared_ptr<ServiceOrderStatusChangeCubit> c,
               std::shared_ptr<std::optional<std::optional<bool>>> out) -> QCoro::Task<void> {
                auto opening =
                    ServiceOrderChecklistPromptDialog::open(context, std::move(o), c, QStringLiteral("Ready"));
                *out = co_await std::move(opening);
            }(window.findChild<QLineEdit*>(), std::move(owed), change, into),
            QStringLiteral("test prompt"));
        pumpUntil([&] { return window.findChild<ServiceOrderChecklistPromptDialog*>() != nullptr; });
        settle();
        // Null if the prompt did not appear in time, so callers assert on it before use.
        return window.findChild<ServiceOrderChecklistPromptDialog*>();
    }
    // Keys are made of the control, the job type uid and, for answers, the item index:
    // "skip:job-board", "fail:job-board:0". The intake has an empty uid, hence "pass::0". A hidden
    // control counts as missing.
    QWidget* control(const QString& key) const
    {
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->property("tallyraPromptKey").toString() == key && w->isVisible())
                return w;
        return nullptr;
    }
    void click(const QString& key)
    {
        QWidget* w = control(key);
        // A failed assertion leaves this helper but not the test that called it, so the key is
        // printed to show which click went wrong.
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        pumpEvents(5);
    }
    // Keeps the checklist posts alone, in the order they were sent, so indexes in the tests are
    // not shifted by other requests.
    QList<nlohmann::json> sent() const
    {
        QList<nlohmann::json> bodies;
        for (const auto& s : client->sent)
            if (s.url.path() == kChecklist)
                bodies.append(nlohmann::json::parse(s.bodyText()->toStdString()));
        return bodies;
    }

    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderStatusChangeCubit> change;
    // Two layers: the outer optional is empty until the dialog has closed, the inner one is what
    // it returned. Test has_value() before reading **closed.
    std::shared_ptr<std::optional<std::optional<bool>>> closed = std::make_shared<std::optional<std::optional<bool>>>();
};

TEST_F(ServiceOrderChecklistPromptTest, TheFirstOpenCheckpointHasTheFocusAndSkippingKeepsTheAnswersForLater)
{
    auto* prompt = openPrompt(threeOwed());
    ASSERT_NE(prompt, nullptr);
    // Diagnosis's first item is stored: the focus is on the pass of "Screen checked".
    QWidget* first = control(QStringLiteral("pass:job-diagnose:1"));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return first->hasFocus(); }));
    // One in Diagnosis, two in Board repair and one at intake; the stored answer is not counted.
    EXPECT_EQ(prompt->unanswered(), 4);
    EXPECT_FALSE(prompt->saveButton()->isEnabled());
    screenshot(&window, "service_order_checklist_prompt");

    // Right and Left move between the answer buttons; Up's release goes no further.
    tap(Qt::Key_Right);
    EXPECT_TRUE(control(QStringLiteral("fail:job-diagnose:1"))->hasFocus());
    tap(Qt::Key_Left);
    EXPECT_TRUE(first->hasFocus());
    tap(Qt::Key_Return);
    click(QStringLiteral("fail:job-board:0"));
    // Return passed "Screen checked" (4 to 3) and the click failed "Board cleaned" (3 to 2). A
    // failure counts as answered.
    EXPECT_EQ(prompt->unanswered(), 2);
    // Skipping Board repair takes its open checkpoint out of the count; undoing it brings back the
    // answer given before.
    click(QStringLiteral("skip:job-board"));
    // Board repair had just "Power on test" open, so the count goes from 2 to 1, and the one left
    // is the intake's.
    EXPECT_EQ(prompt->unanswered(), 1);
    EXPECT_EQ(control(QStringLiteral("fail:job-board:0")), nullptr);
    // The skip control has to keep the focus, since the answer controls of its checklist are gone.
    EXPECT_TRUE(control(QStringLiteral("skip:job-board"))->hasFocus());
    click(QStringLiteral("skip:job-board"));
    EXPECT_EQ(prompt->unanswered(), 2);
    auto* failed = qobject_cast<QAbstractButton*>(control(QStringLiteral("fail:job-board:0")));
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->isChecked());
    // Pressing the selected answer again clears it.
    click(QStringLiteral("fail:job-board:0"));
    EXPECT_EQ(prompt->unanswered(), 3);
    // Ctrl+Enter does nothing while a checkpoint is open.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ServiceOrderChecklistPromptTest, ARefusedSecondChecklistIsSentAgainWithTheThirdAndASkippedOneSendsItsNote)
{
    // Answers are used in the order scripted: the first checklist is saved and the second refused.
    client->script("POST", kChecklist, 200, eventAnswer());
    client->script("POST", kChecklist, 409, R"({"code":"ErrConflict","message":"Board refused"})");
    auto* prompt = openPrompt(threeOwed());
    ASSERT_NE(prompt, nullptr);
    click(QStringLiteral("pass:job-diagnose:1"));
    click(QStringLiteral("skip:job-board"));
    auto* note = qobject_cast<QLineEdit*>(control(QStringLiteral("note:job-board")));
    ASSERT_NE(note, nullptr);
    // typeText() writes to the focused widget, so the note needs the focus first.
    note->setFocus();
    typeText(QStringLiteral("No board fitted"));
    click(QStringLiteral("pass::0"));
    ASSERT_TRUE(prompt->canSave());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return change->state().checklistWrite.isError(); }));
    settle();
    // Two and not three: sending stops at the refusal, and the intake checklist waits.
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent().at(0).at("outcome"), "COMPLETED");
    // The new answer alone is sent; "Battery health read" was stored before and is left out.
    EXPECT_EQ(sent().at(0).at("results"), nlohmann::json::parse(R"([{"item":"Screen checked","checked":true}])"));
    EXPECT_EQ(sent().at(1).at("outcome"), "SKIPPED");
    EXPECT_EQ(sent().at(1).at("note"), "No board fitted");
    // The first shows as saved; the refusal stands under the second; the note and answers stay.
    auto* landed = window.findChild<QLabel*>(QStringLiteral("ServiceOrderChecklistLanded"));
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->text(), QStringLiteral("Saved"));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("ServiceOrderChecklistError")), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(control(QStringLiteral("note:job-board")))->text(),
              QStringLiteral("No board fitted"));
    screenshot(&window, "service_order_checklist_prompt_second_refused");

    // One answer for the refused checklist and one for the intake that was not sent yet.
    client->script("POST", kChecklist, 200, eventAnswer());
    client->script("POST", kChecklist, 200, eventAnswer());
    ASSERT_TRUE(prompt->canSave());
    QTest::mouseClick(prompt->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed->has_value(); }));
    EXPECT_EQ(**closed, std::optional<bool>(true));
    // Two from before and two now, so the saved Diagnosis is not posted again.
    ASSERT_EQ(sent().size(), 4);
    EXPECT_EQ(sent().at(2).at("serviceJobTypeUid"), "job-board");
    EXPECT_EQ(sent().at(3).at("serviceJobTypeUid"), "");
}

TEST_F(ServiceOrderChecklistPromptTest, ALowWindowScrollsTheBodyAndClosingGivesFalse)
{
    // 200 - 48 - 56 - 40 would leave 56, so the floor of 120 applies.
    EXPECT_EQ(ServiceOrderChecklistPromptDialog::maxBodyHeight(200), 120);
    EXPECT_EQ(ServiceOrderChecklistPromptDialog::maxBodyHeight(720), 720 - 48 - 56 - 40);
    // The window shrinks before the prompt opens. At 420 the limit is 420 - 144 = 276, still above
    // the floor.
    window.resize(1280, 420);
    settle();
    auto* prompt = openPrompt(threeOwed());
    ASSERT_NE(prompt, nullptr);
    settle();
    EXPECT_LE(prompt->bodyScroll()->height(), std::max(120, ServiceOrderChecklistPromptDialog::maxBodyHeight(420)));
    EXPECT_GE(prompt->bodyScroll()->height(), 120);
    // The whole dialog window has to fit too, not just its scrolling body.
    EXPECT_LE(prompt->window()->height(), 420);
    screenshot(&window, "service_order_checklist_prompt_low");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed->has_value(); }));
    // Closing gives an explicit false and not an empty inner optional.
    EXPECT_EQ(**closed, std::optional<bool>(false));
    EXPECT_TRUE(sent().isEmpty());
}

} // namespace service_order_checklist_prompt_tests
