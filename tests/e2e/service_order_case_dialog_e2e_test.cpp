#include <gtest/gtest.h>

#include <algorithm>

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
#include "service/service_order_case/messages/service_order_case_text_event_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/terms/service_order_terms_dialog.h"
#include "service/service_order_case/texts/service_order_case_texts_widget.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/widgets/service_order_case_shelf_box.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_order_case_dialog_e2e {

// Keeps the outcome of one opened dialog. It must stay where it is while the task runs, because
// run writes to its fields through this. As a local of the test body it is destroyed before
// TearDown runs, also when an ASSERT ends the test early.
struct CaseDialogOpened {
    bool done = false;
    std::optional<ServiceOrderCaseClosed> result;
    // Takes the task by value so that the coroutine owns it for as long as it waits. The result is
    // stored before done is set, so whoever sees done can read the result.
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        result = co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

class ServiceOrderCaseDialogEndToEnd : public ::testing::Test {
protected:
    // Keys, language and the AppRoot entries are in place before a dialog is built. The language
    // is fixed to English so that shown texts don't depend on the machine.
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
        // The window owns the layout from its construction, so no pointer is kept.
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // Closes leftover dialogs and lets their events run while the stack and the user manager are
    // still registered, since a closing case has yet to leave the stack.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // withForm: the case was registered with an intake form, which is read too.
    ServiceOrderCaseDialog* open(CaseDialogOpened& out, const QString& uid, bool withForm = true)
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        // Starts the task and returns at once, so the test can work with the dialog while run
        // waits for it to close.
        out.running.emplace(out.run(ServiceOrderCaseDialog::open(&window, r, false, uid)));
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
        // Open once every opening read has landed.
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                // With a form, the read must have succeeded. Without one it is enough that no read
                // is under way, because a case with no intake form has nothing to complete.
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                return dialog->caseView() && (withForm ? s.intakeForm.isComplete() : !s.intakeForm.isInProgress())
                    && s.stores.isComplete() && s.serviceStatuses.isComplete();
            },
            15000));
        // Arrow keys and the comparison of block positions depend on where widgets lie, so the
        // layout must be final before a test goes on.
        test::settleLayouts();
        test::pumpEvents(50);
        return dialog;
    }
    // Returns a reference to the server's live row, and the uid must exist there. A test that
    // compares before and after has to copy the row first; through the reference it would compare
    // the row with itself.
    const api::Json& caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    // Finds the single-line editor of the topmost dialog, or null when no dialog is up, the top
    // one has no such field or its editor is of another kind. That makes it usable as a wait
    // condition.
    QLineEdit* textDialogEditor()
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        auto* field = top ? top->findChild<GlobalTextFieldWidget*>(QStringLiteral("textareaDialogField")) : nullptr;
        return field ? qobject_cast<QLineEdit*>(field->editor()) : nullptr;
    }

    // The window is declared last and so destroyed first, taking its dialogs with it while the
    // repositories, the harness and the stack still exist.
    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(ServiceOrderCaseDialogEndToEnd, ASeededCaseOpensOnItsChecklistCardAndEscapeClosesItUnchanged)
{
    const QString uid = QStringLiteral("service-case-detail-1");
    // A copy, taken before the case is opened, for the comparison at the end.
    const api::Json before = caseRow(uid);
    CaseDialogOpened out;
    ServiceOrderCaseDialog* dialog = open(out, uid);
    EXPECT_TRUE(stack.openServiceOrderUids().contains(uid));
    ServiceOrderCaseView* view = dialog->caseView();
    ASSERT_NE(dialog->shelfBox(), nullptr);
    EXPECT_EQ(dialog->shelfBox()->shownValue(), QStringLiteral("B-12"));
    EXPECT_TRUE(dialog->shelfBox()->isEditable()) << "the case's own store, its form asks for the shelf";
    // It opens in the work column, on the texts box that heads it above the checklists card.
    auto* checklist = view->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseChecklist"));
    ASSERT_NE(checklist, nullptr);
    auto* texts = view->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseTexts"));
    ASSERT_NE(texts, nullptr);
    // Focus is set after the dialog is built, so it is awaited rather than checked at once.
    ASSERT_TRUE(test::pumpUntil([&] { return texts->isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_TRUE(view->workColumn()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(view->findChild<QWidget*>("ServiceOrderCasePaymentChip"), nullptr)
        << "no payment chip while the work goes on";
    test::screenshot(&window, QStringLiteral("service-case-e2e-opened"));
    // The arrows stay inside the case: Left reaches the shelf box on the rail and nothing lies left of
    // it; Up reaches the terms chip above and Down comes back to the shelf box.
    test::tap(Qt::Key_Left);
    test::pumpEvents(5);
    EXPECT_TRUE(dialog->shelfBox()->box()->hasFocus());
    // The second Left has nowhere to go and must leave the focus on the shelf box instead of
    // letting it slip out of the case.
    test::tap(Qt::Key_Left);
    test::pumpEvents(5);
    EXPECT_TRUE(dialog->shelfBox()->box()->hasFocus());
    auto* termsChip = view->findChild<ServiceOrderCaseStateChipWidget*>(QStringLiteral("ServiceOrderCaseTermsChip"));
    ASSERT_NE(termsChip, nullptr) << "the tenant asks for accepted terms";
    test::tap(Qt::Key_Up);
    test::pumpEvents(5);
    // isAncestorOf doesn't count the widget itself, so both focus on the chip and focus on a child
    // of it are accepted.
    EXPECT_TRUE(termsChip->hasFocus() || termsChip->isAncestorOf(QApplication::focusWidget()));
    // Up again reaches the header's status control, and Down comes back to the chip.
    ServiceOrderCaseHeaderDropdownWidget* status = dialog->header()->statusDropdown();
    ASSERT_NE(status, nullptr) << "the case's own store may change its status";
    test::tap(Qt::Key_Up);
    test::pumpEvents(5);
    EXPECT_TRUE(status->hasFocus());
    test::tap(Qt::Key_Down);
    test::pumpEvents(5);
    EXPECT_TRUE(termsChip->hasFocus() || termsChip->isAncestorOf(QApplication::focusWidget()));
    test::tap(Qt::Key_Down);
    test::pumpEvents(5);
    EXPECT_TRUE(dialog->shelfBox()->box()->hasFocus());

    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return out.done; }));
    // The result is read through the optional below, so the test stops here if the dialog handed
    // back none.
    ASSERT_TRUE(out.result.has_value());
    EXPECT_FALSE(out.result->hasChanged);
    EXPECT_FALSE(out.result->reopens);
    // Closing must take the case off the stack, where it was found right after opening.
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
    EXPECT_EQ(caseRow(uid), before) << "reading the case wrote nothing";
}

TEST_F(ServiceOrderCaseDialogEndToEnd, TheShelfBoxWritesTheShelfToTheCase)
{
    const QString uid = QStringLiteral("service-case-detail-1");
    CaseDialogOpened out;
    ServiceOrderCaseDialog* dialog = open(out, uid);
    // The box is focused directly, so this test doesn't depend on the arrow path to it.
    dialog->shelfBox()->box()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->shelfBox()->box()->hasFocus(); }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return textDialogEditor() != nullptr; }));
    EXPECT_EQ(textDialogEditor()->text(), QStringLiteral("B-12"));
    // Without this the typed text would be added to "B-12" instead of replacing it.
    textDialogEditor()->selectAll();
    // The spaces around the label are there to be trimmed: " C-7 " must be stored as "C-7".
    test::typeText(QStringLiteral(" C-7 "));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Saving is awaited in two steps, first the server's row and then the label in the box, which
    // follows when the client has taken in the change.
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow(uid).value("locationLabel", std::string()) == "C-7"; }, 15000));
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->shelfBox()->shownValue() == QStringLiteral("C-7"); }, 15000));
    test::pumpEvents(30);
    // Once the text dialog is gone the focus must be back on the box that opened it, or keyboard
    // work would lose its place.
    EXPECT_TRUE(dialog->shelfBox()->box()->hasFocus());
    test::screenshot(&window, QStringLiteral("service-case-e2e-shelf-saved"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return out.done; }));
    EXPECT_TRUE(out.result->hasChanged);
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
}

TEST_F(ServiceOrderCaseDialogEndToEnd, TheTextsBoxAddsAnInternalDiagnosisBesideTheCustomersOne)
{
    const QString uid = QStringLiteral("service-case-detail-1");
    // Reads the store anew on each call, so the same lambda serves for the count before and the
    // rows after.
    const auto diagnosesInStore = [&] {
        QList<standin::Json> found;
        for (const auto& [eventUid, row] : h.standin().store().table("serviceEvents").rows())
            if (row.value("serviceOrderUid", "") == uid.toStdString() && row.value("eventType", "") == "DIAGNOSIS")
                found.append(row);
        return found;
    };
    const qsizetype seeded = diagnosesInStore().size();
    CaseDialogOpened out;
    ServiceOrderCaseDialog* dialog = open(out, uid);
    auto* texts = dialog->findChild<ServiceOrderCaseTextsWidget*>();
    ASSERT_NE(texts, nullptr);
    // The add button is missing until the texts box has what it needs to offer it, so the test
    // waits before clicking.
    ASSERT_TRUE(test::pumpUntil([&] { return texts->addButton(ServiceEventTypeENUM::diagnosis) != nullptr; }));
    QTest::mouseClick(texts->addButton(ServiceEventTypeENUM::diagnosis), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseTextEventDialog*>() != nullptr; }));
    auto* write = window.findChild<ServiceOrderCaseTextEventDialog*>();
    // Typing goes to whichever widget has the focus, so it must have reached the editor first.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == write->textField()->editor(); }));
    // Internal is preselected: a new diagnosis stays hidden from the customer unless someone
    // changes that.
    EXPECT_EQ(write->visibility(), VisibilityENUM::internal);
    // The trailing space must be gone from the stored note, which is looked up below without it.
    test::typeText(QStringLiteral("Sensor cable chafed at the chain stay "));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The dialog closes after the save has gone through, so the store can be read right after this
    // wait.
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<ServiceOrderCaseTextEventDialog*>() == nullptr; }, 15000));

    const QList<standin::Json> diagnoses = diagnosesInStore();
    ASSERT_EQ(diagnoses.size(), seeded + 1);
    // Starts as JSON null and stays so if no row has the trimmed note, which the ASSERT below
    // catches.
    standin::Json added;
    for (const standin::Json& row : diagnoses)
        if (row.value("note", "") == "Sensor cable chafed at the chain stay")
            added = row;
    ASSERT_FALSE(added.is_null()) << "the trimmed text is logged";
    EXPECT_EQ(added.value("visibility", ""), "INTERNAL");
    EXPECT_EQ(added.value("storeUid", ""), "store-demo-1");
    EXPECT_TRUE(added.value("notifications", standin::Json::array()).empty()) << "a diagnosis sends nothing";

    // The reread puts it in the box as the internal diagnosis, above the customer's.
    const QString addedUid = QString::fromStdString(added.value("serviceEventUid", ""));
    // The box learns of the new event from the reread of the case, so its block appears some time
    // after the row is in the store.
    ASSERT_TRUE(test::pumpUntil([&] { return texts->block(addedUid) != nullptr; }, 15000));
    EXPECT_EQ(texts->block(addedUid)->event().visibility, VisibilityENUM::internal);
    test::settleLayouts();
    test::pumpEvents(30);
    QList<ServiceOrderCaseTextBlockWidget*> blocks =
        texts->section(ServiceEventTypeENUM::diagnosis)->findChildren<ServiceOrderCaseTextBlockWidget*>();
    // One seeded diagnosis and the new one.
    ASSERT_EQ(blocks.size(), 2);
    // findChildren follows the object tree and not the screen, so the blocks are sorted by their
    // vertical position to tell which one is on top.
    std::sort(blocks.begin(), blocks.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    EXPECT_EQ(blocks.first()->event().serviceEventUid, addedUid);
    EXPECT_EQ(blocks.last()->event().visibility, VisibilityENUM::public_);
    test::screenshot(&window, QStringLiteral("service-case-e2e-diagnosis-added"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return out.done; }));
    EXPECT_TRUE(out.result->hasChanged);
}

TEST_F(ServiceOrderCaseDialogEndToEnd, AnotherStoresCaseShowsWhyItIsReadOnlyAndStillClosesOnEscape)
{
    // Bryggen's own case, read through Storgata: nothing of it may be changed here.
    const QString uid = QStringLiteral("service-case-detail-4");
    const api::Json before = caseRow(uid);
    CaseDialogOpened out;
    // Passes false because this test doesn't depend on an intake form having been read.
    ServiceOrderCaseDialog* dialog = open(out, uid, false);
    ASSERT_NE(dialog->header(), nullptr);
    // The line that explains why the case is read-only takes the place of the status control,
    // which must be missing.
    EXPECT_NE(dialog->header()->reachLine(), nullptr);
    EXPECT_EQ(dialog->header()->statusDropdown(), nullptr);
    // The shelf box may be absent for such a case; if it is there, it must not be editable.
    if (dialog->shelfBox()) {
        EXPECT_FALSE(dialog->shelfBox()->isEditable());
    }
    test::pumpEvents(30);
    test::screenshot(&window, QStringLiteral("service-case-e2e-other-store"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return out.done; }));
    EXPECT_FALSE(out.result->hasChanged);
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
    EXPECT_EQ(caseRow(uid), before);
}

// The terms chip shows where the tenant asks for accepted terms and the case is open or accepted,
// and a click on it opens the case's terms.
TEST_F(ServiceOrderCaseDialogEndToEnd, TheTermsChipShowsForOpenOrAcceptedCasesAndOpensTheTerms)
{
    // What is expected for one case: whether the chip shows, and whether it says that the terms
    // are accepted.
    struct Row {
        const char* uid;
        bool shown;
        bool accepted;
    };
    const Row rows[] = {
        {"service-case-detail-1", true, true},    // accepted, in progress
        {"service-case-detail-9", true, true},    // accepted, complete
        {"service-case-detail-10", false, false}, // not accepted, cancelled
        {"service-case-detail-2", true, false},   // not accepted, not started: opened below
    };
    for (const Row& row : rows) {
        // A new outcome for each round, so done starts as false and can't be left over from the
        // case before.
        CaseDialogOpened out;
        ServiceOrderCaseDialog* dialog = open(out, QString::fromLatin1(row.uid), false);
        // Whether the chip shows depends on the service settings, which open doesn't wait for.
        // Without this wait a missing chip could just mean that they hadn't arrived.
        ASSERT_TRUE(test::pumpUntil([&] { return dialog->cubit()->state().serviceSettings.isComplete(); }));
        test::settleLayouts();
        auto* chip = dialog->findChild<ServiceOrderCaseStateChipWidget*>(QStringLiteral("ServiceOrderCaseTermsChip"));
        // No chip and a hidden chip both count as not shown, so service-case-detail-10 passes
        // either way.
        EXPECT_EQ(chip != nullptr && chip->isVisible(), row.shown) << row.uid;
        // The expected label comes from the same terms function with the row's accepted value, so
        // the check follows the wording instead of repeating it.
        if (chip && row.shown) {
            EXPECT_EQ(chip->label(), ServiceOrderCaseStateChipWidget::terms(row.accepted, {})->label()) << row.uid;
        }
        if (QString::fromLatin1(row.uid) == QStringLiteral("service-case-detail-2")) {
            ASSERT_NE(chip, nullptr);
            QTest::mouseClick(chip, Qt::LeftButton);
            ASSERT_TRUE(
                test::pumpUntil([&] { return window.findChild<ServiceOrderTermsDialog*>() != nullptr; }, 10000));
            test::pumpEvents(50);
            test::screenshot(&window, QStringLiteral("service-case-e2e-terms-from-chip"));
        }
        // Closes the terms dialog too where the round opened one. The case's task then ends and
        // sets done.
        DialogHost::of(&window)->closeAll();
        ASSERT_TRUE(test::pumpUntil([&] { return out.done; }));
        // The next opening must find its own dialog.
        ASSERT_TRUE(test::pumpUntil([&] {
            // Widgets released with deleteLater stay in the tree until their DeferredDelete events
            // are handled, and pumping outside a running event loop doesn't do that by itself.
            // They are sent here explicitly, or findChild in open could return the dialog of the
            // previous case.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.findChild<ServiceOrderCaseDialog*>() == nullptr;
        }));
    }
    // Four cases were opened and closed in turn, and none may be left on the stack.
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
}

} // namespace service_order_case_dialog_e2e
