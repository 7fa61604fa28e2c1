/*
 * Drives the note dialog, the assignee search and the assignee menu of a service order case over a
 * scripted client, and judges them by the widgets shown and the requests recorded. A test of the
 * case calls opened() to read it into the shared cubit, starts a dialog or popover flow on the
 * shared window, then pumps the event loop until the effect shows. Answers have to be scripted
 * before the action that asks for them. The search tests use a fixture of their own with a virtual
 * clock, so the wait before a search can be stepped by the millisecond, while the window tests let
 * real time pass.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/writing/service_order_case_assignee.h"
#include "service/service_order_case/writing/service_order_case_note_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_writing_tests {

// These strings are built at start-up from top to bottom, and the later ones append to the earlier
// ones, so kTenant has to stay above kCase and kCase above kEvents and kAssign.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kCase = kTenant + "/stores/store-oslo/serviceorders/so-7001";
const QString kEvents = kCase + "/events";
const QString kAssign = kCase + "/assign";
// The list of people hangs under the store, not under the case; the case travels as the query item
// serviceOrderUid.
const QString kAssignees = kTenant + "/stores/store-oslo/serviceorders/assignees";
// The tables below spell this uid out as "user-me" in their assignedUid column, so a change here
// has to be made there too.
const QString kMe = QStringLiteral("user-me");

QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// The models' case: assigned to user-tech "Jonas Berg", in progress, at store-oslo, worked on
// at store-bergen.
api::Json theCase() { return loadWireFixture("service_models", "case.json"); }

// One page of people in the paged form of the service. totalCount is the number of people passed
// in, so two names give a page that says it holds 2 of 2 and leaves nothing to fetch.
api::Json assigneesPage(std::initializer_list<std::pair<const char*, const char*>> people)
{
    // Starting from an explicit array makes an empty list go out as [] and not as null.
    api::Json items = api::Json::array();
    for (const auto& [uid, name] : people)
        items.push_back({{"tenantUserUid", uid}, {"displayName", name}});
    return {{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", items.size()}}}};
}

// Holds one window, one client and one cubit for a test. Members are destroyed in reverse order,
// so the cubit goes first and the window last, after TearDown has emptied it of dialogs. A test
// that opens several cases in a row replaces the cubit each time and closes the old one itself.
class ServiceOrderCaseWritingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The expected texts are English, so the language is pinned and does not depend on the
        // machine.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // Requests without a script of their own meet this refusal, so a fact a test did not
        // prepare comes back as an error.
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        anchor = new QWidget;
        anchor->setFixedSize(320, 48);
        // Adding the anchor to the layout hands it to the window as a child, which is why no one
        // deletes it here.
        column->addWidget(anchor, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch(1);
        window.resize(1280, 720);
        // Qt reports a focus widget just for an active window, and several tests compare
        // QApplication::focusWidget().
        showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed and the loop pumped while the cubit is still open, so a flow waiting
        // on a dialog can end before its cubit is closed. A test that fails halfway, or ends with
        // a dialog showing, is cleaned up here too.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        // The menu test never calls opened() and leaves the cubit null.
        if (cubit)
            cubit->close();
    }
    // The case read for the user's store; every other fact fails.
    std::shared_ptr<ServiceOrderCaseCubit> opened(api::Json serviceOrder, const QString& storeUid = "store-oslo",
                                                  bool readOnly = false, std::optional<QString> userUid = kMe)
    {
        // The store is used twice, as the user's own store and in the path of the read. Opening as
        // store-trondheim therefore reads /stores/store-trondheim/serviceorders/so-7001, although
        // the case itself names store-oslo and store-bergen.
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = storeUid;
        // Passing std::nullopt leaves the user without a tenant user, which is a different thing
        // from a tenant user with an empty uid.
        if (userUid) {
            TenantUser tenantUser;
            tenantUser.tenantUserUid = *userUid;
            tenantUser.displayName = QStringLiteral("Kari Nordmann");
            user.tenantUser = tenantUser;
        }
        auto api = coreApiOver(client);
        const QString path = kTenant + "/stores/" + storeUid + "/serviceorders/so-7001";
        // This has to come before onInit(), which sends the read.
        client->script("GET", path, 200, bodyOf(serviceOrder));
        // The four repositories share one api over the one client, so whatever the cubit sends
        // ends up in client->sent in a single order.
        cubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                        OrderRepository(api), ProductRepository(api), readOnly,
                                                        QStringLiteral("so-7001"), storeUid, user);
        runTask(cubit->onInit());
        return cubit;
    }
    // Starts the note flow and returns its view, or null when none has appeared after the pump.
    // The null is a result in itself: the read-only cases rely on it.
    ServiceOrderCaseNoteView* openNote()
    {
        // The flow is spawned and not run to its end, because it lasts as long as the dialog is
        // open and the test has to press keys meanwhile.
        spawn(onWriteServiceOrderCaseNote(&window, cubit), QStringLiteral("test note"));
        pumpEvents(30);
        return window.findChild<ServiceOrderCaseNoteView*>();
    }
    // Matches the end of the path without the query, so both a full path such as kEvents and a
    // tail such as "/so-7001/assign" work. The result keeps the order of sending.
    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path().endsWith(path))
                out.append(s);
        return out;
    }
    // Without a matching request this gives a null json, and calling value() on that throws.
    // Callers therefore wait for the request or check for it first. A request without a body reads
    // as an empty object.
    api::Json lastBody(const QString& method, const QString& path) const
    {
        const auto sent = sentTo(method, path);
        return sent.isEmpty() ? api::Json() : api::Json::parse(sent.last().bodyText().value_or("{}").toStdString());
    }

    QWidget window;
    QWidget* anchor = nullptr;
    // The same client serves each cubit a test opens, so its record keeps growing across the rows
    // of a table unless it is cleared.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> cubit;
};

// ---- note -------------------------------------------------------------------------------------

TEST_F(ServiceOrderCaseWritingTest, TheNotifyChoiceFollowsWhoHoldsTheCase)
{
    // The rows differ in the holder alone. The name is trimmed before use: " Jonas Berg " gives
    // "Notify Jonas Berg", while two blanks trim to nothing and give the general wording. An empty
    // uid means the case lies with the store. A missing label stands for no box at all, since the
    // viewer would be notifying himself.
    struct Case {
        const char* name;
        const char* assignedUid;
        const char* assignedName;
        std::optional<QString> label;
        const char* png;
    } const cases[] = {
        {"held by me", "user-me", "Kari Nordmann", std::nullopt, "service-case-note-viewer"},
        {"a colleague", "user-tech", " Jonas Berg ", QStringLiteral("Notify Jonas Berg"),
         "service-case-note-colleague"},
        {"a colleague without a name", "user-tech", "  ", QStringLiteral("Notify the person on the case"),
         "service-case-note-colleague-unnamed"},
        {"the store", "", "", QStringLiteral("Notify the store's service staff"), "service-case-note-store"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        api::Json c = theCase();
        c["assignedUserUid"] = k.assignedUid;
        c["assignedUserDisplayName"] = k.assignedName;
        opened(c);
        ServiceOrderCaseNoteView* note = openNote();
        ASSERT_NE(note, nullptr);
        if (k.label) {
            ASSERT_NE(note->notifyBox(), nullptr);
            EXPECT_EQ(note->notifyBox()->label()->text(), *k.label);
        } else {
            EXPECT_EQ(note->notifyBox(), nullptr);
        }
        // The editor has the focus as soon as the dialog opens; later tests type straight away and
        // depend on it.
        EXPECT_EQ(QApplication::focusWidget(), note->textField()->editor());
        screenshot(&window, QString::fromLatin1(k.png));
        tap(Qt::Key_Escape);
        // findChild keeps finding the view until it has left the window's tree, so the loop needs
        // a turn between Escape and the check.
        pumpEvents(20);
        EXPECT_EQ(window.findChild<ServiceOrderCaseNoteView*>(), nullptr);
        // Closed here because the next row's opened() overwrites the pointer, and TearDown sees
        // just the last cubit.
        cubit->close();
    }
}

// A kept draft can be older than the assignment. Its text and visibility are taken over, but its
// wish to notify is dropped when the viewer holds the case.
TEST_F(ServiceOrderCaseWritingTest, TheHolderIsNotToldEvenWhenTheKeptTextSaidSo)
{
    api::Json c = theCase();
    c["assignedUserUid"] = "user-me";
    opened(c);
    // The draft lives in the cubit and not in the dialog, so it has to be set before the dialog
    // opens and reads it.
    cubit->setNoteDraft(ServiceOrderCaseNoteDraft{QStringLiteral("Parts ordered"), true, VisibilityENUM::report});
    ServiceOrderCaseNoteView* note = openNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->textField()->text(), QStringLiteral("Parts ordered"));
    EXPECT_EQ(note->visibility(), VisibilityENUM::report);
    // The first event of the fixture merely serves as a well-formed answer; its content is not
    // compared with what was sent.
    client->script("POST", kEvents, 201, bodyOf(loadWireFixture("service_models", "events.json").at("items").at(0)));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !sentTo("POST", kEvents).isEmpty(); }));
    const api::Json body = lastBody("POST", kEvents);
    EXPECT_EQ(body.value("eventType", ""), "NOTE");
    // The default is false, so a body that leaves the key out passes as well as one that says
    // false. The text defaults around it are empty and would fail on a missing key.
    EXPECT_EQ(body.value("notifyAssignee", false), false);
    EXPECT_EQ(body.value("note", ""), "Parts ordered");
    EXPECT_EQ(body.value("visibility", ""), "REPORT");
}

// Follows one draft through four stages: refused while blank, kept over Escape, kept over a failed
// write, and dropped once the write succeeds.
TEST_F(ServiceOrderCaseWritingTest, TheUnsentNoteSurvivesClosingAndTheNextStartsEmptyAndInternal)
{
    opened(theCase());
    ServiceOrderCaseNoteView* note = openNote();
    ASSERT_NE(note, nullptr);
    // Blanks only are refused.
    typeText(QStringLiteral("   "));
    QTest::mouseClick(note->saveButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(note->fieldError(), QStringLiteral("Write something first."));
    EXPECT_TRUE(sentTo("POST", kEvents).isEmpty());
    // The click went to the Save button, so the editor is given the focus again before more is
    // typed. The three blanks are still in it.
    note->textField()->editor()->setFocus();
    typeText(QStringLiteral("Customer called about the price"));
    EXPECT_FALSE(note->fieldError().has_value()) << "typing clears it";
    note->chooseVisibility(VisibilityENUM::public_);
    // Plain Return on the focused box ticks it; sending takes Ctrl+Return.
    note->notifyBox()->box()->setFocus();
    tap(Qt::Key_Return);
    EXPECT_TRUE(note->notifies());
    tap(Qt::Key_Escape);
    pumpEvents(20);
    ASSERT_EQ(window.findChild<ServiceOrderCaseNoteView*>(), nullptr);

    note = openNote();
    ASSERT_NE(note, nullptr);
    // The draft keeps the three leading blanks exactly as typed. They are cut when the note is
    // sent, as the body checked further down shows.
    EXPECT_EQ(note->textField()->text(), QStringLiteral("   Customer called about the price"));
    EXPECT_EQ(note->visibility(), VisibilityENUM::public_);
    EXPECT_TRUE(note->notifies());
    // Both the view's answer and the box on screen are checked, since a restored draft has to
    // reach the two of them.
    EXPECT_TRUE(note->notifyBox()->value());

    // A refused write keeps the dialog and the text; the second try sends the same uid.
    client->script("POST", kEvents, 500, R"({"code":"ErrInternal","message":"The workshop database is away"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The error line is the sign that the failed write has come back; trying again earlier would
    // meet a dialog that is still saving.
    ASSERT_TRUE(pumpUntil([&] { return note->errorLine() != nullptr; }));
    EXPECT_TRUE(note->isVisible());
    screenshot(&window, QStringLiteral("service-case-note-error"));
    // Read now, because lastBody() will point at the second request after the retry.
    const std::string firstUid = lastBody("POST", kEvents).value("serviceEventUid", "");
    client->script("POST", kEvents, 201, bodyOf(loadWireFixture("service_models", "events.json").at("items").at(0)));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ServiceOrderCaseNoteView*>() == nullptr; }));
    // Two requests in all: the failed one and the retry. The blank attempt at the start left no
    // trace.
    ASSERT_EQ(sentTo("POST", kEvents).size(), 2);
    const api::Json body = lastBody("POST", kEvents);
    // An unchanged uid lets the retry be told apart from a second note, in case the first write
    // was stored although its answer was an error.
    EXPECT_EQ(body.value("serviceEventUid", ""), firstUid);
    EXPECT_EQ(body.value("note", ""), "Customer called about the price");
    EXPECT_EQ(body.value("notifyAssignee", false), true);
    EXPECT_EQ(body.value("visibility", ""), "PUBLIC");

    // Success clears the draft, so the third dialog falls back to its starting values.
    note = openNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->textField()->text().isEmpty());
    EXPECT_EQ(note->visibility(), VisibilityENUM::internal);
    EXPECT_FALSE(note->notifies());
}

TEST_F(ServiceOrderCaseWritingTest, TheNoteDialogDoesNotCloseWhileTheNoteIsWritten)
{
    opened(theCase());
    ServiceOrderCaseNoteView* note = openNote();
    ASSERT_NE(note, nullptr);
    typeText(QStringLiteral("Waiting for the part"));
    // Holding the answer stretches the moment of saving so that keys can be pressed within it. It
    // has to be set before Ctrl+Return sends the note.
    client->hold("POST", kEvents);
    client->script("POST", kEvents, 201, bodyOf(loadWireFixture("service_models", "events.json").at("items").at(0)));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return note->isSaving(); }));
    // Three ways to disturb a running save: Escape, the Cancel button and a second Ctrl+Return.
    // All three must be ignored.
    tap(Qt::Key_Escape);
    QTest::mouseClick(note->cancelButton(), Qt::LeftButton);
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    // Comparing with the first pointer also rules out that the dialog was closed and opened anew.
    EXPECT_EQ(window.findChild<ServiceOrderCaseNoteView*>(), note) << "still open";
    // A locked editor keeps the text on screen equal to the text under way.
    EXPECT_TRUE(note->textField()->plainTextEdit()->isReadOnly());
    client->release("POST", kEvents);
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ServiceOrderCaseNoteView*>() == nullptr; }));
    EXPECT_EQ(sentTo("POST", kEvents).size(), 1) << "the presses while saving sent nothing";
}

TEST_F(ServiceOrderCaseWritingTest, ReadOnlyOrAThirdStoreOpensNoNote)
{
    struct Case {
        const char* name;
        const char* storeUid;
        bool readOnly;
    } const cases[] = {
        {"read-only", "store-oslo", true},
        {"a store that neither owns nor works on it", "store-trondheim", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        opened(theCase(), QString::fromLatin1(k.storeUid), k.readOnly);
        // Makes sure the case was loaded. Without this, a failed read could also explain why no
        // dialog opens.
        ASSERT_TRUE(cubit->state().serviceOrder.data.has_value());
        EXPECT_EQ(openNote(), nullptr);
        cubit->close();
    }
    // The workshop takes notes.
    opened(theCase(), QStringLiteral("store-bergen"));
    // The case is worked on at store-bergen, so that store may write although it does not own the
    // case. The dialog is left open for TearDown to close.
    EXPECT_NE(openNote(), nullptr);
}

// ---- assignee search --------------------------------------------------------------------------

class ServiceOrderCaseAssigneeSearchTest : public ::testing::Test {
protected:
    // Returns the cubit before its first search, so that a test can script the answer and then
    // call onInit().
    std::shared_ptr<ServiceOrderCaseAssigneeSearchCubit> made()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        auto search = std::make_shared<ServiceOrderCaseAssigneeSearchCubit>(
            user, ServiceRepository(coreApiOver(client)), QStringLiteral("store-oslo"), QStringLiteral("so-7001"));
        return search;
    }
    // The searches in the order sent, as parsed queries: index 0 is the one from onInit(), index 1
    // the first after typing.
    QList<QUrlQuery> searches() const
    {
        QList<QUrlQuery> out;
        for (const auto& s : client->sent)
            if (s.url.path().endsWith(kAssignees))
                out.append(QUrlQuery(s.url));
        return out;
    }
    // Gives queued work a turn without moving the virtual clock. The 249 ms check below depends on
    // that: 20 ms more would carry it past the limit.
    void settle() { pumpEvents(20); }

    // Declared before the client and in place before a test makes its cubit, so the timers of the
    // search run on it.
    ScopedVirtualClock clock;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderCaseAssigneeSearchTest, OpensOnTheEmptyQueryAndChangesWithin250msSendOneTrimmedSearch)
{
    auto search = made();
    client->script("GET", kAssignees, 200, bodyOf(assigneesPage({{"user-tech", "Jonas Berg"}})));
    runTask(search->onInit());
    ASSERT_EQ(searches().size(), 1);
    EXPECT_FALSE(searches()[0].hasQueryItem("query")) << "the empty query is left out";
    EXPECT_EQ(searches()[0].queryItemValue("serviceOrderUid"), "so-7001");
    EXPECT_EQ(searches()[0].queryItemValue("pageNumber"), "1");
    EXPECT_EQ(searches()[0].queryItemValue("pageSize"), "100");
    ASSERT_TRUE(search->state().assignees.isComplete());
    EXPECT_EQ(search->state().assignees.data->size(), 1);

    // Each change starts the wait anew. Changes at 0, 100 and 200 ms put the search at 450 ms:
    // after 249 ms more, at 449, nothing has gone out, and the next millisecond sends "jon" alone.
    search->onQueryChanged(QStringLiteral("j"));
    clock->advance(100);
    search->onQueryChanged(QStringLiteral("jo"));
    clock->advance(100);
    search->onQueryChanged(QStringLiteral(" jon "));
    EXPECT_EQ(search->state().query, QStringLiteral("jon")) << "published at once";
    clock->advance(249);
    settle();
    EXPECT_EQ(searches().size(), 1);
    client->script("GET", kAssignees, 200, bodyOf(assigneesPage({{"user-tech", "Jonas Berg"}})));
    clock->advance(1);
    settle();
    ASSERT_EQ(searches().size(), 2);
    EXPECT_EQ(searches()[1].queryItemValue("query"), "jon");

    // The same query after trimming sends nothing.
    search->onQueryChanged(QStringLiteral("jon   "));
    clock->advance(500);
    settle();
    EXPECT_EQ(searches().size(), 2);
    search->close();
}

TEST_F(ServiceOrderCaseAssigneeSearchTest, AnAnswerForAnOlderQueryIsDroppedAndClosingStopsTheTimer)
{
    auto search = made();
    client->script("GET", kAssignees, 200, bodyOf(assigneesPage({})));
    runTask(search->onInit());
    // Holds the answer to the next search alone, so it can be let go after the query has moved on.
    client->holdNext("GET", kAssignees);
    client->script("GET", kAssignees, 200, bodyOf(assigneesPage({{"user-old", "Old Answer"}})));
    search->onQueryChanged(QStringLiteral("ol"));
    clock->advance(250);
    settle();
    ASSERT_EQ(searches().size(), 2);
    EXPECT_TRUE(search->state().isSearching());
    // The user types on before the answer.
    search->onQueryChanged(QStringLiteral("ola"));
    client->releaseOldest("GET", kAssignees);
    settle();
    EXPECT_FALSE(search->state().assignees.isComplete()) << "the answer for \"ol\" is not shown for \"ola\"";
    // Closing has to cancel that pending search. The 1000 ms that follow are well past its 250 ms,
    // and the count stays at two: the opening search and "ol".
    search->close();
    clock->advance(1000);
    settle();
    EXPECT_EQ(searches().size(), 2) << "no search after closing";
}

// ---- assignee menu ----------------------------------------------------------------------------

TEST_F(ServiceOrderCaseWritingTest, TheMenuSaysNobodyOrNoMatchOffersTryAgainAndItsOwnEntries)
{
    // The menu is built directly here, without a case or a popover, so its lines and entries can
    // be checked on their own.
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    auto search = std::make_shared<ServiceOrderCaseAssigneeSearchCubit>(
        user, ServiceRepository(coreApiOver(client)), QStringLiteral("store-oslo"), QStringLiteral("so-7001"));
    QStringList picked;
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    // The current holder comes first, then the viewer. Since both are set, the menu offers to
    // assign to the viewer and to leave the case with the store. The callback collects the picks.
    auto* menu = new ServiceOrderCaseAssigneeMenuWidget(search, QStringLiteral("user-tech"), kMe,
                                                        [&](QString uid) { picked.append(uid); });
    column->addWidget(menu);
    window.layout()->addWidget(frame);
    frame->show();
    ensureAppLook();
    client->script("GET", kAssignees, 200, bodyOf(assigneesPage({})));
    runTask(search->onInit());
    settleLayouts();
    pumpEvents(20);
    EXPECT_TRUE(menu->offersAssignToMe());
    EXPECT_TRUE(menu->offersLeaveWithStore());
    QLabel* nobody = menu->noMatchLine();
    ASSERT_NE(nobody, nullptr);
    // An empty result to the empty query means the store has nobody to choose from. The same
    // result after typing reads "No match", as checked further down.
    EXPECT_EQ(nobody->text(), QStringLiteral("Nobody at this store can be assigned."));
    pumpEvents(20);
    settleLayouts();
    screenshot(frame, QStringLiteral("service-case-assignee-nobody"));

    client->script("GET", kAssignees, 500, R"({"code":"ErrInternal","message":"The user list is away"})");
    runTask(search->onSearchRetried());
    settleLayouts();
    GlobalErrorWidget* error = menu->errorView();
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(error->buttons().size(), 1);
    EXPECT_EQ(error->buttons().first()->text(), QStringLiteral("Try again"));
    pumpEvents(20);
    settleLayouts();
    screenshot(frame, QStringLiteral("service-case-assignee-error"));
    // kMe.toLatin1() is a temporary, and the pointer into it is valid until this whole statement
    // ends. That is long enough because assigneesPage() copies the name into the json before then.
    client->script(
        "GET", kAssignees, 200,
        bodyOf(assigneesPage(
            {{"user-tech", "Jonas Berg"}, {"user-ola", "Ola Hansen"}, {kMe.toLatin1().constData(), "Kari Nordmann"}})));
    QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return menu->shownUids().size() == 3; }));
    settleLayouts();
    EXPECT_EQ(menu->shownUids(), (QList<QString>{"user-tech", "user-ola", kMe}));
    // Rows carry the person's uid as their object name, which is how this test finds and presses
    // them.
    auto* held = menu->findChild<GlobalListTileWidget*>(QStringLiteral("user-tech"));
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->options().selected);
    pumpEvents(20);
    settleLayouts();
    screenshot(frame, QStringLiteral("service-case-assignee-results"));

    client->script("GET", kAssignees, 200, bodyOf(assigneesPage({})));
    menu->searchLine()->setFocus();
    typeText(QStringLiteral("zz"));
    // This fixture has no virtual clock, so the delay before the search passes in real time; hence
    // the long limit.
    ASSERT_TRUE(pumpUntil([&] { return search->state().hasNoMatch(); }, 3000));
    pumpEvents(10);
    nobody = menu->noMatchLine();
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(nobody->text(), QStringLiteral("No match"));
    QTest::mouseClick(menu->findChild<GlobalListTileWidget*>(QStringLiteral("ServiceOrderCaseLeaveWithStore")),
                      Qt::LeftButton);
    // Leaving the case with the store is reported as one pick with an empty uid, not as a missing
    // call.
    EXPECT_EQ(picked, QStringList{QString()});
    search->close();

    // Without a tenant user and without a holder: neither entry.
    auto bare = std::make_shared<ServiceOrderCaseAssigneeSearchCubit>(
        user, ServiceRepository(coreApiOver(client)), QStringLiteral("store-oslo"), QStringLiteral("so-7001"));
    // Two empty uids leave nobody to assign to and nobody to take the case from, so both entries
    // go. The callback may be empty because nothing is pressed here.
    ServiceOrderCaseAssigneeMenuWidget plain(bare, QString(), QString(), {});
    EXPECT_FALSE(plain.offersAssignToMe());
    EXPECT_FALSE(plain.offersLeaveWithStore());
    bare->close();
}

TEST_F(ServiceOrderCaseWritingTest, PickingTheCurrentHolderSendsNothingAndAColleagueIsAssigned)
{
    opened(theCase());
    client->script("GET", kAssignees, 200,
                   bodyOf(assigneesPage({{"user-tech", "Jonas Berg"}, {"user-ola", "Ola Hansen"}})));
    spawn(onAssignServiceOrderCase(anchor, cubit), QStringLiteral("test assign"));
    // The popover and its rows arrive at different times, so the wait covers both: first the menu
    // has to exist, then its two people.
    ASSERT_TRUE(pumpUntil([&] {
        auto* menu = window.findChild<ServiceOrderCaseAssigneeMenuWidget*>();
        return menu && menu->shownUids().size() == 2;
    }));
    auto* menu = window.findChild<ServiceOrderCaseAssigneeMenuWidget*>();
    EXPECT_EQ(QApplication::focusWidget(), menu->searchLine()) << "the search has the focus";
    settleLayouts();
    pumpEvents(20);
    screenshot(&window, QStringLiteral("service-case-assignee-popover"));
    // user-tech already holds the case in the fixture. Picking that person closes the popover
    // without a request.
    menu->findChild<GlobalListTileWidget*>(QStringLiteral("user-tech"))->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(30);
    EXPECT_EQ(window.findChild<ServiceOrderCaseAssigneeMenuWidget*>(), nullptr);
    EXPECT_TRUE(sentTo("POST", kAssign).isEmpty());

    // A new popover searches again, so the list has to be scripted a second time.
    client->script("GET", kAssignees, 200,
                   bodyOf(assigneesPage({{"user-tech", "Jonas Berg"}, {"user-ola", "Ola Hansen"}})));
    spawn(onAssignServiceOrderCase(anchor, cubit), QStringLiteral("test assign"));
    ASSERT_TRUE(pumpUntil([&] {
        auto* m = window.findChild<ServiceOrderCaseAssigneeMenuWidget*>();
        return m && m->shownUids().size() == 2;
    }));
    api::Json assigned = theCase();
    assigned["assignedUserUid"] = "user-ola";
    assigned["assignedUserDisplayName"] = "Ola Hansen";
    // The answer is the whole case with its new holder, ready before Return picks the row.
    client->script("POST", kAssign, 200, bodyOf(assigned));
    window.findChild<GlobalListTileWidget*>(QStringLiteral("user-ola"))->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !sentTo("POST", kAssign).isEmpty(); }));
    EXPECT_EQ(lastBody("POST", kAssign).value("assignedUserUid", ""), "user-ola");
}

TEST_F(ServiceOrderCaseWritingTest, AssignToMeSendsNothingWhenMineWithoutATenantUserClosedOrAnotherStores)
{
    // The first row is the one that sends; each other row changes a single reason to stay silent:
    // the viewer holds the case, has no tenant user, the case is finished or cancelled, or the
    // user's store is another one.
    struct Case {
        const char* name;
        const char* assignedUid;
        const char* state;
        const char* storeUid;
        std::optional<QString> userUid;
        bool sends;
    } const cases[] = {
        {"a colleague's open case", "user-tech", "IN_PROGRESS", "store-oslo", kMe, true},
        {"already mine", "user-me", "IN_PROGRESS", "store-oslo", kMe, false},
        {"no tenant user", "", "IN_PROGRESS", "store-oslo", std::nullopt, false},
        {"complete", "user-tech", "COMPLETE", "store-oslo", kMe, false},
        {"cancelled", "user-tech", "CANCELLED", "store-oslo", kMe, false},
        {"another store's", "user-tech", "IN_PROGRESS", "store-trondheim", kMe, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        api::Json c = theCase();
        c["assignedUserUid"] = k.assignedUid;
        c["serviceState"] = k.state;
        opened(c, QString::fromLatin1(k.storeUid), false, k.userUid);
        const qsizetype before = client->sent.size();
        // Built from the row's store, because kAssign is fixed to store-oslo and would not fit the
        // others.
        const QString assign = kTenant + "/stores/" + QString::fromLatin1(k.storeUid) + "/serviceorders/so-7001/assign";
        if (k.sends)
            client->script("POST", assign, 200, bodyOf(c));
        runTask(onAssignServiceOrderCaseToMe(cubit));
        pumpEvents(10);
        // The short tail counts an assignment under whichever store it was sent, so a request
        // through store-trondheim could not slip by unseen.
        const auto sent = sentTo("POST", "/so-7001/assign");
        EXPECT_EQ(sent.size(), k.sends ? 1 : 0);
        if (k.sends) {
            EXPECT_EQ(lastBody("POST", "/so-7001/assign").value("assignedUserUid", ""), "user-me");
        }
        (void)before;
        // Without clearing, the request of the first row would be counted again in the silent rows
        // after it.
        client->sent.clear();
        cubit->close();
    }
}

} // namespace service_order_case_writing_tests
