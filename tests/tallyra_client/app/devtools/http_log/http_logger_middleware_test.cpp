#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log/http_logger_middleware.h"
#include "core/root/app_root.h"
#include "core/storage/file_system_preferences.h"
#include "http/http_client_with_middleware.h"
#include "support/loopback_server.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::LoopbackServer;
using tallyra::test::runTask;

namespace {

const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2lnbmF0dXJlLXVzZXI");

// Adds the bearer token after the logger, as the authentication middleware does.
struct BearerStep : MiddlewareContract {
    bool failResponses = false;
    QCoro::Task<void> interceptRequest(RequestData& request) override
    {
        request.headers().set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + kToken);
        co_return;
    }
    QCoro::Task<void> interceptResponse(RequestData&, ResponseData&) override
    {
        if (failResponses)
            throw std::runtime_error("later step failed");
        co_return;
    }
};

struct LoggerFixture : ::testing::Test {
    void SetUp() override
    {
        prefs = std::make_unique<FileSystemPreferences>(dir.path());
        runTask(rules.init(prefs.get()));
    }

    QTemporaryDir dir;
    std::unique_ptr<FileSystemPreferences> prefs;
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    std::shared_ptr<HTTPLoggerMiddleware> logger = std::make_shared<HTTPLoggerMiddleware>(log, rules);
    std::shared_ptr<BearerStep> bearer = std::make_shared<BearerStep>();
    std::shared_ptr<HttpClientWithMiddleware> client = HttpClientWithMiddleware::build({logger, bearer});
};

TEST_F(LoggerFixture, RecordsAnswersRedactedWithTheirTiming)
{
    LoopbackServer server([](const LoopbackServer::Received&) {
        return LoopbackServer::answer(201, R"({"accessToken":"secret-access","name":"Oslo"})");
    });
    runTask(client->post(QUrl(server.url("/v2/account")), {{"Content-Type", "application/json"}},
                         QStringLiteral(R"({"userCode":"4711","password":"Hemmelig-Pw1"})")));
    ASSERT_EQ(log.count(), 1);
    const HTTPLogEntry e = log.list().first();
    EXPECT_TRUE(e.id.endsWith("-1"));
    EXPECT_EQ(e.method, Method::POST);
    EXPECT_EQ(e.status, 201);
    EXPECT_FALSE(e.error);
    ASSERT_TRUE(e.durationMs);
    EXPECT_GE(*e.durationMs, 0);
    EXPECT_EQ(e.requestHeaders.value(u"Authorization"), "******"); // added after the logger, still masked
    const std::string request = e.requestBody()->dump();
    const std::string response = e.responseBody()->dump();
    EXPECT_EQ(request.find("Hemmelig"), std::string::npos);
    EXPECT_EQ(request.find("4711"), std::string::npos);
    EXPECT_EQ(response.find("secret-access"), std::string::npos);
    EXPECT_NE(response.find("Oslo"), std::string::npos);

    runTask(client->get(QUrl(server.url("/v2/x")), {}));
    EXPECT_TRUE(log.list().last().id.endsWith("-2"));
}

TEST_F(LoggerFixture, DontRecordRuleSkipsSuccessfulAnswersAndCountsThem)
{
    int status = 200;
    LoopbackServer server([&](const LoopbackServer::Received&) { return LoopbackServer::answer(status, "{}"); });
    const QUrl counts(server.url("/v2/tenants/ten-1/orders/search/counts"));
    runTask(client->post(counts, {}, QStringLiteral("{}")));
    runTask(client->post(counts, {}, QStringLiteral("{}")));
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(log.notRecordedCount(), 2);
    EXPECT_EQ(log.skippedCounts().first().first, "POST /v2/tenants/*/orders/search/counts");

    status = 500;
    runTask(client->post(counts, {}, QStringLiteral("{}")));
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(log.list().first().status, 500);
    EXPECT_EQ(logger->pendingTags(), 3u); // only the recorded marks stay
}

TEST_F(LoggerFixture, FailuresAreRecordedEvenWhenARuleCoversThem)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/v2/tenants/ten-1/orders/search/counts").arg(port));
    EXPECT_ANY_THROW(runTask(client->post(url, {}, QStringLiteral("{}"))));
    ASSERT_EQ(log.count(), 1);
    const auto e = log.list().first();
    ASSERT_TRUE(e.error);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z]+Exception: .*refused").match(*e.error).hasMatch())
        << e.error->toStdString();
    EXPECT_FALSE(e.status);
    EXPECT_FALSE(e.responseCapture);
    EXPECT_TRUE(e.durationMs);
}

TEST_F(LoggerFixture, ErrorTextShowsTheRedactedUrl)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    // Failing in a later request step carries the raw URL with the gift-card number in its text.
    struct Thrower : MiddlewareContract {
        QCoro::Task<void> interceptRequest(RequestData& request) override
        {
            throw std::runtime_error("cannot reach " + request.url.toString().toStdString());
            co_return;
        }
    };
    auto failing = HttpClientWithMiddleware::build({logger, std::make_shared<Thrower>()});
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/v2/tenants/ten-1/giftcards/6280012345678901/balance").arg(port));
    EXPECT_ANY_THROW(runTask(failing->get(url, {})));
    ASSERT_EQ(log.count(), 1);
    const QString error = *log.list().first().error;
    EXPECT_FALSE(error.contains("6280012345678901")) << error.toStdString();
    EXPECT_TRUE(error.contains("giftcards/******")) << error.toStdString();
}

TEST_F(LoggerFixture, AnAnswerAfterSignOutLeavesNoEntry)
{
    LoopbackServer server([&](const LoopbackServer::Received&) {
        log.clearForLogOut(); // the user signs out while the request is on its way
        return LoopbackServer::answer(200, "{}");
    });
    runTask(client->get(QUrl(server.url("/v2/tenants/ten-1/orders")), {}));
    EXPECT_EQ(log.count(), 0);
}

TEST_F(LoggerFixture, PausedLogRecordsNothingAndLaterFailureAddsNoSecondEntry)
{
    LoopbackServer server([](const LoopbackServer::Received&) { return LoopbackServer::answer(200, "{}"); });
    log.setEnabled(false);
    runTask(client->post(QUrl(server.url("/v2/tenants/t/orders/search/counts")), {}, QStringLiteral("{}")));
    runTask(client->get(QUrl(server.url("/v2/x")), {}));
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(log.notRecordedCount(), 0);

    log.setEnabled(true);
    bearer->failResponses = true; // a step after the logger throws on the answer
    EXPECT_ANY_THROW(runTask(client->get(QUrl(server.url("/v2/x")), {})));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.list().first().status, 200);
    EXPECT_FALSE(log.list().first().error);
}

TEST_F(LoggerFixture, BodyToASecretsUrlIsAlwaysTheMask)
{
    LoopbackServer server([](const LoopbackServer::Received&) {
        return LoopbackServer::answer(200, R"({"value":"pin 1234 of the phone"})");
    });
    runTask(client->post(QUrl(server.url("/v2/tenants/t/serviceorders/so-1/secrets")), {},
                         QStringLiteral(R"({"value":"pin 1234"})")));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(*log.list().first().requestBody(), "******");
    EXPECT_EQ(*log.list().first().responseBody(), "******");
}

TEST_F(LoggerFixture, LogBoundsHoldForRecordedCalls)
{
    const QByteArray big(HTTPLogBody::kMaxLoggedBodyChars, 'x');
    LoopbackServer server([&](const LoopbackServer::Received& r) {
        return LoopbackServer::answer(200, r.target.contains("big") ? big : QByteArray("{}"), "text/plain");
    });
    for (int i = 0; i < 66; ++i)
        runTask(client->get(QUrl(server.url(QStringLiteral("/v2/big/%1").arg(i))), {}));
    EXPECT_EQ(log.count(), 64); // 64 bodies of 262,144 characters fill the 16,777,216 budget
    EXPECT_TRUE(log.list().first().url.path().endsWith("/big/2"));

    for (int i = 0; i < 501; ++i)
        runTask(client->get(QUrl(server.url(QStringLiteral("/v2/small/%1").arg(i))), {}));
    EXPECT_EQ(log.count(), 500);
    EXPECT_TRUE(log.list().first().url.path().endsWith("/small/1"));
}

// Two calls in a row: each part the second logs as the first did is held once, by both entries;
// a part that differs is its own.
TEST_F(LoggerFixture, PartsThatComeAgainAreHeldOnce)
{
    struct Call {
        QString path;
        QString till;
        QString request;
        QByteArray answer;
    };
    struct Case {
        const char* name;
        Call second;
        bool sameUrl, sameRequestHeaders, sameRequestBody, sameResponseHeaders, sameResponseBody;
    };
    const Call first{"/v2/orders/o-1/items?page=1", "1", R"({"productUid":"p-1"})", R"({"lines":1})"};
    const Case cases[] = {
        {"the same call", first, true, true, true, true, true},
        {"another answer", {first.path, "1", first.request, R"({"lines":2})"}, true, true, true, true, false},
        {"another query",
         {"/v2/orders/o-1/items?page=2", "1", first.request, first.answer},
         false,
         true,
         true,
         true,
         true},
        {"another header", {first.path, "2", first.request, first.answer}, true, false, true, true, true},
        {"another request", {first.path, "1", R"({"productUid":"p-2"})", first.answer}, true, true, false, true, true},
        {"a longer answer", {first.path, "1", first.request, R"({"lines":10})"}, true, true, true, false, false},
    };
    QByteArray answer;
    LoopbackServer server([&](const LoopbackServer::Received&) { return LoopbackServer::answer(200, answer); });
    const auto call = [&](const Call& c) {
        answer = c.answer;
        runTask(client->post(QUrl(server.url(c.path)), {{"X-Till", c.till}, {"Content-Type", "application/json"}},
                             c.request));
        return log.list().last();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        HTTPLogEntry a = call(first);
        HTTPLogEntry b = call(c.second);
        ASSERT_TRUE(a.requestCapture && b.requestCapture && a.responseCapture && b.responseCapture);
        ASSERT_TRUE(a.responseHeaders && b.responseHeaders);
        // Held once: one copy in memory, not two equal ones.
        EXPECT_EQ(a.url.data_ptr() == b.url.data_ptr(), c.sameUrl);
        EXPECT_EQ(a.requestHeaders.entries().constData() == b.requestHeaders.entries().constData(),
                  c.sameRequestHeaders);
        EXPECT_EQ(a.responseHeaders->entries().constData() == b.responseHeaders->entries().constData(),
                  c.sameResponseHeaders);
        EXPECT_EQ(a.requestCapture == b.requestCapture, c.sameRequestBody);
        EXPECT_EQ(a.responseCapture == b.responseCapture, c.sameResponseBody);
        // Shared or not, each reads as it came.
        EXPECT_EQ(b.responseBody()->dump(), HttpLogValue::parse(c.second.answer.toStdString()).dump());
        EXPECT_EQ(b.requestBody()->dump(), HttpLogValue::parse(c.second.request.toStdString()).dump());
    }

    // A body goes with the last entry that holds it.
    log.clear();
    std::weak_ptr<HTTPLogBody> body = call(first).responseCapture;
    ASSERT_FALSE(body.expired());
    log.clear();
    EXPECT_TRUE(body.expired());
    const HTTPLogEntry again = call(first);
    EXPECT_EQ(again.responseBody()->dump(), HttpLogValue::parse(first.answer.toStdString()).dump());
}

} // namespace

// The logger the API clients are made with asks the root for its log at each answer: a log a test
// installs and takes back while a request is out is never written to after.
TEST_F(LoggerFixture, TheRootsLoggerWritesAnAnswerToTheLogInstalledWhenItComes)
{
    HTTPLogRepository later{rules};
    later.setEnabled(true);
    log.setEnabled(true);
    AppRoot::self().replace<HTTPLogExcludeRepository>(&rules);
    AppRoot::self().replace<HTTPLogRepository>(&log);
    auto rootsLogger = std::make_shared<HTTPLoggerMiddleware>();
    auto rootsClient = HttpClientWithMiddleware::build({rootsLogger});
    LoopbackServer server([&](const LoopbackServer::Received&) {
        AppRoot::self().replace<HTTPLogRepository>(&later);
        return LoopbackServer::answer(200, "{}");
    });
    runTask(rootsClient->get(QUrl(server.url("/v2/x")), {}));
    AppRoot::self().replace<HTTPLogRepository>(nullptr);
    AppRoot::self().replace<HTTPLogExcludeRepository>(nullptr);
    EXPECT_EQ(log.count(), 0) << "the log taken back while the request was out";
    EXPECT_EQ(later.count(), 1);
}
