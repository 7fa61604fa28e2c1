#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace tallyra::api {

// What the API configuration reads of the device's current registration, afresh at every call.
// The device context implements it.
class CurrentRegistrationSource {
public:
    virtual ~CurrentRegistrationSource() = default;

    // False until the registration store has been read.
    virtual bool isRegistrationStoreLoaded() const = 0;
    // The current registration's backend address and API version ("v2").
    virtual QString environmentUrl() const = 0;
    virtual QString environmentVersion() const = 0;
    // The user agent the device context built at its start; empty until then.
    virtual QString userAgent() const = 0;
};

// Where the backend is and how the client names itself. Holds no settings of its own.
class ApiConfig {
public:
    explicit ApiConfig(std::shared_ptr<const CurrentRegistrationSource> registration);

    // The registration's address, "/" and its API version; an address ending in "/vx" (any
    // case) loses that ending instead. Throws std::logic_error before the store is loaded.
    QString getBaseUrl() const;
    QString getUserAgent() const;

    // The backend address for a short server name ("stage", "local", …); none for others.
    static std::optional<QString> getUrlForShortcut(const QString& name);

    // The production backend (build configuration); the environment variable TALLYRA_BACKEND,
    // when set, names another.
    static QString productionUrl();

    // The application identifier that device linking and the device token renewal send.
    static QString applicationId();

private:
    std::shared_ptr<const CurrentRegistrationSource> m_registration;
};

} // namespace tallyra::api
