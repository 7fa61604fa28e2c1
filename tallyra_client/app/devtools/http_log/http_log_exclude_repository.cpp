/*
 * Keeps the exclusion rules in memory and mirrors them to a preference store under two keys: the
 * rules themselves, and the identities of the built-in defaults already offered. init() must run
 * first, since it sets the store that later writes use. Edits work on a copy of the list and hand
 * it to commit(), which swaps it in, announces it and then writes. The second key is what lets a
 * default the user removed stay removed while a newly added default still appears.
 */
#include "app/devtools/http_log/http_log_exclude_repository.h"

#include "core/root/app_root.h"

#include "core/diagnostics/named_log.h"
#include "core/storage/key_value_store.h"
#include "data/device/device_storage.h"

namespace tallyra {

namespace {
const QString kExcludeRepositoryLog = QStringLiteral("HTTPLogExcludeRepository");

HTTPLogExcludeRule rule(Method method, const char* path, HTTPLogExcludeModeENUM mode)
{
    return HTTPLogExcludeRule{QString::fromLatin1(path), method, true, mode};
}

void appendDistinct(QStringList& list, const QString& identity)
{
    if (!list.contains(identity))
        list.append(identity);
}
} // namespace

// Gives whichever repository is installed in the root, which can differ from processInstance().
HTTPLogExcludeRepository& HTTPLogExcludeRepository::instance()
{
    return AppRoot::self().part<HTTPLogExcludeRepository>();
}

HTTPLogExcludeRepository& HTTPLogExcludeRepository::rootDefault() { return processInstance(); }

HTTPLogExcludeRepository& HTTPLogExcludeRepository::processInstance()
{
    static HTTPLogExcludeRepository process;
    return process;
}

// The order matters: init() treats the first two as already offered when it finds rules without a
// list of seen defaults. Further defaults belong after them.
const QList<HTTPLogExcludeRule>& HTTPLogExcludeRepository::defaultRules()
{
    static const QList<HTTPLogExcludeRule> defaults{
        rule(Method::GET, "/v2/tenants/*/serviceorders/usernotifications/unreadcount",
             HTTPLogExcludeModeENUM::dontRecord),
        rule(Method::POST, "/v2/tenants/*/orders/search/counts", HTTPLogExcludeModeENUM::dontRecord),
        rule(Method::GET, "/v2/device", HTTPLogExcludeModeENUM::hide),
        rule(Method::GET, "/v2/account", HTTPLogExcludeModeENUM::hide),
        rule(Method::GET, "/v2/health", HTTPLogExcludeModeENUM::hide),
    };
    return defaults;
}

// When the preferences cannot be reached, the null store is passed on, and the other overload logs
// that too and still announces.
QCoro::Task<void> HTTPLogExcludeRepository::init()
{
    KeyValueStore* store = nullptr;
    try {
        store = DeviceStorage::instance().preferences();
    } catch (...) {
        namedLog(lcDevtools(), kExcludeRepositoryLog, QStringLiteral("Failed to load excluded endpoints"),
                 std::current_exception());
    }
    co_await init(store);
}

QCoro::Task<void> HTTPLogExcludeRepository::init(KeyValueStore* store)
{
    try {
        m_store = store;
        if (!m_store)
            throw PreferencesException("No preference store");

        // Tells a first start from a list the user has emptied: both load no rules, but only the
        // first start has no key.
        const bool rulesKeyExisted = m_store->containsKey(rulesKey());
        bool rewrite = false;
        QList<HTTPLogExcludeRule> loaded;
        if (rulesKeyExisted) {
            const QStringList texts = m_store->getStringList(rulesKey()).value_or(QStringList());
            for (const QString& text : texts) {
                // Each stored text has its own try block, so one unreadable rule is skipped and
                // the others still load.
                try {
                    const auto map = nlohmann::ordered_json::parse(text.toStdString());
                    if (!map.is_object())
                        throw HTTPLogExcludeRuleFormatException("Exclude rule is not a JSON object");
                    HTTPLogExcludeRule r = HTTPLogExcludeRule::fromJson(map);
                    // A rule stored without a mode takes the mode of the default with the same
                    // identity, if there is one. A difference from what fromJson() gave is written
                    // back below.
                    if (!map.contains("mode")) {
                        for (const auto& d : defaultRules()) {
                            if (d.identity() == r.identity()) {
                                if (d.mode != r.mode) {
                                    r.mode = d.mode;
                                    rewrite = true;
                                }
                                break;
                            }
                        }
                    }
                    loaded.append(r);
                } catch (...) {
                    namedLog(lcDevtools(), kExcludeRepositoryLog,
                             QStringLiteral("Skipping corrupt excluded endpoint: ") + text, std::current_exception());
                }
            }
        }
        m_rules = loaded;

        const auto seenStored = m_store->getStringList(seenDefaultsKey());
        QStringList seen = seenStored.value_or(QStringList());
        // Stored rules without a seen list: the first two defaults count as offered, so they do
        // not come back if the user removed them, and the other three are merged in as new.
        if (rulesKeyExisted && !seenStored) {
            appendDistinct(seen, defaultRules()[0].identity());
            appendDistinct(seen, defaultRules()[1].identity());
        }

        QList<HTTPLogExcludeRule> newDefaults;
        for (const auto& d : defaultRules()) {
            if (!seen.contains(d.identity()))
                newDefaults.append(d);
        }
        for (const auto& d : newDefaults) {
            // A rule the user already has for that endpoint wins over the default. The default is
            // still marked as seen below, so it is not offered again after that rule is removed.
            if (!ruleForEndpoint(d))
                m_rules.append(d);
        }

        bool written = true;
        if (!rulesKeyExisted || !newDefaults.isEmpty() || rewrite)
            written = co_await persist();
        // Defaults are marked as seen only after the rules were written. In the other order a
        // failed rules write could leave a default marked but not stored, and the next start would
        // not add it.
        if (written && (!newDefaults.isEmpty() || !seenStored)) {
            for (const auto& d : newDefaults)
                appendDistinct(seen, d.identity());
            co_await persistSeenDefaults(seen);
        }
    } catch (...) {
        namedLog(lcDevtools(), kExcludeRepositoryLog, QStringLiteral("Failed to load excluded endpoints"),
                 std::current_exception());
    }
    // Reached after a failure too, so listeners hear about the end of loading in either case.
    m_changes.publish();
}

std::optional<HTTPLogExcludeRule> HTTPLogExcludeRepository::ruleForEndpoint(const HTTPLogExcludeRule& rule) const
{
    for (const auto& r : m_rules) {
        if (r.isSameEndpoint(rule))
            return r;
    }
    return std::nullopt;
}

// Disabled rules and rules of mode hide are passed over, so a request they cover is still
// recorded.
std::optional<HTTPLogExcludeRule> HTTPLogExcludeRepository::dontRecordRule(Method method, const QUrl& url) const
{
    for (const auto& r : m_rules) {
        if (r.isEnabled && r.mode == HTTPLogExcludeModeENUM::dontRecord && r.matchesRequest(method, url))
            return r;
    }
    return std::nullopt;
}

// The new list counts from here on even if the write fails: the result is then false, but memory
// is not rolled back.
QCoro::Task<bool> HTTPLogExcludeRepository::commit(QList<HTTPLogExcludeRule> next)
{
    m_rules = std::move(next);
    m_changes.publish();
    co_return co_await persist();
}

// Writes the whole list, one JSON text per rule. Without a store it returns false, so edits made
// before init() live in memory only.
QCoro::Task<bool> HTTPLogExcludeRepository::persist()
{
    if (!m_store)
        co_return false;
    QStringList texts;
    for (const auto& r : m_rules)
        texts.append(QString::fromStdString(r.toJson().dump()));
    try {
        // The key and the texts are locals of the coroutine, so they outlive the suspended write.
        const QString key = rulesKey();
        auto write = m_store->setStringList(key, texts);
        co_return co_await std::move(write);
    } catch (...) {
        namedLog(lcDevtools(), kExcludeRepositoryLog, QStringLiteral("Failed to save excluded endpoints"),
                 std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> HTTPLogExcludeRepository::persistSeenDefaults(const QStringList& identities)
{
    if (!m_store)
        co_return false;
    // The reference parameter is copied here, before the first suspension, and duplicates are
    // dropped on the way.
    QStringList distinct;
    for (const QString& id : identities)
        appendDistinct(distinct, id);
    try {
        const QString key = seenDefaultsKey();
        auto write = m_store->setStringList(key, distinct);
        co_return co_await std::move(write);
    } catch (...) {
        namedLog(lcDevtools(), kExcludeRepositoryLog, QStringLiteral("Failed to save seen default endpoints"),
                 std::current_exception());
        co_return false;
    }
}

// One rule per endpoint: a rule for a known endpoint takes the old one's place in the list, and a
// new endpoint goes to the end. Adding an identical rule succeeds without a write or an
// announcement.
QCoro::Task<bool> HTTPLogExcludeRepository::add(HTTPLogExcludeRule rule)
{
    QList<HTTPLogExcludeRule> next = m_rules;
    auto it =
        std::find_if(next.begin(), next.end(), [&](const HTTPLogExcludeRule& r) { return r.isSameEndpoint(rule); });
    if (it != next.end()) {
        if (*it == rule)
            co_return true;
        *it = rule;
    } else {
        next.append(rule);
    }
    co_return co_await commit(std::move(next));
}

// Fails without a change when the old rule is not in the list, or when another rule already covers
// the new endpoint and replaceExisting is false.
QCoro::Task<bool> HTTPLogExcludeRepository::replace(HTTPLogExcludeRule oldRule, HTTPLogExcludeRule newRule,
                                                    bool replaceExisting)
{
    QList<HTTPLogExcludeRule> next = m_rules;
    const qsizetype oldIndex = next.indexOf(oldRule);
    if (oldIndex < 0)
        co_return false;
    if (oldRule == newRule)
        co_return true;
    qsizetype conflict = -1;
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (next[i].isSameEndpoint(newRule)) {
            conflict = i;
            break;
        }
    }
    // The rule being replaced may share the endpoint with its successor, as when only the mode
    // changes; that is no conflict.
    if (conflict == oldIndex)
        conflict = -1;
    if (conflict >= 0 && !replaceExisting)
        co_return false;
    // Assign first, then remove: removing an earlier element would shift oldIndex. With A, B, C
    // and C replaced by a rule for A's endpoint, index 2 is set, then index 0 removed, leaving B
    // and the new rule.
    next[oldIndex] = newRule;
    if (conflict >= 0)
        next.removeAt(conflict);
    co_await commit(std::move(next));
    co_return true;
}

// The rule is looked up by full equality, not by endpoint, so the caller has to pass it as it
// stands in the list.
QCoro::Task<bool> HTTPLogExcludeRepository::remove(HTTPLogExcludeRule rule)
{
    QList<HTTPLogExcludeRule> next = m_rules;
    const qsizetype i = next.indexOf(rule);
    if (i < 0)
        co_return false;
    next.removeAt(i);
    co_return co_await commit(std::move(next));
}

QCoro::Task<bool> HTTPLogExcludeRepository::toggle(HTTPLogExcludeRule rule)
{
    QList<HTTPLogExcludeRule> next = m_rules;
    const qsizetype i = next.indexOf(rule);
    if (i < 0)
        co_return false;
    next[i].isEnabled = !next[i].isEnabled;
    co_return co_await commit(std::move(next));
}

// Replaces the entire list, the user's own rules included. Seen identities are read first and
// extended, so earlier ones are kept; if reading them fails, the reset goes on with an empty list.
QCoro::Task<bool> HTTPLogExcludeRepository::resetToDefaults()
{
    QStringList seen;
    try {
        if (m_store)
            seen = m_store->getStringList(seenDefaultsKey()).value_or(QStringList());
    } catch (...) {
        namedLog(lcDevtools(), kExcludeRepositoryLog, QStringLiteral("Failed to save seen default endpoints"),
                 std::current_exception());
    }
    const bool written = co_await commit(defaultRules());
    // As in init(), defaults count as seen only once the rules are stored. The result speaks for
    // the rules write alone.
    if (written) {
        for (const auto& d : defaultRules())
            appendDistinct(seen, d.identity());
        co_await persistSeenDefaults(seen);
    }
    co_return written;
}

} // namespace tallyra
