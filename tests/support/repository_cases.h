#pragma once

// What repository tests share: a user API object over the recording client,
// the hand-written fixtures as answers, and the request a case expects on the wire.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "support/recording_client.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_api.h"

namespace tallyra::test {

inline std::shared_ptr<api::CoreApi> coreApiOver(const std::shared_ptr<RecordingClient>& client)
{
    return std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client);
}

// A fixture of tests/fixtures/<area>/<name> as an answer body.
inline QByteArray fixtureAnswer(const std::string& area, const std::string& name)
{
    return QByteArray::fromStdString(loadWireFixture(area, name).dump());
}

// The fixture as the one item of a page.
inline QByteArray fixturePageAnswer(const std::string& area, const std::string& name)
{
    return QByteArray::fromStdString(onePage(api::Json::array({loadWireFixture(area, name)})).dump());
}

template <class T>
QCoro::Task<void> resultDropped(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// One operation and what it puts on the wire.
template <class Repository>
struct RepositoryWireCase {
    const char* name;
    std::function<QCoro::Task<void>(const Repository&)> call;
    const char* method;
    const char* path;
    // The query as sent, decoded; "" for none.
    const char* query;
    // The body as sent; none for a request without one.
    std::optional<const char*> body;
    // The answer's status and body.
    int status;
    std::function<QByteArray()> answer;
};

// The body with every uid the client made (a fresh UUID) written as {uid}, so that a case names
// where one is sent without knowing its value.
inline QString withMadeUidsMarked(QString body)
{
    static const QRegularExpression made(
        QStringLiteral("\"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\""));
    return body.replace(made, QStringLiteral("\"{uid}\""));
}

// Checks the one request the client recorded against the case.
template <class Repository>
void expectSentAsCase(const RecordingClient& client, const RepositoryWireCase<Repository>& c)
{
    ASSERT_EQ(client.sent.size(), 1);
    const auto& sent = client.sent.first();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.url.path(), c.path);
    EXPECT_EQ(QUrlQuery(sent.url).toString(QUrl::FullyDecoded), QString::fromUtf8(c.query));
    if (c.body) {
        const QString expected = QString::fromUtf8(*c.body);
        const QString body = sent.bodyText().value_or(QStringLiteral("(no body)"));
        // A case that names a made uid as {uid} takes any fresh one there; else the body as it is.
        EXPECT_EQ(expected.contains(u"{uid}") ? withMadeUidsMarked(body) : body, expected);
    } else {
        EXPECT_TRUE(!sent.bodyText() || sent.bodyText()->isEmpty()) << sent.bodyText()->toStdString();
    }
}

} // namespace tallyra::test
