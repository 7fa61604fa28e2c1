#pragma once

#include <QMetaObject>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/devtools/cubit/devtools_state.h"
#include "core/state/cubit.h"

namespace tallyra {

class HTTPLogExcludeRepository;
class HTTPLogRepository;

// The state controller of the developer tools: follows the log and the rules, recomputes the
// whole state on every change, and hands recording, clearing and rule edits to the repositories.
class DevtoolsCubit : public Cubit<DevtoolsState> {
    Q_OBJECT
public:
    static std::shared_ptr<DevtoolsCubit> create(HTTPLogRepository& log, HTTPLogExcludeRepository& rules);
    // With the process-wide log and rules.
    static std::shared_ptr<DevtoolsCubit> create();

    void onInit();
    void onSearchChanged(const QString& text);
    void onMethodFilterToggled(Method method);
    void onQuickFilterChanged(HTTPLogQuickFilterENUM quick);
    void onFiltersCleared();
    void onSearchAndFiltersCleared();
    void onToggleGroupIdenticalRequests();
    void onViewModeChanged(HTTPLogViewModeENUM mode);
    void onShowExcludedToggled();
    void onLoggingPaused();
    void onLoggingResumed();
    void onClearLogs();

    QCoro::Task<bool> onExcludeEndpoint(HTTPLogExcludeRule rule);
    std::optional<HTTPLogExcludeRule> excludeRuleForEndpoint(const HTTPLogExcludeRule& rule) const;
    bool hasExcludeRule(const HTTPLogExcludeRule& rule) const;
    QCoro::Task<bool> onExcludeRuleReplaced(HTTPLogExcludeRule oldRule, HTTPLogExcludeRule newRule,
                                            bool replaceExisting);
    QCoro::Task<bool> onExcludeRuleToggled(HTTPLogExcludeRule rule);
    QCoro::Task<bool> onExcludeRuleRemoved(HTTPLogExcludeRule rule);
    QCoro::Task<bool> onExcludeRulesReset();

    // Ends both subscriptions, then closes.
    void close() override;

private:
    DevtoolsCubit(HTTPLogRepository& log, HTTPLogExcludeRepository& rules);
    void recompute(const DevtoolsViewSettings& settings);
    DevtoolsViewSettings currentSettings() const;

    HTTPLogRepository& m_log;
    HTTPLogExcludeRepository& m_rules;
    QMetaObject::Connection m_logSubscription;
    QMetaObject::Connection m_rulesSubscription;
};

} // namespace tallyra
