/*
 * Holds the bodies and the derived views of logged requests. A text body is normally captured raw,
 * cut and compressed to a small budget, and only the first read unpacks, redacts and caches it;
 * bytes, decoded values and bodies captured with resolveNow get their final value at once. Entries
 * hold bodies through shared pointers, so copies of an entry share one capture and its first read.
 * The path views build on each other: the template replaces ids with a placeholder, the short path
 * strips a prefix written with that placeholder, and the title falls back to the short path.
 */
#include "app/devtools/http_log/http_log_entry.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace tallyra {

namespace {
// Rounds to the nearest whole K of 1024: 1536 gives "2 K", and 500 gives "0 K".
QString kilo(qint64 count)
{
    return QStringLiteral("%1 K").arg(static_cast<qint64>(std::llround(static_cast<double>(count) / 1024.0)));
}

// Resolution writes this text and isTruncatedBody looks for it, so both must keep using the same
// constant.
const QString kTruncatedMarker = QStringLiteral("\n… truncated: kept ");

// The first `length` code units as they are (a text cut inside a surrogate pair at the character
// limit comes back the same), compressed, in no more room than they take.
QByteArray pack(const QString& text, qsizetype length)
{
    if (length <= 0)
        return {};
    // Each UTF-16 code unit takes two bytes, hence the doubled length; resolve() halves the byte
    // count again.
    QByteArray packed = qCompress(reinterpret_cast<const uchar*>(text.utf16()), int(length * 2), 6);
    packed.squeeze();
    return packed;
}

// Bodies that pack to the same bytes hold one copy of them while any body holds it, from a
// bounded pool (full of live copies, it starts again empty).
constexpr qsizetype kSharedPackedTexts = 256;

std::shared_ptr<const QByteArray> sharedPacked(QByteArray packed)
{
    if (packed.isEmpty())
        return nullptr;
    // The pool holds weak pointers only, so it keeps no body alive, and each thread has its own
    // pool.
    thread_local QMultiHash<size_t, std::weak_ptr<const QByteArray>> pool;
    const size_t h = qHash(packed);
    for (auto it = pool.constFind(h); it != pool.cend() && it.key() == h; ++it) {
        // Equal hashes do not prove equal bytes, so the content is compared before a copy is
        // shared.
        if (auto held = it->lock(); held && *held == packed)
            return held;
    }
    if (pool.size() >= kSharedPackedTexts)
        pool.removeIf([](const auto& item) { return item.value().expired(); });
    // Clearing loses only the chance to share with earlier copies; the bodies that hold them are
    // untouched.
    if (pool.size() >= kSharedPackedTexts)
        pool.clear();
    auto held = std::make_shared<const QByteArray>(std::move(packed));
    pool.insert(h, held);
    return held;
}

QStringList decodedSegments(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    // Without this the split would start with an empty segment: "/v2/account" gives "v2" and
    // "account".
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return path.isEmpty() ? QStringList() : path.split(u'/');
}
} // namespace

// Bytes are reduced to a placeholder with their size, and a decoded value is redacted at once,
// whatever resolveNow says. Only text can stay raw: with resolveNow false it is packed for a later
// read, with resolveNow true it is redacted here, or replaced by a placeholder when over the
// character limit. The retained length is set for kept text only and stays 0 for the other kinds.
std::shared_ptr<HTTPLogBody> HTTPLogBody::capture(const Source& source, bool inCustomer, bool resolveNow)
{
    auto body = std::make_shared<HTTPLogBody>();
    body->m_inCustomer = inCustomer;
    if (const auto* bytes = std::get_if<QByteArray>(&source)) {
        body->m_value = binaryBodyPlaceholder(bytes->size()).toStdString();
        body->m_isResolved = true;
        return body;
    }
    if (const auto* text = std::get_if<QString>(&source)) {
        if (text->isEmpty())
            return nullptr;
        const bool tooLong = text->size() > kMaxLoggedBodyChars;
        if (tooLong && resolveNow) {
            body->m_value = bodyTooLargePlaceholder(text->size()).toStdString();
            body->m_isResolved = true;
            return body;
        }
        body->m_fullLength = text->size();
        const QString kept = tooLong ? text->left(kMaxLoggedBodyChars) : *text;
        if (resolveNow) {
            body->m_isTruncated = tooLong;
            body->m_retainedLength = kept.size();
            body->m_source = kept;
            body->resolve();
            return body;
        }
        // A start of the text first, so that a long answer is not packed whole only to be cut: when
        // that start fits, the whole text may too.
        qsizetype keptLength = std::min(kept.size(), kMaxPackedBodyBytes * 32);
        QByteArray packed = pack(kept, keptLength);
        if (keptLength < kept.size() && packed.size() <= kMaxPackedBodyBytes) {
            QByteArray whole = pack(kept, kept.size());
            if (whole.size() <= kMaxPackedBodyBytes) {
                packed = std::move(whole);
                keptLength = kept.size();
            }
        }
        // Too large packed: a shorter start, from the ratio the longer one packed at.
        while (packed.size() > kMaxPackedBodyBytes && keptLength > 0) {
            // The factor 0.95 leaves a margin, as a shorter text may pack less well. For example,
            // 32768 characters that pack to 4096 bytes give a ratio of 0.25 and a next try of 7782
            // characters. Taking at least one character off each round makes the loop end.
            const double ratio = double(kMaxPackedBodyBytes) / double(packed.size());
            keptLength = std::min(keptLength - 1, qsizetype(double(keptLength) * ratio * 0.95));
            // Never half a surrogate pair.
            if (keptLength > 0 && kept.at(keptLength - 1).isHighSurrogate())
                --keptLength;
            packed = pack(kept, keptLength);
        }
        // If nothing fitted, the packed text is empty and the pointer null; the truncation flag
        // then tells resolve() that the text was cut to nothing.
        body->m_packedText = sharedPacked(std::move(packed));
        body->m_isTruncated = tooLong || keptLength < kept.size();
        body->m_retainedLength = keptLength;
        return body;
    }
    body->m_source = source;
    body->resolve();
    return body;
}

const std::shared_ptr<HTTPLogBody>& HTTPLogBody::redacted()
{
    // Made already resolved, so reading this shared body never changes it.
    static const std::shared_ptr<HTTPLogBody> mask = [] {
        auto body = std::make_shared<HTTPLogBody>();
        body->m_value = kRedactionMask.toStdString();
        body->m_isResolved = true;
        return body;
    }();
    return mask;
}

const HttpLogValue& HTTPLogBody::value() const
{
    if (!m_isResolved)
        resolve();
    return m_value;
}

// Runs once per body and gives up the raw source, so that from then on only the redacted value is
// held.
void HTTPLogBody::resolve() const
{
    if (m_isResolved)
        return;
    Source source;
    // The second condition is the text cut to nothing: neither a packed text nor a source exists,
    // and it reads as an empty string plus the marker.
    if (m_packedText || (!m_source && m_isTruncated)) {
        const QByteArray units = m_packedText ? qUncompress(*m_packedText) : QByteArray();
        source = QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2);
        m_packedText.reset();
    } else {
        source = std::move(*m_source);
        m_source.reset();
    }
    // The source is gone by now, so the flag is set before redaction starts. Should redaction
    // throw, a later read returns the null value instead of reaching for a source that no longer
    // exists.
    m_isResolved = true;
    const auto* text = std::get_if<QString>(&source);
    if (!text) {
        m_value = sanitizeJson(std::get<HttpLogValue>(source), m_inCustomer);
        return;
    }
    // A cut text is no longer complete JSON, so it is redacted as plain text. With 7782 of 262144
    // characters kept, the marker ends in "8 K of 256 K characters".
    if (m_isTruncated) {
        m_value = (redactBodyText(*text, m_inCustomer) + kTruncatedMarker + kilo(m_retainedLength)
                   + QStringLiteral(" of ") + kilo(m_fullLength) + QStringLiteral(" characters"))
                      .toStdString();
        return;
    }
    const QString trimmed = text->trimmed();
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        // With exceptions off, broken JSON comes back as a discarded value and falls through to
        // the plain text redaction below.
        const auto parsed = HttpLogValue::parse(text->toStdString(), nullptr, false);
        if (!parsed.is_discarded()) {
            m_value = sanitizeJson(parsed, m_inCustomer);
            return;
        }
    }
    m_value = redactBodyText(*text, m_inCustomer).toStdString();
}

bool isTruncatedBody(const HttpLogValue& value)
{
    return value.is_string() && QString::fromStdString(value.get<std::string>()).contains(kTruncatedMarker);
}

// With ":id" as placeholder, v2, tenants, 7, orders, ab12cd34 becomes v2, tenants, :id, orders,
// :id. The 7 is replaced for its position, the last segment for its form. Empty segments are
// dropped.
QStringList generalisePathSegments(const QStringList& segments, const QString& placeholder)
{
    static const QRegularExpression idLike(QStringLiteral("^[A-Za-z0-9_-]+$"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    QStringList out;
    QString previous;
    bool first = true;
    for (const auto& segment : segments) {
        if (segment.isEmpty())
            continue;
        if (!first && (previous == u"tenants" || previous == u"stores"))
            out.append(placeholder);
        else if (segment.size() >= 8 && segment.contains(digit) && idLike.match(segment).hasMatch())
            out.append(placeholder);
        else
            out.append(segment);
        // The concrete segment is remembered, not the placeholder, because the test above looks
        // for the literal names.
        previous = segment;
        first = false;
    }
    return out;
}

// Status, error, headers and bodies take no part, so two states of one request that differ only in
// those compare equal.
bool HTTPLogEntry::operator==(const HTTPLogEntry& other) const
{
    auto summary = [](const HTTPLogEntry& e) {
        return e.apiOperationDetails ? std::optional(e.apiOperationDetails->summary) : std::nullopt;
    };
    auto operationId = [](const HTTPLogEntry& e) {
        return e.apiOperationDetails ? std::optional(e.apiOperationDetails->operationId) : std::nullopt;
    };
    return id == other.id && timestamp == other.timestamp && groupCount == other.groupCount
        && summary(*this) == summary(other) && operationId(*this) == operationId(other);
}

// Combines the same fields that equality compares, so equal entries hash alike; a field added to
// one must be added to the other. A missing group count hashes like -1, which equality still tells
// apart.
size_t qHash(const HTTPLogEntry& entry, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, entry.id);
    seed = combine(seed, entry.timestamp.toMSecsSinceEpoch());
    seed = combine(seed, entry.groupCount.value_or(-1));
    if (entry.apiOperationDetails) {
        seed = combine(seed, entry.apiOperationDetails->summary);
        seed = combine(seed, entry.apiOperationDetails->operationId);
    }
    return seed;
}

// An entry with neither status nor error is not a failure; 399 is not one either, 400 is.
bool HTTPLogEntry::isFailure() const { return error.has_value() || (status && *status >= 400); }

std::optional<QDateTime> HTTPLogEntry::endTimestamp() const
{
    if (!durationMs)
        return std::nullopt;
    return timestamp.addMSecs(*durationMs);
}

// Uses the concrete path and query, not the template, so requests for two different ids get
// different keys. The port appears only when the URL names one.
QString HTTPLogEntry::groupKey() const
{
    QString authority = url.host(QUrl::FullyEncoded);
    if (url.port() != -1)
        authority += u':' + QString::number(url.port());
    QString key =
        methodName(method) + u' ' + url.scheme() + QStringLiteral("://") + authority + url.path(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        key += u'?' + query;
    return key;
}

QString HTTPLogEntry::pathTemplate() const
{
    return u'/' + generalisePathSegments(decodedSegments(url), QStringLiteral(":id")).join(u'/');
}

QString HTTPLogEntry::shortPath() const
{
    // The pattern relies on the ":id" that pathTemplate() inserts.
    // "/v2/tenants/:id/stores/:id/orders" becomes "/orders", while "/v2/tenants/:id" would become
    // empty and is therefore returned in full. The lookahead lets the prefix end only at a segment
    // border.
    static const QRegularExpression prefix(QStringLiteral(R"(^(/v\d+)?/tenants/:id(/stores/:id)?(?=/|$))"));
    const QString full = pathTemplate();
    QString shortened = full;
    shortened.replace(prefix, QString());
    return shortened.isEmpty() ? full : shortened;
}

QString HTTPLogEntry::displayTitle() const
{
    if (apiOperationDetails && !apiOperationDetails->summary.isEmpty())
        return apiOperationDetails->summary;
    if (!url.path().isEmpty())
        return shortPath();
    return url.toString(QUrl::FullyEncoded);
}

std::optional<HttpLogValue> HTTPLogEntry::requestBody() const
{
    if (!requestCapture)
        return std::nullopt;
    return requestCapture->value();
}

std::optional<HttpLogValue> HTTPLogEntry::responseBody() const
{
    if (!responseCapture)
        return std::nullopt;
    return responseCapture->value();
}

// A repeated name keeps its first position and takes its last value: a=1&b=2&a=3 gives a=3, b=2.
QList<std::pair<QString, QString>> HTTPLogEntry::queryParams() const
{
    QList<std::pair<QString, QString>> out;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == name; });
        if (it == out.end())
            out.append({name, value});
        else
            it->second = value;
    }
    return out;
}

qsizetype HTTPLogEntry::retainedBodyLength() const
{
    return (requestCapture ? requestCapture->retainedLength() : 0)
        + (responseCapture ? responseCapture->retainedLength() : 0);
}

// Falls to 0 once both bodies are read. A packed copy shared by several entries is counted in full
// by each of them.
qsizetype HTTPLogEntry::packedBodyBytes() const
{
    return (requestCapture ? requestCapture->packedBytes() : 0)
        + (responseCapture ? responseCapture->packedBytes() : 0);
}

// An empty argument keeps the current value, so this cannot clear a field. The bodies are shared
// with the original, not duplicated.
HTTPLogEntry HTTPLogEntry::copyWith(std::optional<api::ApiSpecOperationDetails> operation,
                                    std::optional<int> newGroupCount) const
{
    HTTPLogEntry copy = *this;
    if (operation)
        copy.apiOperationDetails = std::make_shared<const api::ApiSpecOperationDetails>(std::move(*operation));
    if (newGroupCount)
        copy.groupCount = newGroupCount;
    return copy;
}

} // namespace tallyra
