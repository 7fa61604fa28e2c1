/*
 * Runs the HTTP client against servers on the loopback interface and checks what goes over the
 * wire, which middleware steps run in which order and which exception the caller gets. Most cases
 * use ClientFixture, whose two recorders, A and then B, write to one log; a test sets their hooks
 * to change a request, ask for a repeat or throw, and then compares the log. The last tests call
 * the failure classifiers and the method parser directly. The transport and the app language are
 * shared by the whole process, so a case must allow for what earlier ones left there.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "core/time/clock.h"
#include "http/certificate_warm_up.h"
#include "http/http_client_with_middleware.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "l10n/localization_scope.h"
#include "support/loopback_server.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::api::HttpHeaders;
using tallyra::api::HttpResponse;
using tallyra::test::LoopbackServer;
using tallyra::test::runTask;

namespace {

// Records every step it is asked for as "name:step:requestId".
class Recorder : public MiddlewareContract {
public:
    // Keeps a reference to the log, which therefore has to outlive the recorder.
    Recorder(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}

    std::function<void(RequestData&)> onRequest;
    std::function<bool(RequestData&)> onError;
    std::function<bool(RequestData&)> onExpired;
    std::function<void(ResponseData&)> onResponse;
    std::exception_ptr lastFailure;

    QCoro::Task<void> interceptRequest(RequestData& request) override
    {
        // Logged before the hook runs, so a step whose hook throws is still in the log.
        m_log.append(entry("request", request));
        if (onRequest)
            onRequest(request);
        co_return;
    }
    QCoro::Task<void> interceptResponse(RequestData& request, ResponseData& response) override
    {
        m_log.append(entry("response", request));
        if (onResponse)
            onResponse(response);
        co_return;
    }
    QCoro::Task<bool> interceptError(RequestData& request) override
    {
        m_log.append(entry("error", request));
        // Without a hook the answer is false: this middleware does not ask for the request to be
        // sent again.
        co_return onError ? onError(request) : false;
    }
    QCoro::Task<bool> interceptAccessTokenExpired(RequestData& request) override
    {
        m_log.append(entry("expired", request));
        co_return onExpired ? onExpired(request) : false;
    }
    QCoro::Task<void> interceptFailure(RequestData& request, std::exception_ptr error) override
    {
        m_log.append(entry("failure", request));
        // Kept as an exception_ptr so that a test can pass it to the classifiers after the request
        // has ended.
        lastFailure = error;
        co_return;
    }

private:
    QString entry(const char* step, const RequestData& request) const
    {
        // The first arg() fills %1 and %2 together and the second fills %3: recorder "A", step
        // "error" and id 7 give "A:error:7".
        return QStringLiteral("%1:%2:%3").arg(m_name, QLatin1String(step)).arg(request.id());
    }
    QString m_name;
    QStringList& m_log;
};

// The steps of the log without request ids.
QStringList steps(const QStringList& log)
{
    QStringList out;
    for (const auto& e : log)
        out.append(e.section(u':', 0, 1));
    return out;
}

QSet<QString> requestIds(const QStringList& log)
{
    QSet<QString> ids;
    for (const auto& e : log)
        ids.insert(e.section(u':', 2));
    return ids;
}

// The 401 whose code leads to the error step. A 401 with the code ErrTokenExpired leads to the
// expired step instead.
QByteArray refreshAnswer()
{
    return LoopbackServer::answer(401, R"({"code":"RequestDeviceTokenRefresh","message":"renew"})");
}

struct ClientFixture : ::testing::Test {
    // Declared before the recorders, since members are built in order and destroyed in reverse,
    // and both recorders refer to it.
    QStringList log;
    std::shared_ptr<Recorder> first = std::make_shared<Recorder>("A", log);
    std::shared_ptr<Recorder> second = std::make_shared<Recorder>("B", log);
    // The order in this list is the order in which the steps run: A before B, for responses and
    // failures too.
    std::shared_ptr<HttpClientWithMiddleware> client = HttpClientWithMiddleware::build({first, second});
};

} // namespace

// Whether Qt's TLS back end has been loaded into this process.
static bool tlsBackEndLoaded()
{
    // Linux lists the files mapped into the process here, so a loaded plugin shows by its file
    // name. If the list cannot be opened, the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("opensslbackend");
}

TEST_F(ClientFixture, APlainHttpBackendNeverLoadsTheTlsBackEnd)
{
    // What an earlier case loaded would make the two last checks fail for a reason that has
    // nothing to do with plain HTTP.
    if (tlsBackEndLoaded() || sharedTransport().tls)
        GTEST_SKIP() << "an earlier case loaded the TLS back end";
    LoopbackServer server([](const auto&) { return LoopbackServer::answer(200, "{}"); });
    runTask(client->get(QUrl(server.url("/a")), {}));
    runTask(client->post(QUrl(server.url("/b")), {{"Content-type", "application/json"}}, QStringLiteral("{}")));
    // Both requests really went out, so the checks below are not met merely because nothing was
    // sent.
    EXPECT_EQ(server.received().size(), 2);
    EXPECT_FALSE(sharedTransport().tls);
    EXPECT_FALSE(tlsBackEndLoaded());
}

TEST_F(ClientFixture, RunsRequestAndResponseStepsInOrderAndCopiesHeaders)
{
    LoopbackServer server([](const auto&) { return LoopbackServer::answer(200, R"({"ok":true})"); });
    second->onRequest = [](RequestData& r) {
        r.headers().set("Authorization", "Bearer from-middleware");
        r.headers().set("X-Empty", "filled");
        r.headers().set("X-Added", "added");
    };
    // One header of each kind: a value from the caller wins over the middleware's, an empty one is
    // filled by it, and one the caller did not name (X-Added) is added.
    HttpHeaders headers{{"Authorization", "Bearer from-caller"}, {"X-Empty", ""}, {"Accept", "application/json"}};

    const HttpResponse answer = runTask(client->get(QUrl(server.url("/orders")), headers));

    EXPECT_EQ(answer.statusCode, 200);
    EXPECT_EQ(answer.body(), R"({"ok":true})");
    EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request", "A:response", "B:response"}));
    EXPECT_EQ(requestIds(log).size(), 1) << "one request object for all steps of an attempt";
    ASSERT_EQ(server.received().size(), 1);
    const auto& wire = server.received()[0].headers;
    EXPECT_EQ(wire.value(u"authorization"), "Bearer from-caller");
    EXPECT_EQ(wire.value(u"x-empty"), "filled");
    EXPECT_EQ(wire.value(u"x-added"), "added");
    EXPECT_EQ(server.received()[0].method, "GET");
}

TEST_F(ClientFixture, RequestsAskForTheAppsLanguageUnlessTheCallerNamesOne)
{
    LoopbackServer server([](const auto&) { return LoopbackServer::answer(200, R"({"ok":true})"); });
    // The last row sets the app to "sv" while the caller asks for "de"; the caller's header has to
    // win.
    struct Case {
        const char* app;
        HttpHeaders headers;
        const char* sent;
    } const cases[] = {
        {"fi", {}, "fi"},
        {"nn", {}, "nn"},
        {"sv", {{"Accept-Language", "de"}}, "de"},
    };
    for (const Case& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.app));
        runTask(client->get(QUrl(server.url("/orders")), c.headers));
    }
    // The scope is one instance for the process, so the language is put back before later cases
    // run.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    ASSERT_EQ(server.received().size(), 3);
    // runTask() finishes each request before the next starts, so the server's order is the order
    // of the cases.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(server.received()[i].headers.value(u"accept-language"), QString::fromLatin1(cases[i].sent)) << i;
}

TEST_F(ClientFixture, SendsTextBodiesAsUtf8AndBytesAsTheyAre)
{
    LoopbackServer server([](const auto&) { return LoopbackServer::answer(201, "{}"); });
    runTask(client->post(QUrl(server.url("/customers")), {{"Content-type", "application/json"}},
                         QString::fromUtf8(R"({"name":"Søren Ærø"})")));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. 0xff never occurs in UTF-8, so a detour through text would change the body.
    runTask(client->put(QUrl(server.url("/files")), {{"Content-type", "application/octet-stream"}},
                        QByteArray("\x00\xff\x10", 3)));
    runTask(client->del(QUrl(server.url("/files/1")), {}));
    runTask(client->post(QUrl(server.url("/notes")), {}, QStringLiteral("plain")));
    runTask(
        client->post(QUrl(server.url("/notes")), {{"Content-Type", "text/csv; charset=utf-8"}}, QStringLiteral("a;b")));

    // The indexes follow the order of the calls above: 3 and 4 are the two notes, 0 the customer,
    // 1 the file and 2 the deletion.
    ASSERT_EQ(server.received().size(), 5);
    // Text sent without a content type is declared as plain text in UTF-8.
    EXPECT_EQ(server.received()[3].headers.value(u"content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(server.received()[4].headers.value(u"content-type"), "text/csv; charset=utf-8");
    // The caller gave no charset for this text body, so one is added; the byte body below keeps
    // its type as given.
    EXPECT_EQ(server.received()[0].headers.value(u"content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(server.received()[0].body, QString::fromUtf8(R"({"name":"Søren Ærø"})").toUtf8());
    EXPECT_EQ(server.received()[1].headers.value(u"content-type"), "application/octet-stream");
    EXPECT_EQ(server.received()[1].body, QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(server.received()[2].method, "DELETE");
    EXPECT_TRUE(server.received()[2].body.isEmpty());
}

TEST_F(ClientFixture, AnswerBytesSurviveAndMiddlewaresMayChangeTheBody)
{
    // 16 bytes: the 15 spelled out and the literal's own closing zero. They are not valid UTF-8
    // (0xc3 is followed by a bracket), so decoding and encoding them again would not give the same
    // bytes.
    const QByteArray pdf("%PDF-1.4\n\xff\xfe\x00\x80\xc3(", 16);
    LoopbackServer server([&](const LoopbackServer::Received& r) {
        return r.target == "/pdf" ? LoopbackServer::answer(200, pdf, "application/pdf")
                                  : LoopbackServer::answer(200, R"({"a":1})", "application/json; charset=utf-8");
    });
    EXPECT_EQ(runTask(client->get(QUrl(server.url("/pdf")), {})).bodyBytes, pdf);

    // Set only after the first request, which has to pass through without a body change. The new
    // body is text and reaches the caller as UTF-8, where "ø" takes two bytes.
    first->onResponse = [](ResponseData& r) { r.body = QString::fromUtf8(R"({"a":"ø"})"); };
    EXPECT_EQ(runTask(client->get(QUrl(server.url("/json")), {})).bodyBytes,
              QString::fromUtf8(R"({"a":"ø"})").toUtf8());
}

TEST_F(ClientFixture, EveryErrorStatusIsAnAnswerWithItsBody)
{
    // 401 is left out because its handling depends on the code in the body; the tests below cover
    // it.
    for (const int status : {400, 403, 404, 405, 409, 422, 500, 503}) {
        SCOPED_TRACE(status);
        LoopbackServer server([status](const auto&) {
            return LoopbackServer::answer(status, R"({"code":"ErrSomething","message":"Refused"})");
        });
        const HttpResponse answer = runTask(client->post(QUrl(server.url("/customers")), {}, QStringLiteral("{}")));
        EXPECT_EQ(answer.statusCode, status);
        EXPECT_EQ(answer.bodyBytes, QByteArray(R"({"code":"ErrSomething","message":"Refused"})"));
    }
}

TEST_F(ClientFixture, DeviceTokenRefreshAnswerIsSentAgainOnlyWhenAMiddlewareAsks)
{
    // The server judges by the header alone: the first attempt carries no token and is refused,
    // the repeat carries the renewed one and gets 200.
    LoopbackServer server([](const LoopbackServer::Received& r) {
        return r.headers.value(u"authorization") == "Bearer renewed" ? LoopbackServer::answer(200, R"({"ok":1})")
                                                                     : refreshAnswer();
    });
    // Header and body are changed on the request that failed, and the repeat has to carry both
    // changes although it is a new request object.
    second->onError = [](RequestData& r) {
        r.headers().set("Authorization", "Bearer renewed");
        r.body = QStringLiteral("second");
        return true;
    };
    const HttpResponse answer =
        runTask(client->post(QUrl(server.url("/device")), {{"Accept", "application/json"}}, QStringLiteral("first")));

    EXPECT_EQ(answer.statusCode, 200);
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(server.received()[0].body, "first");
    EXPECT_EQ(server.received()[1].body, "second");
    EXPECT_EQ(server.received()[1].method, "POST");
    // No response step for the first attempt; the repeat is a new request object.
    EXPECT_EQ(steps(log),
              (QStringList{"A:request", "B:request", "A:error", "B:error", "A:request", "B:request", "A:response",
                           "B:response"}));
    EXPECT_EQ(requestIds(log).size(), 2);
}

TEST_F(ClientFixture, DeviceTokenRefreshAnswerReachesTheCallerWhenNoMiddlewareRepairs)
{
    LoopbackServer server([](const auto&) { return refreshAnswer(); });
    const HttpResponse answer = runTask(client->get(QUrl(server.url("/orders")), {}));
    EXPECT_EQ(answer.statusCode, 401);
    EXPECT_EQ(server.received().size(), 1);
    // Both middlewares are asked. As neither repairs the request, the 401 then runs through the
    // response steps like an ordinary answer.
    EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request", "A:error", "B:error", "A:response", "B:response"}));
}

TEST_F(ClientFixture, RepeatsAreBounded)
{
    LoopbackServer server([](const auto&) { return refreshAnswer(); });
    // The hook always asks for a repeat and the server always refuses, so only the client's own
    // limit ends the exchange.
    first->onError = [](RequestData&) { return true; };
    const HttpResponse answer = runTask(client->get(QUrl(server.url("/orders")), {}));
    EXPECT_EQ(answer.statusCode, 401);
    // The first attempt comes on top of the permitted repeats.
    EXPECT_EQ(server.received().size(), 1 + HttpClientWithMiddleware::kMaxResends);
}

// The backend's own clock says the access token has expired: the middleware that renews it says
// whether the request goes again, and it goes again once.
TEST_F(ClientFixture, AnAccessTokenTheBackendCallsExpiredIsSentAgainOnceWhenAMiddlewareAsks)
{
    struct Case {
        const char* name;
        bool renewedAnswersAgain; // the backend refuses the renewed token too
        bool sendsAgain;
        int status;
        qsizetype sent;
    };
    // In the first row the 401 leads to a renewal and the repeat gets 200, so two requests arrive.
    // In the second the hook returns false and the first 401 goes to the caller. In the third the
    // repeat is refused as well, and that second 401 is final.
    const Case cases[] = {
        {"renewed and sent again", false, true, 200, 2},
        {"renewed, the refusal goes to the caller", false, false, 401, 1},
        {"refused again after the renewal: no second renewal", true, true, 401, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's log lives for the whole test, so each round starts it afresh; otherwise
        // the count of "B:expired" would add up.
        log.clear();
        LoopbackServer server([&](const LoopbackServer::Received& r) {
            const bool renewed = r.headers.value(u"authorization") == "Bearer renewed";
            return renewed && !c.renewedAnswersAgain
                ? LoopbackServer::answer(200, R"({"ok":1})")
                : LoopbackServer::answer(401, R"({"code":"ErrTokenExpired","message":"The access token has expired"})");
        });
        // Replaced in every round, since it refers to that round's `c`. The token is set even when
        // no repeat is asked for.
        second->onExpired = [&](RequestData& r) {
            r.headers().set("Authorization", "Bearer renewed");
            return c.sendsAgain;
        };
        const HttpResponse answer = runTask(client->post(QUrl(server.url("/orders")), {}, QStringLiteral("line")));
        EXPECT_EQ(answer.statusCode, c.status);
        ASSERT_EQ(server.received().size(), c.sent);
        // The hook left the body alone, so the repeat has to carry the same text as the first
        // attempt.
        EXPECT_EQ(server.received().last().body, "line");
        EXPECT_FALSE(steps(log).contains("A:error")) << "no device token renewal";
        // One call even in the third row, where two answers say that the token has expired.
        EXPECT_EQ(steps(log).count("B:expired"), 1);
    }
}

TEST_F(ClientFixture, OtherUnauthorizedAnswersAreNotRenewed)
{
    struct Case {
        QByteArray body;
        // Set for a 401 whose body is not a JSON object. Such a body cannot be read as a refusal
        // and becomes an exception; an array does not count even when it holds a known code.
        bool clientError;
    };
    const Case cases[] = {
        {R"({"code":"ErrInvalidToken","message":"no"})", false},
        {R"({"message":"no code"})", false},
        {"", true},
        {"<html>denied</html>", true},
        {R"(["RequestDeviceTokenRefresh"])", true},
        {R"(["ErrTokenExpired"])", true},
    };
    for (const auto& c : cases) {
        log.clear();
        LoopbackServer server([&](const auto&) { return LoopbackServer::answer(401, c.body); });
        if (c.clientError) {
            try {
                runTask(client->get(QUrl(server.url("/x")), {}));
                // Reached only when nothing was thrown. ADD_FAILURE() lets the remaining rows run,
                // where FAIL() would leave the test.
                ADD_FAILURE() << c.body.data();
            } catch (const HttpClientException& e) {
                EXPECT_FALSE(e.message().contains("denied")) << "the message quotes nothing of the body";
                EXPECT_FALSE(e.message().contains("Exception:"));
            }
            // The unreadable answer skips the response steps and goes to the failure steps.
            EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request", "A:failure", "B:failure"})) << c.body.data();
        } else {
            EXPECT_EQ(runTask(client->get(QUrl(server.url("/x")), {})).statusCode, 401);
            EXPECT_FALSE(steps(log).contains("A:error")) << c.body.data();
            EXPECT_FALSE(steps(log).contains("A:expired")) << c.body.data();
        }
    }
}

TEST_F(ClientFixture, AFailingRequestStepStopsTheRequestWithItsOwnError)
{
    LoopbackServer server([](const auto&) { return LoopbackServer::answer(200, "{}"); });
    // A throws in its request step, so B's request step is never reached and nothing is sent, yet
    // both are told of the failure. The caller gets the exception type that was thrown, not a
    // client error in its place.
    first->onRequest = [](RequestData& r) {
        throw OnboardingRequiredException("Unable to refresh device token", "GET", r.url);
    };
    EXPECT_THROW(runTask(client->get(QUrl(server.url("/device")), {})), OnboardingRequiredException);
    EXPECT_EQ(server.received().size(), 0);
    EXPECT_EQ(steps(log), (QStringList{"A:request", "A:failure", "B:failure"}));
}

TEST_F(ClientFixture, AFailingResponseStepBecomesAClientErrorWithACleanMessage)
{
    LoopbackServer server([](const auto&) { return LoopbackServer::answer(200, "{}"); });
    // Unlike an exception from a request step, this one reaches the caller as an
    // HttpClientException that carries the URL.
    second->onResponse = [](ResponseData&) { throw std::runtime_error("FormatException: bad answer"); };
    try {
        runTask(client->get(QUrl(server.url("/x")), {}));
        FAIL();
    } catch (const HttpClientException& e) {
        // The thrown text with "Exception:" taken out: "FormatException: bad answer" leaves
        // "Format bad answer".
        EXPECT_EQ(e.message(), "Format bad answer");
        EXPECT_EQ(e.url(), QUrl(server.url("/x")));
    }
    // The first four entries are the request and response steps of A and B, which ran before the
    // failure.
    EXPECT_EQ(steps(log).mid(4), (QStringList{"A:failure", "B:failure"}));
}

TEST_F(ClientFixture, RefusedConnectionIsNoInternet)
{
    // The system picks a free port for the probe. The probe is closed at the end of the block, so
    // the request goes to a port with no listener.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    EXPECT_THROW(runTask(client->get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), {})),
                 NoInternetConnectionException);
    EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request", "A:failure", "B:failure"}));
    EXPECT_TRUE(isNetworkFailureError(first->lastFailure));
}

TEST_F(ClientFixture, AStalledRequestTimesOutAsAnAnswerLost)
{
    // Time stands under the test's control, so the full time-out passes without a real wait.
    ScopedVirtualClock vc;
    LoopbackServer server([](const auto&) { return QByteArray(); }); // never answers
    auto task = client->get(QUrl(server.url("/stall")), {});
    // The clock moves only once the request has arrived, so that the time-out falls on a request
    // that is out and unanswered.
    ASSERT_TRUE(test::spinUntil([&] { return server.received().size() == 1; }));
    // One millisecond short of the limit; the step after settle() completes exactly
    // kDefaultRequestTimeoutMs.
    vc->advance(HttpClientWithMiddleware::kDefaultRequestTimeoutMs - 1);
    tallyra::test::settle();
    vc->advance(1);
    EXPECT_THROW(runTask(std::move(task)), RequestTimedOutException);
    EXPECT_TRUE(isTimeoutError(first->lastFailure));
}

// Qt's HTTP layer sends a request again by itself when its connection closes before the answer;
// a write sent twice books twice (one scan, two lines). A write goes out once, and its caller
// learns that the answer was lost.
TEST_F(ClientFixture, AWriteWhoseConnectionClosesBeforeTheAnswerGoesOutOnce)
{
    struct Case {
        const char* method;
        bool withBody;
        // On a connection that answered a read before.
        bool keptAlive;
    };
    const Case cases[] = {
        {"POST", true, false},   {"POST", true, true},   {"PUT", true, true},
        {"DELETE", false, true}, {"POST", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.withBody ? " with a body" : "") + (c.keptAlive ? " kept alive" : ""));
        int writes = 0;
        // A read is answered and can leave its connection open for reuse. A write is counted and
        // its connection closed with no answer.
        LoopbackServer server([&](const LoopbackServer::Received& r) {
            if (r.method == "GET")
                return LoopbackServer::answer(200, "{}");
            ++writes;
            return LoopbackServer::closeConnection();
        });
        // Gives the transport a connection that has already served an answer, so the write can
        // meet the close on a reused one.
        if (c.keptAlive)
            runTask(client->get(QUrl(server.url("/orders/o1")), {}));
        const QUrl url(server.url("/orders/o1/items"));
        const api::HttpBody body =
            c.withBody ? api::HttpBody(QStringLiteral(R"({"productUid":"p1"})")) : api::HttpBody();
        const QByteArray method(c.method);
        HttpHeaders json;
        json.set(QStringLiteral("Content-type"), QStringLiteral("application/json"));
        // Each branch returns the task unstarted or under way to runTask(); url, json and body are
        // locals of the round and stay alive until it is done. The deletion takes neither headers
        // nor body.
        auto call = [&]() {
            if (method == "POST")
                return client->post(url, json, body);
            if (method == "PUT")
                return client->put(url, json, body);
            return client->del(url, {});
        };
        EXPECT_THROW(runTask(call()), ConnectionLostException);
        // Time for a copy sent behind the caller's back to arrive.
        test::spinUntil([] { return false; }, 200);
        EXPECT_EQ(writes, 1);
        ASSERT_FALSE(server.received().isEmpty());
        // The last request is examined, not the first, because a kept-alive round begins with a
        // GET.
        EXPECT_EQ(server.received().last().method, method);
        EXPECT_EQ(server.received().last().body, c.withBody ? QByteArray(R"({"productUid":"p1"})") : QByteArray());
        // The middlewares too can tell that the write may have reached the server, unlike a
        // refused connection, which is no lost answer.
        EXPECT_TRUE(isAnswerLostError(first->lastFailure));
    }
}

TEST_F(ClientFixture, AbortBeforeTheAnswerTellsTheMiddlewares)
{
    LoopbackServer server([](const auto&) { return QByteArray(); });
    auto trigger = api::AbortTrigger::create();
    auto task = client->get(QUrl(server.url("/search")), {}, api::HttpRequestAbortContext(trigger));
    // Firing before the server has the request would test an abort before sending, which is the
    // second half of this test.
    ASSERT_TRUE(test::spinUntil([&] { return server.received().size() == 1; }));
    trigger->fire();
    EXPECT_THROW(runTask(std::move(task)), RequestAbortedException);
    EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request", "A:failure", "B:failure"}));

    // A trigger that has already fired sends nothing.
    log.clear();
    EXPECT_THROW(runTask(client->get(QUrl(server.url("/search")), {}, api::HttpRequestAbortContext(trigger))),
                 RequestAbortedException);
    // Still the one request from the first half.
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(ClientFixture, AbortWhileTheAnswerIsReadIsNotReported)
{
    LoopbackServer server([](const auto&) {
        // The headers promise 100 bytes and only the 10 of {"items":[ follow, so the client is
        // left in the middle of the body.
        return QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"items\":[");
    });
    auto trigger = api::AbortTrigger::create();
    auto task = client->get(QUrl(server.url("/search")), {}, api::HttpRequestAbortContext(trigger));
    ASSERT_TRUE(test::spinUntil([&] { return server.received().size() == 1; }));
    test::spinUntil([] { return false; }, 100); // let the partial answer arrive
    trigger->fire();
    EXPECT_THROW(runTask(std::move(task)), RequestAbortedException);
    // No failure steps here, whereas an abort before the answer does reach both middlewares.
    EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request"}));
}

TEST_F(ClientFixture, ADroppedConnectionWhileReadingIsAnAnswerLost)
{
    // The handler sends nothing; the test writes to the socket itself so that it decides when the
    // connection breaks.
    LoopbackServer server([](const auto&) { return QByteArray(); });
    auto task = client->get(QUrl(server.url("/x")), {});
    ASSERT_TRUE(test::spinUntil([&] { return server.received().size() == 1; }));
    // Answer half, then close.
    auto* socket = server.lastSocket();
    // 50 bytes are promised and 5 sent, so the close below cannot pass for the end of the body.
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"a\":");
    socket->flush();
    socket->disconnectFromHost();
    EXPECT_THROW(runTask(std::move(task)), ConnectionLostException);
    // A broken connection is told to the middlewares at this stage, while an abort by the caller
    // is not.
    EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request", "A:failure", "B:failure"}));
}

namespace {
struct TestCertificate {
    QByteArray certificate;
    QByteArray key;
};

// A throwaway self-signed certificate made for this test run.
std::optional<TestCertificate> makeSelfSignedCertificate()
{
    QTemporaryDir dir;
    QProcess openssl;
    // The key is written without a passphrase (-nodes), so the server can use it as read.
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   dir.filePath("key.pem"), "-out", dir.filePath("cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1"});
    // A program that cannot be started, takes longer than 20 seconds or exits with an error gives
    // no certificate.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return std::nullopt;
    QFile cert(dir.filePath("cert.pem"));
    QFile key(dir.filePath("key.pem"));
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The contents are returned, not the paths, because the temporary directory is deleted when
    // this function ends.
    return TestCertificate{cert.readAll(), key.readAll()};
}
} // namespace

TEST_F(ClientFixture, AnUntrustedCertificateFailsAtOnceAndReloadsTrustOncePerOrigin)
{
    const auto tls = makeSelfSignedCertificate();
    ASSERT_TRUE(tls) << "openssl could not make a test certificate";
    // With an empty trust store any certificate would be refused, and the failures below would say
    // nothing about this one.
    ASSERT_FALSE(QSslConfiguration::systemCaCertificates().isEmpty());
    auto handler = [](const auto&) { return LoopbackServer::answer(200, "{}"); };
    LoopbackServer one(handler, tls->certificate, tls->key);
    // The same certificate on another port is another origin, which is entitled to a reload of its
    // own.
    LoopbackServer other(handler, tls->certificate, tls->key);

    // The count belongs to the shared transport and may have been raised by earlier cases, so only
    // the difference is compared.
    const int before = sharedTransport().generation;
    EXPECT_THROW(runTask(client->get(QUrl(one.url("/a")), {})), CertificateVerificationException);
    EXPECT_EQ(steps(log), (QStringList{"A:request", "B:request", "A:failure", "B:failure"}));
    EXPECT_TRUE(isCertificateVerificationError(first->lastFailure));
    // Polled, since the new generation need not be in place when the exception reaches the caller.
    EXPECT_TRUE(test::spinUntil([&] { return sharedTransport().generation == before + 1; }));

    EXPECT_THROW(runTask(client->get(QUrl(one.url("/b")), {})), CertificateVerificationException);
    // Waits the full 50 ms to give an unwanted second reload time to show.
    test::spinUntil([] { return false; }, 50);
    EXPECT_EQ(sharedTransport().generation, before + 1) << "same origin: no second reload";

    EXPECT_THROW(runTask(client->get(QUrl(other.url("/a")), {})), CertificateVerificationException);
    EXPECT_TRUE(test::spinUntil([&] { return sharedTransport().generation == before + 2; }));
    // The handshake failed, so no HTTP request was ever handed to the server.
    EXPECT_TRUE(one.received().isEmpty());
}

TEST(HttpFailures, ClassifiesByKindNeverByText)
{
    using Kind = TransportException::Kind;
    auto transport = [](Kind kind, const char* text) {
        return std::make_exception_ptr(TransportException(kind, QString::fromUtf8(text)));
    };
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool network;
        bool certificate;
        bool timeout;
        bool answerLost;
    };
    // Time-outs and lost connections are both network failures and lost answers, and only the
    // former are time-outs. A certificate failure also counts as a network failure. Plain
    // exceptions with telling texts, an abort and a null pointer belong to no class.
    const Case cases[] = {
        {"no internet", std::make_exception_ptr(NoInternetConnectionException()), true, false, false, false},
        {"timed out", std::make_exception_ptr(RequestTimedOutException()), true, false, true, true},
        {"connection lost", std::make_exception_ptr(ConnectionLostException()), true, false, false, true},
        {"certificate", std::make_exception_ptr(CertificateVerificationException()), true, true, false, false},
        {"transport network", transport(Kind::Network, "SocketException: Connection reset by peer"), true, false, false,
         false},
        {"transport certificate", transport(Kind::Certificate, "HandshakeException: x"), true, true, false, false},
        {"transport time-out", transport(Kind::TimedOut, "TimeoutException: no data"), true, false, true, true},
        {"transport lost", transport(Kind::ConnectionLost, "SocketException: Connection closed"), true, false, false,
         true},
        {"transport other", transport(Kind::Other, "HttpException: Connection refused"), false, false, false, false},
        {"socket text", std::make_exception_ptr(std::runtime_error("SocketException: Connection reset by peer")), false,
         false, false, false},
        {"lookup text", std::make_exception_ptr(std::runtime_error("Failed host lookup: 'core.example'")), false, false,
         false, false},
        {"handshake text", std::make_exception_ptr(std::runtime_error("HandshakeException: certificate_verify_failed")),
         false, false, false, false},
        {"client text", std::make_exception_ptr(HttpClientException("Bad file descriptor", QUrl("http://x"))), false,
         false, false, false},
        {"aborted", std::make_exception_ptr(RequestAbortedException(QUrl("http://x"))), false, false, false, false},
        {"none", nullptr, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isNetworkFailureError(c.error), c.network) << c.name;
        EXPECT_EQ(isCertificateVerificationError(c.error), c.certificate) << c.name;
        EXPECT_EQ(isTimeoutError(c.error), c.timeout) << c.name;
        EXPECT_EQ(isAnswerLostError(c.error), c.answerLost) << c.name;
    }
}

// The comparison respects case, so "delete" becomes GET, as do the unlisted "OPTIONS" and the
// empty text.
TEST(HttpMethod, FromStringIsExactAndFallsBackToGet)
{
    struct Case {
        const char* text;
        Method method;
    };
    for (const auto& c : {Case{"HEAD", Method::HEAD}, Case{"GET", Method::GET}, Case{"POST", Method::POST},
                          Case{"PUT", Method::PUT}, Case{"PATCH", Method::PATCH}, Case{"DELETE", Method::DELETE},
                          Case{"delete", Method::GET}, Case{"OPTIONS", Method::GET}, Case{"", Method::GET}}) {
        EXPECT_EQ(methodFromString(QString::fromLatin1(c.text)), c.method) << c.text;
    }
    EXPECT_EQ(methodName(Method::DELETE), "DELETE");
}

TEST_F(ClientFixture, CookiesOfAnswersAreNotSentBack)
{
    LoopbackServer server([](const auto&) {
        // Path=/ covers both addresses on this host, so a client that kept cookies would send this
        // one with the second request.
        return LoopbackServer::answer(200, "{}", "application/json", {{"Set-Cookie", "session=abc; Path=/"}});
    });
    runTask(client->get(QUrl(server.url("/a")), {}));
    runTask(client->get(QUrl(server.url("/b")), {}));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_FALSE(server.received()[1].headers.contains(u"cookie"));
}
