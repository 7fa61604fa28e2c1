/*
 * Checks the list of a sale's billed cases on screen, and the shortcut that opens a billed case
 * directly. The fixture puts the widget in a real window over a recording client and passes in an
 * opener that notes the case instead of showing it. A click or Enter runs that opener; when it
 * answers that the case changed, the cubit rereads and the widget updates its links, its muted
 * lines and the focus. Answers therefore have to be scripted before the key or click that leads to
 * the read. The case stack must be in place before a cubit is made, since it decides which cases
 * are links and which are labels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "core/root/app_root.h"
#include "widgets/elided_label.h"
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/sales/service_order_sale_cases_widget.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/shortcut_hint.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_sale_cases_widget_tests {

const QString kLinks = QStringLiteral("/tenants/tenant-1/orders/order-5/serviceorders");

QByteArray linksBody(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_sale_cases", "order_links.json").at(key).dump());
}

class ServiceOrderSaleCasesWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Labels and button texts are compared in English, so the language is not left to what an
        // earlier test set.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // Registered before a test makes its cubit, which takes the open cases from the stack on
        // creation.
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        window.resize(900, 500);
        holder = new QWidget(&window);
        new QVBoxLayout(holder);
        holder->setGeometry(20, 20, 600, 200);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed and the queued events run while the stack is still registered; after
        // that the stack is withdrawn.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(10);
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
    }
    std::shared_ptr<ServiceOrderSaleCasesCubit> made()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        return ServiceOrderSaleCasesCubit::create(false, QStringLiteral("order-5"),
                                                  ServiceRepository(test::coreApiOver(client)), user, {},
                                                  ServiceOrderLinkRelationENUM::billed);
    }
    ServiceOrderCaseRepositories repositories()
    {
        // The four repositories share one API over the same client, so whatever request they make
        // ends up among the recorded ones.
        auto api = test::coreApiOver(client);
        return {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)};
    }
    // Records each opening; the answer says whether the case changed.
    ServiceOrderCaseOpener opener(bool changes)
    {
        // The returned opener writes into this fixture and answers at once, without a dialog. A
        // case opened read-only is noted as "so-8101 read-only", so one string comparison covers
        // both the case and the mode.
        return [this, changes](QWidget*, ServiceOrderCaseRepositories, bool readOnly,
                               QString uid) -> QCoro::Task<std::optional<ServiceOrderCaseClosed>> {
            opened << uid + (readOnly ? QStringLiteral(" read-only") : QString());
            ServiceOrderCaseClosed closed;
            closed.hasChanged = changes;
            co_return closed;
        };
    }
    // Adds the widget to the visible holder and waits for its first read, which may end in data or
    // in an error. A test that needs the links checks that for itself.
    ServiceOrderSaleCasesWidget* shown(std::shared_ptr<ServiceOrderSaleCasesCubit> cubit, bool changes,
                                       QWidget* hint = nullptr)
    {
        ServiceOrderSaleCasesWidgetOptions o;
        o.axis = Qt::Vertical;
        o.hint = hint;
        o.opener = opener(changes);
        auto* w = new ServiceOrderSaleCasesWidget(std::move(cubit), repositories(), o);
        holder->layout()->addWidget(w);
        // Idle has to be excluded too: the read begins once the widget is shown, and a check for
        // "not in progress" alone would pass before it had started.
        test::pumpUntil(
            [w] { return !w->cubit()->state().cases.isIdle() && !w->cubit()->state().cases.isInProgress(); });
        test::pumpEvents(10);
        return w;
    }

    // Members are destroyed in reverse order, so the window and the widgets in it go before the
    // list, the client and the stack they use.
    ServiceOrderCaseStack stack;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QStringList opened;
    QWidget window;
    QWidget* holder = nullptr;
};

// The first read starts once shown; a case open underneath is a label; a click opens a case, and
// when the case changed and left the list the focus goes on to the next case.
TEST_F(ServiceOrderSaleCasesWidgetTest, LinksOpenTheirCaseAndTheFocusMovesOnWhenTheCaseLeaves)
{
    ServiceOrderCaseStackEntry below;
    // Done before made(), so that so-8103 counts as open underneath and gets a label in place of a
    // link.
    stack.onCaseOpened(&below, QStringLiteral("so-8103"));
    client->script("GET", kLinks, 200, linksBody("links"));
    auto* hint = GlobalShortcutHintTextWidget::custom(ShortcutConfig(Qt::Key_J, true), QString());
    ServiceOrderSaleCasesWidget* w = shown(made(), true, hint);
    ASSERT_TRUE(w->cubit()->state().cases.isComplete());
    QWidget* first = w->linkOf(QStringLiteral("so-8101"));
    ASSERT_TRUE(first);
    EXPECT_EQ(qobject_cast<GlobalButton*>(first)->text(), QStringLiteral("Service order 8101"));
    EXPECT_FALSE(w->linkOf(QStringLiteral("so-8103"))) << "open underneath: a label";
    auto* label = w->findChild<GlobalElidedLabel*>(QStringLiteral("serviceOrderSaleCaseOpenBelow"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->fullText(), QStringLiteral("Service order 8103"));
    EXPECT_TRUE(hint->isVisible());
    // One pixel of difference is allowed for the rounding of the two centres.
    EXPECT_NEAR(hint->mapTo(w, hint->rect().center()).y(), first->mapTo(w, first->rect().center()).y(), 1)
        << "the hint beside the first entry";
    // Compares the hint's left edge with the right edge of the first link, so an overlap would
    // fail.
    EXPECT_GT(hint->mapTo(w, QPoint()).x(), first->mapTo(w, QPoint(first->width(), 0)).x());
    test::screenshot(&window, QStringLiteral("service_sale_cases_list"));

    // Enter opens the case; it changed but is still billed, so it keeps its link and the focus.
    client->script("GET", kLinks, 200, linksBody("oneBilled"));
    // Focus is given first because Return acts on the focused link; this covers the keyboard,
    // while the test of failures below uses the mouse.
    first->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"so-8101"});
    // The opener answered that the case changed, and that answer is what leads to the reread
    // waited for here.
    ASSERT_TRUE(test::pumpUntil([&] { return w->cubit()->state().reread.isComplete(); }));
    test::pumpEvents(10);
    // Looked up again by uid instead of through the earlier pointer, so the check holds whether or
    // not the reread rebuilt the row.
    ASSERT_TRUE(w->linkOf(QStringLiteral("so-8101")));
    EXPECT_TRUE(w->linkOf(QStringLiteral("so-8101"))->hasFocus());
    // Takes the widget out of the holder, so the next one stands there alone.
    delete w;

    // Nothing open underneath: the opened case leaves the list and the focus goes to the next one.
    ServiceOrderCaseStack empty;
    // Replaced before the second cubit is made; with no open case underneath, so-8103 now becomes
    // a link that can take the focus.
    AppRoot::self().replace<ServiceOrderCaseStack>(&empty);
    opened.clear();
    client->script("GET", kLinks, 200, linksBody("links"));
    w = shown(made(), true);
    ASSERT_TRUE(w->linkOf(QStringLiteral("so-8103")));
    client->script("GET", kLinks, 200, linksBody("secondBilledOnly"));
    // The focus starts on so-8101, which the scripted reread leaves out. Had the focus stayed with
    // the removed link, it would be lost for keyboard use.
    w->linkOf(QStringLiteral("so-8101"))->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return w->cubit()->state().reread.isComplete(); }));
    test::pumpEvents(10);
    EXPECT_FALSE(w->linkOf(QStringLiteral("so-8101")));
    ASSERT_TRUE(w->linkOf(QStringLiteral("so-8103")));
    EXPECT_TRUE(w->linkOf(QStringLiteral("so-8103"))->hasFocus()) << "the case after the one that left";
    // The empty stack is a local about to be destroyed, so the registration goes back to the
    // fixture's own stack first.
    AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
}

// A reread that fails keeps the links and adds the error under them; a failed first read is one
// muted line.
TEST_F(ServiceOrderSaleCasesWidgetTest, FailuresAreMutedLinesAndAFailedRereadKeepsTheLinks)
{
    client->script("GET", kLinks, 500, R"({"code":"ErrInternal","message":"Service orders are down"})");
    ServiceOrderSaleCasesWidget* failed = shown(made(), false);
    EXPECT_EQ(failed->mutedTexts(), QStringList{"Service orders are down"});
    delete failed;

    client->script("GET", kLinks, 200, linksBody("links"));
    ServiceOrderSaleCasesWidget* w = shown(made(), true);
    client->script("GET", kLinks, 500, R"({"code":"ErrInternal","message":"Try later"})");
    // The opener answers that the case changed, so the click brings on a reread, which meets the
    // scripted 500.
    QTest::mouseClick(w->linkOf(QStringLiteral("so-8103")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return w->cubit()->state().reread.isError(); }));
    test::pumpEvents(5);
    EXPECT_TRUE(w->linkOf(QStringLiteral("so-8101")));
    EXPECT_TRUE(w->linkOf(QStringLiteral("so-8103")));
    EXPECT_EQ(w->mutedTexts(), QStringList{"Try later"});
    test::screenshot(&window, QStringLiteral("service_sale_cases_reread_failed"));
}

// The sale's shortcut: one billed case opens read-only at once; several ask which, Cancel opens none.
TEST_F(ServiceOrderSaleCasesWidgetTest, TheBilledCaseShortcutOpensTheOneCaseOrAsksWhich)
{
    client->script("GET", kLinks, 200, linksBody("oneBilled"));
    // The cubit has not read anything yet, so the shortcut fetches the list itself. With one case
    // in it the task runs to its end without a choice to make.
    test::runTask(onOpenServiceOrderSaleBilledCase(&window, made(), repositories(), opener(false)));
    EXPECT_EQ(opened, QStringList{"so-8101 read-only"});

    opened.clear();
    client->script("GET", kLinks, 200, linksBody("links"));
    // The values are passed as parameters, not captured: a coroutine keeps its parameters in its
    // own frame, whereas captures belong to the lambda object, which is gone after this statement
    // while the dialog is still waiting.
    auto running = test::start([](QWidget* at, std::shared_ptr<ServiceOrderSaleCasesCubit> c,
                                  ServiceOrderCaseRepositories r, ServiceOrderCaseOpener o) -> QCoro::Task<void> {
        auto asking = onOpenServiceOrderSaleBilledCase(at, std::move(c), std::move(r), std::move(o));
        co_await std::move(asking);
    }(&window, made(), repositories(), opener(false)));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }));
    test::pumpEvents(10);
    // Items are numbered from zero in list order, so item 0 is so-8101 and item 1 is so-8103.
    auto* second = DialogHost::of(&window)->top()->findChild<GlobalButton*>(QStringLiteral("optionsDialogItem1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), QStringLiteral("Open 8103"));
    test::screenshot(&window, QStringLiteral("service_sale_cases_pick"));
    QTest::mouseClick(second, Qt::LeftButton);
    // The task ends after the choice has been made and the opener has answered, so the list of
    // openings is complete from here on.
    ASSERT_TRUE(test::pumpUntil([&] { return running.done(); }));
    EXPECT_EQ(opened, QStringList{"so-8103 read-only"});
}

} // namespace service_order_sale_cases_widget_tests
