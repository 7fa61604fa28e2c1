#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/tenant_enums.h"

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct ReasonListResponse;

// The tenant's reason codes.
class ReasonsRepository {
public:
    explicit ReasonsRepository(std::shared_ptr<const api::CoreApi> api);

    // An unknown type sends no type filter; the client sorts by "code" or not at all.
    QCoro::Task<ReasonListResponse> listReasons(ReasonTypeENUM reasonType, QString tenantUid,
                                                std::optional<QString> sortBy = std::nullopt) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
