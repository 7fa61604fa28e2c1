/*
 * Checks how the sale lookup turns a text, a product filter and a date window into requests, and
 * how the answers become pages of sale lines. A text can go by up to three roads: serial and text
 * both post to the order search and voucher to the receipt search, so answers for the order path
 * have to be queued serial first. A test makes a cubit, queues its answers, submits and reads the
 * state. Where searches overlap, the earlier one is spawned and held at the client, so that its
 * answer can be released after the state has moved on.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/state/spawn.h"
#include "http/http_exceptions.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Match = ServiceIntakeSaleLookupMatchENUM;
using Road = ServiceIntakeLookupRoadENUM;

namespace sale_lookup_cubit_tests {

// Serves two roads, which are told apart by the body: the serial road sends "serialnumber" and the
// text road sends "query".
const QString kOrderSearch = QStringLiteral("/tenants/tenant-1/orders/search");
const QString kReceiptSearch = QStringLiteral("/tenants/tenant-1/receipts/search");

// A page of the sales of the lookup fixture, with the paging the backend would send.
QByteArray salesPage(std::initializer_list<const char*> sales, qint64 pageNumber = 1, std::optional<qint64> total = {})
{
    const api::Json all = test::loadWireFixture("service_sale_lookup", "sales.json");
    api::Json items = api::Json::array();
    for (const char* sale : sales)
        items.push_back(all.at(sale));
    // A total above the number of sales marks the page as cut short: two sales with a total of 30
    // give a truncation of {2, 30}. Left out, it equals the sales given and there is nothing more
    // to load.
    const qint64 totalCount = total.value_or(qint64(sales.size()));
    api::Json page = {{"items", items},
                      {"paging", {{"pageNumber", pageNumber}, {"pageSize", 25}, {"totalCount", totalCount}}}};
    return QByteArray::fromStdString(page.dump());
}

// The uids are enough to check both which lines are there and in what order.
QList<QString> lineUids(const QList<ServiceIntakeSaleLine>& lines)
{
    QList<QString> out;
    for (const auto& line : lines)
        out.append(line.orderItemUid);
    return out;
}

QList<QString> lineUidsOfPage(const ServiceIntakeSaleLookupPage& page)
{
    QList<QString> out;
    // Joins the answers in page order, one after the other, so a line found by two roads would
    // show up twice.
    for (const auto& answer : page)
        out += lineUids(answer.lines);
    return out;
}

// Builds an equal line on each call, so a test can hand one to the cubit and compare the state
// with another. The serial number is the text the tests open the lookup with.
ServiceIntakeSaleLine givenLine()
{
    ServiceIntakeSaleLine line;
    line.orderUid = QStringLiteral("o-given");
    line.orderNumber = QStringLiteral("20001");
    line.orderItemUid = QStringLiteral("oi-given");
    line.productUid = QStringLiteral("p-phone");
    line.serialnumber = QStringLiteral("SN-GIVEN");
    return line;
}

// Sets what the filter operations would set.
class TestSaleLookupCubit : public ServiceOrderIntakeSaleLookupCubit {
public:
    using ServiceOrderIntakeSaleLookupCubit::ServiceOrderIntakeSaleLookupCubit;
    void set(ServiceOrderIntakeSaleLookupState next) { publish(std::move(next)); }
};

class ServiceOrderIntakeSaleLookupCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<TestSaleLookupCubit> made(QString initialText = {}, QList<ServiceIntakeSaleLine> given = {},
                                              bool withModel = false)
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        // Also one of the service stores below, which is why the window starts with this store
        // chosen.
        user.storeUid = QStringLiteral("st-oslo");
        ServiceOrderIntakeSaleLookupInputs inputs{user, OrderRepository(api), ReceiptRepository(api)};
        inputs.stores = {ServiceStore{"st-oslo", "Oslo sentrum", "org-1", true},
                         ServiceStore{"st-bergen", "Bergen", "org-1", true}};
        inputs.location = QTimeZone("Europe/Oslo");
        // Handed over as given, spaces included, as trimming is the cubit's part: "  sn-3 "
        // arrives in the state as "sn-3".
        inputs.initialText = std::move(initialText);
        inputs.givenLines = std::move(given);
        // The product filter needs a model to take its product from. With this one, an applied
        // filter sends p-phone as productUids.
        if (withModel)
            inputs.model = ServiceIntakeSaleLookupModel{QStringLiteral("p-phone"), QStringLiteral("Phone X")};
        return std::make_shared<TestSaleLookupCubit>(std::move(inputs));
    }

    void submit(const std::shared_ptr<TestSaleLookupCubit>& cubit, const QString& text)
    {
        cubit->onTextChanged(text);
        // Runs the search to its end. A test that holds the answer for that search has to spawn it
        // itself, or it would wait here for a release that never comes.
        test::runTask(cubit->onSearchSubmitted());
    }

    QList<RecordingClient::Sent> sentTo(const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == path)
                out.append(s);
        return out;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, StartsWithTheUserStoreAndNothingAskedUnlessLinesAreGiven)
{
    auto plain = made(QStringLiteral("  sn-3 "));
    EXPECT_EQ(plain->state().text, "sn-3");
    // The initial text just fills the box; until a submit there is no asked text, so the state
    // does not pass for an answered search.
    EXPECT_EQ(plain->state().askedText, std::nullopt);
    EXPECT_TRUE(plain->state().search.isIdle());
    EXPECT_EQ(plain->state().window.shopUids, QList<QString>{"st-oslo"}) << "the user's store is a service store";
    // The window shown already has the user's store, but the asked window stays at its default
    // because nothing has been asked.
    EXPECT_EQ(plain->state().askedWindow, ServiceIntakeSaleLookupWindow{});
    EXPECT_EQ(plain->state().question().ask, ServiceIntakeSaleLookupAskENUM::nothing);

    auto given = made(QStringLiteral(" SN-GIVEN "), {givenLine()});
    const ServiceOrderIntakeSaleLookupState& s = given->state();
    // Given lines count as the finished answer to the initial text: the asked text is set, the
    // search is complete and there is one page, all without a request.
    EXPECT_EQ(s.askedText, "SN-GIVEN");
    EXPECT_TRUE(s.search.isComplete());
    ASSERT_EQ(s.pages.size(), 1);
    EXPECT_EQ(s.pages[0], (ServiceIntakeSaleLookupPage{{Match::text, {givenLine()}, std::nullopt}}));
    EXPECT_TRUE(s.isAnswered());
    EXPECT_FALSE(s.hasMore());
    EXPECT_EQ(lineUids(s.drawnLines()), QList<QString>{"oi-given"});
    // The argument lists the lines already registered. Enter takes a line if it is the one shown,
    // is not in that list, and the box still holds the text that was asked.
    EXPECT_EQ(given->lineTakenByEnter({}), givenLine()) << "Enter takes the one line shown";
    EXPECT_EQ(given->lineTakenByEnter({"oi-given"}), std::nullopt) << "not once it is registered";
    given->onTextChanged(QStringLiteral("SN-GIVE"));
    EXPECT_EQ(given->lineTakenByEnter({}), std::nullopt) << "typed since the search";
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, GivenLinesComeBackForTheInitialTextAndOtherTextsSearchUnitsOnly)
{
    auto cubit = made(QStringLiteral("SN-GIVEN"), {givenLine()});
    // The text has no space, so all three roads are asked. This empty page answers the serial
    // road, the next the text road, and the last the voucher road.
    client->script("POST", kOrderSearch, 200, salesPage({}));
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    client->script("POST", kReceiptSearch, 200, salesPage({}));
    submit(cubit, QStringLiteral("o-settled"));
    ASSERT_TRUE(cubit->state().search.isComplete());
    // The order has three lines: oi-return, oi-half and oi-paid. With given lines the lookup is
    // picking units, so oi-return is left out.
    EXPECT_EQ(lineUidsOfPage(cubit->state().pages[0]), (QList<QString>{"oi-half", "oi-paid"}))
        << "the credit line cannot be a unit";

    // Trimmed, this equals the initial text, so the given lines are put back from memory and the
    // count of sent requests stays at three.
    submit(cubit, QStringLiteral(" SN-GIVEN"));
    EXPECT_EQ(client->sent.size(), 3) << "the initial text asks nothing of the backend";
    EXPECT_EQ(lineUids(cubit->state().drawnLines()), QList<QString>{"oi-given"});

    // The same answers for a cubit without given lines, so the difference in the lines found comes
    // from the given lines alone.
    auto without = made();
    client->script("POST", kOrderSearch, 200, salesPage({}));
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    client->script("POST", kReceiptSearch, 200, salesPage({}));
    submit(without, QStringLiteral("o-settled"));
    EXPECT_EQ(lineUidsOfPage(without->state().pages[0]), (QList<QString>{"oi-return", "oi-half", "oi-paid"}))
        << "without given lines every line of a found order is offered";
}

struct SubmitCase {
    const char* name;
    const char* text;
    // Without a value no road is chosen, and the form of the text decides which roads are asked.
    std::optional<Road> road;
    // Says whether the filter is on. The cubit has a model in all the cases, so one that leaves
    // this off also shows that a model alone filters nothing.
    bool modelApplied;
    // Path and the keys its body holds, per request in the order sent.
    QList<std::pair<QString, QList<const char*>>> requests;
    // Checked against the body of each request of the case. With no requests there is nothing to
    // check.
    QList<const char*> absentKeys;
};

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, ASubmitAsksEachRoadWithItsRequest)
{
    const QList<SubmitCase> cases = {
        {"every road of an identifier",
         "sn-3",
         std::nullopt,
         false,
         {{kOrderSearch, {R"("serialnumber":"sn-3")"}},
          {kOrderSearch, {R"("query":"sn-3")"}},
          {kReceiptSearch, {R"("voucherNumbers":["sn-3"])"}}},
         {"productUids", "settledAt"}},
        {"the chosen road with the product filter",
         "sn-3",
         Road::voucher,
         true,
         {{kReceiptSearch, {R"("voucherNumbers":["sn-3"])", R"("productUids":["p-phone"])"}}},
         {}},
        {"a text with a space goes by text only, whatever the window shows",
         "Ingrid Ås",
         std::nullopt,
         true,
         {{kOrderSearch, {R"("query":"Ingrid Ås")", R"("productUids":["p-phone"])"}}},
         {"settledAt", "storeUids", "serialnumber"}},
        {"a blank text with the product filter searches by product in the window's days",
         "  ",
         std::nullopt,
         true,
         {{kOrderSearch,
           {R"("productUids":["p-phone"])", R"("storeUids":["st-oslo"])", R"("settledAtFrom":"2026-04-30T22:00:00)",
            R"("settledAtTo":"2026-05-31T21:59:59.999)"}}},
         {"query", "serialnumber"}},
        {"a blank text without the product filter asks nothing", "", std::nullopt, false, {}, {}},
    };
    for (const SubmitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The client is shared by all cases, so the requests of the case before have to go before
        // these are counted.
        client->sent.clear();
        // A standing answer instead of queued ones, because the cases send between none and three
        // requests, and an unused queued answer would be left for the next case.
        client->answer = RecordingClient::respond(200, salesPage({}));
        auto cubit = made({}, {}, true);
        ServiceIntakeSaleLookupWindow window = cubit->state().window;
        // Noon on the first day and nine on the last are widened to whole days in Oslo, which is
        // two hours ahead of UTC in summer. The search therefore starts at 22:00 UTC the evening
        // before and ends at 21:59:59.999 UTC on the last day.
        window.purchasedFrom = QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone("Europe/Oslo"));
        window.purchasedTo = QDateTime(QDate(2026, 5, 31), QTime(9, 0), QTimeZone("Europe/Oslo"));
        // The road is wrapped so that having no road can be set as a value of its own, distinct
        // from a field the call leaves out.
        cubit->set(cubit->state().copyWith(
            {.road = Wrapped<Road>{c.road}, .isModelApplied = c.modelApplied, .window = window}));
        submit(cubit, QString::fromUtf8(c.text));
        // Has to stop the test on a mismatch, because the loop below indexes the sent requests by
        // the expected count.
        ASSERT_EQ(client->sent.size(), c.requests.size());
        for (int i = 0; i < c.requests.size(); ++i) {
            const auto& sent = client->sent[i];
            EXPECT_EQ(sent.url.path(), c.requests[i].first);
            const QString body = sent.bodyText().value_or(QString());
            // The expected parts are matched as raw body text, so they rely on compact JSON
            // without spaces. Those for the two times leave the closing quote off, so whatever
            // follows the written digits does not matter. The conversion from UTF-8 keeps the Å
            // intact.
            for (const char* key : c.requests[i].second)
                EXPECT_TRUE(body.contains(QString::fromUtf8(key))) << key << " in " << body.toStdString();
            for (const char* key : c.absentKeys)
                EXPECT_FALSE(body.contains(QString::fromUtf8(key))) << key << " in " << body.toStdString();
            const QUrlQuery query(sent.url);
            EXPECT_EQ(query.queryItemValue("pageNumber"), "1");
            EXPECT_EQ(query.queryItemValue("pageSize"), "25");
            EXPECT_EQ(query.queryItemValue("sortBy"), "settledAt");
            EXPECT_EQ(query.queryItemValue("sortDirection"), "DESC");
        }
        // The window counts as asked just for a blank text with the product filter. For "Ingrid
        // Ås" the same window is shown, yet the asked window stays at its default, as it took no
        // part in the request.
        if (QString::fromUtf8(c.text).trimmed().isEmpty() && c.modelApplied) {
            EXPECT_EQ(cubit->state().askedWindow, window);
        } else if (!c.requests.isEmpty()) {
            EXPECT_EQ(cubit->state().askedWindow, ServiceIntakeSaleLookupWindow{}) << "a text search has no window";
        }
        if (c.requests.isEmpty()) {
            EXPECT_TRUE(cubit->state().search.isIdle());
        }
    }
}

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, AnswersLandInRoadOrderWithStoreNamesAndPageTwoAsksOnlyTheTruncatedRoad)
{
    auto cubit = made();
    // Queued in road order. Just the second answer, for the text road, has a total above its
    // sales, 30 against two, so that road alone has more to fetch.
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    client->script("POST", kOrderSearch, 200, salesPage({"cancelledOffer", "settledOrder"}, 1, 30));
    client->script("POST", kReceiptSearch, 200, salesPage({"receipt"}));
    submit(cubit, QStringLiteral("sn-3"));
    const ServiceOrderIntakeSaleLookupState& s = cubit->state();
    ASSERT_TRUE(s.search.isComplete());
    ASSERT_EQ(s.pages.size(), 1);
    // A copy: showing more replaces the state it is read from.
    const ServiceIntakeSaleLookupPage page = s.pages[0];
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page[0].match, Match::serial);
    // The sale found has three lines, and just the one with the serial asked for is kept. The text
    // road has no such filter.
    EXPECT_EQ(lineUids(page[0].lines), QList<QString>{"oi-half"}) << "the serial road keeps the lines of the serial";
    EXPECT_EQ(page[0].truncation, std::nullopt);
    EXPECT_EQ(page[1].match, Match::text);
    // Counted in sales and not in lines: two sales of 30, although each of them has more than one
    // line.
    EXPECT_EQ(page[1].truncation, (ServiceIntakeSaleLookupTruncation{2, 30}));
    EXPECT_EQ(page[1].lines[0].storeName, "Oslo sentrum") << "a sale without a store name is named from the stores";
    EXPECT_EQ(page[1].lines.last().storeName, "Storgata");
    EXPECT_EQ(page[2].match, Match::voucher);
    EXPECT_TRUE(s.hasMore());

    client->sent.clear();
    // The total has changed to 26 by the second page. The first page counts as its full 25,
    // although the one queued above held just two sales, so this single sale is number 26 and
    // nothing is left.
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}, 2, 26));
    test::runTask(cubit->onShowMorePressed());
    ASSERT_EQ(client->sent.size(), 1) << "only the text road was cut short";
    EXPECT_TRUE(client->sent[0].bodyText()->contains(R"("query":"sn-3")"));
    EXPECT_EQ(QUrlQuery(client->sent[0].url).queryItemValue("pageNumber"), "2");
    ASSERT_EQ(cubit->state().pages.size(), 2);
    // Compared with the copy taken before the press, as a further page is added behind the first
    // and must not change it.
    EXPECT_EQ(cubit->state().pages[0], page) << "the first page stays";
    EXPECT_EQ(cubit->state().pages[1][0].match, Match::text);
    EXPECT_TRUE(cubit->state().loadMore.isComplete());
    EXPECT_FALSE(cubit->state().hasMore()) << "26 of 26 sales fetched";
    client->sent.clear();
    // With nothing left to load the press has to do nothing, not ask for a third page.
    test::runTask(cubit->onShowMorePressed());
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, ALateAnswerNeverOverwritesANewerSearch)
{
    auto cubit = made();
    client->holdNext("POST", kOrderSearch);
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    client->script("POST", kOrderSearch, 200, salesPage({"cancelledOffer"}));
    // A text with a space goes by the text road alone, so each search here sends one request and
    // uses up one queued answer.
    cubit->onTextChanged(QStringLiteral("Ingrid Ås"));
    spawn(cubit->onSearchSubmitted());
    ASSERT_TRUE(cubit->state().isSearching());
    // Started while the first search is still held. That one already owns the settled order, so
    // this one takes the cancelled offer.
    submit(cubit, QStringLiteral("Kari Nordmann"));
    ASSERT_TRUE(cubit->state().search.isComplete());
    const auto newer = cubit->state();
    // The older answer arrives last, when the state belongs to the newer search. The two answers
    // have different lines, so letting it through would show in the comparison below.
    client->releaseOldest("POST", kOrderSearch);
    test::pumpEvents(100);
    EXPECT_EQ(cubit->state(), newer);
    EXPECT_EQ(lineUids(cubit->state().drawnLines()), (QList<QString>{"oi-phone", "oi-case"}));
}

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, TypingKeepsARunningSearchAndClearingDropsIt)
{
    auto cubit = made();
    client->holdNext("POST", kOrderSearch);
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    cubit->onTextChanged(QStringLiteral("Ingrid Ås"));
    spawn(cubit->onSearchSubmitted());
    // Changing the text to something that is not blank leaves the running search alone: its answer
    // lands although the box no longer holds the text it was asked for.
    cubit->onTextChanged(QStringLiteral("Ingrid Å"));
    client->releaseOldest("POST", kOrderSearch);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().search.isComplete(); }));
    EXPECT_EQ(cubit->state().drawnLines().size(), 3);
    EXPECT_EQ(cubit->state().text, "Ingrid Å");

    client->holdNext("POST", kOrderSearch);
    client->script("POST", kOrderSearch, 200, salesPage({"cancelledOffer"}));
    spawn(cubit->onSearchSubmitted());
    ASSERT_TRUE(cubit->state().isSearching());
    // Spaces alone count as a cleared box. Unlike other typing this ends the running search, and
    // it also takes away the asked text and the pages already shown.
    cubit->onTextChanged(QStringLiteral("  "));
    // A copy of the state right after clearing, before the held answer is let go, so that a late
    // change to it can be seen.
    const ServiceOrderIntakeSaleLookupState cleared = cubit->state();
    EXPECT_EQ(cleared.askedText, std::nullopt);
    EXPECT_TRUE(cleared.pages.isEmpty());
    EXPECT_TRUE(cleared.search.isIdle());
    client->releaseOldest("POST", kOrderSearch);
    test::pumpEvents(100);
    EXPECT_EQ(cubit->state(), cleared) << "the cleared box drops the answer";
}

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, ASearchStartedWhileAPageLoadsDropsThatPage)
{
    auto cubit = made();
    // A total of 40 for one sale leaves more to load, without which the press below would send
    // nothing.
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}, 1, 40));
    submit(cubit, QStringLiteral("Ingrid Ås"));
    ASSERT_TRUE(cubit->state().hasMore());
    client->holdNext("POST", kOrderSearch);
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}, 2, 40));
    spawn(cubit->onShowMorePressed());
    ASSERT_TRUE(cubit->state().isLoadingMore());
    client->script("POST", kOrderSearch, 200, salesPage({"cancelledOffer"}));
    submit(cubit, QStringLiteral("Kari Nordmann"));
    const auto newer = cubit->state();
    // The new search sets loading more back to idle, although the request for the second page is
    // still out.
    EXPECT_TRUE(newer.loadMore.isIdle());
    // This page belongs to the earlier question. Were it let in, its lines would be added behind
    // those of the newer search.
    client->releaseOldest("POST", kOrderSearch);
    test::pumpEvents(100);
    EXPECT_EQ(cubit->state(), newer);
}

struct FailureCase {
    const char* name;
    // A function, because some failures are an answer with a status and others an exception in
    // place of an answer. It is called twice for each case, as one queued failure serves one
    // request.
    std::function<void(RecordingClient&, const QString& path)> script;
    // True for the cases with a status of 500 or above. A 4xx answer, a time-out and a missing
    // connection leave it false.
    bool failedOnServer;
};

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, FailuresKeepTheTextAndTellServerErrorsApart)
{
    const QList<FailureCase> cases = {
        {"500",
         [](RecordingClient& c, const QString& p) {
             c.script("POST", p, 500, R"({"code":"ErrInternal","message":"Search is down"})");
         },
         true},
        {"502 from a gateway",
         [](RecordingClient& c, const QString& p) { c.script("POST", p, 502, "<html>Bad gateway</html>"); }, true},
        {"503",
         [](RecordingClient& c, const QString& p) {
             c.script("POST", p, 503, R"({"code":"ErrUnavailable","message":"Try later"})");
         },
         true},
        {"404",
         [](RecordingClient& c, const QString& p) {
             c.script("POST", p, 404, R"({"code":"ErrNotFound","message":"No such tenant"})");
         },
         false},
        {"400",
         [](RecordingClient& c, const QString& p) {
             c.script("POST", p, 400, R"({"code":"ErrBadRequest","message":"Bad query"})");
         },
         false},
        {"time-out",
         [](RecordingClient& c, const QString& p) {
             // No answer at all, so there is no status to judge by and the failure is not put down
             // to the server.
             c.scriptFailure("POST", p, std::make_exception_ptr(RequestTimedOutException()));
         },
         false},
        {"no network",
         [](RecordingClient& c, const QString& p) {
             c.scriptFailure("POST", p, std::make_exception_ptr(NoInternetConnectionException()));
         },
         false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A first page that fails.
        auto cubit = made();
        c.script(*client, kOrderSearch);
        submit(cubit, QStringLiteral("Ingrid Ås"));
        const ServiceOrderIntakeSaleLookupState& s = cubit->state();
        ASSERT_TRUE(s.search.isError());
        // Has to hold for the 502 as well, whose body is HTML and offers no message to read.
        EXPECT_FALSE(s.search.error->isEmpty());
        EXPECT_TRUE(s.pages.isEmpty());
        EXPECT_EQ(s.failedOnServer, c.failedOnServer);
        EXPECT_EQ(s.text, "Ingrid Ås");

        // A further page that fails keeps what was shown.
        client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}, 1, 40));
        submit(cubit, QStringLiteral("Ingrid Ås"));
        ASSERT_TRUE(cubit->state().search.isComplete());
        EXPECT_FALSE(cubit->state().failedOnServer) << "a new search clears the mark";
        // Copied before the failing press, to be compared with the pages after it.
        const auto shown = cubit->state().pages;
        c.script(*client, kOrderSearch);
        test::runTask(cubit->onShowMorePressed());
        // The failure of a further page is kept apart from the search itself, which stays
        // complete. Marking the search as failed would take the lines already shown off the
        // screen.
        EXPECT_TRUE(cubit->state().loadMore.isError());
        EXPECT_TRUE(cubit->state().search.isComplete());
        EXPECT_EQ(cubit->state().pages, shown);
        EXPECT_EQ(cubit->state().failedOnServer, c.failedOnServer);
    }
    // One failing road fails the page.
    auto cubit = made();
    // The text goes by three roads. Serial and text both succeed, yet the failing voucher road has
    // to discard their lines, so that a partial result does not pass for a full one.
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    client->script("POST", kReceiptSearch, 500, R"({"code":"ErrInternal","message":"Receipts are down"})");
    submit(cubit, QStringLiteral("sn-3"));
    ASSERT_TRUE(cubit->state().search.isError());
    EXPECT_EQ(cubit->state().search.error, "Receipts are down");
    EXPECT_TRUE(cubit->state().pages.isEmpty());
    EXPECT_TRUE(cubit->state().failedOnServer);
}

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, TicksStayForTheSameQuestionOnly)
{
    auto cubit = made();
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    submit(cubit, QStringLiteral("Ingrid Ås"));
    // Set directly, so the test depends on what a search does with ticks and not on how they are
    // made.
    cubit->set(cubit->state().copyWith({.tickedLineUids = QList<QString>{"oi-half"}}));
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    // The outer spaces are trimmed, so this is the same question. The page is fetched anew, but
    // the tick on oi-half survives.
    submit(cubit, QStringLiteral(" Ingrid Ås "));
    EXPECT_EQ(cubit->state().tickedLineUids, QList<QString>{"oi-half"});
    client->script("POST", kOrderSearch, 200, salesPage({"cancelledOffer"}));
    // Another text is another question, and the ticked line is not among its lines, so the tick
    // has to go.
    submit(cubit, QStringLiteral("Kari Nordmann"));
    EXPECT_TRUE(cubit->state().tickedLineUids.isEmpty());
}

TEST_F(ServiceOrderIntakeSaleLookupCubitTest, AClosedHolderPublishesNothing)
{
    auto cubit = made();
    client->hold("POST", kOrderSearch);
    client->script("POST", kOrderSearch, 200, salesPage({"settledOrder"}));
    cubit->onTextChanged(QStringLiteral("Ingrid Ås"));
    spawn(cubit->onSearchSubmitted());
    const auto before = cubit->state();
    int changes = 0;
    // Connected after the search has started, so the change to searching is not counted and any
    // count above zero comes from after this point.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++changes; });
    cubit->close();
    // The answer arrives at a cubit that is closed but still alive, as the test holds on to it.
    // The late answer has to be dropped because of the close, not because the object is gone.
    client->release("POST", kOrderSearch);
    test::pumpEvents(100);
    // Clearing the box would reset the search on an open cubit, so this checks that a direct call
    // after close() is ignored just like the late answer.
    cubit->onTextChanged(QString());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(cubit->state(), before);
}

} // namespace sale_lookup_cubit_tests
