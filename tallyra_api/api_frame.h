#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "tallyra_api/api_config.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/http_client.h"
#include "tallyra_api/wire/date_time.h"
#include "tallyra_api/wire/enum.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/json.h"
#include "tallyra_api/wire/record_table.h"

namespace tallyra::api {

// A text typed by a user, percent-encoded as one path segment: "/", "?", "#", "%", "+" and
// blanks cannot change the path it goes into.
QString pathSegment(const QString& text);

// Query values as the backend reads them.
QString queryValue(qint64 value);
QString queryValue(bool value);
// yyyy-MM-dd of the value's own calendar date; no time-zone conversion.
QString queryPlainDate(const DateTime& value);
// Converted to UTC: yyyy-MM-ddTHH:mm:ss.mmm, three more digits when the microseconds are not
// zero, then "Z".
QString queryIsoDateTime(const DateTime& value);
// The local calendar date and clock time written like queryIsoDateTime, with "Z", unconverted.
QString queryLocalMarkedUtc(const DateTime& value);

// The query of an operation: entries in order; a list is one entry per element under one key.
class QueryParams {
public:
    using Entry = std::pair<QString, QString>;

    QueryParams& add(const QString& key, const QString& value);
    QueryParams& add(const QString& key, qint64 value) { return add(key, queryValue(value)); }
    QueryParams& add(const QString& key, int value) { return add(key, queryValue(qint64(value))); }
    QueryParams& add(const QString& key, bool value) { return add(key, queryValue(value)); }
    QueryParams& add(const QString& key, const char* value) { return add(key, QString::fromUtf8(value)); }

    // The member's wire text; the unknown member adds nothing.
    template <wire::WireEnum E>
    QueryParams& addEnum(const QString& key, E member)
    {
        if (const auto text = value(member))
            add(key, *text);
        return *this;
    }

    // Only a given value goes in.
    template <class T>
    QueryParams& addIfSet(const QString& key, const std::optional<T>& v)
    {
        if (v)
            add(key, *v);
        return *this;
    }
    template <wire::WireEnum E>
    QueryParams& addEnumIfSet(const QString& key, const std::optional<E>& member)
    {
        if (member)
            addEnum(key, *member);
        return *this;
    }

    // One entry per element, in list order.
    QueryParams& addEach(const QString& key, const QList<QString>& values);
    template <wire::WireEnum E>
    QueryParams& addEachEnum(const QString& key, const QList<E>& members)
    {
        for (const E m : members)
            addEnum(key, m);
        return *this;
    }

    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    // key=value pairs joined by "&", each key and value percent-encoded ("+" included).
    QString encoded() const;

private:
    QList<Entry> m_entries;
};

enum class Verb { GET, POST, PUT, DELETE };
QString verbName(Verb verb);

// One backend operation as the frame sends it.
struct ApiRequest {
    Verb verb = Verb::GET;
    // Appended to the base URL as given; user-typed texts in it went through pathSegment.
    QString path;
    QueryParams query;
    // A JSON body, cleaned of its null entries at every depth before it is written.
    std::optional<Json> body;
    // Null entries under these keys stay (as JSON null); empty: every null goes.
    QSet<QString> keepNullKeys;
    // False: the body is written exactly as given.
    bool omitNulls = true;
    // A body of raw bytes, sent unchanged instead of a JSON body.
    std::optional<QByteArray> bytes;
    // Empty: defaultHeaders for GET, defaultPostHeaders for the other verbs.
    std::optional<HttpHeaders> headers;
    HttpRequestAbortContext abort;

    static ApiRequest get(QString path, QueryParams query = {});
    static ApiRequest post(QString path, std::optional<Json> body = std::nullopt);
    static ApiRequest put(QString path, std::optional<Json> body = std::nullopt);
    static ApiRequest del(QString path);
};

// The raw bytes of a download and the file name its answer names.
struct FileAnswer {
    QByteArray bytes;
    std::optional<QString> fileName;
};

// The answer's body as a JSON object; fails with the JSON reader's error for text that is not
// JSON and with DecodeError for JSON that is not an object.
Json decodeJsonObject(const HttpResponse& response);

// The answer's body decoded straight from its text; fails with DecodeError naming the key path,
// also for text that is not JSON. Bytes with room after them are read where they lie.
template <class T>
T decodeRecord(const HttpResponse& response)
{
    QByteArray text = response.bodyUtf8();
    const auto size = static_cast<std::size_t>(text.size());
    T record;
    wire::decodeRecord(T::wireTable, std::string_view(text.constData(), size),
                       size + static_cast<std::size_t>(text.data_ptr().freeSpaceAtEnd()), &record);
    return record;
}

// What every API class shares: where the backend is, the client it sends on, and the steps of
// one operation (URL, query, body, headers, send, status check, answer). Catches nothing.
class ApiFrame {
public:
    ApiFrame(ApiConfig config, std::shared_ptr<HttpClient> client);

    const ApiConfig& config() const { return m_config; }
    const std::shared_ptr<HttpClient>& client() const { return m_client; }

    // The base URL (read afresh), the path, and the query when there is one.
    QUrl buildUrl(const QString& path, const QueryParams& query = {}) const;
    // The body text as it goes on the wire.
    static QString bodyText(const ApiRequest& request);

    // Sends and checks the status: an answer outside 200 to 299 throws ApiException.
    QCoro::Task<HttpResponse> send(ApiRequest request) const;

    template <class T>
    QCoro::Task<T> sendForRecord(ApiRequest request) const
    {
        const HttpResponse response = co_await send(std::move(request));
        co_return decodeRecord<T>(response);
    }
    QCoro::Task<void> sendForNone(ApiRequest request) const;
    QCoro::Task<QByteArray> sendForBytes(ApiRequest request) const;
    QCoro::Task<FileAnswer> sendForFile(ApiRequest request) const;

private:
    ApiConfig m_config;
    std::shared_ptr<HttpClient> m_client;
};

// The most pages a "list all" operation reads.
inline constexpr qint64 kMaxGatheredPages = 1000;

// Reads every page of a paged operation, page 1, 2, 3 …, until the gathered items reach the
// answer's totalCount or a page comes back empty; never more than maxPages pages, so a count
// that never comes true cannot keep it looping.
template <class Item, class Page>
QCoro::Task<QList<Item>> gatherAllPages(std::function<QCoro::Task<Page>(qint64 pageNumber)> readPage,
                                        qint64 maxPages = kMaxGatheredPages)
{
    QList<Item> all;
    for (qint64 pageNumber = 1; pageNumber <= maxPages; ++pageNumber) {
        const Page page = co_await readPage(pageNumber);
        all.append(page.items);
        if (page.items.isEmpty() || all.size() >= page.paging.totalCount)
            break;
    }
    co_return all;
}

} // namespace tallyra::api
