#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/devtools/http_log/sanitize_body.h"
#include "http/method.h"
#include "tallyra_api/http_client.h"
#include "tallyra_api/parse_api_description_details.h"

namespace tallyra {

// A captured body of a logged request or answer: at most kMaxLoggedBodyChars characters of raw
// text, redacted when first read. Raw text waiting to be read is held compressed, in at most
// kMaxPackedBodyBytes: the log keeps hundreds of answers, and a body that does not fit is cut to
// a start that does, marked as cut when read.
class HTTPLogBody {
public:
    static constexpr qsizetype kMaxLoggedBodyChars = 262144;
    static constexpr qsizetype kMaxPackedBodyBytes = 1024;

    // A body that is neither text nor bytes is held as a decoded value.
    using Source = std::variant<QString, QByteArray, HttpLogValue>;

    // None for an empty text.
    static std::shared_ptr<HTTPLogBody> capture(const Source& source, bool inCustomer, bool resolveNow);
    // The one shared capture whose value is the mask.
    static const std::shared_ptr<HTTPLogBody>& redacted();

    // The redacted value: a JSON string for text, a structure for a JSON body.
    const HttpLogValue& value() const;

    qsizetype fullLength() const { return m_fullLength; }
    qsizetype retainedLength() const { return m_retainedLength; }
    bool isTruncated() const { return m_isTruncated; }
    bool inCustomer() const { return m_inCustomer; }
    bool isResolved() const { return m_isResolved; }
    // Bytes of compressed raw text held until the first read.
    qsizetype packedBytes() const { return m_packedText ? m_packedText->size() : 0; }
    // The compressed raw text, one copy for all bodies that packed to the same bytes (the same
    // start of an order's answer, cut, call after call); null once read.
    const std::shared_ptr<const QByteArray>& packedText() const { return m_packedText; }

    HTTPLogBody() = default;

private:
    void resolve() const;

    mutable std::optional<Source> m_source;
    // The raw text of a text source not read yet: its UTF-16 code units, compressed.
    mutable std::shared_ptr<const QByteArray> m_packedText;
    mutable HttpLogValue m_value;
    mutable bool m_isResolved = false;
    qsizetype m_fullLength = 0;
    qsizetype m_retainedLength = 0;
    bool m_isTruncated = false;
    bool m_inCustomer = false;
};

// True for a cut text (it carries the marker that resolution appends).
bool isTruncatedBody(const HttpLogValue& value);

// Concrete path segments to a template: the segment after "tenants" or "stores" and any id-like
// segment (8 or more letters, digits, "_" or "-", with a digit) become the placeholder.
QStringList generalisePathSegments(const QStringList& segments, const QString& placeholder);

// One recorded request.
struct HTTPLogEntry {
    QString id;
    QDateTime timestamp;
    Method method = Method::GET;
    QUrl url;                        // redacted
    api::HttpHeaders requestHeaders; // redacted
    std::shared_ptr<HTTPLogBody> requestCapture;
    std::optional<int> status;
    std::optional<api::HttpHeaders> responseHeaders;
    std::shared_ptr<HTTPLogBody> responseCapture;
    std::optional<QString> error;
    std::optional<qint64> durationMs;
    // Shared, not inline: most entries have none, and the log holds hundreds of entries.
    std::shared_ptr<const api::ApiSpecOperationDetails> apiOperationDetails;
    std::optional<int> groupCount;

    // Equal when id, timestamp, group count and the operation's summary and id are.
    bool operator==(const HTTPLogEntry& other) const;

    bool isFailure() const;
    std::optional<QDateTime> endTimestamp() const;
    QString groupKey() const;
    QString pathTemplate() const;
    QString shortPath() const;
    QString displayTitle() const;
    std::optional<HttpLogValue> requestBody() const;
    std::optional<HttpLogValue> responseBody() const;
    // Name to one value (the last one given).
    QList<std::pair<QString, QString>> queryParams() const;
    qsizetype retainedBodyLength() const;
    qsizetype packedBodyBytes() const;

    HTTPLogEntry copyWith(std::optional<api::ApiSpecOperationDetails> operation,
                          std::optional<int> newGroupCount) const;
};

size_t qHash(const HTTPLogEntry& entry, size_t seed = 0);

} // namespace tallyra
