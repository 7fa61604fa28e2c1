/*
 * Turns a logged request into a curl command line and lists what in that command is masked or
 * missing. The command takes method, URL, headers and body from the entry and quotes each of the
 * last three for a POSIX shell. A body is written in the form its content type asks for, and left
 * out when only a placeholder or a cut start of it was kept. The warnings inspect the entry on
 * their own, so a new reason to drop a body needs a branch in both functions.
 */
#include "app/devtools/http_log/http_log_curl.h"

#include <QUrlQuery>

namespace tallyra {

namespace {
// Between single quotes a POSIX shell takes every character literally except the quote itself,
// which has to close the string, stand escaped and open it again: it's becomes 'it'\''s'.
QString shellQuoted(const QString& text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + inner + u'\'';
}

// The first matching header wins. Parameters are cut and case is folded, so "Application/JSON;
// charset=utf-8" gives "application/json".
std::optional<QString> contentType(const api::HttpHeaders& headers)
{
    for (const auto& [name, value] : headers) {
        if (name.toLower() == u"content-type")
            return value.section(u';', 0, 0).trimmed().toLower();
    }
    return std::nullopt;
}

QString formComponent(const QString& text)
{
    QByteArray encoded = QUrl::toPercentEncoding(text);
    // A literal plus is already %2B at this point, so "+" can only stand for a space.
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

QString plainText(const HttpLogValue& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QString();
    return QString::fromStdString(value.dump());
}

QString formUrlEncoded(const HttpLogValue& map)
{
    QStringList pairs;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString name = formComponent(QString::fromStdString(it.key()));
        // An array repeats its name for each element: {"a":[1,2]} gives a=1&a=2, and an empty
        // array adds no pair.
        if (it.value().is_array()) {
            for (const auto& element : it.value())
                pairs.append(name + u'=' + formComponent(plainText(element)));
        } else {
            pairs.append(name + u'=' + formComponent(plainText(it.value())));
        }
    }
    return pairs.join(u'&');
}

QString curlData(const HttpLogValue& value, const std::optional<QString>& type)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // A missing content type never equals the form type, so such an object is written as JSON.
    if (type == u"application/x-www-form-urlencoded" && value.is_object())
        return formUrlEncoded(value);
    return QString::fromStdString(value.dump());
}
} // namespace

QStringList httpLogMaskedHeaderNames(const HTTPLogEntry& entry)
{
    QStringList names;
    for (const auto& [name, value] : entry.requestHeaders) {
        if (value == kRedactionMask)
            names.append(name);
    }
    return names;
}

bool httpLogUrlIsMasked(const QUrl& url)
{
    for (const auto& segment : url.path(QUrl::FullyDecoded).split(u'/')) {
        if (segment == kRedactionMask)
            return true;
    }
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (value == kRedactionMask)
            return true;
    }
    return false;
}

QString httpLogCurlCommand(const HTTPLogEntry& entry)
{
    QStringList words{QStringLiteral("curl"), QStringLiteral("-X"), methodName(entry.method),
                      shellQuoted(entry.url.toString(QUrl::FullyEncoded))};
    for (const auto& [name, value] : entry.requestHeaders) {
        words.append(QStringLiteral("-H"));
        words.append(shellQuoted(name + QStringLiteral(": ") + value));
    }
    // Placeholders and cut texts are not what was sent, so the command carries no --data for them.
    if (const auto body = entry.requestBody(); body && !isOmittedBodyPlaceholder(*body) && !isTruncatedBody(*body)) {
        QString data;
        try {
            data = curlData(*body, contentType(entry.requestHeaders));
        } catch (...) {
            data = plainText(*body);
        }
        words.append(QStringLiteral("--data"));
        words.append(shellQuoted(data));
    }
    return words.join(u' ');
}

QStringList httpLogCurlWarnings(const HTTPLogEntry& entry)
{
    QStringList warnings;
    const QStringList masked = httpLogMaskedHeaderNames(entry);
    if (masked.size() == 1)
        warnings.append(masked.first() + QStringLiteral(" is masked (") + kRedactionMask + u')');
    else if (masked.size() > 1)
        warnings.append(masked.join(QStringLiteral(", ")) + QStringLiteral(" are masked (") + kRedactionMask + u')');
    if (httpLogUrlIsMasked(entry.url))
        warnings.append(QStringLiteral("URL is masked (******)"));
    if (const auto body = entry.requestBody()) {
        // At most one body warning is given, and the first match wins. A body that is nothing but
        // the mask also contains the mask, so it must be tested before the last branch.
        if (body->is_string() && QString::fromStdString(body->get<std::string>()) == kRedactionMask)
            warnings.append(QStringLiteral("request body is masked (******)"));
        else if (isBinaryBodyPlaceholder(*body))
            warnings.append(QStringLiteral("request body was binary and is not included"));
        else if (isOmittedBodyPlaceholder(*body) || isTruncatedBody(*body))
            warnings.append(QStringLiteral("request body was too large and is not included"));
        else if (containsRedactedValue(*body)
                 || (body->is_string() && QString::fromStdString(body->get<std::string>()).contains(kRedactionMask)))
            warnings.append(QStringLiteral("request body has masked values (******)"));
    }
    return warnings;
}

} // namespace tallyra
