/*
 * Drives the pricelist page, its dialogs and the dropdown with key presses and mouse clicks, and
 * checks the widgets, the cubit state and the requests that come out. A fake HTTP client answers
 * from JSON fixtures and logs each request, so a test can prove that something was sent, or that
 * nothing was. The fixture class joins that client to real repositories, a window, a fixed time
 * zone and a virtual clock. Opening a dialog starts a coroutine that ends when the dialog closes,
 * so tests pump events until a condition holds before they look at the result.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <nlohmann/json.hpp>

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "backoffice/pricelists/create/pricelist_create_dialog.h"
#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/pricelists/open/pricelist_open_dialog.h"
#include "backoffice/pricelists/open/pricelist_open_sub_dialogs.h"
#include "backoffice/pricelists/open/pricelist_prices_list_widget.h"
#include "backoffice/pricelists/pricelist_dropdown.h"
#include "backoffice/pricelists/pricelists_page.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/dialog_heights.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "tallyra_api/core_api.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Answers every pricelist call from the fixtures, by path; records what was sent.
class PricelistViewsClient : public api::HttpClient {
public:
    // One logged request. The method is the verb, or "POST held" for a post that has reached the
    // gate and has no answer yet. The path is the URL path without host or query.
    struct Sent {
        QString method;
        QString path;
        QString body;
    };
    // In order of arrival. A test that counts requests over several rounds has to clear it between
    // them.
    QList<Sent> sent;
    // Sent with status 200 whatever it holds, so a refused batch is told by its body and not by
    // the HTTP status.
    QByteArray batchAnswer = fixtureAnswer("pricelists", "batch_done.json");
    // How many reads of the pricelist itself fail before they answer.
    int failedPricelistReads = 0;
    // The prices every search answers with.
    const char* pricesFixture = "prices.json";
    // While set, a POST whose path ends so waits for the gate.
    QString heldPostSuffix;
    // Completing it lets the held post go on. A completed gate no longer holds anything, so a test
    // that holds a second request assigns a new one first.
    Completer<bool> gate;

    // The method must match exactly, so "POST held" entries are not counted as "POST". The path is
    // matched by its end: "/prices" finds ".../prices" but not ".../prices/batch" or
    // ".../prices/search", and "/pricelists" does not find ".../pricelists/pl-summer".
    QList<Sent> sentTo(const QString& method, const QString& suffix) const
    {
        QList<Sent> out;
        for (const Sent& s : sent)
            if (s.method == method && s.path.endsWith(suffix))
                out << s;
        return out;
    }

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return answer("GET", url, {});
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody body,
                                        api::HttpRequestAbortContext) override
    {
        // The empty check comes first because each path ends with an empty suffix, and without it
        // all posts would wait. A held post is logged twice: here as "POST held" without its body,
        // and after the gate opens as "POST" with it. Tests use the first entry to know the write
        // is running and the second to know it was let through.
        if (!heldPostSuffix.isEmpty() && url.path().endsWith(heldPostSuffix)) {
            sent << Sent{QStringLiteral("POST held"), url.path(), {}};
            // The copy lives in this coroutine's frame and completes together with the gate it was
            // taken from. The request therefore keeps waiting on its own gate even if the test
            // assigns a new one to the member.
            Completer<bool> held = gate;
            co_await held;
        }
        co_return answer("POST", url, body);
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders, api::HttpBody body,
                                       api::HttpRequestAbortContext) override
    {
        co_return answer("PUT", url, body);
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return answer("DELETE", url, {});
    }

private:
    // Logs the request, then picks the answer by the first rule that fits. The narrow rules stand
    // before the wide ones: a POST to ".../prices" must be caught before the rule that answers any
    // ".../prices" with the whole price list. Whatever fits no rule, such as creating, reading,
    // renaming or deleting a pricelist, gets the single pricelist.
    api::HttpResponse answer(const QString& method, const QUrl& url, const api::HttpBody& body)
    {
        QString text;
        // The body is a variant that may hold a string, bytes or something else. A request without
        // text or bytes is logged with an empty body.
        if (const auto* t = std::get_if<QString>(&body))
            text = *t;
        if (const auto* b = std::get_if<QByteArray>(&body))
            text = QString::fromUtf8(*b);
        const QString path = url.path();
        sent << Sent{method, path, text};
        // Counts down once per failed read: with 1 the first read gets status 500 and the next one
        // the pricelist. The request is already logged at this point, so failed reads count in
        // sentTo() too.
        if (method == QLatin1String("GET") && path.endsWith(QLatin1String("/pricelists/pl-summer"))
            && failedPricelistReads > 0) {
            --failedPricelistReads;
            return RecordingClient::respond(500,
                                            R"({"code":"ErrInternal","message":"The pricelist could not be read"})");
        }
        if (path.endsWith(QLatin1String("/prices/batch")))
            return RecordingClient::respond(200, batchAnswer);
        // Adding one price is answered with one price, the first item of prices.json, whichever
        // list pricesFixture names.
        if (path.endsWith(QLatin1String("/prices")) && method == QLatin1String("POST"))
            return RecordingClient::respond(
                200, QByteArray::fromStdString(loadWireFixture("pricelists", "prices.json").at("items").at(0).dump()));
        if (path.endsWith(QLatin1String("/prices/search")) || path.endsWith(QLatin1String("/prices")))
            return RecordingClient::respond(200, fixtureAnswer("pricelists", pricesFixture));
        if (path.endsWith(QLatin1String("/pricelists")) && method == QLatin1String("GET"))
            return RecordingClient::respond(200, fixtureAnswer("pricelists", "pricelists.json"));
        return RecordingClient::respond(200, fixtureAnswer("pricelists", "pricelist.json"));
    }
};

// Members are destroyed in reverse order of declaration, so the opened dialog's coroutine goes
// first, then the window, and the client, clock and time zone outlive both. The views can thus
// still reach what they use while they are torn down.
class PricelistViews : public ::testing::Test {
protected:
    // The device info has to be stored before a view makes a request, because the tenant UID
    // becomes part of the request path. The window is shown active since the tests type with the
    // keyboard, and key presses need a focused widget.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-p");
        info.storeInfo.storeUid = QStringLiteral("store-p");
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Closes what a test left open and pumps events so that the waiting coroutines can finish
    // while the window and the client still exist. The banner is reset last, as closing may still
    // touch it, and the next test then starts without one.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    // Each call builds a new API object, but all of them share the one client, so requests from
    // different views land in the same log.
    PricelistRepositories repositories() const
    {
        auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client);
        return {PriceRepository(api), ProductRepository(api)};
    }
    // Returns the first match that is not hidden within the window, or null. Hidden widgets with
    // the same object name are passed over, and the null result lets pumpUntil() poll for a widget
    // that has yet to appear.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    static bool shownLabel(QWidget* in, const QString& text)
    {
        for (QLabel* l : in->findChildren<QLabel*>())
            if (l->isVisibleTo(in) && l->text() == text)
                return true;
        return false;
    }
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // The clock moves first and the events run after it, so work that falls due by the advance is
    // done before the test looks at the widgets.
    void settle()
    {
        clock->advance(400);
        pumpEvents(40);
    }
    void shoot(const QString& name)
    {
        settle();
        screenshot(&window, name);
    }
    // Collects the rows of the visible lists with this name, in the order the list gives its row
    // widgets. A holder without a row item is skipped, so the result can be shorter than the list.
    QList<GlobalListItem*> rows(const QString& listName, const QString& rowName) const
    {
        QList<GlobalListItem*> out;
        for (auto* list : window.findChildren<InfinitePaginationListFrame*>(listName))
            if (list->isVisibleTo(&window))
                for (QWidget* holder : list->rowWidgets()) {
                    // The holder may itself be the row, and findChild() looks at descendants
                    // alone, so the cast has to be tried first. A holder that is the row is taken
                    // without comparing its name.
                    auto* row = qobject_cast<GlobalListItem*>(holder);
                    if (!row)
                        row = holder->findChild<GlobalListItem*>(rowName);
                    if (row)
                        out << row;
                }
        return out;
    }
    QList<GlobalListItem*> priceRows() const
    {
        return rows(QStringLiteral("pricelistPriceList"), QStringLiteral("pricelistPriceRow"));
    }
    // The row must exist: at() does not accept an index past the end, so wait for the rows before
    // calling this. The field is looked up anew on each call, which avoids keeping a pointer to a
    // row the list may have rebuilt.
    GlobalListItemNumberFieldWidget* newPriceField(int row) const
    {
        return priceRows().at(row)->findChild<GlobalListItemNumberFieldWidget*>(
            QStringLiteral("pricelistPriceNewPrice"));
    }
    // Finds the label even while it is hidden, so a test can check that an old value is not shown.
    // Returns null if the cell or the label does not exist.
    QLabel* oldValue(int row, const char* cell) const
    {
        QWidget* c = priceRows().at(row)->findChild<QWidget*>(QLatin1String(cell));
        return c ? c->findChild<QLabel*>(QStringLiteral("pricelistOldValue")) : nullptr;
    }
    // The click is aimed at the checkbox area of the row's button, so it changes the selection.
    void clickRow(GlobalListItem* row)
    {
        QTest::mouseClick(row->rowButton(), Qt::LeftButton, {}, row->checkboxRect().center());
        pumpEvents(10);
    }
    // Types through key events instead of calling setText(), because Qt emits textEdited() for
    // user input but not for setText(). Backspace on the selected text empties the field first, so
    // an empty replacement leaves the cell empty.
    void replaceText(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        tap(Qt::Key_Backspace);
        typeText(text);
        pumpEvents(10);
    }

    // Opens the summer pricelist and waits for its rows.
    PricelistOpenDialog* openSummer(int rowCount = 4)
    {
        // The window and the repositories are passed as parameters and not captured: a coroutine
        // keeps its parameters in its frame, while captures belong to the lambda, which is gone
        // after this statement. Storing the started task replaces the previous one, so an earlier
        // dialog should be closed before this is called again.
        summerOpen.emplace([](QWidget* at, PricelistRepositories r) -> QCoro::Task<void> {
            auto opening = PricelistOpenDialog::open(at, std::move(r), QStringLiteral("pl-summer"));
            co_await std::move(opening);
        }(&window, repositories()));
        // ASSERT_TRUE cannot be used in a function that returns a value. After a timeout the code
        // goes on and may return null, which is why callers check the pointer. The row count has
        // to match the fixture in use: 4 for prices.json, 8 for prices_long.json.
        EXPECT_TRUE(pumpUntil([&] { return priceRows().size() == rowCount; }));
        settle();
        return find<PricelistOpenDialog>(QStringLiteral("pricelistOpenDialog"));
    }

    // In this POSIX notation the sign is reversed: "UTC-2" is two hours ahead of UTC. It is
    // declared before the clock and the widgets, so it is in force when they are made.
    ScopedProcessTimeZone zone{"UTC-2"};
    // 09:41 UTC is 11:41 local time on 15 June, so the local day began at 22:00 UTC on 14 June.
    // The test that adds a product relies on that value.
    ScopedVirtualClock clock{QDateTime(QDate(2025, 6, 15), QTime(9, 41), Qt::UTC)};
    TestDeviceContext device;
    std::shared_ptr<PricelistViewsClient> client = std::make_shared<PricelistViewsClient>();
    QWidget window;
    // The dialog openSummer() opened, until the test has closed it.
    std::optional<test::Started<>> summerOpen;
};

TEST_F(PricelistViews, ThePageListsThePricelistsAndCtrlNOpensTheCreateDialog)
{
    auto* page = new PricelistsPage(repositories(), &window);
    page->resize(window.size());
    page->show();
    ASSERT_TRUE(
        pumpUntil([&] { return rows(QStringLiteral("pricelistList"), QStringLiteral("pricelistRow")).size() == 2; }));
    settle();
    const auto listed = rows(QStringLiteral("pricelistList"), QStringLiteral("pricelistRow"));
    EXPECT_EQ(listed.at(0)->findChild<QLabel*>("pricelistName")->text(), "Base prices");
    // 02.01.2025 08:00 UTC is 10:00 two hours east.
    EXPECT_EQ(listed.at(0)->findChild<QLabel*>("pricelistCreatedAt")->text(), "02.01.2025 10:00");
    // The tenant in the path is the one SetUp() stored in the device info.
    EXPECT_EQ(client->sentTo("GET", "/pricelists").at(0).path, "/tenants/tenant-p/pricelists");
    shoot(QStringLiteral("pricelists_page"));

    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("pricelistCreateName") != nullptr; }));
    EXPECT_EQ(layerCount(), 1);
    // Closing it without creating opens nothing.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 0; }));
    EXPECT_TRUE(client->sentTo("POST", "/pricelists").isEmpty());
}

TEST_F(PricelistViews, TheCreateDialogNotesTheSameNameAndRefusesTheSameExternalId)
{
    // Two levels of optional keep two facts apart: the outer one is set once the dialog has
    // closed, the inner one holds a pricelist if one was created. It is shared because the
    // coroutine may finish in the tear-down, after this function's locals are gone.
    auto created = std::make_shared<std::optional<std::optional<Pricelist>>>();
    spawn([](QWidget* at, PriceRepository prices,
             std::shared_ptr<std::optional<std::optional<Pricelist>>> out) -> QCoro::Task<void> {
        auto opening = PricelistCreateDialog::open(at, prices);
        *out = co_await std::move(opening);
    }(&window, repositories().prices, created));
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("pricelistCreateName") != nullptr; }));
    auto* create = find<GlobalButton>("pricelistCreateConfirm");
    EXPECT_TRUE(!create->isEnabled());
    // The shortcut with an empty name shows the required message and sends nothing.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(find<GlobalTextFieldWidget>("pricelistCreateName")->shownError(),
              AppLocalizations::current().fieldIsRequired());

    // The listed name is "  Summer prices ", so the two match although the spaces around them
    // differ. The match shows a helper text and leaves the button enabled, unlike the external ID
    // below, which blocks the request.
    typeText(QStringLiteral("Summer prices "));
    pumpEvents(10);
    EXPECT_FALSE(!create->isEnabled());
    EXPECT_TRUE(
        shownLabel(find<GlobalTextFieldWidget>("pricelistCreateName"),
                   AppLocalizations::current().pricelistCreateDialogPricelistWithSameNameAlreadyExistsHelperText()));
    // Enter moves from the name to the external ID, so the next text lands in that field.
    tap(Qt::Key_Return);
    typeText(QStringLiteral("ERP-BASE"));
    pumpEvents(10);
    shoot(QStringLiteral("pricelist_create_same_name"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(find<GlobalTextFieldWidget>("pricelistCreateExternalId")->shownError(),
              AppLocalizations::current().pricelistCreateDialogPricelistWithSameExternalIdAlreadyExistsErrorText());
    EXPECT_TRUE(client->sentTo("POST", "/pricelists").isEmpty());

    // Another case is another ID; the same name is only a note.
    find<GlobalTextFieldWidget>("pricelistCreateExternalId")->lineEdit()->selectAll();
    typeText(QStringLiteral("erp-base"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return created->has_value(); }));
    ASSERT_TRUE(created->value().has_value());
    api::Json createBody = api::Json::parse(client->sentTo("POST", "/pricelists").at(0).body.toStdString());
    EXPECT_FALSE(createBody.value("pricelistUid", std::string()).empty())
        << "the new pricelist carries the client's uid";
    // The uid differs from run to run, so it is checked for being present and then removed to
    // compare the rest exactly. The name goes out as typed, with its trailing space.
    createBody.erase("pricelistUid");
    EXPECT_EQ(createBody.dump(), R"({"externalId":"erp-base","name":"Summer prices "})");
    EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistCreatedSuccessBannerText());
}

TEST_F(PricelistViews, AnEditedCellShowsTheOldValueStruckThroughAndEnablesSaving)
{
    PricelistOpenDialog* dialog = openSummer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(!dialog->saveAndCloseButton()->isEnabled());
    // The stored 1299,00 shows as 1299, without its zero decimals.
    EXPECT_EQ(newPriceField(0)->text(), "1299");
    EXPECT_FALSE(oldValue(0, "pricelistNewPriceCell")->isVisible());
    // The price field shows no label: a reader reads its column's title and its row's product,
    // the first row's too (shown before the header is placed).
    for (int row = 0; row < 4; ++row) {
        const QString product =
            priceRows().at(row)->findChild<QLabel*>(QStringLiteral("pricelistPriceProductName"))->text();
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(newPriceField(row)->lineEdit());
        ASSERT_NE(field, nullptr);
        const QString name = field->text(QAccessible::Name);
        EXPECT_TRUE(name.startsWith(AppLocalizations::current().newPrice() + QStringLiteral(", ")))
            << name.toStdString();
        EXPECT_TRUE(name.contains(product)) << name.toStdString() << " lacks " << product.toStdString();
    }

    replaceText(newPriceField(0)->lineEdit(), QStringLiteral("999,5"));
    EXPECT_TRUE(dialog->cubit()->state().priceHasChanges("price-helmet"));
    // Prices are kept as whole hundredths: "999,5" is read with a decimal comma as 999.50 and
    // stored as 99950.
    EXPECT_EQ(dialog->cubit()->state().pricesFormData.find("price-helmet")->newPrice, 99950);
    EXPECT_TRUE(oldValue(0, "pricelistNewPriceCell")->isVisible());
    EXPECT_TRUE(oldValue(0, "pricelistNewPriceCell")->font().strikeOut());
    EXPECT_EQ(oldValue(0, "pricelistNewPriceCell")->text(), tallyra::test::shownAmounts("1 299,00"));
    EXPECT_FALSE(!dialog->saveAndCloseButton()->isEnabled());

    // A stored 0 with a new price has changes but no old value shown.
    replaceText(newPriceField(1)->lineEdit(), QStringLiteral("150"));
    EXPECT_TRUE(dialog->cubit()->state().priceHasChanges("price-bell"));
    EXPECT_FALSE(oldValue(1, "pricelistNewPriceCell")->isVisible());
    shoot(QStringLiteral("pricelist_open_edited_rows"));

    // Enter in a price cell moves to the price of the next row.
    newPriceField(1)->lineEdit()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    pumpEvents(10);
    EXPECT_TRUE(newPriceField(2)->lineEdit()->hasFocus());
}

// In the least window and in a taller one the pricelist is as tall as it asks where it has room
// and fits the window where it has not; Enter from price to price reaches the last row there.
TEST_F(PricelistViews, FitsTheLeastWindowAndATallerOneAndEnterReachesTheLastRow)
{
    // Has to be set before the dialog opens, as the client looks up the fixture name when the
    // search arrives.
    client->pricesFixture = "prices_long.json";
    for (const int height : {720, 960}) {
        SCOPED_TRACE(height);
        window.resize(1280, height);
        pumpEvents(20);
        ASSERT_NE(openSummer(8), nullptr);
        auto* dialog =
            DialogHost::of(&window)->top()->findChild<GlobalDialog*>(QStringLiteral("pricelistOpenDialogFrame"));
        ASSERT_NE(dialog, nullptr);
        expectDialogFitsItsWindow(dialog);
        newPriceField(0)->lineEdit()->setFocus(Qt::TabFocusReason);
        expectKeysReach(dialog, newPriceField(7), Qt::Key_Return, 10);
        shoot(QStringLiteral("pricelist_last_row_%1").arg(height));
        // The dialog must be closed before the next height, or a second one would open on top of
        // it. Nothing was edited, so Escape closes it without asking.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return summerOpen->done(); }));
        summerOpen.reset();
    }
}

TEST_F(PricelistViews, AnEmptyPriceCellStopsTheSaveAndCtrlEnterSavesWithoutChangesToo)
{
    PricelistOpenDialog* dialog = openSummer();
    ASSERT_NE(dialog, nullptr);
    replaceText(newPriceField(0)->lineEdit(), QString());
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_TRUE(client->sentTo("POST", "/prices/batch").isEmpty()) << "an empty cell is not saved";
    EXPECT_EQ(layerCount(), 1);

    // Typing the stored price back leaves no change. The save is still sent, with an empty update
    // list, and closes the dialog as usual.
    replaceText(newPriceField(0)->lineEdit(), QStringLiteral("1299"));
    EXPECT_FALSE(dialog->cubit()->state().hasChanges());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return summerOpen->done(); }));
    ASSERT_EQ(client->sentTo("POST", "/prices/batch").size(), 1);
    EXPECT_EQ(client->sentTo("POST", "/prices/batch").at(0).body, R"({"update":[]})");
    EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistPricesSavedSuccessBannerText());
}

// A pricelist that could not be read shows the error view: Ctrl+Enter, as its retry button
// shows, reads it again, and saves nothing on the way.
TEST_F(PricelistViews, ALoadFailedRetryTakesCtrlEnterAndSavesNothing)
{
    // Set before the dialog opens, so the first read fails and the retry succeeds.
    client->failedPricelistReads = 1;
    // Shared: the dialog still open when the test ends closes in the tear-down, after this frame.
    auto closed = std::make_shared<bool>(false);
    spawn([](QWidget* at, PricelistRepositories r, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        auto opening = PricelistOpenDialog::open(at, std::move(r), QStringLiteral("pl-summer"));
        co_await std::move(opening);
        *done = true;
    }(&window, repositories(), closed));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("pricelistOpenError")) != nullptr; }));
    shoot(QStringLiteral("pricelist_open_load_failed"));
    // Taken as a baseline after the error view is up. The later check for reads + 1 shows that one
    // key press causes exactly one more read.
    const qsizetype reads = client->sentTo("GET", "/pricelists/pl-summer").size();
    tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(pumpUntil([&] { return priceRows().size() == 4; })) << "Ctrl+Enter reads the pricelist again";
    EXPECT_EQ(client->sentTo("GET", "/pricelists/pl-summer").size(), reads + 1);
    settle();
    EXPECT_TRUE(client->sentTo("POST", "/prices/batch").isEmpty()) << "the retry saves nothing";
    EXPECT_FALSE(*closed);
    EXPECT_EQ(layerCount(), 1);
}

TEST_F(PricelistViews, ARefusedRowShowsTheErrorAndKeepsTheDialogWithItsEdits)
{
    // The refusal comes inside an answer with status 200, so the dialog has to read the body to
    // notice it.
    client->batchAnswer = fixtureAnswer("pricelists", "batch_update_refused.json");
    PricelistOpenDialog* dialog = openSummer();
    ASSERT_NE(dialog, nullptr);
    replaceText(newPriceField(1)->lineEdit(), QStringLiteral("15"));
    QTest::mouseClick(dialog->saveAndCloseButton(), Qt::LeftButton);
    // The request is logged before its answer is handled, so the events have to run on before the
    // banner and the overlay can be checked.
    ASSERT_TRUE(pumpUntil([&] { return !client->sentTo("POST", "/prices/batch").isEmpty(); }));
    settle();
    EXPECT_EQ(bannerText(), "Price price-bell was not found");
    EXPECT_EQ(layerCount(), 1);
    EXPECT_TRUE(dialog->cubit()->state().priceHasChanges("price-bell"));
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
}

TEST_F(PricelistViews, EscapeClosesAtOnceWithoutChangesAndAsksWithThem)
{
    openSummer();
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return summerOpen->done(); }));

    PricelistOpenDialog* dialog = openSummer();
    ASSERT_NE(dialog, nullptr);
    replaceText(newPriceField(0)->lineEdit(), QStringLiteral("5"));
    tap(Qt::Key_Escape);
    // Two layers are the pricelist dialog and the question above it. The pricelist's own task must
    // not be done until the question is answered.
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    EXPECT_FALSE(summerOpen->done());
    shoot(QStringLiteral("pricelist_unsaved_changes"));
    auto* discard = find<QAbstractButton>(QStringLiteral("confirmDialogExtraOption"));
    // The button is first sought by object name and, if that finds nothing, by its visible text.
    if (!discard)
        for (auto* b : window.findChildren<GlobalButton*>())
            if (b->isVisibleTo(&window) && b->text().contains(AppLocalizations::current().closeWithoutSaving()))
                discard = b;
    ASSERT_NE(discard, nullptr);
    QTest::mouseClick(discard, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return summerOpen->done(); }));
    EXPECT_EQ(layerCount(), 0);
    EXPECT_TRUE(client->sentTo("POST", "/prices/batch").isEmpty());
}

TEST_F(PricelistViews, SelectionShortcutsActOnlyOnSelectedRows)
{
    PricelistOpenDialog* dialog = openSummer();
    ASSERT_NE(dialog, nullptr);
    // Nothing selected: the keys do nothing, and there is no select-all.
    dialog->saveAndCloseButton()->setFocus();
    for (Qt::Key key : {Qt::Key_P, Qt::Key_D, Qt::Key_A})
        tap(key, Qt::ControlModifier);
    pumpEvents(20);
    // No new layer means that Ctrl+P and Ctrl+D opened no dialog, and the unselected row that
    // Ctrl+A did nothing.
    EXPECT_EQ(layerCount(), 1);
    EXPECT_TRUE(priceRows().at(0)->options().selected.value_or(false) == false);

    // Rows 0 and 2 are price-helmet and price-jersey-m. Row 1, price-bell, stays unselected to
    // show that the shortcuts leave it alone.
    clickRow(priceRows().at(0));
    clickRow(priceRows().at(2));
    settle();
    tap(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>("pricelistSetPriceDialog") != nullptr; }));
    auto* confirm = find<GlobalButton>("pricelistSetPriceConfirm");
    EXPECT_TRUE(!confirm->isEnabled());
    shoot(QStringLiteral("pricelist_set_price"));
    // Zero is refused here.
    typeText(QStringLiteral("0"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(layerCount(), 2);
    EXPECT_FALSE(dialog->cubit()->state().hasChanges());
    // Removes the single refused "0", so that 250 is typed into an empty field. It is stored as
    // 25000 hundredths for both selected rows.
    tap(Qt::Key_Backspace);
    typeText(QStringLiteral("250"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
    EXPECT_EQ(dialog->cubit()->state().pricesFormData.find("price-helmet")->newPrice, 25000);
    EXPECT_EQ(dialog->cubit()->state().pricesFormData.find("price-jersey-m")->newPrice, 25000);
    EXPECT_EQ(dialog->cubit()->state().pricesFormData.find("price-bell"), nullptr);
    settle();
    EXPECT_TRUE(oldValue(0, "pricelistNewPriceCell")->isVisible());

    // The selection outlives the price dialog, so this acts on the same two rows without selecting
    // them again.
    tap(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>("pricelistSetFromDateDialog") != nullptr; }));
    EXPECT_TRUE(!find<GlobalButton>("pricelistSetFromDateConfirm")->isEnabled());
    // Eight digits in the order day, month, year give 1 July 2025; no separators are typed. The
    // time stays at 00:00.
    typeText(QStringLiteral("01072025"));
    pumpEvents(10);
    shoot(QStringLiteral("pricelist_set_valid_from"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
    const PricelistPriceFormData* helmet = dialog->cubit()->state().pricesFormData.find("price-helmet");
    EXPECT_EQ(helmet->fromDate, api::DateTime::local(2025, 7, 1));
    EXPECT_EQ(helmet->fromTime, (TimeOfDay{0, 0}));

    // Ctrl+X deletes the selected prices at once, without asking.
    tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !client->sentTo("POST", "/prices/batch").isEmpty(); }));
    // The body holds the two deletions alone. The prices and dates edited above but not saved are
    // not sent along.
    EXPECT_EQ(client->sentTo("POST", "/prices/batch").at(0).body,
              R"({"delete":[{"priceUid":"price-helmet"},{"priceUid":"price-jersey-m"}]})");
}

TEST_F(PricelistViews, DeletingAPricelistWithPricesIsRefusedAndRenamingNeedsAnotherName)
{
    PricelistOpenDialog* dialog = openSummer();
    ASSERT_NE(dialog, nullptr);
    // The refusal comes from the client side: a warning is shown, no question is asked and no
    // DELETE request goes out.
    dialog->onDeletePricelist();
    pumpEvents(10);
    EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistDeleteNotPossibleWarningBannerText());
    EXPECT_EQ(layerCount(), 1);
    EXPECT_TRUE(client->sentTo("DELETE", "/pl-summer").isEmpty());

    QTest::mouseClick(find<GlobalButton>("pricelistEditName"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("pricelistRenameName") != nullptr; }));
    auto* save = find<GlobalButton>("pricelistRenameConfirm");
    auto* edit = find<GlobalTextFieldWidget>("pricelistRenameName")->lineEdit();
    // Moves the cursor to the end without selecting, so the typed text is added to the name and
    // does not replace it.
    edit->end(false);
    typeText(QStringLiteral("  "));
    pumpEvents(10);
    EXPECT_TRUE(!save->isEnabled()) << "the same trimmed name";
    tap(Qt::Key_Return);
    pumpEvents(10);
    EXPECT_TRUE(client->sentTo("PUT", "/pl-summer").isEmpty());
    typeText(QStringLiteral("2025 "));
    pumpEvents(10);
    EXPECT_FALSE(!save->isEnabled());
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !client->sentTo("PUT", "/pl-summer").isEmpty(); }));
    // "Summer prices" plus two spaces plus "2025 " is trimmed at the ends alone: the trailing
    // space goes, and the two spaces inside stay.
    EXPECT_EQ(client->sentTo("PUT", "/pl-summer").at(0).body, R"({"name":"Summer prices  2025"})");
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
}

TEST_F(PricelistViews, TheAddProductDialogStartsAtTheLastAddedStart)
{
    PricelistOpenDialog* dialog = openSummer();
    ASSERT_NE(dialog, nullptr);
    Product product;
    product.productUid = QStringLiteral("prod-pump");
    product.name = QStringLiteral("Floor pump");
    product.sku = QStringLiteral("PUMP-1");
    spawn(PricelistOpenAddProductDialog::open(dialog, dialog->cubit(), product));
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>("pricelistAddProductDialog") != nullptr; }));
    settle();
    shoot(QStringLiteral("pricelist_add_product"));
    // Zero is allowed: the dialog sends the price at today's midnight local time.
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The suffix "/prices" leaves out the searches and batches, so this counts added prices alone.
    ASSERT_TRUE(pumpUntil([&] { return client->sentTo("POST", "/prices").size() == 1; }));
    api::Json sentBody = api::Json::parse(client->sentTo("POST", "/prices").at(0).body.toStdString());
    EXPECT_FALSE(sentBody.value("priceUid", std::string()).empty()) << "the new price carries the client's uid";
    sentBody.erase("priceUid");
    // Local midnight on 15 June, two hours ahead of UTC, is 22:00 UTC on 14 June, hence the
    // earlier date in the body.
    EXPECT_EQ(sentBody.dump(), R"({"fromDate":"2025-06-14T22:00:00.000Z","price":0,"productUid":"prod-pump"})");
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
    EXPECT_TRUE(dialog->cubit()->state().lastPriceAddedInSession.has_value());
}

TEST_F(PricelistViews, ThePricelistDropdownReadsTheListOnceAndHandsOnTheChoice)
{
    std::optional<Pricelist> chosen;
    auto* field = new FuturePricelistDropdownWidget(
        repositories().prices, [&](const Pricelist& p) { chosen = p; }, &window);
    field->move(40, 40);
    field->resize(400, 80);
    field->show();
    // The inner field does not exist until the list has been read, so it must not be used before
    // this wait.
    ASSERT_TRUE(pumpUntil([&] { return field->field() != nullptr; }));
    const auto asked = client->sentTo("GET", "/pricelists");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).path, "/tenants/tenant-p/pricelists");
    EXPECT_FALSE(field->field()->value().has_value()) << "nothing chosen at first";
    ASSERT_EQ(field->field()->items().size(), 2);
    // The item keeps the name as the server gave it, spaces included.
    EXPECT_EQ(field->field()->items().at(1).name, "  Summer prices ");

    QTest::mouseClick(field->field()->face(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return field->field()->menu() != nullptr; }));
    settle();
    shoot(QStringLiteral("pricelist_dropdown_menu"));
    // The menu rows follow the order of the items, so row 1 is the summer pricelist.
    QTest::mouseClick(field->field()->menu()->row(1), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(chosen->pricelistUid, "pl-summer");
    EXPECT_EQ(client->sentTo("GET", "/pricelists").size(), 1) << "not read again";
}

} // namespace

namespace {

// Each write of the open pricelist keeps the dialog open under the overlay while it runs: neither
// Escape nor a close from elsewhere ends it; once done, saving closes the dialog and removing
// prices leaves it open.
TEST_F(PricelistViews, EachWriteRefusesToCloseWhileItRuns)
{
    // The start function triggers the write and returns while it is still running. The flag tells
    // whether the dialog should be gone once the write is done.
    struct Case {
        const char* name;
        std::function<void(PricelistOpenDialog*)> start;
        bool closesWhenDone;
    };
    const Case cases[] = {
        {"saving the edited prices",
         [this](PricelistOpenDialog* dialog) {
             replaceText(newPriceField(1)->lineEdit(), QStringLiteral("15"));
             QTest::mouseClick(dialog->saveAndCloseButton(), Qt::LeftButton);
         },
         true},
        {"removing the selected prices",
         [this](PricelistOpenDialog*) {
             clickRow(priceRows().at(0));
             settle();
             tap(Qt::Key_X, Qt::ControlModifier);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries from the previous case would satisfy the waits below at once. The gate is
        // renewed for the same reason: the last one is already completed and would hold nothing.
        client->sent.clear();
        client->gate = Completer<bool>();
        // Holds the batch write alone. The searches that fill the rows go through, so the dialog
        // can still open.
        client->heldPostSuffix = QStringLiteral("/prices/batch");
        PricelistOpenDialog* dialog = openSummer();
        ASSERT_NE(dialog, nullptr);
        auto* frame = find<GlobalDialog>(QStringLiteral("pricelistOpenDialogFrame"));
        ASSERT_NE(frame, nullptr);
        c.start(dialog);
        ASSERT_TRUE(pumpUntil([&] { return !client->sentTo("POST held", "/prices/batch").isEmpty(); }));
        ASSERT_TRUE(pumpUntil([&] { return GlobalLoadingOverlayWidget::of(frame)->isLoading(); }));
        // Tries both ways to close, the key and a direct call. In the first case there is an
        // unsaved price, so a close that got through would open the question as a second layer.
        tap(Qt::Key_Escape);
        frame->requestClose();
        settle();
        EXPECT_FALSE(summerOpen->done()) << "closed while writing";
        EXPECT_EQ(layerCount(), 1) << "nothing asked while writing";
        // The hold is lifted before the gate opens, so a later batch would not be stopped.
        // Completing the gate then resumes the waiting post, which is logged a second time and
        // answered.
        client->heldPostSuffix.clear();
        client->gate.complete(true);
        ASSERT_TRUE(pumpUntil([&] { return !client->sentTo("POST", "/prices/batch").isEmpty(); }));
        settle();
        EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
        EXPECT_EQ(summerOpen->done(), c.closesWhenDone);
        // After a removal the dialog is still open and has to be closed by hand before the loop
        // ends. Escape does this without a question, since removing prices leaves no unsaved edits
        // here.
        if (!summerOpen->done()) {
            EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistPricesDeletedSuccessBannerText());
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return summerOpen->done(); }));
        } else {
            EXPECT_EQ(bannerText(), AppLocalizations::current().pricelistPricesSavedSuccessBannerText());
        }
    }
}

} // namespace
