/*
 * Turns a raw request target into decoded path segments and query entries. Both are split at their
 * separators first and percent-decoded afterwards, so an escaped separator stays inside its value.
 */
#include "standin/request.h"

#include <QUrl>

namespace tallyra::standin {

namespace {

QString decodeQueryPart(QByteArray part)
{
    // Must come before the percent-decoding, so that a plus sent as %2B survives.
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

} // namespace

Query Query::parse(const QByteArray& encoded)
{
    Query q;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first = separates: "a=b=c" gives the key a and the value b=c.
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            q.m_entries.append({decodeQueryPart(pair), QString()});
        else
            q.m_entries.append({decodeQueryPart(pair.left(eq)), decodeQueryPart(pair.mid(eq + 1))});
    }
    return q;
}

bool Query::contains(const QString& key) const { return value(key).has_value(); }

std::optional<QString> Query::value(const QString& key) const
{
    for (const auto& [k, v] : m_entries) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

QStringList Query::values(const QString& key) const
{
    QStringList out;
    for (const auto& [k, v] : m_entries) {
        if (k == key)
            out.append(v);
    }
    return out;
}

QStringList Query::list(const QString& key) const
{
    QStringList out;
    // "k=1,2&k=3" gives 1, 2, 3. The values are already decoded, so a comma sent as %2C separates
    // too.
    for (const QString& v : values(key))
        out.append(v.split(u',', Qt::SkipEmptyParts));
    return out;
}

Request Request::make(QByteArray method, const QString& target, QByteArray body, QHash<QByteArray, QByteArray> headers)
{
    Request r;
    r.method = std::move(method);
    r.body = std::move(body);
    r.headers = std::move(headers);
    QString path = target;
    if (const qsizetype q = target.indexOf(u'?'); q >= 0) {
        path = target.left(q);
        r.query = Query::parse(target.mid(q + 1).toLatin1());
    }
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        r.segments.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return r;
}

// A decoded segment may hold a slash itself: the single segment "x/y" reads /x/y here, just as two
// segments would.
QString Request::path() const { return QLatin1Char('/') + segments.join(u'/'); }

} // namespace tallyra::standin
