#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/service_repository.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/timeline/service_order_case_entry_dialog.h"
#include "service/service_order_case/timeline/service_order_case_log_section.h"
#include "service/service_order_case/timeline/service_order_case_timeline_widget.h"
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
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_order_case_log_e2e {

// Keeps the outcome of a dialog that is still open. The coroutine in run writes into this object
// when the dialog closes, so it has to stay in place, neither moved nor destroyed, until then.
struct CaseLogOpened {
    bool done = false;
    std::optional<ServiceOrderCaseClosed> result;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        // The result is stored before done is set, so whoever sees done can read the result.
        result = co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

class ServiceOrderCaseLogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The test finds a menu entry by its English label, so the language must be set before the
        // widgets are built.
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
        // Kari Nordmann, the author of the note the test edits.
        TenantUser kari;
        kari.tenantUserUid = QStringLiteral("user-demo-1");
        kari.displayName = QStringLiteral("Kari Nordmann");
        user.tenantUser = kari;
        users.setUser(user);
        // The layout needs no delete: given the window as parent, it is installed there and owned
        // by it.
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        // Qt gives keyboard focus to widgets in an active window, and the test relies on focus
        // when it presses Return on a row.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        // Lets work queued by the closing dialogs run while the stack, user manager and notifier
        // are still registered.
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // withForm: the case was registered with an intake form, which is read too.
    ServiceOrderCaseDialog* open(CaseLogOpened& out, const QString& uid, bool withForm = true)
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        // The dialog's task starts here and stays in out.running, so the caller's out must outlive
        // the dialog.
        out.running.emplace(out.run(ServiceOrderCaseDialog::open(&window, r, false, uid)));
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
        // Open once every opening read has landed.
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                // A case without an intake form may never get a completed form read, so withForm
                // false accepts a read that is merely not in progress. Asking for complete there
                // would run into the time limit.
                return dialog->caseView() && (withForm ? s.intakeForm.isComplete() : !s.intakeForm.isInProgress())
                    && s.stores.isComplete() && s.serviceStatuses.isComplete();
            },
            15000));
        // QTest clicks the centre of a widget by default, so sizes and positions have to be final
        // before a test uses the mouse.
        test::settleLayouts();
        test::pumpEvents(50);
        return dialog;
    }
    const api::Json& caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    QLineEdit* textDialogEditor()
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        auto* field = top ? top->findChild<GlobalTextFieldWidget*>(QStringLiteral("textareaDialogField")) : nullptr;
        return field ? qobject_cast<QLineEdit*>(field->editor()) : nullptr;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // Declared last and so destroyed first: the widgets inside it go while the stack, the users
    // and the repositories still exist.
    QWidget window;
};

TEST_F(ServiceOrderCaseLogEndToEnd, StaffOnlyThenTheAuthorEditsHerNoteToADocumentAndTheRowShowsEdited)
{
    const QString uid = QStringLiteral("service-case-log-1");
    const QString noteUid = QStringLiteral("service-case-log-1-event-060");
    CaseLogOpened out;
    ServiceOrderCaseDialog* dialog = open(out, uid, false);
    ServiceOrderCaseTimelineWidget* timeline = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Looked up again on each poll, because the timeline may not have been built yet when
            // the dialog is found.
            timeline = dialog->findChild<ServiceOrderCaseTimelineWidget*>();
            return timeline && !timeline->allRows().isEmpty() && dialog->cubit()->state().notifications.isComplete();
        },
        15000));
    test::pumpEvents(30);
    // 120 entries, 50 drawn, in days of the tenant's zone.
    EXPECT_EQ(timeline->allRows().size(), 120);
    // The log draws its rows in portions, here 50 of 120, so a row can exist in allRows and have
    // no widget yet. The loops on the show more button below exist for that reason.
    EXPECT_EQ(timeline->rowWidgets().size(), 50);
    EXPECT_GE(timeline->dayHeadings().size(), 3);

    // "Where it shows": "Staff only", chosen in its menu.
    QTest::mouseClick(timeline->placeChip()->button(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return timeline->openMenu() != nullptr; }));
    auto* menu = timeline->openMenu()->findChild<ServiceOrderCaseLogFilterMenuWidget*>();
    ASSERT_NE(menu, nullptr);
    // The position among the labels is used as the position among the tiles. A missing label gives
    // -1, which the next check stops before it is used as an index.
    const int staff = int(menu->shownLabels().indexOf(QStringLiteral("Staff only")));
    ASSERT_GE(staff, 0);
    QTest::mouseClick(menu->tiles()[staff], Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return timeline->openMenu() == nullptr; }));
    test::pumpEvents(30);
    EXPECT_EQ(timeline->activeFilter().place,
              std::optional<ServiceOrderCaseLogPlaceENUM>(ServiceOrderCaseLogPlaceENUM::staff));
    for (const ServiceOrderCaseTimelineRow& row : timeline->filteredRows()) {
        // A row need not carry an event, so this is asserted before the event is dereferenced.
        ASSERT_TRUE(row.event.has_value());
        EXPECT_TRUE(serviceOrderCaseEntryShowsIn(*row.event, ServiceOrderCaseLogPlaceENUM::staff))
            << row.key().toStdString();
    }
    test::screenshot(&window, QStringLiteral("service-case-log-e2e-staff-only"));

    // Kari's own internal note: Enter opens it, Ctrl+E edits, the audience goes to "Document".
    ServiceOrderCaseTimelineRowWidget* row = timeline->rowWidget(noteUid);
    if (!row) {
        // Each click draws more rows. The loop ends when the note has its widget or when the
        // button hides because there is nothing more to draw, so a missing note fails below and
        // does not hang the test.
        while (timeline->showMoreButton()->isVisible() && !timeline->rowWidget(noteUid)) {
            QTest::mouseClick(timeline->showMoreButton(), Qt::LeftButton);
            test::pumpEvents(10);
        }
        row = timeline->rowWidget(noteUid);
    }
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->showsEdited());
    // The Return key goes to the widget with focus, so the row must have it before the key is
    // pressed.
    row->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] {
        DialogLayer* top = DialogHost::of(&window)->top();
        return top && top->findChild<ServiceOrderCaseEntryView*>();
    }));
    auto* entry = DialogHost::of(&window)->top()->findChild<ServiceOrderCaseEntryView*>();
    // Checked before the shortcut is tried, so an entry that can't be edited fails here and not as
    // a timeout while waiting for the edit view.
    ASSERT_NE(entry->editButton(), nullptr);
    test::tap(Qt::Key_E, Qt::ControlModifier);
    ServiceOrderCaseEventEditView* edit = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        DialogLayer* top = DialogHost::of(&window)->top();
        edit = top ? top->findChild<ServiceOrderCaseEventEditView*>() : nullptr;
        return edit != nullptr;
    }));
    // An untouched edit can't be saved; changing the audience alone is enough to allow it, as the
    // next steps show.
    EXPECT_FALSE(edit->canSave());
    edit->chooseVisibility(VisibilityENUM::report);
    ASSERT_TRUE(edit->canSave());
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // The stand-in's store holds the change; after the reread the row shows "Edited".
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The row is fetched anew on every poll, so no pointer is kept across the write. A
            // missing row or field just means waiting on.
            const api::Json* stored = h.standin().store().table(QStringLiteral("serviceEvents")).find(noteUid);
            return stored && stored->value("visibility", std::string()) == "REPORT" && stored->value("edited", false);
        },
        15000));
    const api::Json* stored = h.standin().store().table(QStringLiteral("serviceEvents")).find(noteUid);
    // The edit changed the audience alone, so the note's text must come through the save
    // untouched.
    EXPECT_EQ(stored->value("note", std::string()), "Kunden ringte, vil ha ny kjede også.");
    // A document note prints on the papers: staff only no longer lists it, the papers do, with
    // "Edited" once the case is read again.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The staff filter is still active here, so the note leaves this list when the reread
            // brings its new audience.
            for (const ServiceOrderCaseTimelineRow& r : timeline->filteredRows())
                if (r.key() == noteUid)
                    return false;
            return true;
        },
        15000));
    // Set directly, without the menu, and with the second filter left empty so that nothing but
    // the place narrows the list.
    timeline->choose(ServiceOrderCaseLogFilter{ServiceOrderCaseLogPlaceENUM::papers, std::nullopt});
    while (timeline->showMoreButton()->isVisible() && !timeline->rowWidget(noteUid)) {
        QTest::mouseClick(timeline->showMoreButton(), Qt::LeftButton);
        test::pumpEvents(10);
    }
    // The row may be drawn before its reread data arrives, so the widget is fetched again until it
    // shows the mark.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            ServiceOrderCaseTimelineRowWidget* now = timeline->rowWidget(noteUid);
            return now && now->showsEdited();
        },
        15000));
    test::screenshot(&window, QStringLiteral("service-case-log-e2e-edited"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return out.done; }));
    // Whoever opened the dialog learns of the edit through this closing result.
    EXPECT_TRUE(out.result->hasChanged);
}

} // namespace service_order_case_log_e2e
