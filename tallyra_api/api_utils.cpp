#include "tallyra_api/api_utils.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cctype>

#include <nlohmann/json.hpp>

#include "tallyra_api/api_exception.h"

#include "tallyra_api/wire/json.h"

namespace tallyra::api {

HttpHeaders defaultHeaders(const QString& userAgent)
{
    return {{QStringLiteral("Accept"), QStringLiteral("application/json")}, {QStringLiteral("User-Agent"), userAgent}};
}

HttpHeaders defaultPostHeaders(const QString& userAgent)
{
    return {{QStringLiteral("Content-type"), QStringLiteral("application/json")},
            {QStringLiteral("Accept"), QStringLiteral("application/json")},
            {QStringLiteral("User-Agent"), userAgent}};
}

HttpHeaders binaryPostHeaders(const QString& userAgent, qint64 length)
{
    return {{QStringLiteral("Content-type"), QStringLiteral("application/octet-stream")},
            {QStringLiteral("Accept"), QStringLiteral("application/json")},
            {QStringLiteral("Content-Length"), QString::number(length)},
            {QStringLiteral("User-Agent"), userAgent}};
}

HttpHeaders xlsxPostHeaders(const QString& userAgent)
{
    return {
        {QStringLiteral("Content-type"), QStringLiteral("application/json")},
        {QStringLiteral("Accept"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("User-Agent"), userAgent}};
}

void checkResponse(const HttpResponse& response)
{
    if (response.statusCode >= 200 && response.statusCode <= 299)
        return;
    throw ApiException(response);
}

namespace {
using JsonValue = nlohmann::ordered_json;

bool isSendNullMarker(const JsonValue& value) { return wire::isSendNull(value); }

JsonValue cleanList(const JsonValue& list);

// A null is dropped unless kept; the send-null marker always becomes null.
JsonValue cleanObject(const JsonValue& object, const QSet<QString>* keysToKeep)
{
    JsonValue out = JsonValue::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const JsonValue& value = it.value();
        if (isSendNullMarker(value)) {
            out[it.key()] = nullptr;
        } else if (value.is_null()) {
            if (keysToKeep && keysToKeep->contains(QString::fromStdString(it.key())))
                out[it.key()] = nullptr;
        } else if (value.is_object()) {
            out[it.key()] = cleanObject(value, keysToKeep);
        } else if (value.is_array()) {
            out[it.key()] = cleanList(value);
        } else {
            out[it.key()] = value;
        }
    }
    return out;
}

JsonValue cleanList(const JsonValue& list)
{
    JsonValue out = JsonValue::array();
    for (const JsonValue& element : list) {
        if (element.is_null())
            continue;
        out.push_back(omitListNullValues(element));
    }
    return out;
}
} // namespace

JsonValue omitNullValues(const JsonValue& object)
{
    if (!object.is_object())
        return isSendNullMarker(object) ? JsonValue(nullptr) : object;
    return cleanObject(object, nullptr);
}

JsonValue omitListNullValues(const JsonValue& value)
{
    if (value.is_object())
        return cleanObject(value, nullptr);
    if (value.is_array())
        return cleanList(value);
    if (isSendNullMarker(value))
        return JsonValue(nullptr);
    return value;
}

JsonValue omitNullValuesButKeepSome(const JsonValue& object, const QSet<QString>& keysToKeep)
{
    if (!object.is_object())
        return isSendNullMarker(object) ? JsonValue(nullptr) : object;
    return cleanObject(object, &keysToKeep);
}

namespace {
// Strict percent-decoding into UTF-8; none on a malformed escape or invalid UTF-8.
std::optional<QString> percentDecodeStrict(const QString& text)
{
    QByteArray bytes;
    const QByteArray raw = text.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        if (i + 2 >= raw.size())
            return std::nullopt;
        bool ok = false;
        const int byte = raw.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok || !std::isxdigit(static_cast<unsigned char>(raw[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(raw[i + 2])))
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
        i += 2;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}
} // namespace

std::optional<QString> fileNameFromContentDisposition(const std::optional<QString>& header)
{
    if (!header)
        return std::nullopt;
    static const QRegularExpression extended(QStringLiteral(R"re(filename\*\s*=\s*UTF-8'[^']*'([^;\s]+))re"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral(R"re(filename\s*=\s*"?([^";]*)"?)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const auto match = extended.match(*header); match.hasMatch()) {
        if (auto decoded = percentDecodeStrict(match.captured(1)); decoded && !decoded->isEmpty())
            return decoded;
    }
    if (const auto match = plain.match(*header); match.hasMatch()) {
        const QString name = match.captured(1).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

} // namespace tallyra::api
