#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include "core/time/clock.h"
#include "fake_search.h"
#include "http/http_client_with_middleware.h"
#include "support/pump.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

bool spin(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        waitForEvents(10);
    }
    return true;
}

// A search that reads pages of rows over HTTP.
class HttpRowSearch final : public InfinitePaginationSearchCubit<Row, RowPage, NoFilter> {
public:
    HttpRowSearch(std::shared_ptr<api::HttpClient> client, QString base)
        : InfinitePaginationSearchCubit([](const Row& r) { return r.uid; }, NoFilter{},
                                        [](const Row& a, const Row& b) { return a == b; }),
          m_client(std::move(client)), m_base(std::move(base))
    {}

protected:
    QCoro::Task<RowPage> fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext abort) override
    {
        QUrl url(m_base + QStringLiteral("/rows"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("page"), QString::number(page));
        q.addQueryItem(QStringLiteral("q"),
                       QString::fromLatin1(QUrl::toPercentEncoding(query.value_or(state().searchText))));
        url.setQuery(q);
        const auto response = co_await m_client->get(url, api::HttpHeaders(), std::move(abort));
        const QJsonObject body = QJsonDocument::fromJson(response.bodyBytes).object();
        RowPage result;
        for (const auto& v : body.value(QStringLiteral("items")).toArray())
            result.items.append({v[QStringLiteral("uid")].toString(), v[QStringLiteral("name")].toString()});
        const QJsonObject paging = body.value(QStringLiteral("paging")).toObject();
        result.paging = {paging.value(QStringLiteral("totalCount")).toInteger(),
                         paging.value(QStringLiteral("pageSize")).toInteger(),
                         paging.value(QStringLiteral("pageNumber")).toInteger()};
        co_return result;
    }

private:
    std::shared_ptr<api::HttpClient> m_client;
    QString m_base;
};

QJsonObject pageJson(const QString& prefix, int page, int total)
{
    QJsonArray items;
    const int from = (page - 1) * 30;
    for (int i = from; i < std::min(total, from + 30); ++i)
        items.append(
            QJsonObject{{"uid", prefix + QString::number(i)}, {"name", prefix + " name " + QString::number(i)}});
    return QJsonObject{{"items", items},
                       {"paging", QJsonObject{{"totalCount", total}, {"pageSize", 30}, {"pageNumber", page}}}};
}

TEST(InfinitePaginationSearchOverHttp, QueryTypedWhilePageThreeLoadsDropsItsConnection)
{
    ScopedVirtualClock vc;
    LogCapture log;

    QHttpServer server;
    auto* tcp = new QTcpServer(&server);
    ASSERT_TRUE(tcp->listen(QHostAddress::LocalHost, 0));
    server.bind(tcp);

    QStringList seen;
    std::unique_ptr<QHttpServerResponder> heldPage3;
    QList<QPointer<QTcpSocket>> page3Sockets;
    int page3Disconnects = 0;
    server.route("/rows", [&](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QUrlQuery q(request.url());
        const int page = q.queryItemValue(QStringLiteral("page")).toInt();
        const QString text = q.queryItemValue(QStringLiteral("q"));
        seen << text + QLatin1Char('/') + QString::number(page);
        if (text == QStringLiteral("ola") && page == 3) {
            // Hold the answer; watch the connections that are open now.
            heldPage3 = std::make_unique<QHttpServerResponder>(std::move(responder));
            for (auto* socket : tcp->findChildren<QTcpSocket*>()) {
                page3Sockets << socket;
                QObject::connect(socket, &QTcpSocket::disconnected, [&] { ++page3Disconnects; });
            }
            return;
        }
        responder.write(QJsonDocument(pageJson(text, page, text == QStringLiteral("ola") ? 95 : 2)));
    });

    auto cubit = std::make_shared<HttpRowSearch>(HttpClientWithMiddleware::build({}),
                                                 QStringLiteral("http://127.0.0.1:%1").arg(tcp->serverPort()));
    const auto& state = cubit->state();

    cubit->onSearchInputChanged(QStringLiteral("Ola"), false);
    vc->advance(200);
    ASSERT_TRUE(spin([&] { return state.status == PaginatedSearchStatus::success; }));
    spawn(cubit->onFetchPage(2));
    ASSERT_TRUE(
        spin([&] { return state.status == PaginatedSearchStatus::success && state.result.allItems.size() == 60; }));

    spawn(cubit->onFetchPage(3));
    ASSERT_TRUE(spin([&] { return heldPage3 != nullptr; }));
    ASSERT_FALSE(page3Sockets.isEmpty());
    EXPECT_EQ(state.status, PaginatedSearchStatus::nextPageSearching);

    cubit->onQueryChanged(QStringLiteral("kari"));
    EXPECT_TRUE(spin([&] { return page3Disconnects > 0; })) << "the server never saw the connection dropped";
    EXPECT_TRUE(spin([&] { return log.anyContains(QStringLiteral("onFetchPage: 3 aborted")); }));
    EXPECT_EQ(state.result.allItems.size(), 60);

    vc->advance(200);
    ASSERT_TRUE(spin([&] { return state.status == PaginatedSearchStatus::success && state.searchText == "kari"; }));
    EXPECT_EQ(state.result.allItems.size(), 2);
    EXPECT_EQ(state.result.allItems[0].uid, QStringLiteral("kari0"));
    EXPECT_EQ(seen, (QStringList{"ola/1", "ola/2", "ola/3", "kari/1"}));
    cubit->close();
    heldPage3.reset(); // its connection is gone: nothing is written to it
}

} // namespace
} // namespace tallyra::test
