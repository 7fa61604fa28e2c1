/*
 * Runs the whole service orders page with key presses, mouse clicks and a virtual clock, and
 * checks its widgets, its search requests and the focus. Answers are queued before showPage(),
 * which builds the page and starts its reads; the table appears once the options are in. A changed
 * filter or sort is read after a delay, so tests move the clock before they wait for the read.
 * Searches without a scripted answer get one general answer, at first an empty page. Opening a
 * case goes to a hook that records the uid and returns a task the test completes itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/state/completer.h"
#include "core/time/clock.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/scrolling.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_page_tests {

const QString kPageBase = QStringLiteral("/tenants/tenant-1/serviceorders/");
const QString kPageSearch = kPageBase + "search";
const QString kPageStores = kPageBase + "stores";

QByteArray pageOptions(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "options.json").at(key).dump());
}

// Three cases of the case fixture as the workshop's table shows them: numbers, titles, customers,
// the bike type and the options' statuses, Oslo City's own and one worked in Bergen.
QByteArray pageRows(int count, qint64 total)
{
    struct Row {
        const char* number;
        const char* title;
        const char* customer;
        const char* status;
        const char* statusName;
        const char* priority;
        const char* workshop;
        const char* estimate;
    };
    // The fixture's clock starts at 10:00 on 5 January 2026. S-4101 is due five hours later,
    // S-4102 was due on 2 January and is late, and S-4103 has no estimate, so one page covers all
    // three situations.
    const Row rows[] = {
        {"S-4101", "Gears skip under load", "Ingrid Haugen", "st-bench", "On the bench", "HIGH", "store-1",
         "2026-01-05T15:00:00.000Z"},
        {"S-4102", "Front wheel buckled after a fall on the ice", "Jonas Berg", "st-new", "New", "NONE", "store-2",
         "2026-01-02T12:00:00.000Z"},
        {"S-4103", "Annual service", "Maja Lind", "st-bench", "On the bench", "LOW", "store-1", nullptr},
    };
    // count sets how many rows are sent and total what the paging claims, so a page can hold 5
    // rows of 40. The page size in the answer is 10, whatever was asked for.
    api::Json page;
    // Set before the loop so that a count of 0 still sends an empty array instead of a page with
    // no items entry.
    page["items"] = api::Json::array();
    for (int i = 0; i < count; ++i) {
        // Rows repeat after three: a count of 5 gives S-4101, S-4102, S-4103, S-4101, S-4102, so
        // the uids are then not unique.
        const Row& r = rows[i % 3];
        api::Json c = test::loadWireFixture("service_models", "case.json");
        c["serviceOrderUid"] = std::string("so-") + r.number;
        c["serviceNumber"] = r.number;
        c["title"] = r.title;
        c["customerName"] = r.customer;
        c["storeUid"] = "store-1";
        c["workshopStoreUid"] = r.workshop;
        c["locationStoreUid"] = r.workshop;
        c["serviceTypeUid"] = "type-bike";
        c["serviceTypeName"] = "Bike service";
        c["serviceStatusUid"] = r.status;
        c["serviceStatusName"] = r.statusName;
        c["serviceState"] = "IN_PROGRESS";
        c["priority"] = r.priority;
        c["createdAt"] = "2025-12-29T09:30:00.000Z";
        if (r.estimate)
            c["readyAtEstimate"] = r.estimate;
        else
            c.erase("readyAtEstimate");
        page["items"].push_back(c);
    }
    page["paging"] = {{"pageNumber", 1}, {"pageSize", 10}, {"totalCount", total}};
    return QByteArray::fromStdString(page.dump());
}

class ServiceOrdersPageTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        // The openers are one shared instance, and this hook captures the fixture, so it is set
        // for each test and cleared in TearDown before the fixture goes away.
        ServiceOrderCaseOpeners::instance().openCaseDialog = [this](QWidget*, bool, QString uid) {
            opened.append(uid);
            return closedWith(caseClosed);
        };
        // A test that scripts no search gets a list without rows from this answer.
        client->answer = RecordingClient::respond(200, pageRows(0, 0));
    }
    void TearDown() override
    {
        // The page goes first, while the client, the clock and the base fixture's setup still
        // exist. Deleting null does nothing, so a test that never showed a page can end here too.
        delete page;
        ServiceOrderCaseOpeners::instance().openCaseDialog = nullptr;
        GlobalBanner::reset();
        KeyRouterTest::TearDown();
    }
    // The completer is a parameter because a coroutine copies its parameters into its own frame,
    // where they live until it ends. Captures of a lambda coroutine would depend on the lambda
    // object staying alive. The copy finishes when the fixture's caseClosed is completed.
    static QCoro::Task<std::optional<ServiceOrderCaseClosed>> closedWith(Completer<ServiceOrderCaseClosed> closed)
    {
        co_return co_await closed;
    }

    // A refusal affects the stores alone; the other options still succeed. The two forms answers
    // share a path and are used in the order queued, the general ones first.
    void scriptOptions(bool forbidden = false, const QByteArray& storeSettings = pageOptions("storeSettings"))
    {
        client->script("GET", kPageStores, forbidden ? 403 : 200, pageOptions(forbidden ? "forbidden" : "stores"));
        client->script("GET", kPageBase + "statuses", 200, pageOptions("statuses"));
        client->script("GET", kPageBase + "types", 200, pageOptions("types"));
        client->script("GET", kPageBase + "jobtypes", 200, pageOptions("jobTypes"));
        client->script("GET", kPageBase + "settings", 200, pageOptions("settings"));
        client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"), 200,
                       storeSettings);
        client->script("GET", kPageBase + "formfields", 200, pageOptions("formFields"));
        client->script("GET", kPageBase + "forms", 200, pageOptions("generalForms"));
        client->script("GET", kPageBase + "forms", 200, pageOptions("storeForms"));
        client->script("GET", kPageBase + "externalworkshops", 200, pageOptions("externalWorkshops"));
        // The notice is read again after each read of page 1.
        for (int i = 0; i < 8; ++i) {
            // Each round repeats the same texts, so a refreshed notice doesn't change during a
            // test.
            client->script("GET", kPageBase + "settings", 200, pageOptions("settings"));
            client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"), 200,
                           storeSettings);
        }
    }

    // The first reads start here, so their answers have to be queued before. The fixture keeps the
    // plain pointer and deletes the page in TearDown.
    void showPage()
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        page = new ServiceOrdersPage(
            {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)}, user);
        // The size is fixed because the number of rows the page asks for depends on the height
        // left for the table.
        page->resize(1280, 660);
        GlobalBanner::init(page);
        test::showActive(page);
        test::pumpEvents(20);
    }
    // Delays measured on the virtual clock end only when it is moved. The pumping afterwards lets
    // the work they start be handled.
    void advance(int ms)
    {
        clock->advance(ms);
        test::pumpEvents(20);
    }
    bool optionsLoaded() const
    {
        return !page->optionsCubit()->state().isLoading()
            && !page->optionsCubit()->state().hasExternalWorkshops.isInProgress();
    }
    // An error ends the wait too, so tests of a failing search can use it. A list that is already
    // complete passes at once, so after a filter change the clock has to be moved first to get the
    // new read started. The layout's focus delay is then let pass, so that focus and layout are
    // settled for the checks.
    void waitForRead()
    {
        ASSERT_TRUE(test::pumpUntil([&] {
            return page->listCubit()->state().itemList.isComplete() || page->listCubit()->state().itemList.isError();
        }));
        advance(ListSearchPageLayoutFrame::kFocusDelayMs);
        test::settleLayouts();
    }
    // Searches come in sending order and are matched by exact path, so the counts request, whose
    // path is longer, isn't among them.
    QList<QUrlQuery> searches() const
    {
        QList<QUrlQuery> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kPageSearch)
                out.append(QUrlQuery(s.url));
        return out;
    }
    // A label counts as visible in Qt only if its parents are visible too. Tests also use the null
    // result, to show that a text is absent.
    QLabel* labelWithText(QWidget* in, const QString& text) const
    {
        for (QLabel* l : in->findChildren<QLabel*>())
            if (l->text().contains(text) && l->isVisible())
                return l;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the clock outlives the client and the others
    // below.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ServiceOrdersPage* page = nullptr;
    QList<QString> opened;
    Completer<ServiceOrderCaseClosed> caseClosed;
};

TEST_F(ServiceOrdersPageTest, WhileTheOptionsLoadOnlyTheWorkingIndicatorShows)
{
    client->holdNext("GET", kPageStores);
    scriptOptions();
    showPage();
    // While the stores are held the page has a state view and no table at all, so table() is null
    // until the release.
    ASSERT_NE(page->view()->stateView(), nullptr);
    EXPECT_NE(page->view()->stateView()->findChild<QWidget*>("serviceOrdersLoading"), nullptr);
    EXPECT_EQ(page->view()->table(), nullptr);
    test::screenshot(page, "service_orders_loading");
    client->releaseOldest("GET", kPageStores);
    ASSERT_TRUE(test::pumpUntil([&] { return page->view()->table() != nullptr; }));
}

TEST_F(ServiceOrdersPageTest, ARefusalShowsOnlyNoAccessWithTheBackendTextAsPlainText)
{
    scriptOptions(true);
    showPage();
    ASSERT_TRUE(test::pumpUntil([&] { return optionsLoaded(); }));
    test::pumpEvents(20);
    EXPECT_EQ(page->view()->table(), nullptr);
    QWidget* noAccess = page->findChild<QWidget*>("serviceOrdersNoAccess");
    ASSERT_NE(noAccess, nullptr);
    EXPECT_NE(labelWithText(noAccess, "No access"), nullptr);
    QLabel* text = labelWithText(noAccess, "You may not see the service orders of this store");
    ASSERT_NE(text, nullptr);
    // Qt's automatic format would render a message that looks like markup as rich text; plain text
    // shows it literally.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->view()->staffNotice(), nullptr);
    test::screenshot(page, "service_orders_no_access");
}

TEST_F(ServiceOrdersPageTest, RowsShowUnderTheNoticeAndHeadersSortAndEnterOpensTheCaseWhoseChangeRefreshes)
{
    scriptOptions();
    client->script("POST", kPageSearch, 200, pageRows(3, 3));
    showPage();
    ASSERT_TRUE(test::pumpUntil([&] { return optionsLoaded(); }));
    waitForRead();
    // The same table object serves to the end of the test, across three more reads, while its rows
    // are asked for again.
    ListSearchPageLayoutFrame* table = page->view()->table();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(page->view()->staffNotice(), nullptr);
    EXPECT_NE(page->view()->staffNotice()->findChild<QWidget*>("serviceStaffNoticeText"), nullptr);
    ASSERT_EQ(table->rows().size(), 3);
    // The page size comes from the table's room and the 60-pixel rows.
    ASSERT_EQ(searches().size(), 1);
    // The search went out earlier, so the size recomputed from the present height matches only if
    // the layout had settled before the page asked.
    const int rowsArea = table->resultsArea()->height();
    EXPECT_EQ(searches()[0].queryItemValue("pageSize").toInt(),
              ListSearchPageLayoutFrame::pageSizeFor(serviceOrdersRowHeight(), rowsArea));
    EXPECT_EQ(serviceOrdersRowHeight(), 60.0);
    // The search field has the focus once the options are there.
    EXPECT_EQ(QApplication::focusWidget(), page->view()->searchField()->editor());
    test::screenshot(page, "service_orders_rows");

    // A click on "Estimated" sorts by it ascending; a second turns it.
    auto* estimated = page->findChild<QWidget*>("serviceOrdersSort_readyAtEstimate");
    ASSERT_NE(estimated, nullptr);
    // Looks for the visible widget on each call, so the test doesn't rely on the same one staying
    // in place after a sort.
    const auto sortWidget = [&] {
        for (auto* w : estimated->findChildren<GlobalHeaderSortWidget*>())
            if (w->isVisible())
                return w;
        return static_cast<GlobalHeaderSortWidget*>(nullptr);
    };
    ASSERT_NE(sortWidget(), nullptr);
    client->script("POST", kPageSearch, 200, pageRows(3, 3));
    QTest::mouseClick(sortWidget(), Qt::LeftButton);
    test::pumpEvents(10);
    // The filter changes at once, so it is checked here; the request is looked for after the clock
    // has moved by 250 ms.
    EXPECT_EQ(page->listCubit()->filter().sortBy, ServiceOrderSortByENUM::readyAtEstimate);
    advance(250);
    waitForRead();
    ASSERT_EQ(searches().size(), 2);
    EXPECT_EQ(searches()[1].queryItemValue("sortBy"), "readyAtEstimate");
    EXPECT_EQ(searches()[1].queryItemValue("sortDirection"), "ASC");
    ASSERT_NE(sortWidget(), nullptr);
    client->script("POST", kPageSearch, 200, pageRows(3, 3));
    QTest::mouseClick(sortWidget(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(page->listCubit()->filter().sortDirection, SortDirectionENUM::desc);
    advance(250);
    waitForRead();

    // Enter on the second row opens its case; a change reads the page again.
    ASSERT_EQ(table->rows().size(), 3);
    // Rows count from 0, so this is S-4102 with the uid so-S-4102. The key goes to the widget that
    // has the focus afterwards, which needn't be the row itself.
    table->rows()[1]->setFocus();
    test::pumpEvents(20);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    test::screenshot(page, "service_orders_row_focused");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    test::pumpEvents(20);
    ASSERT_EQ(opened, QList<QString>{"so-S-4102"});
    // The case is still open, because its task hasn't been completed, so this count is from before
    // the refresh. The first flag in the result below reports the change that leads to one more
    // search.
    const qsizetype before = searches().size();
    client->script("POST", kPageSearch, 200, pageRows(3, 3));
    caseClosed.complete({true, false});
    ASSERT_TRUE(test::pumpUntil([&] { return searches().size() == before + 1; }));
    waitForRead();
    EXPECT_EQ(searches().last().queryItemValue("pageNumber"), "1");
}

// At 1280 x 720 (the page under the app's 57-pixel bar) with both notices and the saved lists'
// switch, five rows and the pager fit.
TEST_F(ServiceOrdersPageTest, WithBothNoticesAndSavedListsFiveRowsAPageFitAt1280By720)
{
    // Only the store's text is added. The tenant's comes with the options as they are, which makes
    // the two notice boxes counted below.
    api::Json store = test::loadWireFixture("service_orders", "options.json").at("storeSettings");
    store["serviceBannerText"] = "Take a picture of the bike at intake";
    const QByteArray storeNotice = QByteArray::fromStdString(store.dump());
    scriptOptions(false, storeNotice);
    api::Json lists = {{"items", test::loadWireFixture("service_orders", "saved_lists.json").at("lists")},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 3}}}};
    for (int i = 0; i < 4; ++i) {
        client->script("GET", kPageBase + "savedlists", 200, QByteArray::fromStdString(lists.dump()));
        client->script("POST", kPageSearch + "/counts", 200, R"({"counts":[{"queryKey":"list-bench","count":23}]})");
    }
    // From here on, a search without a scripted answer returns five rows out of 40, so there is a
    // further page for the pager.
    client->answer = RecordingClient::respond(200, pageRows(5, 40));
    showPage();
    page->resize(1280, 720 - 57);
    ASSERT_TRUE(test::pumpUntil([&] { return optionsLoaded(); }));
    waitForRead();
    // The switch takes up height when it appears, so the table's room can shrink after the first
    // search. Moving the clock then lets a search with the new page size go out, which is why the
    // last search is the one checked.
    ASSERT_TRUE(
        test::pumpUntil([&] { return page->findChild<QWidget*>(QStringLiteral("serviceOrdersSavedListsSwitch")); }));
    advance(250);
    waitForRead();
    ListSearchPageLayoutFrame* table = page->view()->table();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(page->view()->staffNotice(), nullptr);
    EXPECT_EQ(page->view()->staffNotice()->findChildren<QWidget*>(QStringLiteral("serviceStaffNoticeBox")).size(), 2);
    test::screenshot(page, "service_orders_two_notices_1280x720");
    ASSERT_FALSE(searches().isEmpty());
    EXPECT_EQ(searches().last().queryItemValue("pageSize").toInt(), 5)
        << "the rows' room: " << table->resultsArea()->height();
    ASSERT_EQ(table->rows().size(), 5);
    const QWidget* area = table->resultsArea();
    // The lower edge of the last row in the coordinates of the results area. Five rows of 60
    // pixels need 300; an edge beyond the area's height would mean a row cut off.
    const int lastRowBottom = table->rows().last()->mapTo(area, QPoint(0, table->rows().last()->height())).y();
    EXPECT_LE(lastRowBottom, area->height()) << "the fifth row shows whole";
}

TEST_F(ServiceOrdersPageTest, AnEmptyListWithoutFiltersShowsTheLayoutsOwnEmptyViewAndFilteredEmptyOffersClearFilters)
{
    // No search is scripted in this test. They all get the empty page from SetUp, so only the
    // filter and the query differ between the steps.
    scriptOptions();
    showPage();
    ASSERT_TRUE(test::pumpUntil([&] { return optionsLoaded(); }));
    waitForRead();
    ListSearchPageLayoutFrame* table = page->view()->table();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->emptyView(), nullptr);
    EXPECT_EQ(labelWithText(table->emptyView(), "No service orders match"), nullptr);
    test::screenshot(page, "service_orders_empty");

    // A status chosen and a query typed: nothing matches, and the filters can be cleared.
    page->listCubit()->onServiceStatusToggled(true, QStringLiteral("st-bench"));
    advance(250);
    waitForRead();
    // No case has that number: it is searched as text.
    client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/numbers/haugen"), 404,
                   R"({"code":"ErrEntityNotFound","message":"No service order haugen"})");
    QTest::keyClicks(page->view()->searchField()->editor(), "haugen");
    // Return leads to a lookup by number first, and its 404 to the text search. The lookup has a
    // path of its own and doesn't add to the search count.
    QTest::keyClick(page->view()->searchField()->editor(), Qt::Key_Return);
    waitForRead();
    ASSERT_NE(table->emptyView(), nullptr);
    EXPECT_NE(labelWithText(table->emptyView(), "No service orders match"), nullptr);
    EXPECT_NE(labelWithText(table->emptyView(), "Nothing matches the filters you set."), nullptr);
    QPushButton* clear = nullptr;
    for (QPushButton* b : table->emptyView()->findChildren<QPushButton*>())
        if (b->text().contains("Clear filters"))
            clear = b;
    ASSERT_NE(clear, nullptr);
    test::screenshot(page, "service_orders_filtered_empty");

    QTest::mouseClick(clear, Qt::LeftButton);
    test::pumpEvents(20);
    EXPECT_EQ(QApplication::focusWidget(), page->view()->searchField()->editor());
    // Clearing empties the status filter but not the query, so the list still counts as narrowed
    // in the last check.
    EXPECT_TRUE(page->listCubit()->filter().serviceStatusUids.isEmpty());
    EXPECT_EQ(page->listCubit()->state().query, "haugen") << "the search text stays";
    EXPECT_EQ(page->view()->searchField()->text(), "haugen");
    advance(250);
    waitForRead();
    // The four are the first read, the chosen status, the typed text and the cleared filter. A
    // fifth would mean that one step was read twice.
    EXPECT_EQ(searches().size(), 4);
    // Only the query is left: nothing to clear, the text says so.
    EXPECT_NE(labelWithText(table->emptyView(), "No service orders match"), nullptr);
}

TEST_F(ServiceOrdersPageTest, AFailedReadShowsABannerAndTheToolbarSlotHoldsItsWidget)
{
    scriptOptions();
    // Only the search fails. The options load normally, so the page keeps its table and reports
    // the error in the banner.
    client->script("POST", kPageSearch, 500, R"({"code":"ErrInternal","message":"The search is down"})");
    showPage();
    auto* toolbar = new QLabel("toolbar");
    // The widget is handed over after the page is shown, so the slot has to take it in and show it
    // on a page already visible.
    page->setToolbarWidget(toolbar);
    ASSERT_TRUE(test::pumpUntil([&] { return optionsLoaded(); }));
    waitForRead();
    EXPECT_TRUE(page->listCubit()->state().itemList.isError());
    EXPECT_NE(GlobalBanner::current(), nullptr);
    EXPECT_TRUE(toolbar->isVisible());
    // Both positions are mapped into the page, because a widget's own coordinates are relative to
    // its parent and the two may have different parents.
    EXPECT_LT(toolbar->mapTo(page, QPoint()).y(), page->view()->table()->mapTo(page, QPoint()).y());
}

} // namespace service_orders_page_tests
