#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/devtools/http_log/change_notifier.h"
#include "app/devtools/http_log/http_log_exclude_rule.h"

namespace tallyra {

class KeyValueStore;

// The exclusion rules of the HTTP log: loaded from the device's preference store at start-up with
// the built-in defaults merged in once, every change written back and announced.
class HTTPLogExcludeRepository {
public:
    static QString rulesKey() { return QStringLiteral("devtools.excludedEndpoints"); }
    static QString seenDefaultsKey() { return QStringLiteral("devtools.excludedEndpoints.seenDefaults"); }

    HTTPLogExcludeRepository() = default;

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<HTTPLogExcludeRepository>, nullptr gives the process's own back.
    static HTTPLogExcludeRepository& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static HTTPLogExcludeRepository& rootDefault();

public:
    // The process's own rules, whatever is installed (the process's log keeps them).
    static HTTPLogExcludeRepository& processInstance();

    static const QList<HTTPLogExcludeRule>& defaultRules();
    static QString defaultIdentity(const HTTPLogExcludeRule& rule) { return rule.identity(); }

    // Loads from the device store's preferences; never fails (a failure is logged, rules stay).
    QCoro::Task<void> init();
    QCoro::Task<void> init(KeyValueStore* store);

    QList<HTTPLogExcludeRule> rules() const { return m_rules; }
    std::optional<HTTPLogExcludeRule> ruleForEndpoint(const HTTPLogExcludeRule& rule) const;
    // The first enabled rule of mode dontRecord that covers the request.
    std::optional<HTTPLogExcludeRule> dontRecordRule(Method method, const QUrl& url) const;

    // Each change is announced first, then written; the result tells whether the write succeeded.
    QCoro::Task<bool> add(HTTPLogExcludeRule rule);
    QCoro::Task<bool> replace(HTTPLogExcludeRule oldRule, HTTPLogExcludeRule newRule, bool replaceExisting = false);
    QCoro::Task<bool> remove(HTTPLogExcludeRule rule);
    QCoro::Task<bool> toggle(HTTPLogExcludeRule rule);
    QCoro::Task<bool> resetToDefaults();

    ChangeNotifier& changes() { return m_changes; }

private:
    QCoro::Task<bool> commit(QList<HTTPLogExcludeRule> next);
    QCoro::Task<bool> persist();
    QCoro::Task<bool> persistSeenDefaults(const QStringList& identities);

    KeyValueStore* m_store = nullptr;
    QList<HTTPLogExcludeRule> m_rules;
    ChangeNotifier m_changes;
};

} // namespace tallyra
