/*
 * Drives the service orders page and its filter dialog by keyboard, with a recording client in
 * place of the server and a virtual clock for the delays. A test queues the option lists, shows
 * the page, opens the dialog with Ctrl+F, changes filters with real key presses and reads the
 * outcome from the page's list cubit, the requests sent and the focus. Ticks reach the cubit's
 * filter at once, while typed texts wait until they are submitted or the dialog closes. Most
 * helpers wait for a visible effect, so the order of script, key, clock and check matters
 * throughout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QUrlQuery>

#include "core/time/clock.h"
#include "features/filter/filter_list_items.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/openers/feature_dialog_openers.h"
#include "service/service_orders/filter/service_orders_active_filters.h"
#include "service/service_orders/filter/service_orders_assignee_search_cubit.h"
#include "service/service_orders/filter/service_orders_filter_dialog.h"
#include "service/service_orders/filter/service_orders_filter_panels.h"
#include "service/service_orders_page/service_orders_page.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_filter_dialog_tests {

const QString kBase = QStringLiteral("/tenants/tenant-1/serviceorders/");
const QString kSearch = kBase + "search";
const QString kStores = kBase + "stores";
const QString kStatuses = kBase + "statuses";
const QString kFields = kBase + "formfields";
const QString kAssignees = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/assignees");

QByteArray fixture(const char* file, const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", file).at(key).dump());
}

// Cases of the case fixture, assigned to Kari Holm, on a page of `total`.
QByteArray rows(int count, qint64 total)
{
    // Builds a search answer from copies of one case, each with its own uid and number: rows(2, 2)
    // gives so-0 and so-1 with S-500 and S-501. The total is passed apart from the count because
    // the dialog's button shows the total.
    api::Json page;
    page["items"] = api::Json::array();
    for (int i = 0; i < count; ++i) {
        api::Json c = test::loadWireFixture("service_models", "case.json");
        c["serviceOrderUid"] = "so-" + std::to_string(i);
        c["serviceNumber"] = "S-50" + std::to_string(i);
        c["storeUid"] = "store-1";
        c["serviceStatusUid"] = "st-bench";
        c["serviceStatusName"] = "On the bench";
        c["assignedUserUid"] = "tu-kari";
        c["assignedUserDisplayName"] = "Kari Holm";
        page["items"].push_back(c);
    }
    page["paging"] = {{"pageNumber", 1}, {"pageSize", 10}, {"totalCount", total}};
    return QByteArray::fromStdString(page.dump());
}

// Picks the variant scriptOptions queues; with both flags off all lists answer normally.
// noAnswerFields is not a failed read: the form fields still answer 200, but with a list that
// offers nothing to filter by.
struct OptionFailures {
    bool statuses = false;
    bool noAnswerFields = false;
};

class ServiceOrdersFilterDialogTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        // Given to requests without a scripted answer. The page's searches rely on it, so they
        // find two cases unless a test scripts kSearch or replaces this.
        client->answer = RecordingClient::respond(200, rows(2, 2));
    }
    void TearDown() override
    {
        // The page goes first, while the openers, the banner and the key handling it was shown
        // with are still set up. It is null if a test stopped before showPage, and deleting null
        // does nothing.
        delete page;
        // A test may have registered an object from its own stack; clearing the entry keeps the
        // next test from finding it.
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        GlobalBanner::reset();
        KeyRouterTest::TearDown();
    }

    // Queues the answers for the option lists and has to run before showPage. Answers for one path
    // are handed out in the order they were queued, so the order of equal paths below carries
    // meaning.
    void scriptOptions(OptionFailures f = {})
    {
        client->script("GET", kStores, 200, fixture("options.json", "stores"));
        client->script("GET", kStatuses, f.statuses ? 500 : 200,
                       fixture("options.json", f.statuses ? "failure" : "statuses"));
        client->script("GET", kBase + "types", 200, fixture("options.json", "types"));
        client->script("GET", kBase + "jobtypes", 200, fixture("options.json", "jobTypes"));
        client->script("GET", kBase + "settings", 200, fixture("options.json", "settings"));
        client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"), 200,
                       fixture("options.json", "storeSettings"));
        if (f.noAnswerFields) {
            api::Json fields = test::loadWireFixture("service_orders", "options.json").at("formFields");
            api::Json onlyText = fields;
            onlyText["items"] = api::Json::array();
            // Keeps just the third field of the fixture, the one that gives the answer panel
            // nothing to tick, and sets the total to match the single item.
            onlyText["items"].push_back(fields["items"][2]);
            onlyText["paging"]["totalCount"] = 1;
            client->script("GET", kFields, 200, QByteArray::fromStdString(onlyText.dump()));
        } else {
            client->script("GET", kFields, 200, fixture("options.json", "formFields"));
        }
        // Both reads of forms use the same path, so only their order tells them apart: the first
        // gets the general forms, the second those of the store.
        client->script("GET", kBase + "forms", 200, fixture("options.json", "generalForms"));
        client->script("GET", kBase + "forms", 200, fixture("options.json", "storeForms"));
        client->script("GET", kBase + "externalworkshops", 200, fixture("options.json", "externalWorkshops"));
        // The notice is read again after each read of page 1.
        for (int i = 0; i < 8; ++i) {
            // Each turn serves one more read of the two settings paths, so eight further reads of
            // page 1 are covered.
            client->script("GET", kBase + "settings", 200, fixture("options.json", "settings"));
            client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"), 200,
                           fixture("options.json", "storeSettings"));
        }
    }
    void showPage()
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        page = new ServiceOrdersPage(
            {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)}, user);
        page->resize(1280, 720);
        GlobalBanner::init(page);
        test::showActive(page);
        // An ASSERT in a helper leaves the helper, not the test that called it.
        ASSERT_TRUE(test::pumpUntil([&] { return page->view()->table() != nullptr; }));
        waitForRead();
    }
    void advance(int ms)
    {
        clock->advance(ms);
        test::pumpEvents(20);
    }
    // Accepts a failed read as well as a finished one, so a test that cares has to check which it
    // was. It is satisfied at once if the list is already complete; to see a new search, move the
    // clock past the settle time first, as the status test does.
    void waitForRead()
    {
        ASSERT_TRUE(test::pumpUntil([&] {
            const auto& s = page->listCubit()->state();
            return s.itemList.isComplete() || s.itemList.isError();
        }));
        // The layout moves the focus after a delay. Letting that pass here keeps it from taking
        // the focus in the middle of a later key press.
        advance(ListSearchPageLayoutFrame::kFocusDelayMs);
        test::settleLayouts();
    }
    int searchCount() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == kSearch;
        return n;
    }
    // A closed frame can still be a child of the page for a while, so hidden ones are passed over.
    // Null therefore means that no filter dialog is open, which closeWithEscape waits for.
    GlobalFilterDialog* frame() const
    {
        for (auto* f : page->findChildren<GlobalFilterDialog*>("serviceOrdersFilterFrame"))
            if (f->isVisible())
                return f;
        return nullptr;
    }
    // Looked up anew on each call, because a dialog found during one opening must not be used in
    // the next. Null while no frame is visible.
    ServiceOrdersFilterDialog* dialog() const
    {
        return frame() ? frame()->findChild<ServiceOrdersFilterDialog*>() : nullptr;
    }
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, since they go on to use dialog() without a
    // null check and a failed wait here would otherwise not stop them.
    void openWithCtrlF()
    {
        // The focus is back on the page a moment after a panel closed.
        advance(30);
        test::tap(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return dialog() != nullptr && dialog()->isVisible(); }));
        advance(300);
        test::settleLayouts();
    }
    // Escape is not a cancel: closing also takes over the texts typed in the dialog, so a test
    // that leaves a text in a field changes the filter here.
    void closeWithEscape()
    {
        test::tap(Qt::Key_Escape);
        ASSERT_TRUE(test::pumpUntil([&] { return frame() == nullptr; }));
    }
    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        test::pumpEvents(5);
    }
    // Puts the focus on a tick box's row and presses Enter, as the keyboard ticks it.
    void enterOn(GlobalCheckboxListTileWidget* box)
    {
        // Enter flips the box, so a second call on the same box undoes the first. The key goes to
        // whatever has the focus, which is why the row is focused before it.
        ASSERT_NE(box, nullptr);
        focus(box->row());
        test::tap(Qt::Key_Return);
        test::pumpEvents(10);
    }
    // Meant for a closed section. The boxes inside are used right afterwards, so the clock is
    // moved 250 ms to let the opening run to its end.
    void expand(ExpansionListFilterItemBase* item)
    {
        ASSERT_NE(item, nullptr);
        focus(item->header()->row());
        test::tap(Qt::Key_Return);
        advance(250);
    }
    // Selects and deletes first, so the new text does not join the old one. Nothing is submitted:
    // the cubit's filter keeps its former value until the dialog submits its texts or closes.
    void replaceText(GlobalTextFieldWidget* field, const QString& text)
    {
        focus(field->editor());
        field->lineEdit()->selectAll();
        test::tap(Qt::Key_Delete);
        test::typeText(text);
        test::pumpEvents(5);
    }
    // Needs an open frame. The margin of 40 pixels above and below keeps the widget off the edge
    // of the scrolled area; the layouts are settled afterwards so that screenshots show the final
    // place.
    void scrollTo(QWidget* w)
    {
        if (auto* area = frame()->findChild<QScrollArea*>())
            area->ensureWidgetVisible(w, 0, 40);
        test::settleLayouts();
        test::pumpEvents(10);
    }

    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Owned by the fixture: made in showPage and deleted in TearDown, before the client and the
    // clock go.
    ServiceOrdersPage* page = nullptr;
};

// Follows one text through both ways of closing. "sn 77  " leaves the filter empty while the
// dialog is open and becomes "sn 77" on Escape; "   " trims to nothing, which clears the filter
// and hides the summary line.
TEST_F(ServiceOrdersFilterDialogTest, EscapeAppliesATypedSerialTrimmedAndSpacesClearIt)
{
    scriptOptions();
    showPage();
    QWidget* search = page->view()->searchField()->editor();
    // The later check that the focus returns to the search field means something only if it was
    // there before the dialog opened.
    ASSERT_EQ(QApplication::focusWidget(), search);
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    EXPECT_EQ(frame()->submitText(), "View (2)");
    test::screenshot(frame(), "service_orders_filter_dialog_top");
    replaceText(dialog()->serialField(), "sn 77  ");
    EXPECT_EQ(page->listCubit()->filter().serial, "");
    closeWithEscape();
    EXPECT_EQ(page->listCubit()->filter().serial, "sn 77");
    // The page did not change while open: the focus goes back to the search field.
    advance(30);
    EXPECT_EQ(QApplication::focusWidget(), search);
    waitForRead();
    ASSERT_NE(page->view()->activeFilters(), nullptr);
    EXPECT_EQ(page->view()->activeFilters()->isVisible(), true);
    EXPECT_EQ(static_cast<ServiceOrdersActiveFiltersWidget*>(page->view()->activeFilters())->shownText(),
              "Serial number: sn 77");

    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->serialField()->text(), "sn 77");
    replaceText(dialog()->serialField(), "   ");
    closeWithEscape();
    EXPECT_EQ(page->listCubit()->filter().serial, "");
    EXPECT_FALSE(page->view()->activeFilters()->isVisible());
}

// Only open starts ticked, so the first Enter unticks it and gives the reset something to put
// back. The claim number sits both in the filter and in its field, and the reset has to empty
// both, because closing submits whatever the field still holds.
TEST_F(ServiceOrdersFilterDialogTest, ResetEmptiesTheTextsAndFocusesOnlyOpen)
{
    scriptOptions();
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    enterOn(dialog()->onlyOpenBox());
    EXPECT_FALSE(page->listCubit()->filter().open);
    replaceText(dialog()->claimNumberField(), "C-19");
    // Submits the texts with the dialog left open, so the reset is tried on a number that is
    // already in force.
    dialog()->onTextFiltersSubmitted();
    EXPECT_EQ(page->listCubit()->filter().claimNumber, "C-19");
    // Ctrl+X cuts inside a text field; on a tick box it resets.
    focus(dialog()->onlyOpenBox()->row());
    test::tap(Qt::Key_X, Qt::ControlModifier);
    test::pumpEvents(10);
    EXPECT_TRUE(page->listCubit()->filter().open);
    EXPECT_EQ(page->listCubit()->filter().claimNumber, "");
    EXPECT_EQ(dialog()->claimNumberField()->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), dialog()->onlyOpenBox()->row());
    EXPECT_TRUE(dialog()->onlyOpenBox()->value().value_or(false));
    // Closing does not bring the old text back.
    closeWithEscape();
    EXPECT_EQ(page->listCubit()->filter().claimNumber, "");
}

TEST_F(ServiceOrdersFilterDialogTest, APriorityInForceAtOpenKeepsItsSectionAfterItIsCleared)
{
    scriptOptions();
    showPage();
    // The forms in use ask no priority: without one in force the section is not offered.
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    EXPECT_EQ(dialog()->section("serviceOrdersFilterPriorities"), nullptr);
    closeWithEscape();

    // Set on the cubit while the dialog is closed: the section is not offered without a priority
    // in force, so there is no box to tick it with.
    page->listCubit()->onPriorityToggled(true, PriorityENUM::high);
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    auto* priorities = qobject_cast<ExpansionListFilterItemBase*>(dialog()->section("serviceOrdersFilterPriorities"));
    ASSERT_NE(priorities, nullptr);
    scrollTo(priorities);
    expand(priorities);
    ASSERT_EQ(priorities->choiceBoxes().size(), 4);
    // Box 1 stands for the high priority. It is ticked already, so Enter clears the only priority,
    // and the section has to stay although a fresh opening would now leave it out.
    enterOn(priorities->choiceBoxes()[1]);
    EXPECT_TRUE(page->listCubit()->filter().priorities.isEmpty());
    EXPECT_NE(dialog()->section("serviceOrdersFilterPriorities"), nullptr);
    // The box ticked with Enter keeps the focus after the list was made again.
    EXPECT_EQ(QApplication::focusWidget(), priorities->choiceBoxes()[1]->row());
}

// Covers the hidden case; the next test opens the panel with the full list of fields.
TEST_F(ServiceOrdersFilterDialogTest, AnswersAreHiddenWithoutFilterableFieldsAndShownWithThem)
{
    scriptOptions({.noAnswerFields = true});
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    EXPECT_EQ(dialog()->section("serviceOrdersFilterAnswers"), nullptr);
    closeWithEscape();
}

TEST_F(ServiceOrdersFilterDialogTest, TheAnswerPanelTicksOneAnswerPerFieldAndFiltersByTheSearch)
{
    scriptOptions();
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    ServiceOrdersAnswerFilterWidget* answers = dialog()->answerPanel();
    ASSERT_NE(answers, nullptr);
    scrollTo(answers);
    focus(answers->header()->row());
    test::tap(Qt::Key_Return);
    advance(250);
    EXPECT_TRUE(answers->isExpanded());
    // The active field first, the archived one after it, marked.
    EXPECT_EQ(answers->headings(), (QStringList{"Water damage", "Water (old) (archived)"}));
    // Boxes are found by field and answer joined with "=". Ticking water=false after water=true
    // replaces the first answer instead of adding to it, so one filter remains for the field
    // water.
    enterOn(answers->boxes()->box("water=true"));
    enterOn(answers->boxes()->box("water=false"));
    EXPECT_EQ(page->listCubit()->filter().formValueFilters,
              (QList<ServiceOrderFormValueFilter>{{QStringLiteral("water"), QStringLiteral("false")}}));
    EXPECT_FALSE(answers->allBox()->value().value_or(true));
    scrollTo(answers);
    test::screenshot(frame(), "service_orders_filter_dialog_answers");
    focus(answers->searchField()->editor());
    test::typeText("xyz");
    EXPECT_NE(answers->findChild<QLabel*>("serviceOrdersAnswerNoFields"), nullptr);
    // The search matches no field now, yet the box for all answers is still there and clears a
    // filter whose own box is out of sight.
    enterOn(answers->allBox());
    EXPECT_TRUE(page->listCubit()->filter().formValueFilters.isEmpty());
}

TEST_F(ServiceOrdersFilterDialogTest, ASearchThatFindsNothingShowsViewZero)
{
    scriptOptions();
    // Replaced before showPage, because the page sends its first search as soon as it is shown.
    // The total of 0 then reaches the button as "View (0)".
    client->answer = RecordingClient::respond(200, rows(0, 0));
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    EXPECT_EQ(frame()->submitText(), "View (0)");
}

// A section keeps its name whether it shows a list or an error, so the cast to
// ExpansionListFilterItemBase is what tells the two apart.
TEST_F(ServiceOrdersFilterDialogTest, AFailedOptionReadShowsItsErrorAndTryAgainReadsIt)
{
    scriptOptions({.statuses = true});
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    QWidget* statuses = dialog()->section("serviceOrdersFilterStatuses");
    ASSERT_NE(statuses, nullptr);
    auto* error = statuses->findChild<GlobalErrorWidget*>("serviceOrdersOptionsError");
    ASSERT_NE(error, nullptr);
    // The other lists stay usable.
    EXPECT_NE(qobject_cast<ExpansionListFilterItemBase*>(dialog()->section("serviceOrdersFilterTypes")), nullptr);
    scrollTo(statuses);
    test::screenshot(frame(), "service_orders_filter_dialog_option_error");
    // Queued before the button is pressed, so the repeated read finds a good answer.
    client->script("GET", kStatuses, 200, fixture("options.json", "statuses"));
    focus(error->buttons().first());
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] {
        return qobject_cast<ExpansionListFilterItemBase*>(dialog()->section("serviceOrdersFilterStatuses")) != nullptr;
    }));
    // Fetched again, because the widget held in statuses was the error and the list has taken its
    // place.
    auto* list = qobject_cast<ExpansionListFilterItemBase*>(dialog()->section("serviceOrdersFilterStatuses"));
    // Grouped by state; finished ones cannot be ticked while only open cases show.
    expand(list);
    EXPECT_EQ(list->groupHeadings(), (QStringList{"Not started", "In progress", "Complete", "Cancelled", "Unknown"}));
    ASSERT_EQ(list->choiceBoxes().size(), 5);
    // Five headings over five boxes put index 2 under "Complete" and index 0 under "Not started";
    // only open is ticked by default, which bars the first of these and not the second.
    EXPECT_TRUE(list->choiceDisabled(2));
    EXPECT_FALSE(list->choiceDisabled(0));
}

// The filter changes with the key press, but the search waits until 200 ms have passed without a
// change. At 199 ms the count is the same as before; at 209 ms exactly one search has been added.
TEST_F(ServiceOrdersFilterDialogTest, TickingAStatusNarrowsAfterTheSettleAndLeavesTheFocusToTheList)
{
    scriptOptions();
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    auto* statuses = qobject_cast<ExpansionListFilterItemBase*>(dialog()->section("serviceOrdersFilterStatuses"));
    ASSERT_NE(statuses, nullptr);
    scrollTo(statuses);
    expand(statuses);
    scrollTo(statuses->choiceBoxes().last());
    test::screenshot(frame(), "service_orders_filter_dialog_statuses");
    const int before = searchCount();
    // Answers with one case instead of the usual two, so the button's "View (1)" proves that it
    // follows the new search.
    client->script("POST", kSearch, 200, rows(1, 1));
    enterOn(statuses->choiceBoxes()[0]);
    EXPECT_EQ(page->listCubit()->filter().serviceStatusUids, QList<QString>{"st-new"});
    EXPECT_EQ(statuses->header()->bubble() != nullptr, true);
    advance(199);
    EXPECT_EQ(searchCount(), before);
    advance(10);
    waitForRead();
    EXPECT_EQ(searchCount(), before + 1);
    EXPECT_EQ(frame()->submitText(), "View (1)");
    // Space does not tick.
    focus(statuses->choiceBoxes()[1]->row());
    test::tap(Qt::Key_Space);
    test::pumpEvents(10);
    EXPECT_EQ(page->listCubit()->filter().serviceStatusUids, QList<QString>{"st-new"});
    closeWithEscape();
    advance(50);
    // The page changed while the panel was open: the list takes the focus.
    ListSearchPageLayoutFrame* table = page->view()->table();
    ASSERT_FALSE(table->rows().isEmpty());
    EXPECT_NE(QApplication::focusWidget(), page->view()->searchField()->editor());
    // The focus may sit on the first row itself or on a widget inside it; both count as the list
    // having it.
    EXPECT_TRUE(table->rows().first()->isAncestorOf(QApplication::focusWidget())
                || table->rows().first() == QApplication::focusWidget());
    test::screenshot(page, "service_orders_filter_summary_line");
}

TEST_F(ServiceOrdersFilterDialogTest, AProductPickedTwiceIsListedOnceAndStaysListedWhenUnticked)
{
    scriptOptions();
    showPage();
    FeatureDialogOpeners openers;
    QList<StoreProductSearchDialogArgs> asked;
    openers.openStoreProductSearchDialog =
        [&asked](QWidget*, StoreProductSearchDialogArgs args) -> QCoro::Task<std::optional<StoreProductSearchChoice>> {
        asked.append(args);
        StoreProduct p;
        p.productUid = QStringLiteral("p-chain");
        p.name = QStringLiteral("Chain 11 speed");
        co_return StoreProductSearchChoice{p, nullptr};
    };
    // Registered by address, so openers has to live until the last press of the search button;
    // TearDown clears the entry.
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    ServiceOrdersProductFilterWidget* products = dialog()->productPanel();
    ASSERT_NE(products, nullptr);
    scrollTo(products);
    focus(products->header()->row());
    test::tap(Qt::Key_Return);
    advance(250);
    for (int i = 0; i < 2; ++i) {
        focus(products->searchButton());
        test::tap(Qt::Key_Return);
        // The pick comes back through a coroutine. The pump lets it finish and the 30 ms let the
        // focus return, both needed before the button is pressed again.
        test::pumpEvents(20);
        advance(30);
    }
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].selectInsteadOfAdd);
    ASSERT_NE(asked[0].presetFilter, nullptr);
    EXPECT_EQ(products->boxes()->keys(), QList<QString>{"p-chain"});
    EXPECT_EQ(page->listCubit()->filter().productUids, QList<QString>{"p-chain"});
    // The search button has the focus back.
    EXPECT_EQ(QApplication::focusWidget(), products->searchButton());
    enterOn(products->boxes()->box("p-chain"));
    // Unticking removes the product from the filter but not from the panel, so it can be ticked
    // again without a new search.
    EXPECT_TRUE(page->listCubit()->filter().productUids.isEmpty());
    EXPECT_EQ(products->boxes()->keys(), QList<QString>{"p-chain"});
    test::screenshot(frame(), "service_orders_filter_dialog_products");
}

TEST_F(ServiceOrdersFilterDialogTest, TheAssigneePanelListsColleaguesAndMovesATickedOneToTheTop)
{
    scriptOptions();
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    ServiceOrdersAssigneeFilterWidget* assignees = dialog()->assigneePanel();
    ASSERT_NE(assignees, nullptr);
    // Opening the panel sends the first assignee read, so the answer has to be queued before Enter
    // is pressed on the header.
    client->script("GET", kAssignees, 200, fixture("assignees.json", "allPage"));
    scrollTo(assignees);
    focus(assignees->header()->row());
    test::tap(Qt::Key_Return);
    advance(250);
    // Three keys, though the answer lists two colleagues: the panel adds "unassigned" itself.
    ASSERT_TRUE(test::pumpUntil([&] { return assignees->boxes()->keys().size() == 3; }));
    EXPECT_EQ(assignees->boxes()->keys(), (QList<QString>{"unassigned", "tu-kari", "tu-ola"}));
    enterOn(assignees->boxes()->box("tu-ola"));
    EXPECT_EQ(page->listCubit()->filter().assignedUserUids, QList<QString>{"tu-ola"});
    // The order changes with each tick, so boxes are looked up by uid and not by position. The
    // focus has to move along with the box.
    EXPECT_EQ(assignees->boxes()->keys(), (QList<QString>{"tu-ola", "unassigned", "tu-kari"}));
    EXPECT_EQ(QApplication::focusWidget(), assignees->boxes()->box("tu-ola")->row());
    scrollTo(assignees);
    test::screenshot(frame(), "service_orders_filter_dialog_assignees");
    // A text nobody matches says so.
    client->script("GET", kAssignees, 200, fixture("assignees.json", "emptyPage"));
    focus(assignees->searchField()->editor());
    test::typeText("zz");
    advance(ServiceOrdersAssigneeSearchCubit::kDebounceMs);
    ASSERT_TRUE(test::pumpUntil([&] { return assignees->noMatch() != nullptr; }));
    closeWithEscape();
    // The latest assignee answer was empty, yet the summary still knows the name: a name once
    // found outlives the search that found it.
    EXPECT_EQ(static_cast<ServiceOrdersActiveFiltersWidget*>(page->view()->activeFilters())->shownText(),
              "Assignee: Ola Nordmann");
}

} // namespace service_orders_filter_dialog_tests

namespace service_orders_filter_dialog_tests {

// An empty list of store uids means all stores. The filter goes from store-1 to empty and back to
// store-1, because unticking all stores cannot leave the filter without a store.
TEST_F(ServiceOrdersFilterDialogTest, AllStoresHandsTheOwnStoreBackWhileTicked)
{
    scriptOptions();
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    auto* caseStores = dialog()->findChild<ExpansionListFilterItemBase*>("serviceOrdersFilterCaseStores");
    ASSERT_NE(caseStores, nullptr);
    EXPECT_EQ(caseStores->header()->titleLabel()->text(), "Store or workshop: Oslo City");
    expand(caseStores);
    // The own store first, the inactive one tagged.
    ASSERT_EQ(caseStores->choiceCount(), 2);
    EXPECT_EQ(caseStores->choiceLabel(0), "Oslo City");
    EXPECT_EQ(caseStores->choiceLabel(1), "Bergen Workshop");
    EXPECT_FALSE(caseStores->isSelectAllTicked());
    test::screenshot(frame(), "service_orders_filter_dialog_stores");
    enterOn(caseStores->selectAllBox());
    EXPECT_TRUE(page->listCubit()->filter().caseStoreUids.isEmpty());
    EXPECT_EQ(caseStores->header()->titleLabel()->text(), "Store or workshop: All stores");
    EXPECT_TRUE(caseStores->isSelectAllTicked());
    // Ticking gives the section a new title and new ticks; it must not fold up while it is being
    // used.
    EXPECT_TRUE(caseStores->isExpanded());
    enterOn(caseStores->selectAllBox());
    EXPECT_EQ(page->listCubit()->filter().caseStoreUids, QList<QString>{"store-1"});
    EXPECT_EQ(caseStores->header()->titleLabel()->text(), "Store or workshop: Oslo City");
}

// The number is still only in its field when the button is pressed. It has to reach the filter,
// trimmed from " EO-5 " to "EO-5", before the name is asked for, or the saved list would lack it.
TEST_F(ServiceOrdersFilterDialogTest, SaveAsListTakesTheTextsFirstAndAsksForAName)
{
    scriptOptions();
    showPage();
    ASSERT_NO_FATAL_FAILURE(openWithCtrlF());
    replaceText(dialog()->externalSalesOrderNumberField(), " EO-5 ");
    focus(dialog()->saveListButton());
    test::tap(Qt::Key_Return);
    test::pumpEvents(30);
    EXPECT_EQ(page->listCubit()->filter().externalSalesOrderNumber, "EO-5");
    // Searched for under the page rather than the frame, and left open at the end: as a child of
    // the page it is deleted with it in TearDown.
    ASSERT_TRUE(test::pumpUntil([&] { return page->findChild<ServiceOrdersSavedListNameView*>() != nullptr; }));
}

} // namespace service_orders_filter_dialog_tests
