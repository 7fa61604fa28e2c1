// The gift card's security code travels in the query, as the backend wants it; the HTTP log
// keeps neither the code nor the card number.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/devtools/http_log/http_log_curl.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log/http_logger_middleware.h"
#include "core/storage/file_system_preferences.h"
#include "http/http_client_with_middleware.h"
#include "support/loopback_server.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ExtendedGiftcardExtensionCodeENUM.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/wire/registry.h"

using namespace tallyra;
using tallyra::test::LoopbackServer;
using tallyra::test::runTask;

namespace {

const QString kCode = QStringLiteral("4821");
const QString kCardNumber = QStringLiteral("6000 7777/31");

QString everything(const HTTPLogEntry& entry)
{
    QStringList parts{
        entry.url.toString(),      entry.url.toString(QUrl::FullyEncoded), entry.url.toString(QUrl::FullyDecoded),
        httpLogCurlCommand(entry), httpLogCurlWarnings(entry).join(u'\n'), entry.error.value_or(QString())};
    for (const auto& [name, value] : entry.requestHeaders)
        parts << name << value;
    if (const auto body = entry.requestBody())
        parts << QString::fromStdString(body->dump());
    if (const auto body = entry.responseBody())
        parts << QString::fromStdString(body->dump());
    return parts.join(u'\n');
}

struct LoggedGiftcard : ::testing::Test {
    void SetUp() override
    {
        prefs = std::make_unique<FileSystemPreferences>(dir.path());
        runTask(rules.init(prefs.get()));
    }

    api::CoreApi apiAt(const QString& backend)
    {
        auto registration = std::make_shared<tallyra::test::FixedRegistration>();
        registration->url = backend;
        return api::CoreApi(api::ApiConfig(registration), HttpClientWithMiddleware::build({logger}));
    }

    void expectNothingSecretIn(const HTTPLogEntry& entry)
    {
        const QString logged = everything(entry);
        for (const QString& secret : {kCode, QStringLiteral("7777")})
            EXPECT_FALSE(logged.contains(secret)) << secret.toStdString() << " in\n" << logged.toStdString();
        EXPECT_TRUE(httpLogCurlWarnings(entry).contains(QStringLiteral("URL is masked (******)")));
    }

    QTemporaryDir dir;
    std::unique_ptr<FileSystemPreferences> prefs;
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    std::shared_ptr<HTTPLoggerMiddleware> logger = std::make_shared<HTTPLoggerMiddleware>(log, rules);
};

} // namespace

TEST_F(LoggedGiftcard, TheCodeReachesTheBackendButNotTheLog)
{
    const auto* sample = api::wire::findSchema("GiftcardDetailsResponseSchema");
    ASSERT_NE(sample, nullptr);
    LoopbackServer server([&](const LoopbackServer::Received&) {
        return LoopbackServer::answer(200, QByteArray(sample->sample.data(), qsizetype(sample->sample.size())));
    });
    const api::CoreApi core = apiAt(server.url(QStringLiteral("/vx")));

    runTask(core.getGiftcardDetails(QStringLiteral("t1"), QStringLiteral("s1"), kCardNumber,
                                    api::ExtendedGiftcardExtensionCodeENUM::payexGiftcard, kCode));

    ASSERT_EQ(server.received().size(), 1);
    const QByteArray target = server.received().first().target;
    EXPECT_TRUE(target.endsWith("/giftcards/6000%207777%2F31?extensionCode=PAYEX_GIFTCARD&cvc=4821"))
        << target.toStdString();

    ASSERT_EQ(log.count(), 1);
    const HTTPLogEntry entry = log.list().first();
    EXPECT_EQ(entry.status, 200);
    EXPECT_EQ(entry.url.query(QUrl::FullyDecoded), QStringLiteral("extensionCode=PAYEX_GIFTCARD&cvc=******"));
    expectNothingSecretIn(entry);
}

TEST_F(LoggedGiftcard, AFailedRequestLogsNoCodeEither)
{
    quint16 closedPort = 0;
    {
        LoopbackServer gone([](const LoopbackServer::Received&) { return QByteArray(); });
        closedPort = gone.port();
    }
    const api::CoreApi core = apiAt(QStringLiteral("http://127.0.0.1:%1/vx").arg(closedPort));

    EXPECT_ANY_THROW(
        runTask(core.getGiftcardDetails(QStringLiteral("t1"), QStringLiteral("s1"), kCardNumber, std::nullopt, kCode)));

    ASSERT_EQ(log.count(), 1);
    const HTTPLogEntry entry = log.list().first();
    EXPECT_FALSE(entry.status);
    EXPECT_TRUE(entry.error);
    expectNothingSecretIn(entry);
}
