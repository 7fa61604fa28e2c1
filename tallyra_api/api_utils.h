#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "tallyra_api/http_client.h"

namespace tallyra::api {

// Request header sets.
HttpHeaders defaultHeaders(const QString& userAgent);
HttpHeaders defaultPostHeaders(const QString& userAgent);
HttpHeaders binaryPostHeaders(const QString& userAgent, qint64 length);
HttpHeaders xlsxPostHeaders(const QString& userAgent);

// Returns for a status of 200 to 299; otherwise throws ApiException with the answer.
void checkResponse(const HttpResponse& response);

// Removes null entries at every depth. A "send null" marker (a discarded value) becomes a
// real null; empty objects and lists stay.
nlohmann::ordered_json omitNullValues(const nlohmann::ordered_json& object);
nlohmann::ordered_json omitListNullValues(const nlohmann::ordered_json& value);
// As omitNullValues, but a null entry whose key is in keysToKeep stays (in objects at every
// depth, not inside lists).
nlohmann::ordered_json omitNullValuesButKeepSome(const nlohmann::ordered_json& object, const QSet<QString>& keysToKeep);

// The file name of a download from its Content-Disposition header.
std::optional<QString> fileNameFromContentDisposition(const std::optional<QString>& header);

} // namespace tallyra::api
