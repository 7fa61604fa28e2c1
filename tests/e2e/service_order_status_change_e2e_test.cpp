#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"
#include "service/service_order_case/checklist/service_order_checklist_prompt_dialog.h"
#include "service/service_order_case/checklist/service_order_checklist_start_work_dialog.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_dialog.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_order_status_change_e2e {

const QString kInWork = QStringLiteral("service-case-checklist-1");
const QString kNotStarted = QStringLiteral("service-case-checklist-2");

// Keeps the coroutine that opened the dialog alive for the length of a test. A test declares it
// before calling open(), so it lives on the test's stack and ends before TearDown runs.
struct StatusCaseOpened {
    bool done = false;
    // The task is taken by value, so the coroutine frame owns it while it is suspended. The
    // closing outcome is dropped and done is the trace it leaves. The write to done goes through
    // this, so the object must not move or die while the task runs.
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

class ServiceOrderStatusChangeEndToEnd : public ::testing::Test {
protected:
    // AppRoot is given the addresses of fixture members here, before a case is opened. TearDown
    // has to take them out again, since the members die with the fixture.
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        // A layout built with the widget as its parent is installed on that widget and owned by
        // it, so nothing deletes it by hand.
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The dialogs go first and the events are pumped, so that what closing sets off still
        // finds the stack, the users and the notifier registered. These are then replaced with
        // null in the reverse order of SetUp.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Starts the opening coroutine without waiting for its end, because that comes when the dialog
    // closes. It returns once the dialog exists and has loaded. The checks are EXPECT because
    // gtest's ASSERT macros return without a value and do not compile in a function that returns a
    // pointer.
    ServiceOrderCaseDialog* open(StatusCaseOpened& out, const QString& uid)
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        out.running.emplace(out.run(ServiceOrderCaseDialog::open(&window, r, false, uid)));
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
        // The dialog is there before its data. Waiting for the case view, the intake form and the
        // four reads keeps a later key press from meeting a half-filled case.
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                return dialog->caseView() && !s.intakeForm.isInProgress() && s.stores.isComplete()
                    && s.serviceStatuses.isComplete() && s.events.isComplete() && s.salesOrders.isComplete();
            },
            15000));
        test::settleLayouts();
        test::pumpEvents(50);
        return dialog;
    }
    // The visible widget of the prompt under the key it keeps.
    QWidget* promptControl(const QString& key) const
    {
        // Hidden widgets can hold the same key, so visibility is part of the match. The first
        // match wins, and null means that no visible control has the key at this moment; there is
        // no waiting here.
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->property("tallyraPromptKey").toString() == key && w->isVisible())
                return w;
        return nullptr;
    }
    // Polls until a visible child with the object name turns up. The result of pumpUntil is
    // dropped because a null return already tells that the time ran out, so callers assert on the
    // pointer. If several are visible, the last one in findChildren order is returned.
    template <class T = QWidget>
    T* shown(const QString& name) const
    {
        T* found = nullptr;
        test::pumpUntil(
            [&] {
                for (T* w : window.findChildren<T*>(name))
                    if (w->isVisible())
                        found = w;
                return found != nullptr;
            },
            5000);
        return found;
    }
    // Returns a copy of the row, which does not follow later writes. Code that waits for a change
    // must call this again in each poll. The uid must exist in the table, since the found pointer
    // is dereferenced at once.
    api::Json caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    // The case's log entries of the types, oldest first.
    QList<api::Json> eventsOf(const QString& uid, const QStringList& types)
    {
        QList<api::Json> rows;
        for (const auto& [eventUid, row] : h.standin().store().table(QStringLiteral("serviceEvents")).rows())
            if (row.value("serviceOrderUid", "") == uid.toStdString()
                && types.contains(QString::fromStdString(row.value("eventType", ""))))
                rows.append(row);
        std::stable_sort(rows.begin(), rows.end(), [](const api::Json& a, const api::Json& b) {
            return a.value("createdAt", "") < b.value("createdAt", "");
        });
        return rows;
    }

    // The order of the members matters. The repositories are built from h.api(), so h must come
    // before them. The window is last and is therefore destroyed first, while the objects its
    // widgets may use still exist.
    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(ServiceOrderStatusChangeEndToEnd, ReadyWithOwedChecklistsRecordsThemMakesTheSaleAndThenSetsTheStatus)
{
    StatusCaseOpened out;
    ServiceOrderCaseDialog* dialog = open(out, kInWork);
    ASSERT_NE(dialog->caseView(), nullptr);
    // Counted before the change, so entries that the demo data already holds do not disturb the
    // comparison after the save.
    const int eventsBefore = eventsOf(kInWork, {"STATUS_CHANGED", "CHECKLIST_COMPLETED", "CHECKLIST_SKIPPED"}).size();

    // Ctrl+U: the status change dialog, grouped; the ready status is picked.
    test::tap(Qt::Key_U, Qt::ControlModifier);
    auto* statusDialog = shown<ServiceOrderStatusChangeDialog>(QStringLiteral("ServiceOrderStatusChangeDialog"));
    ASSERT_NE(statusDialog, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return !statusDialog->statusTiles().isEmpty(); }));
    // The tiles are told apart by their tallyraKey property, not by their text, so the choice does
    // not depend on the language.
    QWidget* ready = nullptr;
    for (QWidget* tile : statusDialog->statusTiles())
        if (tile->property("tallyraKey").toString() == QLatin1String("service-status-ready"))
            ready = tile;
    ASSERT_NE(ready, nullptr);
    QTest::mouseClick(ready, Qt::LeftButton, {}, QPoint(20, ready->height() / 2));

    // The prompt: the first open checkpoint has the focus.
    auto* prompt = shown<ServiceOrderChecklistPromptDialog>(QStringLiteral("ServiceOrderChecklistPrompt"));
    ASSERT_NE(prompt, nullptr);
    // The keys read as action, job type uid and item index. "pass:service-job-basic:0" is the pass
    // control of the first item of that job type.
    QWidget* firstPass = promptControl(QStringLiteral("pass:service-job-basic:0"));
    ASSERT_NE(firstPass, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return firstPass->hasFocus(); }));
    // Return goes to the focused control, which is why the focus is awaited first. This passes
    // item 0, and the click after it fails item 1, giving the stored results true and false
    // checked further down.
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    QTest::mouseClick(promptControl(QStringLiteral("fail:service-job-basic:1")), Qt::LeftButton);
    test::pumpEvents(10);
    // Brakes are skipped with a note.
    QTest::mouseClick(promptControl(QStringLiteral("skip:service-job-brakes")), Qt::LeftButton);
    test::pumpEvents(10);
    auto* note = qobject_cast<QLineEdit*>(promptControl(QStringLiteral("note:service-job-brakes")));
    ASSERT_NE(note, nullptr);
    note->setFocus();
    test::typeText(QStringLiteral("Kunden vil vente"));
    // The job type between the colons is empty here: this checklist belongs to no job type, and
    // its entry is later found under byJob[""].
    QTest::mouseClick(promptControl(QStringLiteral("pass::0")), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_TRUE(prompt->canSave());
    test::screenshot(&window, QStringLiteral("service-status-e2e-prompt"));
    // Ctrl+Return saves the prompt. The status is not written yet, because the question about the
    // sales order comes in between.
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // The sale first: "Create sales order and set ready", focused.
    auto* confirm = shown<QWidget>(QStringLiteral("confirmDialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return confirm->hasFocus(); }));
    test::screenshot(&window, QStringLiteral("service-status-e2e-sale-first"));
    test::tap(Qt::Key_Return);

    // Two waits, since the store changes before the client has read it back. The second one also
    // needs both status flags to be down, so the write and the reread are over.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return caseRow(kInWork).value("serviceStatusUid", "") == "service-status-ready"; }, 15000));
    // The reread case shows the status.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& c = dialog->cubit()->state().serviceOrder.data;
            return c && c->serviceStatusUid == QLatin1String("service-status-ready")
                && !dialog->cubit()->state().isStatusWriting && !dialog->cubit()->state().isStatusRereading;
        },
        15000));

    // The stand-in's store: the checklists, then the sales order, then the status, by their times.
    const QList<api::Json> checklists = eventsOf(kInWork, {"CHECKLIST_COMPLETED", "CHECKLIST_SKIPPED"});
    const QList<api::Json> statuses = eventsOf(kInWork, {"STATUS_CHANGED"});
    // Four new entries are three checklists and one status change. With 2 entries before, the sum
    // must be 6. As exactly 3 are checklist entries, none of these existed earlier and the other 3
    // are status changes, one of them new.
    ASSERT_EQ(checklists.size() + statuses.size(), eventsBefore + 4);
    ASSERT_EQ(checklists.size(), 3);
    // Keyed by job type for lookup, as the order among the three entries is not part of what is
    // checked. Three entries and three different keys looked up below leave no room for a
    // duplicate.
    std::map<std::string, api::Json> byJob;
    for (const api::Json& e : checklists)
        byJob[e.value("serviceJobTypeUid", "")] = e;
    EXPECT_EQ(byJob["service-job-basic"].value("eventType", ""), "CHECKLIST_COMPLETED");
    ASSERT_EQ(byJob["service-job-basic"]["checklistResults"].size(), 2u);
    // The default handed to value() is the opposite of the expected answer. A missing "checked"
    // field therefore fails the check instead of passing by accident.
    EXPECT_EQ(byJob["service-job-basic"]["checklistResults"][0].value("checked", false), true);
    EXPECT_EQ(byJob["service-job-basic"]["checklistResults"][1].value("checked", true), false);
    EXPECT_EQ(byJob["service-job-brakes"].value("eventType", ""), "CHECKLIST_SKIPPED");
    EXPECT_EQ(byJob["service-job-brakes"].value("note", ""), "Kunden vil vente");
    EXPECT_EQ(byJob[""].value("eventType", ""), "CHECKLIST_COMPLETED");

    const api::Json after = caseRow(kInWork);
    const std::string saleUid = after["items"][0].value("salesOrderUid", "");
    ASSERT_FALSE(saleUid.empty()) << "the line went on a new sales order";
    const api::Json* sale = h.standin().store().table(QStringLiteral("orders")).find(QString::fromStdString(saleUid));
    ASSERT_NE(sale, nullptr);
    const std::string saleAt = sale->value("createdAt", "");
    const std::string statusAt = statuses.last().value("createdAt", "");
    EXPECT_EQ(statuses.last().value("serviceStatusUid", ""), "service-status-ready");
    // The times are compared as text. Equal times are accepted around the sale, since two writes
    // can share a timestamp, but the last checklist entry must be strictly earlier than the
    // status.
    for (const api::Json& e : checklists)
        EXPECT_LE(e.value("createdAt", ""), saleAt);
    EXPECT_LE(saleAt, statusAt);
    EXPECT_LT(checklists.last().value("createdAt", ""), statusAt);
    // The answers of the completed checklist are the case's now.
    bool failedStored = false;
    // Looks for the failed item among the case's own answers, beyond the log entry. The default is
    // true, so an answer without a "checked" field does not count as a failed one.
    for (const auto& a : after["checklistAnswers"])
        failedStored = failedStored
            || (a.value("serviceJobTypeUid", "") == "service-job-basic" && a.value("item", "") == "Bremser justert"
                && a.value("checked", true) == false);
    EXPECT_TRUE(failedStored);
}

TEST_F(ServiceOrderStatusChangeEndToEnd, PassOnACaseNotStartedStartsTheWorkFirstAndTheAnswerLandsAfterTheStatus)
{
    StatusCaseOpened out;
    ServiceOrderCaseDialog* dialog = open(out, kNotStarted);
    auto* card = shown<ServiceOrderChecklistCardWidget>(QStringLiteral("ServiceOrderCaseChecklist"));
    ASSERT_NE(card, nullptr);
    // The card can be visible before its blocks are built, so the header is awaited before it is
    // used.
    ASSERT_TRUE(test::pumpUntil([&] { return card->header(QStringLiteral("service-job-basic")) != nullptr; }));
    EXPECT_TRUE(card->isLive()) << "before work with a start status";
    // The block opens with Enter on its header.
    card->header(QStringLiteral("service-job-basic"))->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    QWidget* pass = nullptr;
    // The predicate stores the control it finds, so the wait and the lookup are one step. The
    // visibility test holds it back until the opened block shows its rows.
    ASSERT_TRUE(test::pumpUntil([&] {
        for (QWidget* w : card->findChildren<QWidget*>())
            if (w->property("tallyraChecklistKey").toString() == QLatin1String("pass:service-job-basic:0")
                && w->isVisible())
                pass = w;
        return pass != nullptr;
    }));
    test::screenshot(&window, QStringLiteral("service-status-e2e-card-not-started"));
    QTest::mouseClick(pass, Qt::LeftButton);

    // The pass click does not write an answer yet. It brings up this dialog, and the answer waits
    // for the status that starts the work.
    auto* start = shown<ServiceOrderChecklistStartWorkDialog>(QStringLiteral("ServiceOrderChecklistStartWork"));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(dialog->cubit()->state().isStatusWriting) << "the case's status control is busy while it asks";
    // The dialog may come without cards to choose from. With cards, the first tile is picked, and
    // in both cases the test waits until the action button is enabled.
    if (start->cards()) {
        QTest::mouseClick(start->cards()->cards().first()->tile(), Qt::LeftButton);
        test::pumpEvents(10);
    }
    test::screenshot(&window, QStringLiteral("service-status-e2e-start-work"));
    EXPECT_TRUE(caseRow(kNotStarted)["checklistAnswers"].empty()) << "nothing is answered before the start";
    ASSERT_TRUE(test::pumpUntil([&] { return start->actionButton() && start->actionButton()->isEnabled(); }));
    QTest::mouseClick(start->actionButton(), Qt::LeftButton);

    // The status lands, then the answer.
    const bool landed = test::pumpUntil(
        [&] {
            const api::Json now = caseRow(kNotStarted);
            for (const auto& a : now["checklistAnswers"])
                if (a.value("serviceJobTypeUid", "") == "service-job-basic" && a.value("item", "") == "Gir justert")
                    return true;
            return false;
        },
        15000);
    ASSERT_TRUE(landed);
    const api::Json after = caseRow(kNotStarted);
    EXPECT_EQ(after.value("serviceState", ""), "IN_PROGRESS");
    const QList<api::Json> statuses = eventsOf(kNotStarted, {"STATUS_CHANGED"});
    ASSERT_FALSE(statuses.isEmpty());
    // Stays empty if the answer is not found. Empty text sorts before any time, so the comparison
    // with the status time below would then fail.
    std::string answeredAt;
    for (const auto& a : after["checklistAnswers"])
        if (a.value("item", "") == "Gir justert") {
            EXPECT_EQ(a.value("checked", false), true);
            answeredAt = a.value("answeredAt", "");
        }
    EXPECT_LE(statuses.last().value("createdAt", ""), answeredAt);
    // The store is ahead of the client here too. The dialog's own state must reach inProgress with
    // both status flags down before the test ends and the dialogs are closed.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& s = dialog->cubit()->state();
            return !s.isStatusWriting && !s.isStatusRereading && s.serviceOrder.data
                && s.serviceOrder.data->serviceState == ServiceStateENUM::inProgress;
        },
        15000));
}

} // namespace service_order_status_change_e2e
