#include "tallyra_api/api_exception.h"

#include <nlohmann/json.hpp>

namespace tallyra::api {

std::optional<ApiError> ApiError::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto code = json.find("code");
    const auto message = json.find("message");
    if (code == json.end() || message == json.end() || !code->is_string() || !message->is_string())
        return std::nullopt;
    return ApiError{QString::fromStdString(code->get<std::string>()),
                    QString::fromStdString(message->get<std::string>())};
}

namespace {
QString messageFor(int status) { return QStringLiteral("Got non-200 response code: %1").arg(status); }
} // namespace

ApiException::ApiException(HttpResponse response)
    : std::runtime_error(messageFor(response.statusCode).toStdString()), m_message(messageFor(response.statusCode)),
      m_response(std::move(response))
{}

std::optional<ApiError> ApiException::apiError() const
{
    const auto json = nlohmann::ordered_json::parse(m_response.body().toStdString(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return ApiError::fromJson(json);
}

} // namespace tallyra::api
