#include "tallyra_api/core_device_api.h"

#include <QStringList>

namespace tallyra::api {

DeviceApi::DeviceApi(ApiConfig config, std::shared_ptr<HttpClient> deviceClient)
    : m_frame(std::move(config), std::move(deviceClient))
{}

namespace {
// GETs of the device context and the health carry the JSON content type although they have no body.
ApiRequest getWithPostHeaders(const ApiFrame& frame, QString path)
{
    ApiRequest request = ApiRequest::get(std::move(path));
    request.headers = defaultPostHeaders(frame.config().getUserAgent());
    return request;
}
} // namespace

QCoro::Task<DeviceInfoResponseSchema> DeviceApi::getDeviceInfo() const
{
    co_return co_await m_frame.sendForRecord<DeviceInfoResponseSchema>(
        getWithPostHeaders(m_frame, QStringLiteral("/device")));
}

QCoro::Task<HealthStatusResponse> DeviceApi::getHealth() const
{
    co_return co_await m_frame.sendForRecord<HealthStatusResponse>(
        getWithPostHeaders(m_frame, QStringLiteral("/health")));
}

QCoro::Task<DeviceUserListResponse> DeviceApi::listDeviceUsers(QList<TenantAccountTypeENUM> accountTypes,
                                                               std::optional<SortDirectionENUM> sortDirection) const
{
    QStringList types;
    for (const auto type : accountTypes) {
        if (const auto text = value(type))
            types.append(*text);
    }
    QueryParams query;
    query.add(QStringLiteral("sortBy"), QStringLiteral("displayName"));
    query.add(QStringLiteral("accountType"), types.join(u','));
    query.addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    co_return co_await m_frame.sendForRecord<DeviceUserListResponse>(
        ApiRequest::get(QStringLiteral("/device/users"), query));
}

QCoro::Task<AccountLoginResponse> DeviceApi::accountLogin(QString password, QString userCode) const
{
    ApiRequest request = ApiRequest::post(
        QStringLiteral("/account"), Json{{"userCode", userCode.toStdString()}, {"password", password.toStdString()}});
    request.omitNulls = false;
    co_return co_await m_frame.sendForRecord<AccountLoginResponse>(std::move(request));
}

} // namespace tallyra::api
