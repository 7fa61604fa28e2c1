#pragma once

#include <QList>
#include <memory>
#include <optional>

#include "tallyra_api/api_frame.h"
#include "tallyra_api/gen/AccountLoginResponse.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/DeviceUserListResponse.h"
#include "tallyra_api/gen/HealthStatusResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/TenantAccountTypeENUM.h"

namespace tallyra::api {

// The device's own operations. Sends on the device client, whose requests carry the device token.
class DeviceApi {
public:
    DeviceApi(ApiConfig config, std::shared_ptr<HttpClient> deviceClient);

    // GET /device: the device context of the current registration.
    QCoro::Task<DeviceInfoResponseSchema> getDeviceInfo() const;
    // GET /health.
    QCoro::Task<HealthStatusResponse> getHealth() const;
    // GET /device/users?sortBy=displayName&accountType=A,B[&sortDirection=ASC|DESC].
    QCoro::Task<DeviceUserListResponse> listDeviceUsers(QList<TenantAccountTypeENUM> accountTypes,
                                                        std::optional<SortDirectionENUM> sortDirection) const;
    // POST /account with {"userCode", "password"}, both always sent.
    QCoro::Task<AccountLoginResponse> accountLogin(QString password, QString userCode) const;

    const ApiFrame& frame() const { return m_frame; }

private:
    ApiFrame m_frame;
};

} // namespace tallyra::api
