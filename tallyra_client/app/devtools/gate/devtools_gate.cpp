#include "app/devtools/gate/devtools_gate.h"

#include "core/config/env_variables.h"
#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/storage/key_value_store.h"
#include "core/time/clock.h"
#include "data/device/device_storage.h"

namespace tallyra {

namespace {
const QString kDevtoolsGateLog = QStringLiteral("DevtoolsGate");

QDate localDateOf(const QDateTime& moment) { return moment.toLocalTime().date(); }

QCoro::Task<void> writeUnlockDay(KeyValueStore* store, QString day)
{
    try {
        auto write = store->setString(DevtoolsGate::unlockedOnKey(), day);
        co_await std::move(write);
    } catch (...) {
        namedLog(lcDevtools(), kDevtoolsGateLog, QStringLiteral("Failed to save the devtools unlock"),
                 std::current_exception());
    }
}
} // namespace

DevtoolsGate::DevtoolsGate(bool isProductionBuild) : m_isProductionBuild(isProductionBuild) {}

DevtoolsGate& DevtoolsGate::instance() { return AppRoot::self().part<DevtoolsGate>(); }

DevtoolsGate& DevtoolsGate::rootDefault()
{
    static DevtoolsGate process(buildStage() == BuildStageENUM::production);
    return process;
}

void DevtoolsGate::init()
{
    KeyValueStore* store = nullptr;
    try {
        store = DeviceStorage::instance().preferences();
    } catch (...) {
        namedLog(lcDevtools(), kDevtoolsGateLog, QStringLiteral("Failed to load the devtools unlock"),
                 std::current_exception());
        return;
    }
    init(store);
}

void DevtoolsGate::init(KeyValueStore* store)
{
    m_store = store;
    try {
        if (!store)
            throw PreferencesException("No preference store");
        m_unlockedOn = store->getString(unlockedOnKey()).value_or(QString());
    } catch (...) {
        m_unlockedOn.clear();
        namedLog(lcDevtools(), kDevtoolsGateLog, QStringLiteral("Failed to load the devtools unlock"),
                 std::current_exception());
    }
}

bool DevtoolsGate::isLocked() const
{
    if (!m_isProductionBuild)
        return false;
    return m_unlockedOn != dayStamp(appClock().now());
}

bool DevtoolsGate::isBlocked() const { return m_blockedUntil && appClock().now() < *m_blockedUntil; }

bool DevtoolsGate::tryUnlock(const QString& text)
{
    const QString code = text.trimmed();
    if (isBlocked() || code.isEmpty())
        return false;
    const QDateTime now = appClock().now();
    if (code == codeFor(now)) {
        m_wrongCodeCount = 0;
        m_blockedUntil.reset();
        m_unlockedOn = dayStamp(now);
        persist();
        return true;
    }
    if (++m_wrongCodeCount >= kMaxWrongCodes) {
        m_wrongCodeCount = 0;
        m_blockedUntil = now.addSecs(kBlockSeconds);
    }
    return false;
}

QString DevtoolsGate::codeFor(const QDateTime& moment)
{
    // Day, then month.
    const QDate date = localDateOf(moment);
    return QStringLiteral("%1%2").arg(date.day(), 2, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString DevtoolsGate::dayStamp(const QDateTime& moment)
{
    return localDateOf(moment).toString(QStringLiteral("yyyy-MM-dd"));
}

void DevtoolsGate::persist()
{
    if (!m_store)
        return;
    spawn(writeUnlockDay(m_store, m_unlockedOn), kDevtoolsGateLog);
}

} // namespace tallyra
