/*
 * Reads, writes and compares exclusion rules and decides whether a request falls under one.
 * Patterns and URL paths are both split into non-empty segments, so leading, trailing and doubled
 * slashes make no difference on either side. Decoding stops with an exception at the first
 * unusable value, whereas matching answers false for a pattern with a misplaced "**". A single
 * question builds a matcher and drops it; for many requests one matcher is kept and fed with
 * segments split beforehand. Matching ignores the enabled flag and the mode, so those are for the
 * caller to look at.
 */
#include "app/devtools/http_log/http_log_exclude_rule.h"

#include "app/devtools/http_log/http_log_entry.h"
#include "app/devtools/http_log/sanitize_body.h"

namespace tallyra {

QString HTTPLogExcludeMode::value(HTTPLogExcludeModeENUM mode)
{
    return mode == HTTPLogExcludeModeENUM::hide ? QStringLiteral("hide") : QStringLiteral("dontRecord");
}

QString HTTPLogExcludeMode::label(HTTPLogExcludeModeENUM mode)
{
    return mode == HTTPLogExcludeModeENUM::hide ? QStringLiteral("Hide") : QStringLiteral("Don't record");
}

std::optional<HTTPLogExcludeModeENUM> HTTPLogExcludeMode::fromValue(const QString& text)
{
    // Goes through value(), so the stored words are written in one place. "Hide" with a capital
    // gives none.
    for (auto m : {HTTPLogExcludeModeENUM::hide, HTTPLogExcludeModeENUM::dontRecord}) {
        if (value(m) == text)
            return m;
    }
    return std::nullopt;
}

namespace {

// " /orders//5/ " gives "orders" and "5"; blank text and "/" both give an empty list.
QStringList patternSegments(const QString& text) { return text.trimmed().split(u'/', Qt::SkipEmptyParts); }

// The path comes decoded, so a pattern holds a plain space where the URL has %20. Query and
// fragment take no part in matching.
QStringList urlSegments(const QUrl& url) { return url.path().split(u'/', Qt::SkipEmptyParts); }

std::optional<Method> methodOfText(const QString& text)
{
    const QString name = text.trimmed().toUpper();
    for (auto m : {Method::HEAD, Method::GET, Method::POST, Method::PUT, Method::PATCH, Method::DELETE}) {
        if (methodName(m) == name)
            return m;
    }
    return std::nullopt;
}

[[noreturn]] void formatError(const QString& message)
{
    // Must not return: fromJson reads iterators and optionals right after its checks without
    // testing them again.
    throw HTTPLogExcludeRuleFormatException(message.toStdString());
}

} // namespace

QString HTTPLogExcludeRule::normalizePathPattern(const QString& text)
{
    // Blank text becomes "/", and a normalised pattern passes through unchanged.
    return u'/' + patternSegments(text).join(u'/');
}

bool HTTPLogExcludeRule::isValidPathPattern(const QString& text)
{
    const QStringList segments = patternSegments(text);
    const qsizetype first = segments.indexOf(QStringLiteral("**"));
    return first < 0 || first == segments.size() - 1;
}

HTTPLogExcludeRule HTTPLogExcludeRule::fromJson(const nlohmann::ordered_json& map)
{
    if (!map.is_object())
        formatError(QStringLiteral("Exclude rule is not a JSON object"));
    auto path = map.find("path");
    if (path == map.end() || !path->is_string() || QString::fromStdString(path->get<std::string>()).trimmed().isEmpty())
        formatError(QStringLiteral("Exclude rule has no valid \"path\""));
    const QString storedPath = QString::fromStdString(path->get<std::string>());
    const QString normalized = normalizePathPattern(storedPath);
    if (!isValidPathPattern(normalized))
        formatError(QStringLiteral("Exclude rule path \"%1\" may only use \"**\" as the last segment").arg(storedPath));

    HTTPLogExcludeRule rule;
    rule.pathPattern = normalized;
    auto method = map.find("method");
    // A missing or null method leaves the rule open to every method, which is what toJson writes
    // null for.
    if (method != map.end() && !method->is_null()) {
        if (!method->is_string())
            formatError(QStringLiteral("Exclude rule \"method\" must be a string or null"));
        const QString text = QString::fromStdString(method->get<std::string>());
        rule.method = methodOfText(text);
        // Unknown text has to fail here: left as none, it would widen the rule to every method.
        if (!rule.method)
            formatError(QStringLiteral("Exclude rule has unknown method \"%1\"").arg(text));
    }
    auto enabled = map.find("enabled");
    if (enabled != map.end() && !enabled->is_null()) {
        if (!enabled->is_boolean())
            formatError(QStringLiteral("Exclude rule \"enabled\" must be a bool"));
        rule.isEnabled = enabled->get<bool>();
    }
    auto mode = map.find("mode");
    if (mode != map.end() && !mode->is_null()) {
        std::optional<HTTPLogExcludeModeENUM> m;
        if (mode->is_string())
            m = HTTPLogExcludeMode::fromValue(QString::fromStdString(mode->get<std::string>()));
        if (!m) {
            const QString shown = mode->is_string() ? QString::fromStdString(mode->get<std::string>())
                                                    : QString::fromStdString(mode->dump());
            formatError(QStringLiteral("Exclude rule has unknown mode \"%1\"").arg(shown));
        }
        rule.mode = *m;
    }
    return rule;
}

nlohmann::ordered_json HTTPLogExcludeRule::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["path"] = pathPattern.toStdString();
    if (method)
        j["method"] = methodName(*method).toStdString();
    else
        j["method"] = nullptr;
    j["enabled"] = isEnabled;
    j["mode"] = HTTPLogExcludeMode::value(mode).toStdString();
    return j;
}

bool HTTPLogExcludeRule::matchesRequest(Method requestMethod, const QUrl& url) const
{
    // Answers before the pattern is split; the matcher repeats the test for callers that use it
    // directly.
    if (method && *method != requestMethod)
        return false;
    return HTTPLogExcludeRuleMatcher(*this).matches(requestMethod, urlSegments(url));
}

HTTPLogExcludeRuleMatcher::HTTPLogExcludeRuleMatcher(const HTTPLogExcludeRule& rule)
    : m_method(rule.method), m_valid(HTTPLogExcludeRule::isValidPathPattern(rule.pathPattern)),
      m_pattern(patternSegments(rule.pathPattern))
{}

QStringList HTTPLogExcludeRuleMatcher::segmentsOf(const QUrl& url) { return urlSegments(url); }

bool HTTPLogExcludeRuleMatcher::matches(Method requestMethod, const QStringList& segments) const
{
    if ((m_method && *m_method != requestMethod) || !m_valid)
        return false;
    for (qsizetype i = 0; i < m_pattern.size(); ++i) {
        if (m_pattern[i] == QLatin1String("**"))
            return true;
        if (i >= segments.size())
            return false;
        if (m_pattern[i] != QLatin1String("*") && m_pattern[i] != segments[i])
            return false;
    }
    // Without the length comparison "/orders" would also cover "/orders/7".
    return segments.size() == m_pattern.size();
}

HTTPLogExcludeRule HTTPLogExcludeRule::fromEntry(const HTTPLogEntry& entry)
{
    QStringList segments = generalisePathSegments(urlSegments(entry.url), QStringLiteral("*"));
    for (QString& s : segments) {
        // A masked segment stands for a value that was hidden, so the proposed rule accepts any
        // value in its place.
        if (s == kRedactionMask)
            s = QStringLiteral("*");
    }
    HTTPLogExcludeRule rule;
    rule.pathPattern = u'/' + segments.join(u'/');
    rule.method = entry.method;
    return rule;
}

QString HTTPLogExcludeRule::displayLabel() const
{
    return (method ? methodName(*method) : QStringLiteral("Any")) + u' ' + pathPattern;
}

QString HTTPLogExcludeRule::identity() const
{
    // The log counts skipped answers under this text. Enabled flag and mode stay out of it, so
    // changing them does not start a new count.
    return (method ? methodName(*method) : QStringLiteral("*")) + u' ' + normalizedPathPattern();
}

bool HTTPLogExcludeRule::isSameEndpoint(const HTTPLogExcludeRule& other) const
{
    // Unlike operator==, this ignores enabled flag and mode and treats "orders/" and "/orders" as
    // equal.
    return method == other.method && normalizedPathPattern() == other.normalizedPathPattern();
}

} // namespace tallyra
