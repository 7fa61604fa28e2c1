/*
 * Every verb passes through route(), which logs the request and then looks for an answer in a set
 * order: a matching hold first, then the next one-time answer, then the fixed one, and last a 404.
 * Answers are filed under method, a space and the path without its query, so only a hold can tell
 * two queries on one path apart.
 */
#pragma once

// A backend for the change-delivery controller tests: answers by method and path from what the
// test sets, and holds the calls of a path until the test answers them, so answers can come in any
// order.

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QQueue>
#include <QUrl>
#include <QUrlQuery>

#include "core/state/completer.h"
#include "support/recording_client.h"

namespace tallyra::test {

// Nothing here removes entries from sent or held, so an index into held is the order of arrival; a
// test that wants a fresh log clears it.
class ChangeDeliveryBackend : public api::HttpClient {
public:
    struct Sent {
        QString method;
        QString path;
        QUrlQuery query;
        // Empty when the request has no body or one that is not a JSON object.
        QJsonObject body;
    };
    struct Held {
        QString key;
        QUrlQuery query;
        Completer<api::HttpResponse> answer;
    };

    QList<Sent> sent;
    QList<Held> held;

    // Every later call of the method and path gets this answer.
    void set(const QString& method, const QString& path, int status, const QByteArray& body)
    {
        // A second call for the same method and path replaces the first answer.
        m_fixed.insert(method + u' ' + path, {status, body});
    }
    void set(const QString& method, const QString& path, const QJsonObject& body)
    {
        set(method, path, 200, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    // The next call only gets this answer.
    void once(const QString& method, const QString& path, int status, const QByteArray& body)
    {
        // Answers queue up: two calls of once() serve the next two requests in that order.
        m_once[method + u' ' + path].enqueue({status, body});
    }
    // The next count calls (whose query holds queryPart) wait for answer().
    void hold(const QString& method, const QString& path, int count = 1, const QString& queryPart = {})
    {
        m_hold.append({method + u' ' + path, queryPart, count});
    }
    void answer(qsizetype index, int status, const QByteArray& body)
    {
        // index must exist already, so a test waits until held has grown before it answers.
        held[index].answer.complete(RecordingClient::respond(status, body));
    }

    // The method must match exactly, the path only in part, so a short pathPart also finds longer
    // paths.
    QList<Sent> sentTo(const QString& method, const QString& pathPart) const
    {
        QList<Sent> out;
        for (const Sent& s : sent)
            if (s.method == method && s.path.contains(pathPart))
                out << s;
        return out;
    }

    // The abort context is ignored here and in the other verbs: a held call stays open until the
    // test answers it.
    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return route(QStringLiteral("GET"), url, {});
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody body,
                                        api::HttpRequestAbortContext) override
    {
        return route(QStringLiteral("POST"), url, std::move(body));
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders, api::HttpBody body,
                                       api::HttpRequestAbortContext) override
    {
        return route(QStringLiteral("PUT"), url, std::move(body));
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return route(QStringLiteral("DELETE"), url, {});
    }

private:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    QHash<QString, Answer> m_fixed;
    QHash<QString, QQueue<Answer>> m_once;
    struct Hold {
        QString key;
        QString queryPart;
        int count = 0;
    };
    QList<Hold> m_hold;

    bool takeHold(const QString& key, const QUrl& url)
    {
        // A hold is used up when a call takes it, not when the call is answered. An empty
        // queryPart matches any query.
        for (Hold& h : m_hold)
            if (h.count > 0 && h.key == key && url.query().contains(h.queryPart)) {
                --h.count;
                return true;
            }
        return false;
    }

    // The parameters are taken by value because the coroutine can be suspended long after the
    // caller's own variables are gone.
    QCoro::Task<api::HttpResponse> route(QString method, QUrl url, api::HttpBody body)
    {
        const QString key = method + u' ' + url.path();
        QByteArray raw;
        if (const auto* bytes = std::get_if<QByteArray>(&body))
            raw = *bytes;
        else if (const auto* text = std::get_if<QString>(&body))
            raw = text->toUtf8();
        // Logged before any waiting, so a test can see a held call while it is still open.
        sent.append({method, url.path(), QUrlQuery(url), QJsonDocument::fromJson(raw).object()});
        api::HttpResponse r;
        if (takeHold(key, url)) {
            // The copy in held and this local one must stand for the same pending answer: answer()
            // completes the copy, and the wait on the local one ends.
            Completer<api::HttpResponse> answer;
            held.append({key, QUrlQuery(url), answer});
            r = co_await answer;
        } else if (!m_once.value(key).isEmpty()) {
            const Answer a = m_once[key].dequeue();
            r = RecordingClient::respond(a.status, a.body);
        } else if (m_fixed.contains(key)) {
            const Answer a = m_fixed.value(key);
            r = RecordingClient::respond(a.status, a.body);
        } else {
            // A path the test did not prepare fails at once instead of hanging.
            r = RecordingClient::respond(404, R"({"code": "NotFound", "message": "no answer set"})");
        }
        r.requestMethod = method;
        r.requestUrl = url;
        co_return r;
    }
};

} // namespace tallyra::test
