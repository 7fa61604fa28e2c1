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
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/texts/service_order_case_in_place_text.h"
#include "service/service_order_case/texts/service_order_case_texts_widget.h"
#include "service/service_order_case/timeline/service_order_case_timeline_widget.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/writing/service_order_case_assignee.h"
#include "service/service_order_case/writing/service_order_case_note_dialog.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_writing_e2e {

// Holds the outcome of an open dialog. run is a member coroutine that writes through this object,
// so the object must stay where it is until the task has ended.
struct WritingOpened {
    bool done = false;
    std::optional<ServiceOrderCaseClosed> result;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        // The result is stored before done is set, so whoever sees done as true can read the
        // result.
        result = co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

// Kari Nordmann of Storgata holds the log case; Ola Hansen may hold cases there too.
const QString kCase = QStringLiteral("service-case-log-1");

class ServiceCaseWritingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test works through shortcuts such as Ctrl+N, so the key router is installed before
        // any dialog opens.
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
        // The user carries a tenant user as well as a login, so the case is written to as Kari
        // Nordmann, who also holds it at the start.
        TenantUser kari;
        kari.tenantUserUid = QStringLiteral("user-demo-1");
        kari.displayName = QStringLiteral("Kari Nordmann");
        user.tenantUser = kari;
        users.setUser(user);
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion leaves its dialog open, so it is closed here
        // while the stack, the users and the banner are still in place.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceOrderCaseDialog* open(WritingOpened& out)
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        // The task is stored in out before anything is waited for. The caller's out therefore has
        // to outlive the dialog.
        out.running.emplace(out.run(ServiceOrderCaseDialog::open(&window, r, false, kCase)));
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
        // The dialog exists before its data does. Waiting for the view and five loaded parts keeps
        // the first key press from reaching a case that is only half there.
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                return dialog->caseView() && s.intakeForm.isComplete() && s.stores.isComplete()
                    && s.serviceStatuses.isComplete() && s.events.isComplete() && s.notifications.isComplete();
            },
            15000));
        test::settleLayouts();
        test::pumpEvents(50);
        return dialog;
    }
    // The row is looked up anew on each call, so a wait that calls this sees the latest write. The
    // case must be in the table, since the result of find is dereferenced unchecked.
    const api::Json& caseRow() { return *h.standin().store().table(QStringLiteral("serviceOrders")).find(kCase); }
    // Counts only events of this one case. A row that lacks either field reads as an empty string
    // and so does not match.
    QList<api::Json> eventsOf(const char* type)
    {
        QList<api::Json> rows;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceEvents")).rows())
            if (row.value("serviceOrderUid", std::string()) == kCase.toStdString()
                && row.value("eventType", std::string()) == type)
                rows.append(row);
        return rows;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(ServiceCaseWritingEndToEnd, ANoteHeadsTheLogAColleagueFoundByNameHoldsTheCaseAndTheTitleIsSavedInPlace)
{
    WritingOpened out;
    ServiceOrderCaseDialog* dialog = open(out);
    ASSERT_NE(dialog->caseView(), nullptr);
    auto* texts = dialog->findChild<ServiceOrderCaseTextsWidget*>();
    ASSERT_NE(texts, nullptr);
    test::screenshot(&window, QStringLiteral("service-case-writing-e2e-opened"));

    // Ctrl+N, a note, Ctrl+Enter: the stand-in holds it and it heads the log.
    const qsizetype notesBefore = eventsOf("NOTE").size();
    test::tap(Qt::Key_N, Qt::ControlModifier);
    ServiceOrderCaseNoteView* note = nullptr;
    // Typed keys go to the widget with focus, so it is not enough that the note view exists: its
    // editor must have the focus too.
    ASSERT_TRUE(test::pumpUntil([&] {
        note = window.findChild<ServiceOrderCaseNoteView*>();
        return note && QApplication::focusWidget() == note->textField()->editor();
    }));
    test::typeText(QStringLiteral("Kunden ringte om prisen"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseNoteView*>() == nullptr; }, 15000));
    // Checked without a further wait, so the note has to be stored by the time its view is gone.
    ASSERT_EQ(eventsOf("NOTE").size(), notesBefore + 1);
    ServiceOrderCaseTimelineWidget* timeline = dialog->findChild<ServiceOrderCaseTimelineWidget*>();
    ASSERT_NE(timeline, nullptr);
    // The log is refreshed after the write, hence the wait. A row can be without an event, so that
    // is tested before the note is read.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto rows = timeline->allRows();
            return !rows.isEmpty() && rows.first().event
                && rows.first().event->note == QStringLiteral("Kunden ringte om prisen");
        },
        15000));
    EXPECT_EQ(timeline->allRows().first().event->eventType, ServiceEventTypeENUM::note);

    // The assignee menu finds Ola by part of his name.
    ServiceOrderCaseHeaderDropdownWidget* assignee = dialog->header()->assigneeDropdown();
    ASSERT_NE(assignee, nullptr);
    assignee->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ServiceOrderCaseAssigneeMenuWidget* menu = nullptr;
    // The names arrive after the menu opens, so an empty menu does not count as ready.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            menu = window.findChild<ServiceOrderCaseAssigneeMenuWidget*>();
            return menu && !menu->shownUids().isEmpty();
        },
        15000));
    EXPECT_TRUE(assignee->isOpen());
    // By name: Kari Nordmann, Nora Bakken and Ola Hansen may hold cases at Storgata; Emma may not.
    EXPECT_EQ(menu->shownUids(), (QList<QString>{"user-demo-1", "user-demo-4", "user-demo-2"}));
    menu->searchLine()->setFocus();
    test::typeText(QStringLiteral("hans"));
    // Comparing the whole list makes the wait last until Kari and Nora are filtered out: "hans" is
    // found in Hansen alone.
    ASSERT_TRUE(test::pumpUntil([&] { return menu->shownUids() == QList<QString>{"user-demo-2"}; }, 15000));
    test::pumpEvents(20);
    test::screenshot(&window, QStringLiteral("service-case-writing-e2e-assignee-menu"));
    // The tiles are named by user uid, which picks Ola whatever his place in the list.
    menu->findChild<GlobalListTileWidget*>(QStringLiteral("user-demo-2"))->setFocus();
    test::tap(Qt::Key_Return);
    const qsizetype assignedBefore = eventsOf("ASSIGNED").size();
    ASSERT_TRUE(
        test::pumpUntil([&] { return caseRow().value("assignedUserUid", std::string()) == "user-demo-2"; }, 15000));
    // Read as soon as the uid has changed, so the display name has to be written together with it.
    EXPECT_EQ(caseRow().value("assignedUserDisplayName", std::string()), "Ola Hansen");
    EXPECT_EQ(eventsOf("ASSIGNED").size(), assignedBefore + 1);
    ASSERT_TRUE(
        test::pumpUntil([&] { return dialog->header()->assigneeText() == QStringLiteral("Ola Hansen"); }, 15000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto rows = timeline->allRows();
            return !rows.isEmpty() && rows.first().event
                && rows.first().event->eventType == ServiceEventTypeENUM::assigned;
        },
        15000));

    // The title, changed in place and saved with Enter.
    ServiceOrderCaseInPlaceTextWidget* title = dialog->header()->titleEditor();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isEditable());
    title->displayNode()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    // The edit field is there only after Return has opened it, so it is tested for null before its
    // focus is compared.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return title->editFocusNode() && QApplication::focusWidget() == title->editFocusNode(); }));
    test::typeText(QStringLiteral("Girene hopper"));
    test::screenshot(&window, QStringLiteral("service-case-writing-e2e-title-editing"));
    test::tap(Qt::Key_Return);
    // The stored title must equal the typed words exactly, so the typing has to replace the old
    // title and not add to it.
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow().value("title", std::string()) == "Girene hopper"; }, 15000));
    ASSERT_TRUE(test::pumpUntil([&] { return !title->isEditing(); }));
    // The editor is fetched from the header again, so the check does not depend on the header
    // keeping the same widget after the save.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return dialog->header()->titleEditor()->value() == QStringLiteral("Girene hopper"); }, 15000));
    test::pumpEvents(50);
    // Saving gives the focus back to the title's display, so a keyboard user goes on from where
    // the editing began.
    EXPECT_EQ(QApplication::focusWidget(), dialog->header()->titleEditor()->displayNode());
    test::screenshot(&window, QStringLiteral("service-case-writing-e2e-done"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return out.done; }));
    // The dialog hands its opener this flag, which must be set after the three writes above.
    EXPECT_TRUE(out.result->hasChanged);
}

} // namespace service_case_writing_e2e
