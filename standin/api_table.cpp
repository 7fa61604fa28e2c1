/*
 * Turns the API description, a YAML document, into a list of operations with the token and body
 * each one asks for, and finds the operation a request means. description() loads the bundled
 * asset and hands it to fromYaml(), which fills the list and an index from operation id to list
 * position. match() and find() only read those two. Their results point into the table's list, so
 * the table has to outlive them unchanged.
 */
#include "standin/api_table.h"

#include <QFile>
#include <stdexcept>

#include <yaml-cpp/yaml.h>

#include "tallyra_api/parse_api_description_details.h"

namespace tallyra::standin {

namespace {

// Looks at the whole segment: "{uid}" is a placeholder, while "{uid}.pdf" is a literal and has to
// be equal to the request's segment.
bool isPlaceholder(const QString& segment) { return segment.startsWith(u'{') && segment.endsWith(u'}'); }

// The token of a security requirement list: [] is none; otherwise the first requirement's scheme.
TokenKind tokenOf(const YAML::Node& security, const std::string& where)
{
    if (!security.IsSequence())
        throw std::runtime_error("API description: the security of " + where + " is not a list");
    if (security.size() == 0)
        return TokenKind::None;
    const YAML::Node first = security[0];
    // A requirement that joins two schemes in one map is refused, as an operation here carries a
    // single token kind.
    if (!first.IsMap() || first.size() != 1)
        throw std::runtime_error("API description: the security of " + where + " names no single scheme");
    const std::string scheme = first.begin()->first.as<std::string>();
    if (scheme == "deviceToken")
        return TokenKind::Device;
    if (scheme == "userToken")
        return TokenKind::User;
    throw std::runtime_error("API description: " + where + " names the unknown security scheme " + scheme);
}

} // namespace

const ApiTable& ApiTable::description()
{
    // A throw while the table is built leaves the static uninitialised, so the next call tries
    // again.
    static const ApiTable table = [] {
        QFile file(QStringLiteral(":/") + QString::fromLatin1(api::kApiSpecAssetKey));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("The API description asset is missing");
        return fromYaml(YAML::Load(file.readAll().toStdString()));
    }();
    return table;
}

ApiTable ApiTable::fromYaml(const YAML::Node& root)
{
    ApiTable table;
    // Read before the operations, which fall back on it. A document without the key keeps
    // TokenKind::User.
    if (const YAML::Node security = root["security"])
        table.m_defaultToken = tokenOf(security, "the document");
    const api::ApiSpecDetails details = api::ApiSpecDetails::fromYaml(root);
    for (const api::ApiSpecOperationDetails& d : details.operations) {
        Operation op;
        op.operationId = d.operationId;
        op.method = d.method;
        op.pathTemplate = d.pathTemplate;
        op.segments = d.pathTemplate.split(u'/', Qt::SkipEmptyParts);
        const YAML::Node node = root["paths"][d.pathTemplate.toStdString()][d.method.toLower().toStdString()];
        const std::string where = d.method.toStdString() + " " + d.pathTemplate.toStdString();
        // An empty list and a missing key differ: "security: []" gives None, no key at all gives
        // the document's default.
        op.token = node["security"] ? tokenOf(node["security"], where) : table.m_defaultToken;
        if (const YAML::Node body = node["requestBody"]) {
            op.hasBody = true;
            // A missing key yields an invalid node whose type must not be asked, while a default
            // YAML::Node() is null yet counts as defined. So each step tests first that the node
            // is there and then its type.
            const YAML::Node content = body.IsMap() ? body["content"] : YAML::Node();
            const YAML::Node json = content && content.IsMap() ? content["application/json"] : YAML::Node();
            op.binaryBody = !json && content && content.IsMap() && content["application/octet-stream"];
            const YAML::Node schema = json && json.IsMap() ? json["schema"] : YAML::Node();
            const YAML::Node at = schema && schema.IsMap() ? schema["$ref"] : YAML::Node();
            static const std::string prefix = "#/components/schemas/";
            // "#/components/schemas/Order" gives "Order"; an inline schema or another kind of
            // reference leaves bodySchema empty.
            if (at && at.IsScalar() && at.Scalar().rfind(prefix, 0) == 0)
                op.bodySchema = QString::fromStdString(at.Scalar().substr(prefix.size()));
        }
        // The size before the append is the position the operation is about to get. One without an
        // id can still be matched by its path.
        if (!op.operationId.isEmpty())
            table.m_byId.insert(op.operationId, table.m_operations.size());
        table.m_operations.append(std::move(op));
    }
    return table;
}

std::optional<OperationMatch> ApiTable::match(const QString& method, const QStringList& segments) const
{
    const QString wanted = method.toUpper() == u"HEAD" ? QStringLiteral("GET") : method.toUpper();
    const Operation* best = nullptr;
    // Of two matching templates, the one with a literal where the other has a placeholder wins.
    auto moreLiteral = [](const Operation& a, const Operation& b) {
        // Both lists are equally long here, since match() compares sizes first. For /a/b, "/a/{y}"
        // beats "/{x}/b" at the first segment. Without any difference the result is false and the
        // earlier operation stays.
        for (qsizetype i = 0; i < a.segments.size(); ++i) {
            const bool pa = isPlaceholder(a.segments[i]);
            const bool pb = isPlaceholder(b.segments[i]);
            if (pa != pb)
                return !pa;
        }
        return false;
    };
    for (const Operation& op : m_operations) {
        if (op.method != wanted || op.segments.size() != segments.size())
            continue;
        bool fits = true;
        for (qsizetype i = 0; i < segments.size() && fits; ++i)
            fits = isPlaceholder(op.segments[i]) || op.segments[i] == segments[i];
        if (fits && (!best || moreLiteral(op, *best)))
            best = &op;
    }
    if (!best)
        return std::nullopt;
    OperationMatch m;
    m.operation = best;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // Strips the braces: "{uid}" has five characters, so mid(1, 3) leaves "uid" as the key.
        if (isPlaceholder(best->segments[i]))
            m.pathParameters.insert(best->segments[i].mid(1, best->segments[i].size() - 2), segments[i]);
    }
    return m;
}

const Operation* ApiTable::find(const QString& operationId) const
{
    const auto it = m_byId.constFind(operationId);
    return it == m_byId.constEnd() ? nullptr : &m_operations[*it];
}

} // namespace tallyra::standin
