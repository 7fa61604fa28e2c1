/*
 * Checks the dialog for one logged HTTP call, first through the documents it shows and then as a
 * live widget. The document test turns entries into JSON directly and opens no window. The dialog
 * tests share a fixture that puts a page on a root window, starts the opening coroutine and then
 * looks up the view in the top layer. From there they drive key presses and clicks and read back
 * counters, clipboard and banner. The expected counts come from one hand-made entry, so a change
 * to that entry shifts them.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"
#include "app/devtools/http_log_item_open/json_tree_model.h"
#include "app/devtools/http_log_item_open/json_tree_view.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The URL repeats "page", and "Bike" stands once in the request body but twice in the response
// body. The search test needs that difference to tell the two counters apart.
HTTPLogEntry itemDialogEntry()
{
    HTTPLogEntry e;
    e.id = QStringLiteral("item-1");
    e.timestamp = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
    e.method = Method::POST;
    e.url = QUrl(QStringLiteral("https://core.test/v2/tenants/t1/orders/search?page=1&page=2&sort=name"));
    e.requestHeaders = api::HttpHeaders{{QStringLiteral("Accept"), QStringLiteral("application/json")}};
    e.requestCapture = HTTPLogBody::capture(QStringLiteral(R"({"query":"Bike","note":"abc"})"), false, true);
    e.status = 200;
    e.durationMs = 240;
    e.responseHeaders = api::HttpHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    e.responseCapture = HTTPLogBody::capture(
        QStringLiteral(R"({"items":[{"name":"Bike","qty":1},{"name":"Bike bell","qty":2}],"totalCount":2})"), false,
        true);
    return e;
}

TEST(HttpLogItemDocuments, RequestAndResponseKeys)
{
    HTTPLogEntry e = itemDialogEntry();
    const HttpLogValue request = buildStructuredRequest(e);
    QStringList keys;
    for (auto it = request.begin(); it != request.end(); ++it)
        keys << QString::fromStdString(it.key());
    // The order is part of the check, because the keys are compared as a list in the order the
    // document yields them.
    EXPECT_EQ(keys, (QStringList{"url", "method", "queryParams", "headers", "body"}));
    // Of a repeated key the last value wins: page=1&page=2 becomes "page":"2".
    EXPECT_EQ(request["queryParams"], HttpLogValue::parse(R"({"page":"2","sort":"name"})")) << "one value per key";

    // Without a query, headers and a captured body, their keys are left out altogether rather than
    // written as null or empty objects.
    HTTPLogEntry bare = e;
    bare.url = QUrl(QStringLiteral("https://core.test/v2/health"));
    bare.requestHeaders = {};
    bare.requestCapture.reset();
    EXPECT_EQ(buildStructuredRequest(bare),
              HttpLogValue::parse(R"({"url":"https://core.test/v2/health","method":"POST"})"));

    HTTPLogEntry failed = e;
    failed.status.reset();
    failed.error = QStringLiteral("NoInternetConnectionException: offline");
    EXPECT_EQ(buildStructuredResponse(failed),
              HttpLogValue::parse(R"({"error":"NoInternetConnectionException: offline","durationMs":240})"));
    // An entry with neither status, error, duration, headers nor body gives an empty object, not
    // null.
    HTTPLogEntry nothing;
    EXPECT_EQ(buildStructuredResponse(nothing), HttpLogValue::object());
    EXPECT_EQ(httpLogCurlCopiedText({}), QStringLiteral("cURL copied"));
    EXPECT_EQ(httpLogCurlCopiedText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("cURL copied — a; b"));
}

class HttpLogItemDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new QWidget;
        root.show(page);
        cubit = DevtoolsCubit::create(log, rules);
        cubit->onInit();
        // The coroutine is started without waiting for its result, so events are pumped before the
        // view is looked up.
        spawn(HTTPLogItemOpenDialog::open(page, cubit, itemDialogEntry()));
        test::pumpEvents(20);
        // Stays null when no layer opened, which is why each dialog test asserts it before use.
        view = root.topLayer() ? root.topLayer()->findChild<HTTPLogItemOpenView*>() : nullptr;
    }
    void TearDown() override { cubit->close(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    QWidget* page = nullptr;
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    std::shared_ptr<DevtoolsCubit> cubit;
    HTTPLogItemOpenView* view = nullptr;
};

TEST_F(HttpLogItemDialogTest, OneSearchServesBothTreesAndSteps)
{
    ASSERT_TRUE(view);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(view->searchBar()->searchField()->lineEdit()));
    // The keys go to whichever widget has the focus, so this relies on the search field being
    // focused on opening, as checked above. Lower-case "bike" also finds "Bike".
    test::typeText(QStringLiteral("bike"));
    test::pumpEvents(20);
    EXPECT_EQ(view->requestToolbar()->counter()->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(view->responseToolbar()->counter()->text(), QStringLiteral("1 / 2"));
    QTest::mouseClick(view->responseToolbar()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(view->responseToolbar()->counter()->text(), QStringLiteral("2 / 2"));
    test::screenshot(&root.window(), QStringLiteral("devtools_item_dialog_search"));
    // Stepping on from the last match wraps round to the first.
    QTest::mouseClick(view->responseToolbar()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(view->responseToolbar()->counter()->text(), QStringLiteral("1 / 2"));

    // Aimed at the request, the response shows no counter.
    QTest::mouseClick(view->searchBar()->targetChoice()->segments().at(1), Qt::LeftButton);
    EXPECT_FALSE(view->responseToolbar()->counter()->isVisibleTo(view));
    EXPECT_TRUE(view->requestToolbar()->counter()->isVisibleTo(view));
    // The click on the target may have taken the focus, and typing needs it back in the field.
    // Whether "zzz" is added to "bike" or replaces it, the request has no match.
    view->searchBar()->searchField()->lineEdit()->setFocus();
    test::typeText(QStringLiteral("zzz"));
    EXPECT_EQ(view->requestToolbar()->counter()->text(), QStringLiteral("0 / 0"));
}

TEST_F(HttpLogItemDialogTest, CopiesRowsDocumentsAndCurl)
{
    ASSERT_TRUE(view);
    JsonTreeView* tree = view->requestTree();
    const int row = tree->treeModel()->rowOfPath(QStringLiteral("$.body.note"));
    ASSERT_GE(row, 0);
    tree->setFocus();
    tree->setCurrentIndex(tree->treeModel()->index(row));
    test::tap(Qt::Key_C, Qt::ControlModifier);
    // A copied string value keeps its JSON quotes.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\"abc\""));
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Copied to clipboard"));

    // With false the document is copied indented by one space, with true on a single line.
    HTTPLogItemOpenView::copyDocument(view->responseDocument(), false);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("{\n \"status\": 200,")));
    HTTPLogItemOpenView::copyDocument(view->responseDocument(), true);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("{\"status\":200,")));

    QTest::mouseClick(view->copyCurlButton(), Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("curl")));
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("cURL copied"));

    // A click on an expandable row folds it.
    const int items = view->responseTree()->treeModel()->rowOfPath(QStringLiteral("$.body.items"));
    const int before = view->responseTree()->treeModel()->rowCount();
    view->responseTree()->toggleRow(items);
    // Folding the list hides its 2 elements and their 2 fields each, 2 + 4 = 6 rows. The row of
    // the list itself stays.
    EXPECT_EQ(view->responseTree()->treeModel()->rowCount(), before - 6);
}

} // namespace
