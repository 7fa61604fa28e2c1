#pragma once

#include <QHash>
#include <QList>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <chrono>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include "tallyra_api/api_config.h"
#include "tallyra_api/http_client.h"

namespace tallyra::test {

// A registration pointing at a fixed backend.
struct FixedRegistration : api::CurrentRegistrationSource {
    QString url = QStringLiteral("http://localhost:4000/vx");
    bool isRegistrationStoreLoaded() const override { return true; }
    QString environmentUrl() const override { return url; }
    QString environmentVersion() const override { return QStringLiteral("v2"); }
    QString userAgent() const override { return QStringLiteral("Tallyra-Client/1.0 test"); }
};

// Records every request and answers it: with the next answer scripted for its method and path
// (the URL's path, without the query) while there is one, else with `answer`.
class RecordingClient : public api::HttpClient {
public:
    struct Sent {
        QString method;
        QUrl url;
        api::HttpHeaders headers;
        api::HttpBody body;

        // The body as text; none when the request had no body.
        std::optional<QString> bodyText() const
        {
            if (const auto* text = std::get_if<QString>(&body))
                return *text;
            if (const auto* bytes = std::get_if<QByteArray>(&body))
                return QString::fromUtf8(*bytes);
            return std::nullopt;
        }
    };

    QList<Sent> sent;
    api::HttpResponse answer = respond(200, "{}");
    // When set, answers a request that has no scripted answer left, before `answer`: by what was
    // sent (none falls back to `answer`).
    std::function<std::optional<api::HttpResponse>(const Sent&)> responder;

    // Queues an answer, or a failure the transport throws, for one method and path.
    void script(const QString& method, const QString& path, api::HttpResponse response)
    {
        m_scripted[method + u' ' + path].enqueue({std::move(response), nullptr});
    }
    void script(const QString& method, const QString& path, int status, QByteArray body)
    {
        script(method, path, respond(status, std::move(body)));
    }
    void scriptFailure(const QString& method, const QString& path, std::exception_ptr failure)
    {
        m_scripted[method + u' ' + path].enqueue({{}, std::move(failure)});
    }
    // Requests of the method and path wait for their answer until released (in real time, so the
    // view's working state can be looked at).
    void hold(const QString& method, const QString& path) { m_held.insert(method + u' ' + path); }
    void release(const QString& method, const QString& path) { m_held.remove(method + u' ' + path); }
    // Only the next request of the method and path waits, until releaseOldest lets the oldest
    // such waiting request go: requests of one path then end in the order the test chooses.
    void holdNext(const QString& method, const QString& path)
    {
        m_heldNext[method + u' ' + path].enqueue(std::make_shared<bool>(true));
    }
    void releaseOldest(const QString& method, const QString& path)
    {
        auto waiting = m_heldOnes.find(method + u' ' + path);
        if (waiting != m_heldOnes.end() && !waiting->isEmpty())
            *waiting->dequeue() = false;
    }
    // Scripted answers not asked for yet.
    qsizetype unusedScripts() const
    {
        qsizetype n = 0;
        for (const auto& q : m_scripted)
            n += q.size();
        return n;
    }

    static api::HttpResponse respond(int status, QByteArray body,
                                     const QString& contentType = QStringLiteral("application/json"))
    {
        api::HttpResponse r;
        r.statusCode = status;
        r.headers.set(QStringLiteral("content-type"), contentType);
        r.bodyBytes = std::move(body);
        return r;
    }

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders headers, api::HttpRequestAbortContext) override
    {
        return record(QStringLiteral("GET"), std::move(url), std::move(headers), {});
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders headers, api::HttpBody body,
                                        api::HttpRequestAbortContext) override
    {
        return record(QStringLiteral("POST"), std::move(url), std::move(headers), std::move(body));
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders headers, api::HttpBody body,
                                       api::HttpRequestAbortContext) override
    {
        return record(QStringLiteral("PUT"), std::move(url), std::move(headers), std::move(body));
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders headers, api::HttpRequestAbortContext) override
    {
        return record(QStringLiteral("DELETE"), std::move(url), std::move(headers), {});
    }

private:
    struct Scripted {
        api::HttpResponse response;
        std::exception_ptr failure;
    };
    QHash<QString, QQueue<Scripted>> m_scripted;
    QSet<QString> m_held;
    QHash<QString, QQueue<std::shared_ptr<bool>>> m_heldNext;
    QHash<QString, QQueue<std::shared_ptr<bool>>> m_heldOnes;

    QCoro::Task<api::HttpResponse> record(QString method, QUrl url, api::HttpHeaders headers, api::HttpBody body)
    {
        sent.append({method, url, headers, body});
        // The answer is the one scripted when the request was made, even when it is held.
        Scripted next{answer, nullptr};
        auto queue = m_scripted.find(method + u' ' + url.path());
        if (queue != m_scripted.end() && !queue->isEmpty())
            next = queue->dequeue();
        else if (responder)
            if (std::optional<api::HttpResponse> r = responder(sent.last()))
                next.response = std::move(*r);
        std::shared_ptr<bool> heldOne;
        if (auto next = m_heldNext.find(method + u' ' + url.path()); next != m_heldNext.end() && !next->isEmpty()) {
            heldOne = next->dequeue();
            m_heldOnes[method + u' ' + url.path()].enqueue(heldOne);
        }
        while (m_held.contains(method + u' ' + url.path()) || (heldOne && *heldOne))
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (next.failure)
            std::rethrow_exception(next.failure);
        api::HttpResponse r = std::move(next.response);
        r.requestMethod = method;
        r.requestUrl = url;
        co_return r;
    }
};

} // namespace tallyra::test
