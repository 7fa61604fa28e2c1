/*
 * Holds the log in memory, oldest entry first, next to a count of skipped answers per rule
 * identity, and publishes after changes to either. New entries get their API operation at once if
 * the description is loaded; earlier ones get it when the load finishes. A generation number,
 * raised at log-out, turns away answers to requests that began before it. Changed exclusion rules
 * also reach back into what is already held. Callers that need the description share one load
 * through a flag and a signal.
 */
#include "app/devtools/http_log/http_log_repository.h"

#include "core/root/app_root.h"

#include <qcoro/qcorosignal.h>

#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "core/diagnostics/named_log.h"
#include "tallyra_api/parse_api_description_details.h"

namespace tallyra {

namespace {
const QString kLogRepositoryLog = QStringLiteral("HTTPLogRepository");

class ApiSpecDetailsLookup : public ApiOperationLookup {
public:
    explicit ApiSpecDetailsLookup(api::ApiSpecDetails details) : m_details(std::move(details)) {}
    std::optional<api::ApiSpecOperationDetails> find(const QString& method, const QUrl& url) const override
    {
        return m_details.getApiSpecOperationFromHttpRequestDetails(method, url);
    }

private:
    // Owned here, so the lookup outlives the coroutine that parsed the description.
    api::ApiSpecDetails m_details;
};
} // namespace

QCoro::Task<std::shared_ptr<const ApiOperationLookup>> loadApiOperationLookup(QString baseUrl)
{
    // Without a base URL the description's own servers are the prefixes.
    const std::optional<QString> prefix = baseUrl.isEmpty() ? std::nullopt : std::optional(baseUrl);
    auto parse = api::parseApiSpecDetails(prefix);
    auto details = co_await std::move(parse);
    co_return std::make_shared<const ApiSpecDetailsLookup>(std::move(details));
}

HTTPLogRepository::HTTPLogRepository(HTTPLogExcludeRepository& excludeRepository) : m_exclude(excludeRepository)
{
    // With m_changes as the context object the connection ends when this log is destroyed, so the
    // lambda cannot run on a dead object.
    m_excludeConnection = QObject::connect(&m_exclude.changes(), &ChangeNotifier::changed, &m_changes,
                                           [this] { onExcludeRulesChanged(); });
}

HTTPLogRepository& HTTPLogRepository::instance() { return AppRoot::self().part<HTTPLogRepository>(); }

HTTPLogRepository& HTTPLogRepository::rootDefault()
{
    // On the process's own rules: rules a test gave are gone after the test.
    static HTTPLogRepository process(HTTPLogExcludeRepository::processInstance());
    // The comma expression runs the setter once, on the first call; later calls leave the
    // installed loader alone.
    static const bool wired = (process.setApiSpecLoader(&loadApiOperationLookup), true);
    Q_UNUSED(wired);
    return process;
}

std::optional<api::ApiSpecOperationDetails> HTTPLogRepository::lookupOperation(const HTTPLogEntry& entry) const
{
    if (!m_lookup)
        return std::nullopt;
    try {
        return m_lookup->find(methodName(entry.method), entry.url);
    } catch (...) {
        // A lookup that throws counts as no operation found, so the entry itself is still logged.
        return std::nullopt;
    }
}

void HTTPLogRepository::add(HTTPLogEntry entry, std::optional<int> startedInGeneration)
{
    if (!m_isEnabled)
        return;
    // A request begun in generation 0 and answered after a log-out made it 1 is dropped. Without a
    // tag the entry is accepted.
    if (startedInGeneration && *startedInGeneration != m_generation)
        return;
    if (m_lookup) {
        if (auto op = lookupOperation(entry))
            entry = entry.copyWith(op, std::nullopt);
    }
    m_entries.push_back(std::move(entry));
    while (qsizetype(m_entries.size()) > kMaxEntries)
        m_entries.pop_front();
    // Summed afresh at each add, so clearing and rule changes have no running total to keep right.
    qsizetype total = 0;
    for (const auto& e : m_entries)
        total += e.retainedBodyLength();
    // Entries of 6, 7 and 5 million characters make 18 million; dropping the oldest leaves 12
    // million, within the limit. The newest entry stays even if it exceeds the limit alone.
    while (total > kMaxRetainedBodyChars && m_entries.size() >= 2) {
        total -= m_entries.front().retainedBodyLength();
        m_entries.pop_front();
    }
    m_changes.publish();
}

qsizetype HTTPLogRepository::retainedBodyLength() const
{
    qsizetype total = 0;
    for (const auto& e : m_entries)
        total += e.retainedBodyLength();
    return total;
}

void HTTPLogRepository::recordSkipped(const HTTPLogExcludeRule& rule, std::optional<int> startedInGeneration)
{
    if (!m_isEnabled)
        return;
    if (startedInGeneration && *startedInGeneration != m_generation)
        return;
    const QString identity = rule.identity();
    // Rules with the same method and pattern share one count. A list rather than a hash keeps the
    // order of first appearance.
    auto it = std::find_if(m_skipped.begin(), m_skipped.end(), [&](const auto& p) { return p.first == identity; });
    if (it == m_skipped.end())
        m_skipped.append({identity, 1});
    else
        ++it->second;
    m_changes.publish();
}

qsizetype HTTPLogRepository::notRecordedCount() const
{
    qsizetype sum = 0;
    for (const auto& [_, n] : m_skipped)
        sum += n;
    return sum;
}

QList<HTTPLogEntry> HTTPLogRepository::list() const { return QList<HTTPLogEntry>(m_entries.begin(), m_entries.end()); }

QList<HTTPLogEntry> HTTPLogRepository::search(const QString& text, const QList<Method>& methods) const
{
    QList<HTTPLogEntry> out;
    const QString needle = text.trimmed().toLower();
    for (const auto& e : m_entries) {
        if (!methods.isEmpty() && !methods.contains(e.method))
            continue;
        // Method and text must both fit; blank text lets every entry of the wanted methods
        // through.
        if (!needle.isEmpty()) {
            const bool inSummary = e.apiOperationDetails && e.apiOperationDetails->summary.toLower().contains(needle);
            if (!inSummary && !e.url.toString().toLower().contains(needle))
                continue;
        }
        out.append(e);
    }
    return out;
}

void HTTPLogRepository::clear()
{
    // The generation stays as it is, so requests under way are still logged after a plain clear.
    m_entries.clear();
    m_skipped.clear();
    m_changes.publish();
}

void HTTPLogRepository::clearForLogOut()
{
    // Raised before clearing, because clear() publishes and listeners should already see the new
    // generation.
    ++m_generation;
    clear();
}

void HTTPLogRepository::onExcludeRulesChanged()
{
    const qsizetype before = qsizetype(m_entries.size()) + m_skipped.size();
    QStringList identities;
    for (const auto& r : m_exclude.rules())
        identities.append(r.identity());
    // Failures stay in the log even when a dontRecord rule now covers them.
    std::erase_if(m_entries, [&](const HTTPLogEntry& e) {
        return !e.isFailure() && m_exclude.dontRecordRule(e.method, e.url).has_value();
    });
    m_skipped.removeIf([&](const auto& p) { return !identities.contains(p.first); });
    // Both steps can only remove, so an equal sum means nothing changed and nothing is published.
    if (qsizetype(m_entries.size()) + m_skipped.size() != before)
        m_changes.publish();
}

void HTTPLogRepository::addMissingOperations()
{
    if (!m_lookup || m_entries.empty())
        return;
    for (auto& e : m_entries) {
        if (!e.apiOperationDetails) {
            if (auto op = lookupOperation(e))
                e = e.copyWith(op, std::nullopt);
        }
    }
    m_changes.publish();
}

QCoro::Task<void> HTTPLogRepository::ensureApiSpecLoaded()
{
    if (m_lookup)
        co_return;
    // Waiters return whether the load succeeded or not, so isApiSpecLoaded() tells the outcome.
    // After a failure the next call loads again.
    if (m_loading) {
        co_await qCoro(&m_loadSignal, &ApiSpecLoadSignal::finished);
        co_return;
    }
    co_await loadApiSpec();
}

QCoro::Task<void> HTTPLogRepository::loadApiSpec()
{
    // Set before the first suspension, so a call that comes in meanwhile waits instead of starting
    // a second load.
    m_loading = true;
    try {
        if (!m_loader)
            throw std::runtime_error("No reader of the API description is installed");
        // The task in a statement of its own: g++ 12 destroys temporaries of a co_await expression twice.
        auto load = m_loader(m_baseUrl);
        auto lookup = co_await std::move(load);
        if (!lookup)
            throw std::runtime_error("The API description gave no operations");
        m_lookup = std::move(lookup);
        addMissingOperations();
    } catch (...) {
        namedLog(lcDevtools(), kLogRepositoryLog,
                 QStringLiteral("Failed to parse API operations from the API description"), std::current_exception());
    }
    // Reached after success and failure alike, since the catch swallows the exception. The flag
    // drops before the signal, so a resumed waiter can start a new load.
    m_loading = false;
    Q_EMIT m_loadSignal.finished();
}

} // namespace tallyra
