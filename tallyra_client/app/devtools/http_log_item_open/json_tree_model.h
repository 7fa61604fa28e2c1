#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "app/devtools/http_log/sanitize_body.h"

namespace tallyra {

enum class JsonSearchScope { both, keysOnly, valuesOnly };
enum class JsonSearchTarget { both, request, response };
enum class JsonPanel { request, response };

// "Both", "Keys", "Values" and "Both", "Request", "Response".
QString jsonSearchScopeLabel(JsonSearchScope scope);
QString jsonSearchTargetLabel(JsonSearchTarget target);

// The path of a child: "%" becomes "%25", then "." becomes "%2E" in the key.
QString appendJsonPath(const QString& parent, const QString& key);

// One visible row of a tree; value points into the document, which outlives the rows.
struct JsonFlatRow {
    QString path;
    std::optional<QString> key;
    const HttpLogValue* value = nullptr;
    int depth = 0;
    bool expandable = false;
    bool expanded = false;
    // "[n]" for a list.
    std::optional<QString> summary;
};

// The text a scalar shows: null, a text without quotes, numbers and booleans as written.
QString jsonScalarText(const HttpLogValue& value);
// What the row's copy gives: JSON indented by two, or the plain text when it cannot be encoded.
QString jsonCopyText(const HttpLogValue& value);

// The search options one bar shares with both trees.
class JsonSearchOptionsController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QString& query() const { return m_query; }
    JsonSearchScope scope() const { return m_scope; }
    bool caseSensitive() const { return m_caseSensitive; }
    JsonSearchTarget target() const { return m_target; }
    void setQuery(const QString& query);
    void setScope(JsonSearchScope scope);
    void setCaseSensitive(bool on);
    void setTarget(JsonSearchTarget target);
    // The query when the target covers the panel, else empty.
    QString effectiveQuery(JsonPanel panel) const;
    bool targetCovers(JsonPanel panel) const;

Q_SIGNALS:
    void changed();

private:
    QString m_query;
    JsonSearchScope m_scope = JsonSearchScope::both;
    bool m_caseSensitive = false;
    JsonSearchTarget m_target = JsonSearchTarget::both;
};

// Expansion and matches of one tree.
class JsonViewController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isExpanded(const QString& path) const;
    void togglePath(const QString& path);
    void expandAll();
    void collapseAll();

    void setMatches(QList<QString> matches);
    void next();
    void prev();
    int matchCount() const { return int(m_matches.size()); }
    int currentIndex() const { return m_current; }
    std::optional<QString> currentMatchPath() const;
    const QList<QString>& matches() const { return m_matches; }
    bool isMatch(const QString& path) const { return m_matchSet.contains(path); }
    bool isForcedOpen(const QString& path) const { return m_forcedOpen.contains(path); }
    int version() const { return m_version; }

    // The attached view's scroll to the current match.
    void setScrollCallback(std::function<void()> callback) { m_scroll = std::move(callback); }

Q_SIGNALS:
    void changed();

private:
    void bump();
    void askScroll();
    QList<QString> m_matches;
    QSet<QString> m_matchSet;
    QSet<QString> m_forcedOpen;
    int m_current = 0;
    bool m_expandByDefault = true;
    QHash<QString, bool> m_overrides;
    int m_version = 0;
    std::function<void()> m_scroll;
};

// The visible rows of the document (a map) by the controller's expansion.
QList<JsonFlatRow> flattenJson(const HttpLogValue& document, const JsonViewController& controller);
// The matching paths in document order, every node before its children.
QList<QString> collectJsonMatches(const HttpLogValue& document, const QString& query, JsonSearchScope scope,
                                  bool caseSensitive);
bool jsonNodeMatches(const std::optional<QString>& key, const HttpLogValue& value, const QString& query,
                     JsonSearchScope scope, bool caseSensitive);

// The occurrences of the query in the text as (start, length), not overlapping; positions of the
// text itself, so a row shows its whole text whatever case folding does to its length.
QList<std::pair<int, int>> jsonHighlightRanges(const QString& text, const QString& query, bool caseSensitive);

} // namespace tallyra
