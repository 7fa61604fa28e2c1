/*
 * Turns a JSON document into the flat list of rows a tree view shows, and keeps the search
 * options, matches and fold state behind it. Each node is named by a path such as "$.headers.0",
 * and that path ties rows, matches and fold overrides together. collectJsonMatches walks the whole
 * document, its result goes to setMatches, and flattenJson then asks isExpanded which branches to
 * walk. Both controllers announce changes by signal; a raised version tells the view that its rows
 * are out of date.
 */
#include "app/devtools/http_log_item_open/json_tree_model.h"

#include <nlohmann/json.hpp>

namespace tallyra {

namespace {
const QString kJsonRootPath = QStringLiteral("$");

Qt::CaseSensitivity sensitivity(bool caseSensitive) { return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }

bool isContainer(const HttpLogValue& v) { return v.is_object() || v.is_array(); }

QString listSummary(const HttpLogValue& list) { return QStringLiteral("[%1]").arg(list.size()); }

// Declared ahead because flattenNode and flattenChildren call each other.
void flattenNode(const HttpLogValue& node, const QString& path, const std::optional<QString>& key, int depth,
                 const JsonViewController& controller, QList<JsonFlatRow>& out);

void flattenChildren(const HttpLogValue& node, const QString& path, int depth, const JsonViewController& controller,
                     QList<JsonFlatRow>& out)
{
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const QString k = QString::fromStdString(it.key());
            flattenNode(it.value(), appendJsonPath(path, k), k, depth, controller, out);
        }
        return;
    }
    // List items take their index as key, so the second item of "$.tags" has the key "1" and the
    // path "$.tags.1".
    for (size_t i = 0; i < node.size(); ++i) {
        const QString k = QString::number(i);
        flattenNode(node[i], appendJsonPath(path, k), k, depth, controller, out);
    }
}

void flattenNode(const HttpLogValue& node, const QString& path, const std::optional<QString>& key, int depth,
                 const JsonViewController& controller, QList<JsonFlatRow>& out)
{
    // A container at the root gets no row of its own: its children start at depth 0. A scalar root
    // falls through and becomes the single row, without a key.
    if (isContainer(node) && !key) {
        flattenChildren(node, path, depth, controller, out);
        return;
    }
    JsonFlatRow row{path,
                    key,
                    &node,
                    depth,
                    false,
                    false,
                    node.is_array() ? std::optional<QString>(listSummary(node)) : std::nullopt};
    // An empty object or list stays a plain row, as there is nothing to open.
    if (isContainer(node) && !node.empty()) {
        row.expandable = true;
        row.expanded = controller.isExpanded(path);
        // Read before the row is moved into the list; the parent must go in ahead of its children.
        const bool walk = row.expanded;
        out.append(std::move(row));
        if (walk)
            flattenChildren(node, path, depth + 1, controller, out);
        return;
    }
    out.append(std::move(row));
}

void collectNode(const HttpLogValue& node, const QString& path, const QString& query, JsonSearchScope scope,
                 bool caseSensitive, QList<QString>& out);

// A child is matched before its path is built: most nodes are leaves that do not match.
void collectChild(const HttpLogValue& child, const QString& parentPath, const QString& key, const QString& query,
                  JsonSearchScope scope, bool caseSensitive, QList<QString>& out)
{
    const bool matches = jsonNodeMatches(key, child, query, scope, caseSensitive);
    if (!matches && !isContainer(child))
        return;
    const QString path = appendJsonPath(parentPath, key);
    if (matches)
        out.append(path);
    // A matching container is searched further, so a key and a value below it can both be matches.
    collectNode(child, path, query, scope, caseSensitive, out);
}

void collectNode(const HttpLogValue& node, const QString& path, const QString& query, JsonSearchScope scope,
                 bool caseSensitive, QList<QString>& out)
{
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it)
            collectChild(it.value(), path, QString::fromStdString(it.key()), query, scope, caseSensitive, out);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i)
            collectChild(node[i], path, QString::number(i), query, scope, caseSensitive, out);
    }
}
} // namespace

QString jsonSearchScopeLabel(JsonSearchScope scope)
{
    switch (scope) {
    case JsonSearchScope::keysOnly:
        return QStringLiteral("Keys");
    case JsonSearchScope::valuesOnly:
        return QStringLiteral("Values");
    case JsonSearchScope::both:
        break;
    }
    return QStringLiteral("Both");
}

QString jsonSearchTargetLabel(JsonSearchTarget target)
{
    switch (target) {
    case JsonSearchTarget::request:
        return QStringLiteral("Request");
    case JsonSearchTarget::response:
        return QStringLiteral("Response");
    case JsonSearchTarget::both:
        break;
    }
    return QStringLiteral("Both");
}

// Escaping keeps "." free as the separator that setMatches cuts at. The key "a.b" under "$" gives
// "$.a%2Eb", while a key spelled "a%2Eb" gives "$.a%252Eb", so the two never collide.
QString appendJsonPath(const QString& parent, const QString& key)
{
    if (!key.contains(QLatin1Char('%')) && !key.contains(QLatin1Char('.')))
        return parent + QLatin1Char('.') + key;
    QString escaped = key;
    // "%" has to go first; the other way round the "%" of a fresh "%2E" would be escaped again.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%25"));
    escaped.replace(QLatin1Char('.'), QStringLiteral("%2E"));
    return parent + QLatin1Char('.') + escaped;
}

QString jsonScalarText(const HttpLogValue& value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Tested before the signed case because is_number_integer is also true for unsigned numbers,
    // and one above the signed 64-bit range would come out wrong there.
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    // Floating point numbers end here; the library writes 1.0 as "1.0", not as "1".
    return QString::fromStdString(value.dump());
}

QString jsonCopyText(const HttpLogValue& value)
{
    try {
        // Unlike in the row, a text comes out with quotes and escapes here.
        return QString::fromStdString(value.dump(2));
    } catch (...) {
        return jsonScalarText(value);
    }
}

void JsonSearchOptionsController::setQuery(const QString& query)
{
    // An equal value emits nothing, which spares both trees a new search and stops a control that
    // reports back what it was just given.
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT changed();
}

void JsonSearchOptionsController::setScope(JsonSearchScope scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    Q_EMIT changed();
}

void JsonSearchOptionsController::setCaseSensitive(bool on)
{
    if (on == m_caseSensitive)
        return;
    m_caseSensitive = on;
    Q_EMIT changed();
}

void JsonSearchOptionsController::setTarget(JsonSearchTarget target)
{
    if (target == m_target)
        return;
    m_target = target;
    Q_EMIT changed();
}

bool JsonSearchOptionsController::targetCovers(JsonPanel panel) const
{
    return m_target == JsonSearchTarget::both || (m_target == JsonSearchTarget::request && panel == JsonPanel::request)
        || (m_target == JsonSearchTarget::response && panel == JsonPanel::response);
}

QString JsonSearchOptionsController::effectiveQuery(JsonPanel panel) const
{
    // For a panel outside the target the empty query makes collectJsonMatches return nothing, so
    // its old matches and marks go away.
    return targetCovers(panel) ? m_query : QString();
}

// Three levels, strongest first: ancestors of a match, then the user's own toggle, then the
// default that expandAll and collapseAll set.
bool JsonViewController::isExpanded(const QString& path) const
{
    if (m_forcedOpen.contains(path))
        return true;
    auto it = m_overrides.constFind(path);
    return it != m_overrides.constEnd() ? *it : m_expandByDefault;
}

// For changes to the expansion. The version rises before the signal, since a listener compares it
// to decide whether to flatten again.
void JsonViewController::bump()
{
    ++m_version;
    Q_EMIT changed();
}

void JsonViewController::askScroll()
{
    if (m_scroll)
        m_scroll();
}

void JsonViewController::togglePath(const QString& path)
{
    // Stores the opposite of what is shown now. While a match holds the path open that is false,
    // and it takes effect once the path is no longer forced open.
    m_overrides.insert(path, !isExpanded(path));
    bump();
}

void JsonViewController::expandAll()
{
    m_expandByDefault = true;
    // Old overrides would win over the new default, so they are dropped.
    m_overrides.clear();
    bump();
}

void JsonViewController::collapseAll()
{
    // Ancestors of matches stay open even now, because isExpanded looks at them first.
    m_expandByDefault = false;
    m_overrides.clear();
    bump();
}

std::optional<QString> JsonViewController::currentMatchPath() const
{
    if (m_matches.isEmpty())
        return std::nullopt;
    return m_matches.value(m_current);
}

void JsonViewController::setMatches(QList<QString> matches)
{
    // Has to be read before the list is replaced, as m_current is only an index into the old one.
    const std::optional<QString> before = currentMatchPath();
    m_matches = std::move(matches);
    m_matchSet = QSet<QString>(m_matches.begin(), m_matches.end());
    m_forcedOpen.clear();
    // For "$.a.0" this opens "$" and "$.a". The match itself is not forced open, only what hides
    // it.
    for (const QString& path : std::as_const(m_matches)) {
        // Every proper prefix of the path's components.
        for (qsizetype dot = path.indexOf(QLatin1Char('.')); dot >= 0; dot = path.indexOf(QLatin1Char('.'), dot + 1))
            m_forcedOpen.insert(path.left(dot));
    }
    // The current match is kept by path, not by number: with "$.b" current, going from [$.a, $.b]
    // to [$.b, $.c] moves the index from 1 to 0 and does not scroll. If it is gone, the first
    // match becomes current and is scrolled to.
    const qsizetype kept = before ? m_matches.indexOf(*before) : -1;
    m_current = kept >= 0 ? int(kept) : 0;
    ++m_version;
    // Signal first, scroll second, so that listeners can have the newly opened rows in place.
    Q_EMIT changed();
    if (!m_matches.isEmpty() && kept < 0)
        askScroll();
}

void JsonViewController::next()
{
    if (m_matches.isEmpty())
        return;
    // Wraps from the last match to the first. The version stays as it is, because moving between
    // matches opens or closes nothing.
    m_current = (m_current + 1) % int(m_matches.size());
    Q_EMIT changed();
    askScroll();
}

void JsonViewController::prev()
{
    if (m_matches.isEmpty())
        return;
    const int count = int(m_matches.size());
    // Adding count keeps the left side from going negative: with 3 matches, index 0 gives (0 + 3 -
    // 1) % 3 = 2.
    m_current = (m_current + count - 1) % count;
    Q_EMIT changed();
    askScroll();
}

QList<JsonFlatRow> flattenJson(const HttpLogValue& document, const JsonViewController& controller)
{
    QList<JsonFlatRow> rows;
    rows.reserve(256);
    flattenNode(document, kJsonRootPath, std::nullopt, 0, controller, rows);
    return rows;
}

bool jsonNodeMatches(const std::optional<QString>& key, const HttpLogValue& value, const QString& query,
                     JsonSearchScope scope, bool caseSensitive)
{
    // List indexes count as keys too, so the query "1" finds the second item of a list.
    if (scope != JsonSearchScope::valuesOnly && key && key->contains(query, sensitivity(caseSensitive)))
        return true;
    // A container can match by its key only; its "[n]" summary is not searched.
    if (scope == JsonSearchScope::keysOnly || isContainer(value))
        return false;
    return jsonScalarText(value).contains(query, sensitivity(caseSensitive));
}

QList<QString> collectJsonMatches(const HttpLogValue& document, const QString& query, JsonSearchScope scope,
                                  bool caseSensitive)
{
    QList<QString> out;
    // Every text contains the empty string, so without this an empty query would match nearly
    // every node.
    if (query.isEmpty())
        return out;
    // The root has no key, so it can match only when the whole document is a scalar.
    if (jsonNodeMatches(std::nullopt, document, query, scope, caseSensitive))
        out.append(kJsonRootPath);
    collectNode(document, kJsonRootPath, query, scope, caseSensitive, out);
    return out;
}

QList<std::pair<int, int>> jsonHighlightRanges(const QString& text, const QString& query, bool caseSensitive)
{
    QList<std::pair<int, int>> ranges;
    // An empty query would be found at the same position forever and the loop below would not end.
    if (query.isEmpty())
        return ranges;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(query, from, sensitivity(caseSensitive));
        if (at < 0)
            break;
        ranges.append({int(at), int(query.size())});
        // Continues behind the hit: "aa" in "aaaa" gives (0,2) and (2,2), not the overlapping one
        // at 1.
        from = at + query.size();
    }
    return ranges;
}

} // namespace tallyra
