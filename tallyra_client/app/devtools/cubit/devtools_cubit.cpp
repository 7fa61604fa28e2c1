#include "app/devtools/cubit/devtools_cubit.h"

#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"

namespace tallyra {

std::shared_ptr<DevtoolsCubit> DevtoolsCubit::create(HTTPLogRepository& log, HTTPLogExcludeRepository& rules)
{
    return std::shared_ptr<DevtoolsCubit>(new DevtoolsCubit(log, rules));
}

std::shared_ptr<DevtoolsCubit> DevtoolsCubit::create()
{
    return create(HTTPLogRepository::instance(), HTTPLogExcludeRepository::instance());
}

DevtoolsCubit::DevtoolsCubit(HTTPLogRepository& log, HTTPLogExcludeRepository& rules)
    : Cubit<DevtoolsState>(DevtoolsState{}), m_log(log), m_rules(rules)
{}

void DevtoolsCubit::onInit()
{
    DevtoolsState first = state();
    first.isLoggingEnabled = m_log.isEnabled();
    first.excludeRules = m_rules.rules();
    emit(std::move(first));
    m_logSubscription =
        connect(&m_log.changes(), &ChangeNotifier::changed, this, [this] { recompute(currentSettings()); });
    m_rulesSubscription =
        connect(&m_rules.changes(), &ChangeNotifier::changed, this, [this] { recompute(currentSettings()); });
    recompute(currentSettings());
}

DevtoolsViewSettings DevtoolsCubit::currentSettings() const
{
    const DevtoolsState& s = state();
    return {s.query, s.filter, s.groupIdenticalRequests, s.showExcluded, s.viewMode};
}

void DevtoolsCubit::recompute(const DevtoolsViewSettings& settings)
{
    if (isClosed())
        return;
    DevtoolsLogSnapshot snapshot;
    snapshot.entries = m_log.list();
    snapshot.searchResults = m_log.search(settings.query, settings.filter.methods);
    snapshot.rules = m_rules.rules();
    snapshot.skippedCounts = m_log.skippedCounts();
    snapshot.notRecordedCount = int(m_log.notRecordedCount());
    emit(computeDevtoolsState(state(), snapshot, settings));
}

void DevtoolsCubit::onSearchChanged(const QString& text)
{
    DevtoolsViewSettings s = currentSettings();
    s.query = text;
    recompute(s);
}

void DevtoolsCubit::onMethodFilterToggled(Method method)
{
    DevtoolsViewSettings s = currentSettings();
    QList<Method> methods = s.filter.methods;
    if (methods.contains(method))
        methods.removeAll(method);
    else
        methods.append(method);
    s.filter = s.filter.copyWith(methods);
    recompute(s);
}

void DevtoolsCubit::onQuickFilterChanged(HTTPLogQuickFilterENUM quick)
{
    DevtoolsViewSettings s = currentSettings();
    s.filter = s.filter.copyWith(std::nullopt, quick == s.filter.quick ? HTTPLogQuickFilterENUM::all : quick);
    recompute(s);
}

void DevtoolsCubit::onFiltersCleared()
{
    DevtoolsViewSettings s = currentSettings();
    s.filter = HTTPLogFilter::empty();
    recompute(s);
}

void DevtoolsCubit::onSearchAndFiltersCleared()
{
    DevtoolsViewSettings s = currentSettings();
    s.query.clear();
    s.filter = HTTPLogFilter::empty();
    recompute(s);
}

void DevtoolsCubit::onToggleGroupIdenticalRequests()
{
    DevtoolsViewSettings s = currentSettings();
    s.groupIdenticalRequests = !s.groupIdenticalRequests;
    if (s.groupIdenticalRequests)
        s.viewMode = HTTPLogViewModeENUM::list;
    recompute(s);
}

void DevtoolsCubit::onViewModeChanged(HTTPLogViewModeENUM mode)
{
    DevtoolsViewSettings s = currentSettings();
    if (mode == s.viewMode)
        return;
    s.viewMode = mode;
    if (mode == HTTPLogViewModeENUM::timeline)
        s.groupIdenticalRequests = false;
    recompute(s);
}

void DevtoolsCubit::onShowExcludedToggled()
{
    DevtoolsViewSettings s = currentSettings();
    s.showExcluded = !s.showExcluded;
    recompute(s);
}

void DevtoolsCubit::onLoggingPaused()
{
    m_log.setEnabled(false);
    DevtoolsState next = state();
    next.isLoggingEnabled = false;
    emit(std::move(next));
}

void DevtoolsCubit::onLoggingResumed()
{
    m_log.setEnabled(true);
    DevtoolsState next = state();
    next.isLoggingEnabled = true;
    emit(std::move(next));
}

void DevtoolsCubit::onClearLogs() { m_log.clear(); }

QCoro::Task<bool> DevtoolsCubit::onExcludeEndpoint(HTTPLogExcludeRule rule) { return m_rules.add(std::move(rule)); }

std::optional<HTTPLogExcludeRule> DevtoolsCubit::excludeRuleForEndpoint(const HTTPLogExcludeRule& rule) const
{
    return m_rules.ruleForEndpoint(rule);
}

bool DevtoolsCubit::hasExcludeRule(const HTTPLogExcludeRule& rule) const { return m_rules.rules().contains(rule); }

QCoro::Task<bool> DevtoolsCubit::onExcludeRuleReplaced(HTTPLogExcludeRule oldRule, HTTPLogExcludeRule newRule,
                                                       bool replaceExisting)
{
    return m_rules.replace(std::move(oldRule), std::move(newRule), replaceExisting);
}

QCoro::Task<bool> DevtoolsCubit::onExcludeRuleToggled(HTTPLogExcludeRule rule)
{
    return m_rules.toggle(std::move(rule));
}

QCoro::Task<bool> DevtoolsCubit::onExcludeRuleRemoved(HTTPLogExcludeRule rule)
{
    return m_rules.remove(std::move(rule));
}

QCoro::Task<bool> DevtoolsCubit::onExcludeRulesReset() { return m_rules.resetToDefaults(); }

void DevtoolsCubit::close()
{
    disconnect(m_logSubscription);
    disconnect(m_rulesSubscription);
    Cubit<DevtoolsState>::close();
}

} // namespace tallyra
