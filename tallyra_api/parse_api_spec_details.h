#pragma once

#include <QString>

namespace tallyra::api {

// One operation of the API description.
struct ApiSpecOperationDetails {
    QString pathTemplate; // "/tenants/{tenantUid}/customers/{customerUid}"
    QString method;       // "GET", "POST", "PUT", "DELETE" or "PATCH"
    QString operationId;  // empty when absent
    QString summary;      // empty when absent

    bool operator==(const ApiSpecOperationDetails&) const = default;
};

} // namespace tallyra::api
