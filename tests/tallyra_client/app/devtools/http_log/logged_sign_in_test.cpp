#include <gtest/gtest.h>

#include "app/devtools/http_log/http_log_curl.h"
#include "app/devtools/http_log/http_log_entry.h"
#include "http/http_client_with_middleware.h"
#include "support/loopback_server.h"
#include "support/run_task.h"
#include "tallyra_api/api_utils.h"

using namespace tallyra;
using tallyra::test::LoopbackServer;

namespace {

const QString kPassword = QStringLiteral("Hemmelig-Pw1");
const QString kUserCode = QStringLiteral("4711");
const QString kDeviceToken =
    QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJkZXZpY2UiOiJkMSIsImV4cCI6OTk5OX0.c2lnbmF0dXJlZGV2");
const QString kAccessToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyIjoidTEiLCJleHAiOjk5OTl9.c2lnbmF0dXJldXNlcg");
const QString kRefreshToken = QStringLiteral("r3fr3sh-0f-the-d3v1ce");

// Puts the device token on each request, as the device client's authentication step does.
struct SignInBearerStep : MiddlewareContract {
    QCoro::Task<void> interceptRequest(RequestData& request) override
    {
        request.headers().set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + kDeviceToken);
        co_return;
    }
};

// Builds a log entry from each answer the way the HTTP log records one.
struct EntryRecorder : MiddlewareContract {
    QList<HTTPLogEntry> entries;

    QCoro::Task<void> interceptResponse(RequestData& request, ResponseData& response) override
    {
        auto capture = [&](const HTTPLogBody::Source& body) -> std::shared_ptr<HTTPLogBody> {
            if (urlCarriesSecretValues(request.url))
                return HTTPLogBody::redacted();
            return HTTPLogBody::capture(body, urlIsAboutCustomers(request.url),
                                        urlCarriesCredentials(request.method, request.url));
        };
        HTTPLogEntry entry;
        entry.id = QStringLiteral("1-%1").arg(entries.size() + 1);
        entry.method = request.method;
        entry.url = redactUrl(request.url);
        entry.requestHeaders = redactHeaders(request.headers());
        if (const auto* text = std::get_if<QString>(&request.body))
            entry.requestCapture = capture(*text);
        entry.status = response.statusCode;
        entry.responseHeaders = redactHeaders(response.headers);
        entry.responseCapture = capture(response.body);
        entries.append(entry);
        co_return;
    }
};

QString signInLogText(const HTTPLogEntry& entry)
{
    QStringList parts{entry.url.toString(), entry.url.toString(QUrl::FullyEncoded), httpLogCurlCommand(entry),
                      httpLogCurlWarnings(entry).join(u'\n')};
    for (const auto& [name, value] : entry.requestHeaders)
        parts << name << value;
    for (const auto& [name, value] : entry.responseHeaders.value_or(api::HttpHeaders()))
        parts << name << value;
    if (const auto body = entry.requestBody())
        parts << QString::fromStdString(body->dump());
    if (const auto body = entry.responseBody())
        parts << QString::fromStdString(body->dump());
    return parts.join(u'\n');
}

} // namespace

TEST(LoggedSignIn, HoldsNoPasswordAndNoToken)
{
    LoopbackServer server([](const LoopbackServer::Received& r) {
        if (r.target.endsWith("/account"))
            return LoopbackServer::answer(
                200,
                (QStringLiteral(R"({"accessToken":"%1","tenantUser":{"uid":"u1","userCode":"%2","displayName":"Ola"}})")
                     .arg(kAccessToken, kUserCode))
                    .toUtf8(),
                "application/json", {{"Set-Cookie", "session=" + kAccessToken.toUtf8()}});
        if (r.target.endsWith("/device/token"))
            return LoopbackServer::answer(
                200,
                QStringLiteral(R"({"expires":3600,"token":"%1","token_type":"Bearer"})").arg(kDeviceToken).toUtf8());
        return LoopbackServer::answer(404, R"({"code":"ErrNotFound","message":"no"})");
    });
    auto recorder = std::make_shared<EntryRecorder>();
    auto client = HttpClientWithMiddleware::build({recorder, std::make_shared<SignInBearerStep>()});
    const QString ua = QStringLiteral("Tallyra-Client/1.0 b1");

    tallyra::test::runTask(
        client->post(QUrl(server.url("/v2/account")), api::defaultPostHeaders(ua),
                     QStringLiteral(R"({"userCode":"%1","password":"%2"})").arg(kUserCode, kPassword)));
    tallyra::test::runTask(client->post(QUrl(server.url("/v2/device/token")), api::defaultPostHeaders(ua),
                                        QStringLiteral(R"({"appId":"a","refreshToken":"%1"})").arg(kRefreshToken)));
    // A device code typed during onboarding travels in the path.
    tallyra::test::runTask(
        client->post(QUrl(server.url("/v2/device/XK42-99QZ/link")), api::defaultPostHeaders(ua),
                     QStringLiteral(R"({"userCode":"%1","password":"%2"})").arg(kUserCode, kPassword)));

    ASSERT_EQ(recorder->entries.size(), 3);
    for (const auto& entry : recorder->entries) {
        const QString logged = signInLogText(entry);
        for (const QString& secret : {kPassword, kDeviceToken, kAccessToken, kRefreshToken, QStringLiteral("XK42-99QZ"),
                                      QStringLiteral("\"4711\"")}) {
            EXPECT_FALSE(logged.contains(secret)) << secret.toStdString() << " in\n" << logged.toStdString();
        }
    }
    // The wire itself carried the token.
    EXPECT_EQ(server.received()[0].headers.value(u"authorization"), QStringLiteral("Bearer ") + kDeviceToken);
    EXPECT_TRUE(httpLogCurlWarnings(recorder->entries[0]).contains("Authorization is masked (******)"));
}
