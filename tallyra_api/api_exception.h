#pragma once

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "tallyra_api/http_client.h"

namespace tallyra::api {

// The backend's error body: {"code", "message"}.
struct ApiError {
    QString code;
    QString message;

    // None unless json is an object whose "code" and "message" are both texts.
    static std::optional<ApiError> fromJson(const nlohmann::ordered_json& json);
    bool operator==(const ApiError&) const = default;
};

// An answer whose status is outside 200 to 299.
class ApiException : public std::runtime_error {
public:
    explicit ApiException(HttpResponse response);

    QString message() const { return m_message; }
    const HttpResponse& response() const { return m_response; }
    int statusCode() const { return m_response.statusCode; }

    // The backend's error record from the answer's body; none when the body holds none.
    std::optional<ApiError> apiError() const;

private:
    QString m_message;
    HttpResponse m_response;
};

// The backend refused the device token.
class InvalidDeviceTokenException : public std::runtime_error {
public:
    InvalidDeviceTokenException() : std::runtime_error("Invalid device token") {}
    QString message() const { return QStringLiteral("Invalid device token"); }
};

} // namespace tallyra::api
