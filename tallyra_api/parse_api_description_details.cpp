#include "tallyra_api/parse_api_description_details.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>
#include <string>

namespace tallyra::api {

namespace {

[[noreturn]] void fail(const std::string& where)
{
    throw std::runtime_error("API description: " + where + " has the wrong kind");
}

// A member that must be a text when present; answers the empty text when absent.
QString optionalText(const YAML::Node& map, const char* key, const std::string& where)
{
    const YAML::Node n = map[key];
    if (!n || n.IsNull())
        return {};
    if (!n.IsScalar())
        fail(where + "." + key);
    return QString::fromStdString(n.Scalar());
}

// A member that must be a mapping when present; none when absent or null.
std::optional<YAML::Node> optionalMap(const YAML::Node& map, const char* key, const std::string& where)
{
    const YAML::Node n = map[key];
    if (n && !n.IsNull() && !n.IsMap())
        fail(where + "." + key);
    if (n && n.IsMap())
        return n;
    return std::nullopt;
}

// Path segments as a URL gives them: no leading empty piece, each percent-decoded.
QStringList uriSegments(const QUrl& url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        return {};
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    QStringList segments = path.split(u'/');
    for (QString& s : segments)
        s = QUrl::fromPercentEncoding(s.toUtf8());
    return segments;
}

} // namespace

bool ApiSpecOperationDetails::doesUriMatchPathTemplate(const QUrl& url) const
{
    QStringList pieces = pathTemplate.split(u'/');
    if (!pieces.isEmpty() && pieces.first().isEmpty())
        pieces.removeFirst();
    const QStringList segments = uriSegments(url);
    if (pieces.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& p = pieces[i];
        if (p.startsWith(u'{') && p.endsWith(u'}'))
            continue;
        if (p != segments[i])
            return false;
    }
    return true;
}

ApiSpecDetails ApiSpecDetails::fromYaml(const YAML::Node& root, std::optional<QString> baseUrl)
{
    if (!root.IsMap())
        fail("the document");
    ApiSpecDetails details;
    details.baseUrl = std::move(baseUrl);

    if (const auto info = optionalMap(root, "info", "root")) {
        optionalText(*info, "title", "info");
        optionalText(*info, "description", "info");
    }

    if (const YAML::Node servers = root["servers"]; servers && !servers.IsNull()) {
        if (!servers.IsSequence())
            fail("servers");
        for (const YAML::Node& s : servers) {
            if (!s.IsMap())
                fail("a server");
            optionalText(s, "description", "server");
            details.servers.append({optionalText(s, "url", "server")});
        }
    }

    if (const YAML::Node paths = root["paths"]; paths && !paths.IsNull()) {
        if (!paths.IsMap())
            fail("paths");
        static const std::pair<const char*, const char*> kMethods[] = {
            {"get", "GET"}, {"post", "POST"}, {"put", "PUT"}, {"delete", "DELETE"}, {"patch", "PATCH"}};
        for (const auto& entry : paths) {
            if (!entry.first.IsScalar())
                fail("a path key");
            const QString pathTemplate = QString::fromStdString(entry.first.Scalar());
            const YAML::Node item = entry.second;
            if (!item.IsMap())
                continue;
            const std::string where = entry.first.Scalar();
            for (const auto& [key, method] : kMethods) {
                const auto op = optionalMap(item, key, where);
                if (!op)
                    continue;
                const std::string opWhere = where + "." + key;
                ApiSpecOperationDetails details_{pathTemplate, QString::fromLatin1(method),
                                                 optionalText(*op, "operationId", opWhere),
                                                 optionalText(*op, "summary", opWhere)};
                optionalText(*op, "description", opWhere);
                if (const auto stoplight = optionalMap(*op, "x-stoplight", opWhere))
                    optionalText(*stoplight, "id", opWhere + ".x-stoplight");
                details.operations.append(std::move(details_));
            }
        }
    }
    return details;
}

std::optional<ApiSpecOperationDetails> ApiSpecDetails::getApiSpecOperationFromHttpRequestDetails(const QString& method,
                                                                                                 const QUrl& url) const
{
    if (baseUrl)
        return _maybeGetMatchedOperation(*baseUrl, method, url);
    for (const ApiSpecServerDetails& server : servers) {
        if (auto op = _maybeGetMatchedOperation(server.url, method, url))
            return op;
    }
    return std::nullopt;
}

std::optional<ApiSpecOperationDetails>
ApiSpecDetails::_maybeGetMatchedOperation(const QString& prefix, const QString& method, const QUrl& url) const
{
    QString text = url.toString(QUrl::FullyEncoded);
    if (!text.startsWith(prefix))
        return std::nullopt;
    text.remove(text.indexOf(prefix), prefix.size());
    const QUrl rest(text, QUrl::StrictMode);
    if (!rest.isValid())
        return std::nullopt;
    const QString wanted = method.toLower();
    for (const ApiSpecOperationDetails& op : operations) {
        if (op.method.toLower() == wanted && op.doesUriMatchPathTemplate(rest))
            return op;
    }
    return std::nullopt;
}

QCoro::Task<ApiSpecDetails> parseApiSpecDetails(std::optional<QString> baseUrl)
{
    QFile file(QStringLiteral(":/") + QString::fromLatin1(kApiSpecAssetKey));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The API description asset is missing");
    const QByteArray text = file.readAll();
    YAML::Node root;
    try {
        root = YAML::Load(text.toStdString());
    } catch (const YAML::Exception& e) {
        throw std::runtime_error(std::string("The API description is not YAML: ") + e.what());
    }
    co_return ApiSpecDetails::fromYaml(root, std::move(baseUrl));
}

} // namespace tallyra::api
