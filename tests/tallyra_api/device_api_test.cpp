#include <gtest/gtest.h>

#include <QFile>

#include "support/run_task.h"
#include "support/test_paths.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/core_public_api.h"

using namespace tallyra::api;
using tallyra::test::runTask;

namespace {

struct DeviceRegistration : CurrentRegistrationSource {
    bool isRegistrationStoreLoaded() const override { return true; }
    QString environmentUrl() const override { return QStringLiteral("https://core.example.com"); }
    QString environmentVersion() const override { return QStringLiteral("v2"); }
    QString userAgent() const override { return QStringLiteral("Tallyra-Client/2.0.0 b1"); }
};

// Answers every request with the next canned body and keeps what was sent.
struct Recorder : HttpClient {
    struct Sent {
        QString method;
        QString url;
        HttpHeaders headers;
        QString body;
    };
    QList<Sent> sent;
    QByteArray answer;

    QCoro::Task<HttpResponse> reply(QString method, QUrl url, HttpHeaders headers, HttpBody body)
    {
        const auto* text = std::get_if<QString>(&body);
        sent.append({method, QString::fromLatin1(url.toEncoded()), headers, text ? *text : QString()});
        HttpResponse r;
        r.statusCode = 200;
        r.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
        r.bodyBytes = answer;
        co_return r;
    }
    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders h, HttpRequestAbortContext) override
    {
        return reply("GET", url, h, {});
    }
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders h, HttpBody b, HttpRequestAbortContext) override
    {
        return reply("POST", url, h, b);
    }
    QCoro::Task<HttpResponse> put(QUrl url, HttpHeaders h, HttpBody b, HttpRequestAbortContext) override
    {
        return reply("PUT", url, h, b);
    }
    QCoro::Task<HttpResponse> del(QUrl url, HttpHeaders h, HttpRequestAbortContext) override
    {
        return reply("DELETE", url, h, {});
    }
};

class DeviceAndPublicApi : public ::testing::Test {
protected:
    std::shared_ptr<Recorder> client = std::make_shared<Recorder>();
    ApiConfig config{std::make_shared<DeviceRegistration>()};
    DeviceApi device{config, client};
    CorePublicApi publicApi{config, client};
    const QString ua = QStringLiteral("Tallyra-Client/2.0.0 b1");
};

} // namespace

TEST_F(DeviceAndPublicApi, DeviceUsersQuery)
{
    client->answer = R"({"items":[],"paging":{"pageNumber":1,"pageSize":0,"totalCount":0}})";
    runTask(device.listDeviceUsers({}, std::nullopt));
    runTask(device.listDeviceUsers({TenantAccountTypeENUM::full, TenantAccountTypeENUM::integration},
                                   SortDirectionENUM::asc));
    runTask(device.listDeviceUsers({TenantAccountTypeENUM::regular}, SortDirectionENUM::swaggerGeneratedUnknown));
    ASSERT_EQ(client->sent.size(), 3);
    EXPECT_EQ(client->sent[0].url, "https://core.example.com/v2/device/users?sortBy=displayName&accountType=");
    EXPECT_EQ(
        client->sent[1].url,
        "https://core.example.com/v2/device/users?sortBy=displayName&accountType=FULL%2CINTEGRATION&sortDirection=ASC");
    EXPECT_EQ(client->sent[2].url, "https://core.example.com/v2/device/users?sortBy=displayName&accountType=REGULAR");
    EXPECT_EQ(client->sent[0].headers, defaultHeaders(ua));
}

TEST_F(DeviceAndPublicApi, SignInBodyAlwaysHasBothKeys)
{
    QFile f(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/tenant/account_login.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    client->answer = f.readAll();
    runTask(device.accountLogin(QString(), "1001"));
    EXPECT_EQ(client->sent[0].method, "POST");
    EXPECT_EQ(client->sent[0].url, "https://core.example.com/v2/account");
    EXPECT_EQ(client->sent[0].body, R"({"userCode":"1001","password":""})");
    EXPECT_EQ(client->sent[0].headers, defaultPostHeaders(ua));
}

TEST_F(DeviceAndPublicApi, DeviceReadsCarryTheJsonContentType)
{
    client->answer =
        R"({"status":"OK","message":"m","environment":"STAGE","version":"1","buildNumber":"2","buildDate":"d"})";
    const auto health = runTask(device.getHealth());
    EXPECT_TRUE(health.minimumVersions.isEmpty());
    EXPECT_EQ(client->sent[0].method, "GET");
    EXPECT_EQ(client->sent[0].url, "https://core.example.com/v2/health");
    EXPECT_EQ(client->sent[0].headers, defaultPostHeaders(ua));
}

TEST_F(DeviceAndPublicApi, LinkAndTokenBodies)
{
    client->answer = R"({"expires":3600,"token":"t","refreshToken":"r"})";
    DeviceLinkRequestSchema link;
    link.appId = ApiConfig::applicationId();
    link.userCode = "1001";
    link.password = "pw";
    link.systemInformation = "PC";
    const auto linked = runTask(publicApi.linkPhysicalDevice(link, "AB/12 ?"));
    EXPECT_EQ(linked.refreshToken, "r");
    EXPECT_EQ(client->sent[0].url, "https://core.example.com/v2/device/AB%2F12%20%3F/link");
    EXPECT_EQ(client->sent[0].body,
              QStringLiteral(R"({"appId":"%1","userCode":"1001","password":"pw","systemInformation":"PC"})")
                  .arg(ApiConfig::applicationId()));

    client->answer = R"({"expires":3600,"token":"t2","token_type":"Bearer"})";
    DeviceTokenRequestSchema renew;
    renew.appId = ApiConfig::applicationId();
    renew.refreshToken = "r";
    EXPECT_EQ(runTask(publicApi.requestDeviceToken(renew)).token, "t2");
    EXPECT_EQ(client->sent[1].url, "https://core.example.com/v2/device/token");
    EXPECT_EQ(client->sent[1].body,
              QStringLiteral(R"({"appId":"%1","refreshToken":"r"})").arg(ApiConfig::applicationId()));
    EXPECT_FALSE(client->sent[1].headers.contains(u"Authorization"));
}
