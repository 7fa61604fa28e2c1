#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <qcoro/qcoronetworkreply.h>

#include "standin/server.h"
#include "support/run_task.h"

TEST(Standin, AnswersHealthOnLoopback)
{
    tallyra::standin::StandinServer server;
    const quint16 port = server.listen(0);
    ASSERT_NE(port, 0);

    QNetworkAccessManager nam;
    auto get = [&]() -> QCoro::Task<QByteArray> {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/health").arg(port)));
        // The reply is the caller's to delete, so the pointer frees it when the coroutine ends.
        std::unique_ptr<QNetworkReply> reply(co_await nam.get(request));
        co_return reply->readAll();
    };
    const auto body = tallyra::test::runTask(get());
    EXPECT_EQ(QJsonDocument::fromJson(body).object().value("status").toString(), "OK");
}
