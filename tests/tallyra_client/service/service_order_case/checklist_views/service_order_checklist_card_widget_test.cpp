/*
 * Drives the checklist card in a real, active window with key taps and mouse clicks, while a
 * recording client gives the scripted HTTP answers and keeps the requests. The fixture builds one
 * client, the two cubits over it and the window; card() then makes the widget from a JSON case and
 * waits until the job types have loaded or failed. A test therefore scripts its GET before it
 * calls card(). Controls are found by a key stored as a widget property, and checks read the
 * widgets, the cubit state, grabbed pixels or the last request body. New case data reaches a
 * standing card through setInputs, which has to update the rows in place.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_orders/service_order_cells.h"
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

// The tenant, store and case in these paths are the ones SetUp gives the user and the case cubit.
// Change them together, or a scripted answer stands under a path that is not the one requested.
const QString kJobTypes = QStringLiteral("/tenants/tenant-1/serviceorders/jobtypes");
const QString kAnswers = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001/checklist/answers");

// Loads the fixture anew on each call, so a test can push answers into its copy without touching
// another. The state is overwritten even when the argument is left out, so a case is IN_PROGRESS
// unless the test says otherwise.
api::Json cardCaseJson(const char* state = "IN_PROGRESS")
{
    api::Json c = loadWireFixture("service_models", "case.json");
    c["serviceState"] = state;
    return c;
}

// Parses through the wire schema, so an answer pushed into the JSON has to have the shape of a
// server answer to reach the card.
ServiceOrder cardCase(const api::Json& c)
{
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(c));
}

class ServiceOrderChecklistCardWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        // The stretch goes in first and the card is later inserted at index 0 above it, so spare
        // window height goes to the stretch.
        column->addStretch(1);
        window.resize(900, 720);
        // The focus checks need an active window, as Qt reports no focus widget while the
        // application has no active one.
        showActive(&window);
        GlobalBanner::init(&window);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        // The repositories all run over the same recording client, so one list of sent requests
        // covers both cubits.
        ServiceRepository repository(coreApiOver(client));
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            repository, CustomerRepository(coreApiOver(client)), OrderRepository(coreApiOver(client)),
            ProductRepository(coreApiOver(client)), false, QStringLiteral("so-7001"), user.storeUid, user);
        ServiceOrderChecklistCardCallbacks callbacks;
        // The start callback agrees each time and the end callback does nothing, so the outcome of
        // a test does not hang on a status write around the card.
        callbacks.onStatusWriteStarted = [] { return true; };
        callbacks.onStatusWriteEnded = [] {};
        cubit = std::make_shared<ServiceOrderChecklistCardCubit>(callbacks, repository,
                                                                 ServiceOrderStatusChangeKeys::create(), user);
    }
    void TearDown() override
    {
        // Dialogs close and pending events run while the window still exists; the banner is reset
        // last, before the window it was given is destroyed with the fixture.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Sets the store alone; the other reach fields keep their defaults, so tests differ in nothing
    // but whose case it is.
    static ServiceOrderCaseReach reachOf(ServiceOrderCaseStoreENUM store)
    {
        ServiceOrderCaseReach reach;
        reach.caseStore = store;
        return reach;
    }
    // Builds the facts from the same JSON as the card's case, so both describe one state. Pass the
    // same value to cardCase and factsOf when calling setInputs.
    static ServiceOrderStatusChangeFacts factsOf(const api::Json& c)
    {
        ServiceOrderStatusChangeFacts facts;
        facts.serviceOrder = cardCase(c);
        ServiceStatus bench;
        bench.serviceStatusUid = QStringLiteral("status-bench");
        bench.name = QStringLiteral("On the bench");
        bench.serviceState = ServiceStateENUM::inProgress;
        facts.serviceStatuses = QList<ServiceStatus>{bench};
        return facts;
    }
    // The card alone, or placed by the caller (inside a case view).
    ServiceOrderChecklistCardWidget* card(const api::Json& c, ServiceOrderCaseStoreENUM store, int width = 820,
                                          bool placed = true)
    {
        auto* view = new ServiceOrderChecklistCardWidget(cubit, caseCubit, cardCase(c), reachOf(store), factsOf(c));
        // A fixed width lets the argument, not the window, decide the layout: 520 gives the narrow
        // card in the job types error test.
        view->setFixedWidth(width);
        // Inserting into the layout also makes the window the card's parent and owner. With placed
        // false the card has no parent until the caller hands it to a view.
        if (placed)
            static_cast<QVBoxLayout*>(window.layout())->insertWidget(0, view);
        // Waits for the load to end either way, so the test that scripts a 500 gets past this
        // point as well.
        pumpUntil([&] { return !cubit->state().jobTypes.isInProgress(); });
        settle();
        return view;
    }
    // Finds a control by its key, made of the answer, the job type uid and the row counted from 0:
    // "pass:job-diagnose:2" is Pass on the third row of Diagnosis. A hidden widget counts as
    // missing, because isVisible is false when an ancestor is hidden, so null means "not on show"
    // and not "destroyed".
    QWidget* keyed(QWidget* in, const QString& key) const
    {
        for (QWidget* w : in->findChildren<QWidget*>())
            if (w->property("tallyraChecklistKey").toString() == key && w->isVisible())
                return w;
        return nullptr;
    }

    TestDeviceContext device;
    // Members are destroyed in reverse order: the fixture drops its cubits and client first, then
    // the window goes with the card in it, and the device context goes last.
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
    // The card is live when both conditions hold: the case is of this store and its stage is still
    // before pickup. The last two rows break one condition each.
    for (const Case& c : {Case{"IN_PROGRESS", ServiceOrderCaseStoreENUM::store, true},
                          Case{"NOT_STARTED", ServiceOrderCaseStoreENUM::store, true},
                          Case{"READY_FOR_PICKUP", ServiceOrderCaseStoreENUM::store, false},
                          Case{"IN_PROGRESS", ServiceOrderCaseStoreENUM::other, false}}) {
        SCOPED_TRACE(c.state);
        // Scripted once per round, since the new cubit at the end of the loop loads the job types
        // again.
        client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
        auto* view = card(cardCaseJson(c.state), c.store);
        EXPECT_EQ(view->isLive(), c.live);
        delete view;
        // A new cubit keeps loaded job types and open blocks from carrying into the next round.
        // Its arguments are read from the old cubit before the assignment lets that one go, and
        // the old card is already deleted by then.
        cubit = std::make_shared<ServiceOrderChecklistCardCubit>(cubit->callbacks(), cubit->repository(),
                                                                 ServiceOrderStatusChangeKeys::create(), cubit->user());
    }
}

TEST_F(ServiceOrderChecklistCardWidgetTest, EnterTogglesABlockAndPressingTheSelectedAnswerSendsNull)
{
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    // The scripted answer is the unchanged case, so the checks below are about the request and not
    // about a cleared row.
    client->script("PUT", kAnswers, 200, QByteArray::fromStdString(cardCaseJson().dump()));
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::store);
    // Diagnosis (an open item) starts open.
    QWidget* diagnose = view->header(QStringLiteral("job-diagnose"));
    ASSERT_NE(diagnose, nullptr);
    EXPECT_NE(keyed(view, QStringLiteral("pass:job-diagnose:2")), nullptr);
    screenshot(view, "service_order_checklist_card_open");
    // tap() sends its key to whatever holds the focus, so the header has to be focused first.
    diagnose->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(keyed(view, QStringLiteral("pass:job-diagnose:2")), nullptr);
    // Looks the header up again rather than trusting the old pointer. The focus must have stayed
    // here, because the next Return relies on it to open the block again and bring row 0 back on
    // show.
    EXPECT_TRUE(view->header(QStringLiteral("job-diagnose"))->hasFocus());
    tap(Qt::Key_Return);
    pumpEvents(20);
    // "Battery health read" is stored as a pass: pressing Pass again clears it.
    QWidget* pass = keyed(view, QStringLiteral("pass:job-diagnose:0"));
    ASSERT_NE(pass, nullptr);
    QTest::mouseClick(pass, Qt::LeftButton);
    // The job types request is in the same list, so the wait looks for the answers path; the empty
    // check keeps last() from being called on an empty list.
    ASSERT_TRUE(pumpUntil([&] { return !client->sent.isEmpty() && client->sent.last().url.path() == kAnswers; }));
    const auto body = nlohmann::json::parse(client->sent.last().bodyText()->toStdString());
    EXPECT_EQ(body.at("item"), "Battery health read");
    // at() throws when the key is missing, so this passes for an explicit null and not for a body
    // that leaves "checked" out.
    EXPECT_TRUE(body.at("checked").is_null());
    auto* failed = view->findChild<QLabel*>(QStringLiteral("ServiceOrderChecklistFailedChip"));
    ASSERT_NE(failed, nullptr);
    // Clearing a pass leaves the failed count alone.
    EXPECT_EQ(failed->text(), QStringLiteral("1 failed"));
}

TEST_F(ServiceOrderChecklistCardWidgetTest, AJobTypesErrorShowsRetryAndANarrowCardPutsTheAnsweredByLineUnderTheText)
{
    // This answer is used up by the first load; the good one is scripted further down, just before
    // the retry.
    client->script("GET", kJobTypes, 500, R"({"code":"ErrInternal","message":"Job types are down"})");
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::store, 520);
    EXPECT_TRUE(view->isNarrow());
    ASSERT_NE(view->retryButton(), nullptr);
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("ServiceOrderChecklistJobTypesError")), nullptr);
    // The intake block still shows.
    EXPECT_NE(view->header(QString()), nullptr);
    // The empty uid above is the intake block, which shows without the job types. Diagnosis has no
    // header until they have loaded.
    EXPECT_EQ(view->header(QStringLiteral("job-diagnose")), nullptr);
    screenshot(view, "service_order_checklist_card_job_types_error");
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    view->retryButton()->setFocus();
    tap(Qt::Key_Return);
    // Two waits in this order: header() returns null until the block exists, and the second
    // condition calls through it. The focus then has to move from the retry button to the first
    // job type's header.
    ASSERT_TRUE(pumpUntil([&] { return view->header(QStringLiteral("job-diagnose")) != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return view->header(QStringLiteral("job-diagnose"))->hasFocus(); }));
}

TEST_F(ServiceOrderChecklistCardWidgetTest, ASavingRowShowsItsWorkingMarkAndTheNewAnswerWhileItsColourWaits)
{
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    api::Json landed = cardCaseJson();
    client->script("PUT", kAnswers, 200, QByteArray::fromStdString(landed.dump()));
    // Holding the PUT keeps the row in its saving state until release() below, so the checks in
    // between do not race the answer.
    client->hold("PUT", kAnswers);
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::store);
    // "Battery health read" (row 0 of Diagnosis) is stored as a pass; Fail is pressed on it.
    auto* fail = qobject_cast<ServiceOrderChecklistAnswerButton*>(keyed(view, QStringLiteral("fail:job-diagnose:0")));
    ASSERT_NE(fail, nullptr);
    // Climbs from the button to its row by object name; the loop ends with null if no ancestor has
    // it, which the assertion then reports.
    QWidget* row = fail->parentWidget();
    while (row && row->objectName() != QLatin1String("ServiceOrderChecklistRow"))
        row = row->parentWidget();
    ASSERT_NE(row, nullptr);
    // The baseline: without a name here, the empty "answeredBy" checked during the save would
    // prove nothing.
    EXPECT_FALSE(row->property("answeredBy").toString().isEmpty());
    QTest::mouseClick(fail, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] {
        return cubit->state().isSaving(QStringLiteral("Battery health read"), QStringLiteral("job-diagnose"));
    }));
    // isSaving turns true in the cubit first; settling lets the widgets catch up before they are
    // read.
    settle();
    auto* saving = row->findChild<QWidget*>(QStringLiteral("ServiceOrderChecklistSaving"));
    ASSERT_NE(saving, nullptr);
    EXPECT_TRUE(saving->isVisible());
    EXPECT_TRUE(row->property("answeredBy").toString().isEmpty()) << "the working mark in place of who answered";
    EXPECT_TRUE(fail->isSelected()) << "the same button, now showing the new answer";
    EXPECT_TRUE(fail->hasFocus());
    // The row keeps the pass ground of the answer that landed.
    const QImage shot = row->grab().toImage();
    // Reads a pixel near the left edge at half height, where the ground shows. The image is in
    // device pixels, so the point is scaled: with a ratio of 2 and a row 40 high, (4, 20) becomes
    // (8, 40). Without the scaling the check would read another spot on a dense screen.
    EXPECT_EQ(shot.pixelColor(QPoint(4, row->height() / 2) * row->devicePixelRatioF()),
              serviceOrderChecklistTone(true).fill);
    screenshot(view, "service_order_checklist_card_saving");
    client->release("PUT", kAnswers);
    ASSERT_TRUE(pumpUntil([&] {
        return !cubit->state().isSaving(QStringLiteral("Battery health read"), QStringLiteral("job-diagnose"));
    }));
    // findChild also returns hidden children, so null means the working mark has left the row and
    // is not merely hidden.
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("ServiceOrderChecklistSaving")), nullptr);
}

TEST_F(ServiceOrderChecklistCardWidgetTest, APassedBlockTakesThePassFillAndOneFailureSwapsItForTheFailedChip)
{
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    // Adds an answer for both items of Board repair. The first is a pass in each case; the
    // argument decides the second, so false gives one pass and one failure.
    const auto withBoard = [](bool powerOn) {
        api::Json c = cardCaseJson();
        for (const auto& [item, checked] : {std::pair{"Board cleaned", true}, std::pair{"Power on test", powerOn}})
            c["checklistAnswers"].push_back({{"serviceJobTypeUid", "job-board"},
                                             {"item", item},
                                             {"checked", checked},
                                             {"tenantUserUid", "user-tech"},
                                             {"tenantUserDisplayName", "Jonas Berg"},
                                             {"screenAccountTenantUserUid", ""},
                                             {"answeredAt", "2025-11-15T08:09:00.000Z"}});
        return c;
    };
    auto* view = card(withBoard(true), ServiceOrderCaseStoreENUM::store);
    // onBlockToggled flips the block, so the check opens it whether or not it started open.
    if (!cubit->state().openJobTypeUids.contains(QStringLiteral("job-board")))
        cubit->onBlockToggled(QStringLiteral("job-board"));
    settle();
    QWidget* head = view->header(QStringLiteral("job-board"));
    ASSERT_NE(head, nullptr);
    QWidget* block = head->parentWidget();
    // Both helpers search again at each call, since an update may replace a label or remove it. A
    // missing count gives an empty string, which fails the comparison instead of crashing.
    const auto countOf = [&] {
        auto* count = block->findChild<QLabel*>(QStringLiteral("ServiceOrderChecklistBlockCount"));
        return count ? count->text() : QString();
    };
    const auto chipOf = [&] { return block->findChild<QLabel*>(QStringLiteral("ServiceOrderChecklistFailedChip")); };
    EXPECT_TRUE(block->property("passed").toBool());
    // The count is of answered items, not passed ones, so it reads the same after the failure
    // below.
    EXPECT_EQ(countOf(), QStringLiteral("Done \u00B7 2 of 2"));
    EXPECT_EQ(chipOf(), nullptr);
    // A point close to the header's top left corner reads its fill and not its text, scaled to
    // device pixels.
    EXPECT_EQ(head->grab().toImage().pixelColor(QPoint(4, 4) * head->devicePixelRatioF()),
              serviceOrderChecklistTone(true).fill);
    screenshot(view, "service_order_checklist_card_passed");

    // One failure: no fill, the chip, and still the done form.
    view->setInputs(cardCase(withBoard(false)), reachOf(ServiceOrderCaseStoreENUM::store), factsOf(withBoard(false)));
    settle();
    // The same pointer proves an update in place; the checks below still use "block" and "head"
    // from before it, so they depend on this.
    ASSERT_EQ(view->header(QStringLiteral("job-board")), head) << "the block stays";
    EXPECT_FALSE(block->property("passed").toBool());
    EXPECT_EQ(countOf(), QStringLiteral("Done \u00B7 2 of 2"));
    ASSERT_NE(chipOf(), nullptr);
    EXPECT_EQ(chipOf()->text(), QStringLiteral("1 failed"));
    EXPECT_NE(head->grab().toImage().pixelColor(QPoint(4, 4) * head->devicePixelRatioF()),
              serviceOrderChecklistTone(true).fill);
    screenshot(view, "service_order_checklist_card_failed");
}

TEST_F(ServiceOrderChecklistCardWidgetTest, WhoAnsweredReadsAgainstTheNewDayAfterMidnight)
{
    // The fixture's answers are given on 15 November 2025 in the morning.
    ScopedVirtualClock clock(QDateTime(QDate(2025, 11, 15), QTime(12, 0), Qt::UTC));
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::store);
    auto* pass = keyed(view, QStringLiteral("pass:job-diagnose:0"));
    ASSERT_NE(pass, nullptr);
    QWidget* row = pass->parentWidget();
    while (row && row->objectName() != QLatin1String("ServiceOrderChecklistRow"))
        row = row->parentWidget();
    ASSERT_NE(row, nullptr);
    // A colon marks a time of day, such as 08:09; the form for another day has none.
    EXPECT_TRUE(row->property("answeredBy").toString().contains(u':')) << "today: the time";
    // From 12:00 to 08:00 the next day is 20 hours, so the text has to change with the calendar
    // day and not after a full 24 hours.
    clock->setNow(QDateTime(QDate(2025, 11, 16), QTime(8, 0), Qt::UTC));
    // The next state the card shows (another block opened) reads against the new day.
    cubit->onBlockToggled(QStringLiteral("job-board"));
    settle();
    const QString next = row->property("answeredBy").toString();
    // Checked first because an empty text has no colon either and would pass the next check.
    EXPECT_FALSE(next.isEmpty());
    EXPECT_FALSE(next.contains(u':')) << "another day: the day, " << next.toStdString();
}

TEST_F(ServiceOrderChecklistCardWidgetTest, ACaseOfAnotherStoreShowsMarksAndDashesOnly)
{
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::other);
    EXPECT_FALSE(view->isLive());
    // Every block open, so every row shows.
    for (const char* uid : {"job-diagnose", "job-board", ""})
        if (!cubit->state().openJobTypeUids.contains(QString::fromUtf8(uid)))
            cubit->onBlockToggled(QString::fromUtf8(uid));
    settle();
    // Hidden children are included in this search, so an empty list means that no answer button
    // exists, not even an invisible one.
    EXPECT_TRUE(view->findChildren<ServiceOrderChecklistAnswerButton*>().isEmpty()) << "no live control";
    // Marks, on the other hand, are counted when visible, as one that exists but is hidden tells
    // the user nothing.
    int marks = 0;
    for (auto* mark : view->findChildren<ServiceOrderChecklistMarkWidget*>())
        marks += mark->isVisible() ? 1 : 0;
    EXPECT_GT(marks, 0);
    EXPECT_FALSE(view->findChildren<ServiceOrderEmptyValueWidget*>().isEmpty()) << "a dash where nothing is answered";
    screenshot(view, "service_order_checklist_card_read_only");
}

TEST_F(ServiceOrderChecklistCardWidgetTest, AnAnswerKeepsItsRowAndAFocusedAnswerThatGoesHandsTheFocusToTheWork)
{
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    auto* caseView = new ServiceOrderCaseView;
    static_cast<QVBoxLayout*>(window.layout())->insertWidget(0, caseView);
    // Not placed: the card gets its parent from setPieces below, as the second work section.
    auto* view = card(cardCaseJson(), ServiceOrderCaseStoreENUM::store, 700, false);
    auto* first = new QPushButton(QStringLiteral("First in the work"));
    first->setObjectName(QStringLiteral("workFirst"));
    // A second place the focus could go. With it in the rail, landing on "First in the work" shows
    // a choice for the work column.
    auto* railStop = new QPushButton(QStringLiteral("Shelf"));
    ServiceOrderCaseViewPieces pieces;
    pieces.railTop = {railStop};
    pieces.workSections = {first, view};
    caseView->setPieces(std::move(pieces));
    settle();
    pumpEvents(20);

    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    // Two ways for a focused answer button to go: its block folds, or the card stops being live
    // and shows marks instead of buttons.
    const Case cases[] = {
        {"the block closes", [&] { cubit->onBlockToggled(QStringLiteral("job-diagnose")); }},
        {"the case moves past the work",
         [&] {
             view->setInputs(cardCase(cardCaseJson("READY_FOR_PICKUP")), reachOf(ServiceOrderCaseStoreENUM::store),
                             factsOf(cardCaseJson("READY_FOR_PICKUP")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the unanswered case in progress, since the round before left "Screen checked"
        // answered. The first round also closed the block, so it is opened again below.
        view->setInputs(cardCase(cardCaseJson()), reachOf(ServiceOrderCaseStoreENUM::store), factsOf(cardCaseJson()));
        if (!cubit->state().openJobTypeUids.contains(QStringLiteral("job-diagnose")))
            cubit->onBlockToggled(QStringLiteral("job-diagnose"));
        settle();
        QWidget* pass = keyed(view, QStringLiteral("pass:job-diagnose:2"));
        ASSERT_NE(pass, nullptr);
        pass->setFocus();
        ASSERT_TRUE(pass->hasFocus());
        // A case that lands with the row answered keeps its views and the focus.
        api::Json answered = cardCaseJson();
        // "Screen checked" is row 2 of Diagnosis, the row whose Pass button has the focus.
        answered["checklistAnswers"].push_back({{"serviceJobTypeUid", "job-diagnose"},
                                                {"item", "Screen checked"},
                                                {"checked", true},
                                                {"tenantUserUid", "user-tech"},
                                                {"tenantUserDisplayName", "Jonas Berg"},
                                                {"screenAccountTenantUserUid", ""},
                                                {"answeredAt", "2025-11-15T08:09:00.000Z"}});
        view->setInputs(cardCase(answered), reachOf(ServiceOrderCaseStoreENUM::store), factsOf(answered));
        settle();
        // Compares pointers: a rebuilt button would look the same but would have lost the focus.
        EXPECT_EQ(keyed(view, QStringLiteral("pass:job-diagnose:2")), pass);
        EXPECT_TRUE(pass->hasFocus());
        EXPECT_TRUE(static_cast<ServiceOrderChecklistAnswerButton*>(pass)->isSelected());
        c.leave();
        settle();
        pumpEvents(10);
        // The focus must reach the first work section, not the rail and not nothing, so that the
        // keyboard user stays in the work.
        EXPECT_EQ(QApplication::focusWidget(), first);
    }
}

} // namespace service_order_checklist_card_widget_tests
