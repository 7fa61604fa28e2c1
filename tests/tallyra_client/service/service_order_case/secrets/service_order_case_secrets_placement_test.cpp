/*
 * Checks where a service order case puts its box of secrets: in the rail while the case holds
 * none, under the parts once it holds one, and nowhere when the case may not be edited. One
 * fixture opens the whole dialog over a client with scripted replies and a virtual clock; the
 * other drives the case view alone, so the arrow keys can be followed between known stops. Replies
 * are scripted before the action that asks for them. Box and row pointers taken before a move are
 * compared or used again after it, which shows that the widgets were moved and not rebuilt.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/secrets/service_order_case_secret_dialogs.h"
#include "service/service_order_case/secrets/service_order_case_secrets_box.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace secrets_placement_tests {

// The tenant and store in these paths must match the user that each SetUp builds, since requests
// are matched by path.
const QString kPlacementTenant = QStringLiteral("/tenants/tenant-1");
const QString kPlacementCase = kPlacementTenant + "/stores/store-1/serviceorders/case-dialog-1";
const QString kPlacementSecrets = kPlacementCase + "/secrets";

QByteArray placementBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }
api::Json placementFixture(const char* key)
{
    // The result is returned by value, so the entry is copied out before the temporary document it
    // belongs to is destroyed.
    return loadWireFixture("service_order_case", "case_secrets_placement.json").at(key);
}
api::Json placementCase() { return loadWireFixture("service_order_case", "case_dialog.json").at("ownReady"); }

// Awaits the task that opens the dialog and drops its result. The coroutine writes to this object
// when it resumes, so the object has to outlive the task; the fixture therefore holds it as a
// member.
struct PlacementOpened {
    bool done = false;
    // The task is taken by value so that the coroutine frame owns it while suspended.
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
};

// Opens the real dialog in a real window. The user manager and the stack are members registered
// with AppRoot by address, so they must be registered before a case opens and taken out again
// before the fixture dies.
class SecretsPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
        // The client's general answer is a 404 with a well-formed error body; the requests a test
        // depends on are scripted separately.
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // At this width the case stands in separate columns. Tests that need the stacked layout
        // shrink the window to 900 by 760.
        window.resize(1280, 800);
        // The window has to be active, because QApplication::focusWidget() reports no focus for an
        // inactive one and the focus checks would fail.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Dialogs close first, while the user manager and the stack are still registered, and the pump
    // lets their closing work run. Only then are the registered addresses cleared, before the
    // members behind them are destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
    }
    // The case, read again after every write, and the tenant's settings without the PIN; the
    // customer's address comes with the customer.
    void scriptCase(std::optional<QString> email = std::nullopt)
    {
        // The same body is scripted several times because opening the case, revealing a secret and
        // changing one can each lead to another read.
        for (int i = 0; i < 6; ++i)
            client->script("GET", kPlacementCase, 200, placementBody(placementCase()));
        // This is a copy of the fixture's entry, so switching the PIN off below affects this reply
        // only. With it off, the tests can reveal and delete without going through a PIN step.
        api::Json settings = loadWireFixture("service_orders", "options.json").at("settings");
        settings["requirePinCodeForService"] = false;
        client->script("GET", kPlacementTenant + "/serviceorders/settings", 200, placementBody(settings));
        // With no address given, no customer reply is scripted at all.
        if (email) {
            api::Json customer = loadWireFixture("customers", "customer_person.json");
            // The uid is set to the one in the scripted path, so that body and address of the
            // request agree.
            customer["customerUid"] = "cust-1";
            customer["email"] = email->toStdString();
            client->script("GET", kPlacementTenant + "/customers/cust-1", 200, placementBody(customer));
        }
    }
    // Opens the case named by a fixture key and returns once its view exists. The caller must
    // already have scripted the GET for that case: scriptCase does it for the default key, other
    // callers do it themselves.
    ServiceOrderCaseDialog* openCase(bool readOnly = false, const char* key = "ownReady")
    {
        auto api = coreApiOver(client);
        ServiceOrderCaseRepositories r{ServiceRepository(api), CustomerRepository(api), OrderRepository(api),
                                       ProductRepository(api)};
        const QString uid = QString::fromStdString(
            loadWireFixture("service_order_case", "case_dialog.json").at(key).at("serviceOrderUid").get<std::string>());
        // Started without being awaited, since the task yields its result when the case closes and
        // the test has to work with the open dialog meanwhile.
        spawn(opened.run(ServiceOrderCaseDialog::open(&window, r, readOnly, uid)), QStringLiteral("test"));
        // EXPECT is used here because ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
        EXPECT_TRUE(pumpUntil([&] { return dialog->caseView() != nullptr; }));
        // Only an editable case of the own store has a secrets box. Waiting for it in the other
        // cases would run until the wait gives up and fail the test.
        if (!readOnly && std::string(key) == "ownReady") {
            EXPECT_TRUE(pumpUntil([&] {
                auto* b = secretsBox(dialog);
                return b && b->cubit()->state().secrets.isComplete();
            }));
        }
        settleLayouts();
        pumpEvents(30);
        return dialog;
    }
    static ServiceOrderCaseSecretsBoxWidget* secretsBox(ServiceOrderCaseDialog* dialog)
    {
        // The search goes through all descendants of the view, so it finds the box in whichever
        // column it stands. The result is null before the view exists and when there is no box.
        return dialog->caseView() ? dialog->caseView()->findChild<ServiceOrderCaseSecretsBoxWidget*>() : nullptr;
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // A layer over the case's own: the add dialog, the confirmation.
    DialogLayer* over(ServiceOrderCaseDialog* dialog)
    {
        // Null both when nothing is open and when the case itself is on top, so a null after a
        // confirmation means that the extra layer has closed.
        DialogLayer* layer = top();
        return layer && layer->dialog() != dialog ? layer : nullptr;
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Settling after the tap lets focus changes that arrive through the event loop land before the
    // next check.
    void key(Qt::Key k)
    {
        tap(k);
        settle();
    }

    // Declared first, so it is destroyed last: the window and the widgets in it go while the
    // virtual clock still exists.
    ScopedVirtualClock clock;
    QWidget window;
    UserManager users;
    ServiceOrderCaseStack stack;
    PlacementOpened opened;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// Creates the button without a parent; the view takes it in when it is passed among the pieces.
// Strong focus lets it take the focus by tab and by click.
QPushButton* placementStop(const QString& name)
{
    auto* b = new QPushButton(name);
    b->setObjectName(name);
    b->setFixedSize(140, 32);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

ServiceOrderCaseTile placementTile(const QString& title)
{
    ServiceOrderCaseTile t;
    t.title = title;
    t.lines = {{title + QStringLiteral(" line")}};
    t.onOpen = [] {};
    return t;
}

// The case view alone, with tiles in the rail, stops in the work column, and the box built over
// a scripted client.
class SecretsPlacementViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        view = new ServiceOrderCaseView;
        column->addWidget(view);
        window.resize(1280, 800);
        showActive(&window);
        // Scripted before the box is built below, so that the reply is ready whenever the box
        // first asks for its secrets.
        client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("two")));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto api = coreApiOver(client);
        ServiceOrderCaseSecretsBoxWidget::Args args;
        args.serviceOrderUid = QStringLiteral("case-dialog-1");
        args.storeUid = QStringLiteral("store-1");
        args.isPinRequired = false;
        // The user and the arguments are passed in directly, so this fixture needs no user manager
        // in AppRoot. The box has no parent until show() hands it to the view.
        box = new ServiceOrderCaseSecretsBoxWidget(user, ServiceRepository(api), TenantRepository(api), args);
        box->setObjectName(QStringLiteral("ServiceOrderCaseSecretsBox"));
        work = placementStop(QStringLiteral("workA"));
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
    }
    // Each call hands over the same work button and the same box and changes only the slot of the
    // box. A second call with the other value is therefore a move, not a new box.
    void show(bool inParts)
    {
        ServiceOrderCaseViewPieces p;
        p.tiles = {placementTile("Customer"), placementTile("Unit")};
        p.workSections = {work};
        if (inParts)
            p.partsSections = {box};
        else
            p.railBottom = {box};
        view->setPieces(std::move(p));
        settleLayouts();
        pumpEvents(20);
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void key(Qt::Key k)
    {
        tap(k);
        settle();
    }

    QWidget window;
    ServiceOrderCaseView* view = nullptr;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ServiceOrderCaseSecretsBoxWidget* box = nullptr;
    QPushButton* work = nullptr;
};

} // namespace secrets_placement_tests

using namespace secrets_placement_tests;

TEST_F(SecretsPlacementTest, TheBoxStandsInTheRailUntilTheCaseHoldsASecretThenMovesUnderThePartsAsTheSameControl)
{
    scriptCase();
    client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("none")));
    ServiceOrderCaseDialog* dialog = openCase();
    ServiceOrderCaseView* view = dialog->caseView();
    // A QPointer turns null if the widget is destroyed, so the waits below can test it safely and
    // a rebuilt box would show up as a failure.
    QPointer<ServiceOrderCaseSecretsBoxWidget> box = secretsBox(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(view->railColumn()->isAncestorOf(box));
    EXPECT_FALSE(view->partsColumn()->isAncestorOf(box));
    EXPECT_TRUE(box->emptyLabel()->isVisible());
    // The box can be there before the tenant's settings have been read, so the PIN flag is checked
    // only after they arrive and the view has settled.
    EXPECT_TRUE(pumpUntil([&] { return dialog->cubit()->state().serviceSettings.isComplete(); }));
    settle();
    EXPECT_FALSE(box->cubit()->state().isPinRequired) << "the tenant's setting, once read";
    // The opening focus is the log's in the work column; the add control is reached by hand.
    EXPECT_TRUE(view->workColumn()->isAncestorOf(focused()));
    box->addControl()->setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_EQ(focused(), box->addControl());
    EXPECT_GE(view->caseFocus()->railStopCount(), 2) << "the add and retry controls are rail stops";
    screenshot(&window, QStringLiteral("secrets_placement_rail"));
    // Kept as a bare address for comparison after the move; a different one would mean that the
    // loaded state was built anew.
    const ServiceOrderCaseSecretsCubit* holder = box->cubit().get();

    // The first secret, added with the keyboard.
    client->script("POST", kPlacementSecrets, 201, placementBody(placementFixture("created")));
    // The list is read again after the POST. This reply, with one secret in it, is what produces
    // the new row and sends the box to the parts column.
    client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("first")));
    key(Qt::Key_Return);
    ASSERT_NE(over(dialog), nullptr);
    auto* label = over(dialog)->findChild<GlobalTextFieldWidget*>("ServiceOrderCaseSecretLabelField");
    auto* value = over(dialog)->findChild<GlobalSecretTextFieldWidget*>("ServiceOrderCaseSecretValueField");
    ASSERT_TRUE(label && value);
    EXPECT_TRUE(label->isAncestorOf(focused()));
    typeText(QStringLiteral("Skjermlås"));
    // The focus is set on the editor directly, and Return from there submits the dialog.
    value->field()->editor()->setFocus();
    typeText(QStringLiteral("2580"));
    key(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return box && box->row("secret-first") != nullptr; }));
    // Waited for separately from the row, because the new row and the move to the other column
    // need not happen in the same turn of the event loop.
    ASSERT_TRUE(pumpUntil([&] { return box && view->partsColumn()->isAncestorOf(box); }));
    settleLayouts();
    pumpEvents(30);
    EXPECT_EQ(over(dialog), nullptr);
    EXPECT_EQ(secretsBox(dialog), box.data()) << "one box, moved";
    EXPECT_EQ(box->cubit().get(), holder) << "the holder went with it";
    EXPECT_FALSE(view->railColumn()->isAncestorOf(box));
    EXPECT_TRUE(view->partsColumn()->isVisible());
    EXPECT_TRUE(box->addControl()->hasFocus()) << "the focus went with the box";
    // Under the intake answers' column head, before the answers themselves.
    auto* answers = view->partsColumn()->findChild<QWidget*>("ServiceOrderCaseAnswers");
    ASSERT_NE(answers, nullptr);
    // The two widgets may have different parents, so their positions are compared in window
    // coordinates, where a smaller y lies higher up.
    EXPECT_LT(box->mapTo(&window, QPoint()).y(), answers->mapTo(&window, QPoint()).y());
    screenshot(&window, QStringLiteral("secrets_placement_parts"));

    // Deleting the only secret takes the box back to the rail with the focus on its add control.
    client->script("DELETE", kPlacementSecrets + "/secret-first", 200, "");
    // The empty list read after the delete is what sends the box back to the rail.
    client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("none")));
    QTest::mouseClick(box->row("secret-first")->deleteButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(over(dialog), nullptr);
    key(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return box && view->railColumn()->isAncestorOf(box); }));
    settle();
    EXPECT_EQ(secretsBox(dialog), box.data());
    EXPECT_EQ(focused(), box->addControl());
}

TEST_F(SecretsPlacementTest, ARevealedValueItsTimerAndTheFocusSurviveTheBoxMovingWithTheLayout)
{
    scriptCase();
    client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("two")));
    ServiceOrderCaseDialog* dialog = openCase();
    ServiceOrderCaseView* view = dialog->caseView();
    ASSERT_TRUE(pumpUntil([&] {
        auto* b = secretsBox(dialog);
        return b && view->partsColumn()->isAncestorOf(b);
    }));
    settleLayouts();
    QPointer<ServiceOrderCaseSecretsBoxWidget> box = secretsBox(dialog);
    // This pointer is used again after the resize, so the later checks also depend on the row
    // surviving the new layout.
    ServiceOrderCaseSecretRowWidget* router = box->row("secret-router");
    ASSERT_NE(router, nullptr);

    // The long label stops after two lines with an ellipsis.
    const QStringList lines = router->labelLabel()->text().split(u'\n');
    // The label's text carries its own line breaks, so the number of parts is the number of lines
    // shown.
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    // Three line heights leave room for margins around two lines of text.
    EXPECT_LE(router->labelLabel()->height(), 3 * router->labelLabel()->fontMetrics().lineSpacing());

    client->script("POST", kPlacementSecrets + "/secret-router/reveal", 200,
                   placementBody(placementFixture("revealRouter")));
    // Opening the case has already read it, so the reads are counted first. If that count is 1,
    // the wait below ends at the second read.
    const int caseReads = int(std::count_if(client->sent.begin(), client->sent.end(),
                                            [](const auto& r) { return r.url.path() == kPlacementCase; }));
    QTest::mouseClick(router->revealButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return router->isRevealed(); }));
    ASSERT_TRUE(pumpUntil([&] {
        return std::count_if(client->sent.begin(), client->sent.end(),
                             [](const auto& r) { return r.url.path() == kPlacementCase; })
            > caseReads;
    })) << "a reveal reads the case again";
    pumpEvents(30);
    EXPECT_EQ(focused(), router->revealButton()) << "the case built again leaves the focus where the user put it";
    ASSERT_NE(router->copyButton(), nullptr);
    // The copy button is there while the value is revealed. Putting the focus on it tests both
    // that the focus survives the move and where it goes when the value is hidden.
    router->copyButton()->setFocus(Qt::TabFocusReason);
    settle();
    // Uses up 4,000 ms before the move. With the next 5,900 the total is 9,900 and the value still
    // shows; the last 100 reach 10,000 and hide it. A timer restarted by the move would stand at
    // only 6,000 and leave it revealed.
    clock->advance(4000);
    settle();
    screenshot(&window, QStringLiteral("secrets_placement_revealed_three_columns"));

    // Stacked: the rail and the parts in one column, the box reparented with them.
    window.resize(900, 760);
    settleLayouts();
    pumpEvents(30);
    ASSERT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::stacked);
    ASSERT_EQ(secretsBox(dialog), box.data());
    EXPECT_TRUE(view->stackedScroll()->isAncestorOf(box));
    EXPECT_TRUE(router->isRevealed());
    EXPECT_EQ(router->valueLabel()->text(), "Fjell-Bekk-4417");
    EXPECT_EQ(focused(), router->copyButton());
    screenshot(&window, QStringLiteral("secrets_placement_revealed_stacked"));

    // The ten seconds counted from the reveal, not from the move.
    clock->advance(5900);
    settle();
    EXPECT_TRUE(router->isRevealed());
    clock->advance(100);
    settle();
    EXPECT_FALSE(router->isRevealed());
    // The focus was on the copy button until the value was hidden, and moves to the reveal button
    // of the same row instead of being lost.
    EXPECT_EQ(focused(), router->revealButton());
}

TEST_F(SecretsPlacementTest, InTheCaseTheColumnArrowsStopOnRevealButtonsAndTheRowArrowsOnDelete)
{
    scriptCase();
    client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("two")));
    ServiceOrderCaseDialog* dialog = openCase();
    ServiceOrderCaseView* view = dialog->caseView();
    ASSERT_TRUE(pumpUntil([&] {
        auto* b = secretsBox(dialog);
        return b && view->partsColumn()->isAncestorOf(b);
    }));
    window.resize(900, 760);
    settleLayouts();
    pumpEvents(30);
    ASSERT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::stacked);
    ServiceOrderCaseSecretsBoxWidget* box = secretsBox(dialog);
    ServiceOrderCaseSecretRowWidget* router = box->row("secret-router");
    ServiceOrderCaseSecretRowWidget* sim = box->row("secret-pin");
    ASSERT_TRUE(router && sim);
    // Two controls of the box plus two buttons for each of two rows give the minimum of 6. The
    // exact number is kept for the comparison after the delete.
    const int stops = view->caseFocus()->railStopCount();
    EXPECT_GE(stops, 6) << "add, retry, and reveal and delete of both rows";

    box->addControl()->setFocus(Qt::TabFocusReason);
    settle();
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), router->revealButton()) << "the row's delete is no stop of the column";
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), sim->revealButton());
    // Delete lies to the left of reveal in a row, so Left reaches it without leaving the box.
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), sim->deleteButton());
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), router->revealButton()) << "up from a delete goes to the column's stop above";
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), box->addControl());

    // A vanished secret leaves no stop behind.
    client->script("DELETE", kPlacementSecrets + "/secret-pin", 200, "");
    // This body holds a single secret, so the list goes from two rows to one. Each row accounts
    // for a reveal and a delete stop, hence the count drops by 2.
    client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("first")));
    QTest::mouseClick(sim->deleteButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(over(dialog), nullptr);
    key(Qt::Key_Return);
    // The row is looked up by its uid and not through the earlier pointer, which may no longer be
    // valid once the row is gone.
    ASSERT_TRUE(pumpUntil([&] { return box->row("secret-pin") == nullptr; }));
    settle();
    EXPECT_EQ(view->caseFocus()->railStopCount(), stops - 2);
}

TEST_F(SecretsPlacementTest, TheAddDialogTicksTheCustomersAddressAsTheCaseHasItNow)
{
    scriptCase(QStringLiteral("ingrid.solberg@example.no"));
    // Held back before the case opens, so that the box is built while the customer is still
    // unread. Without the hold the address could already be there at the first check.
    client->hold("GET", kPlacementTenant + "/customers/cust-1");
    client->script("GET", kPlacementSecrets, 200, placementBody(placementFixture("none")));
    ServiceOrderCaseDialog* dialog = openCase();
    ServiceOrderCaseSecretsBoxWidget* box = secretsBox(dialog);
    ASSERT_NE(box, nullptr);
    // The box knows that there is a customer before it knows the address, so a missing address
    // does not mean a missing customer.
    EXPECT_TRUE(box->args().hasCustomer);
    EXPECT_EQ(box->args().customerEmail, std::nullopt) << "the customer is still being read";
    client->release("GET", kPlacementTenant + "/customers/cust-1");
    ASSERT_TRUE(pumpUntil([&] { return dialog->cubit()->state().caseCustomerEmail().has_value(); }));
    settle();
    // The arguments changed on the box already standing there; it was not replaced to receive the
    // address.
    ASSERT_EQ(secretsBox(dialog), box);
    EXPECT_EQ(box->args().customerEmail, std::optional<QString>(QStringLiteral("ingrid.solberg@example.no")));
}

TEST_F(SecretsPlacementViewTest, ArrowsReachTheBoxFromTheRailAndBackAndFollowItIntoThePartsColumn)
{
    show(false);
    // The rows come from the scripted reply, some time after the box is shown.
    ASSERT_TRUE(pumpUntil([&] { return box->rows().size() == 2; }));
    settleLayouts();
    ServiceOrderCaseSecretRowWidget* router = box->row("secret-router");
    ServiceOrderCaseSecretRowWidget* sim = box->row("secret-pin");
    ASSERT_TRUE(view->railColumn()->isAncestorOf(box));
    EXPECT_EQ(box->caseFocus(), view->caseFocus());
    QWidget* lastTile = view->tileWidget(1);
    ASSERT_NE(lastTile, nullptr);

    // Down the rail from the last tile into the box, and back up.
    view->caseFocus()->tileFocusNode(1)->widget()->setFocus(Qt::TabFocusReason);
    settle();
    // The focus may sit on the tile or on a widget inside it, so the actual stop is remembered for
    // the way back up.
    QWidget* tileStop = focused();
    ASSERT_TRUE(lastTile->isAncestorOf(tileStop) || lastTile == tileStop);
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), box->addControl());
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), router->revealButton());
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), sim->revealButton()) << "the delete between is reached only along the row";
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), sim->deleteButton());
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), sim->revealButton());
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), work) << "right of the rail lies the work column";
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), sim->revealButton()) << "and back to the rail's last stop";
    // Three steps up: from the second reveal to the first, then to the add control, then to the
    // last tile.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), tileStop);
    screenshot(&window, QStringLiteral("secrets_placement_view_rail"));

    // Moved under the parts: the same control, its focus kept; the arrows follow it there.
    sim->revealButton()->setFocus(Qt::TabFocusReason);
    settle();
    // Qt takes the focus from a widget that is moved to another parent, so the check below holds
    // only if the view gives it back.
    show(true);
    EXPECT_TRUE(view->partsColumn()->isAncestorOf(box));
    EXPECT_EQ(focused(), sim->revealButton());
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), router->revealButton());
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), router->deleteButton());
    // Delete is the leftmost stop of the row, so one more Left leaves the column. Coming back with
    // Right lands on delete again, not on reveal.
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), work) << "left of the parts lies the work column";
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), router->deleteButton()) << "back to the parts' last stop";
    screenshot(&window, QStringLiteral("secrets_placement_view_parts"));

    // Taken out with the focus inside: the focus goes to the work column.
    ServiceOrderCaseViewPieces none;
    none.tiles = {placementTile("Customer"), placementTile("Unit")};
    none.workSections = {work};
    view->setPieces(std::move(none));
    // The view no longer holds the box among its pieces, so the pointer is dropped and must not be
    // used after this.
    box = nullptr;
    pumpEvents(30);
    EXPECT_EQ(focused(), work);
}

TEST_F(SecretsPlacementTest, ACaseTheUserMayNotEditHasNoSecretsBox)
{
    struct Case {
        const char* name;
        const char* key;
        bool readOnly;
    };
    // Each case has one reason for the missing box: the first is the own store's case opened
    // read-only, the second is opened for editing but belongs to another store.
    const Case cases[] = {
        {"read-only dialog of the own store's case", "ownReady", true},
        {"another store's case", "otherStore", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const api::Json row = loadWireFixture("service_order_case", "case_dialog.json").at(c.key);
        const QString uid = QString::fromStdString(row.at("serviceOrderUid").get<std::string>());
        // The path names the signed-in user's store in both cases, also for the case that belongs
        // to another store.
        client->script("GET", kPlacementTenant + "/stores/store-1/serviceorders/" + uid, 200, placementBody(row));
        // Requests from the earlier round stay in the list, so the search below starts at this
        // index.
        const int before = int(client->sent.size());
        ServiceOrderCaseDialog* dialog = openCase(c.readOnly, c.key);
        // Something that should not happen cannot be waited for, so a late request for the secrets
        // is given time to show up before the checks.
        pumpEvents(50);
        EXPECT_EQ(secretsBox(dialog), nullptr);
        bool readSecrets = false;
        for (qsizetype i = before; i < client->sent.size(); ++i)
            readSecrets = readSecrets || client->sent.at(i).url.path().endsWith(QLatin1String("/secrets"));
        EXPECT_FALSE(readSecrets);
        // Closed before the next round, because openCase looks for the first dialog under the
        // window and could otherwise find the old one.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}
