#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <stdexcept>

#include <nlohmann/json_fwd.hpp>

#include "http/method.h"

namespace tallyra {

struct HTTPLogEntry;

// What an exclusion rule does with the requests it covers.
enum class HTTPLogExcludeModeENUM { hide, dontRecord };

namespace HTTPLogExcludeMode {
// "hide", "dontRecord".
QString value(HTTPLogExcludeModeENUM mode);
// "Hide", "Don't record".
QString label(HTTPLogExcludeModeENUM mode);
// The member whose stored value equals the text exactly.
std::optional<HTTPLogExcludeModeENUM> fromValue(const QString& text);
} // namespace HTTPLogExcludeMode

// A stored rule that cannot be read.
class HTTPLogExcludeRuleFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Leaves an endpoint (method and path pattern) out of the HTTP log. In a pattern "*" stands for
// one segment, a last "**" for any number of further segments.
struct HTTPLogExcludeRule {
    QString pathPattern;
    std::optional<Method> method; // none: every method
    bool isEnabled = true;
    HTTPLogExcludeModeENUM mode = HTTPLogExcludeModeENUM::hide;

    // Decodes and checks a stored rule; throws HTTPLogExcludeRuleFormatException.
    static HTTPLogExcludeRule fromJson(const nlohmann::ordered_json& map);
    nlohmann::ordered_json toJson() const;

    static QString normalizePathPattern(const QString& text);
    QString normalizedPathPattern() const { return normalizePathPattern(pathPattern); }
    // No "**", or the first "**" is the last segment.
    static bool isValidPathPattern(const QString& text);

    // Whether the rule covers a request (the URL as redacted for the log); case-sensitive.
    bool matchesRequest(Method requestMethod, const QUrl& url) const;
    // The rule proposed for a log entry: its path generalised with "*", its method, enabled, hide.
    static HTTPLogExcludeRule fromEntry(const HTTPLogEntry& entry);

    // The method's name or "Any", a space and the pattern.
    QString displayLabel() const;
    // The method's name or "*", a space and the normalised pattern.
    QString identity() const;
    // Same method (or both any) and the same normalised pattern.
    bool isSameEndpoint(const HTTPLogExcludeRule& other) const;

    bool operator==(const HTTPLogExcludeRule&) const = default;
};

// A rule prepared for matching many requests: its pattern split and checked once. Gives what
// the rule's matchesRequest gives.
class HTTPLogExcludeRuleMatcher {
public:
    explicit HTTPLogExcludeRuleMatcher(const HTTPLogExcludeRule& rule);
    // The path segments of a request's URL, as the matcher takes them.
    static QStringList segmentsOf(const QUrl& url);
    bool matches(Method requestMethod, const QStringList& urlSegments) const;

private:
    std::optional<Method> m_method;
    bool m_valid = false;
    QStringList m_pattern;
};

} // namespace tallyra
