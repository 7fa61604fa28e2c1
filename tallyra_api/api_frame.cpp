#include "tallyra_api/api_frame.h"

#include <QStringList>

#include "tallyra_api/api_exception.h"

namespace tallyra::api {

QString pathSegment(const QString& text)
{
    // Everything but the unreserved characters is escaped, so the text stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString queryValue(qint64 value) { return QString::number(value); }

QString queryValue(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

namespace {

QString fourDigitYear(int year)
{
    return year < 0 ? QStringLiteral("-%1").arg(-year, 4, 10, QLatin1Char('0'))
                    : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString isoOfClock(const DateTime& v)
{
    QString text = fourDigitYear(v.year()) + u'-' + two(v.month()) + u'-' + two(v.day()) + u'T' + two(v.hour()) + u':'
        + two(v.minute()) + u':' + two(v.second()) + u'.'
        + QStringLiteral("%1").arg(v.millisecond(), 3, 10, QLatin1Char('0'));
    if (const int micros = v.microsecond() % 1000; micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text + u'Z';
}

} // namespace

QString queryPlainDate(const DateTime& value)
{
    return fourDigitYear(value.year()) + u'-' + two(value.month()) + u'-' + two(value.day());
}

QString queryIsoDateTime(const DateTime& value) { return isoOfClock(value.isUtc() ? value : value.toUtc()); }

QString queryLocalMarkedUtc(const DateTime& value) { return isoOfClock(value.isUtc() ? value.toLocal() : value); }

QueryParams& QueryParams::add(const QString& key, const QString& value)
{
    m_entries.append({key, value});
    return *this;
}

QueryParams& QueryParams::addEach(const QString& key, const QList<QString>& values)
{
    for (const auto& v : values)
        add(key, v);
    return *this;
}

QString QueryParams::encoded() const
{
    QStringList parts;
    parts.reserve(m_entries.size());
    for (const auto& [key, value] : m_entries)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    return parts.join(u'&');
}

QString verbName(Verb verb)
{
    switch (verb) {
    case Verb::GET:
        return QStringLiteral("GET");
    case Verb::POST:
        return QStringLiteral("POST");
    case Verb::PUT:
        return QStringLiteral("PUT");
    case Verb::DELETE:
        return QStringLiteral("DELETE");
    }
    return QStringLiteral("GET");
}

ApiRequest ApiRequest::get(QString path, QueryParams query)
{
    ApiRequest r;
    r.verb = Verb::GET;
    r.path = std::move(path);
    r.query = std::move(query);
    return r;
}

ApiRequest ApiRequest::post(QString path, std::optional<Json> body)
{
    ApiRequest r;
    r.verb = Verb::POST;
    r.path = std::move(path);
    r.body = std::move(body);
    return r;
}

ApiRequest ApiRequest::put(QString path, std::optional<Json> body)
{
    ApiRequest r;
    r.verb = Verb::PUT;
    r.path = std::move(path);
    r.body = std::move(body);
    return r;
}

ApiRequest ApiRequest::del(QString path)
{
    ApiRequest r;
    r.verb = Verb::DELETE;
    r.path = std::move(path);
    return r;
}

Json decodeJsonObject(const HttpResponse& response)
{
    const QByteArray text = response.body().toUtf8();
    Json json = Json::parse(text.constData(), text.constData() + text.size());
    if (!json.is_object())
        throw DecodeError(DecodeError::Kind::Type, std::string(), "the answer is not a JSON object");
    return json;
}

ApiFrame::ApiFrame(ApiConfig config, std::shared_ptr<HttpClient> client)
    : m_config(std::move(config)), m_client(std::move(client))
{}

QUrl ApiFrame::buildUrl(const QString& path, const QueryParams& query) const
{
    QUrl url(m_config.getBaseUrl() + path);
    if (!query.isEmpty())
        url.setQuery(query.encoded(), QUrl::StrictMode);
    return url;
}

QString ApiFrame::bodyText(const ApiRequest& request)
{
    if (!request.body)
        return {};
    if (!request.omitNulls)
        return QString::fromStdString(request.body->dump());
    const Json cleaned = request.keepNullKeys.isEmpty()
        ? omitNullValues(*request.body)
        : omitNullValuesButKeepSome(*request.body, request.keepNullKeys);
    return QString::fromStdString(cleaned.dump());
}

QCoro::Task<HttpResponse> ApiFrame::send(ApiRequest request) const
{
    const QUrl url = buildUrl(request.path, request.query);
    const QString userAgent = m_config.getUserAgent();
    HttpHeaders headers = request.headers
        ? *request.headers
        : (request.verb == Verb::GET ? defaultHeaders(userAgent) : defaultPostHeaders(userAgent));
    HttpBody body;
    if (request.bytes)
        body = *request.bytes;
    else if (request.body)
        body = bodyText(request);

    HttpResponse response;
    switch (request.verb) {
    case Verb::GET:
        response = co_await m_client->get(url, std::move(headers), request.abort);
        break;
    case Verb::POST:
        response = co_await m_client->post(url, std::move(headers), std::move(body), request.abort);
        break;
    case Verb::PUT:
        response = co_await m_client->put(url, std::move(headers), std::move(body), request.abort);
        break;
    case Verb::DELETE:
        response = co_await m_client->del(url, std::move(headers), request.abort);
        break;
    }
    checkResponse(response);
    co_return response;
}

QCoro::Task<void> ApiFrame::sendForNone(ApiRequest request) const { co_await send(std::move(request)); }

QCoro::Task<QByteArray> ApiFrame::sendForBytes(ApiRequest request) const
{
    const HttpResponse response = co_await send(std::move(request));
    co_return response.bodyBytes;
}

QCoro::Task<FileAnswer> ApiFrame::sendForFile(ApiRequest request) const
{
    const HttpResponse response = co_await send(std::move(request));
    co_return FileAnswer{response.bodyBytes,
                         fileNameFromContentDisposition(response.headers.value(u"content-disposition"))};
}

} // namespace tallyra::api
