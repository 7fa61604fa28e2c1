#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tallyra::standin {

// The query string of a request, in order, with repeated keys kept.
class Query {
public:
    // "a=1&b=x%20y&a=2"; "+" stands for a blank, as in a form. A key without "=" has the empty value.
    static Query parse(const QByteArray& encoded);

    const QList<std::pair<QString, QString>>& entries() const { return m_entries; }
    bool contains(const QString& key) const;
    // The first value of the key; none when the key is absent.
    std::optional<QString> value(const QString& key) const;
    // Every value of the key, in order (a list sent as one entry per element).
    QStringList values(const QString& key) const;
    // A list parameter: every value of the key, each also split at ","; empty parts left out.
    QStringList list(const QString& key) const;

private:
    QList<std::pair<QString, QString>> m_entries;
};

// One request as the stand-in reads it.
struct Request {
    QByteArray method;
    // The path's segments, each percent-decoded ("/a/x%2Fy" -> "a", "x/y").
    QStringList segments;
    Query query;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
    // Whether the request came from this machine; in-process calls do.
    bool fromLoopback = true;

    // "/a/x%2Fy?k=v" split into decoded segments and the query.
    static Request make(QByteArray method, const QString& target, QByteArray body = {},
                        QHash<QByteArray, QByteArray> headers = {});

    // "/" and the segments joined: the decoded path.
    QString path() const;
    QByteArray header(const QByteArray& lowerCaseName) const { return headers.value(lowerCaseName); }
};

} // namespace tallyra::standin
