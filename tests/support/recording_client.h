#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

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

// Records every request and answers each with `answer`.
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

    static api::HttpResponse respond(int status, QByteArray body, const QString& contentType = QStringLiteral("application/json"))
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
    QCoro::Task<api::HttpResponse> record(QString method, QUrl url, api::HttpHeaders headers, api::HttpBody body)
    {
        sent.append({method, url, headers, body});
        api::HttpResponse r = answer;
        r.requestMethod = method;
        r.requestUrl = url;
        co_return r;
    }
};

} // namespace tallyra::test
