#include "tallyra_api/api_config.h"

#include <stdexcept>

#ifndef TALLYRA_APP_ID
#define TALLYRA_APP_ID "2f9aaf22-d4f8-4461-8545-4c95d30cf4f2"
#endif
#ifndef TALLYRA_SERVER_PRODUCTION
#define TALLYRA_SERVER_PRODUCTION "https://api.tallyra.example"
#endif
#ifndef TALLYRA_SERVER_STAGE
#define TALLYRA_SERVER_STAGE "https://stage.tallyra.example"
#endif
#ifndef TALLYRA_SERVER_LOCAL
#define TALLYRA_SERVER_LOCAL "http://localhost:3010/vx"
#endif
#ifndef TALLYRA_SERVER_BRANNEXFI
#define TALLYRA_SERVER_BRANNEXFI "https://brannex-fi.tallyra.example"
#endif
#ifndef TALLYRA_SERVER_BRANNEXNO
#define TALLYRA_SERVER_BRANNEXNO "https://brannex-no.tallyra.example"
#endif
#ifndef TALLYRA_SERVER_BRANNEXDK
#define TALLYRA_SERVER_BRANNEXDK "https://brannex-dk.tallyra.example"
#endif
#ifndef TALLYRA_SERVER_BRANNEXSE
#define TALLYRA_SERVER_BRANNEXSE "https://brannex-se.tallyra.example"
#endif

namespace tallyra::api {

ApiConfig::ApiConfig(std::shared_ptr<const CurrentRegistrationSource> registration)
    : m_registration(std::move(registration))
{}

QString ApiConfig::getBaseUrl() const
{
    if (!m_registration || !m_registration->isRegistrationStoreLoaded())
        throw std::logic_error("ApiConfig.getBaseUrl: the registration store is not loaded");
    const QString address = m_registration->environmentUrl();
    if (address.endsWith(u"/vx", Qt::CaseInsensitive))
        return address.left(address.size() - 3);
    return address + u'/' + m_registration->environmentVersion();
}

QString ApiConfig::getUserAgent() const { return m_registration ? m_registration->userAgent() : QString(); }

std::optional<QString> ApiConfig::getUrlForShortcut(const QString& name)
{
    static const std::pair<const char*, const char*> servers[] = {
        {"stage", TALLYRA_SERVER_STAGE},         {"local", TALLYRA_SERVER_LOCAL},
        {"brannexfi", TALLYRA_SERVER_BRANNEXFI}, {"brannexno", TALLYRA_SERVER_BRANNEXNO},
        {"brannexdk", TALLYRA_SERVER_BRANNEXDK}, {"brannexse", TALLYRA_SERVER_BRANNEXSE},
    };
    const QString key = name.toLower();
    for (const auto& [shortName, address] : servers) {
        if (key == QLatin1String(shortName))
            return QString::fromUtf8(address);
    }
    return std::nullopt;
}

QString ApiConfig::productionUrl()
{
    const QString configured = qEnvironmentVariable("TALLYRA_BACKEND").trimmed();
    return configured.isEmpty() ? QStringLiteral(TALLYRA_SERVER_PRODUCTION) : configured;
}

QString ApiConfig::applicationId() { return QStringLiteral(TALLYRA_APP_ID); }

} // namespace tallyra::api
