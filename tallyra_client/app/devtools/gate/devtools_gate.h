#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tallyra {

class KeyValueStore;

// The daily code in front of the developer tools of production builds. A convenience lock, not
// access control: the code follows from the date, and the tools show nothing secret.
class DevtoolsGate {
public:
    static QString unlockedOnKey() { return QStringLiteral("devtools.unlockedOn"); }
    static constexpr int kMaxWrongCodes = 3;
    static constexpr int kBlockSeconds = 300;

    explicit DevtoolsGate(bool isProductionBuild);

    // The one gate of the run, made on first use for the build's stage.
    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<DevtoolsGate>, nullptr gives the process's own back.
    static DevtoolsGate& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static DevtoolsGate& rootDefault();

public:
    // Reads the unlock day from the device's preference store (start-up).
    void init();
    void init(KeyValueStore* store);

    bool isProductionBuild() const { return m_isProductionBuild; }
    bool isLocked() const;
    bool isBlocked() const;
    // True when the text, trimmed, is today's code; blank texts and tries while blocked count nothing.
    bool tryUnlock(const QString& text);

    // Four digits built from the local calendar date of the moment.
    static QString codeFor(const QDateTime& moment);
    // "yyyy-MM-dd" of the moment's local date.
    static QString dayStamp(const QDateTime& moment);

    QString unlockedOn() const { return m_unlockedOn; }
    int wrongCodeCount() const { return m_wrongCodeCount; }
    std::optional<QDateTime> blockedUntil() const { return m_blockedUntil; }

private:
    void persist();

    bool m_isProductionBuild;
    KeyValueStore* m_store = nullptr;
    QString m_unlockedOn;
    int m_wrongCodeCount = 0;
    std::optional<QDateTime> m_blockedUntil;
};

} // namespace tallyra
