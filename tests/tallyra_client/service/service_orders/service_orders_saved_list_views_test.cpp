/*
 * Drives the saved-list widgets with real key presses and mouse clicks against a scripted client
 * and checks what the user sees together with what is sent. The fixture builds one window holding
 * a focused page field and a slot for widgets under test; load() then queues the answers and
 * creates the cubit that the dialogs, the switch and the toolbar share. Dialogs are opened as
 * coroutines whose end is recorded in a small outcome object, so a test can tell an open dialog
 * from a closed one. Because loading, counting and closing finish in the event loop, expectations
 * follow a pump or a wait on cubit state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/exclude_focus/exclude_focus.h"
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"
#include "service/service_orders_page/service_orders_toolbar.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_orders_saved_list_views_tests {

// The tenant in both paths has to equal the tenantUid given to the user in SetUp, because the
// client is scripted by method and path.
const QString kLists = QStringLiteral("/tenants/tenant-1/serviceorders/savedlists");
const QString kCounts = QStringLiteral("/tenants/tenant-1/serviceorders/search/counts");

api::Json viewLists() { return loadWireFixture("service_orders", "saved_lists.json").at("lists"); }

// The page reports its own item count as the total, so whatever lists a test passes in, the first
// page is also the whole result.
QByteArray viewPage(const api::Json& items)
{
    return QByteArray::fromStdString(
        api::Json{{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", items.size()}}}}
            .dump());
}

QByteArray viewRefusal(int, const char* code, const char* message)
{
    return QByteArray::fromStdString(api::Json{{"code", code}, {"message", message}}.dump());
}

// Holds the end of a name dialog. An empty `stored` alone is ambiguous, since it is the value both
// while the dialog is open and after it closed without a change; `done` tells the two apart.
struct NameOutcome {
    bool done = false;
    std::optional<ServiceSavedList> stored;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceSavedList>> task)
    {
        // The result is written before `done` is raised, so a test that waits for `done` can read
        // `stored` at once.
        stored = co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

struct Done {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

// Shared window, host callbacks and client for the widget tests. The cubit is not made here: a
// test queues its answers first and then calls load(), as creating the cubit starts the loading.
class ServiceOrdersSavedListViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        column->addWidget(new ExcludeFocusWidget(pageField));
        slot = new QWidget;
        slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(20, 20, 20, 20);
        column->addWidget(slot);
        column->addStretch(1);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // The dialogs are opened with this field as their origin, and it holds the focus
        // beforehand, so the later check that the name field is focused shows that the dialog
        // moved it.
        pageField->setFocus();
        user.tenantUid = "tenant-1";
        user.storeUid = "store-1";
        // Stands for the search on the page when a list is saved. The create test expects these
        // values again in the request: query "brake" and sort key "title".
        host.currentSearch = [] {
            ServiceOrdersCurrentSearch current;
            current.search.open = true;
            current.search.query = QStringLiteral("brake");
            current.sortBy = ServiceOrderSortByENUM::title;
            current.sortDirection = SortDirectionENUM::asc;
            return current;
        };
        // No list means the "All" choice. It is logged as "<all>" to keep it visible in
        // `selections`, while `selected` becomes an empty string.
        host.onSavedListSelected = [this](std::optional<ServiceSavedList> list) {
            selections.append(list ? list->savedListUid : QStringLiteral("<all>"));
            selected = list ? list->savedListUid : QString();
        };
        // Feeds the recorded choice back to the widgets, so a click changes what they regard as
        // selected, as it would on the page.
        host.selectedSavedListUid = [this] { return selected; };
    }
    void TearDown() override
    {
        // Dialogs are closed and the event loop runs briefly before the banner and the cubit go,
        // so closing work still finds both in place.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        if (cubit)
            cubit->close();
    }

    // The fixture's three lists, counted (the one naming a deleted status broken) unless told.
    void load(api::Json lists = viewLists(), bool broken = true)
    {
        // Answers queued for the same method and path are used up in order. The combined count is
        // refused first, then each list is asked alone: list-bench gives 12, list-gone is refused,
        // list-bikes gives 3. Reordering these lines would give a list another one's answer.
        client->script("GET", kLists, 200, viewPage(lists));
        if (broken) {
            client->script("POST", kCounts, 400, viewRefusal(400, "ErrBadRequest", "A list names a status gone"));
            client->script("POST", kCounts, 200, R"({"results":[{"queryKey":"list-bench","count":12}]})");
            client->script("POST", kCounts, 400,
                           viewRefusal(400, "ErrBadRequest", "serviceStatusUids: the status st-deleted is gone"));
            client->script("POST", kCounts, 200, R"({"results":[{"queryKey":"list-bikes","count":3}]})");
        }
        cubit = ServiceOrdersSavedListsCubit::create(ServiceRepository(coreApiOver(client)), user);
        // Without lists there is nothing to count and the counts stay idle, so waiting for them
        // would run into the timeout; hence the hasSavedLists() branch.
        ASSERT_TRUE(pumpUntil([&] {
            const auto& st = cubit->state();
            return !st.savedLists.isInProgress() && (!st.hasSavedLists() || !st.counts.isIdle());
        }));
        // With the refused combined count, the single requests are still running at this point,
        // and the tests need the final counts and the broken mark. With `broken` false the wait
        // ends at once, leaving the caller to wait for success or failure.
        ASSERT_TRUE(pumpUntil([&] { return !broken || cubit->state().counts.isComplete(); }));
    }

    // Opens the dialog for a new list when `list` is empty and for a rename otherwise. The return
    // value is null if no dialog appeared, so callers assert on it.
    GlobalDialog* openName(NameOutcome& out, std::optional<ServiceSavedList> list = std::nullopt)
    {
        // The started task is stored in the outcome itself, which keeps the dialog's coroutine
        // alive after this function returns.
        out.running.emplace(out.run(ServiceOrdersSavedListNameDialog::open(pageField, cubit, host, list)));
        pumpUntil([&] { return window.findChild<ServiceOrdersSavedListNameView*>() != nullptr; });
        pumpEvents(40);
        return window.findChild<GlobalDialog*>();
    }

    // Parses the bodies of the create requests in sending order, so index 0 is the first attempt.
    // Count requests are also POSTs but have another path and are left out.
    QList<api::Json> creates() const
    {
        QList<api::Json> out;
        for (const auto& s : client->sent)
            if (s.method == "POST" && s.url.path() == kLists)
                out << api::Json::parse(s.bodyText().value_or(QString()).toStdString());
        return out;
    }
    // Matches by prefix, unlike creates(), because PUT and DELETE go to a path with the list's uid
    // appended, such as ".../savedlists/list-bikes".
    int sentCount(const QString& method) const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path().startsWith(kLists);
        return n;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(30);
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrdersSavedListsCubit> cubit;
    ServiceOrdersSavedListsHost host;
    TallyraUser user;
    QString selected;
    QStringList selections;
    QWidget window;
    QWidget* slot = nullptr;
    QVBoxLayout* slotLayout = nullptr;
    QLineEdit* pageField = nullptr;
    // Declared last so that it is destroyed first: its task ends while the window, host and cubit
    // it works with still exist.
    NameOutcome out;
};

// Walks one dialog through an empty name, two failed saves and a successful one. The uid belongs
// to the name being saved: it stays the same while the name does, so a repeated create can be
// recognised as the same list, and changes with the name.
TEST_F(ServiceOrdersSavedListViewsTest, TheNameDialogResendsTheUidAfterAFailureAndANewNameGetsANewOne)
{
    load();
    auto* dialog = openName(out);
    ASSERT_NE(dialog, nullptr);
    auto* view = window.findChild<ServiceOrdersSavedListNameView*>();
    EXPECT_EQ(QApplication::focusWidget(), view->nameField()->editor()) << "the name field takes the focus";
    ASSERT_NE(window.findChild<QLabel*>("serviceOrdersSavedListNameHint"), nullptr);
    screenshot(&window, "service_saved_list_name_new");

    // An empty name is refused without a request.
    tap(Qt::Key_Return);
    pumpEvents(30);
    EXPECT_TRUE(creates().isEmpty());
    EXPECT_FALSE(view->nameField()->shownError().isEmpty());
    screenshot(&window, "service_saved_list_name_required");

    client->script("POST", kLists, 500, viewRefusal(500, "ErrInternal", "The list store is away"));
    // Holding the answer keeps the save in progress for as long as the test needs to look at the
    // overlay and try Escape; without it the request could finish first.
    client->hold("POST", kLists);
    typeText(QStringLiteral("  Brakes "));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return creates().size() == 1; }));
    EXPECT_TRUE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
    tap(Qt::Key_Escape);
    pumpEvents(30);
    EXPECT_NE(window.findChild<ServiceOrdersSavedListNameView*>(), nullptr) << "no closing while saving";
    client->release("POST", kLists);
    ASSERT_TRUE(pumpUntil([&] { return !cubit->state().nameSaveState.isInProgress(); }));
    pumpEvents(30);
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
    EXPECT_EQ(bannerText(), QStringLiteral("The list store is away"));
    EXPECT_FALSE(out.done) << "the dialog stays open with the name";
    // The field keeps the text exactly as typed, spaces included; only the name in the request is
    // trimmed, as the "Brakes" check further down shows.
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("  Brakes "));

    // The same name again: the same uid, this time by Ctrl+Enter.
    client->script("POST", kLists, 500, viewRefusal(500, "ErrInternal", "Still away"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return creates().size() == 2 && !cubit->state().nameSaveState.isInProgress(); }));
    EXPECT_EQ(creates()[0].at("savedListUid"), creates()[1].at("savedListUid"));
    EXPECT_EQ(creates()[0].at("name"), "Brakes");
    EXPECT_EQ(creates()[0].at("sortBy"), "title");
    // A new list goes one past the highest stored position, so 4 follows from a highest position
    // of 3, not from the number of lists, which is three.
    EXPECT_EQ(creates()[0].at("position"), 4);
    EXPECT_EQ(creates()[0].at("filters").at("query"), "brake");

    // Another name: a new uid; the stored list closes the dialog with it.
    view->nameField()->lineEdit()->selectAll();
    // Everything was selected just before, so the typing replaces the old name instead of adding
    // to it.
    typeText(QStringLiteral("Brake jobs"));
    api::Json stored = viewLists().at(2);
    stored["savedListUid"] = "list-brakes";
    stored["name"] = "Brake jobs";
    api::Json after = viewLists();
    after.push_back(stored);
    client->script("POST", kLists, 201, QByteArray::fromStdString(stored.dump()));
    client->script("GET", kLists, 200, viewPage(after));
    // The fallback for requests with no queued answer. It serves the count that follows the
    // reload, with no results, as this test does not look at counts.
    client->answer = RecordingClient::respond(200, R"({"results":[]})");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_NE(creates()[2].at("savedListUid"), creates()[1].at("savedListUid"));
    ASSERT_TRUE(out.stored.has_value());
    EXPECT_EQ(out.stored->name, QStringLiteral("Brake jobs"));
}

// Covers both ways a rename can end: Enter on the untouched name closes with an empty result, and
// a changed name closes with the renamed list.
TEST_F(ServiceOrdersSavedListViewsTest, AnUnchangedRenameClosesWithoutARequestAndAChangedOneSendsTheName)
{
    load();
    // A copy, because the same list is used for a second dialog later and must not depend on the
    // cubit's state staying as it is.
    const ServiceSavedList bikes = *cubit->state().savedListFor("list-bikes");
    auto* dialog = openName(out, bikes);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("serviceOrdersSavedListNameHint"), nullptr) << "no hint for a rename";
    screenshot(&window, "service_saved_list_name_rename");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    // Read together with `done`: the dialog did close, and the empty result says nothing was
    // stored.
    EXPECT_EQ(out.stored, std::nullopt);
    EXPECT_EQ(sentCount("PUT"), 0);

    NameOutcome again;
    openName(again, bikes);
    auto* view = window.findChild<ServiceOrdersSavedListNameView*>();
    view->nameField()->lineEdit()->selectAll();
    typeText(QStringLiteral("All bikes"));
    api::Json renamed = viewLists().at(2);
    renamed["name"] = "All bikes";
    client->script("PUT", kLists + "/list-bikes", 200, QByteArray::fromStdString(renamed.dump()));
    // Serves the requests after the PUT, and still carries the old names. The new name expected in
    // the result therefore cannot come from the reload.
    client->answer = RecordingClient::respond(200, viewPage(viewLists()));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return again.done; }));
    EXPECT_EQ(sentCount("PUT"), 1);
    ASSERT_TRUE(again.stored.has_value());
    EXPECT_EQ(again.stored->name, QStringLiteral("All bikes"));
}

// The two widths lie on either side of what four segments need. When too narrow, the segments keep
// kSegmentWidth each and the row scrolls; when wide enough, they stretch to fill the viewport.
TEST_F(ServiceOrdersSavedListViewsTest, TheSwitchScrollsSidewaysOnlyWhenItsSegmentsDoNotFit)
{
    load();
    struct Case {
        int width;
        bool scrolls;
        const char* shot;
    } const cases[] = {{400, true, "service_saved_lists_switch_400"}, {700, false, "service_saved_lists_switch_700"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new ServiceOrdersSavedListsSwitch(cubit, host);
        layout->addWidget(view);
        // A fixed width stops the surrounding layout from stretching the box to the 1280 pixel
        // window, which would make both cases fit.
        box->setFixedWidth(c.width);
        slotLayout->addWidget(box);
        pumpEvents(60);
        const auto& segments = view->segments()->segments();
        // "All" comes first, followed by the three lists of the fixture; the clicks below rely on
        // this order.
        ASSERT_EQ(segments.size(), 4);
        EXPECT_EQ(view->scrolls(), c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(view->segments()->width(), 4 * ServiceOrdersSavedListsSwitch::kSegmentWidth);
        } else {
            EXPECT_EQ(view->segments()->width(), view->scrollArea()->viewport()->width());
        }
        screenshot(slot, c.shot);

        // The segments' labels: a count where counted, the name alone where not.
        EXPECT_EQ(ServiceOrdersSavedListsSwitch::labelOf(*cubit->state().savedListFor("list-bench"), cubit->state()),
                  QStringLiteral("On the bench (12)"));
        EXPECT_EQ(ServiceOrdersSavedListsSwitch::labelOf(*cubit->state().savedListFor("list-gone"), cubit->state()),
                  QStringLiteral("Waiting for parts"));
        // A click chooses the list, and "All" goes back.
        selections.clear();
        click(segments[3]);
        // Ending on "All" also empties `selected`, so the second width starts from the same choice
        // as the first.
        click(segments[0]);
        EXPECT_EQ(selections, (QStringList{"list-bikes", "<all>"}));
        delete box;
    }
}

// Opens the manage dialog on the state left by load(), checks the broken mark, then a cancelled
// deletion and finally the dialog closing by itself.
TEST_F(ServiceOrdersSavedListViewsTest, TheManageDialogMarksTheBrokenListAndClosesWhenTheLastIsDeleted)
{
    load();
    Done managed;
    // Declared after `managed` and so destroyed before it, which matters because the coroutine
    // writes its `done` flag into that object.
    auto started = test::start(managed.run(ServiceOrdersManageSavedListsDialog::open(pageField, cubit, host)));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<GlobalListItem*>("serviceOrdersSavedListRow-list-gone"); }));
    pumpEvents(60);
    auto* gone = window.findChild<GlobalListItem*>("serviceOrdersSavedListRow-list-gone");
    auto* broken = gone->findChild<QLabel*>("serviceOrdersSavedListBroken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->text(), QStringLiteral("The list names something that no longer exists"));
    // The server's own text for this list, taken from the refusal of its single request and not
    // from the refusal of the combined one.
    EXPECT_EQ(gone->findChild<QLabel*>("serviceOrdersSavedListBrokenMessage")->text(),
              QStringLiteral("serviceStatusUids: the status st-deleted is gone"));
    EXPECT_EQ(window.findChild<GlobalListItem*>("serviceOrdersSavedListRow-list-bench")
                  ->findChild<QLabel*>("serviceOrdersSavedListBroken"),
              nullptr);
    // The focus may rest on the row button itself or on a widget inside it; either counts as the
    // row being focused.
    EXPECT_TRUE(window.findChild<GlobalListItem*>("serviceOrdersSavedListRow-list-bench")
                    ->rowButton()
                    ->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget()
                    == window.findChild<GlobalListItem*>("serviceOrdersSavedListRow-list-bench")->rowButton())
        << "the first row takes the focus";
    screenshot(&window, "service_saved_lists_manage_broken");

    // Ctrl+X on the focused row asks; cancelling changes nothing.
    tap(Qt::Key_X, Qt::ControlModifier);
    // Two layers are the manage dialog and the confirmation above it. Escape must take away only
    // the upper one, which leaves one.
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    pumpEvents(40);
    screenshot(&window, "service_saved_lists_delete_confirm");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 1; }));
    EXPECT_EQ(sentCount("DELETE"), 0);

    // Down to one list, then deleting that one closes the dialog.
    client->script("DELETE", kLists + "/list-gone", 200, "{}");
    // This empty page is what leaves the cubit without lists. Deleting list-gone alone would leave
    // two, but the reload after the DELETE decides.
    client->script("GET", kLists, 200, viewPage(api::Json::array()));
    // The deletion goes straight to the cubit and not through the rows, so the dialog has to close
    // in response to the changed state.
    test::runTask(cubit->onSavedListDeleted(*cubit->state().savedListFor("list-gone")));
    ASSERT_TRUE(pumpUntil([&] { return managed.done; }));
    EXPECT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().isEmpty(); }));
}

// Each case builds its own client, cubit and toolbar. A failed count still shows the switch, with
// the server's text on a line beside it; without lists neither the switch nor the manage button
// appears.
TEST_F(ServiceOrdersSavedListViewsTest, TheToolbarShowsTheSwitchManageButtonAndCountingFailureOnlyWithLists)
{
    struct Case {
        const char* name;
        bool withLists;
        bool countsFail;
        bool showsSwitch;
        std::optional<QString> failureLine;
    } const cases[] = {
        {"no lists", false, true, false, std::nullopt},
        {"lists counted", true, false, true, std::nullopt},
        {"lists not counted", true, true, true, QStringLiteral("The count database is away")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        // Queued before load() adds its own answer for the same path, so this one is used for the
        // first load. In the "no lists" case that makes the page empty although load() is given
        // the full lists.
        client->script("GET", kLists, 200, viewPage(c.withLists ? viewLists() : api::Json::array()));
        client->script("POST", kCounts, c.countsFail ? 500 : 200,
                       c.countsFail ? viewRefusal(500, "ErrInternal", "The count database is away")
                                    : QByteArray(R"({"results":[{"queryKey":"list-bench","count":12}]})"));
        load(viewLists(), false);
        if (c.withLists) {
            // load() returns as soon as counting has begun. The wait accepts any end, because the
            // failing case ends in an error and would never be complete.
            ASSERT_TRUE(
                pumpUntil([&] { return !cubit->state().counts.isIdle() && !cubit->state().counts.isInProgress(); }));
        }
        ServiceOrdersToolbarOptions options{ServiceRepository(coreApiOver(client)), user, true};
        auto* toolbar = new ServiceOrdersToolbarWidget(cubit, host, options);
        slotLayout->addWidget(toolbar);
        pumpEvents(60);
        EXPECT_EQ(toolbar->savedListsSwitch() != nullptr, c.showsSwitch);
        EXPECT_EQ(toolbar->manageButton()->isVisible(), c.withLists);
        EXPECT_TRUE(toolbar->downloadButton()->isVisible());
        EXPECT_EQ(toolbar->downloadButton()->toolTip(), QStringLiteral("Download Excel"));
        EXPECT_EQ(toolbar->countsFailureLine() ? std::optional<QString>(toolbar->countsFailureLine()->fullText())
                                               : std::nullopt,
                  c.failureLine);
        if (c.failureLine) {
            screenshot(slot, "service_orders_toolbar_counts_failure");
        }
        // The toolbar goes before its cubit is closed, and its removal leaves the slot empty for
        // the next case.
        delete toolbar;
        cubit->close();
    }
}

} // namespace service_orders_saved_list_views_tests
