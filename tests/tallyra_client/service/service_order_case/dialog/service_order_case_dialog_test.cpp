/*
 * Drives the service order case dialog in a shown window against a scripted client, from opening
 * through reading and writing to closing. The fixture registers a user and the stack of open cases
 * with the app root; a test scripts the backend's replies, opens the dialog as a coroutine task
 * and pumps events until the awaited state appears. Outcomes are read from the widgets, from the
 * requests the client recorded and from the closing result handed to the opener. Replies have to
 * be scripted before the action that asks for them, since an unscripted request is answered with a
 * 404. The shortcut table is checked on plain values, without a dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/messages/service_order_case_text_event_dialog.h"
#include "service/service_order_case/move/service_order_case_move_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/texts/service_order_case_texts_widget.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/widgets/service_order_case_shelf_box.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_dialog_tests {

// The trailing slash lets a case uid be appended directly; "/events" and "/move" then follow the
// uid.
const QString kCases = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/");

QByteArray caseBody(const char* key)
{
    return QByteArray::fromStdString(loadWireFixture("service_order_case", "case_dialog.json").at(key).dump());
}

// Reads the uid from the same fixture entry that caseBody sends, so the scripted path and the
// returned case agree.
QString caseUid(const char* key)
{
    return QString::fromStdString(
        loadWireFixture("service_order_case", "case_dialog.json").at(key).at("serviceOrderUid").get<std::string>());
}

// Hands the outcome out through a pointer so that a test can poll it while pumping events: it
// stays empty until the write has ended, with success or with an error. The coroutine keeps its
// own share of the cubit, but the target of the pointer must outlive the task.
QCoro::Task<void> writeFields(std::shared_ptr<ServiceOrderCaseCubit> cubit, ServiceOrderUpdate update,
                              std::optional<AsyncState<>>* into)
{
    auto writing = cubit->onFieldsUpdated(std::move(update));
    *into = co_await std::move(writing);
}

QByteArray jsonBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

api::Json eventsPage(api::Json items)
{
    // Counted before the move below: braced initialisers run from left to right, so a size taken
    // inside the list would be that of a moved-from value. A page with one event gets totalCount
    // 1.
    const auto n = items.size();
    return {{"items", std::move(items)}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", n}}}};
}

// A phone repair type that shows diagnosis and resolution.
api::Json phoneTypes()
{
    return eventsPage(api::Json::array({{{"serviceTypeUid", "type-phone"},
                                         {"tenantUid", "tenant-1"},
                                         {"name", "Phone"},
                                         {"deprecated", false},
                                         {"additionalTermsText", ""},
                                         {"iconKey", "phone"},
                                         {"showsDiagnosisAndResolution", true}}}));
}

// The diagnosis as the backend logs it: the sent uid, note and visibility, written at store-1.
api::Json loggedDiagnosis(const api::Json& sent)
{
    // Starts from a fixture event so that the fields not overwritten below keep valid wire values.
    // A key missing in the sent body becomes an empty string, so a call that passes just a uid
    // still gives a complete event.
    api::Json e = loadWireFixture("service_models", "events.json").at("items").at(0);
    e["serviceEventUid"] = sent.value("serviceEventUid", "");
    e["serviceOrderUid"] = "case-dialog-1";
    e["storeUid"] = "store-1";
    e["eventType"] = "DIAGNOSIS";
    e["note"] = sent.value("note", "");
    e["visibility"] = sent.value("visibility", "");
    e["serviceStatusUid"] = "";
    e["notifications"] = api::Json::array();
    return e;
}

// Collects the outcome of one opened dialog. An empty result can mean that the dialog is still
// open or that it ended without an answer, so done tells the two apart.
struct Opened {
    bool done = false;
    std::optional<ServiceOrderCaseClosed> result;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        // The result is stored before done is set, so a test that has waited for done can read it
        // at once.
        result = co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

// Gives each test its own window, user, stack and client. The app root holds plain pointers to the
// user manager and the stack, so they are registered in SetUp and taken out again in TearDown,
// before the members are destroyed.
class ServiceOrderCaseDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        // The user's tenant and store are the ones in the case paths above, which makes "ownReady"
        // an own case and "otherStore" a case the user cannot change.
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
        // Facts nobody scripted fail, as a backend that does not know them would.
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The starting width matters: at 1280 the case view uses three columns, which the first
        // test expects before it narrows the window to 900.
        window.resize(1280, 800);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The layers are closed first and events pumped after, so that the dialogs' remaining work
        // can run while the user and the stack are still registered.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        // The banner was set up on the fixture's window, so it is reset while that window still
        // exists.
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
    }
    // The repositories share one api over the recording client, so what they request meets the
    // same script and lands in the same list of sent requests.
    ServiceOrderCaseRepositories repositories()
    {
        auto api = coreApiOver(client);
        return {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)};
    }
    // Starts the opening task and returns as soon as the dialog exists, which may be before its
    // case is read. Tests call it directly when the reply is held, fails or differs from the
    // fixture.
    ServiceOrderCaseDialog* open(Opened& out, const QString& uid, bool readOnly = false)
    {
        // Counting beforehand lets a dialog be opened over another one: with one already open, the
        // wait ends at two instead of finding the old one.
        const int before = int(window.findChildren<ServiceOrderCaseDialog*>().size());
        out.running.emplace(out.run(ServiceOrderCaseDialog::open(&window, repositories(), readOnly, uid)));
        pumpUntil([&] { return int(window.findChildren<ServiceOrderCaseDialog*>().size()) > before; });
        pumpEvents(10);
        // The newest dialog is the host's top layer; the cast gives null if some other kind of
        // dialog lies on top.
        return qobject_cast<ServiceOrderCaseDialog*>(DialogHost::of(&window)->top()->dialog());
    }
    // Scripts a successful read, opens the dialog and returns once the case view is built and laid
    // out.
    ServiceOrderCaseDialog* openLoaded(Opened& out, const char* key, bool readOnly = false)
    {
        client->script("GET", kCases + caseUid(key), 200, caseBody(key));
        ServiceOrderCaseDialog* dialog = open(out, caseUid(key), readOnly);
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(pumpUntil([&] { return dialog->caseView() != nullptr; }));
        settleLayouts();
        pumpEvents(30);
        return dialog;
    }
    QWidget window;
    UserManager users;
    ServiceOrderCaseStack stack;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderCaseDialogTest, ShowsProgressUntilTheCaseIsReadThenTheCase)
{
    const QString uid = caseUid("ownReady");
    // Holding the reply keeps the dialog in its progress state until release, so the checks in
    // between do not race the read.
    client->hold("GET", kCases + uid);
    client->script("GET", kCases + uid, 200, caseBody("ownReady"));
    Opened out;
    ServiceOrderCaseDialog* dialog = open(out, uid);
    ASSERT_NE(dialog->frame(), nullptr);
    EXPECT_EQ(dialog->caseView(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("ServiceOrderCaseProgress"));
    // The case counts as open from the start, not from the moment its data arrives.
    EXPECT_TRUE(stack.openServiceOrderUids().contains(uid));
    screenshot(&window, QStringLiteral("service-case-dialog-progress"));
    client->release("GET", kCases + uid);
    ASSERT_TRUE(pumpUntil([&] { return dialog->caseView() != nullptr; }));
    settleLayouts();
    pumpEvents(30);
    // The dialog's own frame serves the time without a case; afterwards the case view brings its
    // own, reached through caseView()->frame().
    EXPECT_EQ(dialog->frame(), nullptr);
    ASSERT_NE(dialog->header(), nullptr);
    EXPECT_EQ(dialog->header()->headingText(), QStringLiteral("Service order S-2041"));
    EXPECT_EQ(dialog->header()->priorityText(), QStringLiteral("Highest"));
    ServiceOrderCaseView* view = dialog->caseView();
    EXPECT_NE(view->findChild<QWidget*>("ServiceOrderCasePaymentChip"), nullptr) << "a ready case with money due";
    ASSERT_NE(dialog->shelfBox(), nullptr);
    EXPECT_EQ(dialog->shelfBox()->shownValue(), QStringLiteral("A-4"));
    EXPECT_FALSE(dialog->shelfBox()->isEditable()) << "the intake form is not read";
    EXPECT_NE(view->partsColumn()->findChild<QWidget*>("ServiceOrderCaseAnswers"), nullptr);
    EXPECT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::threeColumns);
    screenshot(&window, QStringLiteral("service-case-dialog-three-columns"));
    // Narrowing the open window has to change the layout of the same view, without a new read.
    window.resize(900, 720);
    settleLayouts();
    pumpEvents(30);
    EXPECT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::stacked);
    screenshot(&window, QStringLiteral("service-case-dialog-stacked"));

    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    ASSERT_TRUE(out.result.has_value());
    // The first flag says that the case changed, the second that it is to be opened again. A case
    // that was just looked at sets neither.
    EXPECT_EQ(*out.result, (ServiceOrderCaseClosed{false, false}));
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
}

TEST_F(ServiceOrderCaseDialogTest, AFailedReadShowsTheErrorWithCloseOnly)
{
    const QString uid = caseUid("ownReady");
    // The reply is scripted before opening, and open() is used because openLoaded would wait for a
    // case view that never comes.
    client->script("GET", kCases + uid, 404, R"({"code":"ErrNotFound","message":"The service order was not found"})");
    Opened out;
    ServiceOrderCaseDialog* dialog = open(out, uid);
    ASSERT_TRUE(pumpUntil([&] { return dialog->findChild<GlobalErrorWidget*>() != nullptr; }));
    pumpEvents(10);
    auto* error = dialog->findChild<GlobalErrorWidget*>();
    ASSERT_EQ(error->buttons().size(), 1);
    EXPECT_EQ(error->buttons().first()->text(), QStringLiteral("Close"));
    EXPECT_EQ(dialog->caseView(), nullptr);
    screenshot(&window, QStringLiteral("service-case-dialog-error"));
    // A press beside the dialog does not close it.
    QTest::mouseClick(DialogHost::of(&window)->top(), Qt::LeftButton, {}, QPoint(2, 2));
    // Events are pumped before the check so that a close queued by the click would have taken
    // effect by now.
    pumpEvents(10);
    EXPECT_FALSE(out.done);
    // Return triggers Close, the single button. The opener still gets a result with both flags
    // false, unlike a dialog ended by closeAll, which gives none.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_EQ(out.result, std::optional<ServiceOrderCaseClosed>(ServiceOrderCaseClosed{false, false}));
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
}

TEST_F(ServiceOrderCaseDialogTest, ClosingAfterAFailedWriteReportsTheCaseChanged)
{
    Opened out;
    ServiceOrderCaseDialog* dialog = openLoaded(out, "ownReady");
    // Scripted after loading; the PUT is a separate entry from the GET on the same path.
    client->script("PUT", kCases + caseUid("ownReady"), 500, R"({"code":"ErrInternal","message":"Try later"})");
    ServiceOrderUpdate update;
    update.title = QStringLiteral("New title");
    std::optional<AsyncState<>> written;
    // The started task is kept in a variable so that it lives while events are pumped.
    auto started = test::start(writeFields(dialog->cubit(), update, &written));
    ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }));
    ASSERT_TRUE(written->isError());
    dialog->caseView()->frame()->requestClose();
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    // A 500 does not tell whether the title was stored, and the result reports the case as changed
    // even though the write ended in an error.
    EXPECT_EQ(out.result, std::optional<ServiceOrderCaseClosed>(ServiceOrderCaseClosed{true, false}));
}

TEST_F(ServiceOrderCaseDialogTest, TheStackHoldsEveryOpenDialogAndLosesItOnEveryEnd)
{
    const QString uid = caseUid("ownReady");
    // Both dialogs show the same uid, so the stack has to tell two openings of one case apart:
    // closing the upper one must not remove the entry of the lower one.
    Opened first, second;
    openLoaded(first, "ownReady");
    ServiceOrderCaseDialog* top = openLoaded(second, "ownReady");
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 2);
    EXPECT_TRUE(stack.openServiceOrderUids().contains(uid));
    top->close();
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_TRUE(stack.openServiceOrderUids().contains(uid)) << "the dialog underneath is still open";
    // Sign-out ends every layer: the opener hears none and the case is no longer open.
    DialogHost::of(&window)->closeAll();
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    // No value at all, in contrast to a normal close, which hands over a result even when nothing
    // changed.
    EXPECT_FALSE(first.result.has_value());
    EXPECT_TRUE(stack.openServiceOrderUids().isEmpty());
}

TEST_F(ServiceOrderCaseDialogTest, ARereadFailureShowsOneBannerPerNewError)
{
    Opened out;
    ServiceOrderCaseDialog* dialog = openLoaded(out, "ownReady");
    // Clears whatever loading may have put up, so that the banner found below belongs to the
    // reread.
    GlobalBanner::clearBanner();
    // Scripted after the first read has succeeded, so the 500 meets the reread and there is a good
    // case to keep showing.
    client->script("GET", kCases + caseUid("ownReady"), 500,
                   R"({"code":"ErrInternal","message":"The case could not be read"})");
    spawn(dialog->cubit()->onReread(), QStringLiteral("test reread"));
    ASSERT_TRUE(pumpUntil([&] { return dialog->cubit()->state().reread.isError(); }));
    pumpEvents(10);
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The case could not be read"));
    EXPECT_EQ(dialog->header()->headingText(), QStringLiteral("Service order S-2041")) << "the last good case stays";
    GlobalBanner::clearBanner();
    // Another change of the state with the same error shows no banner again.
    ASSERT_TRUE(dialog->cubit()->onStatusWriteStarted());
    pumpEvents(10);
    EXPECT_EQ(GlobalBanner::current(), nullptr);
    // Ends the status write started above, so the cubit is not left in the middle of a write when
    // the dialog is closed.
    dialog->cubit()->onStatusWriteEnded();
}

TEST_F(ServiceOrderCaseDialogTest, AReadOnlyDialogShowsTheReachLineAndOnlyItsPapersKey)
{
    Opened out;
    ServiceOrderCaseDialog* dialog = openLoaded(out, "ownReady", true);
    ASSERT_NE(dialog->header()->reachLine(), nullptr);
    EXPECT_EQ(dialog->header()->statusDropdown(), nullptr);
    EXPECT_EQ(dialog->header()->assigneeDropdown(), nullptr);
    int papers = 0, status = 0;
    // Both actions are supplied on purpose: the status key is then missing because of the
    // read-only reach and not for want of an action.
    dialog->setShortcutActions({.papers = [&] { ++papers; }, .status = [&] { ++status; }});
    ASSERT_EQ(dialog->bindings().size(), 1);
    tap(Qt::Key_P, Qt::ControlModifier);
    // Pressed although unbound, to show that the key does nothing; the counter stays at 0.
    tap(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(papers, 1);
    EXPECT_EQ(status, 0);
    screenshot(&window, QStringLiteral("service-case-dialog-read-only"));
}

TEST_F(ServiceOrderCaseDialogTest, TheTextsAddButtonWritesADiagnosisThatThenHeadsItsSection)
{
    const QString uid = caseUid("ownReady");
    const QString events = kCases + uid + "/events";
    // The service type and the empty event page must be in place before the dialog opens, or its
    // reads would get the fixture's 404.
    client->script("GET", QStringLiteral("/tenants/tenant-1/serviceorders/types"), 200, jsonBody(phoneTypes()));
    client->script("GET", events, 200, jsonBody(eventsPage(api::Json::array())));
    Opened out;
    ServiceOrderCaseDialog* dialog = openLoaded(out, "ownReady");
    auto* texts = dialog->findChild<ServiceOrderCaseTextsWidget*>();
    ASSERT_NE(texts, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return texts->findChild<QWidget*>("ServiceOrderCaseTextsNothing") != nullptr; }));
    // A QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // button that was kept from one that was rebuilt.
    QPointer<GlobalButton> addDiagnosis = texts->addButton(ServiceEventTypeENUM::diagnosis);
    ASSERT_NE(addDiagnosis, nullptr);
    ASSERT_NE(texts->addButton(ServiceEventTypeENUM::resolution), nullptr);
    EXPECT_EQ(addDiagnosis->toolTip(), QStringLiteral("Add diagnosis"));

    // Enter on the focused add button opens the dialog with the text field focused.
    addDiagnosis->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ServiceOrderCaseTextEventDialog*>() != nullptr; }));
    auto* write = window.findChild<ServiceOrderCaseTextEventDialog*>();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == write->textField()->editor(); }));
    // The blanks at both ends are there to be trimmed; the note in the sent body is expected
    // without them.
    typeText(QStringLiteral("  Flex cable to the display is torn  "));
    screenshot(&window, QStringLiteral("service-case-texts-add-diagnosis"));

    // The write, then the reread of the case that brings the diagnosis back.
    client->script("POST", events, 201, jsonBody(loggedDiagnosis({{"serviceEventUid", "ev-answered"}})));
    // The answer is held back because the logged event has to carry the uid from the sent body,
    // which is known once the request is out. The order is: wait for the POST, read its body,
    // script the event page with that uid, then release.
    client->hold("POST", events);
    client->script("GET", kCases + uid, 200, caseBody("ownReady"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& sent : client->sent)
            if (sent.method == "POST" && sent.url.path() == events)
                return true;
        return false;
    }));
    // An absent body is parsed as an empty object, so the expectations below fail with a readable
    // difference instead of a parse exception.
    api::Json body;
    for (const auto& sent : client->sent)
        if (sent.method == "POST" && sent.url.path() == events)
            body = api::Json::parse(sent.bodyText().value_or("{}").toStdString());
    EXPECT_EQ(body.value("note", ""), "Flex cable to the display is torn");
    EXPECT_EQ(body.value("visibility", ""), "INTERNAL");
    EXPECT_EQ(body.value("eventType", ""), "DIAGNOSIS");
    const api::Json logged = loggedDiagnosis(body);
    const QString loggedUid = QString::fromStdString(logged.value("serviceEventUid", ""));
    // An empty uid would make the later lookup of the text block meaningless, so the test stops
    // here.
    ASSERT_FALSE(loggedUid.isEmpty());
    // Must be scripted before the release: the answered write sets off the reread, which would
    // otherwise find the old empty page.
    client->script("GET", events, 200, jsonBody(eventsPage(api::Json::array({logged}))));
    client->release("POST", events);

    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ServiceOrderCaseTextEventDialog*>() == nullptr; }));
    // Waited for apart from the closing of the write dialog, since the block needs the reread
    // events as well.
    ASSERT_TRUE(pumpUntil([&] { return texts->block(loggedUid) != nullptr; }, 5000));
    settleLayouts();
    pumpEvents(20);
    EXPECT_EQ(texts->block(loggedUid)->event().note, QStringLiteral("Flex cable to the display is torn"));
    // The hint for an empty section goes from the diagnosis and stays at the resolution, so the
    // new event reached just its own section.
    EXPECT_EQ(texts->section(ServiceEventTypeENUM::diagnosis)->findChild<QWidget*>("ServiceOrderCaseTextsNothing"),
              nullptr);
    EXPECT_NE(texts->section(ServiceEventTypeENUM::resolution)->findChild<QWidget*>("ServiceOrderCaseTextsNothing"),
              nullptr);
    // The button outlived the reread, so the focus came back to it.
    ASSERT_FALSE(addDiagnosis.isNull());
    EXPECT_EQ(texts->addButton(ServiceEventTypeENUM::diagnosis), addDiagnosis.data());
    EXPECT_TRUE(addDiagnosis->hasFocus());
    screenshot(&window, QStringLiteral("service-case-texts-diagnosis-added"));
}

TEST_F(ServiceOrderCaseDialogTest, AReadOnlyOrAnotherStoresCaseOffersNoAddButtons)
{
    // Two separate reasons for the same outcome: an own case opened read-only, and another store's
    // case opened without the read-only flag.
    struct Case {
        const char* name;
        const char* key;
        bool readOnly;
    } const cases[] = {
        {"read-only", "ownReady", true},
        {"another store's case", "otherStore", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        client->script("GET", QStringLiteral("/tenants/tenant-1/serviceorders/types"), 200, jsonBody(phoneTypes()));
        Opened out;
        ServiceOrderCaseDialog* dialog = openLoaded(out, k.key, k.readOnly);
        ASSERT_NE(dialog->caseView(), nullptr);
        auto* texts = dialog->findChild<ServiceOrderCaseTextsWidget*>();
        ASSERT_NE(texts, nullptr);
        // The section is waited for first, because a missing add button proves nothing while the
        // sections are not built yet.
        ASSERT_TRUE(pumpUntil([&] { return texts->section(ServiceEventTypeENUM::diagnosis) != nullptr; }));
        EXPECT_EQ(texts->addButton(ServiceEventTypeENUM::diagnosis), nullptr);
        EXPECT_EQ(texts->addButton(ServiceEventTypeENUM::resolution), nullptr);
        // Each round closes its dialog and waits for the task to end, since its outcome object is
        // destroyed at the end of the loop body.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    }
}

TEST(ServiceOrderCaseShortcuts, TheTableBindsEachKeyByItsCondition)
{
    using K = ServiceOrderCaseShortcutENUM;
    // The table also has rows for keys that are not bound; dropping those keeps the order, so the
    // expected lists fix the order of the rows too.
    const auto boundOf = [](const QList<ServiceOrderCaseShortcutRow>& rows) {
        QList<K> out;
        for (const auto& r : rows)
            if (r.bound)
                out.append(r.shortcut);
        return out;
    };
    // The flag in the reach marks a closed case. Comparing the two own cases, assignToMe is the
    // one key that closing takes away.
    struct Case {
        const char* name;
        ServiceOrderCaseReach reach;
        QList<K> bound;
    } cases[] = {
        {"read-only or another store", {ServiceOrderCaseStoreENUM::other, false}, {K::papers}},
        {"own open case",
         {ServiceOrderCaseStoreENUM::store, false},
         {K::papers, K::status, K::assignToMe, K::note, K::message, K::addPart}},
        {"own closed case",
         {ServiceOrderCaseStoreENUM::store, true},
         {K::papers, K::status, K::note, K::message, K::addPart}},
        {"the workshop",
         {ServiceOrderCaseStoreENUM::workshop, false},
         {K::papers, K::status, K::assignToMe, K::note, K::message, K::addPart}},
    };
    ServiceOrder c;
    // The case is held by user-2 and the loop asks as user-1, so whether it may be taken depends
    // there on the reach alone.
    c.assignedUserUid = QStringLiteral("user-2");
    for (const Case& k : cases) {
        const bool mayTake = serviceOrderCaseCanAssignToMe(c, k.reach, QStringLiteral("user-1"));
        EXPECT_EQ(boundOf(serviceOrderCaseShortcutTable(k.reach, mayTake)), k.bound) << k.name;
    }
    const ServiceOrderCaseReach own{ServiceOrderCaseStoreENUM::store, false};
    EXPECT_FALSE(serviceOrderCaseCanAssignToMe(c, own, QStringLiteral("user-2"))) << "already the holder";
    EXPECT_FALSE(serviceOrderCaseCanAssignToMe(c, own, QString())) << "no tenant user";

    // Only the keys whose action exists are bound.
    int note = 0;
    // For an own open case that may be taken the table binds six keys, but an action is given for
    // the note alone, so one binding is left.
    const ShortcutBindings bindings =
        serviceOrderCaseShortcutBindings(serviceOrderCaseShortcutTable(own, true), {.note = [&] { ++note; }});
    ASSERT_EQ(bindings.size(), 1);
    EXPECT_EQ(bindings.first().activator, ShortcutConfig(Qt::Key_N, true));
}

} // namespace service_order_case_dialog_tests

namespace service_order_case_dialog_tests {

TEST_F(ServiceOrderCaseDialogTest, TheOptionsOfferTheUnitsHistoryByItsSerialThroughTheRegisteredDialog)
{
    const QString label = AppLocalizations::current().serviceOrderCaseUnitHistory();
    // A dialog without an options button gives an empty list, so a check that a label is absent
    // also passes when there are no options at all.
    const auto labels = [](ServiceOrderCaseDialog* dialog) {
        QStringList out;
        if (auto* options = dialog->caseView()->optionsButton())
            for (const GlobalButtonOptionsItem& item : options->entries())
                out.append(item.label);
        return out;
    };
    QStringList asked;
    OpenerSlot<ServiceOrderCaseSerialHistoryOpen>& opener = openerSet<ServiceOrderCaseOpeners>().serialHistory;
    // The registered dialog comes back whatever the test's end.
    struct Restore {
        OpenerSlot<ServiceOrderCaseSerialHistoryOpen>& slot;
        // Filled before the recording opener is assigned below; taken afterwards, it would keep
        // the recording opener itself. Restoring in the destructor also covers an ASSERT that
        // leaves the test early.
        OpenerSlot<ServiceOrderCaseSerialHistoryOpen>::Function kept;
        ~Restore() { slot = kept; }
    } restore{opener, opener.function()};
    // Records the serial and ends at once without opening a dialog. The list it refers to is
    // declared before the restoring object, so the slot has its former function back before the
    // list is destroyed.
    opener = [&asked](QWidget*, QString serial, std::optional<SerialTimelineProduct>) -> QCoro::Task<bool> {
        asked.append(serial);
        co_return false;
    };
    // A case without a serial answer offers no history.
    {
        // This dialog is closed before the same uid is scripted again with a changed body.
        Opened plain;
        ServiceOrderCaseDialog* dialog = openLoaded(plain, "ownReady");
        EXPECT_FALSE(labels(dialog).contains(label));
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return plain.done; }));
    }
    api::Json withSerial = loadWireFixture("service_order_case", "case_dialog.json").at("ownReady");
    // The answer is labelled "Frame number" and its value is padded with blanks: the history must
    // be offered all the same, and the opener must receive "WTU-4411".
    withSerial["formValues"].push_back({{"serviceFormFieldUid", "field-serial"},
                                        {"fieldKey", "serial"},
                                        {"label", "Frame number"},
                                        {"fieldType", "TEXT"},
                                        {"systemKind", "SERIAL_NUMBER"},
                                        {"sensitive", false},
                                        {"value", "  WTU-4411  "},
                                        {"values", api::Json::array()},
                                        {"redacted", false}});
    client->script("GET", kCases + caseUid("ownReady"), 200, QByteArray::fromStdString(withSerial.dump()));
    Opened out;
    // open() instead of openLoaded, which would script the plain fixture body without the serial
    // answer.
    ServiceOrderCaseDialog* dialog = open(out, caseUid("ownReady"));
    ASSERT_TRUE(pumpUntil([&] { return dialog->caseView() != nullptr; }));
    pumpEvents(30);
    const QStringList entries = labels(dialog);
    ASSERT_TRUE(entries.contains(label)) << entries.join(", ").toStdString();
    for (const GlobalButtonOptionsItem& item : dialog->caseView()->optionsButton()->entries())
        if (item.label == label)
            item.onPressed();
    // The press may reach the opener through the event loop, so the call is waited for rather than
    // expected at once.
    EXPECT_TRUE(pumpUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, QStringList{QStringLiteral("WTU-4411")});
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
}

TEST_F(ServiceOrderCaseDialogTest, TheOptionsOfferTheMoveAndASavedMoveClosesTheCaseToReopenIt)
{
    const QString moveLabel = AppLocalizations::current().serviceOrderMoveStoresTitle();
    const auto labels = [](ServiceOrderCaseDialog* dialog) {
        QStringList out;
        if (auto* options = dialog->caseView()->optionsButton())
            for (const GlobalButtonOptionsItem& item : options->entries())
                out.append(item.label);
        return out;
    };
    {
        Opened other;
        ServiceOrderCaseDialog* dialog = openLoaded(other, "otherStore");
        EXPECT_FALSE(labels(dialog).contains(moveLabel)) << "another store's case cannot be moved from here";
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return other.done; }));
    }
    // Both stores are active and belong to the same organization, which gives the own case at
    // store-1 another store to go to.
    const QByteArray stores(R"({"items": [
        {"storeUid": "store-1", "name": "Oslo", "organizationUid": "org-a", "isActive": true},
        {"storeUid": "store-2", "name": "Bergen", "organizationUid": "org-a", "isActive": true}]})");
    client->script("GET", QStringLiteral("/tenants/tenant-1/serviceorders/stores"), 200, stores);
    Opened out;
    ServiceOrderCaseDialog* dialog = openLoaded(out, "ownReady");
    // The stores arrive in a read of their own, so the options are examined after it is complete;
    // an earlier look could miss the entry.
    ASSERT_TRUE(pumpUntil([&] { return dialog->cubit()->state().stores.isComplete(); }));
    pumpEvents(30);
    const QStringList entries = labels(dialog);
    ASSERT_TRUE(entries.contains(moveLabel)) << entries.join(", ").toStdString();
    for (const GlobalButtonOptionsItem& item : dialog->caseView()->optionsButton()->entries())
        if (item.label == moveLabel)
            item.onPressed();
    ServiceOrderCaseMoveDialog* move = nullptr;
    // The move dialog can exist before its picker does, so the wait covers both. The pointer is
    // looked up anew on each try and is null until the dialog appears.
    ASSERT_TRUE(pumpUntil([&] {
        move = window.findChild<ServiceOrderCaseMoveDialog*>();
        return move && move->workshopPicker();
    }));
    pumpEvents(30);
    // Bergen as workshop while the case stays at Oslo: only the workshop is sent.
    move->cubit()->onWorkshopPicked(QStringLiteral("store-2"));
    // The reply is the whole case with just the workshop changed, as the answer to a move carries
    // the case itself.
    auto moved = loadWireFixture("service_order_case", "case_dialog.json").at("ownReady");
    moved["workshopStoreUid"] = "store-2";
    client->script("POST", kCases + caseUid("ownReady") + QStringLiteral("/move"), 200, jsonBody(moved));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Submitting the move dialog ends the case dialog beneath it as well, without a key press of
    // its own.
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    ASSERT_TRUE(out.result.has_value());
    // Both flags are set: the case changed, and it is to be opened again after the move.
    EXPECT_EQ(*out.result, (ServiceOrderCaseClosed{true, true}));
    QStringList sentMoves;
    for (const auto& s : client->sent)
        if (s.method == QLatin1String("POST") && s.url.path().endsWith(QStringLiteral("/move")))
            sentMoves.append(s.bodyText().value_or(QString()));
    // Comparing the exact text shows that no store uid goes along with the workshop, and comparing
    // the list shows that the move was posted once.
    EXPECT_EQ(sentMoves, QStringList({R"({"workshopStoreUid":"store-2"})"}));
    // The banner belongs to the window and not to the dialogs, so it can still be read after both
    // have closed.
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), AppLocalizations::current().serviceOrderMoveStoresSaved());
}

} // namespace service_order_case_dialog_tests
