/*
 * Drives the actions behind the service order search against a recorded client: looking up a typed
 * number, naming the exported file and downloading it. The fixture shows a window whose line edit
 * is handed to the actions, and the banner, loading overlay and dialogs are then read back from
 * that window. Answers are scripted before an action runs; afterwards the tests compare the
 * requests sent, the callbacks reached and what the user sees. The save dialog and the banner are
 * global, so they are set up before a test and released after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/files/download_file.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/exclude_focus/exclude_focus.h"
#include "service/service_orders/ui_functions/service_orders_search_actions.h"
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
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_orders_search_actions_tests {

// The trailing slash matters: lookedUp() matches on this prefix and takes what follows the last
// slash as the number.
const QString kNumbers = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/numbers/");
const QString kExport = QStringLiteral("/tenants/tenant-1/serviceorders/search/export");

// Body of a refused answer. The status is scripted separately, so code and status have to be kept
// in step by hand; the message is what an error banner is expected to show.
QByteArray actionsRefusal(const char* code, const char* message)
{
    return QByteArray::fromStdString(api::Json{{"code", code}, {"message", message}}.dump());
}

// Replaces the save dialog and answers without user input. Suggested names pile up over a whole
// test, while the bytes are those of the latest call. An empty answer plays a user who cancels.
class ActionsSaveDialog : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>,
                                                 QByteArray bytes) override
    {
        names.append(suggestedName);
        lastBytes = bytes;
        co_return answer;
    }
    QStringList names;
    QByteArray lastBytes;
    std::optional<QString> answer;
};

// Turns the end of a task into a flag that pumpUntil can poll, for a task that has to be watched
// while it is still running. It writes to its own member after the await, so it must outlive the
// task.
struct ActionsDone {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        co_await std::move(task);
        done = true;
    }
};

class ServiceOrdersSearchActionsTest : public ::testing::Test {
protected:
    // The window is shown before the banner is initialised on it, and a banner left from earlier
    // is cleared so that bannerType() starts out empty.
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        column->addWidget(new ExcludeFocusWidget(pageField));
        column->addStretch(1);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        GlobalBanner::clearBanner();
        user.tenantUid = "tenant-1";
        user.storeUid = "store-1";
        // The callbacks just record, so a test can tell a number that opened a case from a text
        // that was passed on to the search.
        jump.submitQuery = [this](const QString& text) { submitted.append(text); };
        // The captures of a coroutine lambda live in the closure and not in the coroutine frame,
        // so the closure has to stay alive while the task runs. The true it returns goes with the
        // refresh expected after each opened case.
        jump.openCase = [this](ServiceOrder serviceOrder) -> QCoro::Task<bool> {
            opened.append(serviceOrder.serviceNumber);
            co_return true;
        };
        jump.refreshCurrentPage = [this] { ++refreshes; };
        setSaveFileDialog(&saver);
    }
    // The saver is unregistered first because the global pointer would otherwise outlive the
    // fixture. Dialogs are closed and events pumped while the window still exists, so that work
    // left over from closing does not run against a destroyed window.
    void TearDown() override
    {
        setSaveFileDialog(nullptr);
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    std::optional<BannerType> bannerType() const
    {
        return GlobalBanner::current() ? std::optional<BannerType>(GlobalBanner::current()->type()) : std::nullopt;
    }
    // The last segment is cut from the encoded URL, because an escaped slash must not count as a
    // separator. For "a/b?c" the encoded form gives "a%2Fb%3Fc", whereas the decoded path would be
    // cut to "b?c".
    QStringList lookedUp() const
    {
        QStringList out;
        for (const auto& s : client->sent)
            if (s.url.path().startsWith(kNumbers))
                out << QString::fromUtf8(s.url.toEncoded(QUrl::RemoveQuery)).section(QLatin1Char('/'), -1);
        return out;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ServiceOrderNumberJump jump;
    QStringList submitted;
    QStringList opened;
    int refreshes = 0;
    ActionsSaveDialog saver;
    TallyraUser user;
    QWidget window;
    QLineEdit* pageField = nullptr;
};

// Surrounding spaces are trimmed for the lookup, but a text that is blank or has whitespace inside
// goes to the search without one. 404 and 403 fall back to the search silently, 409 falls back
// with an info banner, and 500 shows an error and does not search. The fallback passes on the text
// as typed.
TEST_F(ServiceOrdersSearchActionsTest, ANumberOpensItsCaseAndOtherTextsAreSearchedAsTyped)
{
    const QByteArray found = fixtureAnswer("service", "service_order.json");
    struct Case {
        const char* name;
        QString typed;
        // The lookup's answer; 0 for none asked.
        int status;
        QByteArray body;
        // Numbers as they stand in the encoded URL, not as typed.
        QStringList lookedUp;
        QStringList opened;
        QStringList submitted;
        std::optional<BannerType> banner;
    } const cases[] = {
        {"a number with spaces around", " 1234 ", 200, found, {"1234"}, {"S-1001"}, {}, std::nullopt},
        {"a space inside", "12 34", 0, {}, {}, {}, {"12 34"}, std::nullopt},
        {"empty", "", 0, {}, {}, {}, {""}, std::nullopt},
        {"spaces only", "   ", 0, {}, {}, {}, {"   "}, std::nullopt},
        {"a tab inside", "12\t34", 0, {}, {}, {}, {"12\t34"}, std::nullopt},
        {"not found",
         "9999",
         404,
         actionsRefusal("ErrEntityNotFound", "No case"),
         {"9999"},
         {},
         {"9999"},
         std::nullopt},
        {"not the user's", "S-7", 403, actionsRefusal("ErrForbidden", "No"), {"S-7"}, {}, {"S-7"}, std::nullopt},
        {"two cases share it",
         "S-4900",
         409,
         actionsRefusal("ErrConflict", "Two cases have S-4900"),
         {"S-4900"},
         {},
         {"S-4900"},
         BannerType::info},
        {"another refusal", "S-8", 500, actionsRefusal("ErrInternal", "Away"), {"S-8"}, {}, {}, BannerType::error},
        {"a path in the text",
         "a/b?c",
         404,
         actionsRefusal("ErrEntityNotFound", "No case"),
         {"a%2Fb%3Fc"},
         {},
         {"a/b?c"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client per case keeps requests and scripted answers of one row out of the next.
        client = std::make_shared<RecordingClient>();
        submitted.clear();
        opened.clear();
        refreshes = 0;
        GlobalBanner::clearBanner();
        if (c.status) {
            // path() decodes the expected segment, so "a%2Fb%3Fc" is scripted under a path ending
            // in "a/b?c".
            client->script("GET", QUrl(kNumbers + c.lookedUp.value(0)).path(), c.status, c.body);
            client->answer = RecordingClient::respond(c.status, c.body);
        }
        runTask(onSearchServiceOrderExactMatch(pageField, ServiceRepository(coreApiOver(client)), user, c.typed, jump));
        EXPECT_EQ(lookedUp(), c.lookedUp);
        EXPECT_EQ(opened, c.opened);
        // One refresh for each opened case, and none when the text went to the search or the
        // lookup failed.
        EXPECT_EQ(refreshes, c.opened.size());
        EXPECT_EQ(submitted, c.submitted);
        EXPECT_EQ(bannerType(), c.banner);
        // The overlay must be gone on every outcome, refusals included; one left behind would keep
        // the page covered.
        EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
    }
}

// Folders are dropped at both kinds of slash, then control, direction and reserved characters,
// then dots and spaces at the edges. A name with nothing left becomes "Service orders.xlsx". The
// ending is matched without regard to case and added when absent: "/etc/passwd" gives "passwd" and
// then "passwd.xlsx", while "report.pdf" keeps its own ending and becomes "report.pdf.xlsx".
TEST(ServiceOrdersExportFileNameTest, TheBackendsNameIsMadeSafeToSave)
{
    const struct {
        std::optional<QString> given;
        QString expected;
    } cases[] = {
        {std::nullopt, "Service orders.xlsx"},
        {"", "Service orders.xlsx"},
        {"Serviceordrer 2026-12-28.xlsx", "Serviceordrer 2026-12-28.xlsx"},
        {"../../x.xlsx", "x.xlsx"},
        {"..\\..\\Windows\\x.xlsx", "x.xlsx"},
        {"/etc/passwd", "passwd.xlsx"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b\u0007c\u001f\n.xlsx"), "abc.xlsx"},
        {"\u202Eslx.exe", "slx.exe.xlsx"},
        {"re<po>rt:|?*\".xlsx", "report.xlsx"},
        {"..", "Service orders.xlsx"},
        {"....xlsx", "Service orders.xlsx"},
        {" .hidden.xlsx ", "hidden.xlsx"},
        {"report.XLSX", "report.xlsx"},
        {"report..xlsx", "report.xlsx"},
        {"report.pdf", "report.pdf.xlsx"},
        {"\u0001\u0002", "Service orders.xlsx"},
    };
    for (const auto& c : cases) {
        // Gives a missing name its own label, so that its failure can be told from that of the
        // empty string.
        SCOPED_TRACE(c.given.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(serviceOrdersExportFileName(c.given), c.expected);
    }
}

// The four answers run through one fixture, so saver.names and client->sent keep growing from step
// to step, and the order of the steps is part of the expected counts.
TEST_F(ServiceOrdersSearchActionsTest, TheDownloadSavesTheFileOrOpensTheTooLargeDialogOrSaysNothingWhenCancelled)
{
    ServiceOrdersCurrentSearch current;
    current.search.open = true;
    current.sortBy = ServiceOrderSortByENUM::readyAtEstimate;
    current.sortDirection = SortDirectionENUM::asc;
    const QString xlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    auto file = [&](const QByteArray& disposition) {
        // The space after \x04 also ends the hex escape; a hex digit in its place would be read as
        // part of the number.
        api::HttpResponse r = RecordingClient::respond(200, "PK\x03\x04 sheet", xlsx);
        if (!disposition.isEmpty())
            r.headers.set(QStringLiteral("content-disposition"), QString::fromUtf8(disposition));
        return r;
    };

    // Saved under the backend's name made safe; the request carries the sort.
    client->script("POST", kExport, file(R"(attachment; filename="../Serviceordrer.xlsx")"));
    saver.answer = QStringLiteral("/tmp/Serviceordrer.xlsx");
    runTask(onDownloadServiceOrdersExcel(pageField, ServiceRepository(coreApiOver(client)), "tenant-1", current));
    // Stops the test here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].url.query(), QStringLiteral("sortBy=readyAtEstimate&sortDirection=ASC"));
    EXPECT_EQ(saver.names, QStringList{"Serviceordrer.xlsx"});
    EXPECT_EQ(saver.lastBytes, QByteArray("PK\x03\x04 sheet"));
    EXPECT_EQ(bannerText(), QStringLiteral("Serviceordrer.xlsx was downloaded"));
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());

    // Cancelled: no banner; no name from the backend: the app's own.
    GlobalBanner::clearBanner();
    client->script("POST", kExport, file({}));
    // No path means the user cancelled. The dialog is still asked, so a second name is recorded.
    saver.answer.reset();
    runTask(onDownloadServiceOrdersExcel(pageField, ServiceRepository(coreApiOver(client)), "tenant-1", current));
    EXPECT_EQ(saver.names.last(), QStringLiteral("Service orders.xlsx"));
    EXPECT_EQ(GlobalBanner::current(), nullptr);

    // Too many cases: the dialog, no banner; its one button closes it.
    client->script("POST", kExport, 422, actionsRefusal("ErrServiceOrderExportTooLarge", "Too many"));
    // Declared before the task so that it is destroyed after it. The task is started and left
    // running, which lets the test inspect the open dialog before pressing Return.
    ActionsDone done;
    auto started = test::start(
        done.run(onDownloadServiceOrdersExcel(pageField, ServiceRepository(coreApiOver(client)), "tenant-1", current)));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<GlobalDialog*>() != nullptr; }));
    // Gives a late banner or overlay time to appear before the checks that there is none.
    pumpEvents(60);
    EXPECT_EQ(GlobalBanner::current(), nullptr);
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
    QStringList texts;
    for (auto* label : window.findChild<GlobalDialog*>()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Too many service orders for one file")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "One file can hold up to 100,000 service orders. Use the filters to find fewer, and download again.")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(window.findChild<GlobalDialog*>()->findChildren<GlobalButton*>().size(), 1) << "no cancel button";
    screenshot(&window, "service_orders_export_too_large");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return done.done; }));
    // Still the two names from the earlier steps: a refused export never reaches the save dialog.
    EXPECT_EQ(saver.names.size(), 2);

    // Another failure: its text in a banner.
    client->script("POST", kExport, 500, actionsRefusal("ErrInternal", "The export is away"));
    runTask(onDownloadServiceOrdersExcel(pageField, ServiceRepository(coreApiOver(client)), "tenant-1", current));
    EXPECT_EQ(bannerText(), QStringLiteral("The export is away"));
}

} // namespace service_orders_search_actions_tests
