#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include <qcoro/qcorotask.h>
#include <yaml-cpp/yaml.h>

namespace tallyra::api {

// One operation of the API description.
struct ApiSpecOperationDetails {
    QString pathTemplate; // "/tenants/{tenantUid}/customers/{customerUid}"
    QString method;       // "GET", "POST", "PUT", "DELETE" or "PATCH"
    QString operationId;  // empty when absent
    QString summary;      // empty when absent

    // Whether the URL's path has the template's segments; "{…}" segments match any segment.
    bool doesUriMatchPathTemplate(const QUrl& url) const;

    bool operator==(const ApiSpecOperationDetails&) const = default;
};

struct ApiSpecServerDetails {
    QString url; // empty when the entry has none

    bool operator==(const ApiSpecServerDetails&) const = default;
};

// The servers and operations of the API description, in document order.
struct ApiSpecDetails {
    QList<ApiSpecServerDetails> servers;
    QList<ApiSpecOperationDetails> operations;
    std::optional<QString> baseUrl;

    // Throws std::runtime_error when a member has the wrong kind.
    static ApiSpecDetails fromYaml(const YAML::Node& root, std::optional<QString> baseUrl = std::nullopt);

    // The operation a request addresses: under the base URL when one was given, else under the
    // first server whose URL finds one. The query plays no part.
    std::optional<ApiSpecOperationDetails> getApiSpecOperationFromHttpRequestDetails(const QString& method,
                                                                                     const QUrl& url) const;

private:
    std::optional<ApiSpecOperationDetails> _maybeGetMatchedOperation(const QString& prefix, const QString& method,
                                                                     const QUrl& url) const;
};

// The application's asset key of the API description.
inline constexpr auto kApiSpecAssetKey = "packages/tallyra_api/apispec/tallyra-core.yaml";

// Reads the API description from the application's assets. Throws on a missing asset, text that
// is not YAML or members of the wrong kind.
QCoro::Task<ApiSpecDetails> parseApiSpecDetails(std::optional<QString> baseUrl = std::nullopt);

} // namespace tallyra::api
